#include "documents/NARO_FR_AGREGAR_DOC.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "documents/documentos_proyecto.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "printing/NARO_FR_MOSTRAR_EXCEL.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace dp = documentos_proyecto;
using controles::crear;

namespace {

struct ColumnaAgregarDoc {
    const char* cabecera;
    int ancho;
};
// Headers and widths (twips) of the list, in the order of dp::kColumnasPlantillas; width 0 is hidden.
const ColumnaAgregarDoc kColumnasAgregarDoc[] = {
    {"Categoria", 1600}, {"Origen", 1600}, {"Tipo", 1600},      {"Referencia", 1100}, {"Detalle", 4000}, {"ID", 0},
    {"Carpeta", 0},      {"Nombre", 1500}, {"ID_Categoria", 0}, {"ID_idioma", 0},     {"ID_Origen", 0}};

// Two cells as the generic ascending sort compares them: as numbers when both read as numbers.
int compara(const QString& a, const QString& b)
{
    bool na = false;
    bool nb = false;
    const double x = a.trimmed().toDouble(&na);
    const double y = b.trimmed().toDouble(&nb);
    if (na && nb)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(a, b, Qt::CaseInsensitive);
}

}  // namespace

NARO_FR_AGREGAR_DOC::NARO_FR_AGREGAR_DOC(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_AGREGAR_DOC"));
    abrirExterno = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    CB_Ordenar = crear<QPushButton>("CB_Ordenar", this);
    CB_Ordenar->setText(QStringLiteral("Ordenar"));
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Agregar"));
    CB_GRABAR->setToolTip(QStringLiteral("Añade el documento en el menú."));
    CB_VER = crear<QPushButton>("CB_VER", this);
    CB_VER->setText(QStringLiteral("Ver fichero"));
    CB_VER->setToolTip(QStringLiteral("Muestra el fichero actual."));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    CK_MOSTRAR_VELMO = crear<QCheckBox>("CK_MOSTRAR_VELMO", this);
    CK_MOSTRAR_VELMO->setText(QStringLiteral("Mostrar los ficheros Excel con Velmo"));
    LB_CATEGORIA = crear<QLabel>("LB_CATEGORIA", this);
    LB_CATEGORIA->setText(QStringLiteral("El documento se agregara con la categoría:"));
    CBB_CATEGORIAS = crear<MultiColumnCombo>("CBB_CATEGORIAS", this);
    CBB_CATEGORIAS->setColumns({QStringLiteral("Id"), QStringLiteral("Categoria")});
    CBB_CATEGORIAS->setColumnHidden(0, true);
    CBB_CATEGORIAS->setDisplayColumn(1);
    PB_1 = crear<QProgressBar>("PB_1", this);
    PB_1->setFormat(QStringLiteral("Progreso %p%"));
    PB_1->setMaximumHeight(8);
    PB_1->setVisible(false);
    GRID_DOCUMENTOS = crear<Grid>("GRID_DOCUMENTOS", this);

    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_Ordenar, CB_GRABAR, CB_VER, CB_SALIR})
        botones->addWidget(b);
    botones->addStretch();
    auto* opciones = new QHBoxLayout;
    opciones->addWidget(CK_MOSTRAR_VELMO);
    opciones->addStretch();
    opciones->addWidget(LB_CATEGORIA);
    opciones->addWidget(CBB_CATEGORIAS);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(opciones);
    todo->addWidget(PB_1);
    todo->addWidget(GRID_DOCUMENTOS, 1);

    connect(CB_Ordenar, &QPushButton::clicked, this, &NARO_FR_AGREGAR_DOC::CB_Ordenar_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_AGREGAR_DOC::BN_GRABAR_Click);
    connect(CB_VER, &QPushButton::clicked, this, &NARO_FR_AGREGAR_DOC::Muestra_Fichero);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    connect(GRID_DOCUMENTOS, &Grid::dblClick, this, &NARO_FR_AGREGAR_DOC::BN_GRABAR_Click);
    Form_Load();
}

void NARO_FR_AGREGAR_DOC::showEvent(QShowEvent* e)
{
    arbol_principal::colocaJuntoAlMenu(this);
    QWidget::showEvent(e);
}

void NARO_FR_AGREGAR_DOC::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    setWindowTitle(QStringLiteral("Agregar documentos"));
    CB_Ordenar->setToolTip(
        QStringLiteral("Es posible cambiar la posición de una columna pulsando sobre la cabecera y desplazándola."));
    resize(743, 486);
    Incializa_Grid();
    Carga_Combo_Categorias();
    CBB_CATEGORIAS->setCurrentIndex(0);
    Carga_Documentos();
    // The main window shows the hourglass while this window loads.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void NARO_FR_AGREGAR_DOC::Incializa_Grid()
{
    GRID_DOCUMENTOS->clearRows();
    GRID_DOCUMENTOS->setFixedRows(1);
    GRID_DOCUMENTOS->setCols(dp::kColumnasPlantillas.size());
    for (int c = 0; c < dp::kColumnasPlantillas.size(); ++c) {
        GRID_DOCUMENTOS->setColumnWidthTwips(c, kColumnasAgregarDoc[c].ancho);
        GRID_DOCUMENTOS->setColumnCaption(c, QString::fromUtf8(kColumnasAgregarDoc[c].cabecera));
        GRID_DOCUMENTOS->setColumnKey(c, dp::kColumnasPlantillas[c]);
        GRID_DOCUMENTOS->setColHidden(c, kColumnasAgregarDoc[c].ancho == 0);
    }
    QFont f = GRID_DOCUMENTOS->horizontalHeader()->font();
    f.setBold(true);
    f.setPointSize(11);
    GRID_DOCUMENTOS->horizontalHeader()->setFont(f);
    GRID_DOCUMENTOS->setRowSelection(true);
    GRID_DOCUMENTOS->setUserColumnMoving(true);
}

void NARO_FR_AGREGAR_DOC::Carga_Combo_Categorias()
{
    Proceso p(QStringLiteral("Carga_Combo_Categorias"));
    LB_CATEGORIA->setVisible(true);
    CBB_CATEGORIAS->setVisible(true);
    CBB_CATEGORIAS->setEnabled(true);
    CBB_CATEGORIAS->clearRows();
    CBB_CATEGORIAS->addRow({dp::kCategoriaPlantilla, QStringLiteral("Original del documento")});
    const auto lista = trap([] { return dp::categorias(G_Conexion); });
    if (lista)
        for (const auto& [id, nombre] : *lista)
            CBB_CATEGORIAS->addRow({id, nombre});
}

void NARO_FR_AGREGAR_DOC::Carga_Documentos()
{
    Proceso p(QStringLiteral("Carga_Documentos"));
    const auto filas = trap([] { return dp::listaPlantillas(G_Conexion); });
    if (!filas)
        return;
    PB_1->setValue(0);
    PB_1->setVisible(true);
    QVector<QVector<QVariant>> datos;
    datos.reserve(filas->size());
    for (const QStringList& f : *filas) {
        QVector<QVariant> fila;
        for (const QString& t : f)
            fila << t;
        datos << fila;
    }
    GRID_DOCUMENTOS->load(datos, {}, true);
    PB_1->setValue(100);
    PB_1->setVisible(false);
    GRID_DOCUMENTOS->autoSize(1, GRID_DOCUMENTOS->cols() - 1);
    for (int c = 0; c < dp::kColumnasPlantillas.size(); ++c)
        GRID_DOCUMENTOS->setColHidden(c, kColumnasAgregarDoc[c].ancho == 0);
}

void NARO_FR_AGREGAR_DOC::CB_Ordenar_Click()
{
    const int primera = GRID_DOCUMENTOS->fixedRows();
    QVector<QVector<QVariant>> filas;
    for (int r = primera; r < GRID_DOCUMENTOS->rows(); ++r) {
        QVector<QVariant> fila;
        for (int c = 0; c < GRID_DOCUMENTOS->cols(); ++c)
            fila << GRID_DOCUMENTOS->text(r, c);
        filas << fila;
    }
    std::stable_sort(filas.begin(), filas.end(), [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        for (int c = 0; c < a.size(); ++c)
            if (const int d = compara(a[c].toString(), b[c].toString()); d != 0)
                return d < 0;
        return false;
    });
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas[r].size(); ++c)
            GRID_DOCUMENTOS->setText(primera + r, c, filas[r][c].toString());
}

QString NARO_FR_AGREGAR_DOC::celda(int fila, const char* clave) const
{
    const int c = GRID_DOCUMENTOS->columnIndex(QLatin1String(clave));
    return c < 0 ? QString() : GRID_DOCUMENTOS->text(fila, c);
}

// The stored file and the document row land together; only then does the node join the main tree.
void NARO_FR_AGREGAR_DOC::BN_GRABAR_Click()
{
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    const int fila = GRID_DOCUMENTOS->row();
    if (fila < GRID_DOCUMENTOS->fixedRows() || fila >= GRID_DOCUMENTOS->rows())
        return;
    // Documents go into a folder node only; anything else leaves them at the top of the tree.
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    if (nodo && nodos_proyecto::claseNodo(Tree::key(nodo)) != QLatin1Char('C'))
        nodo = nullptr;
    const int carpeta = nodo ? nodos_proyecto::idNumerico(Tree::key(nodo)).value_or(0) : 0;
    const dp::Plantilla plantilla{celda(fila, "TIPO"),      celda(fila, "ID"),       celda(fila, "REFERENCIA"),
                                  celda(fila, "NOMBRE"),    celda(fila, "DETALLE"),  celda(fila, "ID_CATEGORIA"),
                                  celda(fila, "ID_IDIOMA"), celda(fila, "ID_ORIGEN")};
    const QString categoria = CBB_CATEGORIAS->columnValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap([&] {
        return dp::insertaPlantilla(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.ID_Sistema_Ref, carpeta, plantilla,
                                    categoria.isEmpty() ? dp::kCategoriaPlantilla : categoria);
    });
    QApplication::restoreOverrideCursor();
    if (!r)
        return;
    if (r->avisoBis)
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia, se le insertara con referencia BIS"));
    if (!r->rechazo.isEmpty()) {
        MsgBox(r->rechazo, Boton::Aceptar, r->critico ? Icono::Critico : Icono::Ninguno);
        return;
    }
    const int imagen = 2 * r->tipo + 3;
    if (QTreeWidgetItem* n = arbol_principal::anadeNodo(
            nodo, nodos_proyecto::claveDocumento(r->documento.id),
            nodos_proyecto::textoDocumento(plantilla.referencia, r->documento.bis, plantilla.nombre), imagen, imagen))
        Tree::setForeColor(n, *nodos_proyecto::colorEstado(0));
    if (categoria != dp::kCategoriaPlantilla)
        CBB_CATEGORIAS->setCurrentIndex(0);
    MsgBox(QStringLiteral("Documento agregado"), Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_AGREGAR_DOC::Muestra_Fichero()
{
    Proceso p(QStringLiteral("Muestra_Fichero"));
    const int fila = GRID_DOCUMENTOS->row();
    if (fila < GRID_DOCUMENTOS->fixedRows() || fila >= GRID_DOCUMENTOS->rows())
        return;
    const QString tipo = celda(fila, "TIPO");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto previa = trap([&] {
        return dp::escribePrevia(G_Conexion, tipo, celda(fila, "ID"), celda(fila, "NOMBRE"), G_Path_Exportacion);
    });
    QApplication::restoreOverrideCursor();
    if (!previa)
        return;
    if (!previa->error.isEmpty()) {
        MsgBox(previa->error, Boton::Aceptar, Icono::Critico);
        return;
    }
    if (tipo == QLatin1String("EXCEL") && CK_MOSTRAR_VELMO->isChecked()) {
        auto* v = new NARO_FR_MOSTRAR_EXCEL;
        v->setAttribute(Qt::WA_DeleteOnClose);
        try {
            v->F1Book1->read(previa->ruta);
        } catch (const spreadsheet::Error&) {
            delete v;
            MsgBox(QStringLiteral("Error descargando fichero"), Boton::Aceptar, Icono::Critico);
            return;
        }
        v->setWindowTitle(v->windowTitle() + QStringLiteral(": ") + QFileInfo(previa->ruta).fileName());
        Muestra_Modal(v, this);
        return;
    }
    static const QStringList abribles{"EXCEL", "WORD", "PDF", "RTF"};
    if (abribles.contains(tipo))
        abrirExterno(QUrl::fromLocalFile(previa->ruta));
}
