#include "mainwin/ficheros_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/tipos_documento.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ficheros_proyecto {

namespace {

Recordset consultaFicherosProyecto(Conexion& con, const QString& sql, const QVector<QVariant>& parametros)
{
    return con.consulta(sql, parametros);
}

long long ejecutaFicherosProyecto(Conexion& con, const QString& sql, const QVector<QVariant>& parametros)
{
    return con.ejecuta(sql, parametros);
}

bool terminaEn(const QString& nombre, const char* extension)
{
    return nombre.endsWith(QLatin1String(extension));
}

}  // namespace

QString nombreLocal(const QString& nombre, const QString& tipo, int idFichero)
{
    QString n = nombre.trimmed().toUpper();
    const qsizetype corte =
        std::max({n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')), n.lastIndexOf(QLatin1Char(':'))});
    if (corte >= 0)
        n = n.mid(corte + 1).trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("FICHERO_%1").arg(idFichero);
    if (tipo == QLatin1String("6") && !terminaEn(n, ".DOC"))
        n += QStringLiteral(".DOC");
    else if (tipo == QLatin1String("7") && !terminaEn(n, ".XLS") && !terminaEn(n, ".XLSX"))
        n += QStringLiteral(".XLS");
    else if (tipo == QLatin1String("8") && !terminaEn(n, ".PDF"))
        n += QStringLiteral(".PDF");
    return n;
}

std::variant<FicheroDocumento, FaltaFichero> ficheroDocumento(Conexion& con, int proyecto, int documento)
{
    const Recordset doc = consultaFicherosProyecto(
        con,
        QStringLiteral("SELECT COD_FICHERO_1, TIPO, REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS "
                       "WHERE ID = ? AND ID_PROYECTO = ?"),
        {documento, proyecto});
    if (doc.RecordCount() == 0)
        return FaltaFichero::SinDocumento;
    if (doc.valor(0, 0).isNull())
        return FaltaFichero::SinCodigo;
    if (doc.valor(0, 1).isNull())
        return FaltaFichero::SinTipo;
    FicheroDocumento f;
    f.idFichero = doc.valor(0, 0).toInt();
    f.tipo = doc.valor(0, 1).toString();
    f.referencia = doc.valor(0, 2).toString();
    f.bis = doc.valor(0, 3).toInt();
    const Recordset fichero = consultaFicherosProyecto(
        con, QStringLiteral("SELECT NOMBRE FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
        {f.idFichero, proyecto});
    if (fichero.RecordCount() == 0)
        return FaltaFichero::SinAlmacenado;
    f.nombre = fichero.valor(0, 0).toString();
    return f;
}

QByteArray bytesFichero(Conexion& con, int proyecto, int idFichero)
{
    const Recordset r = consultaFicherosProyecto(
        con, QStringLiteral("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
        {idFichero, proyecto});
    if (r.RecordCount() == 0)
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("Error localizando fichero actual en Pro_Ficheros (%1)").arg(idFichero));
    return r.valor(0, 0).toByteArray();
}

CopiaLocal escribeCopia(Conexion& con, int proyecto, const FicheroDocumento& f, const QString& carpeta)
{
    const QByteArray bytes = bytesFichero(con, proyecto, f.idFichero);
    const QString local = nombreLocal(f.nombre, f.tipo, f.idFichero);
    if (QString rechazo = tipos_documento::rechazo(bytes, local); !rechazo.isEmpty())
        return CopiaLocal{f.idFichero, f.tipo, {}, f.referencia, f.bis, std::move(rechazo)};
    const QString dir = QDir(carpeta).filePath(QStringLiteral("P%1_F%2").arg(proyecto).arg(f.idFichero));
    if (!QDir().mkpath(dir))
        throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede crear la carpeta %1").arg(dir));
    CopiaLocal c{f.idFichero, f.tipo, QDir(dir).filePath(local), f.referencia, f.bis, {}};
    // An earlier copy opened read-only (another user had the document) must not stop the new one.
    if (QFile::exists(c.ruta))
        QFile::setPermissions(c.ruta, QFile::permissions(c.ruta) | QFileDevice::WriteOwner);
    QSaveFile salida(c.ruta);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(bytes) != bytes.size() || !salida.commit())
        throw ErrorEjecucion(
            errores::kRutaNoValida,
            QStringLiteral("No se puede escribir el fichero %1: %2").arg(c.ruta, salida.errorString()));
    return c;
}

void recargaFichero(Conexion& con, int proyecto, int idFichero, const QString& ruta, const QString& nombre)
{
    QFile entrada(ruta);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("Falta el fichero indicado, no se encuentra en la ubicacion indicada"));
    const QByteArray bytes = entrada.readAll();
    if (entrada.error() != QFileDevice::NoError)
        throw ErrorEjecucion(errores::kFicheroNoEncontrado, entrada.errorString());

    Transaccion t(con);
    const Recordset fila = consultaFicherosProyecto(
        con, QStringLiteral("SELECT ID FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {idFichero, proyecto});
    if (fila.RecordCount() == 0)
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("Error localizando fichero actual en Pro_Ficheros (%1)").arg(idFichero));
    if (nombre.isEmpty())
        ejecutaFicherosProyecto(con,
                                QStringLiteral("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                                {bytes, idFichero, proyecto});
    else
        ejecutaFicherosProyecto(
            con, QStringLiteral("UPDATE PRO_FICHEROS SET FICHERO = ?, NOMBRE = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {bytes, nombre, idFichero, proyecto});
    t.commit();
}

}  // namespace ficheros_proyecto
