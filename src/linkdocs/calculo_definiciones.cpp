// The definition lines of an evaluation: what filled each cell, in the user's words, as the calculation
// window shows it for the selected cell.
#include "linkdocs/calculo.h"

namespace calculo {

namespace {

QString campoDefinicion(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

QString lineaDefinicion(const FilaDet& f)
{
    const QString hoja = campoDefinicion(f.hoja).trimmed();
    const QString celda = campoDefinicion(f.columna).trimmed() + campoDefinicion(f.fila).trimmed();
    QString l = QStringLiteral("Hoja %1, celda %2: ").arg(hoja.isEmpty() ? QStringLiteral("1") : hoja, celda);
    const QString valor = campoDefinicion(f.valor);
    const QString propiedad = campoDefinicion(f.propiedad).trimmed().toUpper();
    static const std::pair<const char*, const char*> kFuentes[] = {
        {"DEBE_MAYOR", "Debe de la cuenta de mayor "},       {"HABER_MAYOR", "Haber de la cuenta de mayor "},
        {"SALDO_MAYOR", "Saldo de la cuenta de mayor "},     {"DEBE_SUBCTA", "Debe de la cuenta auxiliar "},
        {"HABER_SUBCTA", "Haber de la cuenta auxiliar "},    {"SALDO_SUBCTA", "Saldo de la cuenta auxiliar "},
        {"SALDO_SUMARIA", "Saldo de la sumaria "},           {"VALOR", "Valor "},
        {"FORMULA", "Fórmula "},
    };
    bool conocida = false;
    for (const auto& [codigo, texto] : kFuentes)
        if (propiedad == QLatin1String(codigo)) {
            l += QString::fromUtf8(texto) + valor;
            conocida = true;
        }
    if (!conocida)
        l += QStringLiteral("sin origen reconocido ") + valor;
    const QString bloque = campoDefinicion(f.bloque).trimmed();
    if (propiedad == QLatin1String("SALDO_SUMARIA") && !bloque.isEmpty())
        l += QStringLiteral(", bloque ") + bloque;
    if (propiedad == QLatin1String("VALOR") || propiedad == QLatin1String("FORMULA"))
        return l;
    QStringList opciones;
    static const char* const kJuegos[] = {"Año actual", "Año anterior", "Preliminar actual", "Preliminar anterior"};
    const int juego = campoDefinicion(f.juego).trimmed().toInt();
    if (juego >= 1 && juego <= 4)
        opciones << QString::fromUtf8(kJuegos[juego - 1]);
    opciones << (campoDefinicion(f.apertura).trimmed() == QLatin1String("1") ? QStringLiteral("con asiento de apertura")
                                                                          : QStringLiteral("sin asiento de apertura"));
    opciones << (campoDefinicion(f.ajustes).trimmed() == QLatin1String("1") ? QStringLiteral("con ajustes")
                                                                         : QStringLiteral("sin ajustes"));
    const auto m = Importe::deTexto(campoDefinicion(f.multiplicador));
    if (m && !(*m == Importe::entero(1)))
        opciones << QStringLiteral("por ") + m->texto(u',');
    if (campoDefinicion(f.moneda).trimmed().toInt() != 0)
        opciones << QStringLiteral("con cambio de moneda");
    return l + QStringLiteral(" (") + opciones.join(QStringLiteral(", ")) + u')';
}


QString Definiciones::Carga_Definicion_Celda(const FilaDet& f)
{
    auto o = [](const QVariant& v, const QString& defecto) {
        const QString t = campoDefinicion(v);
        return t.isEmpty() ? defecto : t;
    };
    const QString hoja = o(f.hoja, QStringLiteral("1"));
    const QString fila = o(f.fila, QStringLiteral("1"));
    const QString columna = o(f.columna, QStringLiteral("A"));
    const QString clave = hoja.trimmed() + u',' + columna.trimmed() + u',' + fila.trimmed();
    auto i = indice_.constFind(clave);
    if (i == indice_.constEnd()) {
        i = indice_.insert(clave, celdas_.size());
        celdas_.push_back({clave, 0, 0, {}, 0, {}});
    }
    const auto it = celdas_.begin() + static_cast<std::ptrdiff_t>(*i);
    it->Hoja = hoja.toInt();
    it->Fila = fila.toLongLong();
    it->Columna = columna;
    it->Orden = o(f.orden, QStringLiteral("0")).toLongLong();
    const QString linea = lineaDefinicion(f);
    it->Texto = it->Texto.isEmpty() ? linea : it->Texto + QStringLiteral("\r\n") + linea;
    return linea;
}

QString Definiciones::texto(int hoja, const QString& columna, long long fila) const
{
    const auto i = indice_.constFind(QString::number(hoja) + u',' + columna + u',' + QString::number(fila));
    return i == indice_.constEnd() ? QString() : celdas_[*i].Texto;
}

}  // namespace calculo
