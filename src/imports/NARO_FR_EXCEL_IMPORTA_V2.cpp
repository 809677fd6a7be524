#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "imports/fecha_datos.h"
#include "imports/modelos_excel.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/widgets/grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The target fields of each kind, as the assignment grid offers them.
const QList<QPair<int, QString>>& camposDiario()
{
    static const QList<QPair<int, QString>> c = {{1, "Número de asiento"},
                                                 {2, "Fecha"},
                                                 {3, "Cuenta"},
                                                 {4, "Contrapartida"},
                                                 {5, "Descripción de movimiento"},
                                                 {6, "Importe al debe"},
                                                 {7, "Importe al haber"},
                                                 {8, "Manual"},
                                                 {9, "Número de factura"},
                                                 {10, "Serie de factura"},
                                                 {11, "Punteo"},
                                                 {12, "Marca"},
                                                 {13, "Número de documento"},
                                                 {14, "Columna D/H"},
                                                 {-1, "No aplica"}};
    return c;
}

const QList<QPair<int, QString>>& camposSubcuentas()
{
    static const QList<QPair<int, QString>> c = {{1, "Código de Subcuenta"}, {2, "Descripción"}, {-1, "No aplica"}};
    return c;
}

bool esLibroExcel(const QString& ruta)
{
    const QString ext = QFileInfo(ruta).suffix().toLower();
    return ext == QLatin1String("xls") || ext == QLatin1String("xlsx");
}

}  // namespace

NARO_FR_EXCEL_IMPORTA_V2::NARO_FR_EXCEL_IMPORTA_V2(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_EXCEL_IMPORTA_V2");
    setWindowTitle("Importador de datos desde Excel");
    const auto nombra = [](auto* w, const char* n, const char* ayuda = nullptr) {
        w->setObjectName(n);
        if (ayuda)
            w->setToolTip(QString::fromUtf8(ayuda));
        return w;
    };
    TB_FICHERO = nombra(new QLineEdit(this), "TB_FICHERO");
    CB_BUSCAR = botonImportacion(this, "CB_BUSCAR", "Buscar fichero", "Buscar fichero Excel a importar");
    CB_COMPROBAR =
        botonImportacion(this, "CB_COMPROBAR", "Cargar", "Carga el fichero seleccionado en la vista preliminar");
    CBB_HOJA = nombra(new QComboBox(this), "CBB_HOJA", "Hoja del libro que se importa");
    LB_VISTA_PRELIMINAR = nombra(new QLabel("Vista del fichero Excel:", this), "LB_VISTA_PRELIMINAR");
    Grid_ = nombra(new Grid(this), "Grid");
    Grid_->setFixedRows(0);
    LB_COLUMNA_ACTUAL = nombra(new QLineEdit(this), "LB_COLUMNA_ACTUAL");
    LB_COLUMNA_ACTUAL->setReadOnly(true);
    LB_COLUMNA_ACTUAL->setMaximumWidth(60);
    GRID_ASIG = nombra(new Grid(this), "GRID_ASIG");
    GRID_ASIG->setEditable(true);
    CBB_TIPOS = nombra(new QComboBox(this), "CBB_TIPOS");
    CBB_MODELO = nombra(new QComboBox(this), "CBB_MODELO");
    CBB_MODELO->setEditable(true);
    TB_DESCRIPCION = nombra(new QLineEdit(this), "TB_DESCRIPCION");
    CB_GUARDAR = botonImportacion(this, "CB_GUARDAR", "Guardar modelo", "Guardar el modelo actual");
    CB_ELIMINAR_MODELO = botonImportacion(this, "CB_ELIMINAR_MODELO", "Eliminar modelo", "Borra el modelo actual");
    FR_OPCIONES = nombra(new QGroupBox("Opciones del modelo:", this), "FR_OPCIONES");
    CK_PRIMERA = nombra(new QCheckBox("La primera fila contiene los nombre de los campos", this), "CK_PRIMERA");
    OP_DECIMALES_0 = nombra(new QRadioButton("Decimales con coma", this), "OP_DECIMALES_0");
    OP_DECIMALES_1 = nombra(new QRadioButton("Decimales con punto", this), "OP_DECIMALES_1");
    OP_DECIMALES_0->setChecked(true);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(OP_DECIMALES_0);
    grupo->addButton(OP_DECIMALES_1);
    CBB_FORMATO_FECHAS = nombra(new QComboBox(this), "CBB_FORMATO_FECHAS");
    // the engagement's date until the audited year names the data's last day
    DT_FECHA = nombra(new QDateEdit(Fecha_Datos_Propuesta(), this), "DT_FECHA");
    DT_FECHA->setDisplayFormat("dd/MM/yyyy");
    DT_FECHA->setCalendarPopup(true);
    CK_DEBE_HABER_SIGNO = nombra(new QCheckBox("Distinguir Debe y Haber por el signo", this), "CK_DEBE_HABER_SIGNO");
    CK_DEBE_HABER_COLUMNA = nombra(new QCheckBox("Debe y Haber por columna (D/H)", this), "CK_DEBE_HABER_COLUMNA");
    CK_DECIMALES_CTAS = nombra(new QCheckBox("Eliminar decimales en las subctas.", this), "CK_DECIMALES_CTAS");
    TB_DESCRIPCION_IMPORTACION = nombra(new QLineEdit(this), "TB_DESCRIPCION_IMPORTACION");
    CB_IMPORTAR = botonImportacion(this, "CB_IMPORTAR", "Importar", "Importar fichero Excel");
    CB_REVISAR = botonImportacion(this, "CB_REVISAR", "Revisar importac.", "Revisar los datos importados");
    CB_VER_LOG = botonImportacion(this, "CB_VER_LOG", "Ver Log", "Muestra el contenido del fichero de errores");
    GRID_LOG = nombra(new Grid(this), "GRID_LOG");
    CB_VIDEO =
        botonImportacion(this, "CB_VIDEO", "Video Demo", "Muestra una pequeña demostración de las funcionalidades.");
    CB_SALIR = botonImportacion(this, "CB_SALIR", "Salir", "Salir de la pantalla actual");

    auto* opciones = new QGridLayout(FR_OPCIONES);
    opciones->addWidget(CK_PRIMERA, 0, 0, 1, 4);
    opciones->addWidget(new QLabel("Formato números:", this), 1, 0);
    opciones->addWidget(OP_DECIMALES_0, 1, 1);
    opciones->addWidget(OP_DECIMALES_1, 1, 2);
    opciones->addWidget(new QLabel("Formato Fechas:", this), 2, 0);
    opciones->addWidget(CBB_FORMATO_FECHAS, 2, 1);
    opciones->addWidget(new QLabel("Fecha por defecto:", this), 2, 2);
    opciones->addWidget(DT_FECHA, 2, 3);
    opciones->addWidget(CK_DEBE_HABER_SIGNO, 3, 0, 1, 2);
    opciones->addWidget(CK_DEBE_HABER_COLUMNA, 3, 2, 1, 2);
    opciones->addWidget(CK_DECIMALES_CTAS, 4, 0, 1, 4);

    auto* l = new QGridLayout(this);
    auto* fila0 = new QHBoxLayout;
    fila0->addWidget(new QLabel("Fichero:", this));
    fila0->addWidget(TB_FICHERO, 1);
    fila0->addWidget(CB_BUSCAR);
    fila0->addWidget(CB_COMPROBAR);
    fila0->addWidget(new QLabel("Hoja:", this));
    fila0->addWidget(CBB_HOJA);
    l->addLayout(fila0, 0, 0, 1, 2);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(LB_VISTA_PRELIMINAR);
    fila1->addStretch(1);
    fila1->addWidget(new QLabel("Columna:", this));
    fila1->addWidget(LB_COLUMNA_ACTUAL);
    l->addLayout(fila1, 1, 0);
    l->addWidget(new QLabel("Asignación de columnas:", this), 1, 1);
    l->addWidget(Grid_, 2, 0);
    l->addWidget(GRID_ASIG, 2, 1);
    auto* modelo = new QGridLayout;
    modelo->addWidget(new QLabel("Tipo:", this), 0, 0);
    modelo->addWidget(CBB_TIPOS, 0, 1);
    modelo->addWidget(new QLabel("Modelo:", this), 1, 0);
    modelo->addWidget(CBB_MODELO, 1, 1);
    modelo->addWidget(new QLabel("Descripción:", this), 2, 0);
    modelo->addWidget(TB_DESCRIPCION, 2, 1);
    auto* botonesModelo = new QHBoxLayout;
    botonesModelo->addWidget(CB_GUARDAR);
    botonesModelo->addWidget(CB_ELIMINAR_MODELO);
    modelo->addLayout(botonesModelo, 3, 1);
    modelo->setRowStretch(4, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(FR_OPCIONES, 3);
    abajo->addLayout(modelo, 2);
    l->addLayout(abajo, 3, 0, 1, 2);
    auto* fila4 = new QHBoxLayout;
    fila4->addWidget(new QLabel("Descripción de la importacion:", this));
    fila4->addWidget(TB_DESCRIPCION_IMPORTACION, 1);
    l->addLayout(fila4, 4, 0, 1, 2);
    l->addWidget(GRID_LOG, 5, 0, 1, 2);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_IMPORTAR, CB_REVISAR, CB_VER_LOG, CB_VIDEO})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(CB_SALIR);
    l->addLayout(botones, 6, 0, 1, 2);
    l->setColumnStretch(0, 5);
    l->setColumnStretch(1, 2);
    l->setRowStretch(2, 3);
    l->setRowStretch(5, 1);
    resize(1100, 660);

    connect(CB_BUSCAR, &QPushButton::clicked, this, [this] { CB_BUSCAR_Click(); });
    connect(CB_COMPROBAR, &QPushButton::clicked, this, [this] { CB_COMPROBAR_Click(); });
    // A path typed by hand counts as a choice once it names a workbook that exists; until it is loaded,
    // the preview of an earlier workbook cannot be imported under the new name.
    connect(TB_FICHERO, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString ruta = texto.trimmed();
        CB_IMPORTAR->setEnabled(false);
        CB_COMPROBAR->setEnabled(esLibroExcel(ruta) && QFileInfo(ruta).isFile());
    });
    connect(CBB_HOJA, &QComboBox::activated, this, [this] { CBB_HOJA_Click(); });
    connect(CB_IMPORTAR, &QPushButton::clicked, this, [this] { CB_IMPORTAR_Click(); });
    connect(CB_REVISAR, &QPushButton::clicked, this, [this] { CB_REVISAR_Click(); });
    connect(CB_VER_LOG, &QPushButton::clicked, this, [this] { CB_VER_LOG_Click(); });
    connect(CB_GUARDAR, &QPushButton::clicked, this, [this] { CB_GUARDAR_Click(); });
    connect(CB_ELIMINAR_MODELO, &QPushButton::clicked, this, [this] { CB_ELIMINAR_MODELO_Click(); });
    // Another model or another kind replaces the assignment: with one not saved, it asks first, and No
    // shows the previous choice again with the assignment as typed.
    connect(CBB_MODELO, &QComboBox::activated, this, [this] {
        const bool reemplaza = CBB_MODELO->findText(CBB_MODELO->currentText()) >= 0;
        if (reemplaza && !Confirma_Descarte(asignacionSinGrabar(), QStringLiteral("cambiar de modelo"))) {
            const QSignalBlocker b(CBB_MODELO);
            CBB_MODELO->setCurrentIndex(CBB_MODELO->findText(modeloElegido_));
            CBB_MODELO->setEditText(modeloElegido_);
            return;
        }
        CBB_MODELO_Click();
    });
    connect(CBB_TIPOS, &QComboBox::activated, this, [this] {
        if (!Confirma_Descarte(asignacionSinGrabar(), QStringLiteral("cambiar de tipo"))) {
            const QSignalBlocker b(CBB_TIPOS);
            CBB_TIPOS->setCurrentIndex(tipoElegido_);
            return;
        }
        CBB_TIPOS_Click();
    });
    connect(CK_DEBE_HABER_SIGNO, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CK_DEBE_HABER_COLUMNA->setChecked(false);
    });
    connect(CK_DEBE_HABER_COLUMNA, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CK_DEBE_HABER_SIGNO->setChecked(false);
    });
    connect(CK_PRIMERA, &QCheckBox::toggled, this, [this] { Pon_Nombres_Columnas(); });
    connect(Grid_, &Grid::afterRowColChange, this, [this](int, int, int, int c) {
        if (Grid_->cols() < 1 || c < 0)
            return;
        LB_COLUMNA_ACTUAL->setText(QString::number(c + 1));
        if (c + 1 < GRID_ASIG->rows())
            GRID_ASIG->setCurrentCell(c + 1, 1);
    });
    connect(CB_VIDEO, &QPushButton::clicked, this, [this] { CB_VIDEO_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });

    // Window load, in its order: the grids, the default date, the formats, the kinds, the models.
    int fondo = 10;
    Pinta_Fondo(fondo);
    GRID_LOG->setVisible(false);
    CB_COMPROBAR->setEnabled(false);
    CB_IMPORTAR->setEnabled(false);
    CB_REVISAR->setEnabled(false);
    CB_VER_LOG->setEnabled(false);
    Incializa_Grid();
    if (G_Proyecto.Ejercicio_Auditado > 1990 && G_Proyecto.Ejercicio_Auditado < 2100)
        DT_FECHA->setDate(QDate(G_Proyecto.Ejercicio_Auditado, 12, 31));
    const char* formatos[] = {"dd/mm/yyyy", "dd-mm-yyyy", "dd/mm/yy", "dd-mm-yy"};
    for (int i = 0; i < 4; ++i)
        CBB_FORMATO_FECHAS->addItem(QString::fromLatin1(formatos[i]), i + 1);
    CBB_FORMATO_FECHAS->setCurrentIndex(0);
    for (const QString& tipo : {QStringLiteral("DIARIO"), QStringLiteral("SUBCUENTAS")})
        CBB_TIPOS->addItem(nombreTipoDatos(tipo), tipo);
    CBB_TIPOS->setCurrentIndex(1);
    aplicaReglasTipo();
    Carga_Lista_Modelos();
    tipoElegido_ = CBB_TIPOS->currentIndex();
    asignacionSinCambios();
}

QStringList NARO_FR_EXCEL_IMPORTA_V2::asignacion() const
{
    QStringList valores{CBB_TIPOS->currentData().toString(),
                        TB_DESCRIPCION->text(),
                        QString::number(CK_PRIMERA->isChecked()),
                        QString::number(OP_DECIMALES_1->isChecked()),
                        CBB_FORMATO_FECHAS->currentText(),
                        QString::number(CK_DEBE_HABER_SIGNO->isChecked()),
                        QString::number(CK_DEBE_HABER_COLUMNA->isChecked()),
                        QString::number(CK_DECIMALES_CTAS->isChecked())};
    for (int r = 1; r < GRID_ASIG->rows(); ++r)
        valores << GRID_ASIG->text(r, 1);
    return valores;
}

void NARO_FR_EXCEL_IMPORTA_V2::ponMarca()
{
    VPF_SEMAFORO = asignacionSinGrabar() ? QStringLiteral("$GRID_ASIG$#") : QString();
}

bool NARO_FR_EXCEL_IMPORTA_V2::Cerrar_Ventana_Pregunta()
{
    ponMarca();
    return Ventana::Cerrar_Ventana_Pregunta();
}

NARO_FR_EXCEL_IMPORTA_V2::~NARO_FR_EXCEL_IMPORTA_V2() = default;

QString NARO_FR_EXCEL_IMPORTA_V2::tipo() const
{
    return CBB_TIPOS->currentData().toString();
}

void NARO_FR_EXCEL_IMPORTA_V2::closeEvent(QCloseEvent* evento)
{
    if (enCurso_) {
        evento->ignore();
        return;
    }
    ponMarca();
    Ventana::closeEvent(evento);
}

void NARO_FR_EXCEL_IMPORTA_V2::aplicaReglasTipo()
{
    // Sub-accounts have no amounts, dates or D/H: those options do not apply to them.
    const bool diario = tipo() != QLatin1String("SUBCUENTAS");
    for (QWidget* w : std::initializer_list<QWidget*>{OP_DECIMALES_0, OP_DECIMALES_1, CBB_FORMATO_FECHAS, DT_FECHA,
                                                      CK_DEBE_HABER_SIGNO, CK_DEBE_HABER_COLUMNA})
        w->setEnabled(diario);
    CK_DEBE_HABER_SIGNO->setChecked(false);
    CK_DEBE_HABER_COLUMNA->setChecked(false);
}

void NARO_FR_EXCEL_IMPORTA_V2::CBB_TIPOS_Click()
{
    aplicaReglasTipo();
    Carga_Lista_Modelos();
    CBB_MODELO->setCurrentIndex(-1);
    CBB_MODELO->setEditText(QString());
    TB_DESCRIPCION->clear();
    Incializa_Grid();
    if (Grid_->cols() > 0)
        GRID_ASIG->setRows(Grid_->cols() + 1);
    Pon_Nombres_Columnas();
    tipoElegido_ = CBB_TIPOS->currentIndex();
    modeloElegido_.clear();
    asignacionSinCambios();
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_VIDEO_Click()
{
    const QString ruta = QDir(G_Path_Local).filePath("AYUDA/Ficheros adjuntos/Videos/Ayuda importación Excel.wmv");
    if (QFileInfo::exists(ruta))
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    else
        MsgBox("No se encuentra el vídeo de ayuda de la importación desde Excel.", Boton::Aceptar, Icono::Informacion);
}

bool NARO_FR_EXCEL_IMPORTA_V2::Busca_Fichero_Excel(QString& ruta)
{
    const QFileInfo actual(TB_FICHERO->text().trimmed());
    const auto elegido = PideFichero("Buscar fichero Excel a importar", "Archivos Excel (*.xls *.xlsx *.XLS *.XLSX)",
                                     false, actual.path() == "." ? QString() : actual.path(), actual.fileName());
    if (!elegido || elegido->trimmed().isEmpty())
        return false;
    ruta = elegido->trimmed();
    if (!esLibroExcel(ruta)) {
        MsgBox("Fichero erroneo o no es un fichero Excel", Boton::Aceptar, Icono::Critico);
        return false;
    }
    return true;
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_BUSCAR_Click()
{
    CB_COMPROBAR->setEnabled(false);
    CB_IMPORTAR->setEnabled(false);
    QString ruta;
    if (!Busca_Fichero_Excel(ruta))
        return;
    TB_FICHERO->setText(ruta);
    CB_COMPROBAR->setEnabled(true);
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_COMPROBAR_Click()
{
    CB_IMPORTAR->setEnabled(false);
    ExcelToFlexgrid(TB_FICHERO->text().trimmed());
    LB_VISTA_PRELIMINAR->setVisible(true);
    Grid_->setVisible(true);
    GRID_ASIG->setVisible(true);
}

void NARO_FR_EXCEL_IMPORTA_V2::ExcelToFlexgrid(const QString& ruta)
{
    Proceso p("ExcelToFlexgrid");
    hoja_excel::LibroVista libro;
    {
        Reloj reloj;
        try {
            libro = hoja_excel::leeVista(ruta, 0);
        } catch (const spreadsheet::Error& e) {
            rutaLeida_.clear();
            Grid_->setRows(0);
            Grid_->setCols(0);
            GRID_ASIG->setRows(1);
            MsgBox("No se puede leer el libro " + ruta + ": " + e.text(), Boton::Aceptar, Icono::Critico);
            return;
        }
    }
    rutaLeida_ = ruta;
    const QSignalBlocker b(CBB_HOJA);
    CBB_HOJA->clear();
    CBB_HOJA->addItems(libro.hojas);
    CBB_HOJA->setCurrentIndex(0);
    muestraHoja(std::move(libro.vista));
}

void NARO_FR_EXCEL_IMPORTA_V2::CBB_HOJA_Click()
{
    if (rutaLeida_.isEmpty() || CBB_HOJA->currentIndex() < 0)
        return;
    hoja_excel::LibroVista libro;
    {
        Reloj reloj;
        try {
            libro = hoja_excel::leeVista(rutaLeida_, CBB_HOJA->currentIndex());
        } catch (const spreadsheet::Error& e) {
            MsgBox("No se puede leer el libro " + rutaLeida_ + ": " + e.text(), Boton::Aceptar, Icono::Critico);
            return;
        }
    }
    muestraHoja(std::move(libro.vista));
}

namespace {

// The preview's texts, read by the grid where they are held.
class ValoresVista : public GridValues {
public:
    explicit ValoresVista(hoja_excel::Vista v)
        : v_(std::move(v))
    {
    }
    QVariant value(qsizetype fila, int columna) const override
    {
        const QString t = v_.texto(int(fila), columna);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    const hoja_excel::Vista& vista() const { return v_; }

private:
    hoja_excel::Vista v_;
};

class FuenteVista : public GridSource {
public:
    explicit FuenteVista(std::shared_ptr<const ValoresVista> v)
        : v_(std::move(v))
    {
    }
    int columnCount() const override { return v_->vista().columnas(); }
    QString columnName(int c) const override { return hoja_excel::Dame_Letra_Columna(c + 1); }
    bool next(QVector<QVariant>&) override { return false; }
    std::shared_ptr<const GridValues> values(qsizetype& rows) override
    {
        rows = v_->vista().filas();
        return v_;
    }

private:
    std::shared_ptr<const ValoresVista> v_;
};

}  // namespace

void NARO_FR_EXCEL_IMPORTA_V2::muestraHoja(hoja_excel::Vista vista)
{
    Reloj reloj;
    const int columnas = vista.columnas();
    Grid_->setRedraw(false);
    Grid_->setRows(0);
    Grid_->setCols(columnas);
    FuenteVista fuente(std::make_shared<const ValoresVista>(std::move(vista)));
    Grid_->load(fuente);
    Grid_->autoSize(0, columnas - 1, 4000);
    Grid_->setRedraw(true);
    Cargando = false;
    Incializa_Grid();
    GRID_ASIG->setRows(columnas + 1);
    Pon_Nombres_Columnas();
    CBB_MODELO->setCurrentIndex(-1);
    CBB_MODELO->setEditText(QString());
    TB_DESCRIPCION->clear();
    CB_IMPORTAR->setEnabled(true);
    modeloElegido_.clear();
    asignacionSinCambios();
}

void NARO_FR_EXCEL_IMPORTA_V2::Incializa_Grid()
{
    GRID_ASIG->setRows(0);
    GRID_ASIG->setCols(0);
    GRID_ASIG->setFixedRows(1);
    GRID_ASIG->setCols(2);
    GRID_ASIG->setRows(1);
    GRID_ASIG->setColumnKey(0, "EXCEL");
    GRID_ASIG->setColumnCaption(0, "Columnas Excel");
    GRID_ASIG->setColumnWidthTwips(0, 2000);
    GRID_ASIG->setColumnKey(1, "CAMPO");
    GRID_ASIG->setColumnCaption(1, "Campo de Velmo");
    GRID_ASIG->setColumnWidthTwips(1, 2600);
    QStringList lista;
    // the target column as wide as its longest target with the list's arrow
    const QFontMetrics fm(GRID_ASIG->font());
    int ancho = GRID_ASIG->columnWidth(1);
    for (const auto& [clave, texto] : tipo() == QLatin1String("DIARIO") ? camposDiario() : camposSubcuentas()) {
        lista << "#" + QString::number(clave) + ";" + texto;
        ancho = std::max(ancho, fm.horizontalAdvance(texto) + 2 * fm.height());
    }
    GRID_ASIG->setColumnWidth(1, ancho);
    GRID_ASIG->setColumnComboList(1, lista.join('|'));
    GRID_ASIG->horizontalHeader()->setStretchLastSection(true);
    // Never narrower than its two columns and a vertical scroll bar: choosing a target never scrolls the
    // sheet's column names out to the left.
    GRID_ASIG->setMinimumWidth(GRID_ASIG->columnWidth(0) + ancho + GRID_ASIG->verticalScrollBar()->sizeHint().width() +
                               2 * GRID_ASIG->frameWidth() +
                               (GRID_ASIG->verticalHeader()->isVisible() ? GRID_ASIG->verticalHeader()->width() : 0));
}

void NARO_FR_EXCEL_IMPORTA_V2::Pon_Nombres_Columnas()
{
    if (Cargando || Grid_->rows() < 1 || Grid_->cols() < 1)
        return;
    const bool titulos = CK_PRIMERA->isChecked();
    for (int c = 0; c < Grid_->cols() && c + 1 < GRID_ASIG->rows(); ++c) {
        const QString titulo = titulos ? Grid_->text(0, c).trimmed() : QString();
        GRID_ASIG->setText(c + 1, 0, titulo.isEmpty() ? "Columna " + QString::number(c + 1) : titulo);
    }
}

void NARO_FR_EXCEL_IMPORTA_V2::Inicializa_Grid_Log()
{
    GRID_LOG->setRows(0);
    GRID_LOG->setCols(0);
    GRID_LOG->setFixedRows(1);
    GRID_LOG->setCols(2);
    GRID_LOG->setRows(1);
    GRID_LOG->setColumnKey(0, "CUENTA");
    GRID_LOG->setColumnCaption(0, "Cuenta");
    GRID_LOG->setColumnWidthTwips(0, 2000);
    GRID_LOG->setColumnKey(1, "DESCRIPCION");
    GRID_LOG->setColumnCaption(1, "Descripción del error");
    GRID_LOG->setColumnWidthTwips(1, 8000);
    GRID_LOG->horizontalHeader()->setStretchLastSection(true);
}

QList<diario_excel::FilaAsignacion> NARO_FR_EXCEL_IMPORTA_V2::filasAsignacion() const
{
    const auto& campos = tipo() == QLatin1String("DIARIO") ? camposDiario() : camposSubcuentas();
    QList<diario_excel::FilaAsignacion> out;
    for (int r = 1; r < GRID_ASIG->rows(); ++r) {
        const QString elegido = GRID_ASIG->text(r, 1).trimmed();
        int campo = 0;
        for (const auto& [clave, texto] : campos)
            if (texto == elegido || QString::number(clave) == elegido)
                campo = clave;
        out << diario_excel::FilaAsignacion{GRID_ASIG->text(r, 0), campo};
    }
    return out;
}

diario_excel::Opciones NARO_FR_EXCEL_IMPORTA_V2::opciones() const
{
    diario_excel::Opciones o;
    o.primeraFila = CK_PRIMERA->isChecked();
    o.formato = OP_DECIMALES_0->isChecked() ? importacion::FormatoNumeros::ComaDecimal
                                            : importacion::FormatoNumeros::PuntoDecimal;
    o.formatoFechas = CBB_FORMATO_FECHAS->currentData().toInt();
    o.fechaDefecto = DT_FECHA->date();
    o.signo = CK_DEBE_HABER_SIGNO->isChecked();
    o.columnaDH = CK_DEBE_HABER_COLUMNA->isChecked();
    o.decimalesCtas = CK_DECIMALES_CTAS->isChecked();
    return o;
}

void NARO_FR_EXCEL_IMPORTA_V2::Carga_Lista_Modelos()
{
    const QSignalBlocker b(CBB_MODELO);
    const QString texto = CBB_MODELO->currentText();
    CBB_MODELO->clear();
    try {
        CBB_MODELO->addItems(modelos_excel::lista(G_Conexion, tipo()));
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
    }
    CBB_MODELO->setCurrentIndex(CBB_MODELO->findText(texto));
    if (CBB_MODELO->currentIndex() < 0)
        CBB_MODELO->setEditText(texto);
}

void NARO_FR_EXCEL_IMPORTA_V2::CBB_MODELO_Click()
{
    const bool cargado = Carga_Modelo();
    Pon_Nombres_Columnas();
    if (!cargado)
        return;  // nothing replaced: what was typed stays unsaved
    tipoElegido_ = CBB_TIPOS->currentIndex();
    modeloElegido_ = CBB_MODELO->currentText();
    asignacionSinCambios();
}

bool NARO_FR_EXCEL_IMPORTA_V2::Carga_Modelo()
{
    const QString codigo = CBB_MODELO->currentText();
    if (codigo.trimmed().isEmpty()) {
        MsgBox("Seleccione modelo de importación", Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    const std::optional<modelos_excel::Modelo> m = modelos_excel::lee(G_Conexion, codigo);
    if (!m) {
        MsgBox("El modelo no tiene definición", Boton::Aceptar, Icono::Informacion);
        return false;
    }
    Cargando = true;
    {
        const QSignalBlocker b(CBB_TIPOS);
        CBB_TIPOS->setCurrentIndex(CBB_TIPOS->findData(m->tipo));
    }
    aplicaReglasTipo();
    CK_PRIMERA->setChecked(m->filaUno);
    (m->puntoDecimal ? OP_DECIMALES_1 : OP_DECIMALES_0)->setChecked(true);
    CBB_FORMATO_FECHAS->setCurrentIndex(CBB_FORMATO_FECHAS->findData(m->formatoFechas));
    CK_DEBE_HABER_SIGNO->setChecked(m->signo);
    CK_DEBE_HABER_COLUMNA->setChecked(m->columnaDH);
    CK_DECIMALES_CTAS->setChecked(m->decimalesCtas);
    TB_DESCRIPCION->setText(m->descripcion);
    Cargando = false;
    if (m->columnas.isEmpty()) {
        MsgBox("El modelo no tiene definición", Boton::Aceptar, Icono::Informacion);
        return true;
    }
    const int n = int(m->columnas.size());
    Incializa_Grid();
    GRID_ASIG->setRows(std::max(n, Grid_->cols()) + 1);
    Pon_Nombres_Columnas();
    const auto& campos = tipo() == QLatin1String("DIARIO") ? camposDiario() : camposSubcuentas();
    for (int k = 0; k < n; ++k) {
        if (k >= Grid_->cols())
            GRID_ASIG->setText(k + 1, 0, m->columnas[k].descripcion);
        QString texto;
        for (const auto& [clave, t] : campos)
            if (clave == m->columnas[k].campo)
                texto = t;
        GRID_ASIG->setText(k + 1, 1, texto);
    }
    return true;
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_GUARDAR_Click()
{
    Guarda_Modelo();
}

void NARO_FR_EXCEL_IMPORTA_V2::Guarda_Modelo()
{
    if (CBB_MODELO->currentText().trimmed().isEmpty()) {
        MsgBox("Teclee el nombre del modelo", Boton::Aceptar, Icono::Informacion);
        return;
    }
    const QString codigo = modelos_excel::normalizaCodigo(CBB_MODELO->currentText());
    if (codigo.size() > modelos_excel::kLargoCodigo) {
        MsgBox("El nombre de modelo ha de tener 25 caracteres como máximo", Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    try {
        if (modelos_excel::existe(G_Conexion, codigo) &&
            MsgBox("ATENCION:\r\n\r\nEl modelo: " + codigo + " ya existe.\r\n\r\n¿Desea reeemplazarlo?",
                   Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
            return;
        modelos_excel::Modelo m;
        m.codigo = codigo;
        m.descripcion = TB_DESCRIPCION->text();
        m.tipo = tipo();
        const diario_excel::Opciones o = opciones();
        m.filaUno = o.primeraFila;
        m.puntoDecimal = o.formato == importacion::FormatoNumeros::PuntoDecimal;
        m.formatoFechas = o.formatoFechas;
        m.signo = o.signo;
        m.columnaDH = o.columnaDH;
        m.decimalesCtas = o.decimalesCtas;
        for (const auto& f : filasAsignacion())
            m.columnas << modelos_excel::Columna{f.nombre, f.campo};
        modelos_excel::guarda(G_Conexion, m);
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return;
    }
    CBB_MODELO->setEditText(codigo);
    Carga_Lista_Modelos();
    modeloElegido_ = codigo;
    asignacionSinCambios();
    MsgBox("Modelo " + codigo + " guardado", Boton::Aceptar, Icono::Ninguno, QStringLiteral("VELMO"));
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_ELIMINAR_MODELO_Click()
{
    Elimina_Modelo();
}

void NARO_FR_EXCEL_IMPORTA_V2::Elimina_Modelo()
{
    const QString codigo = CBB_MODELO->currentText();
    if (codigo.trimmed().isEmpty()) {
        MsgBox("Selccione modelo a eliminar", Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (MsgBoxBorrar("ATENCIÓN: \r\n\r\nVa a eliminar el modelo de importación : " + codigo +
                         "\r\n\r\n¿Está seguro de querer eliminarlo?",
                     Icono::Pregunta, QStringLiteral("VELMO")) != Boton::Si)
        return;
    try {
        modelos_excel::elimina(G_Conexion, codigo);
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return;
    }
    MsgBox("Modelo " + codigo + " eliminado.", Boton::Aceptar, Icono::Informacion);
    CBB_MODELO->setEditText(QString());
    Carga_Lista_Modelos();
    CBB_MODELO->setCurrentIndex(-1);
    CBB_MODELO->setEditText(QString());
    TB_DESCRIPCION->clear();
}
