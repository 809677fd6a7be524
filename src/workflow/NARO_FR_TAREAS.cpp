#include "workflow/NARO_FR_TAREAS.h"

#include "core/conexion.h"
#include "core/consultas_usuario.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/captura.h"
#include "core/ui/centrado.h"
#include "core/ui/combos.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "workflow/NARO_FR_GESTION_TAREAS.h"
#include "workflow/tasks/lista_tareas.h"
#include "workflow/tasks/registro_tareas.h"
#include "workflow/ui/abre_referencia.h"
#include "workflow/ui/avisos_tareas.h"
#include "workflow/ui/controles_tareas.h"
#include "workflow/ui/fecha_opcional.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kMarcaCambio = QStringLiteral("True");

using controles_tareas::control;

QLabel* rotuloTarea(QWidget* padre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QStringLiteral("LB_CAPTION"));
    return l;
}

// The caption in the users' words: the kind, then the item's code and name, or the start of what it asks
// when it has neither; a new item says so. The item's key is the program's own and never shown.
QString tituloTarea(const QString& tipo, bool nueva, const QString& codigo, const QString& nombre,
                    const QString& descripcion)
{
    const bool punto = tipo == QLatin1String("PTO");
    QStringList partes;
    for (const QString& p : {codigo.trimmed(), nombre.trimmed()})
        if (!p.isEmpty())
            partes << p;
    QString detalle = partes.join(QStringLiteral(" - "));
    if (detalle.isEmpty()) {
        detalle = descripcion.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (detalle.size() > 60)
            detalle = detalle.left(57).trimmed() + QStringLiteral("...");
    }
    if (detalle.isEmpty())
        return punto ? (nueva ? QStringLiteral("Nuevo punto de revisión") : QStringLiteral("Punto de revisión"))
                     : (nueva ? QStringLiteral("Nueva tarea") : QStringLiteral("Tarea"));
    return (punto ? QStringLiteral("Punto de revisión: ") : QStringLiteral("Tarea: ")) + detalle;
}

}  // namespace

const QString kTareaBorradaPorOtro = QStringLiteral(
    "Otro usuario ha borrado esta tarea después de que se leyera la lista de tareas. Actualice la lista.");

NARO_FR_TAREAS::NARO_FR_TAREAS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_TAREAS"));
    setWindowTitle(QStringLiteral("Tareas"));
    setAttribute(Qt::WA_DeleteOnClose);

    TB_CREADA_POR = control<QLineEdit>(this, "TB_CREADA_POR");
    TB_FECHA_APERTURA = control<QDateEdit>(this, "TB_FECHA_APERTURA");
    TB_FECHA_APERTURA->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    TB_FECHA_APERTURA->setCalendarPopup(true);
    CBB_USUARIOS = control<MultiColumnCombo>(this, "CBB_USUARIOS");
    CBB_USUARIOS->setColumns({QStringLiteral("ID"), QStringLiteral("Iniciales"), QStringLiteral("Nombre y apellidos")});
    CBB_USUARIOS->setColumnHidden(0, true);
    CBB_USUARIOS->setDisplayColumn(2);
    CBB_USUARIOS->setColumnWidth(1, 70);
    CBB_USUARIOS->setColumnWidth(2, 260);
    FR_PRIORIDAD = control<QGroupBox>(this, "FR_PRIORIDAD");
    FR_PRIORIDAD->setTitle(QStringLiteral("Prioridad:"));
    const char* const nombresPrioridad[] = {"Alta", "Media", "Baja"};
    auto* lp = new QHBoxLayout(FR_PRIORIDAD);
    for (int i = 0; i < 3; ++i) {
        OP_PRIORIDAD[i] = new QRadioButton(QString::fromLatin1(nombresPrioridad[i]), FR_PRIORIDAD);
        OP_PRIORIDAD[i]->setObjectName(QStringLiteral("OP_PRIORIDAD_%1").arg(i));
        lp->addWidget(OP_PRIORIDAD[i]);
    }
    TB_CODIGO = control<QLineEdit>(this, "TB_CODIGO");
    CB_Ref_1 = controles_tareas::boton(this, "CB_Ref_1", QStringLiteral("Abrir"),
                                       QStringLiteral("Abre el papel de trabajo de esta referencia"));
    TB_NOMBRE = control<QLineEdit>(this, "TB_NOMBRE");
    TB_DESCRIPCION = control<QPlainTextEdit>(this, "TB_DESCRIPCION");
    LB_PROGRAMA = rotuloTarea(this, QStringLiteral("Programa:"));
    LB_PROGRAMA->setObjectName(QStringLiteral("LB_PROGRAMA"));
    TB_PROGRAMA = control<QPlainTextEdit>(this, "TB_PROGRAMA");
    TB_PROGRAMA->setReadOnly(true);
    TB_PROGRAMA->setMaximumHeight(48);
    FR_PUNTO = control<QGroupBox>(this, "FR_PUNTO");
    FR_PUNTO->setTitle(QStringLiteral("Punto para informes / cartas:"));
    CK_MEMO = control<QCheckBox>(FR_PUNTO, "CK_MEMO");
    CK_MEMO->setText(QStringLiteral("Punto memo auditoría"));
    CK_RELEVANTE = control<QCheckBox>(FR_PUNTO, "CK_RELEVANTE");
    CK_RELEVANTE->setText(QStringLiteral("Punto relevante para informe/salvedad"));
    CK_DSCI = control<QCheckBox>(FR_PUNTO, "CK_DSCI");
    CK_DSCI->setText(QStringLiteral("DSCI (Debilidad significativa de control interno)"));
    CK_CARTA = control<QCheckBox>(FR_PUNTO, "CK_CARTA");
    CK_CARTA->setText(QStringLiteral("Punto para carta de recomendaciones"));
    auto* lpu = new QGridLayout(FR_PUNTO);
    lpu->addWidget(CK_MEMO, 0, 0);
    lpu->addWidget(CK_RELEVANTE, 0, 1);
    lpu->addWidget(CK_DSCI, 1, 0);
    lpu->addWidget(CK_CARTA, 1, 1);
    TB_REFERENCIA = control<QLineEdit>(this, "TB_REFERENCIA");
    CB_Ref_2 = controles_tareas::boton(this, "CB_Ref_2", QStringLiteral("Abrir"),
                                       QStringLiteral("Abre el papel de trabajo de esta referencia"));
    TB_RESOLUCION = control<QPlainTextEdit>(this, "TB_RESOLUCION");
    TB_FECHA_REALIZADA = control<FechaOpcional>(this, "TB_FECHA_REALIZADA");
    TB_FECHA_CIERRE = control<FechaOpcional>(this, "TB_FECHA_CIERRE");
    // Done and closed follow the opening: a tick never proposes a date before it.
    connect(TB_FECHA_APERTURA, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        TB_FECHA_REALIZADA->ponDesde(d);
        TB_FECHA_CIERRE->ponDesde(d);
    });
    TB_CERRADA_POR = control<QLineEdit>(this, "TB_CERRADA_POR");
    CB_GRABAR = controles_tareas::boton(this, "CB_GRABAR", QStringLiteral("Grabar"),
                                        QStringLiteral("Graba la tarea y cierra la pantalla"));
    CB_GRABAR_Y_MAIL = controles_tareas::boton(this, "CB_GRABAR_Y_MAIL", QStringLiteral("Email"),
                                               QStringLiteral("Enviar pantalla por email"));
    CB_SALIR = controles_tareas::boton(this, "CB_SALIR", QStringLiteral("Salir"),
                                       QStringLiteral("Salir de la pantalla actual"));

    auto* rejilla = new QGridLayout;
    int f = 0;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Creada por:")), f, 0);
    rejilla->addWidget(TB_CREADA_POR, f, 1);
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Fecha apertura:")), f, 2);
    rejilla->addWidget(TB_FECHA_APERTURA, f, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Asignada a:")), f, 0);
    rejilla->addWidget(CBB_USUARIOS, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(FR_PRIORIDAD, f, 0, 1, 4);
    ++f;
    auto* ref1 = new QHBoxLayout;
    ref1->addWidget(TB_CODIGO, 1);
    ref1->addWidget(CB_Ref_1);
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Ref.P/T:")), f, 0);
    rejilla->addLayout(ref1, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Titulo:")), f, 0);
    rejilla->addWidget(TB_NOMBRE, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Descripción:")), f, 0, Qt::AlignTop);
    rejilla->addWidget(TB_DESCRIPCION, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(LB_PROGRAMA, f, 0, Qt::AlignTop);
    rejilla->addWidget(TB_PROGRAMA, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(FR_PUNTO, f, 0, 1, 4);
    ++f;
    auto* ref2 = new QHBoxLayout;
    ref2->addWidget(TB_REFERENCIA, 1);
    ref2->addWidget(CB_Ref_2);
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Ref.P/T:")), f, 0);
    rejilla->addLayout(ref2, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Resolución:")), f, 0, Qt::AlignTop);
    rejilla->addWidget(TB_RESOLUCION, f, 1, 1, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Marcar como realizada:")), f, 0);
    rejilla->addWidget(TB_FECHA_REALIZADA, f, 1);
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Cerrar tarea:")), f, 2);
    rejilla->addWidget(TB_FECHA_CIERRE, f, 3);
    ++f;
    rejilla->addWidget(rotuloTarea(this, QStringLiteral("Cerrada por:")), f, 2);
    rejilla->addWidget(TB_CERRADA_POR, f, 3);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(3, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {CB_GRABAR, CB_GRABAR_Y_MAIL, CB_SALIR})
        botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(rejilla, 1);
    todo->addLayout(botones);
    for (QPlainTextEdit* t : {TB_DESCRIPCION, TB_RESOLUCION})
        t->setMinimumHeight(60);
    resize(760, 560);

    LB_PROGRAMA->setVisible(false);
    TB_PROGRAMA->setVisible(false);
    FR_PUNTO->setVisible(false);
    CB_GRABAR->setEnabled(false);

    const auto cambio = [this] { marcaCambio(); };
    connect(CBB_USUARIOS, &QComboBox::currentIndexChanged, this, cambio);
    for (QCheckBox* c : {CK_MEMO, CK_RELEVANTE, CK_DSCI, CK_CARTA})
        connect(c, &QCheckBox::toggled, this, cambio);
    for (QRadioButton* o : OP_PRIORIDAD)
        connect(o, &QRadioButton::toggled, this, cambio);
    for (QLineEdit* t : {TB_CODIGO, TB_NOMBRE, TB_REFERENCIA})
        connect(t, &QLineEdit::textChanged, this, cambio);
    for (QPlainTextEdit* t : {TB_DESCRIPCION, TB_RESOLUCION})
        connect(t, &QPlainTextEdit::textChanged, this, cambio);
    connect(TB_FECHA_REALIZADA, &FechaOpcional::cambiada, this, [this] { TB_FECHA_REALIZADA_Change(); });
    connect(TB_FECHA_CIERRE, &FechaOpcional::cambiada, this, [this] { TB_FECHA_CIERRE_Change(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_GRABAR_Y_MAIL, &QPushButton::clicked, this, [this] { CB_GRABAR_Y_MAIL_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { CB_SALIR_Click(); });
    connect(CB_Ref_1, &QPushButton::clicked, this, [this] { CB_Ref_1_Click(); });
    connect(CB_Ref_2, &QPushButton::clicked, this, [this] { CB_Ref_2_Click(); });
}

// A request while a task is shown with unsaved changes keeps them for that same task, and for another task
// asks first; No keeps the task shown as it is.
void NARO_FR_TAREAS::Abrir_Tarea(const ContextoTarea& tarea)
{
    if (!VPF_SEMAFORO.isEmpty() &&
        (tarea.idTarea == MI_Tarea.idTarea ||
         MsgBoxBorrar(kPreguntaCerrarSinGrabar, Icono::Pregunta) != Boton::Si))
        return;
    MI_Tarea = tarea;
    if (!Form_Load()) {
        // Refused: the window goes, and an opener's show that follows shows nothing.
        rechazada_ = true;
        hide();
        deleteLater();
    }
}

void NARO_FR_TAREAS::setVisible(bool visible)
{
    if (visible && rechazada_)
        return;
    Ventana::setVisible(visible);
}

// Shown on its own, the window opens centred over the main window the first time.
void NARO_FR_TAREAS::showEvent(QShowEvent* evento)
{
    if (isWindow() && !colocada_) {
        colocada_ = true;
        Centra_Sobre_Principal(this);
    }
    Ventana::showEvent(evento);
}

void NARO_FR_TAREAS::limpia()
{
    for (QLineEdit* t : {TB_CREADA_POR, TB_CODIGO, TB_NOMBRE, TB_REFERENCIA, TB_CERRADA_POR}) {
        t->clear();
        t->setEnabled(true);
    }
    for (QPlainTextEdit* t : {TB_DESCRIPCION, TB_RESOLUCION, TB_PROGRAMA}) {
        t->clear();
        t->setEnabled(true);
    }
    TB_PROGRAMA->setReadOnly(true);
    TB_NOMBRE->setReadOnly(false);
    ponEditable(TB_RESOLUCION, true);
    for (QCheckBox* c : {CK_MEMO, CK_RELEVANTE, CK_DSCI, CK_CARTA})
        c->setChecked(false);
    for (QRadioButton* o : OP_PRIORIDAD) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->setEnabled(true);
    }
    FR_PRIORIDAD->setEnabled(true);
    CBB_USUARIOS->setEnabled(true);
    TB_FECHA_REALIZADA->ponFecha({});
    TB_FECHA_CIERRE->ponFecha({});
    TB_FECHA_REALIZADA->setEnabled(true);
    TB_FECHA_CIERRE->setEnabled(true);
    LB_PROGRAMA->setVisible(false);
    TB_PROGRAMA->setVisible(false);
    FR_PUNTO->setVisible(false);
    CB_GRABAR->setEnabled(false);
    asignadaCargada_.clear();
    programaCargado_.clear();
    nombreCargado_.clear();
    huellaCargada_.clear();
    setWindowTitle(QStringLiteral("Tareas"));
}

bool NARO_FR_TAREAS::Form_Load()
{
    cargando_ = true;
    VPF_SEMAFORO.clear();
    limpia();
    // "Ref.P/T:" and "Titulo:" take no more than their columns hold.
    Limita_Textos(this, QStringLiteral("PRO_TAREAS"));
    soloLectura_ = Bloqueo_Pantalla_Copia_Master(this, QStringLiteral("TAREAS_PUNTOS"), MI_Tarea.idTarea);
    Carga_Combo_Equipo();
    MODO = MI_Tarea.nueva || MI_Tarea.idTarea.isEmpty() ? QStringLiteral("ALTA") : QStringLiteral("MODIF");
    const QString tipo = tareas::tipoPedido(MI_Tarea.tipo, MI_Tarea.idTarea);
    if (tipo.isEmpty()) {
        MsgBox(QStringLiteral("Error en tipo de tarea: (") + MI_Tarea.tipo + QLatin1Char(')'), Boton::Aceptar,
               Icono::Ninguno);
        cargando_ = false;
        return false;
    }
    MI_Tarea.tipo = tipo;
    // A request without an identifier is a new task: it gets one of the project's own, never repeated.
    if (MI_Tarea.idTarea.isEmpty())
        MI_Tarea.idTarea =
            Nuevo_Id_Tarea(tipo == QLatin1String("PTO") ? QStringLiteral("PTO_") : QStringLiteral("TAR_"));
    const bool nueva = MODO == QLatin1String("ALTA") || !Buscar_Tarea(MI_Tarea.idTarea);
    if (nueva && MI_Tarea.almacenada) {
        // Never an empty "Nueva tarea" under the old code, which a save would store again.
        MsgBox(kTareaBorradaPorOtro, Boton::Aceptar, Icono::Exclamacion);
        cargando_ = false;
        return false;
    }
    if (nueva) {
        TB_CREADA_POR->setText(G_Usuario.Iniciales);
        // The day the item is raised, as it happens: an opening date records when, not what it is about.
        TB_FECHA_APERTURA->setDate(QDate::currentDate());
        if (!MI_Tarea.referencia.isEmpty())
            TB_CODIGO->setText(MI_Tarea.referencia);
    }
    // A work program's task keeps its program's key as its name: the caption takes what it asks instead.
    setWindowTitle(tituloTarea(tipo, nueva, TB_CODIGO->text(), programaCargado_.isEmpty() ? TB_NOMBRE->text() : QString(),
                               TB_DESCRIPCION->toPlainText()));
    Ajusta_Pantalla();
    cargando_ = false;
    return true;
}

void NARO_FR_TAREAS::Carga_Combo_Equipo()
{
    CBB_USUARIOS->clearRows();
    controles_tareas::anadeEquipo(CBB_USUARIOS);
    CBB_USUARIOS->setCurrentIndex(-1);
}

bool NARO_FR_TAREAS::Buscar_Tarea(const QString& id)
{
    Proceso p(QStringLiteral("Buscar_Tarea"));
    const auto leida = trap([&] { return tareas::leeTarea(G_Conexion, G_Proyecto.ID, id); });
    if (!leida || !*leida)
        return false;
    const tareas::FilaTarea& t = **leida;
    if (!t.creadaPor.isEmpty())
        TB_CREADA_POR->setText(Dame_Valor_Usuario(t.creadaPor, 2));
    if (t.fechaApertura.isValid())
        TB_FECHA_APERTURA->setDate(t.fechaApertura);
    asignadaCargada_ = t.asignadaA;
    if (!Pon_Valor_Combo(CBB_USUARIOS, t.asignadaA))
        CBB_USUARIOS->setCurrentIndex(-1);
    programaCargado_ = t.programa;
    if (t.prioridad == QLatin1String("A"))
        OP_PRIORIDAD[0]->setChecked(true);
    else if (t.prioridad == QLatin1String("M"))
        OP_PRIORIDAD[1]->setChecked(true);
    else if (t.prioridad == QLatin1String("B"))
        OP_PRIORIDAD[2]->setChecked(true);
    TB_CODIGO->setText(t.codigo);
    TB_NOMBRE->setText(t.nombre);
    nombreCargado_ = t.nombre;
    huellaCargada_ = t.huella;
    TB_DESCRIPCION->setPlainText(t.descripcion);
    TB_REFERENCIA->setText(t.referencia);
    TB_RESOLUCION->setPlainText(t.resolucion);
    TB_FECHA_CIERRE->ponFecha(t.fechaCierre);
    TB_CERRADA_POR->setText(t.cerradaPor.isEmpty() ? QString() : Dame_Valor_Usuario(t.cerradaPor, 2));
    TB_FECHA_REALIZADA->ponFecha(t.fechaRealizada);
    CK_MEMO->setChecked(t.memo);
    CK_RELEVANTE->setChecked(t.relevante);
    CK_DSCI->setChecked(t.dsci);
    CK_CARTA->setChecked(t.carta);
    bloqueaPorEstado(t.estado, t.cerradaPor, t.asignadaA, t.creadaPor);
    return true;
}

// A done or closed item keeps what was asked and found; only who may reopen it gets its date picker.
void NARO_FR_TAREAS::bloqueaPorEstado(const QString& estado, const QString& cerradaPor, const QString& asignada,
                                      const QString& creada)
{
    if (estado != QLatin1String("C") && estado != QLatin1String("R"))
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{TB_REFERENCIA, CBB_USUARIOS, OP_PRIORIDAD[0], OP_PRIORIDAD[1],
                                                      OP_PRIORIDAD[2], TB_CODIGO, TB_NOMBRE, TB_DESCRIPCION})
        w->setEnabled(false);
    if (estado == QLatin1String("C")) {
        TB_FECHA_CIERRE->setEnabled(Dame_Valor_Enabled(cerradaPor));
        TB_FECHA_REALIZADA->setEnabled(false);
        ponEditable(TB_RESOLUCION, false);
    } else {
        TB_FECHA_REALIZADA->setEnabled(Dame_Valor_Enabled(asignada));
        TB_FECHA_CIERRE->ponFecha({});
        TB_FECHA_CIERRE->setEnabled(Dame_Valor_Enabled(creada));
        ponEditable(TB_RESOLUCION, TB_FECHA_REALIZADA->fecha().isValid());
    }
}

void NARO_FR_TAREAS::ponEditable(QPlainTextEdit* t, bool si)
{
    t->setReadOnly(!si);
}

void NARO_FR_TAREAS::Ajusta_Pantalla()
{
    const QString& tipo = MI_Tarea.tipo;
    if ((tipo == QLatin1String("TAR") || tipo == QLatin1String("PRO")) && !programaCargado_.isEmpty()) {
        LB_PROGRAMA->setVisible(true);
        TB_PROGRAMA->setVisible(true);
        // Named as the task list names it: the program by its title in the library, the procedure by its
        // block. The stored name is the program's key and stays as it is (see Graba_Tarea).
        Proceso p(QStringLiteral("Ajusta_Pantalla"));
        const auto nombres = trap([&] {
            QHash<QString, QString> leidos;
            return std::pair{tareas::tituloPrograma(G_Conexion, programaCargado_, leidos),
                             tareas::bloqueDe(G_Conexion, programaCargado_).trimmed()};
        });
        const QString titulo = nombres ? nombres->first : programaCargado_.section(QLatin1Char('&'), 1, 1);
        TB_NOMBRE->setMaxLength(32767);
        TB_NOMBRE->setText(titulo);
        TB_NOMBRE->setReadOnly(true);
        TB_PROGRAMA->setPlainText(nombres && !nombres->second.isEmpty() ? titulo + QLatin1Char('\n') + nombres->second
                                                                        : titulo);
        if (tipo == QLatin1String("PRO"))
            TB_DESCRIPCION->setEnabled(false);
    }
    if (tipo == QLatin1String("PTO")) {
        FR_PUNTO->setVisible(true);
        OP_PRIORIDAD[0]->setChecked(true);
        FR_PRIORIDAD->setEnabled(false);
    }
}

void NARO_FR_TAREAS::marcaCambio()
{
    if (cargando_)
        return;
    VPF_SEMAFORO = kMarcaCambio;
    if (!soloLectura_)
        CB_GRABAR->setEnabled(true);
}

void NARO_FR_TAREAS::TB_FECHA_REALIZADA_Change()
{
    marcaCambio();
    const bool hecha = TB_FECHA_REALIZADA->fecha().isValid();
    TB_RESOLUCION->setEnabled(!hecha);
    TB_REFERENCIA->setEnabled(!hecha);
    if (!hecha)
        ponEditable(TB_RESOLUCION, true);
}

void NARO_FR_TAREAS::TB_FECHA_CIERRE_Change()
{
    marcaCambio();
    if (TB_FECHA_CIERRE->fecha().isValid()) {
        if (!TB_FECHA_REALIZADA->fecha().isValid() &&
            MsgBox(QStringLiteral("Se va a cerrar la tarea sin haber marcado la casilla de realizada.\r\n\r\n"
                                  "¿Está seguro de cerrar la tarea sin realizarla?"),
                   Boton::Si | Boton::No, Icono::Exclamacion, TITULO_VELMO + QStringLiteral(" Cerrando tarea"),
                   Boton::No) != Boton::Si) {
            TB_FECHA_CIERRE->ponFecha({});
            return;
        }
        TB_CERRADA_POR->setText(G_Usuario.Iniciales);
        TB_FECHA_REALIZADA->setEnabled(false);
    } else {
        TB_FECHA_REALIZADA->setEnabled(Dame_Valor_Enabled(asignadaCargada_));
        TB_CERRADA_POR->clear();
        const bool hecha = TB_FECHA_REALIZADA->fecha().isValid();
        TB_RESOLUCION->setEnabled(!hecha);
        TB_REFERENCIA->setEnabled(!hecha);
    }
}

bool NARO_FR_TAREAS::Graba_Tarea(const QString& id)
{
    if (VPF_SEMAFORO.isEmpty()) {
        CB_GRABAR->setEnabled(false);
        return false;
    }
    Proceso p(QStringLiteral("Graba_Tarea"));
    tareas::EntradaTarea e;
    e.creadaPor = TB_CREADA_POR->text();
    e.fechaApertura = TB_FECHA_APERTURA->date();
    e.asignadaA = CBB_USUARIOS->value();
    e.prioridad = OP_PRIORIDAD[0]->isChecked()   ? QStringLiteral("A")
                  : OP_PRIORIDAD[1]->isChecked() ? QStringLiteral("M")
                  : OP_PRIORIDAD[2]->isChecked() ? QStringLiteral("B")
                                                 : QString();
    e.codigo = TB_CODIGO->text();
    e.nombre = programaCargado_.isEmpty() ? TB_NOMBRE->text() : nombreCargado_;
    e.descripcion = TB_DESCRIPCION->toPlainText();
    e.referencia = TB_REFERENCIA->text();
    e.resolucion = TB_RESOLUCION->toPlainText();
    e.memo = CK_MEMO->isChecked();
    e.relevante = CK_RELEVANTE->isChecked();
    e.dsci = CK_DSCI->isChecked();
    e.carta = CK_CARTA->isChecked();
    e.fechaRealizada = TB_FECHA_REALIZADA->fecha();
    e.fechaCierre = TB_FECHA_CIERRE->fecha();
    e.cerradaPor = TB_CERRADA_POR->text();
    e.leida = huellaCargada_;
    if (MODO == QLatin1String("ALTA") && TB_CREADA_POR->text().trimmed().isEmpty())
        TB_CREADA_POR->setText(G_Usuario.Iniciales);
    const auto hecho = trap([&] {
        return tareas::grabaTarea(G_Conexion, G_Proyecto.ID, id, MI_Tarea.tipo, MODO == QLatin1String("ALTA"), e,
                                  {G_Usuario.ID, G_Usuario.Iniciales});
    });
    if (!hecho)
        return false;
    switch (hecho->resultado) {
        case tareas::Resultado::Encontrada:
            MsgBox(QStringLiteral("Tarea encontrada"), Boton::Aceptar, Icono::Ninguno);
            return false;
        case tareas::Resultado::Faltan:
            MsgBox(hecho->mensaje, Boton::Aceptar, Icono::Critico);
            return false;
        case tareas::Resultado::Cambiada:
            MsgBox(hecho->mensaje, Boton::Aceptar, Icono::Exclamacion);
            return false;
        case tareas::Resultado::Grabada:
            break;
    }
    // From now on the row exists: a second save of this window updates it.
    MODO = QStringLiteral("MODIF");
    huellaCargada_ = hecho->huella;
    VPF_SEMAFORO.clear();
    CB_GRABAR->setEnabled(false);
    // Whoever opened the task follows it, and the open task list is read again (the task may have been
    // raised from the toolbar or a paper).
    if (MI_Tarea.grabada)
        MI_Tarea.grabada(e.descripcion);
    if (auto* lista = qobject_cast<NARO_FR_GESTION_TAREAS*>(
                 WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_GESTION_TAREAS"))))
        lista->Refresca_Lista();
    return true;
}

void NARO_FR_TAREAS::CB_GRABAR_Click()
{
    const bool grabada = Graba_Tarea(MI_Tarea.idTarea);
    Refresca_Alerta_Tareas();
    if (grabada)
        Descargar();
}

void NARO_FR_TAREAS::CB_SALIR_Click()
{
    if (!soloLectura_ && !VPF_SEMAFORO.isEmpty()) {
        if (MsgBoxBorrar(kPreguntaCerrarSinGrabar, Icono::Pregunta) != Boton::Si) {
            CB_GRABAR->setEnabled(true);
            return;
        }
        VPF_SEMAFORO.clear();
        CB_GRABAR->setEnabled(false);
    }
    Descargar();
}

void NARO_FR_TAREAS::CB_GRABAR_Y_MAIL_Click()
{
    OutLook_Captura(QStringLiteral(" "), window());
}

void NARO_FR_TAREAS::CB_Ref_1_Click()
{
    Abre_Referencia_Tarea(TB_CODIGO->text());
}

void NARO_FR_TAREAS::CB_Ref_2_Click()
{
    Abre_Referencia_Tarea(TB_REFERENCIA->text());
}
