#include "admin/historico_usuarios.h"

#include "core/conexion.h"

namespace historico_usuarios {

namespace {
std::optional<int> enteroHistoricoUsuarios(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}
}  // namespace

Decision decidir(const usuarios::FilaActual& actual, const usuarios::Ficha& f)
{
    if (actual.categoria == f.categoria && actual.estado == f.estado && actual.perfil == f.perfil)
        return Decision::SinCambios;
    if (f.vigencia < actual.inicio)
        return Decision::FechaAnterior;
    return f.vigencia == actual.inicio ? Decision::EnSitio : Decision::NuevaFila;
}

QVector<Fila> filas(Conexion& c, const usuarios::FilaActual& actual, bool futuras)
{
    Recordset rs = c.consulta(QStringLiteral("SELECT CATEGORIA, CENTRO, DEPARTAMENTO, ESTADO, PERFIL, FECHA_INICIO, "
                                             "FECHA_FIN FROM USU_USUARIOS WHERE ID = ? AND CODIGO = ? AND "
                                             "FECHA_INICIO %1 ? ORDER BY FECHA_INICIO")
                                  .arg(futuras ? '>' : '<'),
                              {actual.id, actual.codigo, actual.inicio});
    QVector<Fila> r;
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back({enteroHistoricoUsuarios(rs.Fields("CATEGORIA")), enteroHistoricoUsuarios(rs.Fields("PERFIL")),
                     enteroHistoricoUsuarios(rs.Fields("CENTRO")), enteroHistoricoUsuarios(rs.Fields("DEPARTAMENTO")),
                     enteroHistoricoUsuarios(rs.Fields("ESTADO")), rs.Fields("FECHA_INICIO").toDate(),
                     rs.Fields("FECHA_FIN").toDate()});
    return r;
}

}  // namespace historico_usuarios
