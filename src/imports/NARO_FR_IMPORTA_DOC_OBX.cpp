#include "imports/NARO_FR_IMPORTA_DOC_OBX.h"

#include "core/access.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "imports/obx.h"
#include "platform/widgets/grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NARO_FR_IMPORTA_DOC_OBX::NARO_FR_IMPORTA_DOC_OBX(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_IMPORTA_DOC_OBX");
    setWindowTitle(QStringLiteral("Documentos de OBX"));
    const auto boton = [this](const char* n, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(n);
        return b;
    };
    TB_FICHERO = new QLineEdit(this);
    TB_FICHERO->setObjectName("TB_FICHERO");
    CB_FICHERO = boton("CB_FICHERO", QStringLiteral("..."));
    CB_FICHERO->setToolTip(QStringLiteral("Elegir la base de datos de OBX"));
    CBB_CLIENTE = new QComboBox(this);
    CBB_CLIENTE->setObjectName("CBB_CLIENTE");
    CBB_CLIENTE->setToolTip(QStringLiteral("Cliente y año de auditoría cuyos documentos se listan"));
    CBB_TIPOS_DOC = new QComboBox(this);
    CBB_TIPOS_DOC->setObjectName("CBB_TIPOS_DOC");
    CBB_TIPOS_DOC->addItem(QStringLiteral("Plantillas de documentos de OBX"));
    GRD = new Grid(this);
    GRD->setObjectName("GRD");
    BN_CARGAR = boton("BN_CARGAR", QStringLiteral("Cargar documentos"));
    BN_IMP_TODOS = boton("BN_IMP_TODOS", QStringLiteral("Importar todos"));
    BN_IMP_SEL = boton("BN_IMP_SEL", QStringLiteral("Importar seleccionados"));
    BN_SALIR = boton("BN_SALIR", QStringLiteral("Salir"));
    auto* l = new QGridLayout(this);
    auto* label2 = new QLabel(QStringLiteral("Ruta ficheros:"), this);
    label2->setObjectName("Label2");
    auto* label26 = new QLabel(QStringLiteral("Tipo documento"), this);
    label26->setObjectName("Label26");
    l->addWidget(label2, 0, 0);
    l->addWidget(TB_FICHERO, 0, 1, 1, 3);
    l->addWidget(CB_FICHERO, 0, 4);
    auto* labelCliente = new QLabel(QStringLiteral("Cliente y año:"), this);
    labelCliente->setObjectName("LB_CLIENTE");
    l->addWidget(labelCliente, 1, 0);
    l->addWidget(CBB_CLIENTE, 1, 1, 1, 4);
    l->addWidget(label26, 2, 0);
    l->addWidget(CBB_TIPOS_DOC, 2, 1, 1, 4);
    l->addWidget(GRD, 3, 0, 1, 5);
    l->addWidget(BN_CARGAR, 4, 0);
    l->addWidget(BN_IMP_TODOS, 4, 1);
    l->addWidget(BN_IMP_SEL, 4, 2);
    l->addWidget(BN_SALIR, 4, 4);
    resize(700, 480);

    GRD->setRows(1);
    GRD->setFixedRows(1);
    GRD->setCols(4);
    const char* cabeceras[] = {"REFERENCIA", "DESCRIPCION", "FICHERO", "TIPO"};
    const int anchos[] = {1100, 4100, 2000, 800};
    for (int c = 0; c < 4; ++c) {
        GRD->setColumnCaption(c, QString::fromUtf8(cabeceras[c]));
        GRD->setColumnWidthTwips(c, anchos[c]);
    }
    GRD->setRowSelection(true);
    GRD->setSelectionMode(QAbstractItemView::MultiSelection);

    connect(BN_CARGAR, &QPushButton::clicked, this, [this] { BN_CARGAR_Click(); });
    connect(BN_IMP_SEL, &QPushButton::clicked, this, [this] { BN_IMP_SEL_Click(); });
    connect(BN_IMP_TODOS, &QPushButton::clicked, this, [] {
        MsgBox(
            QStringLiteral("Esta ventana sólo lista los documentos de OBX. Para importarlos use el Importador de "
                           "datos de OBX, opción Documentos."));
    });
    connect(CB_FICHERO, &QPushButton::clicked, this, [this] {
        if (const auto ruta = PideFichero(QStringLiteral("Base de datos de OBX"), {}, false)) {
            TB_FICHERO->setText(ruta->trimmed());
            Abre_Base_de_Datos(TB_FICHERO->text());
        }
    });
    connect(CBB_TIPOS_DOC, QOverload<int>::of(&QComboBox::activated), this, [this](int) { CBB_TIPOS_DOC_Click(); });
    connect(CBB_CLIENTE, QOverload<int>::of(&QComboBox::activated), this, [this](int) { CBB_CLIENTE_Click(); });
    connect(BN_SALIR, &QPushButton::clicked, this, [this] { Descargar(); });
}

NARO_FR_IMPORTA_DOC_OBX::~NARO_FR_IMPORTA_DOC_OBX() = default;

void NARO_FR_IMPORTA_DOC_OBX::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    if (TB_FICHERO->text().isEmpty() && !Ruta_BBDD.isEmpty()) {
        TB_FICHERO->setText(Ruta_BBDD);
        Abre_Base_de_Datos(Ruta_BBDD);
    }
}

bool NARO_FR_IMPORTA_DOC_OBX::Abre_Base_de_Datos(const QString&)
{
    const QString ruta = TB_FICHERO->text().trimmed();
    if (ruta.isEmpty())
        return false;
    if (bd_ && abierta_ == ruta)
        return true;
    if (!obx::esFicheroAccess(ruta)) {
        MsgBox(obx::kNoEsAccess, Boton::Aceptar, Icono::Critico);
        return false;
    }
    bd_.reset();
    abierta_.clear();
    try {
        bd_ = std::make_unique<BaseAccess>(ruta);
    } catch (const ErrorEjecucion& e) {
        MsgBox(obx::mensajeNoSeAbre(ruta, e.error().descripcion), Boton::Aceptar, Icono::Critico);
        return false;
    }
    abierta_ = ruta;
    cargaClientes();
    return true;
}

void NARO_FR_IMPORTA_DOC_OBX::cargaClientes()
{
    CBB_CLIENTE->clear();
    QList<obx::ClienteAuditoria> lista;
    try {
        lista = obx::clientes(*bd_);
    } catch (const ErrorEjecucion& e) {
        MsgBox(obx::mensajeIlegible(e.error().descripcion), Boton::Aceptar, Icono::Critico);
        return;
    }
    int elegido = -1;
    for (const auto& c : lista) {
        if (c.codigo.trimmed() == Cliente.trimmed() && c.anio == Año)
            elegido = CBB_CLIENTE->count();
        CBB_CLIENTE->addItem(QStringLiteral("%1 - %2 - %3").arg(c.codigo, c.razon.trimmed()).arg(c.anio),
                             QStringList{c.codigo, QString::number(c.anio)});
    }
    // Nothing is chosen for the user: a client-year he did not pick would be listed as if he had.
    CBB_CLIENTE->setCurrentIndex(elegido);
}

void NARO_FR_IMPORTA_DOC_OBX::CBB_CLIENTE_Click()
{
    const QStringList clave = CBB_CLIENTE->currentData().toStringList();
    if (clave.size() != 2)
        return;
    Cliente = clave[0];
    Año = clave[1].toInt();
}

void NARO_FR_IMPORTA_DOC_OBX::BN_CARGAR_Click()
{
    Proceso p(QStringLiteral("BN_CARGAR_Click"));
    if (!Abre_Base_de_Datos(TB_FICHERO->text()))
        return;
    if (Cliente.trimmed().isEmpty() || Año == 0) {
        MsgBox(QStringLiteral("Elija el cliente y el año cuyos documentos desea listar."), Boton::Aceptar,
               Icono::Informacion);
        return;
    }
    GRD->setRows(1);
    try {
        const QVector<int> c = obx::columnasObx(
            *bd_, "IGADET", {"CLINUM", "AUDANI", "IGACABCOD", "IGADETNUM", "IGADETFIC", "IGADETDES", "WPTIP"});
        const int cCli = c[0], cAni = c[1], cCab = c[2], cNum = c[3], cFic = c[4], cDes = c[5], cTip = c[6];
        QList<QVector<QVariant>> filas;
        bd_->recorrer(QStringLiteral("IGADET"), [&](const QVector<QVariant>& f) {
            if (f[cCli].toString().trimmed() == Cliente.trimmed() &&
                f[cAni].toString().trimmed() == QString::number(Año))
                filas.append({f[cCab].toString() + f[cNum].toString(), f[cDes], f[cFic], f[cTip]});
            return true;
        });
        std::stable_sort(filas.begin(), filas.end(),
                         [](const auto& a, const auto& b) { return a[1].toString() < b[1].toString(); });
        if (filas.isEmpty()) {
            MsgBox(QStringLiteral("No existen documentos para ese cliente"));
            return;
        }
        for (const auto& f : filas)
            GRD->addRow(f);
    } catch (const ErrorEjecucion& e) {
        MsgBox(obx::mensajeIlegible(e.error().descripcion), Boton::Aceptar, Icono::Critico);
    }
}

void NARO_FR_IMPORTA_DOC_OBX::CBB_TIPOS_DOC_Click()
{
    Proceso p(QStringLiteral("CBB_TIPOS_DOC_Click"));
    if (!Abre_Base_de_Datos(TB_FICHERO->text()))
        return;
    try {
        GRD->setRows(1);
        const QVector<int> c = obx::columnasObx(*bd_, "DOCUMENT", {"DOCNOM", "DOCDES", "DOCTIP"});
        const int cNom = c[0], cDes = c[1], cTip = c[2];
        QList<QVector<QVariant>> filas = bd_->filas(QStringLiteral("DOCUMENT"));
        std::stable_sort(filas.begin(), filas.end(),
                         [&](const auto& a, const auto& b) { return a[cDes].toString() < b[cDes].toString(); });
        for (const auto& f : filas) {
            const QString codigo = f[cTip].toString().trimmed().toUpper();
            // A code that is neither Word nor Excel shows no kind, not the previous row's.
            const QString tipo = codigo == QLatin1String("W") ? QStringLiteral("WORD")
                                 : codigo == QLatin1String("X") || codigo == QLatin1String("E")
                                     ? QStringLiteral("EXCEL")
                                     : QString();
            GRD->addRow({f[cNom], f[cDes], tipo});
        }
    } catch (const ErrorEjecucion& e) {
        MsgBox(obx::mensajeIlegible(e.error().descripcion), Boton::Aceptar, Icono::Critico);
    }
}

void NARO_FR_IMPORTA_DOC_OBX::BN_IMP_SEL_Click()
{
    QList<int> filas = GRD->selectedRows();
    std::sort(filas.begin(), filas.end());
    for (int r : filas)
        if (r >= 1)
            MsgBox(GRD->text(r, 1));
}
