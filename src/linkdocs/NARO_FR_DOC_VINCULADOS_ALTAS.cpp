#include "linkdocs/NARO_FR_DOC_VINCULADOS_ALTAS.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/limite_textos.h"
#include "core/usuario.h"
#include "documents/ui/arbol_principal.h"
#include "linkdocs/modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDrag>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

using namespace vinculados_ui;

namespace {

const QString kMimePlantilla = QStringLiteral("application/x-velmo-plantilla");

QRadioButton* opcion(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* r = new QRadioButton(texto, padre);
    r->setObjectName(QString::fromLatin1(nombre));
    return r;
}

// The source of a drop is the main window's project tree (its viewport or the tree itself).
bool vieneDelArbol(const QDropEvent* e)
{
    const Tree* arbol = arbol_principal::arbol();
    return arbol && e->source() && (e->source() == arbol || e->source() == arbol->viewport());
}

}  // namespace

NARO_FR_DOC_VINCULADOS_ALTAS::NARO_FR_DOC_VINCULADOS_ALTAS(QWidget* parent)
    : VentanaAltaModelo(parent, QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR"))
{
    setObjectName(QStringLiteral("NARO_FR_DOC_VINCULADOS_ALTAS"));
    setWindowTitle(QStringLiteral("Gestión de plantillas."));
    TB_CODIGO = new QLineEdit(this);
    TB_CODIGO->setObjectName(QStringLiteral("TB_CODIGO"));
    TB_DESCRIPCION_CORTA = new QLineEdit(this);
    TB_DESCRIPCION_CORTA->setObjectName(QStringLiteral("TB_DESCRIPCION_CORTA"));
    TB_DESCRIPCION = new QLineEdit(this);
    TB_DESCRIPCION->setObjectName(QStringLiteral("TB_DESCRIPCION"));
    DT_INI = fechaModelo(this, "DT_INI");
    DT_FIN = fechaModelo(this, "DT_FIN");
    auto* tipo = new QGroupBox(QStringLiteral("Tipo vinculación:"), this);
    OPT_GENERICO = opcion(tipo, "OPT_GENERICO", QStringLiteral("Genérico"));
    OPT_PROYECTO = opcion(tipo, "OPT_PROYECTO", QStringLiteral("De proyecto"));
    auto* lt = new QHBoxLayout(tipo);
    lt->addWidget(OPT_GENERICO);
    lt->addWidget(OPT_PROYECTO);
    auto* origen = new QGroupBox(this);
    OPT_MENU = opcion(origen, "OPT_MENU", QStringLiteral("Documentos de menú"));
    OPT_PLANTILLA = opcion(origen, "OPT_PLANTILLA", QStringLiteral("Documentos plantilla"));
    auto* lo = new QHBoxLayout(origen);
    lo->addWidget(OPT_MENU);
    lo->addWidget(OPT_PLANTILLA);
    GRID_PLANTILLAS = new Grid(this);
    GRID_PLANTILLAS->setObjectName(QStringLiteral("GRID_PLANTILLAS"));
    GRID_PLANTILLAS->setEditable(false);
    GRID_PLANTILLAS->setRowSelection(true);
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    F1->setEditable(false);
    F1->setAcceptDrops(true);
    F1->table()->viewport()->setAcceptDrops(true);
    LB_NOMBRE = etiqueta(this, "LB_NOMBRE", {});
    LB_ID = etiqueta(this, "LB_ID", {});
    LB_ID->hide();
    LB_REF = etiqueta(this, "LB_REF", {});
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"), QStringLiteral("Grabar nuevo documento"));
    CB_NUEVO = boton(this, "CB_NUEVO", QStringLiteral("Nuevo"), QStringLiteral("Nuevo documento"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código:"), TB_CODIGO);
    campos->addRow(QStringLiteral("Descripción corta:"), TB_DESCRIPCION_CORTA);
    campos->addRow(QStringLiteral("Descripción:"), TB_DESCRIPCION);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(DT_INI);
    fechas->addWidget(new QLabel(QStringLiteral("Fecha fin:"), this));
    fechas->addWidget(DT_FIN);
    fechas->addStretch(1);
    campos->addRow(QStringLiteral("Fecha inicio:"), fechas);
    campos->addRow(tipo);
    auto* plantilla = new QHBoxLayout;
    plantilla->addWidget(LB_NOMBRE);
    plantilla->addWidget(new QLabel(QStringLiteral("Referencia:"), this));
    plantilla->addWidget(LB_REF, 1);
    campos->addRow(QStringLiteral("Plantilla:"), plantilla);
    QHBoxLayout* botones = filaDeBotones();
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(botones);
    izquierda->addLayout(campos);
    izquierda->addWidget(origen);
    izquierda->addWidget(GRID_PLANTILLAS, 1);
    LB_PISTA = new QLabel(QStringLiteral("Para elegir la plantilla, arrástrela sobre la hoja o haga doble clic en "
                                         "ella; también puede arrastrar un documento del árbol del proyecto."),
                          this);
    LB_PISTA->setObjectName(QStringLiteral("LB_PISTA"));
    LB_PISTA->setWordWrap(true);
    izquierda->addWidget(LB_PISTA);
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(izquierda, 2);
    todo->addWidget(F1, 3);
    resize(1100, 560);

    // Every field of the card is the user's work; the template list, where templates come from and the
    // sheet that shows the chosen one are not (the template chosen is, see Soltar_Plantilla).
    for (QWidget* w : {static_cast<QWidget*>(GRID_PLANTILLAS), static_cast<QWidget*>(F1), static_cast<QWidget*>(OPT_MENU),
                       static_cast<QWidget*>(OPT_PLANTILLA)})
        w->setProperty(kPropiedadSinCambios, true);
    sigueEdiciones(this, this, [this] { cambios_ = true; });
    connect(OPT_PLANTILLA, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !cargando_)
            Carga_Plantillas();
    });
    connect(OPT_MENU, &QRadioButton::clicked, this, [this] {
        Inicializa_Grid_Plantillas();
        OPT_PROYECTO->setChecked(true);
        Limpiar_Hoja();
    });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_Grabar_Click(); });
    // "Nuevo" clears what was typed: with changes not saved it asks first (No by default).
    connect(CB_NUEVO, &QPushButton::clicked, this, [this] {
        if (!Confirma_Descarte(cambios_, QStringLiteral("empezar uno nuevo")))
            return;
        Limpiar_Pantalla();
        cambios_ = false;
    });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Salir_Pantalla(); });
    connect(GRID_PLANTILLAS, &Grid::dblClick, this, [this] { Soltar_Plantilla(); });
    GRID_PLANTILLAS->viewport()->installEventFilter(this);
    F1->table()->viewport()->installEventFilter(this);
    F1->installEventFilter(this);
    // Code and descriptions take no more characters than the model's columns hold. The long description
    // is a TEXT column of 65535 bytes, which any 16383 characters fit (four bytes each at most).
    Limita_Textos(this, QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB"));
    TB_DESCRIPCION->setMaxLength(16383);
}

bool NARO_FR_DOC_VINCULADOS_ALTAS::Abrir(bool modificacion, int id, const QString& referencia)
{
    if (!tomaPeticion(QStringLiteral("Existen modificaciones no guardadas en la plantilla abierta."), modificacion, id,
                      referencia))
        return false;
    LB_NOMBRE->clear();
    LB_ID->clear();
    LB_REF->clear();
    Limpiar_Pantalla();
    Inicializa_Grid_Plantillas();
    OPT_GENERICO->setChecked(true);
    for (QWidget* w :
         {static_cast<QWidget*>(GRID_PLANTILLAS), static_cast<QWidget*>(OPT_MENU), static_cast<QWidget*>(OPT_PLANTILLA),
          static_cast<QWidget*>(CB_NUEVO), static_cast<QWidget*>(LB_PISTA)}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    TB_CODIGO->setReadOnly(false);
    Carga_Plantillas();
    if (L_Modificacion) {
        GRID_PLANTILLAS->hide();
        LB_PISTA->hide();
        OPT_MENU->hide();
        OPT_PLANTILLA->hide();
        TB_CODIGO->setReadOnly(true);
        Cargar_Modelo();
    }
    terminaCarga();
    return true;
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Inicializa_Grid_Plantillas()
{
    static const char* const kTitulos[] = {"Id", "Referencia", "Nombre", "Id_Fichero", "Descripcion"};
    static const char* const kClaves[] = {"ID", "REFERENCIA", "NOMBRE", "ID_FICHERO", "DESCRIPCION"};
    GRID_PLANTILLAS->clearRows();
    GRID_PLANTILLAS->setFixedRows(1);
    GRID_PLANTILLAS->setCols(5);
    for (int c = 0; c < 5; ++c) {
        GRID_PLANTILLAS->setColumnCaption(c, QString::fromLatin1(kTitulos[c]));
        GRID_PLANTILLAS->setColumnKey(c, QString::fromLatin1(kClaves[c]));
        GRID_PLANTILLAS->setColHidden(c, c == 0 || c == 3);
    }
}

// The preview only: one empty sheet (a fresh workbook, which is what clearing every cell of one sheet leaves).
void NARO_FR_DOC_VINCULADOS_ALTAS::Limpiar_Hoja()
{
    F1->setWorkbook(std::make_shared<spreadsheet::Workbook>());
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Limpiar_Pantalla()
{
    const bool antes = cargando_;
    cargando_ = true;
    OPT_PLANTILLA->setChecked(true);
    limpiaCabecera();
    Inicializa_Grid_Plantillas();
    Limpiar_Hoja();
    cargando_ = antes;
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Carga_Plantillas()
{
    Proceso p(QStringLiteral("Carga_Plantillas"));
    Inicializa_Grid_Plantillas();
    OPT_GENERICO->setEnabled(true);
    Limpiar_Hoja();
    const auto lista = trap([] { return modelos::plantillasCatalogo(G_Conexion); });
    if (!hayFilas(lista, QStringLiteral("No existen ficheros registrados del proyecto activo")))
        return;
    for (const modelos::Plantilla& t : *lista)
        GRID_PLANTILLAS->addRow(
            {QString::number(t.id), t.referencia, t.nombre, QString::number(t.idFichero), t.descripcion});
    GRID_PLANTILLAS->autoSize(1, 4, 4500);
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Abrir_Fichero(int fichero, const QString& referencia, bool deProyecto)
{
    Proceso p(QStringLiteral("Abrir_Fichero"));
    const auto f = trap([&] {
        return modelos::leerFichero(G_Conexion, fichero,
                                    deProyecto ? std::optional<int>(G_Proyecto.ID.toInt()) : std::nullopt);
    });
    if (!f)
        return;
    if (!*f) {
        MsgBox(QStringLiteral("No existe el archivo en base de datos"), Boton::Aceptar, Icono::Critico);
        return;
    }
    LB_NOMBRE->setText((*f)->nombre);
    LB_ID->setText(QString::number(fichero));
    LB_REF->setText(referencia);
    ficheroDeProyecto_ = deProyecto;
    trap([&] {
        const QString ruta = modelos::escribirEnCarpeta(G_Path_Exportacion, **f);
        try {
            F1->read(ruta);
        } catch (const std::exception& e) {
            throw ErrorEjecucion(errores::kTipoNoValido, QString::fromUtf8(e.what()));
        }
    });
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Soltar_Plantilla()
{
    const int r = GRID_PLANTILLAS->row();
    if (r < 1 || GRID_PLANTILLAS->rows() < 2)
        return;
    Abrir_Fichero(GRID_PLANTILLAS->text(r, GRID_PLANTILLAS->columnIndex(QStringLiteral("ID_FICHERO"))).toInt(),
                  GRID_PLANTILLAS->text(r, GRID_PLANTILLAS->columnIndex(QStringLiteral("REFERENCIA"))), false);
    marcaPlantilla();
}

// A template chosen by the user (dropped or double-clicked) is unsaved work until the model is saved.
void NARO_FR_DOC_VINCULADOS_ALTAS::marcaPlantilla()
{
    if (!cargando_ && !LB_ID->text().isEmpty())
        cambios_ = true;
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Soltar_Documento_Arbol()
{
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    if (!nodo)
        return;
    const QString clave = Tree::key(nodo);
    if (!clave.startsWith(u'F'))
        return;
    const auto doc =
        trap([&] { return modelos::ficheroDeDocumento(G_Conexion, G_Proyecto.ID.toInt(), clave.mid(1).toInt()); });
    if (doc && *doc)
        Abrir_Fichero((*doc)->first, (*doc)->second, true);
    marcaPlantilla();
}

bool NARO_FR_DOC_VINCULADOS_ALTAS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GRID_PLANTILLAS->viewport() && arrastraFila(GRID_PLANTILLAS, evento, kMimePlantilla))
        return true;
    if (objeto == F1 || objeto == F1->table()->viewport()) {
        if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->mimeData()->hasFormat(kMimePlantilla) || vieneDelArbol(e)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (evento->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->mimeData()->hasFormat(kMimePlantilla))
                Soltar_Plantilla();
            else if (vieneDelArbol(e))
                Soltar_Documento_Arbol();
            e->acceptProposedAction();
            return true;
        }
    }
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_DOC_VINCULADOS_ALTAS::Cargar_Modelo()
{
    Proceso p(QStringLiteral("Cargar_Modelo"));
    const auto c =
        cargaCabecera([this] { return modelos::cargarVigente(G_Conexion, L_ID); }, modelos::TablaModelo::Vinculados);
    if (!c)
        return;
    const modelos::Cabecera& m = *c;
    if (m.idProyecto != 0) {
        OPT_MENU->setChecked(true);
        OPT_PROYECTO->setChecked(true);
    } else {
        OPT_PLANTILLA->setChecked(true);
        OPT_GENERICO->setChecked(true);
    }
    if (m.idDocumento)
        Abrir_Fichero(*m.idDocumento, m.referencia, false);
    for (QWidget* w : {static_cast<QWidget*>(OPT_MENU), static_cast<QWidget*>(OPT_PLANTILLA),
                       static_cast<QWidget*>(GRID_PLANTILLAS), static_cast<QWidget*>(CB_NUEVO)})
        w->setEnabled(false);
}

bool NARO_FR_DOC_VINCULADOS_ALTAS::grabar()
{
    Proceso p(QStringLiteral("CB_Grabar_Click"));
    Reloj espera;
    // A new model whose template row is highlighted but was never dropped takes that row: the highlighted
    // row is what the user sees as chosen.
    if (!L_Modificacion && LB_NOMBRE->text().isEmpty() && OPT_PLANTILLA->isChecked() && GRID_PLANTILLAS->row() >= 1)
        Soltar_Plantilla();
    modelos::Alta a;
    llenaAlta(a);
    a.idFichero = LB_ID->text().toInt();
    a.ficheroDeProyecto = ficheroDeProyecto_;
    const auto refusal = trap([&] { return modelos::comprobarAlta(G_Conexion, a, !LB_NOMBRE->text().isEmpty()); });
    if (!refusal)
        return false;
    if (!refusal->isEmpty()) {
        MsgBox(*refusal, Boton::Aceptar, Icono::Exclamacion);
        if (a.codigo.trimmed().isEmpty())
            TB_CODIGO->setFocus();
        return false;
    }
    return grabaCabecera([&] { modelos::grabarAlta(G_Conexion, a); },
                         QStringLiteral("No se ha podido grabar el modelo; queda como estaba."));
}

void NARO_FR_DOC_VINCULADOS_ALTAS::CB_Grabar_Click()
{
    grabaYCierra();
}

bool NARO_FR_DOC_VINCULADOS_ALTAS::Salir_Pantalla()
{
    return close();
}
