#include "sync/ejecucion.h"
#include "sync/propiedad.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// A run that brought fifteen elements as copies or refused them, held by two auditors: the closing box
// gives one line per element, each auditor's remedy once, and stays on a 1366x768 screen with its button.
TEST(AvisosCierre, UnaLineaPorElementoUnRemedioPorTitularYCabeEnPantalla)
{
    const QString remedioEva = QStringLiteral(
        "Puede traerlo como copia. Para traerlo como master, EVA debe exportarlo antes al servidor; si esa máquina "
        "ya no existe (se perdió, o se reinstaló o se creó de nuevo su base de datos), un administrador puede "
        "devolver el master al servidor con \"Actualizar servidor a master\" y después podrá traerlo como master.");
    const QString remedioNoa = QString(remedioEva).replace(QStringLiteral("EVA"), QStringLiteral("NOA"));
    QStringList avisos;
    for (int i = 1; i <= 15; ++i) {
        const bool deEva = i % 3 != 0;
        avisos << QStringLiteral("No se ha traído \"Papel de trabajo %1 (Ref. A.%1)\": lo pidió como master y el "
                                 "master lo tiene %2 en la máquina vm/velmo_ext.")
                          .arg(i)
                          .arg(deEva ? "EVA" : "NOA") +
                      sinc::kAntesDelRemedio + (deEva ? remedioEva : remedioNoa);
    }
    for (qsizetype n : {qsizetype{6}, avisos.size()}) {
        SCOPED_TRACE(n);
        const QStringList estos = avisos.mid(0, n);
        const QString detalle = sinc::detalleAvisos(estos);
        EXPECT_EQ(detalle.count(remedioEva), 1) << detalle.toStdString();
        EXPECT_EQ(detalle.count(remedioNoa), n >= 3 ? 1 : 0) << detalle.toStdString();
        // Every element is either listed on its line or counted.
        const qsizetype listados = detalle.count(QStringLiteral("- No se ha traído"));
        const qsizetype contados =
            detalle.contains(QStringLiteral(" avisos más)"))
                ? detalle.section(QStringLiteral("(y "), -1).section(QLatin1Char(' '), 0, 0).toLongLong()
                : 0;
        EXPECT_EQ(listados + contados, n) << detalle.toStdString();
        EXPECT_GE(listados, std::min<qsizetype>(n, 6));

        QMessageBox caja(QMessageBox::Warning, QStringLiteral("VELMO"),
                         QStringLiteral("Importación terminada sin traer todo lo pedido: 0 traídos como se pidió, "
                                        "0 traídos como copia, %1 rechazados.\r\n\r\n")
                                 .arg(n) +
                             detalle,
                         QMessageBox::Ok);
        caja.adjustSize();
        // The screen's height less the window's title bar and the desktop's panel.
        EXPECT_LE(caja.sizeHint().height(), 768 - 80) << detalle.toStdString();
    }
}

}  // namespace
