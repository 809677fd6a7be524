#include "admin/maestros.h"

#include "core/conexion.h"

namespace maestros {

std::optional<QString> faltaNombre(bool sociedad, const QString& razonSocial, const QString& nombre,
                                   const QString& apellidos)
{
    if (sociedad) {
        if (razonSocial.trimmed().isEmpty())
            return QStringLiteral("Se requiere razón social.");
        return std::nullopt;
    }
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("Se requiere nombre del particular.");
    if (apellidos.trimmed().isEmpty())
        return QStringLiteral("Se requieren apellidos del particular.");
    return std::nullopt;
}

Repetido buscaRepetido(Conexion& con, const QString& tabla, int id, const QString& codigo, const QString& nif)
{
    auto existe = [&](const char* columna, const QString& valor) {
        return con.consulta(QStringLiteral("SELECT ID FROM %1 WHERE ID <> ? AND %2 = ? LIMIT 1")
                                .arg(tabla, QLatin1String(columna)),
                            {id, valor})
                   .RecordCount() > 0;
    };
    if (existe("CODIGO", codigo.trimmed()))
        return Repetido::Codigo;
    if (existe("NIF", nif.trimmed().toUpper()))
        return Repetido::Nif;
    return Repetido::Ninguno;
}

}  // namespace maestros
