#include "admin/horas_proyecto.h"

#include "core/conexion.h"

namespace horas_proyecto {
namespace {

QString sinBlancosFinales(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1).isSpace())
        --n;
    return texto.left(n);
}

QStringList columna(Conexion& c, const QString& sql)
{
    QStringList r;
    for (Recordset rs = c.consulta(sql); !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).toString();
    return r;
}

}  // namespace

QVector<QDate> dias(const QDate& inicio)
{
    QVector<QDate> r;
    const QDate fin = inicio.addYears(1);
    for (QDate d = inicio; d < fin; d = d.addDays(1))
        r << d;
    return r;
}

QStringList proyectos(Conexion& c)
{
    return columna(c, QStringLiteral("SELECT DESCRIPCION FROM USU_PROYECTOS"));
}

QStringList usuarios(Conexion& c)
{
    return columna(c, QStringLiteral("SELECT NOMBRE FROM USU_USUARIOS WHERE ") + kSinAdministradorSuministrado +
                          QStringLiteral(" ORDER BY ID, FECHA_INICIO"));
}

QDate inicioDelAno(const QDate& cierre, const QDate& hoy)
{
    return cierre.isValid() ? cierre.addDays(1).addYears(-1) : QDate(hoy.year(), 1, 1);
}

QString listaHoras()
{
    QString r;
    for (int h = 1; h <= 24; ++h)
        r += QStringLiteral("|%1 ").arg(h);
    return r;
}

QString listaProyectos(const QStringList& proyectos)
{
    QString r;
    for (const QString& p : proyectos)
        r += QLatin1Char('|') + p + QLatin1Char(' ');
    return r + QStringLiteral("| ");
}

bool horasValidas(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const int h = t.toInt(&ok);
    return ok && h >= 1 && h <= 24;
}

bool proyectoValido(const QString& texto, const QStringList& proyectos)
{
    const QString t = sinBlancosFinales(texto);
    if (t.isEmpty())
        return true;
    for (const QString& p : proyectos)
        if (sinBlancosFinales(p) == t)
            return true;
    return false;
}

}  // namespace horas_proyecto
