#include "startup/actualizador.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/esquema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace actualizador {

namespace {
Linea lineaDePaquete(const QString& fichero, bool error, const QString& mensaje)
{
    return Linea{fichero, 0, QString(), error, mensaje};
}

// The tables are in the companion database and the application's database holds their views.
bool conDatosSeparados(Conexion& con)
{
    return con
               .consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                        "AND TABLE_NAME = 'VELMO_PARAMETROS' AND TABLE_TYPE = 'VIEW'"))
               .valor(0, 0)
               .toInt() > 0;
}

// A statement of a package. Where the tables are in the companion database, which the administrators
// cannot change themselves, a change of their structure goes through the server's routine that checks and
// applies it; the rest runs where it belongs.
void aplicaSentencia(Conexion& con, bool separados, const QString& sentencia)
{
    if (separados && esquema::lugarDe(sentencia) == esquema::Lugar::Estructura)
        con.ejecuta(QStringLiteral("CALL VELMO_PAQUETE_ESTRUCTURA(?)"), {sentencia});
    else
        esquema::Ejecuta_En_Su_Lugar(con, sentencia);
}
}  // namespace

QString rutaPaquete(const QString& fichero)
{
    const QString local = G_Path_Local + fichero;
    if (!G_Path_Local.isEmpty() && QFileInfo::exists(local))
        return local;
    return esquema::carpeta() + "/updates/" + fichero;
}

Resultado Lanza_Actualizacion(const QString& carpeta, const QString& fichero)
{
    Resultado r;
    const QString ruta = QDir(carpeta).filePath(fichero);
    const QString tipo = QFileInfo(fichero).suffix().toUpper();
    if (tipo == "MDB" && !QFileInfo::exists(ruta)) {
        r.omitido = true;
        r.lineas << lineaDePaquete(fichero, false, QStringLiteral("Paquete no incluido en esta instalación"));
        return r;
    }
    if (tipo != "SQL") {
        r.error = true;
        r.lineas << lineaDePaquete(fichero, true, QStringLiteral("Tipo de paquete no admitido: %1").arg(tipo));
        return r;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = true;
        r.lineas << lineaDePaquete(fichero, true, QStringLiteral("No se puede leer el paquete %1").arg(ruta));
        return r;
    }
    const QStringList sentencias = esquema::sentencias(QString::fromUtf8(f.readAll()));
    bool separados = false;
    try {
        separados = conDatosSeparados(G_Conexion);
    } catch (const ErrorEjecucion& e) {
        r.error = true;
        r.lineas << lineaDePaquete(fichero, true, e.error().descripcion);
        return r;
    }
    int n = 0;
    for (const QString& s : sentencias) {
        Linea l{fichero, ++n, s.left(200), false, QStringLiteral("Correcto")};
        try {
            aplicaSentencia(G_Conexion, separados, s);
        } catch (const ErrorEjecucion& e) {
            l.error = true;
            l.mensaje = e.error().descripcion;
            r.error = true;
        }
        r.lineas << l;
    }
    // The tables the package made, declared by its later statements, get their rights and triggers.
    if (separados) {
        try {
            G_Conexion.ejecuta(QStringLiteral("CALL VELMO_PAQUETE_TERMINADO()"));
        } catch (const ErrorEjecucion& e) {
            r.error = true;
            r.lineas << lineaDePaquete(fichero, true, e.error().descripcion);
        }
    }
    return r;
}

void registraAplicacion(Conexion& con, const QString& ruta, int errores, const QString& descripcion)
{
    const QFileInfo f(ruta);
    con.ejecuta(QStringLiteral("INSERT INTO APP_HISTORICO_ACTUALIZACIONES (FECHA, FICHERO, TIPO, VERSION, ERRORES, "
                               "DESCRIPCION) SELECT NOW(), ?, ?, (SELECT MAX(VALOR) FROM VELMO_PARAMETROS "
                               "WHERE PROPIEDAD = 'VERSION_BD'), ?, ?"),
                {f.fileName(), f.suffix().toUpper(), errores, descripcion});
}

}  // namespace actualizador
