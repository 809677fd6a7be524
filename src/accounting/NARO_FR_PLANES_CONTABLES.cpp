#include "accounting/NARO_FR_PLANES_CONTABLES.h"

#include "accounting/ui/controles.h"
#include "core/conexion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace planes_contables;
using contables_ui::crea;

namespace {

const QString kMarcado = QStringLiteral("☑");
const QString kSinMarcar = QStringLiteral("☐");

// Columns of the plans grid: the three shown, then the hidden lock flags and id read by position.
enum ColumnaPlan { cCodigo, cAgno, cDescripcion, cBloqueoUsu, cBloqueoProyecto, cBloqueoSistema, cIdProyecto };

bool perfilGestor()
{
    const int perfil = G_Usuario.Perfil.trimmed().toInt();
    return perfil >= 1 && perfil <= 3;
}

}  // namespace

NARO_FR_PLANES_CONTABLES::NARO_FR_PLANES_CONTABLES(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_PLANES_CONTABLES");
    setWindowTitle("Gestión de planes contables");
    construir();
    conectar();
    Form_Load();
}

void NARO_FR_PLANES_CONTABLES::construir()
{
    crea<Grid>(this, {{GRD_Planes, "GRD_Planes"}, {GRD_Grupos, "GRD_Grupos"}});
    crea<QLineEdit>(this, {{TB_Codigo_Plan, "TB_Codigo_Plan"},
                           {TB_Agno_Plan, "TB_Agno_Plan"},
                           {TB_Descripcion_Plan, "TB_Descripcion_Plan"},
                           {TB_Codigo_Grupo, "TB_Codigo_Grupo"},
                           {LB_Plan, "LB_Plan"},
                           {LB_TOT_CTAS, "LB_TOT_CTAS"}});
    LB_Plan->setReadOnly(true);
    LB_TOT_CTAS->setReadOnly(true);
    crea<QCheckBox>(this, {{opt_Usuario_Plan, "opt_Usuario_Plan", "Bloqueo"},
                           {opt_Proyecto_Plan, "opt_Proyecto_Plan", "Bloqueo por proyecto"},
                           {opt_Sistema_Plan, "opt_Sistema_Plan", "Bloqueo por Velmo"},
                           {chk_Copia_Plan, "chk_Copia_Plan", "Generar copia"}});
    opt_Proyecto_Plan->setEnabled(false);
    opt_Sistema_Plan->setEnabled(false);
    crea<QPushButton>(this, {{CB_GRABAR_Plan, "CB_GRABAR_Plan", "Guardar"},
                             {CB_Nuevo_Plan, "CB_Nuevo_Plan", "Nuevo"},
                             {CB_Eliminar_Plan, "CB_Eliminar_Plan", "Eliminar"},
                             {CB_EMAIL, "CB_EMAIL", "Planes Contables"},
                             {CB_Grupos, "CB_Grupos", "Grupos"},
                             {CB_SALIR, "CB_SALIR", "Salir"}});
    crea<QLabel>(this, {{ImgUsuario, "ImgUsuario", "Bloqueo usuario"},
                        {imgHistorico, "imgHistorico", "Bloqueo proyecto"},
                        {imgSistema, "imgSistema", "Bloqueo sistema"}});
    Arbol_MenuPlan = new Tree(this);
    Arbol_MenuPlan->setObjectName("Arbol_MenuPlan");
    Arbol_MenuPlan->setNodeDragging(true);
    mnu_1 = new QMenu(this);
    mnu_1->setObjectName("mnu_1");
    mnu_agregar = mnu_1->addAction("Agregar");
    mnu_agregar->setObjectName("mnu_agregar");
    mnu_Modificar = mnu_1->addAction("Modificar");
    mnu_Modificar->setObjectName("mnu_Modificar");
    mnu_Eliminar = mnu_1->addAction("Eliminar");
    mnu_Eliminar->setObjectName("mnu_Eliminar");

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel("Código:", this), 0, 0);
    campos->addWidget(TB_Codigo_Plan, 0, 1);
    campos->addWidget(TB_Agno_Plan, 0, 2);
    campos->addWidget(new QLabel("Descripción:", this), 1, 0);
    campos->addWidget(TB_Descripcion_Plan, 1, 1, 1, 2);
    campos->addWidget(new QLabel("Nom. grupo:", this), 2, 0);
    campos->addWidget(TB_Codigo_Grupo, 2, 1, 1, 2);
    campos->addWidget(new QLabel("Plan actual", this), 3, 0);
    campos->addWidget(LB_Plan, 3, 1, 1, 2);
    auto* marcas = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(opt_Usuario_Plan), static_cast<QWidget*>(opt_Proyecto_Plan),
                       static_cast<QWidget*>(opt_Sistema_Plan), static_cast<QWidget*>(chk_Copia_Plan)})
        marcas->addWidget(w);
    auto* imagenes = new QHBoxLayout;
    for (QLabel* l : {ImgUsuario, imgHistorico, imgSistema})
        imagenes->addWidget(l);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_EMAIL, CB_Grupos, CB_Nuevo_Plan, CB_GRABAR_Plan, CB_Eliminar_Plan, CB_SALIR})
        botones->addWidget(b);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(botones);
    izquierda->addWidget(GRD_Planes, 2);
    izquierda->addWidget(GRD_Grupos, 1);
    izquierda->addLayout(campos);
    izquierda->addLayout(marcas);
    izquierda->addLayout(imagenes);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Arbol_MenuPlan, 1);
    derecha->addWidget(LB_TOT_CTAS);
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(izquierda, 1);
    todo->addLayout(derecha, 1);
}

void NARO_FR_PLANES_CONTABLES::conectar()
{
    // Choosing another plan replaces the fields: with unsaved work it asks first, and No refuses the move
    // before it happens, so the list keeps chosen the plan being edited (a mouse press included) with the
    // fields as typed.
    connect(GRD_Planes, &Grid::beforeRowColChange, this,
            [this](int anterior, int, int nueva, int, bool& cancelar) {
                if (cargandoPlanes_ || nueva < 1 || nueva == anterior)
                    return;
                if (!Confirma_Descarte(sinGrabar(), QStringLiteral("cambiar de plan")))
                    cancelar = true;
            });
    connect(GRD_Planes, &Grid::afterRowColChange, this, [this](int anterior, int, int nueva, int) {
        if (cargandoPlanes_ || nueva < 1 || nueva == anterior)
            return;
        GRD_Planes_RowColChange();
    });
    // A group clicked replaces the group field: a group code typed and not saved is asked for first.
    connect(GRD_Grupos, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        if (!Confirma_Descarte(VPF_SEMAFORO.contains(QStringLiteral("$TB_Codigo_Grupo$")),
                               QStringLiteral("cambiar de grupo")))
            return;
        GRD_Grupos_Click(GRD_Grupos->row(), GRD_Grupos->col());
    });
    connect(Arbol_MenuPlan, &Tree::nodeDropped, this, &NARO_FR_PLANES_CONTABLES::Arbol_MenuPlan_DragDrop);
    connect(Arbol_MenuPlan, &Tree::nodeMousePressed, this, &NARO_FR_PLANES_CONTABLES::mostrarMenu);
    connect(mnu_agregar, &QAction::triggered, this, &NARO_FR_PLANES_CONTABLES::MNU_Agregar_Click);
    connect(mnu_Modificar, &QAction::triggered, this, &NARO_FR_PLANES_CONTABLES::MNU_Modificar_Click);
    connect(mnu_Eliminar, &QAction::triggered, this, &NARO_FR_PLANES_CONTABLES::MNU_ELIMINAR_Click);
    connect(CB_GRABAR_Plan, &QPushButton::clicked, this, &NARO_FR_PLANES_CONTABLES::CB_GRABAR_Plan_Click);
    connect(CB_Nuevo_Plan, &QPushButton::clicked, this, &NARO_FR_PLANES_CONTABLES::CB_Nuevo_Plan_Click);
    connect(CB_Eliminar_Plan, &QPushButton::clicked, this, &NARO_FR_PLANES_CONTABLES::CB_Eliminar_Plan_Click);
    connect(CB_EMAIL, &QPushButton::clicked, this, &NARO_FR_PLANES_CONTABLES::CB_EMAIL_Click);
    connect(CB_Grupos, &QPushButton::clicked, this, &NARO_FR_PLANES_CONTABLES::CB_Grupos_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(chk_Copia_Plan, &QCheckBox::clicked, this, &NARO_FR_PLANES_CONTABLES::chk_Copia_Plan_Click);
    // Every typed field and the user lock are unsaved work until "Guardar".
    for (QLineEdit* e : {TB_Codigo_Plan, TB_Agno_Plan, TB_Descripcion_Plan, TB_Codigo_Grupo})
        Sigue_Cambios(e);
    connect(opt_Usuario_Plan, &QCheckBox::toggled, this, [this] { marcaBloqueo(); });
}

void NARO_FR_PLANES_CONTABLES::marcaBloqueo()
{
    const QString entrada = QStringLiteral("$opt_Usuario_Plan$#");
    VPF_SEMAFORO.remove(entrada);
    if (opt_Usuario_Plan->isChecked() != bloqueoLeido_)
        VPF_SEMAFORO += entrada;
    Muestra_Cambios();
}

void NARO_FR_PLANES_CONTABLES::Form_Load()
{
    Proceso p("Form_Load");
    modoProyecto_ = G_Parametros_Menu == QLatin1String("PROYECTO");
    tablas_ = tablas(modoProyecto_);
    // The plan and group fields take no more characters than the family's columns hold.
    Limita_Textos(tablas_.planes, {{TB_Codigo_Plan, QStringLiteral("CODIGO")},
                                   {TB_Agno_Plan, QStringLiteral("AGNO")},
                                   {TB_Descripcion_Plan, QStringLiteral("NOMBRE")}});
    Limita_Textos(tablas_.grupos, {{TB_Codigo_Grupo, QStringLiteral("CODIGO")}});
    planBloqueado_ = 0;
    if (!modoProyecto_) {
        idProyectoPlan_ = kIdPlantillas;
        codPlan_ = G_Proyecto.Plan_Contable_Inicial;
        Carga_Planes_Contables({}, {});
        return;
    }
    CB_EMAIL->hide();
    GRD_Planes->hide();
    panelGrupos_ = true;
    idProyectoPlan_ = G_Proyecto.ID.toInt();
    codPlan_ = G_Proyecto.Plan_Contable_Inicial;
    LB_Plan->setText(codPlan_);
    TB_Codigo_Plan->setEnabled(false);
    TB_Agno_Plan->setEnabled(false);
    Botones_Bloqueo(true);
    // The project's own plan: the project lock marks every plan a project receives and the system lock
    // comes along from the template it was copied from, so neither refuses changes to the project's copy
    // (the plan element editor is reached from here); a user lock set on the copy does.
    const auto planes = trap([&] { return listar(G_Conexion, tablas_, idProyectoPlan_); });
    // The plan fields show the project's plan; they are not edited here (saving acts on the groups).
    TB_Descripcion_Plan->setEnabled(false);
    if (planes)
        for (const auto& pl : *planes)
            if (pl.codigo == codPlan_) {
                planBloqueado_ = pl.bloqueoUsuarios != 0 ? 1 : 0;
                agnoPlan_ = pl.agno;
                TB_Codigo_Plan->setText(pl.codigo);
                TB_Agno_Plan->setText(pl.agno);
                TB_Descripcion_Plan->setText(pl.nombre);
            }
    Carga_Grupos({});
    bloqueoLeido_ = opt_Usuario_Plan->isChecked();
    CARGA_TAG();
}

void NARO_FR_PLANES_CONTABLES::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    if (cerrarAlActivar_)
        Descargar();
}

Contexto NARO_FR_PLANES_CONTABLES::contexto() const
{
    return {tablas_, planArbol_, idProyectoPlan_, grupoArbol_};
}

void NARO_FR_PLANES_CONTABLES::Carga_Planes_Contables(const QString& codigo, const QString& agno)
{
    Proceso p("Carga_Planes_Contables");
    const auto planes = trap([&] { return listar(G_Conexion, tablas_, idProyectoPlan_); });
    cargandoPlanes_ = true;
    GRD_Planes->clearRows();
    GRD_Planes->setFixedRows(1);
    GRD_Planes->setCols(7);
    // The hidden columns carry the lock flags and the project; only the first three are seen.
    const QStringList cabeceras{"Código", "Año", "Descripción", {}, {}, {}, {}};
    for (int c = 0; c < cabeceras.size(); ++c) {
        GRD_Planes->setColumnCaption(c, cabeceras[c]);
        GRD_Planes->setColHidden(c, c > cDescripcion);
    }
    if (planes)
        for (const auto& pl : *planes)
            GRD_Planes->addRow({pl.codigo, pl.agno, pl.nombre, pl.bloqueoUsuarios, pl.bloqueoProyecto,
                                pl.bloqueoSistema, pl.idProyecto});
    planBloqueado_ = 0;
    int fila = -1;
    for (int r = 1; r < GRD_Planes->rows(); ++r)
        if (codigo.isEmpty() || (GRD_Planes->text(r, cCodigo) == codigo && GRD_Planes->text(r, cAgno) == agno)) {
            fila = r;
            break;
        }
    if (fila > 0)
        GRD_Planes->setCurrentCell(fila, 0);
    cargandoPlanes_ = false;
    if (fila > 0)
        GRD_Planes_RowColChange();
    GRD_Planes->autoSize(0, 2);
}

void NARO_FR_PLANES_CONTABLES::GRD_Planes_RowColChange()
{
    Carga_Plan_Contable();
    Bloqueo_Pantalla();
}

void NARO_FR_PLANES_CONTABLES::Carga_Plan_Contable()
{
    Proceso p("Carga_Plan_Contable");
    codPlan_.clear();
    const int r = GRD_Planes->row();
    if (GRD_Planes->rows() <= 1 || r < 1)
        return;
    Limpiar_Controles(1);
    codPlan_ = GRD_Planes->text(r, cCodigo);
    LB_Plan->setText(codPlan_);
    agnoPlan_ = GRD_Planes->text(r, cAgno);
    idProyectoPlan_ = GRD_Planes->text(r, cIdProyecto).toInt();
    planBloqueado_ = GRD_Planes->text(r, cBloqueoUsu).toInt() + GRD_Planes->text(r, cBloqueoProyecto).toInt() +
                     GRD_Planes->text(r, cBloqueoSistema).toInt();
    codGrupo_.clear();
    TB_Codigo_Plan->setEnabled(false);
    TB_Agno_Plan->setEnabled(false);
    const auto fila = trap([&] { return leer(G_Conexion, tablas_, idProyectoPlan_, codPlan_, agnoPlan_); });
    planExistente_ = fila && !fila->codigo.isEmpty();
    const auto huella = trap([&] { return huellaPlan(G_Conexion, tablas_, idProyectoPlan_, codPlan_, agnoPlan_); });
    huellaPlan_ = huella ? *huella : QByteArray();
    TB_Codigo_Plan->setText(codPlan_);
    TB_Agno_Plan->setText(agnoPlan_);
    TB_Descripcion_Plan->setText(GRD_Planes->text(r, cDescripcion));
    Activa_Desactiva_CTRLS();
    Carga_Grupos({});
    // What the fields show now is the plan as read: only what is typed from here on is unsaved work.
    bloqueoLeido_ = opt_Usuario_Plan->isChecked();
    CARGA_TAG();
    GRD_Planes->setEnabled(false);
    Carga_Cuentas();
    GRD_Planes->setEnabled(true);
}

void NARO_FR_PLANES_CONTABLES::Activa_Desactiva_CTRLS()
{
    const int r = GRD_Planes->row();
    if (r < 1)
        return;
    opt_Usuario_Plan->setChecked(GRD_Planes->text(r, cBloqueoUsu) == "1");
    opt_Proyecto_Plan->setChecked(GRD_Planes->text(r, cBloqueoProyecto) == "1");
    opt_Sistema_Plan->setChecked(GRD_Planes->text(r, cBloqueoSistema) == "1");
    if (opt_Proyecto_Plan->isChecked())
        Botones_Bloqueo(true);
    else if (opt_Sistema_Plan->isChecked())
        Botones_Bloqueo(false);
    else
        Botones_Bloqueo(perfilGestor());
}

void NARO_FR_PLANES_CONTABLES::Botones_Bloqueo(bool activar)
{
    CB_GRABAR_Plan->setEnabled(activar);
    CB_Eliminar_Plan->setEnabled(activar);
    const bool plantillas = idProyectoPlan_ == kIdPlantillas;
    CB_Nuevo_Plan->setEnabled(plantillas || panelGrupos_);
    chk_Copia_Plan->setEnabled(plantillas);
    opt_Usuario_Plan->setEnabled(plantillas && !opt_Sistema_Plan->isChecked());
}

void NARO_FR_PLANES_CONTABLES::Limpiar_Controles(int modo)
{
    if (modo == 1) {
        for (QLineEdit* e : {TB_Codigo_Plan, TB_Agno_Plan, TB_Descripcion_Plan})
            e->clear();
        for (QCheckBox* c : {opt_Usuario_Plan, opt_Proyecto_Plan, opt_Sistema_Plan, chk_Copia_Plan})
            c->setChecked(false);
        TB_Codigo_Plan->setEnabled(true);
        TB_Agno_Plan->setEnabled(true);
        planExistente_ = false;
        for (QPushButton* b : {CB_GRABAR_Plan, CB_Eliminar_Plan, CB_Nuevo_Plan})
            b->setEnabled(true);
    } else if (modo == 3) {
        TB_Codigo_Grupo->clear();
    }
}

void NARO_FR_PLANES_CONTABLES::Carga_Grupos(const QString& grupo)
{
    Proceso p("Carga_Grupos");
    codGrupo_.clear();
    GRD_Grupos->clearRows();
    GRD_Grupos->setFixedRows(1);
    GRD_Grupos->setCols(2);
    GRD_Grupos->setColumnCaption(0, "Grupo");
    GRD_Grupos->setColumnCaption(1, "Activo");
    GRD_Grupos->setColumnWidthTwips(0, 4000);
    const auto lista = trap([&] { return grupos(G_Conexion, tablas_, codPlan_, idProyectoPlan_); });
    if (lista)
        for (const auto& g : *lista) {
            GRD_Grupos->addRow({g.codigo, g.porDefecto ? kMarcado : kSinMarcar});
            if (g.porDefecto)
                codGrupo_ = g.codigo;
        }
    int fila = GRD_Grupos->rows() > 1 ? 1 : -1;
    if (!grupo.isEmpty()) {
        fila = -1;
        for (int r = 1; r < GRD_Grupos->rows(); ++r)
            if (GRD_Grupos->text(r, 0) == grupo)
                fila = r;
        if (fila < 0)
            return;
    }
    if (fila > 0)
        GRD_Grupos->setCurrentCell(fila, 0);
    GRD_Grupos_Click(fila, 0);
}

void NARO_FR_PLANES_CONTABLES::GRD_Grupos_Click(int fila, int columna)
{
    Proceso p("GRD_Grupos_Click");
    const bool hayFila = fila >= 1 && fila < GRD_Grupos->rows();
    if (hayFila && columna == 1) {
        const bool nuevo = GRD_Grupos->text(fila, 1) != kMarcado;
        const QString grupo = GRD_Grupos->text(fila, 0);
        // Clearing every default and setting one is one transaction: the marks change only once it held.
        if (trap([&] { ponGrupoPorDefecto(G_Conexion, tablas_, codPlan_, idProyectoPlan_, grupo, nuevo); })) {
            for (int r = 1; r < GRD_Grupos->rows(); ++r)
                GRD_Grupos->setText(r, 1, nuevo && r == fila ? kMarcado : kSinMarcar);
        }
        codGrupo_ = grupo;
    }
    if (hayFila) {
        const QString clicado = GRD_Grupos->text(fila, 0);
        const auto defecto = trap([&] { return grupoPorDefecto(G_Conexion, tablas_, codPlan_, idProyectoPlan_); });
        Limpiar_Controles(3);
        CB_Eliminar_Plan->setEnabled(!(panelGrupos_ && grupoDelSistema(clicado)));
        codGrupo_ = defecto && !defecto->isEmpty() ? *defecto : clicado;
        grupoExistente_ = !codGrupo_.isEmpty();
        TB_Codigo_Grupo->setEnabled(!grupoExistente_);
        TB_Codigo_Grupo->setText(codGrupo_);
        grupoCargado();
        if (modoProyecto_) {
            GRD_Grupos->setEnabled(false);
            Carga_Cuentas();
            GRD_Grupos->setEnabled(true);
        }
    }
    Bloqueo_Pantalla();
}

// The group field holds the group as read (or cleared for a new one): it is no unsaved work; the other
// fields keep their marks.
void NARO_FR_PLANES_CONTABLES::grupoCargado()
{
    TB_Codigo_Grupo->setProperty(kPropiedadTag, TB_Codigo_Grupo->text());
    Marca_Cambio(TB_Codigo_Grupo);
}

void NARO_FR_PLANES_CONTABLES::Bloqueo_Pantalla()
{
    // A checked-out copy of the project's plan, or the local server, leaves the window read-only.
    if (!G_Proyecto.ID.isEmpty() && G_Proyecto.ID != QLatin1String("0"))
        Bloqueo_Pantalla_Copia_Master(this, "PLAN_CONTABLE", "PLAN_CONTABLE");
    else
        Bloqueo_Pantalla_Servidor_Local(this);
}

void NARO_FR_PLANES_CONTABLES::chk_Copia_Plan_Click()
{
    if (chk_Copia_Plan->isChecked()) {
        TB_Codigo_Plan->clear();
        TB_Descripcion_Plan->clear();
        TB_Codigo_Plan->setEnabled(true);
        TB_Codigo_Plan->setFocus();
        CB_GRABAR_Plan->setEnabled(true);
        return;
    }
    if (perfilGestor())
        CB_GRABAR_Plan->setEnabled(true);
    if (opt_Sistema_Plan->isChecked())
        CB_GRABAR_Plan->setEnabled(false);
    const int r = GRD_Planes->row();
    if (GRD_Planes->rows() > 1 && r >= 1 && planExistente_) {
        TB_Codigo_Plan->setText(GRD_Planes->text(r, cCodigo));
        TB_Descripcion_Plan->setText(GRD_Planes->text(r, cDescripcion));
        TB_Agno_Plan->setText(GRD_Planes->text(r, cAgno));
        TB_Codigo_Plan->setEnabled(false);
        TB_Agno_Plan->setEnabled(false);
    } else if (GRD_Planes->rows() <= 1) {
        TB_Codigo_Plan->clear();
    }
}

void NARO_FR_PLANES_CONTABLES::CB_EMAIL_Click()
{
    panelGrupos_ = false;
    GRD_Planes->show();
}

void NARO_FR_PLANES_CONTABLES::CB_Grupos_Click()
{
    panelGrupos_ = true;
}
