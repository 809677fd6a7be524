#include "balances/NARO_FR_BALANCES_DE_TRABAJO.h"

#include "core/ui/apertura_tarea.h"

#include "balances/zona_calculo.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/referencia_documento.h"
#include "core/reloj.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/window_registry.h"
#include "printing/bloque_impresion.h"
#include "printing/impresion_hojas.h"
#include "printing/ui/imprime_hoja_calculo.h"
#include "schedules/generacion_documentos.h"
#include "schedules/ui/exporta_libro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNombreVentanaBalance = QStringLiteral("NARO_FR_BALANCES_DE_TRABAJO");

QPushButton* botonBalance(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    return b;
}

// The computation's progress on the window's bar and status box; the window's events run at each line,
// so the stop command can set Detener, which ends the computation.
class ProgresoBalance : public Progreso {
public:
    explicit ProgresoBalance(NARO_FR_BALANCES_DE_TRABAJO& v)
        : v_(v)
    {
    }
    void inicio(const QString& texto, qint64 total) override
    {
        v_.PB1->setVisible(true);
        v_.PB1->setRange(0, 100);
        v_.TB_SUMARIA->setVisible(true);
        v_.LB_SUMARIA->setVisible(true);
        v_.TB_SUMARIA->setText(texto);
        total_ = total;
    }
    bool paso(qint64 hechos) override
    {
        v_.PB1->setValue(total_ > 0 ? int(hechos * 100 / total_) : 0);
        QApplication::processEvents();
        return !v_.Detener;
    }
    void fin() override
    {
        v_.PB1->setVisible(false);
        v_.TB_SUMARIA->setVisible(false);
        v_.LB_SUMARIA->setVisible(false);
    }

private:
    NARO_FR_BALANCES_DE_TRABAJO& v_;
    qint64 total_ = 0;
};

// "hoja BCE: D7, D8; hoja PAS: A3", in sheet, row and column order.
QString celdasPorHoja(const spreadsheet::SpreadsheetView& vista, const std::set<std::tuple<int, int, int>>& celdas)
{
    QStringList hojas;
    int hojaActual = 0;
    QStringList enHoja;
    const auto cierraHoja = [&] {
        if (!enHoja.isEmpty())
            hojas << QStringLiteral("hoja %1: %2").arg(vista.sheetName(hojaActual), enHoja.join(QStringLiteral(", ")));
        enHoja.clear();
    };
    for (const auto& [hoja, fila, columna] : celdas) {
        if (hoja != hojaActual) {
            cierraHoja();
            hojaActual = hoja;
        }
        enHoja << spreadsheet::addressText({fila - 1, columna - 1});
    }
    cierraHoja();
    return hojas.join(QStringLiteral("; "));
}

}  // namespace

NARO_FR_BALANCES_DE_TRABAJO::NARO_FR_BALANCES_DE_TRABAJO(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(kNombreVentanaBalance);
    setWindowTitle(QStringLiteral("Balances de trabajo"));
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    CB_GRABAR = botonBalance(this, "CB_GRABAR", QStringLiteral("Guardar"), QStringLiteral("Guardar la sumaria"));
    CB_IMPRIMIR = botonBalance(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime la sumaria"));
    CB_EXPORTAR = botonBalance(this, "CB_EXPORTAR", QStringLiteral("Generar xls"),
                               QStringLiteral("Genera una hora Excel con el contenido de la sumaria"));
    CB_RECARGA =
        botonBalance(this, "CB_RECARGA", QStringLiteral("Recargar"), QStringLiteral("Recarga la sumaria actual"));
    CB_DETENER = botonBalance(this, "CB_DETENER", QStringLiteral("Detener"),
                              QStringLiteral("Detiene la recarga de la sumaria actual"));
    CB_DETENER->setEnabled(false);
    CB_TAREA = botonBalance(this, "CB_TAREA", QStringLiteral("Tarea"), QStringLiteral("Activa la pantalla de tareas"));
    CB_SALIR = botonBalance(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->hide();
    LB_SUMARIA = new QLabel(QStringLiteral("Sumaria:"), this);
    LB_SUMARIA->setObjectName(QStringLiteral("LB_SUMARIA"));
    LB_SUMARIA->hide();
    TB_SUMARIA = new QLineEdit(this);
    TB_SUMARIA->setObjectName(QStringLiteral("TB_SUMARIA"));
    TB_SUMARIA->setReadOnly(true);
    TB_SUMARIA->hide();
    IMG_BLOQUEO = new QLabel(QStringLiteral("Bloqueado"), this);
    IMG_BLOQUEO->setObjectName(QStringLiteral("IMG_BLOQUEO"));
    IMG_BLOQUEO->hide();

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CB_GRABAR, CB_IMPRIMIR, CB_EXPORTAR, CB_RECARGA, CB_DETENER,
                                                      CB_TAREA, IMG_BLOQUEO})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(CB_SALIR);
    auto* estado = new QHBoxLayout;
    estado->addWidget(LB_SUMARIA);
    estado->addWidget(TB_SUMARIA, 1);
    estado->addWidget(PB1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addLayout(estado);
    v->addWidget(F1, 1);
    resize(1100, 650);

    mnu_Referencias = new QMenu(QStringLiteral("Referencias"), this);
    mnu_Referencias->setObjectName(QStringLiteral("mnu_Referencias"));
    const auto accion = [this](const char* nombre, const QString& texto, void (NARO_FR_BALANCES_DE_TRABAJO::*orden)()) {
        QAction* a = mnu_Referencias->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, orden);
        return a;
    };
    using V = NARO_FR_BALANCES_DE_TRABAJO;
    mnu_Insertar = accion("mnu_Insertar", QStringLiteral("Insertar referencia"), &V::mnu_Insertar_Click);
    mnu_Asociar = accion("mnu_Asociar", QStringLiteral("Asociar referencia"), &V::mnu_Asociar_Click);
    mnu_Deshacer = accion("mnu_Deshacer", QStringLiteral("Deshacer referencia"), &V::mnu_Deshacer_Click);
    mnu_Eliminar = accion("mnu_Eliminar", QStringLiteral("Eliminar referencia"), &V::mnu_Eliminar_Click);
    mnu_Cancelar = accion("mnu_Cancelar", QStringLiteral("Cancelar "), &V::mnu_Cancelar_Click);
    mnu_Referencias->addSeparator()->setObjectName(QStringLiteral("mnu_Sep1"));
    mnu_Editor = accion("mnu_Editor", QStringLiteral("Editor de cálculo"), &V::mnu_Editor_Click);

    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_EXPORTAR, &QPushButton::clicked, this, [this] { CB_EXPORTAR_Click(); });
    connect(CB_RECARGA, &QPushButton::clicked, this, [this] { CB_RECARGA_Click(); });
    connect(CB_DETENER, &QPushButton::clicked, this, [this] { CB_DETENER_Click(); });
    connect(CB_TAREA, &QPushButton::clicked, this, [this] { CB_TAREA_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] {
        if (tecleado_)
            Cerrar_Ventana_Pregunta();
        else
            Cerrar_Ventana();
    });
    connect(F1, &spreadsheet::SpreadsheetView::cellClicked, this, [this](int, int) { Ajusta_Menu_Referencias(); });
    connect(F1, &spreadsheet::SpreadsheetView::cellDoubleClicked, this, [this](int, int) { Abre_Otro_Extremo(); });
    connect(F1, &spreadsheet::SpreadsheetView::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
                if (b == Qt::RightButton)
                    mnu_Referencias->popup(QCursor::pos());
            });
    connect(F1, &spreadsheet::SpreadsheetView::startEdit, this,
            [this](int, int, bool& cancel) { cancel = bloqueada(); });
    connect(F1, &spreadsheet::SpreadsheetView::keyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Delete && bloqueada())
            tecla = Qt::Key_Cancel;
    });
    connect(F1, &spreadsheet::SpreadsheetView::focusLost, this, [this] { F1->select(QStringLiteral("A1")); });
    // A typed cell is unsaved until "Guardar": leaving the window asks first. One outside the calculation
    // area is never stored, and is remembered so that the save can say so.
    connect(F1, &spreadsheet::SpreadsheetView::endEdit, this, [this](int fila, int columna, QString&, bool& cancelar) {
        if (cancelar)
            return;
        tecleado_ = true;
        VPF_SEMAFORO = QStringLiteral("1");
        const int hoja = F1->sheet();
        if (!zona_calculo::dentro(limites_, hoja, fila, columna))
            fueraDelArea_.insert({hoja, fila, columna});
    });
    int bandas = 0;
    Pinta_Fondo(bandas);
}

NARO_FR_BALANCES_DE_TRABAJO::~NARO_FR_BALANCES_DE_TRABAJO() = default;

bool NARO_FR_BALANCES_DE_TRABAJO::bloqueada() const
{
    return !IMG_BLOQUEO->isHidden();
}

QString NARO_FR_BALANCES_DE_TRABAJO::Cod_Balance() const
{
    return parametros_ ? parametros_->codBalance : QString();
}

// The registration goes with the window, however it closes. With a cell typed since the last save the
// close box asks first (No by default), and No keeps the window with what was typed.
void NARO_FR_BALANCES_DE_TRABAJO::closeEvent(QCloseEvent* evento)
{
    if (tecleado_)
        Ventana::closeEvent(evento);  // asks, unless the close was already decided
    else
        evento->accept();
    if (!evento->isAccepted())
        return;
    if (registrada_) {
        registrada_ = false;
        Esta_Documento_Abierto(3, this, 0, Referencia_Doc, Bis_Doc, G_Doc_Referencia);
    }
}

bool NARO_FR_BALANCES_DE_TRABAJO::Cerrar_Ventana_Pregunta()
{
    if (!VPF_SEMAFORO.isEmpty() && MsgBoxBorrar(kPreguntaCerrarSinGrabar, Icono::Pregunta) != Boton::Si)
        return false;
    Cerrar_Ventana();
    return true;
}

void NARO_FR_BALANCES_DE_TRABAJO::Cerrar_Ventana()
{
    Descargar();
}

// A reload lays the balance out again from the data and the stored calculation area: cells typed since the
// last save would go, so it asks first (No keeps the window as typed).
void NARO_FR_BALANCES_DE_TRABAJO::CB_RECARGA_Click()
{
    if (!Confirma_Descarte(tecleado_, QStringLiteral("recargar")))
        return;
    tecleado_ = false;  // the reference marks, stored as they are made, keep their own mark
    Lanzar_Balance_Trabajo(true);
}

void NARO_FR_BALANCES_DE_TRABAJO::Lanzar_Balance_Trabajo(bool Recarga)
{
    Proceso p(QStringLiteral("Lanzar_Balance_Trabajo"));
    sql_ = balance_trabajo::Sentencias::cargar();
    if (!Recarga) {
        const QString referencia = G_Doc_Referencia;
        if (Esta_Formulario_Abierto(kNombreVentanaBalance, referencia, true)) {
            close();
            return;
        }
        // Found and registered by its reference, a number or letters; the numeric value (0 for letters) is
        // only recorded beside it.
        const long long id = referencia.trimmed().toLongLong();
        setProperty(kPropiedadTag, referencia);
        show();
        G_Continuar_Apertura = true;
        Referencia_Doc = referencia;
        Comprueba_Estado_Documento_Master(this, QStringLiteral("BAL"), id, referencia, Referencia_Doc, Bis_Doc, false);
        // Only a registration this opening made is released on closing: another's stays theirs.
        registrada_ = !Esta_Documento_Abierto(2, this, id, Referencia_Doc, Bis_Doc, referencia);
        if (!G_Continuar_Apertura) {
            close();
            return;
        }
        F1->setEditable(!bloqueada());
    }
    const auto cargados = trap([&] {
        Reloj r;
        return balance_trabajo::Carga_Parametros_Balance(G_Conexion, G_Proyecto.ID.toInt(),
                                                         G_Proyecto.Plan_Contable_Inicial, G_Proyecto.AUDITOR);
    });
    if (!cargados || !*cargados)
        return;
    parametros_ = **cargados;
    const auto formatos = trap([&] { return hoja_balance::Formatos_de_Celda(parametros_->comprimido); });
    if (!formatos)
        return;
    formatos_ = *formatos;
    Detener = false;
    const bool cargado = Cargar_Balance();
    Detener = false;
    if (cargado)
        Carga_Referencias();
}

bool NARO_FR_BALANCES_DE_TRABAJO::Cargar_Balance()
{
    Proceso p(QStringLiteral("Cargar_Balance"));
    limites_.clear();
    CB_DETENER->setEnabled(true);
    QApplication::processEvents();
    ProgresoBalance progreso(*this);
    auto libro = std::make_shared<spreadsheet::Workbook>();
    const auto carga = trap([&] {
        Reloj r;
        return hoja_balance::Cargar_Balance(G_Conexion, *libro, *parametros_, formatos_, sql_, progreso);
    });
    progreso.fin();
    CB_DETENER->setEnabled(false);
    F1->setWorkbook(libro);
    F1->setSheet(1);
    fueraDelArea_.clear();
    if (!carga)
        return false;
    limites_ = carga->Limites_Pagina;
    return carga->estado == hoja_balance::Estado::Completo || carga->estado == hoja_balance::Estado::Detenido;
}

// The calculation area is stored only from a complete layout: after a stopped one the window does not
// know where each page's area lies, and a save would delete what is stored.
void NARO_FR_BALANCES_DE_TRABAJO::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    if (MsgBox(QStringLiteral("¿Salvar cambios en área de cálculo?"), Boton::Si | Boton::No, Icono::Pregunta) !=
        Boton::Si)
        return;
    if (!parametros_ || limites_.isEmpty()) {
        MsgBox(QStringLiteral("El balance no se ha cargado completo; recárguelo antes de guardar el área de cálculo."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const bool grabada = trap([&] {
        Reloj r;
        zona_calculo::guardar(G_Conexion, F1->workbook(), *parametros_, limites_);
    });
    if (!grabada)
        return;
    if (fueraDelArea_.empty()) {
        tecleado_ = false;
        VPF_SEMAFORO.clear();
        MsgBox(QStringLiteral("Área de cálculo grabada."), Boton::Aceptar, Icono::Informacion);
        return;
    }
    // What was typed elsewhere was not stored: the window stays marked, so leaving it still asks.
    MsgBox(QStringLiteral("Área de cálculo grabada.\n\nNo se ha guardado lo escrito fuera del área de cálculo, que "
                          "se pierde al recargar o cerrar: %1.")
               .arg(celdasPorHoja(*F1, fueraDelArea_)),
           Boton::Aceptar, Icono::Exclamacion);
}

void NARO_FR_BALANCES_DE_TRABAJO::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    G_Imp_Orientacion = 0;  // the orientation of the default print configuration
    F1->setSheetName(1, F1->sheetName(1).replace(QLatin1Char(':'), QLatin1Char(' ')));
    const QString ruta = G_Path_Exportacion + impresion::Dame_Nombre_Temporal() + impresion::kExtensionLibroTemporal;
    const bool escrito = trap([&] {
        try {
            F1->write(ruta);
        } catch (const spreadsheet::Error& e) {
            throw ErrorEjecucion(errores::kRutaNoValida, e.text());
        }
    });
    if (!escrito)
        return;
    // The header carries the paper's reference and its sign-offs as they are stored now.
    const QString referencia = Referencia_Doc.isEmpty() ? G_Doc_Referencia : Referencia_Doc;
    const auto firmas = trap([&] {
        return generacion_documentos::firmasDocumento(G_Conexion, G_Proyecto.ID.toInt(), referencia, Bis_Doc,
                                                      generacion_documentos::kTipoBalance);
    });
    Imprime_Hoja_Calculo(ruta, 0, QStringLiteral("Balance de trabajo."),
                         firmas.value_or(impresion::FirmasDocumento{referencia, {}, {}, {}, {}}));
}

// The copy proposes one name per model code in the export folder; the user may change it.
void NARO_FR_BALANCES_DE_TRABAJO::CB_EXPORTAR_Click()
{
    exporta_libro::exporta(
        *F1, exporta_libro::nombrePropuesto(G_Path_Local + QStringLiteral("EXPORTACION/"), Cod_Balance()));
}

void NARO_FR_BALANCES_DE_TRABAJO::CB_DETENER_Click()
{
    if (MsgBox(QStringLiteral("¿Desea detener la ejecución del recálculo?"), Boton::Si | Boton::No, Icono::Pregunta,
               TITULO_VELMO, Boton::No) == Boton::Si)
        Detener = true;
}

// The working balance's one task of the project, in a task window of its own that this window waits for.
void NARO_FR_BALANCES_DE_TRABAJO::CB_TAREA_Click()
{
    Abre_Tarea_Modal(ContextoTarea{QStringLiteral("TAR_BT"), QStringLiteral("TAR"), QStringLiteral("BT"), false, {}},
                     this);
}
