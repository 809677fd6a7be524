#include "query/filtros_guardados.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace filtro {

namespace {

[[noreturn]] void ilegible(const QString& motivo)
{
    throw ErrorEjecucion(errores::kTipoNoValido, "El filtro guardado no se puede leer: " + motivo);
}

// Checks a rebuilt condition as if the user had typed it.
void comprobar(const Condicion& c, const Catalogo& cat)
{
    const ColumnaCatalogo* col = cat.ofrecida(c.columna);
    if (!col)
        ilegible("la columna " + c.columna + " ya no se ofrece");
    const ValorCondicion v = comprobarValor(col->tipo, c.operador, c.valor);
    if (!v.mensaje.isEmpty())
        ilegible(v.mensaje + " (" + c.columna + " " + c.valor + ")");
}

QStringList ofrecidas(const QStringList& nombres, const Catalogo& cat)
{
    QStringList r;
    for (const QString& n : nombres)
        if (const ColumnaCatalogo* c = cat.ofrecida(n))
            r << c->columna;
    return r;
}

const QRegularExpression& reEnlace()
{
    static const QRegularExpression re(QStringLiteral("\\s+(AND|OR|ORDER BY)\\s+"));
    return re;
}

// Conditions of the text form: NAME OP VALUE joined by AND / OR, a text value between quotes that the
// older window did not double, so a quote closes the value only where a join, ORDER BY or the end
// follows. `p` starts after WHERE and ends where the conditions end.
QVector<Condicion> condicionesDesdeTexto(const QString& t, int& p)
{
    static const QRegularExpression cabeza(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*) (>=|<=|<>|=|>|<|like) "),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression resto(QStringLiteral("^(?:\\s+(AND|OR|ORDER BY)\\s+|\\s*$)"));
    QVector<Condicion> r;
    Enlace enlace = Enlace::Ninguno;
    while (p < t.size()) {
        const auto m = cabeza.match(t.mid(p));
        if (!m.hasMatch())
            ilegible(t.mid(p));
        Condicion c;
        c.enlace = enlace;
        c.columna = m.captured(1);
        const QString op = m.captured(2).toLower();
        p += m.capturedLength(0);
        bool entreComillas = false;
        QString valor;
        if (p < t.size() && t[p] == '\'') {
            int q = p + 1;
            for (; q < t.size(); ++q)
                if (t[q] == '\'' && resto.match(t.mid(q + 1)).hasMatch())
                    break;
            if (q >= t.size())
                ilegible(t.mid(p));
            valor = t.mid(p + 1, q - p - 1);
            entreComillas = true;
            p = q + 1;
        } else {
            const auto e = reEnlace().match(t, p);
            const int fin = e.hasMatch() ? e.capturedStart(0) : t.size();
            valor = t.mid(p, fin - p).trimmed();
            p = fin;
        }
        if (op == "like") {
            if (!entreComillas || valor.size() < 2 || (!valor.startsWith('%') && !valor.endsWith('%')))
                ilegible(c.columna + " like " + valor);
            if (valor.startsWith('%') && valor.endsWith('%'))
                c.operador = Operador::Contiene, c.valor = valor.mid(1, valor.size() - 2);
            else if (valor.endsWith('%'))
                c.operador = Operador::EmpiezaPor, c.valor = valor.chopped(1);
            else
                c.operador = Operador::TerminaPor, c.valor = valor.mid(1);
        } else {
            static const QStringList simbolos = {"=", ">", "<", ">=", "<=", "<>"};
            c.operador = static_cast<Operador>(simbolos.indexOf(op));
            // The text form holds numbers as SQL writes them ("30000.01"); conditions keep what a user
            // types, where the comma is the decimal separator.
            static const QRegularExpression numeroSql(QStringLiteral("^-?\\d+\\.\\d+$"));
            c.valor = !entreComillas && numeroSql.match(valor).hasMatch() ? QString(valor).replace('.', ',') : valor;
        }
        r.push_back(c);
        const auto e = resto.match(t.mid(p));
        if (!e.hasMatch())
            ilegible(t.mid(p));
        if (e.captured(1).isEmpty() || e.captured(1) == "ORDER BY")
            break;
        enlace = e.captured(1) == "OR" ? Enlace::O : Enlace::Y;
        p += e.capturedLength(0);
    }
    return r;
}

}  // namespace

QString camposDesdeTitulos(const QStringList& titulos)
{
    QString r;
    for (const QString& t : titulos)
        r += t + '$';
    return r;
}

QStringList columnasDesdeCampos(const QString& campos, const Catalogo& cat)
{
    QStringList r;
    for (const QString& titulo : campos.split('$', Qt::SkipEmptyParts)) {
        const int i = cat.indicePorDescripcion(titulo);
        if (i >= 0 && !r.contains(cat.ofrecidas[i].columna))
            r << cat.ofrecidas[i].columna;
    }
    return r;
}

QString filtroAJson(const Filtro& f)
{
    QJsonArray condiciones;
    for (const Condicion& c : f.condiciones)
        condiciones.append(QJsonObject{
            {"enlace", c.enlace == Enlace::Y   ? "AND"
                       : c.enlace == Enlace::O ? "OR"
                                               : ""},
            {"columna", c.columna},
            {"operador", nombreOperador(c.operador)},
            {"valor", c.valor},
        });
    const QJsonObject o{{"mostrar", QJsonArray::fromStringList(f.mostrar)},
                        {"orden", QJsonArray::fromStringList(f.orden)},
                        {"condiciones", condiciones}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Filtro filtroDesdeJson(const QString& json, const Catalogo& cat)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (!doc.isObject())
        ilegible(error.errorString());
    const QJsonObject o = doc.object();
    auto lista = [&](const char* clave) {
        QStringList r;
        for (const QJsonValue& v : o.value(clave).toArray())
            r << v.toString();
        return r;
    };
    Filtro f;
    f.mostrar = ofrecidas(lista("mostrar"), cat);
    f.orden = ofrecidas(lista("orden"), cat);
    for (const QJsonValue& v : o.value("condiciones").toArray()) {
        const QJsonObject co = v.toObject();
        const auto op = operadorPorNombre(co.value("operador").toString());
        if (!op)
            ilegible("operador " + co.value("operador").toString());
        const QString enlace = co.value("enlace").toString();
        Condicion c;
        c.enlace = f.condiciones.isEmpty() ? Enlace::Ninguno : enlace == "OR" ? Enlace::O : Enlace::Y;
        c.columna = co.value("columna").toString();
        c.operador = *op;
        c.valor = co.value("valor").toString();
        comprobar(c, cat);
        c.columna = cat.ofrecida(c.columna)->columna;
        f.condiciones.push_back(c);
    }
    return f;
}

Filtro filtroDesdeTexto(const QString& texto, const Catalogo& cat)
{
    QString s = texto;
    s.remove('\r').remove('\n');
    // Nothing before WHERE is typed text; after it, only the condition parser knows where values end.
    int p = s.indexOf(" WHERE ");
    Filtro f;
    if (p >= 0) {
        p += 7;
        f.condiciones = condicionesDesdeTexto(s, p);
        for (Condicion& c : f.condiciones) {
            comprobar(c, cat);
            c.columna = cat.ofrecida(c.columna)->columna;
        }
    } else {
        p = 0;
    }
    const int orden = s.indexOf("ORDER BY ", p);
    if (orden >= 0) {
        QStringList nombres;
        for (const QString& n : s.mid(orden + 9).split(',', Qt::SkipEmptyParts))
            nombres << n.trimmed();
        f.orden = ofrecidas(nombres, cat);
    }
    return f;
}

QVector<FiltroGuardado> listarGuardados(qint64 usuario, const QString& tabla)
{
    Recordset rs = Consulta_Controlada(
        "SELECT ID, NOMBRE FROM USU_FILTROS_GUARDADOS WHERE USUARIO_CREACION = ? AND ORIGEN = ? ORDER BY NOMBRE",
        {usuario, tabla});
    QVector<FiltroGuardado> r;
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields("ID").toInt(), rs.Fields("NOMBRE").toString()});
    return r;
}

ResultadoGuardar guardarFiltro(qint64 usuario, const QString& tabla, const QString& nombre, const Filtro& f,
                               const QString& campos)
{
    const QString n = nombre.toUpper();
    Recordset rs = Consulta_Controlada(
        "SELECT COUNT(*) AS N FROM USU_FILTROS_GUARDADOS WHERE USUARIO_CREACION = ? AND ORIGEN = ? AND NOMBRE = ?",
        {usuario, tabla, n});
    if (!rs.estaAbierto())
        return ResultadoGuardar::Fallo;
    if (rs.Fields("N").toLongLong() > 0)
        return ResultadoGuardar::NombreEnUso;
    // An ordinary account sees only its own filters, so the identifier comes from the table's counter,
    // which counts every user's rows, never from the largest identifier this user sees.
    const bool grabado = trap([&] {
        const int id = identificadores::siguienteId(G_Conexion, QStringLiteral("USU_FILTROS_GUARDADOS"), {}, false);
        G_Conexion.ejecuta(
            "INSERT INTO USU_FILTROS_GUARDADOS (ID, NOMBRE, USUARIO_CREACION, ORIGEN, FILTRO, CAMPOS) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, n, usuario, tabla, filtroAJson(f), campos});
    });
    return grabado ? ResultadoGuardar::Guardado : ResultadoGuardar::Fallo;
}

FiltroLeido leerFiltro(int id, qint64 usuario, const Catalogo& cat)
{
    Recordset rs = Consulta_Controlada(
        "SELECT FILTRO, CAMPOS FROM USU_FILTROS_GUARDADOS WHERE ID = ? AND USUARIO_CREACION = ?", {id, usuario});
    if (rs.Eof())
        throw ErrorEjecucion(errores::kTipoNoValido, "El filtro guardado ya no existe");
    FiltroLeido l;
    const QString texto = rs.Fields("FILTRO").toString().trimmed();
    l.campos = rs.Fields("CAMPOS").toString();
    if (texto.startsWith('{')) {
        l.filtro = filtroDesdeJson(texto, cat);
        if (!QJsonDocument::fromJson(texto.toUtf8()).object().contains("mostrar"))
            l.filtro.mostrar = columnasDesdeCampos(l.campos, cat);
    } else {
        l.filtro = filtroDesdeTexto(texto, cat);
        l.filtro.mostrar = columnasDesdeCampos(l.campos, cat);
    }
    return l;
}

bool borrarFiltro(int id, qint64 usuario)
{
    return trap([&] {
        G_Conexion.ejecuta("DELETE FROM USU_FILTROS_GUARDADOS WHERE ID = ? AND USUARIO_CREACION = ?", {id, usuario});
    });
}

}  // namespace filtro
