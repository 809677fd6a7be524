#include "query/condiciones.h"

#include "core/errores.h"
#include "platform/decimal/typed_amount.h"

#include <QDate>
#include <QRegularExpression>

namespace filtro {

namespace {

const char* const kSimbolos[] = {" = ", " > ", " < ", " >= ", " <= ", " <> "};

// LIKE pattern of a typed text: "%", "_" and the escape character itself match only themselves.
QString escaparPatron(const QString& texto)
{
    QString r;
    for (const QChar ch : texto) {
        if (ch == '!' || ch == '%' || ch == '_')
            r += '!';
        r += ch;
    }
    return r;
}

QString patron(Operador op, const QString& texto)
{
    const QString t = escaparPatron(texto);
    switch (op) {
        case Operador::EmpiezaPor:
            return t + '%';
        case Operador::TerminaPor:
            return '%' + t;
        default:
            return '%' + t + '%';
    }
}

}  // namespace

const QStringList& nombresOperadores()
{
    static const QStringList nombres = {"Igual",    "Mayor",       "Menor",       "Mayor o igual", "Menor o igual",
                                        "Distinto", "Empieza por", "Termina por", "Contiene"};
    return nombres;
}

QString nombreOperador(Operador op)
{
    return nombresOperadores().at(static_cast<int>(op));
}

std::optional<Operador> operadorPorNombre(const QString& nombre)
{
    const int i = nombresOperadores().indexOf(nombre);
    if (i < 0)
        return std::nullopt;
    return static_cast<Operador>(i);
}

bool esComparacionDeTexto(Operador op)
{
    return op == Operador::EmpiezaPor || op == Operador::TerminaPor || op == Operador::Contiene;
}

std::optional<QString> leerNumero(const QString& texto)
{
    auto n = decimal::plainFromTyped(texto);
    if (!n)
        return std::nullopt;
    // Beyond what the exact comparison (DECIMAL(65,30)) holds.
    const qsizetype punto = n->indexOf('.');
    const qsizetype entera = (punto < 0 ? n->size() : punto) - (n->startsWith('-') ? 1 : 0);
    if (entera > 35 || (punto >= 0 && n->size() - punto - 1 > 30))
        return std::nullopt;
    return n;
}

std::optional<QDate> leerFecha(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

ValorCondicion comprobarValor(TipoCampo tipo, Operador op, const QString& texto)
{
    ValorCondicion v;
    switch (tipo) {
        case TipoCampo::Entero:
        case TipoCampo::Decimal: {
            const auto n = leerNumero(texto);
            if (!n) {
                v.mensaje = kMensajeNumero;
                return v;
            }
            if (esComparacionDeTexto(op))
                v.parametro = patron(op, *n);
            else if (tipo == TipoCampo::Entero && !n->contains('.'))
                v.parametro = n->toLongLong();
            else
                v.parametro = *n, v.comoDecimal = true;
            return v;
        }
        case TipoCampo::Fecha:
        case TipoCampo::FechaHora: {
            const auto d = leerFecha(texto);
            if (!d) {
                v.mensaje = kMensajeFecha;
                return v;
            }
            v.parametro = esComparacionDeTexto(op) ? QVariant(patron(op, d->toString("dd/MM/yyyy"))) : QVariant(*d);
            return v;
        }
        case TipoCampo::Texto:
        case TipoCampo::Otro:
            v.parametro = esComparacionDeTexto(op) ? patron(op, texto) : texto;
            return v;
    }
    return v;
}

QString textoCondicion(const Condicion& c, TipoCampo tipo)
{
    switch (c.operador) {
        case Operador::EmpiezaPor:
            return c.columna + " like '" + c.valor + "%'";
        case Operador::TerminaPor:
            return c.columna + " like '%" + c.valor + "'";
        case Operador::Contiene:
            return c.columna + " like '%" + c.valor + "%'";
        default:
            break;
    }
    const QString valor = tipo == TipoCampo::Texto ? "'" + c.valor + "'" : c.valor;
    return c.columna + QString::fromLatin1(kSimbolos[static_cast<int>(c.operador)]) + valor;
}

QString textoVisible(const Condicion& c, const ColumnaCatalogo* col, const QString& mostrado)
{
    const QString titulo = col && !col->descripcion.isEmpty() ? col->descripcion : c.columna;
    const bool comillas = (col && col->conLista()) || esComparacionDeTexto(c.operador) || !col ||
                          col->tipo == TipoCampo::Texto || col->tipo == TipoCampo::Otro;
    const QString valor = mostrado.isEmpty() ? c.valor : mostrado;
    return titulo + ' ' + nombreOperador(c.operador) + ' ' + (comillas ? '"' + valor + '"' : valor);
}

QString textoCondiciones(const QVector<Condicion>& condiciones, const Catalogo& cat, const QString& salto)
{
    QString t;
    for (const Condicion& c : condiciones) {
        const ColumnaCatalogo* col = cat.ofrecida(c.columna);
        if (!t.isEmpty())
            t += salto + (c.enlace == Enlace::O ? " OR " : " AND ");
        t += textoCondicion(c, col ? col->tipo : TipoCampo::Otro);
    }
    return t;
}

QString sqlCondiciones(const QVector<Condicion>& condiciones, const Catalogo& cat, const QString& prefijo,
                       QVector<QVariant>& parametros)
{
    QString sql;
    for (const Condicion& c : condiciones) {
        const ColumnaCatalogo* col = cat.ofrecida(c.columna);
        if (!col)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 "La columna " + c.columna + " no está en el catálogo de " + cat.tabla);
        const ValorCondicion v = comprobarValor(col->tipo, c.operador, c.valor);
        if (!v.mensaje.isEmpty())
            throw ErrorEjecucion(errores::kTipoNoValido, v.mensaje + ": " + col->columna + " " + c.valor);
        if (!sql.isEmpty())
            sql += c.enlace == Enlace::O ? " OR " : " AND ";
        const QString nombre = prefijo + col->columna;
        const bool fecha = col->tipo == TipoCampo::Fecha || col->tipo == TipoCampo::FechaHora;
        if (esComparacionDeTexto(c.operador)) {
            // A date is matched as the user sees it, dd/mm/yyyy.
            sql += (fecha ? "DATE_FORMAT(" + nombre + ", '%d/%m/%Y')" : nombre) + " LIKE ? ESCAPE '!'";
        } else {
            // A date-and-time column compares by its day, as the user typed a day.
            sql += col->tipo == TipoCampo::FechaHora ? "CAST(" + nombre + " AS DATE)" : nombre;
            sql += QString::fromLatin1(kSimbolos[static_cast<int>(c.operador)]);
            sql += v.comoDecimal ? QStringLiteral("CAST(? AS DECIMAL(65,30))") : QStringLiteral("?");
        }
        parametros.push_back(v.parametro);
    }
    return sql;
}

void anadirCondicion(QVector<Condicion>& condiciones, Condicion c, Enlace enlace)
{
    if (enlace == Enlace::Ninguno)
        condiciones.clear();
    c.enlace = condiciones.isEmpty() ? Enlace::Ninguno : enlace;
    condiciones.push_back(std::move(c));
}

void borrarUltimaCondicion(QVector<Condicion>& condiciones)
{
    if (!condiciones.isEmpty())
        condiciones.removeLast();
}

}  // namespace filtro
