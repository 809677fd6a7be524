#include "linkdocs/NARO_FR_DOC_VINCULADOS_CALC.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/importacion_documentos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "linkdocs/fusionados.h"
#include "linkdocs/modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/ui/imprime_hoja_calculo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace vinculados_ui;

namespace {

const QString kTituloCalc = QStringLiteral("Visor de plantillas calculadas.");
const QString kIncompleta = QStringLiteral(
    "El cálculo no llegó a completarse: la hoja está incompleta. "
    "Pulse \"Recalcular\" y deje terminar el cálculo antes de %1.");

int proyectoAbierto()
{
    bool ok = false;
    const int id = G_Proyecto.ID.toInt(&ok);
    return ok ? id : 0;
}

// A private folder of this run for files the program writes and removes itself.
std::unique_ptr<QTemporaryDir> carpetaPrivada(const QString& base)
{
    QDir().mkpath(base);
    auto d = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("velmo-XXXXXX")));
    if (!d->isValid())
        throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede crear una carpeta en ") + base);
    return d;
}

}  // namespace

NARO_FR_DOC_VINCULADOS_CALC::NARO_FR_DOC_VINCULADOS_CALC(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"));
    setWindowTitle(kTituloCalc);
    abrirExterno = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    CB_RECALCULAR = boton(this, "CB_RECALCULAR", QStringLiteral("Recalcular"), QStringLiteral("Recalcular plantilla"));
    CB_DETENER = boton(this, "CB_DETENER", QStringLiteral("Detener"), QStringLiteral("Detiene el recálculo actual"));
    CB_VISTA_AMPLIADA = boton(this, "CB_VISTA_AMPLIADA", QStringLiteral("Vista ampliada"));
    CB_IMPRIMIR = boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime el documento"));
    CB_GUARDAR = boton(this, "CB_GUARDAR", QStringLiteral("Agregar como Excel"),
                       QStringLiteral("Agregar el documento actual como Excel en el menú"));
    CB_FUSIONADO = boton(this, "CB_FUSIONADO", QStringLiteral("Mostrar Fusionado"),
                         QStringLiteral("Muestra el documento Excel fusionado del documento actual."));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    LB_FUSIONADO = etiqueta(this, "LB_FUSIONADO", QStringLiteral("Datos doc. fusionado:"));
    TB_FUSIONADO = new QLineEdit(this);
    TB_FUSIONADO->setObjectName(QStringLiteral("TB_FUSIONADO"));
    TB_FUSIONADO->setReadOnly(true);

    SSFrame1 = new QGroupBox(QStringLiteral("Seleccione plantilla:"), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    CBB_MODELOS = new MultiColumnCombo(SSFrame1);
    CBB_MODELOS->setObjectName(QStringLiteral("CBB_MODELOS"));
    CBB_MODELOS->setColumns({QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Descripción"),
                             QStringLiteral("Id_Proyecto"), QStringLiteral("De_Proyecto")});
    CBB_MODELOS->setBoundColumn(0);
    CBB_MODELOS->setDisplayColumn(2);
    CBB_MODELOS->setColumnHidden(0, true);
    CBB_MODELOS->setColumnHidden(3, true);
    CBB_MODELOS->setColumnHidden(4, true);
    TB_NOMBRE_PLANTILLA = new QLineEdit(SSFrame1);
    TB_NOMBRE_PLANTILLA->setObjectName(QStringLiteral("TB_NOMBRE_PLANTILLA"));
    TB_NOMBRE_PLANTILLA->setReadOnly(true);
    auto* f1 = new QGridLayout(SSFrame1);
    f1->addWidget(new QLabel(QStringLiteral("Modelo:"), SSFrame1), 0, 0);
    f1->addWidget(CBB_MODELOS, 0, 1);
    f1->addWidget(new QLabel(QStringLiteral("Plantilla:"), SSFrame1), 1, 0);
    f1->addWidget(TB_NOMBRE_PLANTILLA, 1, 1);

    SSFrame2 = new QGroupBox(QStringLiteral("Seleccione juego de datos:"), this);
    SSFrame2->setObjectName(QStringLiteral("SSFrame2"));
    auto* f2 = new QGridLayout(SSFrame2);
    const char* etiquetas[] = {"Año actual:", "Año anterior:", "Preliminar actual:", "Preliminar anterior:"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new MultiColumnCombo(SSFrame2);
        c->setObjectName(QStringLiteral("CBB_DATOS_%1").arg(i));
        c->setColumns({QStringLiteral("Fichero"), QStringLiteral("Versión"), QStringLiteral("Fecha Datos"),
                       QStringLiteral("# Registros"), QStringLiteral("# Rechazados"), QStringLiteral("# No críticos"),
                       QStringLiteral("Importado por"), QStringLiteral("Revisado"), QStringLiteral("CONCATENADO"),
                       QStringLiteral("Asto_Apertura"), QStringLiteral("Asto_Regularizacion"),
                       QStringLiteral("Asto_Cierre"), QStringLiteral("PROYECTO")});
        c->setBoundColumn(8);
        c->setDisplayColumn(0);
        for (int k = 8; k < 13; ++k)
            c->setColumnHidden(k, true);
        CBB_DATOS[i] = c;
        f2->addWidget(new QLabel(QString::fromUtf8(etiquetas[i]), SSFrame2), i % 2, (i / 2) * 2);
        f2->addWidget(c, i % 2, (i / 2) * 2 + 1);
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, i] { CBB_DATOS_Click(i); });
    }
    f2->setColumnStretch(1, 1);
    f2->setColumnStretch(3, 1);

    FRM_MONEDA = new QGroupBox(QStringLiteral("Aplicar cambio de moneda:"), this);
    FRM_MONEDA->setObjectName(QStringLiteral("FRM_MONEDA"));
    TB_Cambio_Moneda = new QLineEdit(FRM_MONEDA);
    TB_Cambio_Moneda->setObjectName(QStringLiteral("TB_Cambio_Moneda"));
    CB_Aplicar_Moneda = boton(FRM_MONEDA, "CB_Aplicar_Moneda", QStringLiteral("Aplicar"),
                              QStringLiteral("Aplica el valor del cambio como multiplicador en las celdas en las que "
                                             "se ha definido aplicar cambio"));
    auto* fm = new QHBoxLayout(FRM_MONEDA);
    fm->addWidget(TB_Cambio_Moneda);
    fm->addWidget(CB_Aplicar_Moneda);
    CK_Asignaciones = new QCheckBox(QStringLiteral("Ver asignaciones celda actual:"), this);
    CK_Asignaciones->setObjectName(QStringLiteral("CK_Asignaciones"));
    CK_Asignaciones->setChecked(true);
    TB_FORMULA_CELDA = new QPlainTextEdit(this);
    TB_FORMULA_CELDA->setObjectName(QStringLiteral("TB_FORMULA_CELDA"));
    TB_FORMULA_CELDA->setReadOnly(true);
    // As tall as the frames beside it, so that the enlarged view gives the sheet their room.
    TB_FORMULA_CELDA->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    TB_FORMULA_CELDA->setMinimumHeight(80);
    TB_VALOR_CELDA = new QLineEdit(this);
    TB_VALOR_CELDA->setObjectName(QStringLiteral("TB_VALOR_CELDA"));
    TB_VALOR_CELDA->setReadOnly(true);
    PN_LEER = new QProgressBar(this);
    PN_LEER->setObjectName(QStringLiteral("PN_LEER"));
    PN_LEER->setRange(0, 100);
    PN_LEER->hide();
    LB_INCOMPLETO = etiqueta(this, "LB_INCOMPLETO",
                             QStringLiteral("Cálculo incompleto: no llegó al final. Los importes de la hoja "
                                            "no están completos."));
    LB_INCOMPLETO->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    LB_INCOMPLETO->setWordWrap(true);
    LB_INCOMPLETO->hide();
    F1Book1 = new spreadsheet::SpreadsheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->setEditable(false);

    auto* botones = new QHBoxLayout;
    for (QPushButton* b :
         {CB_RECALCULAR, CB_DETENER, CB_VISTA_AMPLIADA, CB_IMPRIMIR, CB_GUARDAR, CB_FUSIONADO, CB_SALIR})
        botones->addWidget(b);
    botones->addStretch();
    auto* fusion = new QHBoxLayout;
    fusion->addWidget(LB_FUSIONADO);
    fusion->addWidget(TB_FUSIONADO, 1);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(botones);
    izquierda->addLayout(fusion);
    izquierda->addWidget(SSFrame1);
    izquierda->addWidget(SSFrame2);
    izquierda->addStretch();
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(FRM_MONEDA);
    derecha->addWidget(CK_Asignaciones);
    derecha->addWidget(TB_FORMULA_CELDA, 1);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(izquierda, 3);
    arriba->addLayout(derecha, 1);
    auto* celda = new QHBoxLayout;
    celda->addWidget(TB_VALOR_CELDA, 1);
    celda->addWidget(PN_LEER, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(LB_INCOMPLETO);
    todo->addLayout(celda);
    todo->addWidget(F1Book1, 1);

    CB_DETENER->setEnabled(false);
    CB_FUSIONADO->hide();
    LB_FUSIONADO->hide();
    TB_FUSIONADO->hide();

    connect(CB_RECALCULAR, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_RECALCULAR_Click);
    connect(CB_DETENER, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_DETENER_Click);
    connect(CB_VISTA_AMPLIADA, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_VISTA_AMPLIADA_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_IMPRIMIR_Click);
    connect(CB_GUARDAR, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_GUARDAR_Click);
    connect(CB_FUSIONADO, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_FUSIONADO_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    connect(CB_Aplicar_Moneda, &QPushButton::clicked, this, &NARO_FR_DOC_VINCULADOS_CALC::CB_Aplicar_Moneda_Click);
    connect(CBB_MODELOS, qOverload<int>(&QComboBox::activated), this, &NARO_FR_DOC_VINCULADOS_CALC::CBB_MODELOS_Click);
    connect(CK_Asignaciones, &QCheckBox::toggled, TB_FORMULA_CELDA, &QWidget::setVisible);
    connect(F1Book1, &spreadsheet::SpreadsheetView::cellClicked, this,
            [this](int fila, int columna) { Muestra_Datos_Celda(fila, columna); });
    connect(F1Book1, &spreadsheet::SpreadsheetView::selectionChanged, this, [this] {
        if (!evaluando_)
            Muestra_Datos_Celda(F1Book1->row(), F1Book1->col());
    });
}

NARO_FR_DOC_VINCULADOS_CALC::~NARO_FR_DOC_VINCULADOS_CALC() = default;

void NARO_FR_DOC_VINCULADOS_CALC::Prepara_Vinculado(const ContextoVinculado& d)
{
    G_Cod_Modelo = d.modelo;
    G_ID_CAB = d.idCabecera;
    L_Referencia = d.referencia;
    G_Cod_Fusionado = d.fusionado;
    G_Cod_Fusionado_ORG = d.fusionadoOrigen;
    G_Tipo_Vinculado = d.tipo;
    // An open window shows another document's sheet: it starts again on this one, so that nothing of the
    // other document (its sheet, its reference on the printed frame) is taken for this one's.
    if (cargada_ && !evaluando_)
        Form_Load();
}

QString NARO_FR_DOC_VINCULADOS_CALC::carpetaFusionado() const
{
    return carpetas_.empty() ? QString() : carpetas_.back()->path();
}

void NARO_FR_DOC_VINCULADOS_CALC::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
}

void NARO_FR_DOC_VINCULADOS_CALC::closeEvent(QCloseEvent* e)
{
    if (evaluando_) {
        MsgBox(QStringLiteral("Espere a que termine el recálculo o pulse \"Detener\" antes de salir."), Boton::Aceptar,
               Icono::Informacion);
        e->ignore();
        return;
    }
    // The next opening starts from what its opener gives, not from this document.
    L_Referencia.clear();
    G_Cod_Modelo.clear();
    G_ID_CAB = 0;
    G_Tipo_Vinculado = 14;
    G_Cod_Fusionado = 0;
    G_Cod_Fusionado_ORG = 0;
    cargada_ = false;
    carpetas_.clear();
    Ventana::closeEvent(e);
}

void NARO_FR_DOC_VINCULADOS_CALC::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    F1Book1->setWorkbook(std::make_shared<spreadsheet::Workbook>());
    TB_NOMBRE_PLANTILLA->clear();
    TB_FORMULA_CELDA->clear();
    TB_VALOR_CELDA->clear();
    calculada_ = incompleta_ = false;
    LB_INCOMPLETO->hide();
    CBB_MODELOS->setEnabled(true);
    CB_FUSIONADO->hide();
    LB_FUSIONADO->hide();
    TB_FUSIONADO->hide();
    const auto hayModelo = trap([&] { return Carga_Combos(); });
    Carga_Importaciones();
    contexto_ = {};
    parametros_ = {};
    const int proyecto = proyectoAbierto();
    trap([&] {
        if (calculo::Carga_Parametros_Balance(G_Conexion, proyecto, G_Proyecto.Plan_Contable_Inicial, parametros_) ||
            proyecto > 0) {
            for (std::size_t i = 0; i < 4; ++i) {
                const auto fila = calculo::Asigna_Juegos_de_Datos(importaciones_, parametros_.juegos[i]);
                CBB_DATOS[i]->setCurrentIndex(fila ? static_cast<int>(*fila) : -1);
                if (fila)
                    contexto_.juegos[i] = calculo::juegoDe(G_Conexion, importaciones_[*fila]);
            }
        }
    });
    contexto_.proyecto = proyecto;
    contexto_.plan = parametros_.Cod_Plan;
    contexto_.grupo = parametros_.Cod_Grupo;
    if ((!G_Cod_Modelo.isEmpty() || G_ID_CAB != 0) && hayModelo.value_or(false)) {
        CBB_MODELOS_Click();
        CBB_MODELOS->setEnabled(false);
        if (G_Tipo_Vinculado == 15) {
            Busca_Fusionado();
            CB_FUSIONADO->show();
            LB_FUSIONADO->show();
            TB_FUSIONADO->show();
        }
    }
    contexto_.cambio = calculo::Importe::entero(1);
    TB_Cambio_Moneda->setText(QStringLiteral("1"));
}

bool NARO_FR_DOC_VINCULADOS_CALC::Carga_Combos()
{
    CBB_MODELOS->clearRows();
    Recordset rs = G_Conexion.consulta(QStringLiteral("SELECT ID, CODIGO, DESCRIPCION_CORTA, ID_PROYECTO FROM "
                                                      "USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_PROYECTO IN (0, ?) ORDER "
                                                      "BY CODIGO"),
                                       {proyectoAbierto()});
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull())
            continue;
        CBB_MODELOS->addRow({rs.Fields(0).toString(),
                             rs.Fields(1).isNull() ? QStringLiteral("Sin código") : rs.Fields(1).toString(),
                             rs.Fields(2).isNull() ? QStringLiteral("Sin Descripción") : rs.Fields(2).toString(),
                             rs.Fields(3).toString(), QString()});
    }
    if (G_ID_CAB == 0 && G_Cod_Modelo.isEmpty()) {
        CBB_MODELOS->setCurrentIndex(-1);
        return true;
    }
    // The model is there when the list holds its identifier.
    if (!CBB_MODELOS->selectByKey(QString::number(G_ID_CAB))) {
        MsgBox(QStringLiteral("La plantilla seleccionada no se encuentra registrada en base de datos."), Boton::Aceptar,
               Icono::Informacion);
        return false;
    }
    return true;
}

void NARO_FR_DOC_VINCULADOS_CALC::Carga_Importaciones()
{
    Proceso p(QStringLiteral("Carga_Importaciones"));
    const int proyecto = proyectoAbierto();
    if (proyecto <= 0) {
        MsgBox(QStringLiteral("No tiene ningún proyecto seleccionado"), Boton::Aceptar, Icono::Critico);
        return;
    }
    const auto lista = trap([&] { return calculo::Carga_Importaciones(G_Conexion, proyecto); });
    importaciones_ = lista.value_or(std::vector<calculo::Importacion>{});
    for (MultiColumnCombo* c : CBB_DATOS) {
        c->clearRows();
        for (const auto& i : importaciones_)
            c->addRow(i.columnas);
        c->setCurrentIndex(-1);
    }
}

void NARO_FR_DOC_VINCULADOS_CALC::CBB_DATOS_Click(int indice)
{
    if (indice < 0 || indice > 3)
        return;
    const int fila = CBB_DATOS[indice]->currentIndex();
    if (fila < 0 || fila >= static_cast<int>(importaciones_.size()))
        return;
    contexto_.juegos[static_cast<std::size_t>(indice)] =
        calculo::juegoDe(G_Conexion, importaciones_[static_cast<std::size_t>(fila)]);
}

void NARO_FR_DOC_VINCULADOS_CALC::CBB_MODELOS_Click()
{
    if (!Inicializa_Grid(CBB_MODELOS->value()))
        MsgBox(QStringLiteral("No se ha podido cargar el modelo"), Boton::Aceptar, Icono::Critico);
}

bool NARO_FR_DOC_VINCULADOS_CALC::Inicializa_Grid(const QString& id)
{
    Proceso p(QStringLiteral("Inicializa_Grid"));
    if (id.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione un modelo"), Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    const auto leido = trap([&] {
        Recordset rs = G_Conexion.consulta(
            QStringLiteral("SELECT ID_DOCUMENTO, ID_PROYECTO FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"), {id});
        if (rs.Eof()) {
            MsgBox(QStringLiteral("Modelo : ") + id + QStringLiteral(" no encontrado."), Boton::Aceptar,
                   Icono::Critico);
            return false;
        }
        const int fichero = rs.Fields(0).toInt();
        if (fichero == 0)
            MsgBox(QStringLiteral("Plantilla 0 no localizada"), Boton::Aceptar, Icono::Critico);
        return Muestra_Fichero(fichero);
    });
    calculada_ = incompleta_ = false;
    LB_INCOMPLETO->hide();
    return leido.value_or(false);
}

bool NARO_FR_DOC_VINCULADOS_CALC::Muestra_Fichero(int idFichero)
{
    const auto f = modelos::leerFichero(G_Conexion, idFichero);
    if (!f) {
        MsgBox(QStringLiteral("Plantilla %1 no localizada.").arg(idFichero), Boton::Aceptar, Icono::Critico);
        return false;
    }
    const QString nombre = fusionados::nombreLibro(f->nombre);
    TB_NOMBRE_PLANTILLA->setText(nombre);
    // The copy lives in a folder of its own, removed with it once the sheet holds the workbook.
    auto carpeta = carpetaPrivada(G_Path_Exportacion);
    const QString ruta = modelos::escribirEnCarpeta(carpeta->path(), {nombre, f->bytes});
    if (!QFile::exists(ruta)) {
        MsgBox(QStringLiteral("Error descargando fichero."), Boton::Aceptar, Icono::Critico);
        return false;
    }
    try {
        F1Book1->read(ruta);
    } catch (const spreadsheet::Error& e) {
        throw ErrorEjecucion(errores::kTipoNoValido, e.text());
    }
    return true;
}

void NARO_FR_DOC_VINCULADOS_CALC::bloquea(bool evaluando)
{
    evaluando_ = evaluando;
    for (QWidget* w : std::initializer_list<QWidget*>{CB_RECALCULAR, CB_VISTA_AMPLIADA, CB_IMPRIMIR, CB_GUARDAR,
                                                      CB_FUSIONADO, CB_SALIR, SSFrame1, SSFrame2, FRM_MONEDA, F1Book1})
        w->setEnabled(!evaluando);
    if (!evaluando)
        CBB_MODELOS->setEnabled(G_ID_CAB == 0 && G_Cod_Modelo.isEmpty());
    CB_DETENER->setEnabled(evaluando);
    PN_LEER->setVisible(evaluando);
    setCursor(evaluando ? Qt::BusyCursor : Qt::ArrowCursor);
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_RECALCULAR_Click()
{
    if (evaluando_)
        return;
    Proceso p(QStringLiteral("CB_RECALCULAR_Click"));
    L_Detener_Recalculo = false;
    const int hojaAntes = F1Book1->sheet();
    const QString id = CBB_MODELOS->value();
    if (!Inicializa_Grid(id)) {
        MsgBox(QStringLiteral("No se ha podido cargar el modelo"), Boton::Aceptar, Icono::Critico);
        return;
    }
    Proceso pg(QStringLiteral("Carga_Grid"));
    const auto filas = trap([&] { return calculo::leerAsignaciones(G_Conexion, id.toInt()); });
    if (!filas)
        return;
    if (filas->empty()) {
        MsgBox(QStringLiteral("EL modelo de detalle: ") + id + QStringLiteral(" no tiene definidos valores."),
               Boton::Aceptar, Icono::Critico);
        return;
    }
    bloquea(true);
    PN_LEER->setValue(0);
    calculo::Ganchos g;
    g.ceder = [] { QCoreApplication::processEvents(); };
    g.detener = [this] { return L_Detener_Recalculo; };
    g.progreso = [this](int porcentaje, const QString& linea) {
        PN_LEER->setValue(porcentaje);
        TB_FORMULA_CELDA->setPlainText(QStringLiteral("Calculando:\r\n\r\n") + linea);
    };
    g.aviso = [](const QString& texto) { MsgBox(texto, Boton::Aceptar, Icono::Ninguno, QString()); };
    calculo::Resultado r;
    try {
        r = calculo::Carga_Grid(G_Conexion, contexto_, *filas, F1Book1->workbook(), definiciones_, g);
    } catch (...) {
        bloquea(false);
        throw;
    }
    L_Detener_Recalculo = false;
    bloquea(false);
    if (hojaAntes > 0 && hojaAntes <= F1Book1->sheetCount())
        F1Book1->setSheet(hojaAntes);
    TB_VALOR_CELDA->clear();
    calculada_ = true;
    // A run stopped, or with a row the error handler skipped, leaves a sheet that says so and is not stored
    // or printed as complete.
    incompleta_ = !r.completa;
    LB_INCOMPLETO->setVisible(incompleta_);
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_DETENER_Click()
{
    if (MsgBox(QStringLiteral("¿Desea detener la ejecución del recálculo?"), Boton::Si | Boton::No, Icono::Pregunta,
               TITULO_VELMO, Boton::No) == Boton::Si)
        L_Detener_Recalculo = true;
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_Aplicar_Moneda_Click()
{
    const auto cambio = calculo::Importe::deTecleado(TB_Cambio_Moneda->text());
    if (!cambio) {
        MsgBox(QStringLiteral("Debe introducir un valor numérico."), Boton::Aceptar, Icono::Informacion);
        return;
    }
    TB_Cambio_Moneda->setText(cambio->texto(u','));
    contexto_.cambio = *cambio;
    CB_RECALCULAR_Click();
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_VISTA_AMPLIADA_Click()
{
    const bool ampliar = SSFrame1->isVisible();
    SSFrame1->setVisible(!ampliar);
    SSFrame2->setVisible(!ampliar);
    CB_VISTA_AMPLIADA->setText(ampliar ? QStringLiteral("Vista normal") : QStringLiteral("Vista ampliada"));
}

void NARO_FR_DOC_VINCULADOS_CALC::Muestra_Datos_Celda(int fila, int columna)
{
    TB_VALOR_CELDA->clear();
    if (!evaluando_)
        TB_FORMULA_CELDA->clear();
    if (fila <= 0 || columna <= 0)
        return;
    TB_VALOR_CELDA->setText(
        F1Book1->workbook().entry(F1Book1->sheet() - 1, {fila - 1, columna - 1}, calculo::localeHoja()));
    if (!CK_Asignaciones->isChecked() || evaluando_)
        return;
    TB_FORMULA_CELDA->setPlainText(
        definiciones_.texto(F1Book1->sheet(), asignaciones::Dame_Letra_Columna(columna), fila));
}

bool NARO_FR_DOC_VINCULADOS_CALC::puedeSalir(const QString& accion)
{
    if (evaluando_)
        return false;
    if (incompleta_) {
        MsgBox(kIncompleta.arg(accion), Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    return true;
}

QString NARO_FR_DOC_VINCULADOS_CALC::escribeLibro(const QString& carpeta, const QString& nombre)
{
    QDir().mkpath(carpeta);
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (QFile::exists(ruta) && !QFile::remove(ruta)) {
        MsgBox(QStringLiteral("El fichero ") + ruta +
                   QStringLiteral(" ya existe en el disco y no se puede eliminar.\r\n\r\nCompruebe que el fichero no "
                                  "está en uso y/o elimine el fichero manualmente."),
               Boton::Aceptar, Icono::Critico);
        return {};
    }
    try {
        F1Book1->write(ruta);
    } catch (const spreadsheet::Error& e) {
        throw ErrorEjecucion(errores::kRutaNoValida, e.text());
    }
    return ruta;
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_GUARDAR_Click()
{
    Proceso p(QStringLiteral("CB_GUARDAR_Click"));
    if (!puedeSalir(QStringLiteral("guardarla")))
        return;
    trap([&] {
        Recordset rs =
            G_Conexion.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? "
                                               "AND NOMBRE = 'SIN CLASIFICAR' ORDER BY ID"),
                                {proyectoAbierto()});
        if (rs.Eof() || rs.Fields(0).isNull()) {
            MsgBox(QStringLiteral("Error en sistema de carpetas de este proyecto. Falta carpeta 'SIN_CLASIFICAR'."));
            return;
        }
        const int carpeta = rs.Fields(0).toInt();
        const QString nombre = fusionados::nombreLibro(TB_NOMBRE_PLANTILLA->text());
        carpetas_.push_back(carpetaPrivada(G_Path_Exportacion));
        const QString ruta = escribeLibro(carpetas_.back()->path(), nombre);
        if (ruta.isEmpty())
            return;
        if (importarDocumento) {
            importarDocumento(ruta, nombre, carpeta);
            return;
        }
        // The document import window stores it: a spreadsheet of the unclassified folder from this file.
        QWidget* w = abreVentana(QStringLiteral("NARO_FR_IMP_DOC"));
        auto* importacion = interfazDe<AperturaImportacionDocumento>(w, QStringLiteral("NARO_FR_IMP_DOC"));
        if (!importacion)
            return;
        ContextoImportacion ci;
        ci.idCarpeta = QStringLiteral("C%1").arg(carpeta);
        ci.nombreCarpeta = QStringLiteral("SIN CLASIFICAR");
        ci.carpetaFija = true;
        ci.fichero = ruta;
        ci.tipoDocumento = QStringLiteral("7");
        ci.tipoFijo = true;
        ci.categoria = QStringLiteral("4");
        importacion->Prepara_Importacion(ci);
        Muestra_Modal(w, this);
    });
}

QString NARO_FR_DOC_VINCULADOS_CALC::Dame_Datos_Documento()
{
    Proceso p(QStringLiteral("Dame_Datos_Documento"));
    if (L_Referencia.isEmpty())
        return {};
    const auto nombre = trap([&] {
        Recordset rs = G_Conexion.consulta(QStringLiteral("SELECT REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, "
                                                          "INI_REVISADO, FECHA_REVISADO, NOMBRE FROM "
                                                          "PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                                           {L_Referencia, proyectoAbierto()});
        return rs.Eof() ? QString() : rs.Fields(5).toString();
    });
    return nombre.value_or(QString());
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    if (TB_NOMBRE_PLANTILLA->text().trimmed().isEmpty() || !puedeSalir(QStringLiteral("imprimirla")))
        return;
    trap([&] {
        impresion::FirmasDocumento firmas;
        QString titulo;
        if (!L_Referencia.isEmpty()) {
            Recordset rs =
                G_Conexion.consulta(QStringLiteral("SELECT REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, "
                                                   "INI_REVISADO, FECHA_REVISADO, NOMBRE FROM "
                                                   "PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                                    {L_Referencia, proyectoAbierto()});
            if (!rs.Eof()) {
                auto t = [&](int i) { return rs.Fields(i).isNull() ? QString() : rs.Fields(i).toString(); };
                firmas = {t(0), t(1), t(2), t(3), t(4)};
                titulo = t(5);
            }
        }
        if (titulo.isEmpty())
            titulo = TB_NOMBRE_PLANTILLA->text();
        const QString ruta =
            escribeLibro(G_Path_Exportacion, impresion::Dame_Nombre_Temporal() + impresion::kExtensionLibroTemporal);
        if (!ruta.isEmpty())
            Imprime_Hoja_Calculo(ruta, 0, titulo, firmas);
    });
}

void NARO_FR_DOC_VINCULADOS_CALC::Busca_Fusionado()
{
    Proceso p(QStringLiteral("Busca_Fusionado"));
    if (G_Cod_Fusionado_ORG == 0) {
        TB_FUSIONADO->setText(TB_NOMBRE_PLANTILLA->text());
        return;
    }
    trap([&] {
        const QString datos = fusionados::nombreDatos(G_Conexion, G_Cod_Fusionado_ORG, TB_NOMBRE_PLANTILLA->text());
        TB_FUSIONADO->setText(fusionados::textoFusionado(datos, TB_NOMBRE_PLANTILLA->text()));
        TB_FUSIONADO->show();
    });
}

void NARO_FR_DOC_VINCULADOS_CALC::CB_FUSIONADO_Click()
{
    Proceso p(QStringLiteral("CB_FUSIONADO_Click"));
    if (evaluando_)
        return;
    trap([&] {
        const QString plantilla = TB_NOMBRE_PLANTILLA->text();
        const QString datos = fusionados::nombreDatos(G_Conexion, G_Cod_Fusionado_ORG, plantilla);
        TB_FUSIONADO->setText(fusionados::textoFusionado(datos, plantilla));
        TB_FUSIONADO->show();
        const Boton r = MsgBox(
            QStringLiteral("ATENCIÓN:\r\n\r\nLos documentos fusionados dependen de los datos de un vinculado.\r\n\r\n"
                           "Desea refrescar los datos o trabajar con los datos de la última vez que refrescó.\r\n\r\n"
                           "(Si es la primera vez que abre este documento tendrá que recalcular y guardar la hoja de "
                           "datos vinculados.)\r\n\r\n¿Desea guardar la hoja de datos vinculados?"),
            Boton::Si | Boton::No | Boton::Cancelar, Icono::Pregunta);
        if (r == Boton::Cancelar)
            return;
        const QString ruta = QDir(G_Path_Fusionados).filePath(datos);
        bool refrescar = r == Boton::Si;
        if (refrescar && QFile::exists(ruta)) {
            const Boton r2 =
                MsgBox(QStringLiteral("ATENCIÓN:\r\n\r\nSe ha encontrado una hoja de datos anterior.\r\n\r\n"
                                      "¿Está seguro de querer eliminarla y generar una nueva hoja de datos?"),
                       Boton::Si | Boton::No | Boton::Cancelar, Icono::Pregunta, TITULO_VELMO, Boton::No);
            if (r2 == Boton::Cancelar)
                return;
            refrescar = r2 == Boton::Si;
        }
        if (refrescar) {
            if (!puedeSalir(QStringLiteral("guardar la hoja de datos")))
                return;
            if (escribeLibro(G_Path_Fusionados, datos).isEmpty())
                return;
            QCoreApplication::processEvents();
        }
        if (G_Cod_Fusionado == 0)
            return;
        Recordset rs = G_Conexion.consulta(QStringLiteral("SELECT COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?"),
                                           {G_Cod_Fusionado});
        if (rs.Eof() || rs.Fields(0).isNull()) {
            MsgBox(QStringLiteral("No se ha localicado el documento: %1").arg(G_Cod_Fusionado), Boton::Aceptar,
                   Icono::Critico);
            return;
        }
        const int codFichero = rs.Fields(0).toInt();
        const auto f = modelos::leerFichero(G_Conexion, codFichero);
        if (!f) {
            MsgBox(QStringLiteral("Plantilla %1 no localizada.").arg(codFichero), Boton::Aceptar, Icono::Critico);
            return;
        }
        // The protected document is a file of the database: it is opened as a document by the desktop, never
        // run. One that is a program is refused.
        if (fusionados::esPrograma(f->bytes, f->nombre)) {
            MsgBox(QStringLiteral("El documento protegido \"%1\" es un programa. Por seguridad no se ejecuta: solo se "
                                  "abren documentos. Pida al administrador que guarde el documento en su lugar.")
                       .arg(f->nombre),
                   Boton::Aceptar, Icono::Critico);
            return;
        }
        // A folder of this run holds the document and, beside it, the data workbook it reads.
        carpetas_.push_back(carpetaPrivada(G_Path_Fusionados));
        const QString carpeta = carpetas_.back()->path();
        const QString documento = modelos::escribirEnCarpeta(carpeta, *f);
        QFile::setPermissions(documento, QFile::ReadOwner | QFile::WriteOwner);
        if (QFile::exists(ruta))
            QFile::copy(ruta, QDir(carpeta).filePath(datos));
        if (!QFile::exists(documento)) {
            MsgBox(QStringLiteral("Error descargando fichero."), Boton::Aceptar, Icono::Critico);
            return;
        }
        if (!abrirExterno(QUrl::fromLocalFile(documento)))
            MsgBox(QStringLiteral("No hay ningún programa en este equipo que abra el documento ") +
                       QFileInfo(documento).fileName() + u'.',
                   Boton::Aceptar, Icono::Exclamacion);
    });
}
