#include "updates/actualizaciones.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/esquema.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/usuario.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace actualizaciones {

QString versionBaseDatos(Conexion& con)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'"));
    return rs.Eof() ? QString() : rs.Fields(0).toString();
}

QStringList carpetasDePaquetes()
{
    QStringList c;
    if (!G_Path_Local.isEmpty())
        c << G_Path_Local;
    c << esquema::carpeta() + QStringLiteral("/updates/");
    return c;
}

QList<Paquete> paquetesDisponibles(Conexion& con, const QStringList& carpetas)
{
    QHash<QString, QDateTime> aplicados;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT FICHERO, MAX(FECHA) FROM APP_HISTORICO_ACTUALIZACIONES "
                                    "WHERE ERRORES = 0 GROUP BY FICHERO"));
    for (; !rs.Eof(); rs.MoveNext())
        aplicados.insert(rs.Fields(0).toString().toUpper(), rs.Fields(1).toDateTime());

    QList<Paquete> paquetes;
    QSet<QString> vistos;
    for (const QString& carpeta : carpetas) {
        const QDir dir(carpeta);
        for (const QFileInfo& f :
             dir.entryInfoList({QStringLiteral("*.sql"), QStringLiteral("*.SQL")}, QDir::Files, QDir::Name)) {
            const QString clave = f.fileName().toUpper();
            if (vistos.contains(clave))
                continue;
            vistos.insert(clave);
            Paquete p{f.fileName(), f.absoluteFilePath(), std::nullopt};
            if (aplicados.contains(clave))
                p.aplicado = aplicados.value(clave);
            paquetes << p;
        }
    }
    std::sort(paquetes.begin(), paquetes.end(),
              [](const Paquete& a, const Paquete& b) { return a.fichero.toUpper() < b.fichero.toUpper(); });
    return paquetes;
}

QList<Aplicacion> historico(Conexion& con)
{
    QList<Aplicacion> h;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT FECHA, FICHERO, TIPO, VERSION, ERRORES, DESCRIPCION, USUARIO "
                                    "FROM APP_HISTORICO_ACTUALIZACIONES ORDER BY FECHA DESC, ID DESC"));
    for (; !rs.Eof(); rs.MoveNext())
        h << Aplicacion{rs.Fields(0).toDateTime(), rs.Fields(1).toString(), rs.Fields(2).toString(),
                        rs.Fields(3).toString(),   rs.Fields(4).toInt(),    rs.Fields(5).toString(),
                        rs.Fields(6).toString()};
    return h;
}

DatosAcercaDe acercaDe(Conexion& con)
{
    DatosAcercaDe d;
    d.programa = QStringLiteral("VELMO ") + G_Version;
    d.versionBd = versionBaseDatos(con);
    d.servidor = G_Conexion_Actual.isEmpty() ? G_Conexion_Servidor
                                             : G_Conexion_Actual + QStringLiteral(" (") + G_Conexion_Servidor + ')';
    Recordset rs = con.consulta(QStringLiteral("SELECT VERSION(), DATABASE()"));
    if (!rs.Eof()) {
        d.versionServidor = rs.Fields(0).toString();
        d.baseDatos = rs.Fields(1).toString();
    }
    d.usuario = G_Usuario.CODIGO;
    return d;
}

}  // namespace actualizaciones
