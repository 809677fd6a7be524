#include "admin/NARO_FR_USUARIOS.h"
#include "admin/NARO_FR_USUARIOS_PER.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/combos.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "query/globales_filtro.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The list marks each user's state in its ESTADO cell: active, inactive, and any other value as "baja".
QColor colorEstado(const QVariant& estado)
{
    if (!estado.isNull() && estado.toInt() == 1)
        return QColor(0, 150, 0);
    if (!estado.isNull() && estado.toInt() == 2)
        return QColor(128, 128, 128);
    return QColor(200, 0, 0);
}

const QString kListaCabeceras =
    QStringLiteral("'ID','ESTADO','CODIGO','NOMBRE','APELLIDO1','INICIALES','CATEGORIA','PERFIL'");
}  // namespace

NARO_FR_USUARIOS::NARO_FR_USUARIOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_USUARIOS");
    setWindowTitle(QStringLiteral("Mantenimiento de usuarios"));
    setAttribute(Qt::WA_DeleteOnClose);
    FR_PRINCIPAL = new QFrame(this);
    FR_PRINCIPAL->setObjectName("FR_PRINCIPAL");
    GRD_Usuarios = new Grid(FR_PRINCIPAL);
    GRD_Usuarios->setObjectName("GRD_Usuarios");
    GRD_Usuarios->setRowSelection(true);
    construirFicha();
    construirBotones();
    // The costs button sits on the card's cost tab, under the current cost figures, not over the list.
    if (auto* fc = qobject_cast<QFormLayout*>(SSTab1->widget(0)->layout()))
        fc->addRow(CB_Costes);

    auto* v = new QVBoxLayout(FR_PRINCIPAL);
    v->addWidget(GRD_Usuarios, 1);
    v->addWidget(FICHA, 1);
    auto* leyenda = new QHBoxLayout;
    const auto marca = [this, leyenda](const char* nombre, const QString& texto, int estado) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        l->setFixedSize(14, 14);
        l->setStyleSheet(QStringLiteral("background-color: %1;").arg(colorEstado(estado).name()));
        leyenda->addWidget(new QLabel(texto, this));
        leyenda->addWidget(l);
        return l;
    };
    imgActivo = marca("imgActivo", QStringLiteral("Activo:"), 1);
    imginactivo = marca("imginactivo", QStringLiteral("Inactivo:"), 2);
    imgbaja = marca("imgbaja", QStringLiteral("Baja:"), 3);
    leyenda->addStretch();
    v->addLayout(leyenda);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_NUEVO, CB_Detalle, CB_Baja, CB_ELIMINAR, CB_GRABAR, CB_Volver, CB_FILTRAR, CB_Perfiles,
                           CB_IMPRIMIR, CB_Ayuda, CB_SALIR})
        botones->addWidget(b);
    v->addLayout(botones);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(FR_PRINCIPAL);
    resize(1000, 680);
    int longitud = 0;
    Pinta_Fondo(longitud);
    Form_Load();
}

void NARO_FR_USUARIOS::construirBotones()
{
    const auto boton = [this](const char* nombre, const QString& texto, void (NARO_FR_USUARIOS::*accion)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        connect(b, &QPushButton::clicked, this, accion);
        return b;
    };
    CB_NUEVO = boton("CB_NUEVO", QStringLiteral("Alta"), &NARO_FR_USUARIOS::CB_NUEVO_Click);
    CB_Baja = boton("CB_Baja", QStringLiteral("Baja"), &NARO_FR_USUARIOS::CB_Baja_Click);
    CB_GRABAR = boton("CB_GRABAR", QStringLiteral("Guardar"), &NARO_FR_USUARIOS::CB_GRABAR_Click);
    CB_FILTRAR = boton("CB_FILTRAR", QStringLiteral("Filtro"), &NARO_FR_USUARIOS::CB_FILTRAR_Click);
    CB_SALIR = boton("CB_SALIR", QStringLiteral("Salir"), &NARO_FR_USUARIOS::CB_SALIR_Click);
    CB_IMPRIMIR = boton("CB_IMPRIMIR", QStringLiteral("Imprimir"), &NARO_FR_USUARIOS::CB_IMPRIMIR_Click);
    CB_Ayuda = new QPushButton(QStringLiteral("Ayuda"), this);
    CB_Ayuda->setObjectName("CB_Ayuda");
    // Help opens on F1 in the active window, as from the main window's help button.
    connect(CB_Ayuda, &QPushButton::clicked, this, [this] {
        QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    });
    CB_ELIMINAR = boton("CB_ELIMINAR", QStringLiteral("Eliminar"), &NARO_FR_USUARIOS::CB_ELIMINAR_Click);
    CB_Detalle = boton("CB_Detalle", QStringLiteral("Ver detalle"), &NARO_FR_USUARIOS::CB_Detalle_Click);
    CB_Perfiles = boton("CB_Perfiles", QStringLiteral("Permisos"), &NARO_FR_USUARIOS::CB_Perfiles_Click);
    CB_Volver = boton("CB_Volver", QStringLiteral("Volver"), &NARO_FR_USUARIOS::CB_Volver_Click);
    CB_Costes = boton("CB_Costes", QStringLiteral("Costes"), &NARO_FR_USUARIOS::CB_Costes_Click);

    mnuUsuario = new QMenu(QStringLiteral("Menu usuario"), this);
    mnuUsuario->setObjectName("mnuUsuario");
    mnuUsuario->addAction(QStringLiteral("Nuevo"), this, &NARO_FR_USUARIOS::CB_NUEVO_Click)->setObjectName("mnuNuevo");
    mnuUsuario->addAction(QStringLiteral("Eliminar"), this, &NARO_FR_USUARIOS::CB_ELIMINAR_Click)
        ->setObjectName("mnuEliminar");
    mnuUsuario->addAction(QStringLiteral("Volver"), this, &NARO_FR_USUARIOS::CB_Volver_Click)
        ->setObjectName("mnuVolver");
    GRD_Usuarios->setContextMenuPolicy(Qt::CustomContextMenu);
    FICHA->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QWidget* w : {static_cast<QWidget*>(GRD_Usuarios), static_cast<QWidget*>(FICHA)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { mnuUsuario->popup(w->mapToGlobal(p)); });
    connect(GRD_Usuarios, &Grid::dblClick, this, &NARO_FR_USUARIOS::GRD_Usuarios_Abrir);
}

bool NARO_FR_USUARIOS::cambiarClave() const
{
    const auto* menu =
        dynamic_cast<const VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU")));
    return menu && menu->cambiarClave();
}

void NARO_FR_USUARIOS::ponCambiarClave(bool valor)
{
    if (auto* menu =
            dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"))))
        menu->ponCambiarClave(valor);
}

void NARO_FR_USUARIOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    G_Filtro_SQL.clear();
    VPF_SEMAFORO.clear();
    Bloqueo_Pantalla_Servidor_Local(this);
    Configura_GRD_Usuarios();
    if (G_Parametros_Menu.isEmpty()) {
        cabeceras_ = Carga_Descripcion_Cabeceras(QStringLiteral("USU_USUARIOS"), kListaCabeceras);
        Carga_Combos();
    } else {
        trap([&] {
            Recordset rs = G_Conexion.consulta(Dame_Token(G_Parametros_Menu, 1, QStringLiteral("$")));
            QStringList nombres;
            for (int i = 0; i < rs.FieldCount(); ++i)
                nombres << rs.Column(i).name;
            cabeceras_ = Carga_Descripcion_Cabeceras(QStringLiteral("USU_USUARIOS"), nombres);
            Carga_Combos();
            Reg_Lista = std::move(rs);
        });
    }
    // The record's text boxes take no more characters than their columns hold.
    Limita_Textos(QStringLiteral("USU_USUARIOS"), {{TB_Usuario, QStringLiteral("CODIGO")},
                                                   {TB_NOMBRE, QStringLiteral("NOMBRE")},
                                                   {TB_Apellido1, QStringLiteral("APELLIDO1")},
                                                   {TB_Apellido2, QStringLiteral("APELLIDO2")},
                                                   {TB_Iniciales, QStringLiteral("INICIALES")},
                                                   {TB_Nif, QStringLiteral("NIF")},
                                                   {TB_Email, QStringLiteral("EMAIL")},
                                                   {TB_Clave1, QStringLiteral("CLAVE1")},
                                                   {TB_Cod_Usu, QStringLiteral("COD_EMPLEADO")}});
    // In own-password mode the list of users is never loaded: nothing in the window may show or print it.
    if (!cambiarClave())
        Carga_Lista_Usuarios(0);
    Limpia_Ficha();
    FICHA->hide();
    if (cambiarClave()) {
        GRD_Usuarios->hide();
        // Salaries and costs are the administrators' (the server refuses them to everyone else).
        SSTab1->setTabVisible(0, false);
        Carga_Usuario_Actual();
    } else {
        GRD_Usuarios->show();
    }
    // In own-password mode there is something to save only when the user's row was found.
    CB_GRABAR->setEnabled(cambiarClave() && Reg_Usuario.has_value());
    CARGA_TAG();
}

void NARO_FR_USUARIOS::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    const std::pair<MultiColumnCombo*, const char*> combos[] = {
        {CBB_Categoria, "select id,codigo,descripcion from usu_categorias order by codigo"},
        {CBB_Centro, "select id,codigo,descripcion from usu_centros order by codigo"},
        {CBB_Departamento, "select id,codigo,descripcion from usu_departamentos order by codigo"},
        {CBB_ESTADO, "select id,codigo,descripcion from app_estados order by codigo"},
        {CBB_Perfil, "select id,codigo,descripcion from usu_perfiles order by codigo"}};
    for (const auto& [combo, sql] : combos) {
        trap([&] {
            Recordset rs = G_Conexion.consulta(sql);
            const QSignalBlocker b(combo);
            Carga_Combo(combo, rs);
            combo->setDisplayColumn(2);
            combo->setColumnHidden(0, true);
            combo->setColumnHidden(1, true);
            combo->setCurrentIndex(-1);
        });
    }
}

void NARO_FR_USUARIOS::Configura_GRD_Usuarios()
{
    GRD_Usuarios->setRows(1);
    GRD_Usuarios->setFixedRows(1);
    GRD_Usuarios->setCols(0);
}

void NARO_FR_USUARIOS::Carga_Lista_Usuarios(int id)
{
    Proceso p(QStringLiteral("Carga_Lista_Usuarios"));
    trap([&] {
        Recordset rs;
        if (Reg_Lista) {
            rs = std::move(*Reg_Lista);
            Reg_Lista.reset();
        } else {
            rs = G_Conexion.consulta(
                " select ID,ESTADO,CODIGO , NOMBRE,APELLIDO1 ,INICIALES,CATEGORIA,PERFIL "
                " from usu_usuarios where ? between FECHA_INICIO and fecha_fin "
                " Order by Nombre, apellido1, apellido2, FECHA_INICIO, fecha_fin ",
                {QDate::currentDate()});
        }
        Configura_GRD_Usuarios();
        Carga_Grid(GRD_Usuarios, rs);
        if (id != 0)
            for (int r = 1; r < GRD_Usuarios->rows(); ++r)
                if (textoLista(r, Col_ID).trimmed().toInt() == id) {
                    GRD_Usuarios->setCurrentCell(r, 0);
                    break;
                }
    });
}

void NARO_FR_USUARIOS::Carga_Grid(Grid* grid, Recordset& reg)
{
    Proceso p(QStringLiteral("Carga_Grid"));
    Reloj espera;
    G_Filtro_SQL.clear();
    grid->setCols(reg.FieldCount());
    // A list without ID or CODIGO names no user: the buttons that act on the list's user find none,
    // rather than a column left over from an earlier list.
    Col_ID = Col_Codigo = -1;
    for (int i = 0; i < reg.FieldCount(); ++i) {
        const QString nombre = reg.Column(i).name;
        bool oculta = false;
        grid->setText(0, i, Dame_Descripcion_Campo(cabeceras_, nombre, oculta));
        // A password column never shows, whatever list the filter or a menu parameter asks for.
        grid->setColHidden(i, oculta || nombre.toUpper() == QStringLiteral("PASSWORD"));
        if (nombre == QStringLiteral("CODIGO"))
            Col_Codigo = i;
        if (nombre == QStringLiteral("ID"))
            Col_ID = i;
    }
    grid->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const bool conId = reg.FieldIndex(QStringLiteral("ID")) >= 0,
               conCodigo = reg.FieldIndex(QStringLiteral("CODIGO")) >= 0;
    for (; !reg.Eof(); reg.MoveNext()) {
        if (conId && conCodigo && reg.Fields(QStringLiteral("ID")).toInt() == 1 &&
            reg.Fields(QStringLiteral("CODIGO")).toString() == QStringLiteral("Admin"))
            continue;
        const int fila = grid->rows();
        grid->setRows(fila + 1);
        for (int i = 0; i < reg.FieldCount(); ++i) {
            const QString nombre = reg.Column(i).name.toUpper();
            const QVariant v = reg.Fields(i);
            QString texto = v.isNull() ? QString() : v.toString();
            if (nombre == QStringLiteral("PASSWORD"))
                texto.clear();
            else if (nombre == QStringLiteral("CATEGORIA"))
                texto = Dame_Descripcion_Categoria(v);
            else if (nombre == QStringLiteral("CENTRO"))
                texto = Dame_Descripcion_Centro(v);
            else if (nombre == QStringLiteral("DEPARTAMENTO"))
                texto = Dame_Descripcion_Departamento(v);
            else if (nombre == QStringLiteral("ESTADO"))
                texto = Dame_Descripcion_Estado(v);
            else if (nombre == QStringLiteral("PERFIL"))
                texto = Dame_Descripcion_Perfil(v);
            grid->setText(fila, i, texto);
            if (reg.Column(i).name == QStringLiteral("ESTADO"))
                grid->setCellForeColor(fila, i, colorEstado(v));
        }
    }
    if (grid->cols() > 0)
        grid->autoSize(0, grid->cols() - 1);
}

namespace {
QString descripcion(MultiColumnCombo* combo, const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    const int fila = combo->findKey(valor.toString());
    return fila < 0 ? QString() : combo->cell(fila, 2);
}
}  // namespace

QString NARO_FR_USUARIOS::Dame_Descripcion_Categoria(const QVariant& valor)
{
    return descripcion(CBB_Categoria, valor);
}
QString NARO_FR_USUARIOS::Dame_Descripcion_Centro(const QVariant& valor)
{
    return descripcion(CBB_Centro, valor);
}
QString NARO_FR_USUARIOS::Dame_Descripcion_Departamento(const QVariant& valor)
{
    return descripcion(CBB_Departamento, valor);
}
QString NARO_FR_USUARIOS::Dame_Descripcion_Perfil(const QVariant& valor)
{
    return descripcion(CBB_Perfil, valor);
}
QString NARO_FR_USUARIOS::Dame_Descripcion_Estado(const QVariant& valor)
{
    return descripcion(CBB_ESTADO, valor);
}

QString NARO_FR_USUARIOS::Dame_Descripcion_Vinculo(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    const Recordset rs =
        G_Conexion.consulta("Select descripcion from usu_vinculos_contractuales where ID = ?", {valor});
    return rs.Eof() ? QString() : rs.Fields(0).toString();
}

QString NARO_FR_USUARIOS::textoLista(int fila, int columna) const
{
    const bool dentro = fila > 0 && fila < GRD_Usuarios->rows() && columna >= 0 && columna < GRD_Usuarios->cols();
    return dentro ? GRD_Usuarios->text(fila, columna) : QString();
}

bool NARO_FR_USUARIOS::preguntaSinGrabar()
{
    if (VPF_SEMAFORO.isEmpty())
        return true;
    if (MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si)
        return false;
    VPF_SEMAFORO.clear();
    return true;
}

bool NARO_FR_USUARIOS::Cerrar_Ventana_Pregunta()
{
    if (!VPF_SEMAFORO.isEmpty() &&
        MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si)
        return false;
    // Own-password mode ends with the window however it is closed.
    ponCambiarClave(false);
    Descargar();
    return true;
}

void NARO_FR_USUARIOS::CB_SALIR_Click()
{
    if (!preguntaSinGrabar())
        return;
    G_Filtro_SQL.clear();
    ponCambiarClave(false);
    Descargar();
}

void NARO_FR_USUARIOS::CB_Volver_Click()
{
    // The pop-up entry runs this too: own-password mode never goes back to the list.
    if (!CB_Volver->isEnabled() || cambiarClave())
        return;
    if (!preguntaSinGrabar())
        return;
    Reg_Usuario.reset();
    muestraFicha(false);
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
}

void NARO_FR_USUARIOS::muestraFicha(bool ficha)
{
    GRD_Usuarios->setVisible(!ficha);
    FICHA->setVisible(ficha);
}

void NARO_FR_USUARIOS::CB_FILTRAR_Click()
{
    G_Filtro_Tabla = QStringLiteral("USU_USUARIOS");
    if (!Abre_Modal(QStringLiteral("NARO_FR_FILTRO"), this))
        return;
    // A cancelled filter leaves the list as it is and nothing pending for the next reload.
    if (G_Filtro_Recordset.estaAbierto()) {
        Reg_Lista = std::move(G_Filtro_Recordset);
        G_Filtro_Recordset = Recordset();
        Carga_Lista_Usuarios(0);
    }
}

void NARO_FR_USUARIOS::CB_IMPRIMIR_Click()
{
    if (!CB_IMPRIMIR->isEnabled() || cambiarClave())
        return;
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Version = G_Imp_Con_Paginacion = true;
    G_Imp_Titulo = QStringLiteral("Listado de usuarios del sistema.");
    G_Imp_Orientacion = 2;
    const QString noImpreso = QStringLiteral("No se ha podido imprimir el listado de usuarios.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(noImpreso, Boton::Aceptar, Icono::Critico, QString());
    if (!v->Pintar_Grid(GRD_Usuarios, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."), Boton::Aceptar, Icono::Critico, QString());
    if (!v->FINALIZA_IMPRESION())
        MsgBox(noImpreso, Boton::Aceptar, Icono::Critico, QString());
}

void NARO_FR_USUARIOS::CB_Perfiles_Click()
{
    const QString id = textoLista(GRD_Usuarios->row(), Col_ID).trimmed();
    if (id.isEmpty() || id.toInt() <= 0) {
        MsgBox(QStringLiteral("Debe seleccionar un usuario."));
        return;
    }
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(QStringLiteral("NARO_FR_USUARIOS_PER"));
    if (!w)
        w = r.create(QStringLiteral("NARO_FR_USUARIOS_PER"));
    if (!w) {
        MsgNoDisponible(QStringLiteral("Permisos"));
        return;
    }
    if (auto* permisos = qobject_cast<NARO_FR_USUARIOS_PER*>(w))
        permisos->ponIdUsuario(id.toInt());
    w->show();
    w->raise();
}

void NARO_FR_USUARIOS::CB_Costes_Click()
{
    // One costs window: a second click brings the open one to the front.
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(QStringLiteral("NARO_FR_COSTES"));
    if (!w)
        w = r.create(QStringLiteral("NARO_FR_COSTES"));
    if (!w) {
        MsgNoDisponible(QStringLiteral("Costes"));
        return;
    }
    w->show();
    w->raise();
}
