#include "core/errores_usuario.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace errores_usuario {

QString nombreColumna(const QString& columna)
{
    // The words of the column names that carry an accent in Spanish.
    static const QHash<QString, QString> acentos{
        {QStringLiteral("descripcion"), QStringLiteral("descripción")}, {QStringLiteral("codigo"), QStringLiteral("código")},
        {QStringLiteral("numero"), QStringLiteral("número")},           {QStringLiteral("razon"), QStringLiteral("razón")},
        {QStringLiteral("direccion"), QStringLiteral("dirección")},     {QStringLiteral("telefono"), QStringLiteral("teléfono")},
        {QStringLiteral("agno"), QStringLiteral("año")},                {QStringLiteral("anio"), QStringLiteral("año")},
        {QStringLiteral("categoria"), QStringLiteral("categoría")},     {QStringLiteral("pais"), QStringLiteral("país")},
        {QStringLiteral("poblacion"), QStringLiteral("población")},     {QStringLiteral("version"), QStringLiteral("versión")},
        {QStringLiteral("evaluacion"), QStringLiteral("evaluación")},   {QStringLiteral("consideracion"), QStringLiteral("consideración")},
    };
    QStringList palabras;
    for (const QString& p : columna.trimmed().toLower().split(u'_', Qt::SkipEmptyParts))
        palabras << acentos.value(p, p);
    QString texto = palabras.join(u' ');
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto;
}

QString alConectar(long nativo, const QString& servidor)
{
    const QString donde = servidor.trimmed().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(servidor.trimmed());
    switch (nativo) {
        case 2005:  // unknown host
            return QStringLiteral("No se encuentra el servidor de base de datos%1: compruebe el nombre del equipo "
                                  "(o su dirección) y la red.")
                .arg(donde);
        case 2002:  // no socket, or refused
        case 2003:
        case 2001:
            return QStringLiteral("No se puede conectar con el servidor de base de datos%1: compruebe que está en "
                                  "marcha y que la red llega hasta él.")
                .arg(donde);
        case 1045:  // access denied
        case 1698:
            return QStringLiteral("El servidor de base de datos%1 ha rechazado el usuario o la contraseña.").arg(donde);
        case 1044:
            return QStringLiteral("Su usuario no tiene permiso para usar esa base de datos del servidor%1.").arg(donde);
        case 1049:  // unknown database
            return QStringLiteral("La base de datos indicada no existe en el servidor%1.").arg(donde);
        case 2006:
        case 2013:
        case 4031:
            return QStringLiteral("Se ha perdido la conexión con el servidor de base de datos%1.").arg(donde);
        default:
            return QStringLiteral("No se puede conectar con el servidor de base de datos%1 (error %2).")
                .arg(donde)
                .arg(nativo);
    }
}

Motivo motivo(const ErrorVelmo& e)
{
    const QString fin = QStringLiteral("\r\n\r\n");
    const Motivo perdida{Clase::Conexion,
                         QStringLiteral("Se ha perdido la conexión con el servidor de base de datos.") + fin +
                             QStringLiteral("Compruebe la red y vuelva a intentarlo; lo que no se haya grabado sigue "
                                            "en la ventana.")};
    if (e.numero == errores::kConexionPerdida)
        return perdida;
    switch (e.nativo()) {
        case 1406: {  // data too long for the column: the server names it between quotes
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("'([A-Za-z0-9_]+)'")).match(e.proveedor.front().descripcion);
            const QString campo = m.hasMatch() ? QStringLiteral("El texto del campo \"%1\"").arg(nombreColumna(m.captured(1)))
                                               : QStringLiteral("Uno de los textos");
            return {Clase::Dato, campo + QStringLiteral(" es más largo de lo que admite la base de datos.") + fin +
                                     QStringLiteral("Acórtelo y vuelva a grabar; no se ha grabado nada.")};
        }
        case 1369:  // CHECK OPTION of a view: the row would fall outside what the account may see
            return {Clase::Permiso,
                    QStringLiteral("No se puede grabar: los datos quedarían fuera de los proyectos o registros en los "
                                   "que su usuario puede escribir.") +
                        fin + QStringLiteral("Compruebe el proyecto y sus permisos en él, o consulte con el "
                                             "administrador de VELMO.")};
        case 1264:  // out of range
        case 1265:  // truncated
        case 1292:  // incorrect date or number
        case 1366:  // incorrect value
        case 1048:  // a required value missing
            return {Clase::Dato, QStringLiteral("Uno de los valores no es válido para la base de datos (demasiado "
                                                "grande, vacío o con un formato que no admite).") +
                                     fin + QStringLiteral("Corríjalo y vuelva a grabar; no se ha grabado nada.")};
        case 1644:  // the database's own refusal, already worded for the user
            return {Clase::Dato, e.proveedor.front().descripcion};
        case 1044:
        case 1142:
        case 1143:
        case 1227:
        case 1370:
        case 1095:
            return {Clase::Permiso, QStringLiteral("No tiene permiso para hacer esta operación.") + fin +
                                        QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1356:  // a view whose invoker or definer lacks a right (or that reads what is gone)
            return {Clase::Permiso, QStringLiteral("No se pueden leer estos datos: su cuenta no tiene permiso, o la "
                                                   "base de datos necesita que su administrador la revise.") +
                                        fin + QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1213:  // deadlock, once the silent retries are spent
            return {Clase::Bloqueo, QStringLiteral("Otro usuario está modificando estos mismos datos y los tiene "
                                                   "bloqueados.") +
                                        fin + QStringLiteral("Espere un momento y vuelva a intentarlo.")};
        case 2002:
        case 2003:
        case 2006:
        case 2013:
        case 4031:
            return perdida;
        default:
            return {};
    }
}

}  // namespace errores_usuario
