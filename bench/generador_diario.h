#pragma once
// The benchmarks' client-sized journal, from our own deterministic generator: balanced entries of 2 to 6
// lines (mean 3.3) in date order over 2009, 2,000 nine-digit accounts of the Spanish chart groups (430,
// 400, 410, 572, 472/477, 6xx, 7xx), the busiest account about 11 % of the lines and the ten busiest
// about 43 %, amounts in cents around 400 EUR, concepts of 24 to 40 characters with ñ and á. Written as a
// tab-separated file (DD/MM/YYYY, decimal comma, CR LF, Windows-1252), a fixed-width file, the staging
// table's raw load file and, when asked, the same journal in the form of the `ledger` program; the
// expected balances are returned.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace generador_diario {

struct Generado {
    qint64 lineas = 0;
    QHash<QString, qint64> saldos;  // account -> debit minus credit, in cents
};

inline QByteArray importe(qint64 c)
{
    return QByteArray::number(c / 100) + ',' + QByteArray::number(c % 100).rightJustified(2, '0');
}

// Writes the tab-separated file, the fixed-width file and the raw load file (the staging table's columns).
inline Generado genera(qint64 objetivo, const QString& sep, const QString& fij, const QString& raw,
                       const QString& ledger = {})
{
    std::mt19937_64 azar(2009);
    QStringList cuentas;
    const char* grupos[] = {"430", "400", "410", "572", "472", "477", "600", "621", "628", "700", "705", "759"};
    for (int i = 0; i < 2000; ++i)
        cuentas << QString("%1%2").arg(grupos[i % 12]).arg(i + 1, 6, 10, QChar('0'));
    // busiest 11 %, the next nine 32 % together, the rest 57 % evenly
    std::vector<double> pesos(2000);
    pesos[0] = 11;
    for (int i = 1; i < 10; ++i)
        pesos[i] = 32.0 / 9;
    for (int i = 10; i < 2000; ++i)
        pesos[i] = 57.0 / 1990;
    std::discrete_distribution<int> cuenta(pesos.begin(), pesos.end());
    std::discrete_distribution<int> largo({0, 0, 35, 25, 20, 10, 10});  // 2..6 lines, mean 3.35
    std::lognormal_distribution<double> cantidad(std::log(40000.0), 0.6);
    const char* palabras[] = {"Factura", "año",   "señal",    "Abono",       "cliente", "España",
                              "pedido",  "envío", "compañía", "liquidación", "cargo"};
    QFile fs(sep), ff(fij), fr(raw), fl(ledger);
    fs.open(QIODevice::WriteOnly);
    ff.open(QIODevice::WriteOnly);
    fr.open(QIODevice::WriteOnly);
    const bool conLedger = !ledger.isEmpty() && fl.open(QIODevice::WriteOnly);
    Generado g;
    int asiento = 0;
    while (g.lineas < objetivo) {
        ++asiento;
        const QDate d = QDate(2009, 1, 1).addDays(int(g.lineas * 365 / objetivo));
        const int n = largo(azar);
        if (conLedger)
            fl.write(d.toString("yyyy/MM/dd").toLatin1() + " Asiento " + QByteArray::number(asiento) + '\n');
        qint64 suma = 0;
        for (int k = 0; k < n; ++k) {
            qint64 c;
            if (k < n - 1) {
                c = std::max<qint64>(1, qint64(cantidad(azar))) * ((azar() & 1) ? 1 : -1);
                suma += c;
            } else {
                c = -suma;
            }
            const QString cta = cuentas[cuenta(azar)];
            QString concepto;
            while (concepto.size() < 24)
                concepto += QString::fromUtf8(palabras[azar() % 11]) + ' ';
            concepto = concepto.left(24 + int(azar() % 17)).trimmed();
            while (concepto.size() < 24)
                concepto += 'x';
            const QByteArray con = concepto.toLatin1();
            const qint64 debe = c > 0 ? c : 0, haber = c < 0 ? -c : 0;
            g.saldos[cta] += debe - haber;
            fs.write(QByteArray::number(asiento) + '\t' + d.toString("dd/MM/yyyy").toLatin1() + '\t' + cta.toLatin1() +
                     '\t' + con + '\t' + importe(debe) + '\t' + importe(haber) + '\t' + "\r\n");
            ff.write(QByteArray::number(asiento).rightJustified(6, ' ') + d.toString("yyyyMMdd").toLatin1() +
                     cta.toLatin1().leftJustified(12, ' ') + con.leftJustified(40, ' ') +
                     importe(debe).rightJustified(15, ' ') + importe(haber).rightJustified(15, ' ') +
                     QByteArray(10, ' ') + "\r\n");
            // raw: the staging table's 33 columns in order
            QByteArray r =
                QByteArray::number(g.lineas + 1) + "|1|900|2009|" + QByteArray::number(asiento) + '|' +
                d.toString("yyyy-MM-dd").toLatin1() + '|' + cta.toLatin1() + "||" + con + '|' +
                QByteArray::number(debe / 100) + '.' + QByteArray::number(debe % 100).rightJustified(2, '0') + '|' +
                QByteArray::number(haber / 100) + '.' + QByteArray::number(haber % 100).rightJustified(2, '0') + "|N|";
            for (int i = 13; i <= 32; ++i)
                r += '|';
            fr.write(r + "NOR\n");
            if (conLedger) {
                // ledger's own form: the account and its signed amount with a decimal point
                const qint64 a = c < 0 ? -c : c;
                fl.write("    " + cta.toLatin1() + "  " + (c < 0 ? "-" : "") + QByteArray::number(a / 100) + '.' +
                         QByteArray::number(a % 100).rightJustified(2, '0') + '\n');
            }
            ++g.lineas;
        }
    }
    return g;
}

}  // namespace generador_diario
