#include "admin/tablas_maestras.h"

#include "core/conexion.h"
#include "core/errores_usuario.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"

#include <QRegularExpression>

namespace tablas_maestras {
namespace {

// Where each table's rows are used: a statement that finds a use of the row (its ID, or for provinces its
// code, which projects keep), and the words that name the users of it.
struct Uso {
    QString tabla;
    QString sql;
    bool porCodigo;
    QString donde;
};

const QVector<Uso>& usos()
{
    static const QVector<Uso> u = {
        {"USU_PERFILES", "SELECT 1 FROM USU_USUARIOS WHERE PERFIL = ?", false, "usuarios"},
        {"USU_CATEGORIAS", "SELECT 1 FROM USU_USUARIOS WHERE CATEGORIA = ?", false, "usuarios"},
        {"USU_CATEGORIAS", "SELECT 1 FROM USU_USUARIOS_COSTE WHERE CATEGORIA = ?", false, "costes de personal"},
        {"USU_CENTROS", "SELECT 1 FROM USU_USUARIOS WHERE CENTRO = ?", false, "usuarios"},
        {"USU_DEPARTAMENTOS", "SELECT 1 FROM USU_USUARIOS WHERE DEPARTAMENTO = ?", false, "usuarios"},
        {"USU_PROVINCIAS", "SELECT 1 FROM USU_PROYECTOS WHERE PROVINCIA = ?", true, "proyectos"},
        {"USU_CLIENTES_TIPOS", "SELECT 1 FROM USU_CLIENTES WHERE ? IN (TIPOCLIENTE1, TIPOCLIENTE2)", false, "clientes"},
        {"USU_TIPOS_TRABAJO", "SELECT 1 FROM USU_PROYECTOS WHERE TIPO_TRABAJO = ?", false, "proyectos"},
    };
    return u;
}

const Tabla& requiere(const QString& tabla)
{
    const Tabla* t = busca(tabla);
    if (!t)
        throw ErrorEjecucion(5, QStringLiteral("La tabla %1 no es una tabla maestra.").arg(tabla));
    return *t;
}

bool hayFila(Conexion& c, const QString& sql, const QVector<QVariant>& parametros)
{
    return !c.consulta(sql + QStringLiteral(" LIMIT 1"), parametros).Eof();
}

bool esEntero(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(texto.trimmed()).hasMatch();
}

// The number a text starts with, 0 when it starts with none.
long long valorInicial(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?[0-9]{1,12})"));
    const QRegularExpressionMatch m = re.match(texto);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool columnaEntera(const QString& columna)
{
    return columna == QLatin1String("NIVEL") || columna == QLatin1String("SISTEMA");
}

bool columnaDelServidor(const QString& columna)
{
    return columna == QLatin1String("USUARIO") || columna == QLatin1String("FEULTMOD");
}

}  // namespace

const QVector<Tabla>& tablas()
{
    static const QVector<Tabla> t = {
        {"USU_PERFILES", "opt_Perfiles", "Perfiles", "Listado de perfiles.", "perfiles."},
        {"USU_CATEGORIAS", "opt_Categorias", "Categorías", "Listado de categorias.", "categorias."},
        {"USU_CENTROS", "opt_Centros", "Centros", "Listado de centros.", "centros."},
        {"USU_DEPARTAMENTOS", "opt_Departamentos", "Departamentos", "Listado de departamentos.", "departamentos."},
        {"USU_PROVINCIAS", "opt_Provincias", "Provincias", "Listado de provincias.", "provincias."},
        {"USU_CLIENTES_TIPOS", "opt_Tipos_Cliente", "Tipos de cliente", "Listado de tipos de cliente.", "cliente."},
        {"USU_TIPOS_TRABAJO", "opt_Tipos_Trabajo", "Tipos de trabajo", "Listado de tipos de trabajo.", "trabajo."},
    };
    return t;
}

const Tabla* busca(const QString& nombre)
{
    for (const Tabla& t : tablas())
        if (t.nombre == nombre)
            return &t;
    return nullptr;
}

Recordset carga(Conexion& c, const QString& tabla)
{
    const Tabla& t = requiere(tabla);
    if (esPerfiles(t.nombre))
        return c.consulta(
            QStringLiteral("SELECT CODIGO, NIVEL, ID, DESCRIPCION, COMENTARIO, SISTEMA, USUARIO, FEULTMOD "
                           " FROM USU_PERFILES ORDER BY NIVEL, ID"));
    return c.consulta(QStringLiteral("SELECT * FROM ") + t.nombre + QStringLiteral(" ORDER BY CODIGO "));
}

int longitudMaxima(const QString& tabla, const QString& columna, int posicion)
{
    if (esPerfiles(tabla)) {
        static const QHash<QString, int> porNombre = {
            {"CODIGO", 10}, {"DESCRIPCION", 50}, {"COMENTARIO", 100}, {"SISTEMA", 1}, {"NIVEL", 2}};
        return porNombre.value(columna, 0);
    }
    QVector<int> porPosicion{10, 50, 100};
    if (tabla == QLatin1String("USU_PROVINCIAS"))
        porPosicion = {2, 50};
    else if (tabla == QLatin1String("USU_TIPOS_TRABAJO"))
        porPosicion = {10, 100, 100, 100};
    return posicion >= 0 && posicion < porPosicion.size() ? porPosicion[posicion] : 0;
}

QStringList validaPerfil(const QStringList& columnas, const QStringList& celdas)
{
    QStringList m;
    for (int k = 0; k < columnas.size() && k < celdas.size(); ++k) {
        const QString& celda = celdas[k];
        if (columnas[k] == QLatin1String("NIVEL")) {
            if (celda.trimmed().isEmpty())
                m << QStringLiteral("Es obligatorio el campo nivel.");
            if (!esEntero(celda))
                m << QStringLiteral("El campo nivel es numérico.");
            const long long nivel = valorInicial(celda);
            if (nivel < 1 || nivel > 10)
                m << QStringLiteral("Los niveles permitidos van de 1 a 10.");
        } else if (columnas[k] == QLatin1String("SISTEMA") && celda.trimmed() == QLatin1String("1")) {
            m << QStringLiteral("Este perfil es de sistema, no es modificable.");
        }
    }
    return m;
}

QString textoDe(const QVariant& valor)
{
    return valor.isNull() ? QString() : valor.toString();
}

QString textoRegistroCambiado(const QString& autor)
{
    return autor + QStringLiteral(
                       " ha grabado cambios en este registro después de que usted cargara la tabla. No se ha grabado "
                       "nada: vuelva a cargar la tabla para ver cómo ha quedado.");
}

std::optional<Rechazo> guarda(Conexion& c, const QString& tabla, const QStringList& columnas,
                              const QVector<Fila>& filas)
{
    const Tabla& t = requiere(tabla);
    const bool perfiles = esPerfiles(t.nombre);
    // The names reach the statements, so they must be the table's own.
    const Recordset estructura = c.consulta(QStringLiteral("SELECT * FROM ") + t.nombre + QStringLiteral(" LIMIT 0"));
    for (const QString& col : columnas)
        if (estructura.FieldIndex(col) < 0)
            throw ErrorEjecucion(5, QStringLiteral("La columna %1 no es de la tabla %2.").arg(col, t.nombre));
    const int colId = columnas.indexOf(QStringLiteral("ID"));
    const int colCodigo = columnas.indexOf(QStringLiteral("CODIGO"));
    if (colId < 0 || colCodigo < 0)
        throw ErrorEjecucion(5, QStringLiteral("Faltan las columnas ID y CODIGO de la tabla %1.").arg(t.nombre));

    Transaccion tr(c);
    for (const Fila& f : filas) {
        if (perfiles) {
            QStringList m = validaPerfil(columnas, f.celdas);
            if (m.isEmpty())
                for (int k = 0; k < columnas.size(); ++k) {
                    const QString& col = columnas[k];
                    if (col == QLatin1String("ID") || col == QLatin1String("CODIGO") ||
                        col == QLatin1String("COMENTARIO") || columnaDelServidor(col))
                        continue;
                    if (f.celdas.value(k).trimmed().isEmpty()) {
                        m << QStringLiteral("Debe completar el campo ") + col;
                        break;
                    }
                }
            if (!m.isEmpty())
                return Rechazo{f.fila, m};
        }
        const QString idTexto = f.celdas.value(colId).trimmed();
        bool existe = false;
        int id = idTexto.toInt(&existe);
        std::optional<Recordset> guardada;
        if (existe) {
            guardada = c.consulta(QStringLiteral("SELECT `%1` FROM %2 WHERE ID = ? FOR UPDATE")
                                      .arg(columnas.join(QStringLiteral("`, `")), t.nombre),
                                  {id});
            existe = !guardada->Eof();
        }
        // A row loaded from the table and gone now was deleted by another session: it is not made again.
        if (!existe && !idTexto.isEmpty())
            return Rechazo{f.fila, {kRegistroBorradoPorOtro}};
        // One another session saved since it was loaded keeps what that session wrote.
        if (existe && !f.leida.isEmpty()) {
            QStringList ahora;
            for (int k = 0; k < guardada->FieldCount(); ++k)
                ahora << textoDe(guardada->Fields(k));
            if (ahora != f.leida) {
                const int colUsuario = guardada->FieldIndex(QStringLiteral("USUARIO"));
                return Rechazo{f.fila,
                               {textoRegistroCambiado(
                                   autorDelCambio(c, colUsuario < 0 ? QVariant() : guardada->Fields(colUsuario)))}};
            }
        }
        if (!existe)
            id = siguienteId(c, t.nombre);
        const QString codigo = perfiles ? QString::number(id) : f.celdas.value(colCodigo);
        QString sql = QStringLiteral("SELECT 1 FROM ") + t.nombre + QStringLiteral(" WHERE CODIGO = ?");
        QVector<QVariant> p{codigo};
        if (existe) {
            sql += QStringLiteral(" AND ID <> ?");
            p << id;
        }
        if (hayFila(c, sql, p))
            return Rechazo{f.fila, {QStringLiteral("El código utilizado ya existe.")}};

        QStringList nombres;
        QVector<QVariant> valores;
        for (int k = 0; k < columnas.size(); ++k) {
            const QString& col = columnas[k];
            if (columnaDelServidor(col) || col == QLatin1String("ID"))
                continue;
            QVariant v;
            if (col == QLatin1String("CODIGO"))
                v = codigo;
            else if (columnaEntera(col))
                v = f.celdas.value(k).trimmed().isEmpty() ? 0 : f.celdas.value(k).trimmed().toInt();
            else {
                const int maximo = longitudMaxima(t.nombre, col, k);
                v = maximo > 0 ? f.celdas.value(k).left(maximo) : f.celdas.value(k);
            }
            nombres << col;
            valores << v;
        }
        valores << id;
        if (existe)
            c.ejecuta(QStringLiteral("UPDATE ") + t.nombre + QStringLiteral(" SET ") +
                          nombres.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ID = ?"),
                      valores);
        else
            c.ejecuta(QStringLiteral("INSERT INTO ") + t.nombre + QStringLiteral(" (") +
                          nombres.join(QStringLiteral(", ")) + QStringLiteral(", ID) VALUES (") +
                          QStringLiteral("?, ").repeated(nombres.size()) + QStringLiteral("?)"),
                      valores);
    }
    tr.commit();
    return std::nullopt;
}

QString borra(Conexion& c, const QString& tabla, int id)
{
    const Tabla& t = requiere(tabla);
    Transaccion tr(c);
    Recordset fila =
        c.consulta(QStringLiteral("SELECT * FROM ") + t.nombre + QStringLiteral(" WHERE ID = ? FOR UPDATE"), {id});
    if (fila.Eof())
        return {};
    if (fila.FieldIndex(QStringLiteral("SISTEMA")) >= 0 && fila.Fields("SISTEMA").toInt() == 1)
        return esPerfiles(t.nombre) ? QStringLiteral("No es posible eliminar perfiles bloqueados por Velmo.")
                                    : QStringLiteral("No es posible eliminar tipos de trabajo bloqueados por Velmo.");
    for (const Uso& u : usos()) {
        if (u.tabla != t.nombre)
            continue;
        const QString codigo = fila.Fields("CODIGO").toString().trimmed();
        bool numerico = false;
        const int clave = u.porCodigo ? codigo.toInt(&numerico) : id;
        if (u.porCodigo && !numerico)
            continue;
        bool enUso = false;
        try {
            enUso = hayFila(c, u.sql, {clave});
        } catch (const ErrorEjecucion& e) {
            // The staff costs are read by administrators only: an account that may keep the table but not
            // read where its rows are used cannot know a row is free, and deletes nothing.
            if (errores_usuario::motivo(e.error()).clase != errores_usuario::Clase::Permiso)
                throw;
            c.limpiarErrores();
            return QStringLiteral(
                       "No es posible eliminar el registro: solo un administrador puede comprobar si "
                       "está en uso en %1.")
                .arg(u.donde);
        }
        if (enUso)
            return QStringLiteral("No es posible eliminar el registro: está en uso en %1.").arg(u.donde);
    }
    c.ejecuta(QStringLiteral("DELETE FROM ") + t.nombre + QStringLiteral(" WHERE ID = ?"), {id});
    tr.commit();
    return {};
}

int siguienteId(Conexion& c, const QString& tabla)
{
    return identificadores::siguienteId(c, requiere(tabla).nombre, {}, true);
}

}  // namespace tablas_maestras
