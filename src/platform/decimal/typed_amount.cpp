#include "platform/decimal/typed_amount.h"

#include <limits>

namespace decimal {
namespace {

struct Partes {
    bool negativo = false;
    QString entera;     // digits only, at least one
    QString decimales;  // digits only, may be empty
};

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<Partes> partir(QStringView texto)
{
    texto = texto.trimmed();
    Partes p;
    if (!texto.isEmpty() && (texto.front() == u'-' || texto.front() == u'+')) {
        p.negativo = texto.front() == u'-';
        texto = texto.mid(1);
    }
    const qsizetype coma = texto.indexOf(u',');
    const QStringView entera = coma < 0 ? texto : texto.left(coma);
    const QStringView decimales = coma < 0 ? QStringView() : texto.mid(coma + 1);
    if (coma >= 0 && decimales.isEmpty())
        return std::nullopt;
    for (QChar c : decimales)
        if (!esDigito(c))
            return std::nullopt;
    // Integer part: digits, or groups of three after a first group of one to three digits.
    int enGrupo = 0;
    bool agrupado = false;
    for (qsizetype i = 0; i < entera.size(); ++i) {
        const QChar c = entera[i];
        if (esDigito(c)) {
            p.entera += c;
            ++enGrupo;
        } else if (c == u'.') {
            if (enGrupo == 0 || (agrupado ? enGrupo != 3 : enGrupo > 3))
                return std::nullopt;
            agrupado = true;
            enGrupo = 0;
        } else {
            return std::nullopt;
        }
    }
    if (agrupado && enGrupo != 3)
        return std::nullopt;
    if (p.entera.isEmpty()) {
        if (decimales.isEmpty())
            return std::nullopt;
        p.entera = QStringLiteral("0");
    }
    p.decimales = decimales.toString();
    return p;
}

}  // namespace

std::optional<QString> plainFromTyped(QStringView typed)
{
    auto p = partir(typed);
    if (!p)
        return std::nullopt;
    qsizetype ceros = 0;
    while (ceros + 1 < p->entera.size() && p->entera[ceros] == u'0')
        ++ceros;
    QString out = p->entera.mid(ceros);
    if (!p->decimales.isEmpty())
        out += u'.' + p->decimales;
    const bool cero = out.count(u'0') + out.count(u'.') == out.size();
    if (p->negativo && !cero)
        out.prepend(u'-');
    return out;
}

std::optional<std::int64_t> scaledFromTyped(QStringView typed, int scale)
{
    const auto p = partir(typed);
    if (!p || scale < 0 || scale > 18)
        return std::nullopt;
    constexpr std::int64_t maximo = std::numeric_limits<std::int64_t>::max();
    std::int64_t unidades = 0;
    auto anadir = [&](int d) {
        if (unidades > (maximo - d) / 10)
            return false;
        unidades = unidades * 10 + d;
        return true;
    };
    for (QChar c : p->entera)
        if (!anadir(c.unicode() - u'0'))
            return std::nullopt;
    for (int i = 0; i < scale; ++i)
        if (!anadir(i < p->decimales.size() ? p->decimales[i].unicode() - u'0' : 0))
            return std::nullopt;
    if (p->decimales.size() > scale && p->decimales[scale] >= u'5') {
        if (unidades == maximo)
            return std::nullopt;
        ++unidades;
    }
    return p->negativo ? -unidades : unidades;
}

}  // namespace decimal
