#include "core/documentos_abiertos.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/usuario.h"

#include <QDateTime>

bool G_Continuar_Apertura = false;

namespace {

constexpr long kClaveDuplicada = 1062;  // the server's duplicate-key error
constexpr int kIntentos = 3;

QString comoTextoDocumentosAbiertos(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

}  // namespace

namespace documentos_abiertos {

std::optional<Titular> registrar(Conexion& con, const QString& proyecto, const QString& usuario, long long idDocumento,
                                 const QString& referencia, int bis, const QString& nombreDocumento)
{
    // The registration may be released between our failed insert and the read of its holder: then the
    // document is free again and the insert is tried once more.
    for (int intento = 0; intento < kIntentos; ++intento) {
        try {
            con.ejecuta(
                QStringLiteral("INSERT INTO PRO_DOCUMENTOS_ABIERTOS "
                               "(ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO, FEULTMOD) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {proyecto, idDocumento, referencia, bis, nombreDocumento, usuario, QDateTime::currentDateTime()});
            return std::nullopt;
        } catch (const ErrorEjecucion& e) {
            if (e.error().nativo() != kClaveDuplicada)
                throw;
        }
        const Recordset r = con.consulta(QStringLiteral("SELECT USUARIO, FEULTMOD FROM PRO_DOCUMENTOS_ABIERTOS "
                                                        "WHERE ID_PROYECTO = ? AND REFERENCIA = ? AND BIS = ?"),
                                         {proyecto, referencia, bis});
        if (r.RecordCount() > 0)
            return Titular{r.valor(0, 0).toString(), comoTextoDocumentosAbiertos(r.valor(0, 1))};
    }
    throw ErrorEjecucion(
        errores::kErrorProveedor,
        QStringLiteral("No se ha podido registrar la apertura del documento %1/%2").arg(referencia).arg(bis));
}

}  // namespace documentos_abiertos
