#include "linkdocs/asignaciones.h"

#include "core/conexion.h"
#include "platform/decimal/typed_amount.h"
#include "platform/spreadsheet/cell_address.h"

#include <QLocale>
#include <QSet>

namespace asignaciones {

namespace {

struct Par {
    const char* codigo;
    const char* caption;
};

const Par kPropiedades[] = {
    {"DEBE_MAYOR", "DEBE CTA. MAYOR"},       {"HABER_MAYOR", "HABER CTA. MAYOR"},
    {"SALDO_MAYOR", "SALDO CTA. MAYOR"},     {"DEBE_SUBCTA", "DEBE CTA. AUXILIAR"},
    {"HABER_SUBCTA", "HABER CTA. AUXILIAR"}, {"SALDO_SUBCTA", "SALDO CTA. AUXILIAR"},
    {"SALDO_SUMARIA", "SALDO SUMARIA"},      {"VALOR", "VALOR"},
};

const char* const kJuegos[] = {"Año actual", "Año anterior", "Preliminar actual", "Preliminar anterior"};

QString textoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString bandera(const QVariant& v)
{
    return !v.isNull() && v.toInt() == 1 ? kSi : kNo;
}

// A stored number as the grid shows it, as the user types it: no trailing zeros of the decimal column and
// a decimal comma ("0.21000000" shows 0,21), so that the grid's text reads back to the same number.
QString numeroTexto(const QVariant& v)
{
    if (v.isNull())
        return {};
    QString t = v.toString();
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

int enteroDe(const QString& texto, const char* columna)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorEjecucion(
            errores::kTipoNoValido,
            QStringLiteral("La columna %1 de una asignación no es un número: %2").arg(QLatin1String(columna), texto));
    return n;
}

}  // namespace

QStringList Asignacion::columnas() const
{
    return {hoja, fila, columna, propiedad, valor, bloque, juego, apertura, ajustes, multi, moneda, orden};
}

Asignacion Asignacion::deColumnas(const QStringList& c)
{
    auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10), at(11)};
}

QString codigoPropiedad(const QString& caption)
{
    for (const Par& p : kPropiedades)
        if (caption == QString::fromUtf8(p.caption))
            return QString::fromUtf8(p.codigo);
    return {};
}

QString captionPropiedad(const QString& codigo)
{
    for (const Par& p : kPropiedades)
        if (codigo.trimmed().compare(QLatin1String(p.codigo), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(p.caption);
    return {};
}

int numeroJuego(const QString& caption)
{
    for (int i = 0; i < 4; ++i)
        if (caption == QString::fromUtf8(kJuegos[i]))
            return i + 1;
    return 0;
}

QString captionJuego(int numero)
{
    return numero >= 1 && numero <= 4 ? QString::fromUtf8(kJuegos[numero - 1]) : QString();
}

bool esDeCuenta(const QString& caption)
{
    return !codigoPropiedad(caption).isEmpty() && caption != QLatin1String("VALOR");
}

std::optional<QString> leerMultiplicador(const QString& texto)
{
    return decimal::plainFromTyped(texto);
}

std::vector<Asignacion> cargar(Conexion& con, int id)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT HOJA, FILA, COLUMNA, PROPIEDAD, VALOR, BLOQUE, JUEGO_DE_DATOS, "
                                               "ASIENTO_APERTURA, CON_AJUSTES, MULTIPLICADOR, CAMBIO_MONEDA, ORDEN "
                                               "FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? "
                                               "ORDER BY HOJA, FILA, COLUMNA, ORDEN"),
                                {id});
    std::vector<Asignacion> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        Asignacion a;
        a.hoja = textoDe(rs.Fields(QStringLiteral("HOJA")));
        a.fila = textoDe(rs.Fields(QStringLiteral("FILA")));
        a.columna = textoDe(rs.Fields(QStringLiteral("COLUMNA")));
        a.propiedad = captionPropiedad(textoDe(rs.Fields(QStringLiteral("PROPIEDAD"))));
        a.valor = textoDe(rs.Fields(QStringLiteral("VALOR")));
        a.bloque = textoDe(rs.Fields(QStringLiteral("BLOQUE")));
        a.juego = captionJuego(rs.Fields(QStringLiteral("JUEGO_DE_DATOS")).toInt());
        a.apertura = bandera(rs.Fields(QStringLiteral("ASIENTO_APERTURA")));
        a.ajustes = bandera(rs.Fields(QStringLiteral("CON_AJUSTES")));
        a.multi = numeroTexto(rs.Fields(QStringLiteral("MULTIPLICADOR")));
        a.moneda = bandera(rs.Fields(QStringLiteral("CAMBIO_MONEDA")));
        a.orden = textoDe(rs.Fields(QStringLiteral("ORDEN")));
        filas.push_back(a);
    }
    return filas;
}

void grabar(Conexion& con, int id, const std::vector<Asignacion>& filas, const std::function<void(int)>& progreso)
{
    struct Fila {
        int hoja, fila, orden, juego;
        QString multi;
    };
    std::vector<Fila> leidas;
    leidas.reserve(filas.size());
    for (const Asignacion& a : filas) {
        const auto multi =
            a.multi.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("1")) : leerMultiplicador(a.multi);
        if (!multi)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("El multiplicador de una asignación no es un número: ") + a.multi);
        leidas.push_back({enteroDe(a.hoja, "HOJA"), enteroDe(a.fila, "FILA"), enteroDe(a.orden, "ORDEN"),
                          numeroJuego(a.juego), *multi});
    }
    Transaccion t(con);
    con.ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ?"), {id});
    const QString insertar = QStringLiteral(
        "INSERT INTO USU_DOCUMENTOS_VINCULADOS_DET (ID, HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, VALOR, JUEGO_DE_DATOS, "
        "BLOQUE, MULTIPLICADOR, CAMBIO_MONEDA, ASIENTO_APERTURA, CON_AJUSTES) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const int n = static_cast<int>(filas.size());
    for (int i = 0; i < n; ++i) {
        const Asignacion& a = filas[i];
        const Fila& f = leidas[i];
        con.ejecuta(insertar, {id, f.hoja, a.columna.trimmed().toUpper(), f.fila, codigoPropiedad(a.propiedad), f.orden,
                               a.valor, f.juego, a.bloque, f.multi, a.moneda == kSi ? 1 : 0, a.apertura == kSi ? 1 : 0,
                               a.ajustes == kSi ? 1 : 0});
        if (progreso)
            progreso(static_cast<int>(static_cast<long long>(i + 1) * 100 / n));
    }
    t.commit();
}

long long eliminar(Conexion& con, int id, const Asignacion& a)
{
    return con.ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? AND HOJA = ? AND "
                                      "COLUMNA = ? AND FILA = ? AND PROPIEDAD = ? AND ORDEN = ?"),
                       {id, enteroDe(a.hoja, "HOJA"), a.columna.trimmed(), enteroDe(a.fila, "FILA"),
                        codigoPropiedad(a.propiedad), enteroDe(a.orden, "ORDEN")});
}

QString textoDefinicion(const Asignacion& a, const QString& hoja)
{
    QString t = u'[' + hoja + u'-' + a.columna + a.fila + QStringLiteral("] ");
    t += u'(' + a.valor;
    if (!a.bloque.isEmpty())
        t += u'-' + a.bloque;
    t += QStringLiteral(") ");
    static const std::pair<const char*, const char*> kClases[] = {
        {"VALOR", "Val "},
        {"DEBE CTA. MAYOR", "May D "},
        {"HABER CTA. MAYOR", "May H "},
        {"SALDO CTA. MAYOR", "May S "},
        {"DEBE CTA. AUXILIAR", "Aux D "},
        {"HABER CTA. AUXILIAR", "Aux H "},
        {"SALDO CTA. AUXILIAR", "Aux S "},
        {"SALDO SUMARIA", "Sum S "},
    };
    for (const auto& [caption, corto] : kClases)
        if (a.propiedad == QLatin1String(caption))
            t += QLatin1String(corto);
    if (a.propiedad == QLatin1String("VALOR"))
        return t;
    static const char* const kCortos[] = {"AAc ", "AAn ", "PAc ", "PAn "};
    if (const int j = numeroJuego(a.juego); j > 0)
        t += QLatin1String(kCortos[j - 1]);
    if (a.apertura == kSi)
        t += QStringLiteral("Ap ");
    if (a.ajustes == kSi)
        t += QStringLiteral("Aj");
    return t;
}

QString Dame_Letra_Columna(int n)
{
    if (n < 1 || n > spreadsheet::kMaxCols)
        return {};
    return spreadsheet::columnLetters(n - 1);
}

int Dame_Numero_Columna(const QString& letras)
{
    const auto c = spreadsheet::columnFromLetters(QStringView(letras).trimmed());
    return c ? *c + 1 : 0;
}

namespace {

std::vector<Fuente> leeFuentes(Recordset rs, bool conBloque)
{
    std::vector<Fuente> lista;
    for (; !rs.Eof(); rs.MoveNext()) {
        Fuente f;
        f.codigo = textoDe(rs.Fields(0));
        if (conBloque)
            f.bloque = textoDe(rs.Fields(1));
        f.descripcion = textoDe(rs.Fields(conBloque ? 2 : 1));
        lista.push_back(f);
    }
    return lista;
}

}  // namespace

std::vector<Fuente> cuentas(Conexion& con, int proyecto, const QString& clase)
{
    return leeFuentes(con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES "
                                                  "WHERE CLASE_CTA = ? AND ID_PROYECTO = ? ORDER BY CODIGO"),
                                   {clase, proyecto}),
                      false);
}

std::vector<Fuente> sumarias(Conexion& con, int proyecto)
{
    return leeFuentes(con.consulta(QStringLiteral("SELECT CODIGO, BLOQUE, DESCRIPCION FROM PRO_CON_SUMARIA_II_CAB "
                                                  "WHERE ID_PROYECTO = ? ORDER BY CODIGO, BLOQUE"),
                                   {proyecto}),
                      true);
}

Utilizacion utilizacion(Conexion& con, int id, int proyecto, int nivelUsuario)
{
    Utilizacion u;
    Recordset nivel =
        con.consulta(QStringLiteral("SELECT NIVEL_USUARIO FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"), {id});
    // A model without a level is kept for the most privileged level.
    if (!nivel.Eof()) {
        const QVariant v = nivel.Fields(0);
        if ((v.isNull() ? 1 : v.toInt()) < nivelUsuario) {
            u.sinPermiso = true;
            return u;
        }
    }
    u.otrosProyectos = proyectosConModelo(con, id, proyecto, 13).join(QStringLiteral(", "));
    return u;
}

QStringList proyectosConModelo(Conexion& con, int id, int proyecto, int tipo)
{
    Recordset otros = con.consulta(QStringLiteral("CALL VELMO_PROYECTOS_CON_MODELO(?, ?, ?)"), {id, proyecto, tipo});
    QStringList lista;
    for (; !otros.Eof(); otros.MoveNext())
        lista << textoDe(otros.Fields(0)) + u'-' + textoDe(otros.Fields(1));
    return lista;
}

SinAsignar sinAsignar(const QStringList& codigos, const std::vector<Asignacion>& filas, int hoja)
{
    SinAsignar r;
    r.usado.assign(codigos.size(), false);
    QSet<QString> vistos;
    for (const Asignacion& a : filas) {
        if (a.hoja.trimmed().toInt() != hoja || !esDeCuenta(a.propiedad))
            continue;
        const QString valor = a.valor.trimmed();
        if (vistos.contains(valor))
            continue;
        const int i = codigos.indexOf(valor);
        if (i < 0)
            continue;
        vistos.insert(valor);
        r.usado[i] = true;
    }
    r.sinAsignar = static_cast<int>(std::count(r.usado.begin(), r.usado.end(), false));
    return r;
}

}  // namespace asignaciones
