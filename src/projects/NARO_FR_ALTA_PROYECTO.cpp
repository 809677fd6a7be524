#include "projects/NARO_FR_ALTA_PROYECTO.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/combos.h"
#include "core/ui/limite_textos.h"
#include "core/ui/lista_que_se_refresca.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_model.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "projects/NARO_FR_ALTA_PROYECTO_2.h"
#include "projects/alta_proyecto.h"
#include "projects/listas_proyecto.h"
#include "core/ui/tecleo_fecha.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor kColorGrabarGris{0xDD, 0xDD, 0xDD};
const QDate kSinFecha{1900, 1, 1};

// Pictures of the access states, drawn as the colour of the state cell: green, yellow, red.
QColor colorEstado(const QString& estado)
{
    if (estado == proyectos::kPermitido)
        return QColor(0, 160, 0);
    if (estado == proyectos::kSoloLectura)
        return QColor(230, 200, 0);
    if (estado == proyectos::kDenegado)
        return QColor(200, 0, 0);
    return {};
}

MultiColumnCombo* prepara(MultiColumnCombo* c, const char* nombre, const QStringList& columnas, int mostrada)
{
    c->setObjectName(QString::fromLatin1(nombre));
    c->setColumns(columnas);
    c->setDisplayColumn(mostrada);
    return c;
}

MultiColumnCombo* combo(QWidget* padre, const char* nombre, const QStringList& columnas, int mostrada = 1)
{
    return prepara(new MultiColumnCombo(padre), nombre, columnas, mostrada);
}

void llena(MultiColumnCombo* c, const listas_proyecto::Filas& filas)
{
    for (const QStringList& f : filas)
        c->addRow(f);
}

// A closed list is wide enough to show any of its entries whole ("SISTEMA DE REFERENCIAS VELMO"), up to
// `maximo` characters: a longer entry (a project's description) is cut rather than widen the window.
void anchoParaSusFilas(MultiColumnCombo* c, int maximo)
{
    const QFontMetrics fm(c->font());
    int texto = 0;
    for (int r = 0; r < c->rows(); ++r)
        texto = std::max(texto, fm.horizontalAdvance(c->cell(r, c->modelColumn())));
    texto = std::min(texto, fm.averageCharWidth() * maximo);
    QStyleOptionComboBox opcion;
    opcion.initFrom(c);
    const QSize caja = c->style()->sizeFromContents(QStyle::CT_ComboBox, &opcion, QSize(texto, fm.height()), c);
    c->setMinimumWidth(std::max(c->minimumSizeHint().width(), caja.width()));
}

MultiColumnCombo* comboQueSeRefresca(QWidget* padre, const char* nombre, const QStringList& columnas, int mostrada,
                                     listas_proyecto::Filas (*lee)(Conexion&), const QString& aviso)
{
    return prepara(new ListaQueSeRefresca(padre, lee, aviso), nombre, columnas, mostrada);
}

// What an empty list of clients or auditors says. Opening their window from the menu closes this card
// (the main window opens one window at a time), so only what another user adds meanwhile keeps what was
// typed here.
QString listaVacia(const QString& plural, const QString& cual, const QString& ventana)
{
    return QStringLiteral("No hay %1 dados de alta. Se da de alta %2 en \"%3\".\r\n\r\nSi lo hace otro usuario "
                          "(su administrador), vuelva a abrir esta lista cuando esté hecho: lo escrito en esta ficha "
                          "se conserva. Si lo hace usted, abrir \"%3\" desde el menú cierra esta ficha (lo "
                          "pregunta antes) y lo escrito en ella se pierde: dé de alta primero %2 y después el "
                          "proyecto.")
        .arg(plural, cual, ventana);
}

QLineEdit* texto(QWidget* padre, const char* nombre)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    return t;
}

QDateEdit* fecha(QWidget* padre, const char* nombre)
{
    auto* d = new QDateEdit(padre);
    d->setObjectName(QString::fromLatin1(nombre));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kSinFecha);
    d->setSpecialValueText(QStringLiteral(" "));
    TecleoFecha::instala(d);
    return d;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& titulo)
{
    auto* b = new QPushButton(titulo, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

// Another area's dialogue, by name; "Formulario no encontrado" when none is registered under it.
void abreModal(const QString& nombre)
{
    QString error;
    QWidget* w = WindowRegistry::instance().create(nombre, &error);
    if (!w) {
        MsgBox(error);
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(w))
        d->exec();
    else
        w->show();
}

}  // namespace

void NARO_FR_ALTA_PROYECTO::vaciaFecha(QDateEdit* f)
{
    f->setDate(kSinFecha);
}

bool NARO_FR_ALTA_PROYECTO::tieneFecha(const QDateEdit* f)
{
    return f->date() != kSinFecha;
}

NARO_FR_ALTA_PROYECTO::NARO_FR_ALTA_PROYECTO(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_ALTA_PROYECTO"));
    setWindowTitle(QStringLiteral("Proyectos"));
    setAttribute(Qt::WA_DeleteOnClose);
    construye();
    conecta();
    Form_Load();
    for (MultiColumnCombo* c : findChildren<MultiColumnCombo*>())
        anchoParaSusFilas(c, 40);
    // The fields' grid measures itself again with those widths (a nested layout keeps its old measure
    // until its top layout is activated).
    desplazable_->widget()->layout()->activate();
    // Whole when the screen has room for it, else as large as the screen: the fields scroll. (A scroll
    // area asks for a small box whatever it holds; the window asks for what the fields need.)
    const QSize entero = sizeHint() - desplazable_->sizeHint() + desplazable_->widget()->sizeHint();
    if (const QScreen* pantalla = screen())
        resize(entero.boundedTo(pantalla->availableGeometry().size()));
}

void NARO_FR_ALTA_PROYECTO::construye()
{
    const QStringList anio{QStringLiteral("Año")};
    TB_PROYECTO = texto(this, "TB_PROYECTO");
    TB_DESCRIPCION = texto(this, "TB_DESCRIPCION");
    CBB_CLIENTE = comboQueSeRefresca(
        this, "CBB_CLIENTE", {QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Cliente")}, 2,
        listas_proyecto::clientes, listaVacia(QStringLiteral("clientes"), QStringLiteral("el cliente"),
                                              QStringLiteral("Gestión de clientes")));
    CBB_AUDITOR = comboQueSeRefresca(
        this, "CBB_AUDITOR", {QStringLiteral("ID"), QStringLiteral("Auditor")}, 1, listas_proyecto::auditores,
        listaVacia(QStringLiteral("auditores"), QStringLiteral("la sociedad o el auditor"),
                   QStringLiteral("Gestión de auditores")));
    CBB_PROYECTOS = combo(this, "CBB_PROYECTOS",
                          {QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Descripción"),
                           QStringLiteral("Cliente"), QStringLiteral("Ejercicio")},
                          2);
    CBB_ESTADO = combo(this, "CBB_ESTADO", {QStringLiteral("ID"), QStringLiteral("Descripción")});
    CB_ANIO_INICIO_CONTRATO = combo(this, "CB_ANIO_INICIO_CONTRATO", anio, 0);
    CB_ANIO_AUDITADO = combo(this, "CB_ANIO_AUDITADO", anio, 0);
    CB_ANIO_FIN_CONTRATO = combo(this, "CB_ANIO_FIN_CONTRATO", anio, 0);
    CBB_TIPO_TRABAJO = combo(this, "CBB_TIPO_TRABAJO",
                             {QStringLiteral("ID"), QStringLiteral("Tipo de trabajo"), QStringLiteral("Comentario")});
    DT_CIERRE = fecha(this, "DT_CIERRE");
    DT_EMISION_INFORME = fecha(this, "DT_EMISION_INFORME");
    CBB_PROVINCIA = combo(this, "CBB_PROVINCIA", {QStringLiteral("ID"), QStringLiteral("Provincia")});
    CBB_PLAN_CONTABLE = combo(this, "CBB_PLAN_CONTABLE", {QStringLiteral("ID"), QStringLiteral("Plan contable")});
    TB_HONORARIOS = texto(this, "TB_HONORARIOS");
    TB_HONORARIOS_FACTURADOS = texto(this, "TB_HONORARIOS_FACTURADOS");
    CB_MONEDA = combo(this, "CB_MONEDA", {QStringLiteral("ID"), QStringLiteral("Moneda")});
    TB_HONORARIOS_OTROS = texto(this, "TB_HONORARIOS_OTROS");
    TB_NEGOCIO_ENTIDAD = texto(this, "TB_NEGOCIO_ENTIDAD");
    CBB_SOCIO = combo(this, "CBB_SOCIO", {QStringLiteral("ID"), QStringLiteral("Nombre")});
    CBB_GERENTE = combo(this, "CBB_GERENTE", {QStringLiteral("ID"), QStringLiteral("Nombre")});
    CBB_JEFE = combo(this, "CBB_JEFE", {QStringLiteral("ID"), QStringLiteral("Nombre")});
    CBB_SIS_REF = combo(this, "CBB_SIS_REF", {QStringLiteral("ID"), QStringLiteral("Sistema de referencias")});
    CBB_DOC_DINAMICOS = combo(this, "CBB_DOC_DINAMICOS", {QStringLiteral("ID"), QStringLiteral("Documentos dinámicos")});
    TB_MEMO_1 = texto(this, "TB_MEMO_1");
    TB_MEMO_2 = texto(this, "TB_MEMO_2");
    for (MultiColumnCombo* c : findChildren<MultiColumnCombo*>())
        c->setColumnHidden(0, c->displayColumn() != 0);

    MGR_PERMISOS = new Grid(this);
    MGR_PERMISOS->setObjectName(QStringLiteral("MGR_PERMISOS"));
    MGR_PERMISOS->setFixedRows(0);
    MGR_PERMISOS->setCols(6);
    const QStringList cabeceras{QStringLiteral("Column 0"), QStringLiteral("NOMBRE"),   QStringLiteral("PERFIL"),
                                QStringLiteral("ESTADO"),   QStringLiteral("ESTADO_G"), QStringLiteral("ID_PERFIL")};
    for (int c = 0; c < cabeceras.size(); ++c)
        MGR_PERMISOS->setColumnCaption(c, cabeceras.at(c));
    for (int c : {0, 4, 5})
        MGR_PERMISOS->setColHidden(c, true);
    // A member's name and profile read whole ("ADMINISTRADOR", a name and two surnames).
    for (int c : {1, 2})
        MGR_PERMISOS->setColumnWidthTwips(c, 2700);
    MGR_PERMISOS->setRowSelection(true);

    LB_ID_PROYECTO = new QLabel(this);
    LB_ID_PROYECTO->setObjectName(QStringLiteral("LB_ID_PROYECTO"));
    LB_ID_PROYECTO->hide();
    LB_ESTADO = new QLabel(this);
    LB_ESTADO->setObjectName(QStringLiteral("LB_ESTADO"));
    LB_ESTADO->hide();
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"));
    CB_GRABAR->setToolTip(QStringLiteral("Grabr los cambios"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"));
    CB_ANADIR = boton(this, "CB_ANADIR", QStringLiteral("Añadir"));
    CB_BORRAR = boton(this, "CB_BORRAR", QStringLiteral("Borrar"));
    BN_AYUDA_PRO_PADRE = boton(this, "BN_AYUDA_PRO_PADRE", QStringLiteral("?"));

    auto* campos = new QGridLayout;
    const std::pair<const char*, QWidget*> filas[] = {
        {"Código:", TB_PROYECTO},
        {"Descripción:", TB_DESCRIPCION},
        {"Cliente:", CBB_CLIENTE},
        {"Proye. padre:", CBB_PROYECTOS},
        {"Auditor:", CBB_AUDITOR},
        {"Situación actual del proyecto:", CBB_ESTADO},
        {"Ejercicio inicial de contrato:", CB_ANIO_INICIO_CONTRATO},
        {"Ejercicio auditado:", CB_ANIO_AUDITADO},
        {"Ejercicio final de contrato:", CB_ANIO_FIN_CONTRATO},
        {"Tipo de trabajo:", CBB_TIPO_TRABAJO},
        {"Fecha de cierre:", DT_CIERRE},
        {"Fecha de emisión de informe:", DT_EMISION_INFORME},
        {"Plan contable inicial:", CBB_PLAN_CONTABLE},
        {"Provincia:", CBB_PROVINCIA},
        {"Moneda:", CB_MONEDA},
        {"Honorarios facturados (€):", TB_HONORARIOS},
        {"Honorarios facturados (Horas):", TB_HONORARIOS_FACTURADOS},
        {"Cifra de negocios de la entidad auditada:", TB_NEGOCIO_ENTIDAD},
        {"Honorarios facturados por otros trabajos:", TB_HONORARIOS_OTROS},
        {"Sistema de referencia:", CBB_SIS_REF},
        {"Generar documentos dinamicos Velmo:", CBB_DOC_DINAMICOS},
        {"Socio:", CBB_SOCIO},
        {"Gerente:", CBB_GERENTE},
        {"Jefe de equipo:", CBB_JEFE},
        {"Memo 1:", TB_MEMO_1},
        {"Memo 2:", TB_MEMO_2},
    };
    int f = 0;
    for (const auto& [etiqueta, control] : filas) {
        const int columna = f < 13 ? 0 : 2;
        const int fila = f < 13 ? f : f - 13;
        campos->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, columna);
        campos->addWidget(control, fila, columna + 1);
        ++f;
    }
    campos->addWidget(BN_AYUDA_PRO_PADRE, 3, 4);

    auto* leyenda = new QHBoxLayout;
    for (const QString& estado : {proyectos::kDenegado, proyectos::kPermitido, proyectos::kSoloLectura}) {
        auto* disco = new QLabel(this);
        disco->setFixedSize(18, 18);
        disco->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px;").arg(colorEstado(estado).name()));
        leyenda->addWidget(new QLabel(estado == proyectos::kDenegado    ? QStringLiteral("Denegado")
                                      : estado == proyectos::kPermitido ? QStringLiteral("Permitido")
                                                                        : QStringLiteral("Solo Lectura"),
                                      this));
        leyenda->addWidget(disco);
    }
    leyenda->addStretch();
    leyenda->addWidget(CB_ANADIR);
    leyenda->addWidget(CB_BORRAR);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_SALIR);

    // The fields and the team scroll when the screen is smaller than the window; "Grabar" and "Salir"
    // stay in sight below them.
    auto* contenido = new QWidget(this);
    contenido->setObjectName(QStringLiteral("contenido"));
    auto* dentro = new QVBoxLayout(contenido);
    dentro->addLayout(campos);
    dentro->addWidget(MGR_PERMISOS);
    dentro->addLayout(leyenda);
    desplazable_ = new QScrollArea(this);
    desplazable_->setWidget(contenido);
    desplazable_->setWidgetResizable(true);
    desplazable_->setFrameShape(QFrame::NoFrame);
    desplazable_->viewport()->setAutoFillBackground(false);  // the window's background shows through
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(desplazable_, 1);
    principal->addLayout(botones);
}

void NARO_FR_ALTA_PROYECTO::conecta()
{
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO::CB_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO::CB_SALIR_Click);
    connect(CB_ANADIR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO::CB_ANADIR_Click);
    connect(CB_BORRAR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO::CB_BORRAR_Click);
    connect(BN_AYUDA_PRO_PADRE, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO_2::BN_AYUDA_PRO_PADRE_Click);
    connect(MGR_PERMISOS, &Grid::dblClick, this, &NARO_FR_ALTA_PROYECTO::MGR_PERMISOS_dblClick);
    // The picker appends rows itself; each row's state cell is painted from its code.
    connect(MGR_PERMISOS->gridModel(), &QAbstractItemModel::rowsInserted, this, &NARO_FR_ALTA_PROYECTO::pintaEstados);
    connect(MGR_PERMISOS->gridModel(), &QAbstractItemModel::dataChanged, this, &NARO_FR_ALTA_PROYECTO::pintaEstados);

    for (MultiColumnCombo* c : findChildren<MultiColumnCombo*>()) {
        if (c == CBB_SIS_REF || c == CBB_DOC_DINAMICOS)
            continue;
        connect(c, &QComboBox::activated, this, [this, c] {
            Perder_Foco(c);
            if (c == CBB_PROYECTOS)
                CBB_PROYECTOS_Click();
            if (c == CB_ANIO_AUDITADO)
                proponeCierre();
        });
        if (c != CBB_PROVINCIA)
            c->installEventFilter(this);
    }
    CBB_SIS_REF->installEventFilter(this);
    for (QLineEdit* t : findChildren<QLineEdit*>()) {
        if (t->parentWidget() != desplazable_->widget())
            continue;
        connect(t, &QLineEdit::textChanged, this, [this, t] { Perder_Foco(t); });
        t->installEventFilter(this);
    }
    connect(DT_CIERRE, &QDateEdit::dateChanged, this, [this] {
        if (!Cargando && !proponiendoCierre_)
            cierrePropuesto_ = false;
    });
    for (QDateEdit* d : {DT_CIERRE, DT_EMISION_INFORME}) {
        connect(d, &QDateEdit::dateChanged, this, [this, d] { Perder_Foco(d); });
        d->installEventFilter(this);
    }
}

bool NARO_FR_ALTA_PROYECTO::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* campo = qobject_cast<QWidget*>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        // Amounts take the decimal comma only: a typed full stop never reaches them.
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->text() == QLatin1String(".") && (objeto == TB_HONORARIOS || objeto == TB_HONORARIOS_FACTURADOS ||
                                                    objeto == TB_HONORARIOS_OTROS || objeto == TB_NEGOCIO_ENTIDAD))
            return true;
    } else if (evento->type() == QEvent::KeyRelease && objeto == CBB_SIS_REF) {
        Perder_Foco(CBB_SIS_REF);
    } else if (evento->type() == QEvent::FocusOut && campo && objeto != CBB_SIS_REF) {
        const bool marcaAlSalir = qobject_cast<MultiColumnCombo*>(campo) || campo == TB_HONORARIOS_FACTURADOS ||
                                  campo == TB_HONORARIOS_OTROS || campo == TB_NEGOCIO_ENTIDAD || campo == TB_MEMO_1 ||
                                  campo == TB_MEMO_2 || campo == DT_EMISION_INFORME;
        if (marcaAlSalir)
            Perder_Foco(campo);
    }
    return Ventana::eventFilter(objeto, evento);
}

// A new project's closing date is only proposed (31/12 of the last year closed): until the user sets
// one, choosing the audited year moves it into that year.
void NARO_FR_ALTA_PROYECTO::proponeCierre()
{
    bool esAnio = false;
    const int anio = CB_ANIO_AUDITADO->value().toInt(&esAnio);
    if (!cierrePropuesto_ || !esAnio || !LB_ID_PROYECTO->text().isEmpty())
        return;
    const QDate actual = DT_CIERRE->date();
    proponiendoCierre_ = true;
    DT_CIERRE->setDate(QDate(anio, actual.month(), qMin(actual.day(), QDate(anio, actual.month(), 1).daysInMonth())));
    proponiendoCierre_ = false;
}

// The title bar (or the main window closing its windows) asks as the exit button does; the save and
// Cerrar_Ventana_Pregunta close through sale(), having decided already.
void NARO_FR_ALTA_PROYECTO::closeEvent(QCloseEvent* evento)
{
    if (saliendo_ || confirmaSalida())
        evento->accept();
    else
        evento->ignore();
}

void NARO_FR_ALTA_PROYECTO::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    Cargando = true;
    int fondo = 0;
    Pinta_Fondo(fondo);
    // "0" is no current project: the window then creates one instead of editing a row that is not there.
    if (G_Parametros_Menu == QLatin1String("ABRIR_ACTIVO"))
        G_Id_Seleccionado = G_Proyecto.ID.trimmed() == QLatin1String("0") ? QString() : G_Proyecto.ID;
    Traer_Plan = 0;
    LB_ID_PROYECTO->setText(G_Id_Seleccionado.trimmed());
    VPF_SEMAFORO.clear();
    Tipo_Herencia = 0;
    if (!LB_ID_PROYECTO->text().isEmpty()) {
        CBB_SIS_REF->setEnabled(false);
        CBB_DOC_DINAMICOS->setEnabled(false);
    }
    Carga_Combos();
    // The text boxes take no more characters than their columns hold.
    Limita_Textos(QStringLiteral("USU_PROYECTOS"), {{TB_PROYECTO, QStringLiteral("CODIGO")},
                                                    {TB_DESCRIPCION, QStringLiteral("DESCRIPCION")}});
    if (LB_ID_PROYECTO->text().isEmpty()) {
        Pon_Valor_Combo(CBB_ESTADO, QStringLiteral("0"));
        TB_PROYECTO->clear();
        TB_DESCRIPCION->clear();
        TB_NEGOCIO_ENTIDAD->clear();
        const QDate hoy = QDate::currentDate();
        DT_CIERRE->setDate(QDate(hoy.month() <= 7 ? hoy.year() - 1 : hoy.year(), 12, 31));
        vaciaFecha(DT_EMISION_INFORME);
        // The general chart of the year's law; this installation ships it under its own code ("PGC2007"),
        // so where no plan has the conventional code the product's own chart of that year is proposed.
        const bool de2007 = hoy.year() > 2007;
        if (!Pon_Valor_Combo(CBB_PLAN_CONTABLE, de2007 ? QStringLiteral("2007_GENERAL") : QStringLiteral("1990_GENERAL")))
            trap([&] {
                Recordset rs = G_Conexion.consulta(
                    "SELECT CODIGO FROM USU_CON_PLANES_CONTABLES WHERE ID_PROYECTO = -999 AND AGNO = ? "
                    "ORDER BY BLOQUEO_SISTEMA DESC, CODIGO LIMIT 1",
                    {de2007 ? QStringLiteral("2007") : QStringLiteral("1990")});
                if (!rs.Eof())
                    Pon_Valor_Combo(CBB_PLAN_CONTABLE, rs.Fields(0).toString());
            });
    } else {
        Carga_Datos_Proyecto();
    }
    if (!CBB_PROYECTOS->value().isEmpty() && CBB_PROYECTOS->value() != QLatin1String("0"))
        CBB_PROYECTOS->setEnabled(false);
    cierrePropuesto_ = LB_ID_PROYECTO->text().isEmpty();
    CARGA_TAG();
    pintaGrabar(kColorGrabarGris);
    Cargando = false;
    Bloqueo_Pantalla_Servidor_Local(this);
}

void NARO_FR_ALTA_PROYECTO::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trap([&] { llena(CBB_CLIENTE, listas_proyecto::clientes(G_Conexion)); });
    CBB_PROYECTOS->addRow(
        {QString(), QString(), QStringLiteral("Sin proyecto padre"), QStringLiteral("Sin proyecto padre"), QString()});
    trap([&] { llena(CBB_PROYECTOS, listas_proyecto::proyectosPadre(G_Conexion)); });
    Pon_Valor_Combo(CBB_PROYECTOS, QString());
    llena(CBB_ESTADO, {{QStringLiteral("0"), QStringLiteral("Abierto")},
                       {QStringLiteral("1"), QStringLiteral("Cerrado")},
                       {QStringLiteral("2"), QStringLiteral("Solo lectura")}});
    Pon_Valor_Combo(CBB_ESTADO, QStringLiteral("0"));
    trap([&] { llena(CBB_AUDITOR, listas_proyecto::auditores(G_Conexion)); });
    for (int anio = 2000; anio <= 2050; ++anio)
        for (MultiColumnCombo* c : {CB_ANIO_AUDITADO, CB_ANIO_FIN_CONTRATO, CB_ANIO_INICIO_CONTRATO})
            c->addRow({QString::number(anio)});
    trap([&] { llena(CBB_TIPO_TRABAJO, listas_proyecto::tiposTrabajo(G_Conexion)); });
    CBB_PLAN_CONTABLE->addRow({QString(), QStringLiteral("Sin plan contable")});
    trap([&] { llena(CBB_PLAN_CONTABLE, listas_proyecto::planes(G_Conexion)); });
    trap([&] { llena(CBB_PROVINCIA, listas_proyecto::provincias(G_Conexion)); });
    CB_MONEDA->addRow({QStringLiteral("0"), QStringLiteral("€")});
    Pon_Valor_Combo(CB_MONEDA, QStringLiteral("0"));
    trap([&] {
        const listas_proyecto::Filas usuarios = listas_proyecto::usuarios(G_Conexion);
        for (MultiColumnCombo* c : {CBB_JEFE, CBB_SOCIO, CBB_GERENTE})
            llena(c, usuarios);
    });
    llena(CBB_DOC_DINAMICOS,
          {{QStringLiteral("0"), QStringLiteral("SI")}, {QStringLiteral("1"), QStringLiteral("NO")}});
    Pon_Valor_Combo(CBB_DOC_DINAMICOS, QStringLiteral("1"));
    trap([&] { llena(CBB_SIS_REF, listas_proyecto::sistemas(G_Conexion)); });
    Pon_Valor_Combo(CBB_SIS_REF, QStringLiteral("0"));
    for (MultiColumnCombo* c :
         {CBB_CLIENTE, CBB_AUDITOR, CB_ANIO_AUDITADO, CB_ANIO_FIN_CONTRATO, CB_ANIO_INICIO_CONTRATO, CBB_TIPO_TRABAJO,
          CBB_PROVINCIA, CBB_JEFE, CBB_SOCIO, CBB_GERENTE})
        c->setCurrentIndex(-1);
    // Each list opens as wide as its texts ("PROCEDIMIENTOS ACORDADOS" whole).
    for (MultiColumnCombo* c : findChildren<MultiColumnCombo*>())
        if (auto* vista = qobject_cast<QTableView*>(c->view()))
            vista->resizeColumnsToContents();
    QApplication::restoreOverrideCursor();
}

void NARO_FR_ALTA_PROYECTO::Carga_Datos_Proyecto()
{
    Proceso p(QStringLiteral("Carga_Datos_Proyecto"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Pon_Valor_Combo(CBB_SIS_REF, QStringLiteral("0"));
    const auto cargado = trap([&] { return proyectos::cargar(G_Conexion, LB_ID_PROYECTO->text().toInt()); });
    QApplication::restoreOverrideCursor();
    if (!cargado || !*cargado)
        return;
    const proyectos::FichaProyecto& f = (*cargado)->ficha;
    auto pon = [](MultiColumnCombo* c, const QString& v) {
        if (!v.isEmpty())
            Pon_Valor_Combo(c, v);
    };
    TB_PROYECTO->setText(f.codigo);
    TB_DESCRIPCION->setText(f.descripcion);
    Pon_Valor_Combo(CBB_PROYECTOS, f.padre == QLatin1String("0") ? QString() : f.padre);
    // A project without closing date shows none, and saving it writes none.
    if (f.fechaCierre)
        DT_CIERRE->setDate(*f.fechaCierre);
    else
        vaciaFecha(DT_CIERRE);
    if (f.fechaEmision)
        DT_EMISION_INFORME->setDate(*f.fechaEmision);
    else
        vaciaFecha(DT_EMISION_INFORME);
    pon(CBB_TIPO_TRABAJO, f.tipoTrabajo);
    pon(CBB_PLAN_CONTABLE, f.planContable);
    pon(CBB_CLIENTE, f.cliente);
    LB_ESTADO->setText(f.situacionCargada);
    TB_NEGOCIO_ENTIDAD->setText(f.negocio);
    pon(CB_ANIO_INICIO_CONTRATO, f.ejercicioInicial);
    pon(CB_ANIO_AUDITADO, f.ejercicioAuditado);
    pon(CB_ANIO_FIN_CONTRATO, f.ejercicioFinal);
    pon(CBB_PROVINCIA, f.provincia);
    TB_HONORARIOS->setText(f.honorarios);
    TB_HONORARIOS_FACTURADOS->setText(f.horas);
    TB_HONORARIOS_OTROS->setText(f.otros);
    pon(CBB_AUDITOR, f.auditor);
    pon(CBB_SOCIO, f.socio);
    pon(CBB_GERENTE, f.gerente);
    pon(CBB_JEFE, f.jefe);
    TB_MEMO_1->setText(f.memo1);
    TB_MEMO_2->setText(f.memo2);
    pon(CB_MONEDA, f.moneda);
    pon(CBB_SIS_REF, f.sistemaRef);
    pon(CBB_ESTADO, f.estado);
    // No column keeps the choice made at creation: the list says whether the project holds its dynamic
    // documents, so a project created with "SI" does not reopen saying "NO".
    const auto dinamicos = trap([&] {
        return !G_Conexion
                    .consulta(QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_FICHEROS WHERE TIPO = 2 AND ID_PROYECTO = ? "
                                             "LIMIT 1"),
                              {LB_ID_PROYECTO->text().toInt()})
                    .Eof();
    });
    Pon_Valor_Combo(CBB_DOC_DINAMICOS, dinamicos && *dinamicos ? QStringLiteral("0") : QStringLiteral("1"));
    Usuarios_Iniciales = (*cargado)->usuariosIniciales;
    Huella_Cargada = (*cargado)->huella;
    for (const proyectos::Miembro& m : (*cargado)->equipo)
        MGR_PERMISOS->addRow({m.id, m.nombre, m.perfil, QString(), m.estado, m.idPerfil});
    pintaEstados();
}

bool NARO_FR_ALTA_PROYECTO::esMiembro(const QString& idUsuario) const
{
    for (int r = 0; r < MGR_PERMISOS->rows(); ++r)
        if (MGR_PERMISOS->text(r, 0) == idUsuario)
            return true;
    return false;
}

// A member added is an unsaved change: closing the window must ask.
void NARO_FR_ALTA_PROYECTO::anadeMiembro(const QString& fila)
{
    MGR_PERMISOS->addItem(fila);  // the new row is painted as it is inserted
    marcaEquipo();
}

// The team changed: an entry of its own, which no field's return to its loaded value takes away.
void NARO_FR_ALTA_PROYECTO::marcaEquipo()
{
    Marca_Edicion();
    pintaGrabar(kColorGrabarConCambios);
}

void NARO_FR_ALTA_PROYECTO::pintaEstados()
{
    if (pintando_)
        return;
    pintando_ = true;
    for (int r = 0; r < MGR_PERMISOS->rows(); ++r)
        MGR_PERMISOS->setCellBackColor(r, 3, colorEstado(MGR_PERMISOS->text(r, 4)));
    pintando_ = false;
}

void NARO_FR_ALTA_PROYECTO::pintaGrabar(const QColor& color)
{
    CB_GRABAR->setProperty(kPropiedadGradiente, color);
    CB_GRABAR->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 %1, stop:1 %2); }")
                                 .arg(color.lighter(180).name(), color.name()));
}

void NARO_FR_ALTA_PROYECTO::Perder_Foco(QWidget* campo)
{
    if (Cargando || !campo)
        return;
    const QString nombre = campo->objectName();
    const QString entrada = QLatin1Char('$') + nombre + QLatin1Char('$');
    auto anota = [&] {
        if (!VPF_SEMAFORO.contains(entrada))
            VPF_SEMAFORO += entrada + QStringLiteral("#");
    };
    auto quita = [&] {
        if (!VPF_SEMAFORO.contains(entrada))
            return;
        QString nueva;
        const QStringList piezas = VPF_SEMAFORO.split(QLatin1Char('#'));
        for (const QString& e : piezas) {
            const QString n = e.mid(1, e.size() - 2);
            if (!n.isEmpty() && n != nombre)
                nueva += e + QLatin1Char('#');
        }
        VPF_SEMAFORO = nueva;
    };
    // A list is compared with its loaded value as a text field is: passing through a list, or an empty
    // one, without choosing anything is no change the closing must ask about.
    const bool esLista = qobject_cast<MultiColumnCombo*>(campo) != nullptr;
    const bool esFecha = qobject_cast<QDateEdit*>(campo) != nullptr;
    const QString actual = ventana::valorMostrado(campo).toString();
    const QString cargado = campo->property(kPropiedadTag).toString();
    auto pintaCampo = [campo](const QColor& color, bool lista) {
        QPalette p = campo->palette();
        p.setColor(QPalette::Base, color);
        if (lista)
            p.setColor(QPalette::Button, color);
        campo->setPalette(p);
    };
    if ((esFecha ? actual.trimmed() != cargado.trimmed() : actual != cargado)) {
        if (esLista)
            pintaCampo(kColorCampoCambiado, true);
        pintaGrabar(kColorGrabarConCambios);
        anota();
        return;
    }
    if (!esFecha)
        pintaCampo(ventana::colorCampoNormal(campo), esLista);
    quita();
    pintaGrabar(!VPF_SEMAFORO.isEmpty() ? kColorGrabarConCambios : esFecha ? kColorGrabarSinCambios : kColorGrabarGris);
}

void NARO_FR_ALTA_PROYECTO::MGR_PERMISOS_dblClick()
{
    marcaEquipo();
    const int r = MGR_PERMISOS->row();
    if (r < 0 || r >= MGR_PERMISOS->rows())
        return;
    const QString estado = MGR_PERMISOS->text(r, 4);
    if (estado == proyectos::kPermitido)
        MGR_PERMISOS->setText(r, 4, proyectos::kSoloLectura);
    else if (estado == proyectos::kSoloLectura)
        MGR_PERMISOS->setText(r, 4, proyectos::kDenegado);
    else if (estado == proyectos::kDenegado)
        MGR_PERMISOS->setText(r, 4, proyectos::kPermitido);
    pintaEstados();
}

void NARO_FR_ALTA_PROYECTO::CB_ANADIR_Click()
{
    abreModal(QStringLiteral("NARO_FR_ALTA_PROYECTO_USUARIOS"));
    pintaEstados();
}

// A member removed is an unsaved change, as one added: closing the window must ask.
void NARO_FR_ALTA_PROYECTO::CB_BORRAR_Click()
{
    const int r = MGR_PERMISOS->row();
    if (r < 0 || r >= MGR_PERMISOS->rows())
        return;
    MGR_PERMISOS->removeRow(r);
    marcaEquipo();
}

void NARO_FR_ALTA_PROYECTO::CBB_PROYECTOS_Click()
{
    const QString padre = CBB_PROYECTOS->value();
    if (padre.isEmpty() || padre == QLatin1String("0") || !LB_ID_PROYECTO->text().isEmpty())
        return;
    abreModal(QStringLiteral("NARO_FR_ALTA_PROYECTO_2"));
}

// Leaving never saves, so it never checks the data either: it only asks before typed work is lost.
void NARO_FR_ALTA_PROYECTO::CB_SALIR_Click()
{
    Cerrar_Ventana_Pregunta();
}

bool NARO_FR_ALTA_PROYECTO::confirmaSalida()
{
    if (VPF_SEMAFORO.isEmpty())
        return true;
    return MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, QCoreApplication::applicationName(),
                  Boton::No) == Boton::Si;
}

bool NARO_FR_ALTA_PROYECTO::Cerrar_Ventana_Pregunta()
{
    return confirmaSalida() && sale();
}

// Closes without asking: the caller has decided.
bool NARO_FR_ALTA_PROYECTO::sale()
{
    saliendo_ = true;
    const QPointer<NARO_FR_ALTA_PROYECTO> yo(this);
    const bool cerrada = close();
    if (yo)
        saliendo_ = false;
    return cerrada;
}

proyectos::FichaProyecto NARO_FR_ALTA_PROYECTO::ficha() const
{
    proyectos::FichaProyecto f;
    f.codigo = TB_PROYECTO->text();
    f.descripcion = TB_DESCRIPCION->text();
    f.cliente = CBB_CLIENTE->value();
    f.auditor = CBB_AUDITOR->value();
    f.tipoTrabajo = CBB_TIPO_TRABAJO->value();
    f.planContable = CBB_PLAN_CONTABLE->value();
    f.provincia = CBB_PROVINCIA->value();
    f.moneda = CB_MONEDA->value();
    f.estado = CBB_ESTADO->value();
    f.situacionCargada = LB_ESTADO->text();
    f.ejercicioInicial = CB_ANIO_INICIO_CONTRATO->value();
    f.ejercicioAuditado = CB_ANIO_AUDITADO->value();
    f.ejercicioFinal = CB_ANIO_FIN_CONTRATO->value();
    if (tieneFecha(DT_CIERRE))
        f.fechaCierre = DT_CIERRE->date();
    if (tieneFecha(DT_EMISION_INFORME))
        f.fechaEmision = DT_EMISION_INFORME->date();
    f.honorarios = TB_HONORARIOS->text();
    f.horas = TB_HONORARIOS_FACTURADOS->text();
    f.negocio = TB_NEGOCIO_ENTIDAD->text();
    f.otros = TB_HONORARIOS_OTROS->text();
    f.sistemaRef = CBB_SIS_REF->value();
    f.socio = CBB_SOCIO->value();
    f.gerente = CBB_GERENTE->value();
    f.jefe = CBB_JEFE->value();
    f.memo1 = TB_MEMO_1->text();
    f.memo2 = TB_MEMO_2->text();
    f.padre = CBB_PROYECTOS->value().isEmpty() ? QStringLiteral("0") : CBB_PROYECTOS->value();
    return f;
}

QVector<proyectos::Miembro> NARO_FR_ALTA_PROYECTO::equipo() const
{
    QVector<proyectos::Miembro> e;
    for (int r = 0; r < MGR_PERMISOS->rows(); ++r)
        e << proyectos::Miembro{MGR_PERMISOS->text(r, 0), MGR_PERMISOS->text(r, 1), MGR_PERMISOS->text(r, 2),
                                MGR_PERMISOS->text(r, 4), MGR_PERMISOS->text(r, 5)};
    return e;
}

void NARO_FR_ALTA_PROYECTO::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    alta_proyecto::Alta a;
    a.ficha = ficha();
    a.equipo = equipo();
    a.idProyecto = LB_ID_PROYECTO->text();
    a.usuariosIniciales = Usuarios_Iniciales;
    a.leida = Huella_Cargada;
    a.codigoPadre = CBB_PROYECTOS->columnValue(1);
    a.descripcionSistema = CBB_SIS_REF->currentText();
    a.documentosDinamicos = CBB_DOC_DINAMICOS->value() == QLatin1String("0");
    a.tipoHerencia = Tipo_Herencia;
    a.traerPlan = Traer_Plan != 0;
    a.importadoPor = G_Usuario.CODIGO;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const alta_proyecto::Resultado r = alta_proyecto::grabar(G_Conexion, a);
    QApplication::restoreOverrideCursor();
    if (r.fin == alta_proyecto::Fin::Detenido)
        return;
    if (r.fin == alta_proyecto::Fin::Grabado) {
        G_Id_Seleccionado = QString::number(r.id);
        // Other cards of the project now show what this save replaced: each closes, asking first when
        // something typed in it is unsaved (kept, its save then meets the stale check).
        if (G_Parametros_Menu == QLatin1String("ABRIR_ACTIVO"))
            for (QWidget* w : WindowRegistry::instance().findAllLoaded(objectName()))
                if (auto* otra = qobject_cast<NARO_FR_ALTA_PROYECTO*>(w); otra && otra != this)
                    otra->Cerrar_Ventana_Pregunta();
    }
    refrescaPrincipal(r.fin == alta_proyecto::Fin::Grabado ? r.id : 0);
    // A failed save has said why; the window stays with what was typed, still marked, to try again.
    if (r.fin != alta_proyecto::Fin::Grabado)
        return;
    MsgBox(QStringLiteral("El proyecto se ha grabado."), Boton::Aceptar, Icono::Informacion);
    sale();
}

// The main window follows the save: its labels and the current project when this was it, then its
// project list and its menu.
void NARO_FR_ALTA_PROYECTO::refrescaPrincipal(int id)
{
    if (id != 0 && QString::number(id) == G_Proyecto.ID)
        Carga_Variable_G_Proyecto(QString::number(id));  // never the global itself: the load resets it first
    QWidget* principal = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
    auto* menu = interfazDe<VentanaPrincipal>(principal, QStringLiteral("NARO_FR_MENU"));
    if (!menu)
        return;
    if (id != 0 && QString::number(id) == G_Proyecto.ID)
        menu->muestraDatosProyecto(DT_CIERRE->date().toString(QStringLiteral("dd/MM/yyyy")),
                                   CBB_CLIENTE->value().isEmpty() ? QString() : CBB_CLIENTE->columnValue(2));
    const QString actual = G_Proyecto.ID.trimmed();
    if (actual.isEmpty() || actual == QLatin1String("0"))
        menu->Carga_Proyecto_Completo(0);
    else
        menu->Carga_Proyectos_Usuario(actual.toInt());
    menu->Recarga_Menu();
}
