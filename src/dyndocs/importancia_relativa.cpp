#include "dyndocs/importancia_relativa.h"

#include "platform/decimal/typed_amount.h"

#include <QRegularExpression>

namespace importancia_relativa {

namespace {

// Amounts in cents, rates in millionths; their products in 10^-8, held in 128 bits so that no amount a
// ledger can hold overflows.
using Ancho = __int128;
constexpr int kImpEscala = 2;
constexpr Ancho kImpCentimo = 100;
constexpr Ancho kImpUnidad = 1'000'000;

struct EscalaImportancia {
    Ancho t1, t2, t3;      // thresholds, in cents
    Ancho r1, r2, r3, r4;  // rates, in millionths
};

constexpr EscalaImportancia kImpVentas{
    333333 * kImpCentimo, 30000000 * kImpCentimo, 1000000000 * kImpCentimo, 30000, 9775, 4845, 5000};
constexpr EscalaImportancia kImpBeneficio{
    66666 * kImpCentimo, 3000000 * kImpCentimo, 100000000 * kImpCentimo, 150000, 98864, 48454, 50000};
constexpr Ancho kImpBanda2 = 10000 * kImpCentimo * kImpUnidad;
constexpr Ancho kImpBanda3 = 300000 * kImpCentimo * kImpUnidad;

// Floor division for a positive divisor.
Ancho impSuelo(Ancho a, Ancho b)
{
    Ancho q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

}  // namespace

std::int64_t Dame_Importancia_Relativa(const QString& escala, const QString& importe)
{
    const EscalaImportancia& e = escala == QLatin1String("V") ? kImpVentas : kImpBeneficio;
    const auto leido = decimal::scaledFromTyped(QStringView(importe).trimmed(), kImpEscala);
    if (!leido)
        return 0;
    const Ancho x = *leido;
    Ancho m;  // in 10^-8
    if (x < e.t1)
        m = x * e.r1;
    else if (x < e.t2)
        m = (x - e.t1) * e.r2 + kImpBanda2;
    else if (x < e.t3)
        m = (x - e.t2) * e.r3 + kImpBanda3;
    else
        m = x * e.r4;
    return static_cast<std::int64_t>(impSuelo(m, kImpCentimo * kImpUnidad));
}

bool Importe_Demasiado_Grande(const QString& importe)
{
    static const QRegularExpression kNumero(QStringLiteral("^[+-]?[0-9.]*[0-9][0-9.]*(,[0-9]*)?$"));
    const QString t = importe.trimmed();
    return kNumero.match(t).hasMatch() && !decimal::scaledFromTyped(t, kImpEscala);
}

}  // namespace importancia_relativa
