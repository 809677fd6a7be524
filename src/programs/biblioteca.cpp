#include "programs/biblioteca.h"

#include "core/conexion.h"
#include "core/recordset.h"

namespace programas {

namespace {
bool esProcedimiento(const FilaPrograma& f)
{
    return f.tipo == QLatin1String("PROC1");
}
}  // namespace

QString textoCampo(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

QVector<Grupo> grupos(Conexion& con)
{
    QVector<Grupo> lista;
    Recordset rs = con.consulta(QStringLiteral(
        "SELECT DISTINCT COD_GRUPO, DES_GRUPO, BLOQUEO_SISTEMA FROM USU_PROGRAMAS_GRUPOS ORDER BY COD_GRUPO"));
    for (; !rs.Eof(); rs.MoveNext())
        lista.append({textoCampo(rs, "COD_GRUPO"), textoCampo(rs, "DES_GRUPO"),
                      rs.Fields(QStringLiteral("BLOQUEO_SISTEMA")).toInt()});
    return lista;
}

QString tablaDelArbol(int bloqueo)
{
    return bloqueo == 1 ? QStringLiteral("APP_PROGRAMAS") : QStringLiteral("USU_PROGRAMAS");
}

QString tablaDelGrupo(const QString& grupo)
{
    return grupo == kGrupoVelmo ? QStringLiteral("APP_PROGRAMAS") : QStringLiteral("USU_PROGRAMAS");
}

QString tituloPrograma(Conexion& con, const QString& grupo, const QString& id)
{
    const Recordset t = con.consulta(QStringLiteral("SELECT DESCRIPCION FROM ") + tablaDelGrupo(grupo) +
                                         QStringLiteral(" WHERE COD_GRUPO = ? AND ID = ? AND TIPO = 'TITULO' "
                                                        "ORDER BY ORDEN LIMIT 1"),
                                     {grupo, id});
    return t.Eof() || t.Fields(0).isNull() ? QString() : t.Fields(0).toString().trimmed();
}

QSet<std::pair<QString, int>> seleccion(Conexion& con, const QString& grupo, int proyecto)
{
    QSet<std::pair<QString, int>> pares;
    Recordset rs = con.consulta(
        QStringLiteral("SELECT ID_PROGRAMA, ORDEN FROM PRO_PROGRAMAS_SEL WHERE COD_GRUPO = ? AND ID_PROYECTO = ?"),
        {grupo, proyecto});
    for (; !rs.Eof(); rs.MoveNext())
        pares.insert({textoCampo(rs, "ID_PROGRAMA"), rs.Fields(QStringLiteral("ORDEN")).toInt()});
    return pares;
}

QVector<FilaPrograma> arbol(Conexion& con, const QString& grupo, int bloqueo, int proyecto)
{
    const QSet<std::pair<QString, int>> elegidos = seleccion(con, grupo, proyecto);
    QVector<FilaPrograma> filas;
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM ") + tablaDelArbol(bloqueo) +
                                    QStringLiteral(" WHERE COD_GRUPO = ? AND TIPO IN ('TITULO','BLOQUE','PROC1') "
                                                   "ORDER BY REFERENCIA, ORDEN"),
                                {grupo});
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaPrograma f;
        f.descripcion = textoCampo(rs, "DESCRIPCION");
        f.id = textoCampo(rs, "ID");
        f.tipo = textoCampo(rs, "TIPO");
        f.orden = rs.Fields(QStringLiteral("ORDEN")).toInt();
        f.texto = textoCampo(rs, "TEXTO");
        f.referencia = textoCampo(rs, "REFERENCIA");
        if (esProcedimiento(f)) {
            f.texto.remove(QLatin1Char('\t'));
            f.generada = elegidos.contains({f.id, f.orden});
        }
        filas.append(f);
    }
    return filas;
}

void marca(QVector<FilaPrograma>& filas, int r, bool v)
{
    if (r < 0 || r >= filas.size())
        return;
    const QString tipo = filas[r].tipo;
    filas[r].marcada = v;
    const int n = filas.size();
    if (tipo == QLatin1String("TITULO")) {
        for (int i = r + 1; i < n && filas[i].tipo != QLatin1String("TITULO"); ++i)
            filas[i].marcada = v;
    } else if (tipo == QLatin1String("BLOQUE")) {
        for (int i = r + 1; i < n && esProcedimiento(filas[i]); ++i)
            filas[i].marcada = v;
    }
    // The block around the row follows its procedures, unless the row is a block just marked.
    if (!(tipo == QLatin1String("BLOQUE") && v)) {
        int ultima = r;
        while (ultima + 1 < n && filas[ultima + 1].tipo != QLatin1String("BLOQUE") &&
               filas[ultima + 1].tipo != QLatin1String("TITULO"))
            ++ultima;
        bool alguna = false;
        for (int i = ultima; i >= 0 && filas[i].tipo != QLatin1String("TITULO"); --i) {
            if (filas[i].tipo == QLatin1String("BLOQUE")) {
                filas[i].marcada = alguna;
                break;
            }
            alguna = alguna || (esProcedimiento(filas[i]) && filas[i].marcada);
        }
    }
    for (int t = r; t >= 0; --t) {
        if (filas[t].tipo != QLatin1String("TITULO"))
            continue;
        bool alguna = false;
        for (const FilaPrograma& f : filas)
            alguna = alguna || (esProcedimiento(f) && f.marcada && f.id == filas[t].id);
        filas[t].marcada = alguna || v;
        break;
    }
}

bool eliminarItemsMenu(const QVector<FilaPrograma>& filas, const QString& id)
{
    bool visto = false;
    for (const FilaPrograma& f : filas) {
        if (f.id != id) {
            if (visto)
                break;
            continue;
        }
        visto = true;
        if (esProcedimiento(f) && f.generada && !f.marcada)
            return false;
    }
    return true;
}

bool eliminarItemsBloque(const QVector<FilaPrograma>& filas, const QString& id, int desde)
{
    for (int i = qMax(0, desde); i < filas.size(); ++i) {
        const FilaPrograma& f = filas[i];
        if (f.id != id || f.tipo == QLatin1String("BLOQUE") || f.tipo == QLatin1String("TITULO"))
            break;
        if (esProcedimiento(f) && f.generada && !f.marcada)
            return false;
    }
    return true;
}

QStringList programasMarcados(const QVector<FilaPrograma>& filas)
{
    QStringList lista;
    QString ultimo;
    for (const FilaPrograma& f : filas) {
        if (!f.marcada || !esProcedimiento(f))
            continue;
        if (f.id != ultimo)
            lista << f.id;
        ultimo = f.id;
    }
    return lista;
}

QString claveTarea(const QString& grupo, const QString& id, int orden)
{
    return grupo + QLatin1Char('&') + id + QLatin1Char('&') + QStringLiteral("%1").arg(orden, 3, 10, QLatin1Char('0'));
}

QString idTarea(const QString& grupo, const QString& id, int orden)
{
    return QStringLiteral("TAR(") + claveTarea(grupo, id, orden) + QLatin1Char(')');
}

}  // namespace programas
