#include "imports/NARO_FR_IMPORTA_OBX.h"

#include "core/access.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "imports/ui/lista_impresa.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QColor colorObx(quint32 c)
{
    return c == obx::kSinColor ? QColor() : QColor::fromRgb(c);
}

const QString kSeleccione = QStringLiteral("Seleccione el cliente y año a importar");

enum ColumnaCliente { kColCodigo = 0, kColRazon = 1, kColAnio = 3, kColCierre = 4, kColEstado = 5 };

}  // namespace

NARO_FR_IMPORTA_OBX::NARO_FR_IMPORTA_OBX(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_IMPORTA_OBX");
    setWindowTitle(QStringLiteral("Importador de datos de OBX"));
    const auto boton = [this](const char* n, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(n);
        return b;
    };
    const auto opcion = [this](const char* n, const QString& texto) {
        auto* o = new QRadioButton(texto, this);
        o->setObjectName(n);
        return o;
    };
    const auto casilla = [this](const char* n, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(n);
        return c;
    };
    const auto etiqueta = [this](const char* n, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(n);
        return l;
    };
    TB_FICHERO = new QLineEdit(this);
    TB_FICHERO->setObjectName("TB_FICHERO");
    CB_FICHERO = boton("CB_FICHERO", QStringLiteral("..."));
    CB_FICHERO->setToolTip(QStringLiteral("Elegir la base de datos de OBX"));
    LB_CONEXION = new QLineEdit(QStringLiteral("Sin Conectar"), this);
    LB_CONEXION->setObjectName("LB_CONEXION");
    LB_CONEXION->setReadOnly(true);
    GRID_CLIENTES = new Grid(this);
    GRID_CLIENTES->setObjectName("GRID_CLIENTES");
    GRID_PROCESO = new Grid(this);
    GRID_PROCESO->setObjectName("GRID_PROCESO");

    FRM_VERSION = new QGroupBox(QStringLiteral("Importación:"), this);
    FRM_VERSION->setObjectName("FRM_VERSION");
    OP_CUENTAS = opcion("OP_CUENTAS", QStringLiteral("Plan de cuentas"));
    OP_BALANCE = opcion("OP_BALANCE", QStringLiteral("Balance sumas y saldos"));
    OP_DOCUMENTOS = opcion("OP_DOCUMENTOS", QStringLiteral("Documentos"));
    OP_BALANCE->setChecked(true);
    auto* lv = new QVBoxLayout(FRM_VERSION);
    for (QRadioButton* o : {OP_CUENTAS, OP_BALANCE, OP_DOCUMENTOS})
        lv->addWidget(o);

    Frame1 = new QGroupBox(QStringLiteral("Opciones:"), this);
    Frame1->setObjectName("Frame1");
    CK_TRUNCAR = casilla("CK_TRUNCAR", QStringLiteral("Grabar truncando cuentas a 3-4 según plan actual"));
    CK_VER_CUENTAS = casilla("CK_VER_CUENTAS", QStringLiteral("Ver cuentas en el plan"));
    CK_TRUNCADAS = casilla("CK_TRUNCADAS", QStringLiteral("Ver cuentas que serán truncadas"));
    CK_COLUMNA_AJU = casilla("CK_COLUMNA_AJU", QStringLiteral("Grabar con ajustes"));
    auto* lo = new QVBoxLayout(Frame1);
    for (QCheckBox* c : {CK_TRUNCAR, CK_VER_CUENTAS, CK_TRUNCADAS, CK_COLUMNA_AJU})
        lo->addWidget(c);

    FR_DOCS = new QGroupBox(QStringLiteral("Documentos:"), this);
    FR_DOCS->setObjectName("FR_DOCS");
    OPT_DOC_SEL = opcion("OPT_DOC_SEL", QStringLiteral("Importar seleccionados"));
    OPT_DOC_TODOS = opcion("OPT_DOC_TODOS", QStringLiteral("Importar todos"));
    OPT_DOC_TODOS->setChecked(true);
    LB_TOTAL_DOC = etiqueta("LB_TOTAL_DOC", QStringLiteral("Doctos. en Base de datos:"));
    LB_TOTAL_DOC_NUM = etiqueta("LB_TOTAL_DOC_NUM", QStringLiteral("0"));
    LB_NO_LOC = etiqueta("LB_NO_LOC", QStringLiteral("No localizados:"));
    LB_NO_LOC_NUM = etiqueta("LB_NO_LOC_NUM", QStringLiteral("0"));
    auto* ld = new QGridLayout(FR_DOCS);
    ld->addWidget(OPT_DOC_SEL, 0, 0, 1, 2);
    ld->addWidget(OPT_DOC_TODOS, 1, 0, 1, 2);
    ld->addWidget(LB_TOTAL_DOC, 2, 0);
    ld->addWidget(LB_TOTAL_DOC_NUM, 2, 1);
    ld->addWidget(LB_NO_LOC, 3, 0);
    ld->addWidget(LB_NO_LOC_NUM, 3, 1);

    PN_PROGRESO = new QProgressBar(this);
    PN_PROGRESO->setObjectName("PN_PROGRESO");
    PN_PROGRESO->setRange(0, 100);
    PN_PROGRESO->hide();
    PB_1 = new QProgressBar(this);
    PB_1->setObjectName("PB_1");
    PB_1->setTextVisible(false);
    CK_SOLO_ERRORES = casilla("CK_SOLO_ERRORES", QStringLiteral("Sólo imprimir errores"));
    CB_GRABAR = boton("CB_GRABAR", QStringLiteral("Importar"));
    CB_COMPROBAR_TODOS = boton("CB_COMPROBAR_TODOS", QStringLiteral("Comprobar todos"));
    CB_IMPRIMIR = boton("CB_IMPRIMIR", QStringLiteral("Imprimir"));
    CB_IMPRIMIR_CLIENTES = boton("CB_IMPRIMIR_CLIENTES", QStringLiteral("Imprimir Clientes"));
    CB_CANCELAR = boton("CB_CANCELAR", QStringLiteral("Salir"));
    CB_IMPRIMIR->setEnabled(false);
    CB_IMPRIMIR_CLIENTES->setEnabled(false);

    auto* l = new QGridLayout(this);
    auto* fichero = new QHBoxLayout;
    fichero->addWidget(new QLabel(QStringLiteral("Base de datos:"), this));
    fichero->addWidget(TB_FICHERO, 1);
    fichero->addWidget(CB_FICHERO);
    fichero->addWidget(new QLabel(QStringLiteral("Estado:"), this));
    fichero->addWidget(LB_CONEXION);
    l->addLayout(fichero, 0, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Clientes:"), this), 1, 0, 1, 3);
    l->addWidget(GRID_CLIENTES, 2, 0, 1, 3);
    l->addWidget(FRM_VERSION, 3, 0);
    l->addWidget(Frame1, 3, 1);
    l->addWidget(FR_DOCS, 3, 2);
    l->addWidget(new QLabel(QStringLiteral("Resultado de la comprobación:"), this), 4, 0, 1, 3);
    l->addWidget(GRID_PROCESO, 5, 0, 1, 3);
    l->addWidget(PN_PROGRESO, 6, 0, 1, 2);
    l->addWidget(PB_1, 6, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CK_SOLO_ERRORES);
    botones->addStretch();
    for (QPushButton* b : {CB_GRABAR, CB_COMPROBAR_TODOS, CB_IMPRIMIR, CB_IMPRIMIR_CLIENTES, CB_CANCELAR})
        botones->addWidget(b);
    l->addLayout(botones, 7, 0, 1, 3);
    l->setRowStretch(2, 3);
    l->setRowStretch(5, 2);
    resize(900, 690);

    connect(CB_FICHERO, &QPushButton::clicked, this, [this] { CB_FICHERO_Click(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_COMPROBAR_TODOS, &QPushButton::clicked, this, [this] { CB_COMPROBAR_TODOS_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_IMPRIMIR_CLIENTES, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_CLIENTES_Click(); });
    connect(CB_CANCELAR, &QPushButton::clicked, this, [this] { CB_CANCELAR_Click(); });
    connect(GRID_CLIENTES, &Grid::dblClick, this, [this] { GRID_CLIENTES_DblClick(); });
    connect(GRID_CLIENTES, &Grid::afterRowColChange, this, [this](int viejaFila, int, int nuevaFila, int) {
        if (viejaFila != nuevaFila && OP_DOCUMENTOS->isChecked())
            Carga_Lista_Documentos();
    });
    for (QRadioButton* o : {OP_CUENTAS, OP_BALANCE})
        connect(o, &QRadioButton::clicked, this, [this] { opcionesBalance(); });
    connect(OP_DOCUMENTOS, &QRadioButton::clicked, this, [this] {
        if (OP_DOCUMENTOS->isChecked()) {
            Muestra_Contadores_Documentos(true);
            Carga_Lista_Documentos();
        }
    });
    Incializa_Grid(GRID_CLIENTES);
    Incializa_Grid(GRID_PROCESO);
    opcionesBalance();
}

NARO_FR_IMPORTA_OBX::~NARO_FR_IMPORTA_OBX() = default;

void NARO_FR_IMPORTA_OBX::Incializa_Grid(Grid* grid)
{
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setRowSelection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    struct Columna {
        const char* cabecera;
        int ancho;
    };
    // Wider than the original layout where the texts the import writes would be cut at this window's size.
    static const Columna clientes[] = {{"Código", 750}, {"Razón social", 3500}, {"CIF/NIF", 1500},
                                       {"Año", 600},    {"Fecha_Cierre", 1500}, {"Estado", 3600}};
    static const Columna proceso[] = {{"Cuenta", 1200}, {"Descripción", 8500}, {"Saldo /Nº registros", 2200}};
    const bool esClientes = grid == GRID_CLIENTES;
    const int n = esClientes ? 6 : 3;
    grid->setCols(n);
    for (int c = 0; c < n; ++c) {
        const Columna& col = esClientes ? clientes[c] : proceso[c];
        grid->setColumnCaption(c, QString::fromUtf8(col.cabecera));
        grid->setColumnWidthTwips(c, col.ancho);
    }
}

void NARO_FR_IMPORTA_OBX::Añade_Lista(Grid* grid, const QString& texto, quint32 color)
{
    grid->addItem(texto);
    const int fila = grid->rows() - 1;
    if (color != obx::kSinColor)
        for (int c = 0; c < grid->cols(); ++c)
            grid->setCellForeColor(fila, c, colorObx(color));
    grid->scrollTo(grid->gridModel()->index(fila - grid->fixedRows(), 0));
}

void NARO_FR_IMPORTA_OBX::Muestra_Contadores_Documentos(bool visible)
{
    for (QLabel* l : {LB_TOTAL_DOC, LB_TOTAL_DOC_NUM, LB_NO_LOC, LB_NO_LOC_NUM})
        l->setVisible(visible);
    LB_TOTAL_DOC_NUM->setText(QStringLiteral("0"));
    LB_NO_LOC_NUM->setText(QStringLiteral("0"));
}

void NARO_FR_IMPORTA_OBX::opcionesBalance()
{
    if (!OP_DOCUMENTOS->isChecked())
        Muestra_Contadores_Documentos(false);
    Frame1->show();
    CB_COMPROBAR_TODOS->show();
    CB_IMPRIMIR_CLIENTES->show();
    FR_DOCS->hide();
    PB_1->hide();
    if (GRID_PROCESO->cols() != 3) {
        GRID_PROCESO->setSelectionMode(QAbstractItemView::SingleSelection);
        Incializa_Grid(GRID_PROCESO);
    }
}

void NARO_FR_IMPORTA_OBX::CB_FICHERO_Click()
{
    Proceso p(QStringLiteral("CB_FICHERO_Click"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CB_IMPRIMIR->setEnabled(false);
    Incializa_Grid(GRID_CLIENTES);
    Incializa_Grid(GRID_PROCESO);
    LB_CONEXION->setText(QStringLiteral("Sin conectar"));
    LB_CONEXION->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64);"));
    QApplication::restoreOverrideCursor();
    const auto elegido = PideFichero(QStringLiteral("Base de datos de OBX"), {}, false);
    if (elegido)
        TB_FICHERO->setText(elegido->trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (Abre_Base_de_Datos())
        Carga_Clientes();
    QApplication::restoreOverrideCursor();
}

bool NARO_FR_IMPORTA_OBX::Abre_Base_de_Datos()
{
    Proceso p(QStringLiteral("Abre_Base_de_Datos"));
    const QString ruta = TB_FICHERO->text().trimmed();
    if (ruta.isEmpty())
        return false;
    if (!obx::esFicheroAccess(ruta)) {
        MsgBox(obx::kNoEsAccess, Boton::Aceptar, Icono::Critico);
        return false;
    }
    // Opened here rather than through the shared routine, whose error handler would stand before this
    // window's own message: the reader's reason (a damaged, cut or missing file) goes into that message.
    G_BD_Local.reset();
    try {
        G_BD_Local = std::make_unique<BaseAccess>(ruta);
    } catch (const ErrorEjecucion& e) {
        LB_CONEXION->setText(QStringLiteral("ERROR DE CONEXION"));
        LB_CONEXION->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        MsgBox(obx::mensajeNoSeAbre(ruta, e.error().descripcion), Boton::Aceptar, Icono::Critico);
        return false;
    }
    LB_CONEXION->setText(QStringLiteral("CONECTADO"));
    LB_CONEXION->setStyleSheet(QStringLiteral("color: rgb(128, 255, 128);"));
    return true;
}

void NARO_FR_IMPORTA_OBX::baseIlegible(const QString& motivo)
{
    G_BD_Local.reset();
    Incializa_Grid(GRID_CLIENTES);
    Incializa_Grid(GRID_PROCESO);
    PN_PROGRESO->hide();
    CB_IMPRIMIR_CLIENTES->setEnabled(false);
    LB_CONEXION->setText(QStringLiteral("ERROR DE CONEXION"));
    LB_CONEXION->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    MsgBox(obx::mensajeIlegible(motivo), Boton::Aceptar, Icono::Critico);
}

void NARO_FR_IMPORTA_OBX::Carga_Clientes()
{
    Proceso p(QStringLiteral("Carga_Clientes"));
    Incializa_Grid(GRID_CLIENTES);
    Incializa_Grid(GRID_PROCESO);
    if (!G_BD_Local)
        return;
    QList<obx::ClienteAuditoria> lista;
    try {
        lista = obx::clientes(*G_BD_Local);
    } catch (const ErrorEjecucion& e) {
        baseIlegible(e.error().descripcion);
        return;
    }
    if (lista.isEmpty()) {
        MsgBox(QStringLiteral("No existen clientes con auditorias en la base de datos"), Boton::Aceptar,
               Icono::Critico);
        return;
    }
    const char* cabeceras[] = {"Código Cliente", "Razón social", "CIF/NIF", "Año", "Fecha de Cierre", "Estado"};
    for (int c = 0; c < 6; ++c)
        GRID_CLIENTES->setColumnCaption(c, QString::fromUtf8(cabeceras[c]));
    PN_PROGRESO->setValue(0);
    PN_PROGRESO->show();
    int leidas = 0;
    for (const obx::ClienteAuditoria& c : lista) {
        PN_PROGRESO->setValue(int(qint64(++leidas) * 100 / lista.size()));
        GRID_CLIENTES->addRow({c.codigo, c.razon, c.cif, c.anio, c.cierre, QString()});
    }
    CB_IMPRIMIR_CLIENTES->setEnabled(GRID_CLIENTES->rows() > 1);
    PN_PROGRESO->hide();
}

bool NARO_FR_IMPORTA_OBX::hayClientes() const
{
    return GRID_CLIENTES->rows() > 1;
}

bool NARO_FR_IMPORTA_OBX::confirma(const QString& empresa, const QString& destino)
{
    const auto pregunta = [&](const QString& cabecera, const QString& frase, const QString& cierre) {
        return MsgBox(cabecera + "\n\n" + frase + "\n\n" + empresa.toUpper() + "\n\nen el proyecto: \n\n" +
                          destino.toUpper() + "\n\n" + cierre,
                      Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) == Boton::Si;
    };
    return pregunta(QStringLiteral("ATENCION:"), QStringLiteral("Se van a importar los registros de la empresa :"),
                    QStringLiteral("¿Está seguro de continuar con la importación?")) &&
           pregunta(QStringLiteral("CONFIRMACION:"),
                    QStringLiteral("Está seguro de importar los registros de la empresa :"),
                    QStringLiteral("¿Continuar con la importación?"));
}

void NARO_FR_IMPORTA_OBX::CB_GRABAR_Click()
{
    if (!hayClientes())
        return;
    const int fila = GRID_CLIENTES->row();
    if (fila < 1) {
        MsgBox(kSeleccione, Boton::Aceptar, Icono::Critico);
        return;
    }
    // The chart of accounts of OBX is not imported: say so rather than ask twice and do nothing.
    if (OP_CUENTAS->isChecked()) {
        MsgNoDisponible(OP_CUENTAS->text());
        return;
    }
    if (!confirma(GRID_CLIENTES->text(fila, kColRazon), G_Proyecto.Descripcion))
        return;
    if (OP_BALANCE->isChecked())
        Importa_Balance(GRID_CLIENTES->text(fila, kColCodigo), GRID_CLIENTES->text(fila, kColAnio).toInt(),
                        GRID_CLIENTES->text(fila, kColCierre), false);
    if (OP_DOCUMENTOS->isChecked()) {
        if (G_Proyecto.ID.isEmpty() || G_Proyecto.ID == QLatin1String("0")) {
            MsgBox(QStringLiteral("Debe estar en un proyecto para importar documentos"));
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (GRID_PROCESO->rows() > 1)
            Importa_Documentos();
        QApplication::restoreOverrideCursor();
    }
}

void NARO_FR_IMPORTA_OBX::GRID_CLIENTES_DblClick()
{
    const int fila = GRID_CLIENTES->row();
    if (!hayClientes() || fila < 1)
        return;
    if (!confirma(GRID_CLIENTES->text(fila, kColRazon), G_Proyecto.Nombre_Cliente))
        return;
    if (OP_BALANCE->isChecked())
        Importa_Balance(GRID_CLIENTES->text(fila, kColCodigo), GRID_CLIENTES->text(fila, kColAnio).toInt(),
                        GRID_CLIENTES->text(fila, kColCierre), false);
}

void NARO_FR_IMPORTA_OBX::CB_COMPROBAR_TODOS_Click()
{
    if (CB_COMPROBAR_TODOS->text() == QLatin1String("Detener")) {
        Detener_Comprobacion = true;
        CB_COMPROBAR_TODOS->setText(QStringLiteral("Comprobar todos"));
        return;
    }
    if (!OP_BALANCE->isChecked()) {
        OP_BALANCE->setChecked(true);
        opcionesBalance();
    }
    CB_COMPROBAR_TODOS->setText(QStringLiteral("Detener"));
    Detener_Comprobacion = false;
    // The other buttons would run on the same grids and database while the loop yields to the user.
    const QList<QWidget*> quietos{CB_GRABAR, CB_FICHERO, CB_IMPRIMIR_CLIENTES, CB_CANCELAR, FRM_VERSION};
    for (QWidget* w : quietos)
        w->setEnabled(false);
    const int filas = GRID_CLIENTES->rows();
    for (int f = 1; f < filas && !Detener_Comprobacion && G_BD_Local; ++f) {
        GRID_CLIENTES->setCurrentCell(f, 0);
        Importa_Balance(GRID_CLIENTES->text(f, kColCodigo), GRID_CLIENTES->text(f, kColAnio).toInt(),
                        GRID_CLIENTES->text(f, kColCierre), true);
        QApplication::processEvents();
    }
    for (QWidget* w : quietos)
        w->setEnabled(true);
    CB_COMPROBAR_TODOS->setText(QStringLiteral("Comprobar todos"));
}

void NARO_FR_IMPORTA_OBX::Importa_Balance(const QString& cliente, int anio, const QString& cierre, bool soloComprobar)
{
    Proceso p(QStringLiteral("Importa_Balance"));
    if (!G_BD_Local)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    Incializa_Grid(GRID_PROCESO);
    CB_IMPRIMIR->setEnabled(false);
    PN_PROGRESO->setValue(0);
    Añade_Lista(GRID_PROCESO, QStringLiteral("\tComprobando cuentas...\t"), obx::kMorado);
    QList<obx::CuentaObx> cuentas;
    try {
        cuentas = obx::cuentas(*G_BD_Local, cliente, anio);
    } catch (const ErrorEjecucion& e) {
        baseIlegible(e.error().descripcion);
        return;
    }
    if (cuentas.isEmpty()) {
        Añade_Lista(
            GRID_PROCESO,
            QStringLiteral("No se han locacizado movimientos para el cliente: %1 y año: %2").arg(cliente).arg(anio),
            obx::kRojo);
        return;
    }
    const auto plan =
        trap([&] { return obx::planCuentas(G_Conexion, G_Proyecto.Plan_Contable_Inicial, G_Proyecto.ID); });
    if (!plan)
        return;
    if (plan->isEmpty()) {
        Añade_Lista(GRID_PROCESO,
                    QStringLiteral("No se han encontrado cuentas para el proyecto: %1 \r\ny plan contable: %2")
                        .arg(G_Proyecto.ID, G_Proyecto.Plan_Contable_Inicial),
                    obx::kRojo);
        return;
    }
    const obx::OpcionesBalance opciones{CK_COLUMNA_AJU->isChecked(), CK_TRUNCADAS->isChecked(),
                                        CK_VER_CUENTAS->isChecked()};
    const obx::Comprobacion c = obx::comprueba(cuentas, *plan, opciones, false);
    for (const obx::LineaProceso& l : c.lineas)
        Añade_Lista(GRID_PROCESO, l.texto, l.color);
    CB_IMPRIMIR->setEnabled(GRID_PROCESO->rows() > 1);
    const int fila = GRID_CLIENTES->row();
    if (fila >= 1) {
        const bool bien = c.importables != 0 && c.erroneas == 0;
        GRID_CLIENTES->setText(
            fila, kColEstado,
            bien ? QStringLiteral("Importable. Total Reg:%1").arg(c.importables)
                 : QStringLiteral("ERROR. Total Errores:%1 de %2").arg(c.erroneas).arg(c.importables));
        GRID_CLIENTES->setCellForeColor(fila, kColEstado, colorObx(bien ? obx::kVerdeAzulado : obx::kRojo));
    }
    if (soloComprobar)
        return;
    QString texto;
    if (c.importables == 0 || c.erroneas != 0) {
        texto = QStringLiteral(
            "Se han encontrado algunas incoherencias al intentar importar.\nAntes de continuar con "
            "la importación verifique el listado del proceso.\n\nLos registros marcados en rojo "
            "indican cuentas que han de ser dadas de alta en su plan previamente.\n\n");
        if (c.importables == 0)
            texto += QStringLiteral("NO hay registros que importar\n");
        if (c.erroneas != 0)
            texto +=
                QStringLiteral("Existen %1 registros con errores. No se permitirá la importación\n").arg(c.erroneas);
        if (c.truncadas != 0)
            texto += QStringLiteral("Existen %1 registros que serán turncados al importar.\n").arg(c.truncadas);
        if (c.erroneas != 0)
            MsgBox(texto, Boton::Aceptar, Icono::Critico);
        else
            MsgBox(texto + QStringLiteral("\n\n¿Desea continuar con la importación"), Boton::Si | Boton::No,
                   Icono::Critico, TITULO_VELMO, Boton::Si);
        return;  // nothing to import, or accounts in error: nothing is written whatever the answer
    }
    texto = QStringLiteral("Se importarán: %1\n").arg(c.importables);
    if (c.truncadas != 0)
        texto += QStringLiteral("Existen %1 registros que serán truncados al importar.\n").arg(c.truncadas);
    // The entry of balances is written out of balance by the importable sum: said before, and No by default.
    const bool descuadrado = c.sumaImportable != 0;
    if (descuadrado)
        texto += QStringLiteral(
                     "\nERROR EN ACUMULADO: el acumulado de las cuentas importables es %1; el asiento de "
                     "saldos quedará descuadrado en esa cantidad.\n")
                     .arg(decimal_value::formatCents(c.sumaImportable));
    if (MsgBox(texto + QStringLiteral("\n\n¿Desea continuar con la importación?"), Boton::Si | Boton::No,
               Icono::Critico, TITULO_VELMO, descuadrado ? Boton::No : Boton::Si) != Boton::Si)
        return;
    // The year's version 1 goes whole: when it holds lines, the user is told what goes and says so.
    const auto ocupada = trap([&] { return obx::versionUno(G_Conexion, G_Proyecto.ID, anio); });
    if (!ocupada)
        return;
    if (ocupada->lineas > 0 && MsgBox(obx::preguntaSustituir(*ocupada, anio), Boton::Si | Boton::No, Icono::Exclamacion,
                                      TITULO_VELMO, Boton::No) != Boton::Si) {
        Añade_Lista(GRID_PROCESO, QStringLiteral("\tNO SE HA IMPORTADO NADA: la versión 1 se queda como estaba.\t"),
                    obx::kRojo);
        return;
    }
    const obx::Comprobacion escrita = obx::comprueba(cuentas, *plan, opciones, true);
    obx::DatosBalance d;
    d.proyecto = G_Proyecto.ID;
    d.plan = G_Proyecto.Plan_Contable_Inicial;
    d.usuario = G_Usuario.CODIGO;
    d.anio = anio;
    d.descripcion = cliente + ' ' + (fila >= 1 ? GRID_CLIENTES->text(fila, kColRazon) : QString());
    d.cierre = cierre;
    d.registros = escrita.registros;
    d.sustituye = ocupada->lineas;
    try {
        obx::escribeBalance(G_Conexion, d, escrita.aImportar);
    } catch (const ErrorEjecucion& e) {
        Añade_Lista(GRID_PROCESO, QStringLiteral("\tNO SE HA GRABADO NADA: ") + e.error().descripcion + '\t',
                    obx::kRojo);
        MsgBox(QStringLiteral("Se han producido errores al importar\n\nEl proyecto queda como estaba.\n\n") +
                   e.error().descripcion,
               Boton::Aceptar, Icono::Critico);
        return;
    }
    for (const obx::LineaProceso& l : escrita.lineas)
        Añade_Lista(GRID_PROCESO, l.texto, l.color);
    if (escrita.sumaImportable != 0)
        MsgBox(QStringLiteral("Datos importados con errores.\nSe han importado :%1 registros\n\nEl asiento de saldos "
                              "está descuadrado en %2: el acumulado de las cuentas importables no es 0 (ERROR EN "
                              "ACUMULADO en el listado del proceso).")
                   .arg(escrita.importables)
                   .arg(decimal_value::formatCents(escrita.sumaImportable)),
               Boton::Aceptar, Icono::Exclamacion);
    else
        MsgBox(
            QStringLiteral("Datos importados correctamente.\nSe han importado :%1 registros").arg(escrita.importables));
}

QString NARO_FR_IMPORTA_OBX::carpetaActual(QString* motivo) const
{
    const int fila = GRID_CLIENTES->row();
    return obx::carpetaCliente(TB_FICHERO->text().trimmed(), GRID_CLIENTES->text(fila, kColCodigo),
                               GRID_CLIENTES->text(fila, kColAnio).toInt(), motivo);
}

void NARO_FR_IMPORTA_OBX::Inicializa_Grid_Documentos(Grid* grid)
{
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setCols(4);
    const char* cabeceras[] = {"REF.", "DESCRIPCION", "FICHERO", "TIPO"};
    const int anchos[] = {1100, 6500, 3000, 1500};
    for (int c = 0; c < 4; ++c) {
        grid->setColumnCaption(c, QString::fromUtf8(cabeceras[c]));
        grid->setColumnWidthTwips(c, anchos[c]);
    }
    grid->setRowSelection(true);
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
}

void NARO_FR_IMPORTA_OBX::Carga_Lista_Documentos()
{
    Proceso p(QStringLiteral("Carga_Lista_Documentos"));
    Inicializa_Grid_Documentos(GRID_PROCESO);
    Muestra_Contadores_Documentos(true);
    Frame1->hide();
    CB_COMPROBAR_TODOS->hide();
    CB_IMPRIMIR_CLIENTES->hide();
    FR_DOCS->show();
    PB_1->show();
    if (TB_FICHERO->text().trimmed().isEmpty() || !G_BD_Local || !hayClientes())
        return;
    const int fila = GRID_CLIENTES->row();
    if (fila < 1) {
        MsgBox(kSeleccione, Boton::Aceptar, Icono::Critico);
        return;
    }
    QString motivo;
    const QString carpeta = carpetaActual(&motivo);
    if (!carpeta.isEmpty() && QDir(carpeta).isEmpty(QDir::Files)) {
        Añade_Lista(GRID_PROCESO,
                    QStringLiteral("Sin Ficheros\tRuta:") + carpeta + QStringLiteral("\tcopie los ficheros en ella"),
                    obx::kRojo);
        return;
    }
    QList<obx::Papel> lista;
    try {
        lista = obx::papeles(*G_BD_Local, G_Conexion, GRID_CLIENTES->text(fila, kColCodigo),
                             GRID_CLIENTES->text(fila, kColAnio).toInt(), carpeta, motivo);
    } catch (const ErrorEjecucion& e) {
        baseIlegible(e.error().descripcion);
        return;
    }
    if (lista.isEmpty()) {
        MsgBox(QStringLiteral("No existen documentos para ese cliente"));
        return;
    }
    int faltan = 0;
    for (const obx::Papel& papel : lista) {
        GRID_PROCESO->addRow({papel.referencia, papel.descripcion, papel.fichero, papel.tipoNombre});
        const int r = GRID_PROCESO->rows() - 1;
        if (!papel.problema.isEmpty()) {
            ++faltan;
            for (int c = 0; c < 3; ++c)
                GRID_PROCESO->setCellForeColor(r, c, colorObx(obx::kRojo));
        }
    }
    LB_TOTAL_DOC_NUM->setText(QString::number(lista.size()));
    LB_NO_LOC_NUM->setText(QString::number(faltan));
    FR_DOCS->show();
}

void NARO_FR_IMPORTA_OBX::Importa_Documentos()
{
    Proceso p(QStringLiteral("Importa_Documentos"));
    if (TB_FICHERO->text().trimmed().isEmpty() || !G_BD_Local || GRID_CLIENTES->row() < 1)
        return;
    QString motivo;
    const QString carpeta = carpetaActual(&motivo);
    if (carpeta.isEmpty()) {
        MsgBox(motivo + QStringLiteral(" Importación cancelada."));
        return;
    }
    QList<int> filas;
    if (OPT_DOC_SEL->isChecked())
        filas = GRID_PROCESO->selectedRows();
    else
        for (int r = 1; r < GRID_PROCESO->rows(); ++r)
            filas.append(r);
    std::sort(filas.begin(), filas.end());
    filas.removeIf([](int r) { return r < 1; });
    // The papers as listed, with their file checked again now.
    const auto lista = trap([&] {
        return obx::papeles(*G_BD_Local, G_Conexion, GRID_CLIENTES->text(GRID_CLIENTES->row(), kColCodigo),
                            GRID_CLIENTES->text(GRID_CLIENTES->row(), kColAnio).toInt(), carpeta);
    });
    if (!lista)
        return;
    QList<obx::Papel> elegidos;
    for (int r : filas) {
        const QString ref = GRID_PROCESO->text(r, 0), fichero = GRID_PROCESO->text(r, 2);
        auto it = std::find_if(lista->begin(), lista->end(),
                               [&](const obx::Papel& x) { return x.referencia == ref && x.fichero == fichero; });
        obx::Papel papel = it != lista->end() ? *it : obx::Papel{ref, GRID_PROCESO->text(r, 1),       fichero, {},
                                                                 0,   QStringLiteral("No localizado")};
        if (!papel.problema.isEmpty()) {
            const QString nombreMal = obx::nombreFicheroNoValido(fichero);
            MsgBox(nombreMal.isEmpty()
                       ? QStringLiteral("No se localizo el fichero ") + QDir(carpeta).filePath(fichero) +
                             QStringLiteral(". Importación cancelada.")
                       : QStringLiteral("El nombre de fichero ") + fichero + QStringLiteral(" no es válido (") +
                             nombreMal + QStringLiteral("). Importación cancelada."));
            return;
        }
        elegidos.append(papel);
    }
    if (elegidos.isEmpty())
        return;
    const auto destino =
        trap([&] { return obx::carpetaSinClasificar(G_Conexion, G_Proyecto.ID, G_Proyecto.ID_Sistema_Ref); });
    if (!destino)
        return;
    if (!*destino) {
        MsgBox(QStringLiteral("Error en el sistema de referencia de este proyecto, no se pueden agregar documentos"));
        return;
    }
    // Each paper's bis is decided before anything is written, counting the papers of this import.
    QHash<QString, std::optional<int>> maximos;
    QList<obx::PapelAImportar> aImportar;
    for (const obx::Papel& papel : elegidos) {
        if (!maximos.contains(papel.referencia)) {
            const auto m = trap([&] { return obx::maximoBis(G_Conexion, G_Proyecto.ID, papel.referencia); });
            if (!m)
                return;
            maximos.insert(papel.referencia, *m);
        }
        std::optional<int>& maximo = maximos[papel.referencia];
        int bis = 0;
        if (maximo) {
            bis = *maximo + 1;
            if (MsgBox(
                    QStringLiteral("Ya existe un documento con la referencia %1\n¿Desea importarlo como duplicado con "
                                   "la referencia: %1 /BIS-%2")
                        .arg(papel.referencia)
                        .arg(bis),
                    Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
                continue;
        }
        maximo = bis;
        aImportar.append({papel, bis});
    }
    if (aImportar.isEmpty())
        return;
    PN_PROGRESO->show();
    PB_1->setRange(0, int(aImportar.size()));
    PB_1->setValue(0);
    try {
        obx::importaPapeles(G_Conexion, G_Proyecto.ID, **destino, carpeta, aImportar, [this](int hechos) {
            PB_1->setValue(hechos);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const ErrorEjecucion& e) {
        PN_PROGRESO->hide();
        MsgBox(QStringLiteral("No se ha importado ningún documento.\n\n") + e.error().descripcion, Boton::Aceptar,
               Icono::Critico);
        return;
    }
    PN_PROGRESO->hide();
    MsgBox(QStringLiteral("Importacion terminada correctamente"));
}

void NARO_FR_IMPORTA_OBX::CB_IMPRIMIR_Click()
{
    if (GRID_PROCESO->rows() == 0)
        return;
    Proceso p(QStringLiteral("CB_Imprimir_Click"));
    const bool soloErrores = CK_SOLO_ERRORES->isChecked();
    const int fila = GRID_CLIENTES->row();
    Grid lista;
    lista.setCols(1);
    lista.setFixedRows(0);
    const auto linea = [&](const QString& texto, const QColor& color) {
        lista.addRow({texto});
        if (color.isValid())
            lista.setCellForeColor(lista.rows() - 1, 0, color);
    };
    if (fila >= 1) {
        const QColor azul(0, 0, 255);
        linea(QStringLiteral("Código de Cliente OBX: ") + GRID_CLIENTES->text(fila, kColCodigo), azul);
        linea((soloErrores ? QStringLiteral("Cliente : ") : QStringLiteral("Cliente: ")) +
                  GRID_CLIENTES->text(fila, kColRazon),
              azul);
        linea(QStringLiteral("Año: ") + GRID_CLIENTES->text(fila, kColAnio), azul);
        linea(QStringLiteral("Fecha de cierre: ") + GRID_CLIENTES->text(fila, kColCierre), azul);
        linea(QString(), {});
    }
    for (int r = 1; r < GRID_PROCESO->rows(); ++r) {
        const QColor color = GRID_PROCESO->cellStyle(r, 1).fore.value_or(QColor());
        if (soloErrores && color != QColor(255, 0, 0))
            continue;
        QStringList celdas;
        for (int c = 0; c < GRID_PROCESO->cols(); ++c)
            celdas << GRID_PROCESO->text(r, c);
        linea(celdas.join(QStringLiteral("   ")), color);
    }
    lista_impresa::imprime(&lista, QStringLiteral("Listado de comprobación de importación de OBX."), 1);
}

void NARO_FR_IMPORTA_OBX::CB_IMPRIMIR_CLIENTES_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_CLIENTES_Click"));
    Grid lista;
    lista.setCols(1);
    lista.setFixedRows(0);
    for (int r = 1; r < GRID_CLIENTES->rows(); ++r) {
        QStringList celdas;
        for (int c = 0; c < GRID_CLIENTES->cols(); ++c)
            celdas << GRID_CLIENTES->text(r, c);
        lista.addRow({celdas.join(QStringLiteral("   "))});
    }
    lista_impresa::imprime(&lista, QStringLiteral("Listado de comprobación de importación de OBX (PROYECTOS)."), 1);
}

void NARO_FR_IMPORTA_OBX::CB_CANCELAR_Click()
{
    G_BD_Local.reset();
    Descargar();
}
