#include "core/sql_maestra.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "core/utilidades.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kProfundidadMaxima = 16;
const QString kPrefijo = QStringLiteral("@SQL_");

bool esCaracterDeCodigo(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// Replaces "@SQL_<codigo>" only where the code ends there, so "@SQL_A" never eats into "@SQL_AB".
QString reemplazaReferencia(const QString& texto, const QString& codigo, const QString& valor)
{
    const QString buscado = kPrefijo + codigo;
    QString out;
    int desde = 0;
    for (;;) {
        const int i = texto.indexOf(buscado, desde);
        if (i < 0)
            break;
        const int fin = i + static_cast<int>(buscado.size());
        if (fin < texto.size() && esCaracterDeCodigo(texto[fin])) {
            out += texto.mid(desde, fin - desde);
        } else {
            out += texto.mid(desde, i - desde) + valor;
        }
        desde = fin;
    }
    return out + texto.mid(desde);
}

bool esFecha(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return false;
    try {
        Formatea_Fecha_SQL(texto, 1);
        return true;
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

QString dameSql(const QString& codigo, QString& fecha, bool silencioso, QStringList& enCurso)
{
    Proceso p("Dame_SQL_Maestra");
    if (!esFecha(fecha))
        fecha = QDate::currentDate().toString("dd/MM/yyyy");
    if (enCurso.contains(codigo, Qt::CaseInsensitive) || enCurso.size() >= kProfundidadMaxima) {
        MsgBox("La sentencia SQL " + enCurso.join(" -> ") + " -> " + codigo + " se refiere a sí misma.", Boton::Aceptar,
               Icono::Ninguno);
        return {};
    }
    const QString d = Formatea_Fecha_SQL(fecha, 3);
    // Ordered by insertion so that the choice among duplicate rows is always the same.
    Recordset rs = Consulta_Controlada(
        "SELECT * FROM APP_SQLS WHERE CODIGO = ? AND " + d + " BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY ID",
        {codigo});
    if (!rs.estaAbierto())
        return {};
    if (rs.Eof()) {
        if (!silencioso)
            MsgBox(" NO_EXISTE_SQL->" + codigo + "<-PARA->" + fecha + "<- ");
        return {};
    }
    if (rs.RecordCount() != 1)
        MsgBox("ATENCION: Existe mas de una sentencia SQL con el código " + codigo + " para la fecha " + fecha);
    rs.MoveFirst();
    QString texto = rs.Fields("SENTENCIA_SQL").toString().trimmed();
    rs.Close();

    enCurso << codigo;
    for (;;) {
        QString token;
        bool encontrado = false;
        Busca_Token(texto, token, kPrefijo, encontrado);
        if (!encontrado)
            break;
        const QString anidado = dameSql(token, fecha, false, enCurso);
        texto = reemplazaReferencia(texto, token, anidado);
    }
    enCurso.removeLast();
    return texto;
}

// One pass from left to right: an inserted value is never searched again, so a value can neither add a
// placeholder nor complete one with the text that follows it. Where two placeholders start at one place
// the longest wins.
QString reemplazaEnUnaPasada(const QString& texto, const std::vector<std::pair<QString, QString>>& valores)
{
    QString out;
    out.reserve(texto.size());
    qsizetype desde = 0;
    for (;;) {
        const qsizetype i = texto.indexOf(QLatin1Char('@'), desde);
        if (i < 0)
            break;
        const std::pair<QString, QString>* elegido = nullptr;
        for (const auto& v : valores)
            if ((!elegido || v.first.size() > elegido->first.size()) && QStringView(texto).mid(i).startsWith(v.first))
                elegido = &v;
        if (elegido) {
            out += QStringView(texto).mid(desde, i - desde);
            out += elegido->second;
            desde = i + elegido->first.size();
        } else {
            out += QStringView(texto).mid(desde, i + 1 - desde);
            desde = i + 1;
        }
    }
    out += QStringView(texto).mid(desde);
    return out;
}

}  // namespace

QString Dame_SQL_Maestra(const QString& codigo, int& tipo, bool& marca, QString& fecha, bool silencioso)
{
    tipo = 0;
    marca = true;
    QStringList enCurso;
    return dameSql(codigo, fecha, silencioso, enCurso);
}

QString Dame_SQL_Maestra(const QString& codigo)
{
    int tipo = 0;
    bool marca = true;
    QString fecha;
    return Dame_SQL_Maestra(codigo, tipo, marca, fecha, false);
}

QString Reemplaza_Parametros(const QString& texto, const Parametros_SQL& p)
{
    Proceso proc("Reemplaza_Parametros");
    // Every value is computed first, in the order of the steps, so a date that fails reaches the handler
    // at its own step; a value the handler skipped leaves its placeholder as it stands.
    std::vector<std::pair<QString, QString>> valores;
    const auto pon = [&valores](const QString& marca, const QString& valor) { valores.emplace_back(marca, valor); };
    const auto ponSi = [&](const char* marca, const std::optional<QString>& valor) {
        if (valor)
            pon(QString::fromUtf8(marca), *valor);
    };
    const int c = p.FORMATO_FECHA != 0 ? 0 : 1;
    ponSi("@FECHA_1", trap([&] { return Formatea_Fecha_SQL(p.FECHA_1, c); }));
    ponSi("@FECHA_2", trap([&] { return Formatea_Fecha_SQL(p.FECHA_2, c); }));
    // Year and month of FECHA_1 come from its ISO literal 'yyyy-mm-dd'.
    ponSi("@AÑO_1", trap([&] {
              const QString v = p.AÑO_1 != 0           ? QString::number(p.AÑO_1)
                                : !p.FECHA_1.isEmpty() ? Formatea_Fecha_SQL(p.FECHA_1, 1).mid(1, 4)
                                                       : QStringLiteral("0");
              return QString::number(v.toInt());
          }));
    ponSi("@MES_1", trap([&] {
              const QString v = p.MES_1 != 0           ? QString::number(p.MES_1)
                                : !p.FECHA_1.isEmpty() ? Formatea_Fecha_SQL(p.FECHA_1, 1).mid(6, 2)
                                                       : QStringLiteral("1");
              return QString::number(v.toInt());
          }));
    pon("@USUARIO_1", p.USUARIO_1);
    pon("@PASSWORD_1", p.PASSWORD_1);
    const QString cadenas[] = {p.CADENA_1, p.CADENA_2, p.CADENA_3, p.CADENA_4, p.CADENA_5,
                               p.CADENA_6, p.CADENA_7, p.CADENA_8, p.CADENA_9};
    for (int i = 0; i < 9; ++i)
        pon("@CADENA_" + QString::number(i + 1), cadenas[i]);
    pon("@TABLA", p.TABLA);
    const int numeros[] = {p.NUMERO_1, p.NUMERO_2, p.NUMERO_3, p.NUMERO_4};
    for (int i = 0; i < 4; ++i)
        pon("@NUMERO_" + QString::number(i + 1), QString::number(numeros[i]));
    pon("@VERSION_1", QString::number(p.VERSION_1));
    pon("@FACTURACION_1", QString::number(p.FACTURACION_1));
    pon("@CADENA_PREVIA_1", p.CADENA_PREVIA_1);
    pon("@TIPOS_LANZADOS_1", p.TIPOS_LANZADOS_1);
    pon("@PROYECTO_1", p.PROYECTO_1);
    pon("@NIVEL_1", QString::number(G_Usuario.NIVEL));
    pon("@PERFIL_1", G_Usuario.Perfil);
    pon("@PLAN_1", p.PLAN_1);
    pon("@CUENTAS_1", p.CUENTAS_1);
    pon("@ASIENTOS_1", p.ASIENTOS_1);
    return reemplazaEnUnaPasada(texto, valores);
}
