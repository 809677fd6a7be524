#include "projects/NARO_FR_GESTION_PROYECTOS.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/captura.h"
#include "core/ui/combos.h"
#include "core/ui/dialogo_progreso.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_model.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/borrado_proyecto.h"
#include "projects/rejilla_proyectos.h"
#include "query/globales_filtro.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kTabla = QStringLiteral("USU_PROYECTOS");
const QString kSqlLista = QStringLiteral(
    "SELECT ID, CODIGO, CLIENTE, DESCRIPCION, FECHA_CIERRE, SITUACION FROM USU_PROYECTOS ORDER BY CODIGO");
const QString kCamposLista = QStringLiteral("'ID','CODIGO','CLIENTE','DESCRIPCION','FECHA_CIERRE','SITUACION'");
const QString kSeleccione = QStringLiteral("Seleccione el proyecto a dar de baja");

// The state pictures are drawn as a disc of the state's colour: read-only, open, closed.
const QColor kColoresEstado[] = {QColor(230, 200, 0), QColor(0, 160, 0), QColor(200, 0, 0)};

QPixmap disco(const QColor& color)
{
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(color);
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(1, 1, 16, 16);
    return p;
}

QPushButton* botonGestionProyectos(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    return b;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto = {})
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

VentanaPrincipal* principalCargado()
{
    return dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU")));
}

}  // namespace

NARO_FR_GESTION_PROYECTOS::NARO_FR_GESTION_PROYECTOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_GESTION_PROYECTOS"));
    setWindowTitle(QStringLiteral("Gestión de proyectos"));
    setAttribute(Qt::WA_DeleteOnClose);

    CB_EMAIL =
        botonGestionProyectos(this, "CB_EMAIL", QStringLiteral("Email"), QStringLiteral("Enviar pantalla por email"));
    CB_FILTRAR = botonGestionProyectos(this, "CB_FILTRAR", QStringLiteral("Filtro"),
                                       QStringLiteral("Permite selecionar registros"));
    CB_IMPRIMIR =
        botonGestionProyectos(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime el grid"));
    CB_Ayuda = botonGestionProyectos(this, "CB_Ayuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
    CB_NUEVO =
        botonGestionProyectos(this, "CB_NUEVO", QStringLiteral("Alta"), QStringLiteral("Alta de un nuevo proyecto"));
    CB_Baja =
        botonGestionProyectos(this, "CB_Baja", QStringLiteral("Baja"), QStringLiteral("Baja de un proyecto existente"));
    CB_DETALLES = botonGestionProyectos(this, "CB_DETALLES", QStringLiteral("Detalles"),
                                        QStringLiteral("Ver el detalle del proyecto"));
    CB_SALIR = botonGestionProyectos(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir"));

    for (const QColor& c : kColoresEstado)
        IL_ESTADOS << disco(c);
    Picture4 = etiqueta(this, "Picture4");
    Picture4->setPixmap(IL_ESTADOS[1]);
    Label3 = etiqueta(this, "Label3", QStringLiteral("Abierto"));
    Picture6 = etiqueta(this, "Picture6");
    Picture6->setPixmap(IL_ESTADOS[0]);
    Label2 = etiqueta(this, "Label2", QStringLiteral("Solo lectura"));
    Picture2 = etiqueta(this, "Picture2");
    Picture2->setPixmap(IL_ESTADOS[2]);
    Label1 = etiqueta(this, "Label1", QStringLiteral("Cerrado"));

    GRD_PROYECTOS = new Grid(this);
    GRD_PROYECTOS->setObjectName(QStringLiteral("GRD_PROYECTOS"));

    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_EMAIL, CB_FILTRAR, CB_IMPRIMIR, CB_Ayuda, CB_NUEVO, CB_Baja, CB_DETALLES, CB_SALIR})
        botones->addWidget(b);
    botones->addStretch();
    auto* leyenda = new QHBoxLayout;
    for (QLabel* l : {Picture4, Label3, Picture6, Label2, Picture2, Label1})
        leyenda->addWidget(l);
    leyenda->addStretch();
    auto* caja = new QVBoxLayout(this);
    caja->addLayout(botones);
    caja->addLayout(leyenda);
    caja->addWidget(GRD_PROYECTOS, 1);
    resize(900, 560);

    connect(CB_EMAIL, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_EMAIL_Click);
    connect(CB_FILTRAR, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_FILTRAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_IMPRIMIR_Click);
    connect(CB_Ayuda, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_Ayuda_Click);
    connect(CB_NUEVO, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_NUEVO_Click);
    connect(CB_Baja, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_Baja_Click);
    connect(CB_DETALLES, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_DETALLES_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_GESTION_PROYECTOS::CB_SALIR_Click);
    connect(GRD_PROYECTOS, &Grid::dblClick, this, &NARO_FR_GESTION_PROYECTOS::GRD_PROYECTOS_DblClick);

    Form_Load();
}

void NARO_FR_GESTION_PROYECTOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    int fondo = 0;
    Pinta_Fondo(fondo);
    Carga_Lista();
    Bloqueo_Pantalla_Servidor_Local(this);
}

// Coming back from another window reads the list again; coming back from one of this window's own
// dialogues (the filter, the print preview, a question) keeps what the list shows, a filter's result
// included.
void NARO_FR_GESTION_PROYECTOS::changeEvent(QEvent* evento)
{
    Ventana::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow())
        marcaSalida();
    else
        recargaAlVolver();
}

bool NARO_FR_GESTION_PROYECTOS::event(QEvent* evento)
{
    if (evento->type() == QEvent::ParentChange)
        sigueMarco();
    // Inside the frame the window is no top-level one: the frame's own activation reaches it as these.
    if (marco_ && evento->type() == QEvent::WindowDeactivate)
        marcaSalida();
    else if (marco_ && evento->type() == QEvent::WindowActivate)
        recargaAlVolver();
    return Ventana::event(evento);
}

void NARO_FR_GESTION_PROYECTOS::sigueMarco()
{
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!marco || marco == marco_)
        return;
    marco_ = marco;
    connect(marco, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
        const bool era = antes.testFlag(Qt::WindowActive);
        const bool es = ahora.testFlag(Qt::WindowActive);
        if (era && !es)
            marcaSalida();
        else if (!era && es)
            recargaAlVolver();
    });
}

void NARO_FR_GESTION_PROYECTOS::marcaSalida()
{
    QWidget* ahora = QApplication::activeWindow();
    recargaAlVolver_ = !QApplication::activeModalWidget() && !qobject_cast<QDialog*>(ahora);
}

void NARO_FR_GESTION_PROYECTOS::recargaAlVolver()
{
    if (!std::exchange(recargaAlVolver_, false))
        return;
    Proceso p(QStringLiteral("Form_GotFocus"));
    VPF_SEMAFORO.clear();
    Carga_Lista();
}

void NARO_FR_GESTION_PROYECTOS::Carga_Lista()
{
    Reloj reloj;
    QString sql = kSqlLista;
    QString campos = kCamposLista;
    if (!G_Parametros_Menu.isEmpty())
        sql = Dame_Token(G_Parametros_Menu, 1, QStringLiteral("$"));
    Recordset rs = Consulta_Controlada(sql);
    if (!rs.estaAbierto())
        return;  // the read failed and the handler was answered: the list keeps what it showed
    if (!G_Parametros_Menu.isEmpty()) {
        QStringList nombres;
        for (int c = 0; c < rs.FieldCount(); ++c)
            nombres << QLatin1Char('\'') + rs.Column(c).name + QLatin1Char('\'');
        campos = nombres.join(QStringLiteral(", "));
    }
    Configura_GRD();
    Carga_Descripcion_Cabeceras(kTabla, campos);
    Carga_Grid(GRD_PROYECTOS, rs);
}

void NARO_FR_GESTION_PROYECTOS::Configura_GRD()
{
    GRD_PROYECTOS->clearRows();
    GRD_PROYECTOS->setFixedRows(1);
    GRD_PROYECTOS->setCols(0);
    GRD_PROYECTOS->setFont(QFont(QStringLiteral("Verdana"), 8));
    GRD_PROYECTOS->setEditable(false);
    GRD_PROYECTOS->setRowSelection(true);
}

void NARO_FR_GESTION_PROYECTOS::Carga_Descripcion_Cabeceras(const QString& Nombre_Tabla, const QString& Campos)
{
    G_Descripciones_Columnas = ::Carga_Descripcion_Cabeceras(Nombre_Tabla, Campos);
}

void NARO_FR_GESTION_PROYECTOS::Carga_Grid(Grid* grid, Recordset& REG)
{
    Proceso p(QStringLiteral("Carga_Grid"));
    if (REG.RecordCount() > 0)
        REG.MoveFirst();
    QStringList nombres;  // the column keys: the fields as the statement names them
    for (int c = 0; c < REG.FieldCount(); ++c)
        nombres << REG.Column(c).name.toUpper();
    const auto tabla = trap([&] { return rejilla_proyectos::Carga_Grid(G_Conexion, REG, G_Descripciones_Columnas); });
    if (!tabla)
        return;
    const int columnas = static_cast<int>(tabla->cabeceras.size());
    QVector<QVector<QVariant>> datos;
    for (const auto& fila : tabla->filas) {
        QVector<QVariant> textos;
        for (const rejilla_proyectos::Celda& celda : fila)
            textos << celda.texto;
        datos << textos;
    }
    grid->setCols(columnas);
    grid->load(datos, nombres);
    for (int c = 0; c < columnas; ++c) {
        grid->setColumnCaption(c, tabla->cabeceras[c]);
        grid->setColHidden(c, tabla->ocultas[c]);
    }
    for (int f = 0; f < tabla->filas.size(); ++f)
        for (int c = 0; c < columnas; ++c)
            if (const int icono = tabla->filas[f][c].icono; icono > 0)
                grid->setCellBackColor(grid->fixedRows() + f, c, kColoresEstado[icono - 1]);
    if (columnas > 0)
        grid->autoSize(0, columnas - 1);
}

QString NARO_FR_GESTION_PROYECTOS::columnaSeleccionada(int columna) const
{
    const int r = GRD_PROYECTOS->row();
    if (r < GRD_PROYECTOS->fixedRows() || r >= GRD_PROYECTOS->rows() || columna >= GRD_PROYECTOS->cols())
        return {};
    return GRD_PROYECTOS->text(r, columna).trimmed();
}

void NARO_FR_GESTION_PROYECTOS::CB_Baja_Click()
{
    const QString texto = columnaSeleccionada(0);
    if (texto.isEmpty()) {
        MsgBox(kSeleccione, Boton::Aceptar, Icono::Critico);
        return;
    }
    VentanaPrincipal* menu = principalCargado();
    const QString activo = menu ? menu->proyectoElegido() : G_Proyecto.ID;
    if (texto == activo.trimmed()) {
        MsgBox(QStringLiteral("No es posible eliminar el proyecto activo."));
        return;
    }
    bool numero = false;
    const int id = texto.toInt(&numero);
    if (!numero || id < 0) {
        MsgBox(kSeleccione, Boton::Aceptar, Icono::Critico);
        return;
    }
    bool borrado = false;
    {
        DialogoProgreso progreso(this, windowTitle());
        borrado = borrado_proyecto::Borra_Proyecto(G_Conexion, id, progreso);
    }
    if (!borrado) {
        MsgBox(QStringLiteral("Borrado de proyecto cancelado"), Boton::Aceptar, Icono::Critico);
        return;
    }
    MsgBox(QStringLiteral("Proyecto borrado correctamente"));
    quitaDelPrincipal(texto);
    Carga_Lista();
}

// The main window no longer offers the deleted project and keeps its selection.
void NARO_FR_GESTION_PROYECTOS::quitaDelPrincipal(const QString& id)
{
    if (VentanaPrincipal* menu = principalCargado())
        menu->quitaProyecto(id);
}

void NARO_FR_GESTION_PROYECTOS::abreProyecto(const QString& id, std::optional<bool> borrarActivo)
{
    G_Id_Seleccionado = id;
    QString error;
    auto* v = qobject_cast<NARO_FR_ALTA_PROYECTO*>(
        WindowRegistry::instance().create(QStringLiteral("NARO_FR_ALTA_PROYECTO"), &error));
    if (!v) {
        MsgBox(error);
        return;
    }
    if (borrarActivo)
        v->CB_BORRAR->setEnabled(*borrarActivo);
    v->show();
}

void NARO_FR_GESTION_PROYECTOS::CB_NUEVO_Click()
{
    abreProyecto(QString(), true);
}

void NARO_FR_GESTION_PROYECTOS::CB_DETALLES_Click()
{
    const QString id = columnaSeleccionada(0);
    if (id.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione en la lista el proyecto a consultar."));
        return;
    }
    abreProyecto(id, false);
}

void NARO_FR_GESTION_PROYECTOS::GRD_PROYECTOS_DblClick()
{
    Reloj reloj;
    const QString id = columnaSeleccionada(0);
    bool numero = false;
    id.toLongLong(&numero);
    if (numero)
        abreProyecto(id, std::nullopt);
}

void NARO_FR_GESTION_PROYECTOS::CB_FILTRAR_Click()
{
    G_Filtro_Tabla = kTabla;
    G_Filtro_Recordset.Close();
    Abre_Modal(QStringLiteral("NARO_FR_FILTRO"), this);
    if (!G_Filtro_Recordset.estaAbierto())
        return;  // cancelled: the list stays as it was
    Configura_GRD();
    Carga_Grid(GRD_PROYECTOS, G_Filtro_Recordset);
}

void NARO_FR_GESTION_PROYECTOS::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
    G_Imp_Descripcion = QStringLiteral("Listado de proyectos.");
    const QString error = QStringLiteral("Error al imprimir listado de proyectos.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(GRD_PROYECTOS, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_GESTION_PROYECTOS::CB_EMAIL_Click()
{
    VentanaPrincipal* menu = principalCargado();
    QWidget* superficie = menu ? menu->superficie() : nullptr;
    OutLook_Captura(QStringLiteral(" "), superficie ? superficie : this);
}

void NARO_FR_GESTION_PROYECTOS::CB_Ayuda_Click()
{
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(this, &f1);
}

void NARO_FR_GESTION_PROYECTOS::CB_SALIR_Click()
{
    Descargar();
}
