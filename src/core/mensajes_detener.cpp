#include "core/mensajes_detener.h"

#include "core/conexion.h"
#include "core/conexion_explicita.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "core/mensajes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The table and its triggers as the shipped schema defines them, so a database created by another
// installation gets the same definition as a new one.
QStringList sentenciasTablaMensajes()
{
    const QString ruta = QDir(esquema::carpeta()).filePath(QStringLiteral("schema/01_core.sql"));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("No se encuentra el esquema de la tabla de mensajes: %1").arg(ruta));
    static const QRegularExpression tabla(QStringLiteral("\\busu_mensajes\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& s : esquema::sentencias(QString::fromUtf8(f.readAll())))
        if (tabla.match(s).hasMatch())
            out << s;
    if (out.isEmpty())
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("El esquema %1 no define la tabla de mensajes").arg(ruta));
    return out;
}

}  // namespace

void Comprueba_Mensajes_Detener(Conexion& con)
{
    Proceso p(QStringLiteral("Comprueba_Mensajes_Detener"));
    long error = 0;
    Recordset existe =
        Dame_RADO_CONEX(con,
                        QStringLiteral("SELECT table_name FROM information_schema.TABLES "
                                       "WHERE table_schema = DATABASE() AND table_name = 'usu_mensajes' "),
                        error);
    if (!existe.estaAbierto())
        return;
    if (existe.Eof()) {
        existe.Close();
        const auto sentencias = trap([] { return sentenciasTablaMensajes(); });
        if (!sentencias)
            return;
        for (const QString& s : *sentencias) {
            long filas = 0;
            Lanza_ExADO_CONEX(&con, s, filas);
        }
        return;
    }
    existe.Close();
    Recordset parada =
        Dame_RADO_CONEX(con, QStringLiteral("SELECT * FROM USU_MENSAJES   WHERE ACCION = 'DETENER_TODOS' "), error);
    if (!parada.estaAbierto() || parada.Eof())
        return;
    const auto texto = trap([&] { return parada.Fields("TEXTO_MENSAJE").toString(); });
    const auto titulo = trap([&] { return parada.Fields("TITULO_MENSAJE").toString(); });
    MsgBox(texto.value_or(QString()), Boton::Aceptar, Icono::Informacion, titulo.value_or(QString()));
    Fin_Programa();
}
