#include "printing/NARO_FR_TASA_AUDITORIA.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/salida.h"
#include "printing/tasa_auditoria.h"
#include "printing/ui/impresora.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
template <class W>
W* control(const char* nombre, QWidget* padre)
{
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}
}  // namespace

NARO_FR_TASA_AUDITORIA::NARO_FR_TASA_AUDITORIA(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_TASA_AUDITORIA"));
    setWindowTitle(QStringLiteral("Tasa auditoria"));
    setAttribute(Qt::WA_DeleteOnClose);

    CBB_AUDITOR = control<MultiColumnCombo>("CBB_AUDITOR", this);
    CBB_ANIO = control<QComboBox>("CBB_ANIO", this);
    CBB_TRIMESTRE = control<QComboBox>("CBB_TRIMESTRE", this);
    TX_CUENTA_1 = control<QLineEdit>("TX_CUENTA_1", this);
    TX_CUENTA_2 = control<QLineEdit>("TX_CUENTA_2", this);
    TX_CUENTA_3 = control<QLineEdit>("TX_CUENTA_3", this);
    TX_CUENTA_4 = control<QLineEdit>("TX_CUENTA_4", this);
    DT_FIRMA = control<QDateEdit>("DT_FIRMA", this);
    DT_FIRMA->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DT_FIRMA->setCalendarPopup(true);
    DT_FIRMA->setDate(QDate::currentDate());
    TX_FIRMA = control<QLineEdit>("TX_FIRMA", this);
    OPT_EFECTIVO = control<QRadioButton>("OPT_EFECTIVO", this);
    OPT_EFECTIVO->setText(QStringLiteral("En efectivo"));
    OPT_CUENTA = control<QRadioButton>("OPT_CUENTA", this);
    OPT_CUENTA->setText(QStringLiteral("Adeudo en cuenta"));
    OPT_EFECTIVO->setChecked(true);
    CB_Aceptar = control<QPushButton>("CB_Aceptar", this);
    CB_Aceptar->setText(QStringLiteral("Imprimir"));
    CB_CANCELAR = control<QPushButton>("CB_CANCELAR", this);
    CB_CANCELAR->setText(QStringLiteral("Cancelar"));

    auto* forma = new QFormLayout;
    forma->addRow(QStringLiteral("Auditor"), CBB_AUDITOR);
    forma->addRow(QStringLiteral("Año"), CBB_ANIO);
    forma->addRow(QStringLiteral("Trimestre"), CBB_TRIMESTRE);
    auto* cuenta = new QHBoxLayout;
    for (auto [texto, campo] : {std::pair{"Entidad", TX_CUENTA_1}, std::pair{"Oficina", TX_CUENTA_2},
                                std::pair{"DC", TX_CUENTA_3}, std::pair{"Num. Cuenta", TX_CUENTA_4}}) {
        cuenta->addWidget(new QLabel(QString::fromUtf8(texto), this));
        cuenta->addWidget(campo);
    }
    forma->addRow(cuenta);
    forma->addRow(QStringLiteral("Fecha firma"), DT_FIRMA);
    forma->addRow(QStringLiteral("Firmado por"), TX_FIRMA);
    auto* pago = new QHBoxLayout;
    pago->addWidget(OPT_EFECTIVO);
    pago->addWidget(OPT_CUENTA);
    forma->addRow(pago);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CB_Aceptar);
    botones->addWidget(CB_CANCELAR);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(forma);
    raiz->addLayout(botones);

    crearImpresora = &impresion::impresoraDelSistema;
    connect(CB_Aceptar, &QPushButton::clicked, this, &NARO_FR_TASA_AUDITORIA::CB_Aceptar_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &QWidget::close);
    Form_Load();
}

void NARO_FR_TASA_AUDITORIA::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    trap([&] {
        CBB_AUDITOR->setColumns({QStringLiteral("ID"), QStringLiteral("Nombre")});
        CBB_AUDITOR->setDisplayColumn(1);
        for (const tasa_auditoria::Auditor& a : tasa_auditoria::auditoresVigentes())
            CBB_AUDITOR->addRow({a.id, a.nombre});
        if (CBB_AUDITOR->rows() < 8)
            CBB_AUDITOR->setMaxDropDownRows(qMax(1, CBB_AUDITOR->rows()));
        CBB_AUDITOR->setCurrentIndex(-1);
        for (int t = 1; t <= 4; ++t)
            CBB_TRIMESTRE->addItem(QStringLiteral("%1º Trimestre").arg(t));
        CBB_TRIMESTRE->setMaxVisibleItems(4);
        CBB_TRIMESTRE->setCurrentIndex(-1);
        for (int a = 2000; a <= 2200; ++a)
            CBB_ANIO->addItem(QString::number(a));
        CBB_ANIO->setMaxVisibleItems(8);
        CBB_ANIO->setCurrentIndex(-1);
    });
}

void NARO_FR_TASA_AUDITORIA::CB_Aceptar_Click()
{
    const QString trimestre = CBB_TRIMESTRE->currentText();
    const QString anio = CBB_ANIO->currentText();
    const QString auditor = CBB_AUDITOR->value();
    if (trimestre.isEmpty() || anio.isEmpty() || auditor.isEmpty()) {
        MsgBox(QStringLiteral("Debe de indicar el auditor, año y trimestre"), Boton::Aceptar, Icono::Ninguno,
               QGuiApplication::applicationDisplayName());
        return;
    }
    if (MsgBox(QStringLiteral(
                   "Se va imprimir en el formato 'Modelo 02', asegurese de tener el papel cargado, ¿Desea continuar?"),
               Boton::Si | Boton::No) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_Aceptar_Click"));
    trap([&] {
        const tasa_auditoria::DatosTasa datos =
            tasa_auditoria::calcular(auditor.toInt(), anio.toInt(), trimestre.left(1).toInt());
        tasa_auditoria::EntradaTasa e;
        e.nombreAuditor = CBB_AUDITOR->columnValue(1);
        e.textoTrimestre = trimestre;
        e.fechaFirma = DT_FIRMA->date();
        e.firmante = TX_FIRMA->text();
        e.cuenta[0] = TX_CUENTA_1->text();
        e.cuenta[1] = TX_CUENTA_2->text();
        e.cuenta[2] = TX_CUENTA_3->text();
        e.cuenta[3] = TX_CUENTA_4->text();
        e.efectivo = OPT_EFECTIVO->isChecked();
        const impresion::DocumentoImpresion doc = tasa_auditoria::documento(e, datos);
        if (std::unique_ptr<QPrinter> impresora = crearImpresora())
            impresion::imprimir(doc, *impresora, 1, 1, impresion::ModoHoja::UnaCara);
        else
            impresion::avisarSinImpresora();
    });
}
