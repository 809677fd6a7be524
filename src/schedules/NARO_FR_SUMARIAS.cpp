#include "schedules/NARO_FR_SUMARIAS.h"

#include "core/ui/apertura_tarea.h"

#include "core/conexion.h"
#include "core/descarte.h"
#include "core/documentos_abiertos.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "schedules/comentarios_sumaria.h"
#include "schedules/ui/editor_calculo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNombreVentanaSumarias = QStringLiteral("NARO_FR_SUMARIAS");

QPushButton* botonSumaria(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    return b;
}

}  // namespace

NARO_FR_SUMARIAS::NARO_FR_SUMARIAS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(kNombreVentanaSumarias);
    setWindowTitle(QStringLiteral("SUMARIA: "));
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setRange(0, 100);
    PB1->setTextVisible(true);
    PB1->hide();
    CB_SALIR = botonSumaria(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CB_TAREA = botonSumaria(this, "CB_TAREA", QStringLiteral("Tarea"), QStringLiteral("Activa la pantalla de tareas"));
    CB_IMPRIMIR = botonSumaria(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime la sumaria"));
    CB_RECARGA =
        botonSumaria(this, "CB_RECARGA", QStringLiteral("Recargar"), QStringLiteral("Recarga la sumaria actual"));
    CB_EXPORTAR = botonSumaria(this, "CB_EXPORTAR", QStringLiteral("Generar xls"),
                               QStringLiteral("Genera una hora Excel con el contenido de la sumaria"));
    CB_GRABAR = botonSumaria(this, "CB_GRABAR", QStringLiteral("Guardar"), QStringLiteral("Guardar la sumaria"));
    CB_DETENER = botonSumaria(this, "CB_DETENER", QStringLiteral("Detener"),
                              QStringLiteral("Detiene la recarga de la sumaria actual"));
    CB_DETENER->setEnabled(false);
    IMG_BLOQUEO = new QLabel(QStringLiteral("Bloqueado"), this);
    IMG_BLOQUEO->setObjectName(QStringLiteral("IMG_BLOQUEO"));
    IMG_BLOQUEO->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold"));
    IMG_BLOQUEO->hide();

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CB_GRABAR, CB_RECARGA, CB_DETENER, CB_EXPORTAR, CB_IMPRIMIR,
                                                      CB_TAREA, IMG_BLOQUEO})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(PB1);
    v->addWidget(F1, 1);
    resize(1200, 640);

    mnu_Referencias = new QMenu(QStringLiteral("Referencias"), this);
    mnu_Referencias->setObjectName(QStringLiteral("mnu_Referencias"));
    const auto entrada = [this](const char* nombre, const QString& texto, auto orden) {
        QAction* a = mnu_Referencias->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, orden);
        return a;
    };
    mnu_Insertar =
        entrada("mnu_Insertar", QStringLiteral("Insertar referencia"), &NARO_FR_SUMARIAS::mnu_Insertar_Click);
    mnu_Asociar = entrada("mnu_Asociar", QStringLiteral("Asociar referencia"), &NARO_FR_SUMARIAS::mnu_Asociar_Click);
    mnu_Deshacer = entrada("mnu_Deshacer", QStringLiteral("Deshacer insertar"), &NARO_FR_SUMARIAS::mnu_Deshacer_Click);
    mnu_Eliminar =
        entrada("mnu_Eliminar", QStringLiteral("Eliminar referencia"), &NARO_FR_SUMARIAS::mnu_Eliminar_Click);
    mnu_Cancelar = entrada("mnu_Cancelar", QStringLiteral("Cancelar"), &NARO_FR_SUMARIAS::mnu_Cancelar_Click);
    mnu_Referencias->addSeparator()->setObjectName(QStringLiteral("mnu_Sep1"));
    // A cell changed in the editor is typed work like one typed into the sheet: leaving asks until "Guardar".
    mnu_Editor = entrada("mnu_Editor", QStringLiteral("Editor de cálculo"), [this] {
        editor_calculo::abre(*F1, [this] {
            tecleado_ = true;
            VPF_SEMAFORO = QStringLiteral("1");
        });
    });

    connect(F1, &spreadsheet::SpreadsheetView::cellClicked, this, [this](int, int) { Ajusta_Menu_Referencias(); });
    connect(F1, &spreadsheet::SpreadsheetView::cellDoubleClicked, this, [this](int, int) { dobleClic(); });
    connect(F1, &spreadsheet::SpreadsheetView::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
                if (b == Qt::RightButton)
                    mnu_Referencias->popup(QCursor::pos());
            });
    connect(F1, &spreadsheet::SpreadsheetView::startEdit, this,
            [this](int, int, bool& cancelar) { cancelar = bloqueada(); });
    connect(F1, &spreadsheet::SpreadsheetView::keyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Delete && bloqueada())
            tecla = 0;
    });
    connect(F1, &spreadsheet::SpreadsheetView::focusLost, this, [this] { F1->select(QStringLiteral("A1")); });
    // A typed cell is unsaved until "Guardar": leaving the window asks first.
    connect(F1, &spreadsheet::SpreadsheetView::endEdit, this, [this](int, int, QString&, bool& cancelar) {
        if (cancelar)
            return;
        tecleado_ = true;
        VPF_SEMAFORO = QStringLiteral("1");
    });

    connect(CB_SALIR, &QPushButton::clicked, this, [this] {
        if (tecleado_)
            Cerrar_Ventana_Pregunta();
        else
            Descargar();
    });
    connect(CB_RECARGA, &QPushButton::clicked, this, [this] { CB_RECARGA_Click(); });
    connect(CB_DETENER, &QPushButton::clicked, this, [this] { CB_DETENER_Click(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_EXPORTAR, &QPushButton::clicked, this, [this] { CB_EXPORTAR_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    // The schedules' one task of the project, in a task window of its own that this window waits for.
    connect(CB_TAREA, &QPushButton::clicked, this, [this] {
        Abre_Tarea_Modal(
            ContextoTarea{
                QStringLiteral("TAR_SUM"), QStringLiteral("TAR"), QStringLiteral("SUM"), false, {}, referencia_},
            this);
    });
}

NARO_FR_SUMARIAS::~NARO_FR_SUMARIAS()
{
    libera();
}

bool NARO_FR_SUMARIAS::bloqueada() const
{
    return !IMG_BLOQUEO->isHidden();
}

void NARO_FR_SUMARIAS::closeEvent(QCloseEvent* evento)
{
    if (construyendo_) {
        // Closing in the middle of a build would destroy the sheet it writes: stop it instead.
        detener_ = true;
        evento->ignore();
        return;
    }
    if (tecleado_)
        Ventana::closeEvent(evento);  // asks, unless the close was already decided
    else
        evento->accept();
    if (evento->isAccepted())
        libera();
}

// Releases the open-document registration; a failure here must not keep the window open.
void NARO_FR_SUMARIAS::libera()
{
    if (!registrada_)
        return;
    registrada_ = false;
    try {
        Esta_Documento_Abierto(3, this, 0, referencia_, bis_, ctx_.Codigo_Sumaria);
    } catch (const std::exception&) {
        // The registration stays for the next opening to report; nothing here may stop the unload.
    }
}

// A reload rebuilds the sheet from the data sources and the stored cells: cells typed since the last save
// would go, so it asks first (No keeps the window as typed).
void NARO_FR_SUMARIAS::CB_RECARGA_Click()
{
    if (!Confirma_Descarte(tecleado_, QStringLiteral("recargar")))
        return;
    tecleado_ = false;  // the reference marks, stored as they are made, keep their own mark
    Lanzar_Sumaria(ctx_.Codigo_Sumaria, true);
}

void NARO_FR_SUMARIAS::Lanzar_Sumaria(const QString& Codigo_Sumaria, bool Recarga)
{
    Proceso p(QStringLiteral("Lanzar_Sumaria"));
    detener_ = false;
    if (!Recarga) {
        if (Esta_Formulario_Abierto(kNombreVentanaSumarias, Codigo_Sumaria, true)) {
            Descargar();
            return;
        }
        setWindowTitle(QStringLiteral("SUMARIA: ") + Codigo_Sumaria);
        ctx_.Codigo_Sumaria = Codigo_Sumaria;
        referencia_ = Codigo_Sumaria;
        setProperty(kPropiedadTag, Codigo_Sumaria);
        // The code is the reference of the schedule's document: a number, or letters as the shipped
        // arrangements give their schedules ("F"). The document is found and registered by that reference;
        // the numeric value is only recorded beside it (0 for letters).
        const long long id = Codigo_Sumaria.trimmed().toLongLong();
        G_Continuar_Apertura = true;
        Comprueba_Estado_Documento_Master(this, QStringLiteral("SUM"), id, Codigo_Sumaria, referencia_, bis_, false);
        Esta_Documento_Abierto(2, this, id, referencia_, bis_, Codigo_Sumaria);
        registrada_ = true;
        if (!G_Continuar_Apertura) {
            Descargar();
            return;
        }
    }
    comun();
}

void NARO_FR_SUMARIAS::comun()
{
    Reloj reloj;
    const auto contexto = trap([&] {
        return saldos_sumaria::Carga_Parametros_Balance(G_Conexion, ctx_, G_Proyecto.ID.toInt(),
                                                        G_Proyecto.Plan_Contable_Inicial, G_Proyecto.AUDITOR);
    });
    if (!contexto || !*contexto) {
        // The sheet shown no longer matches the context (its sources were cleared): nothing to save from it.
        completa_ = false;
        return;
    }
    formatos_ = hoja_sumaria::Crea_Formatos_Celdas();
    const auto hecha = trap([&] { return Cargar_sumaria(); });
    if (hecha && !*hecha) {
        Descargar();  // the schedule has no line with a balance
        return;
    }
    if (!hecha)
        return;
    trap([&] { Carga_Referencias(); });
}

// Computes the lines (progress in PB1, the stop button live meanwhile) and writes the sheet. False when the
// schedule has no line with a balance, after saying so; the caller then closes the window.
bool NARO_FR_SUMARIAS::Cargar_sumaria()
{
    Proceso p(QStringLiteral("Cargar_sumaria"));
    // Window events run between the lines so that the stop button answers; the other commands wait for
    // the build, which a reload, save or close in the middle of it would otherwise cut from under it.
    const QList<QPushButton*> esperan = {CB_RECARGA, CB_GRABAR, CB_EXPORTAR, CB_IMPRIMIR, CB_TAREA, CB_SALIR};
    QList<bool> estados;
    for (QPushButton* b : esperan) {
        estados << b->isEnabled();
        b->setEnabled(false);
    }
    construyendo_ = true;
    CB_DETENER->setEnabled(true);
    const struct Fin {
        NARO_FR_SUMARIAS* w;
        const QList<QPushButton*>& botones;
        const QList<bool>& estados;
        ~Fin()
        {
            w->construyendo_ = false;
            w->PB1->hide();
            w->CB_DETENER->setEnabled(false);
            for (qsizetype i = 0; i < botones.size(); ++i)
                botones[i]->setEnabled(estados[i]);
        }
    } fin{this, esperan, estados};
    QApplication::processEvents();
    PB1->setValue(0);
    PB1->show();
    std::vector<saldos_sumaria::Linea_Sumaria> lineas;
    const bool hay = saldos_sumaria::Carga_Array_Saldos(G_Conexion, ctx_, lineas, [this](int hechas, int total) {
        PB1->setValue(total > 0 ? hechas * 100 / total : 100);
        QApplication::processEvents();
    });
    if (!hay)
        return false;
    completa_ = hoja_sumaria::Cargar_sumaria(F1->workbook(), ctx_, lineas, formatos_, geo_, [this] {
        QApplication::processEvents();
        return detener_;
    });
    F1->setSheet(1);
    if (completa_) {
        const comentarios_sumaria::Clave clave{ctx_.Id_Proyecto,    ctx_.Id_Auditor, ctx_.Cod_Plan,
                                               ctx_.actual.version, ctx_.Cod_Grupo,  ctx_.Codigo_Sumaria};
        Proceso z(QStringLiteral("Cargar_Zona_Calculo"));
        trap([&] {
            comentarios_sumaria::Cargar_Zona_Calculo(F1->workbook(), comentarios_sumaria::leer(G_Conexion, clave));
        });
    }
    return true;
}
