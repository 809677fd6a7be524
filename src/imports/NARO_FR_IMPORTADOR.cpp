#include "imports/NARO_FR_IMPORTADOR.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/ui/dialogo_progreso.h"
#include "core/usuario.h"
#include "imports/asientos_pendientes.h"
#include "imports/fecha_datos.h"
#include "imports/revision_asientos.h"
#include "imports/ui/avisos_importacion.h"
#include "imports/ui/lista_impresa.h"
#include "imports/ui/turno_ventana.h"
#include "imports/ui/ventana_sobre.h"
#include "imports/versiones_datos.h"
#include "platform/widgets/grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace importacion;

namespace {
const QColor kRojo(255, 0, 0);
const QColor kVerdeAzulado(0, 128, 128);

// A user code as it may stand in a file name: letters, digits, '-' and '_' only.
QString codigoEnFichero(const QString& codigo)
{
    QString s = codigo;
    s.replace(QRegularExpression("[^A-Za-z0-9_-]"), "_");
    return s.isEmpty() ? QStringLiteral("_") : s;
}
}  // namespace

QPushButton* botonImportacion(QWidget* padre, const char* nombre, const char* texto, const char* ayuda)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), padre);
    b->setObjectName(nombre);
    b->setToolTip(QString::fromUtf8(ayuda));
    return b;
}

NARO_FR_IMPORTADOR::NARO_FR_IMPORTADOR(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_IMPORTADOR");
    setWindowTitle("Importador de datos");
    const auto nombra = [](auto* w, const char* n) {
        w->setObjectName(n);
        return w;
    };
    CBB_TIPO = nombra(new QComboBox(this), "CBB_TIPO");
    CBB_MODELO = nombra(new QComboBox(this), "CBB_MODELO");
    // wide enough for the models' descriptions to read whole
    CBB_MODELO->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBB_MODELO->setMinimumContentsLength(44);
    // the data are the engagement's: its closing date, which gives the data year
    DT_DATOS = nombra(new QDateEdit(Fecha_Datos_Propuesta(), this), "DT_DATOS");
    DT_DATOS->setDisplayFormat("dd/MM/yyyy");
    TB_FICHERO = nombra(new QLineEdit(this), "TB_FICHERO");
    CB_FICHERO = nombra(new QPushButton("...", this), "CB_FICHERO");
    TX_DESCRIPCION = nombra(new QLineEdit(this), "TX_DESCRIPCION");
    FRM_VERSION = nombra(new QGroupBox("Número de versión:", this), "FRM_VERSION");
    FRM_OPERATIVA = nombra(new QGroupBox("Operativa:", this), "FRM_OPERATIVA");
    FRM_PLAN = nombra(new QGroupBox("Plan de cuentas:", this), "FRM_PLAN");
    FR_DECIMALES = nombra(new QGroupBox("Formato números:", this), "FR_DECIMALES");
    OP_DECIMALES_0 = nombra(new QRadioButton("Decimales con coma", this), "OP_DECIMALES_0");
    OP_DECIMALES_1 = nombra(new QRadioButton("Decimales con punto", this), "OP_DECIMALES_1");
    OP_DECIMALES_0->setChecked(true);
    auto* gNum = new QButtonGroup(this);
    gNum->addButton(OP_DECIMALES_0);
    gNum->addButton(OP_DECIMALES_1);
    OPT_NUEVA = nombra(new QRadioButton("Añadir nueva versión", this), "OPT_NUEVA");
    OPT_SOBRE = nombra(new QRadioButton("Reemplazar versión", this), "OPT_SOBRE");
    OPT_NUEVA->setChecked(true);
    auto* gVer = new QButtonGroup(this);
    gVer->addButton(OPT_NUEVA);
    gVer->addButton(OPT_SOBRE);
    OPT_OPE = nombra(new QRadioButton("Versión operativa", this), "OPT_OPE");
    OPT_TEST = nombra(new QRadioButton("Versión test", this), "OPT_TEST");
    OPT_OPE->setChecked(true);
    auto* gOpe = new QButtonGroup(this);
    gOpe->addButton(OPT_OPE);
    gOpe->addButton(OPT_TEST);
    CK_GRABAR_CTAS =
        nombra(new QCheckBox("Actualizar el plan de cuentas al finalizar la importación.", this), "CK_GRABAR_CTAS");
    const auto enMarco = [](QGroupBox* marco, std::initializer_list<QWidget*> hijos) {
        auto* h = new QHBoxLayout(marco);
        for (QWidget* w : hijos)
            h->addWidget(w);
    };
    enMarco(FR_DECIMALES, {OP_DECIMALES_0, OP_DECIMALES_1});
    enMarco(FRM_VERSION, {OPT_NUEVA, OPT_SOBRE});
    enMarco(FRM_OPERATIVA, {OPT_OPE, OPT_TEST});
    enMarco(FRM_PLAN, {CK_GRABAR_CTAS});
    LB_VER_ACT = nombra(new QLineEdit("--", this), "LB_VER_ACT");
    LB_OPERATIVA = nombra(new QLineEdit("--", this), "LB_OPERATIVA");
    LB_VER_ACT->setReadOnly(true);
    LB_OPERATIVA->setReadOnly(true);
    LB_IMP = nombra(new QLabel("0", this), "LB_IMP");
    LB_NO = nombra(new QLabel("0", this), "LB_NO");
    LB_NO_CRITICOS = nombra(new QLabel("0", this), "LB_NO_CRITICOS");
    Grid_ = nombra(new Grid(this), "Grid");
    GRID_ERRORES = nombra(new Grid(this), "GRID_ERRORES");
    for (Grid* g : {Grid_, GRID_ERRORES}) {
        g->setFixedRows(1);
        g->setCols(1);
        g->horizontalHeader()->setStretchLastSection(true);  // a log line uses the list's whole width
    }
    // Each list is headed by what it will hold from the start: two lists under one heading would not say
    // which one the faults that stop a file go to.
    Incializa_Grid(Grid_, false);
    Incializa_Grid(GRID_ERRORES, true);
    CB_GRABAR = botonImportacion(this, "CB_GRABAR", "Importar", "Iniciar importación");
    CB_IMPRIMIR = nombra(new QPushButton("Imprime log", this), "CB_IMPRIMIR");
    CB_IMPRIMIR_ERR = nombra(new QPushButton("Imprime errores", this), "CB_IMPRIMIR_ERR");
    CB_CANCELAR = botonImportacion(this, "CB_CANCELAR", "Salir", "Salir de la pantalla actual");
    CB_IMPRIMIR->setEnabled(false);
    CB_IMPRIMIR_ERR->setEnabled(false);

    auto* l = new QGridLayout(this);
    int f = 0;
    l->addWidget(new QLabel("Tipo:", this), f, 0);
    l->addWidget(CBB_TIPO, f, 1);
    l->addWidget(new QLabel("Modelo:", this), f, 2);
    l->addWidget(CBB_MODELO, f++, 3, 1, 2);
    l->addWidget(new QLabel("Fecha Datos:", this), f, 0);
    l->addWidget(DT_DATOS, f, 1);
    l->addWidget(new QLabel("Fichero:", this), f, 2);
    l->addWidget(TB_FICHERO, f, 3);
    l->addWidget(CB_FICHERO, f++, 4);
    l->addWidget(new QLabel("Descripción:", this), f, 0);
    l->addWidget(TX_DESCRIPCION, f++, 1, 1, 3);
    l->addWidget(FR_DECIMALES, f, 0, 1, 2);
    l->addWidget(FRM_VERSION, f++, 2, 1, 3);
    l->addWidget(FRM_OPERATIVA, f, 0, 1, 2);
    l->addWidget(FRM_PLAN, f++, 2, 1, 3);
    l->addWidget(new QLabel("Ultima versión:", this), f, 0);
    l->addWidget(LB_VER_ACT, f, 1);
    l->addWidget(new QLabel("Versión operativa:", this), f, 2);
    l->addWidget(LB_OPERATIVA, f++, 3);
    // The counters and the two lists are the result of the last run, each counter named by what it counts:
    // the lines read, the lines loaded with a warning, the lines left out.
    auto* resultado = nombra(new QGroupBox("Resultado de la importación:", this), "Frame1");
    auto* lr = new QGridLayout(resultado);
    int columna = 0;
    for (const auto& [texto, contador] :
         {std::pair{"Importados:", LB_IMP}, std::pair{"Errores no criticos:", LB_NO_CRITICOS},
          std::pair{"Ignorados:", LB_NO}}) {
        auto* rotulo = new QLabel(QString::fromUtf8(texto), resultado);
        rotulo->setBuddy(contador);
        lr->addWidget(rotulo, 0, columna++);
        lr->addWidget(contador, 0, columna++);
        contador->setMinimumWidth(contador->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    }
    lr->setColumnStretch(columna, 1);
    lr->addWidget(Grid_, 1, 0, 1, columna + 1);
    lr->addWidget(GRID_ERRORES, 2, 0, 1, columna + 1);
    l->addWidget(resultado, f++, 0, 1, 5);
    l->addWidget(CB_GRABAR, f, 0);
    l->addWidget(CB_IMPRIMIR, f, 1);
    l->addWidget(CB_IMPRIMIR_ERR, f, 2);
    l->addWidget(CB_CANCELAR, f, 3);
    // Never narrower than its captions: the number-format choices must read whole.
    setMinimumSize(l->minimumSize());

    connect(CBB_TIPO, &QComboBox::currentIndexChanged, this, [this] { CBB_TIPO_Click(); });
    connect(CBB_MODELO, &QComboBox::currentIndexChanged, this, [this] { CBB_MODELO_Click(); });
    connect(DT_DATOS, &QDateEdit::dateChanged, this, [this] { CBB_MODELO_Click(); });
    connect(CB_FICHERO, &QPushButton::clicked, this, [this] {
        if (const auto r = PideFichero("Fichero a importar", "Ficheros de texto (*.txt *.dat *.csv);;Todos (*)", false))
            TB_FICHERO->setText(*r);
    });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_CANCELAR, &QPushButton::clicked, this, [this] { CB_CANCELAR_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_Imprimir_Click(); });
    connect(CB_IMPRIMIR_ERR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_ERR_Click(); });

    try {
        Recordset rs = G_Conexion.consulta(
            "SELECT DISTINCT TIPO FROM APP_MODELOS_IMPORTADOS_CAB WHERE TIPO IS NOT NULL "
            "ORDER BY TIPO");
        // The list shows the kind in words and keeps its code, which the models and versions store.
        for (; !rs.Eof(); rs.MoveNext())
            CBB_TIPO->addItem(nombreTipoDatos(rs.Fields(0).toString()), rs.Fields(0).toString());
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
    }
}

void NARO_FR_IMPORTADOR::abreSobre(QWidget* llamante)
{
    ventana_sobre::muestra(this, llamante, sizeHint().expandedTo(minimumSize()));
}

QString NARO_FR_IMPORTADOR::tipo() const
{
    return CBB_TIPO->currentData().toString().trimmed();
}

QString nombreTipoDatos(const QString& tipo)
{
    const QString t = tipo.trimmed();
    return t.left(1).toUpper() + t.mid(1).toLower();
}

int NARO_FR_IMPORTADOR::proyecto() const
{
    return G_Proyecto.ID.toInt();
}

void NARO_FR_IMPORTADOR::Añade_Lista(const QString& texto, const QColor& color)
{
    Grid_->addRow({texto});
    if (color.isValid())
        Grid_->setCellForeColor(Grid_->rows() - 1, 0, color);
}

void NARO_FR_IMPORTADOR::CBB_TIPO_Click()
{
    const QSignalBlocker b(CBB_MODELO);
    CBB_MODELO->clear();
    const QString t = tipo();
    if (t.isEmpty())
        return;
    FRM_VERSION->setEnabled(true);
    FRM_OPERATIVA->setVisible(true);
    // What each kind lets the user choose: an account list always replaces the year's one version, is
    // always operative and reads no decimals; a journal chooses all three.
    if (t == "DIARIO") {
        OPT_NUEVA->setVisible(true);
        OPT_NUEVA->setEnabled(true);
        OPT_SOBRE->setEnabled(true);
        FRM_PLAN->setVisible(false);
        FR_DECIMALES->setVisible(true);
        CK_GRABAR_CTAS->setChecked(false);
    } else if (t == "CUENTAS") {
        FRM_VERSION->setEnabled(false);
        FRM_OPERATIVA->setVisible(false);
        OPT_NUEVA->setVisible(false);
        OPT_SOBRE->setChecked(true);
        OPT_SOBRE->setEnabled(false);
        FRM_PLAN->setVisible(true);
        FR_DECIMALES->setVisible(false);
        CK_GRABAR_CTAS->setChecked(true);
    }
    // Each model by its description; its code stays behind it.
    Recordset rs = G_Conexion.consulta(
        "SELECT CODIGO_MODULO, DESCRIPCION FROM APP_MODELOS_IMPORTADOS_CAB WHERE TIPO = ? ORDER BY CODIGO_MODULO",
        {t});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = rs.Fields(0).toString();
        const QString descripcion = rs.Fields(1).toString().trimmed();
        CBB_MODELO->addItem(descripcion.isEmpty() ? codigo : descripcion, codigo);
    }
    CBB_MODELO_Click();
}

QString NARO_FR_IMPORTADOR::modelo() const
{
    return CBB_MODELO->currentData().toString().trimmed();
}

void NARO_FR_IMPORTADOR::CBB_MODELO_Click()
{
    const QString t = tipo();
    if (modelo().isEmpty() || t.isEmpty())
        return;
    if (modelo() == "Fichero de diario")
        OP_DECIMALES_1->setChecked(true);
    const int agno = DT_DATOS->date().year();
    const bool cuentas = t == "CUENTAS";
    const int ultima = ultimaVersion(G_Conexion, proyecto(), t, agno);
    const int operativa = cuentas ? 1 : versionOperativa(G_Conexion, proyecto(), t, agno);
    if (ultima > 0) {
        LB_VER_ACT->setText(QString::number(ultima));
        LB_OPERATIVA->setText(QString::number(operativa));
        if (t == "DIARIO") {
            FRM_VERSION->setVisible(true);
            FRM_OPERATIVA->setVisible(true);
            FRM_PLAN->setVisible(false);
            CK_GRABAR_CTAS->setChecked(false);
        } else if (cuentas) {
            FRM_PLAN->setVisible(true);
            CK_GRABAR_CTAS->setChecked(true);
        }
    } else if (cuentas) {
        // the first list of the year is version 1 as well
        LB_VER_ACT->setText("1");
        LB_OPERATIVA->setText("1");
    } else {
        LB_VER_ACT->setText("--");
        LB_OPERATIVA->setText("--");
        if (t == "DIARIO") {
            FRM_VERSION->setVisible(false);
            FRM_OPERATIVA->setVisible(false);
            FRM_PLAN->setVisible(false);
            CK_GRABAR_CTAS->setChecked(false);
        }
    }
}

void NARO_FR_IMPORTADOR::CB_GRABAR_Click()
{
    turno_ventana::ejecuta({CB_GRABAR, CB_CANCELAR, CB_FICHERO}, enCurso_, [this] { Graba(); });
}

void NARO_FR_IMPORTADOR::closeEvent(QCloseEvent* evento)
{
    if (enCurso_) {
        evento->ignore();
        return;
    }
    Ventana::closeEvent(evento);
}

namespace {
// The user as the register of imports names who imported a version.
QString importador()
{
    return (G_Usuario.Nombre + " " + G_Usuario.Apellido_1).left(20);
}
}  // namespace

void NARO_FR_IMPORTADOR::Graba()
{
    const QDate fecha = DT_DATOS->date();
    if (!fecha.isValid()) {
        MsgBox("Seleccione la fecha de los datos.", Boton::Aceptar, Icono::Critico);
        return;
    }
    if (modelo().isEmpty()) {
        MsgBox("Seleccione el modelo de los datos a importar.", Boton::Aceptar, Icono::Critico);
        return;
    }
    const QString t = tipo();
    const bool hay = LB_VER_ACT->text() != "--";
    if (OPT_SOBRE->isChecked()) {
        // asked only when the version holds lines, committed or waiting for their review, that the import
        // replaces: a warning, not a fault
        const int sobre = LB_VER_ACT->text().toInt();
        const auto pendientes = hay ? asientos_pendientes::de(G_Conexion, proyecto(), fecha.year(), sobre, false)
                                    : std::nullopt;
        // another user's load of the version waiting for its review: named, and nothing is asked
        if (t == "DIARIO" && pendientes) {
            const QString ajena =
                asientos_pendientes::ajenaEnRevision(G_Conexion, proyecto(), fecha.year(), sobre, importador());
            if (!ajena.isEmpty()) {
                MsgBox(ajena, Boton::Aceptar, Icono::Critico);
                return;
            }
        }
        // the user's own load waiting for its review goes with the version's lines: the question names it
        QString propia;
        if (pendientes && pendientes->vigentes)
            if (const auto a = asientos_pendientes::autor(G_Conexion, proyecto(), fecha.year(), sobre, *pendientes))
                propia = "\r\n\r\nTambién se descartará su importación del fichero " + a->fichero + " del " +
                         a->fecha.toString("dd/MM/yyyy") + ", pendiente de revisión.";
        if (t == "DIARIO" && hay &&
            (pendientes || versiones_datos::lineasDiario(G_Conexion, proyecto(), fecha.year(), sobre) > 0) &&
            MsgBox(
                "ATENCIÓN: Los datos existentes para la versión y fecha serán eliminados.\r\n\r\nSe procederá a "
                "borrar la versión: " +
                    LB_VER_ACT->text() + "\r\n\r\n para la fecha: " + fecha.toString("dd/MM/yyyy") + propia +
                    "\r\n\r\n¿Desea continuar?",
                Boton::Si | Boton::No, Icono::Exclamacion, TITULO_VELMO, Boton::No) != Boton::Si)
            return;
        if (t == "CUENTAS") {
            // The accounts go into the project's plan: without one there is nowhere to put them.
            if (G_Proyecto.Plan_Contable_Inicial.isEmpty() && CK_GRABAR_CTAS->isChecked()) {
                MsgBox(kSinPlanContable, Boton::Aceptar, Icono::Exclamacion);
                return;
            }
            const QString texto =
                CK_GRABAR_CTAS->isChecked()
                    ? "ATENCION: Va a importar las cuentas en su modelo de plan contable.\r\n\r\nSe reemplazarán todas "
                      "las "
                      "cuentas que existan.\r\n\r\nNo se modificarán las cuentas que no se encuentren en este fichero."
                      "\r\n\r\nEste proceso NO eliminará ninguna cuenta existente en su plan de cuentas actual.\r\n\r\n"
                    : "ATENCION: Tiene desactivada la grabación de las cuentas.\r\n\r\nNO se grabará el plan de "
                      "cuentas."
                      "\r\n\r\n";
            if (MsgBox(texto + "¿Desea continuar con la importación?", Boton::Si | Boton::No, Icono::Exclamacion,
                       TITULO_VELMO, Boton::No) != Boton::Si)
                return;
        }
    }
    bool operativa = false;
    if (t == "DIARIO") {
        if (OPT_NUEVA->isChecked() && OPT_OPE->isChecked() && hay) {
            if (MsgBox("Va a sustituir la versión actual operativa (Versión " + LB_OPERATIVA->text() +
                           ") por la versión " + QString::number(LB_VER_ACT->text().toInt() + 1) +
                           " \r\n\r\n¿Desea continuar?",
                       Boton::Si | Boton::No, Icono::Exclamacion, TITULO_VELMO, Boton::No) != Boton::Si)
                return;
            operativa = true;
        } else {
            operativa = MsgBox("¿Desea activar esta versión como la versión operativa?", Boton::Si | Boton::No,
                               Icono::Exclamacion, TITULO_VELMO, Boton::No) == Boton::Si;
        }
    }
    // The import is stored when it ends: the window holds nothing unsaved that a close request (the main
    // window opening another one) should ask about. importado_ alone says the opener must read again.
    Incializa_Grid(Grid_, false);
    Incializa_Grid(GRID_ERRORES, true);
    LB_IMP->setText("0");
    LB_NO->setText("0");
    LB_NO_CRITICOS->setText("0");
    CB_IMPRIMIR->setEnabled(false);
    CB_IMPRIMIR_ERR->setEnabled(false);
    importado_ = true;
    const QString ruta = TB_FICHERO->text().trimmed();
    try {
        if (ruta.isEmpty()) {
            MsgBox("Ha de seleccionar un fichero para importar.", Boton::Aceptar, Icono::Critico);
            return;
        }
        if (!QFileInfo::exists(ruta)) {
            MsgBox("El fichero no existe o no se tiene permitido el acceso.", Boton::Aceptar, Icono::Critico);
            return;
        }
        const Modelo m = leeModelo(G_Conexion, t, modelo());
        // The check and the load share one reading of the file, so the number format is settled first.
        if (m.tipo == "DIARIO") {
            const bool coma = OP_DECIMALES_0->isChecked();
            const QString texto = coma ? "ATENCION:\r\n\r\nHa seleccionado el formato de números : COMA DECIMAL."
                                       : "Ha seleccionado el formato de números : PUNTO DECIMAL.";
            if (MsgBox(texto + "\r\n\r\n¿Está seguro del formato de los números? \r\n", Boton::Si | Boton::No,
                       Icono::Pregunta, QString()) != Boton::Si)
                return;
        }
        ParametrosCarga p;
        p.proyecto = proyecto();
        p.fechaDatos = fecha;
        p.ruta = ruta;
        p.descripcion = TX_DESCRIPCION->text();
        p.importadoPor = importador();
        p.versionSobrescrita = OPT_SOBRE->isChecked() && hay ? LB_VER_ACT->text().toInt() : 0;
        p.operativa = operativa;
        p.formato = OP_DECIMALES_0->isChecked() && m.tipo == "DIARIO" ? FormatoNumeros::ComaDecimal
                                                                      : FormatoNumeros::PuntoDecimal;
        p.rutaRechazados = QDir(G_Path_Control).filePath(codigoEnFichero(G_Usuario.CODIGO) + "_Import_.LOG");
        p.confirmarNoCriticos = [](qint64 n) {
            return MsgBox("Se ha producido " + QString::number(n) +
                              " errores no críticos.\r\n\r\nEs recomendable comprobar el primero el listado de log e "
                              "intentar la importación de nuevo una vez revisados los errores.\r\n\r\n¿Está seguro de "
                              "continuar con la importación?",
                          Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
        };
        DialogoProgreso progreso(this, windowTitle());
        ResultadoImportacion ri;
        try {
            ri = importarFichero(G_Conexion, m, p, progreso);
        } catch (const ErrorEjecucion& e) {
            const QString motivo = textoErrorGrabacion(e);
            Añade_Lista("NO SE HA PODIDO GRABAR LA IMPORTACIÓN: " + motivo, kRojo);
            Añade_Lista("El fichero NO estará registrado", kRojo);
            // A refusal of the team rule says what to do; any other failure points at the list.
            MsgBox(e.error().nativo() == 1369 ? motivo : "Error en la importación. Los datos no se han modificado.",
                   Boton::Aceptar, Icono::Critico);
            CB_IMPRIMIR->setEnabled(true);
            return;
        } catch (const Cancelado&) {
            Añade_Lista("Importación cancelada por el usuario", kRojo);
            return;
        }
        const Comprobacion& c = ri.comprobacion;
        for (const QString& e : c.criticos)
            GRID_ERRORES->addRow({e});
        for (const QString& e : c.posibles)
            Añade_Lista(e);
        if (!c.correcto) {
            Añade_Lista("Errores críticos en la comprobación de la estructura del fichero.");
            Añade_Lista("Errores en la importación.");
            CB_IMPRIMIR->setEnabled(true);
            CB_IMPRIMIR_ERR->setEnabled(true);
            return;
        }
        Añade_Lista("Comprobación de estructura OK");
        const ResultadoCarga& r = ri.carga;
        for (const Linea& l : r.mensajes)
            Añade_Lista(l.texto, l.roja ? kRojo : QColor());
        LB_IMP->setText(QString::number(r.lineas));
        LB_NO->setText(QString::number(r.criticos));
        LB_NO_CRITICOS->setText(QString::number(r.noCriticos));
        CB_IMPRIMIR->setEnabled(Grid_->rows() > Grid_->fixedRows());
        // The opener reads its list again at once, on the version just stored: its review, which the user
        // may open while this window stays open, is then of that version and not of the one selected before.
        if (r.cargado && m.tipo == "DIARIO" && Llamante) {
            Llamante->Version_Importada(fecha.year(), r.version);
            Llamante->Carga_Importaciones();
        }
        if (!r.cargado) {
            if (r.criticos > 0 || !r.motivos.isEmpty())
                MsgBox((r.criticos > 0 ? textoErroresCriticos(r.criticos) + ". No se importarán los datos"
                                       : QStringLiteral("No se importarán los datos")) +
                           (r.motivos.isEmpty() ? QString() : "\r\n\r\n" + r.motivos.join("\r\n\r\n")),
                       Boton::Aceptar, Icono::Critico);
            else
                MsgBox("Importación cancelada por el usuario");
            return;
        }
        CBB_MODELO_Click();
        if (m.tipo == "CUENTAS" && CK_GRABAR_CTAS->isChecked()) {
            Añade_Lista("Formato del fichero importación de cuentas correcto e importado temporalmente", kVerdeAzulado);
            Añade_Lista("Inicio del proceso de actualización del plan de cuentas.", kVerdeAzulado);
            QList<Linea> log;
            bool ok = false;
            try {
                ok = revision_asientos::grabaPlanCuentas(G_Conexion, proyecto(), G_Proyecto.Plan_Contable_Inicial,
                                                         fecha, log, progreso);
            } catch (const ErrorImportacion& e) {
                MsgBox(e.texto());
            }
            for (const Linea& l : log)
                Añade_Lista(l.texto, l.roja ? kRojo : QColor(0, 0, 255));
            if (ok)
                MsgBox("Plan de cuentas actualizado", Boton::Aceptar, Icono::Informacion);
            else
                MsgBox("Error al actualizar el plan de cuentas.\r\n\r\nCompruebe el listado de log.", Boton::Aceptar,
                       Icono::Critico);
        } else {
            MsgBox("Fichero Importado correctamente");
        }
    } catch (const ErrorImportacion& e) {
        MsgBox(e.texto(), Boton::Aceptar, Icono::Critico);
    } catch (const ErrorEjecucion& e) {
        MsgBox(textoErrorGrabacion(e), Boton::Aceptar, Icono::Critico);
    }
}

void NARO_FR_IMPORTADOR::CB_CANCELAR_Click()
{
    if (importado_ && Llamante)
        Llamante->Carga_Importaciones();
    // An import is stored when it ends, so the exit button has nothing to lose and leaves without the
    // unsaved-changes question (which the main window still asks before it opens another window).
    Descargar();
}

// Empties a list and heads it with what it holds: the run's steps, or the faults that stopped the file.
void NARO_FR_IMPORTADOR::Incializa_Grid(Grid* g, bool errores)
{
    g->clearRows();
    g->setText(
        0, 0, errores ? QStringLiteral("Descripción de errores críticos.") : QStringLiteral("Descripción del Proceso"));
}

void NARO_FR_IMPORTADOR::CB_Imprimir_Click()
{
    lista_impresa::imprime(Grid_, QStringLiteral("Listado de comprobación de importación."), 1);
}

void NARO_FR_IMPORTADOR::CB_IMPRIMIR_ERR_Click()
{
    lista_impresa::imprime(GRID_ERRORES, QStringLiteral("Listado de errores en comprobación de importación."), 1);
}
