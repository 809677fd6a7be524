// The definition lines of an evaluation: what filled each cell, one compact line per assignment with its
// order, as the calculation window shows it for the selected cell.
#include "linkdocs/calculo.h"

namespace calculo {

namespace {

QString campoDefinicion(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

// "#<order> [<sheet>-<column><row>] (<value>[-<block>])<kind><data set>[Ap ][Aj]", one piece after another:
// a fixed value of 1000 in B4 reads "#1 [1-B4] (1000)Val AAc ".
QString lineaDefinicion(const FilaDet& f)
{
    const auto o = [](const QVariant& v, const QString& defecto) {
        const QString t = campoDefinicion(v);
        return t.isEmpty() ? defecto : t;
    };
    const auto entero = [](const QString& t) { return QString::number(t.trimmed().toLongLong()); };
    QString l = u'#' + entero(o(f.orden, QStringLiteral("0"))) + QStringLiteral(" [") +
                entero(o(f.hoja, QStringLiteral("1"))) + u'-' + o(f.columna, QStringLiteral("A")) +
                entero(o(f.fila, QStringLiteral("1"))) + QStringLiteral("] ");
    const QString valor = campoDefinicion(f.valor);
    const QString bloque = campoDefinicion(f.bloque);
    if (!valor.isEmpty())
        l += u'(' + valor + (bloque.isEmpty() ? QString() : u'-' + bloque) + u')';
    static const std::pair<const char*, const char*> kPropiedades[] = {
        {"VALOR", "Val "},         {"DEBE_MAYOR", "May D "},   {"HABER_MAYOR", "May H "},  {"SALDO_MAYOR", "May S "},
        {"DEBE_SUBCTA", "Aux D "}, {"HABER_SUBCTA", "Aux H "}, {"SALDO_SUBCTA", "Aux S "}, {"SALDO_SUMARIA", "Sum S "},
    };
    const QString propiedad = campoDefinicion(f.propiedad).trimmed().toUpper();
    for (const auto& [codigo, abreviatura] : kPropiedades)
        if (propiedad == QLatin1String(codigo))
            l += QLatin1String(abreviatura);
    static const char* const kJuegos[] = {"AAc ", "AAn ", "PAc ", "PAn "};
    const QString juego = campoDefinicion(f.juego).trimmed();
    for (int j = 1; j <= 4; ++j)
        if (juego == QString::number(j))
            l += QLatin1String(kJuegos[j - 1]);
    if (campoDefinicion(f.apertura).trimmed() == QLatin1String("1"))
        l += QStringLiteral("Ap ");
    if (campoDefinicion(f.ajustes).trimmed() == QLatin1String("1"))
        l += QStringLiteral("Aj");
    return l;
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
