#include "admin/clientes.h"

#include "admin/maestros.h"
#include "core/conexion.h"
#include "platform/decimal/typed_amount.h"

namespace clientes {

using filas_hijas::FilaHija;
using filas_hijas::TablaHija;

const TablaHija kDirecciones{
    QStringLiteral("USU_CLIENTES_DIRECCIONES"),
    {QStringLiteral("DOMICILIO"), QStringLiteral("MUNICIPIO"), QStringLiteral("PROVINCIA"), QStringLiteral("CP"),
     QStringLiteral("TELEFONO"), QStringLiteral("FAX"), QStringLiteral("EMAIL"), QStringLiteral("WEB")}};
const TablaHija kContactos{
    QStringLiteral("USU_CLIENTES_CONTACTOS"),
    {QStringLiteral("CONTACTO"), QStringLiteral("DEPARTAMENTO"), QStringLiteral("TELEFONO"), QStringLiteral("MOVIL"),
     QStringLiteral("EMAIL"), QStringLiteral("FAX"), QStringLiteral("COMENTARIOS")}};

namespace {

QVariant opcional(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}
}  // namespace

std::optional<QString> leerImporte(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("0");
    auto leido = decimal::plainFromTyped(texto);
    if (!leido)
        return std::nullopt;
    const qsizetype punto = leido->indexOf(QLatin1Char('.'));
    if (punto >= 0 && leido->size() - punto - 1 > 2)
        return std::nullopt;
    return leido;
}

QString muestraImporte(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return QStringLiteral("0");
    return valor.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Aviso> validar(Conexion& con, const FichaCliente& f)
{
    auto aviso = [](const QString& t, bool tituloPrograma = false) {
        return std::optional<Aviso>(Aviso{t, tituloPrograma});
    };
    if (f.estado == 0)
        return aviso(QStringLiteral("Se requiere estado del cliente."));
    if (f.id.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere Id cliente."));
    if (f.codigo.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere código de cliente."));
    if (f.nif.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere NIF/CIF de cliente."));
    if (!leerImporte(f.honorarios) || !leerImporte(f.gastos))
        return aviso(QStringLiteral("Los campos 'Honorarios' y 'Gastos', debes ser numéricos."), true);
    if (const auto falta =
            maestros::faltaNombre(f.tipoId == QLatin1String(kTipoSociedadId), f.razonSocial, f.nombre, f.apellidos))
        return aviso(*falta);
    switch (maestros::buscaRepetido(con, QStringLiteral("USU_CLIENTES"), f.id.trimmed().toInt(), f.codigo, f.nif)) {
        case maestros::Repetido::Codigo:
            return aviso(QStringLiteral("El código de cliente ya existe en la tabla de clientes."));
        case maestros::Repetido::Nif:
            return aviso(QStringLiteral("El NIF/CIF de cliente ya existe en la tabla de clientes."));
        case maestros::Repetido::Ninguno:
            break;
    }
    return std::nullopt;
}

namespace {

void escribeCliente(Conexion& con, const FichaCliente& f, bool nuevo)
{
    const QVector<QVariant> valores{f.codigo.trimmed(),
                                    f.tipo,
                                    f.nombre.trimmed(),
                                    f.apellidos.trimmed(),
                                    f.razonSocial.trimmed(),
                                    f.nif.trimmed().toUpper(),
                                    f.tercero1,
                                    f.tercero2,
                                    f.estado,
                                    opcional(f.tipoCliente1),
                                    opcional(f.tipoCliente2),
                                    f.memo,
                                    leerImporte(f.honorarios).value_or(QStringLiteral("0")),
                                    leerImporte(f.gastos).value_or(QStringLiteral("0")),
                                    f.id.trimmed().toInt()};
    if (nuevo)
        con.ejecuta(QStringLiteral("INSERT INTO USU_CLIENTES (CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, NIF, "
                                   "TERCERO1, TERCERO2, ESTATUS, TIPOCLIENTE1, TIPOCLIENTE2, MEMO, HONORARIOS, "
                                   "GASTOS_FAC, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valores);
    else
        con.ejecuta(QStringLiteral("UPDATE USU_CLIENTES SET CODIGO = ?, TIPO = ?, NOMBRE = ?, APELLIDOS = ?, "
                                   "RAZON_SOCIAL = ?, NIF = ?, TERCERO1 = ?, TERCERO2 = ?, ESTATUS = ?, "
                                   "TIPOCLIENTE1 = ?, TIPOCLIENTE2 = ?, MEMO = ?, HONORARIOS = ?, GASTOS_FAC = ? "
                                   "WHERE ID = ?"),
                    valores);
}

}  // namespace

void guardar(Conexion& con, const FichaCliente& f, bool nuevo, QVector<FilaHija>& direcciones,
             QVector<FilaHija>& contactos, const QByteArray& leida)
{
    filas_hijas::guardarConHijas(
        con, QStringLiteral("USU_CLIENTES"), f.id.trimmed().toInt(), [&] { escribeCliente(con, f, nuevo); },
        {{&kDirecciones, &direcciones}, {&kContactos, &contactos}}, nuevo ? QByteArray() : leida);
}

bool tieneProyectos(Conexion& con, int id)
{
    return con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE CLIENTE = ? LIMIT 1"), {id}).RecordCount() >
           0;
}

void darDeBaja(Conexion& con, int id)
{
    con.ejecuta(QStringLiteral("UPDATE USU_CLIENTES SET ESTATUS = ? WHERE ID = ?"), {kEstadoBaja, id});
}

bool eliminar(Conexion& con, int id)
{
    Transaccion t(con);
    // Shared locks on the matching projects' index range: no project can name the client until we end.
    if (con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE CLIENTE = ? LOCK IN SHARE MODE"), {id})
            .RecordCount() > 0)
        return false;
    con.ejecuta(QStringLiteral("DELETE FROM USU_CLIENTES_DIRECCIONES WHERE ID = ?"), {id});
    con.ejecuta(QStringLiteral("DELETE FROM USU_CLIENTES_CONTACTOS WHERE ID = ?"), {id});
    con.ejecuta(QStringLiteral("DELETE FROM USU_CLIENTES WHERE ID = ?"), {id});
    t.commit();
    return true;
}

QString nombreMostrado(const QString& tipo, const QString& nombre, const QString& apellidos, const QString& razonSocial)
{
    if (tipo == QLatin1String("S"))
        return razonSocial;
    return nombre + QLatin1Char(' ') + apellidos;
}

QVector<ClienteVigente> vigentes(Conexion& con, const QDate& dia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL, TIPO FROM "
                                               "USU_CLIENTES WHERE ? BETWEEN FECHA_INICIO AND FECHA_FIN"),
                                {dia});
    QVector<ClienteVigente> r;
    for (long f = 0; f < rs.RecordCount(); ++f)
        r << ClienteVigente{rs.valor(f, 0).toInt(), rs.valor(f, 1).toString(),
                            nombreMostrado(rs.valor(f, 5).toString(), rs.valor(f, 2).toString(),
                                           rs.valor(f, 3).toString(), rs.valor(f, 4).toString())};
    return r;
}

QString textoLista(const QString& columna, const QVariant& valor)
{
    const QString c = columna.toUpper();
    const QString texto = valor.isNull() || !valor.isValid() ? QString() : valor.toString();
    if (c == QLatin1String("TIPO"))
        return texto == QLatin1String("P") ? QStringLiteral("Particular") : QStringLiteral("Sociedad");
    if (c == QLatin1String("ESTATUS")) {
        switch (imagenEstado(valor)) {
            case 1:
                return QStringLiteral("Activo");
            case 2:
                return QStringLiteral("Inactivo");
            default:
                return QStringLiteral("Baja");
        }
    }
    if (c == QLatin1String("IDCLIENTE") && !texto.isEmpty())
        return QStringLiteral("%1").arg(valor.toLongLong(), 5, 10, QLatin1Char('0'));
    return texto;
}

int imagenEstado(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid() || valor.toString().trimmed().isEmpty())
        return 0;
    const int v = valor.toInt();
    return v == 1 || v == 2 ? v : 0;
}

QString descripcionTipoCliente(Conexion& con, const QVariant& id)
{
    if (id.isNull() || !id.isValid() || id.toString().trimmed().isEmpty())
        return {};
    Recordset rs =
        con.consulta(QStringLiteral("SELECT DESCRIPCION FROM USU_CLIENTES_TIPOS WHERE ID = ?"), {id.toString()});
    return rs.RecordCount() > 0 ? rs.valor(0, 0).toString() : QString();
}

Recordset lista(Conexion& con)
{
    return con.consulta(QStringLiteral(
        "SELECT ID, ESTATUS, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL FROM USU_CLIENTES ORDER BY NOMBRE"));
}

}  // namespace clientes
