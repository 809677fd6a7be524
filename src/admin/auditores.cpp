#include "admin/auditores.h"

#include "admin/maestros.h"
#include "core/conexion.h"

namespace auditores {

using filas_hijas::FilaHija;
using filas_hijas::TablaHija;

const TablaHija kDirecciones{
    QStringLiteral("USU_AUDITORES_DIRECCIONES"),
    {QStringLiteral("DOMICILIO"), QStringLiteral("NUMERO"), QStringLiteral("ESCALERA"), QStringLiteral("PISO"),
     QStringLiteral("PUERTA"), QStringLiteral("TELEFONO"), QStringLiteral("FAX"), QStringLiteral("MUNICIPIO"),
     QStringLiteral("PROVINCIA"), QStringLiteral("CP"), QStringLiteral("EMAIL")}};
const TablaHija kComunicaciones{
    QStringLiteral("USU_AUDITORES_COMUNICACIONES"),
    {QStringLiteral("DOMICILIO"), QStringLiteral("TELEFONO"), QStringLiteral("FAX"), QStringLiteral("MUNICIPIO"),
     QStringLiteral("PROVINCIA"), QStringLiteral("CP"), QStringLiteral("EMAIL")}};
const TablaHija kOficinas{
    QStringLiteral("USU_AUDITORES_OFICINAS"),
    {QStringLiteral("DOMICILIO"), QStringLiteral("TELEFONO"), QStringLiteral("FAX"), QStringLiteral("MUNICIPIO"),
     QStringLiteral("PROVINCIA"), QStringLiteral("CP"), QStringLiteral("FECHA_INICIO"), QStringLiteral("FECHA_FIN")},
    {QStringLiteral("FECHA_INICIO"), QStringLiteral("FECHA_FIN")}};

namespace {
const QString kFechaNoValida = QStringLiteral("La fecha de vigencia no es válida (dd/mm/aaaa): ");
}  // namespace

Revision validar(Conexion& con, const FichaAuditor& f, const QDate& hoy)
{
    auto aviso = [](const QString& t) { return Revision{t, false}; };
    if (f.id.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere Id auditor."));
    if (f.codigo.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere código auditor."));
    if (f.tipo.isEmpty())
        return aviso(QStringLiteral("Se requiere código de auditor."));
    if (f.nif.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere NIF/CIF de auditor."));
    if (f.roac.trimmed().isEmpty())
        return aviso(QStringLiteral("Se requiere nº roac de auditor."));
    if (const auto falta = maestros::faltaNombre(f.tipo == QLatin1String("S"), f.razonSocial, f.nombre, f.apellidos))
        return aviso(*falta);
    switch (maestros::buscaRepetido(con, QStringLiteral("USU_AUDITORES"), f.id.trimmed().toInt(), f.codigo, f.nif)) {
        case maestros::Repetido::Codigo:
            return aviso(QStringLiteral("El código de auditor ya existe en la tabla de auditores."));
        case maestros::Repetido::Nif:
            return aviso(QStringLiteral("El NIF/CIF de auditor ya existe en la tabla de auditores."));
        case maestros::Repetido::Ninguno:
            break;
    }
    const QDate inicio = filas_hijas::leerFecha(f.fechaInicio);
    const QDate fin = filas_hijas::leerFecha(f.fechaFin);
    if (!inicio.isValid())
        return aviso(kFechaNoValida + f.fechaInicio);
    if (!fin.isValid())
        return aviso(kFechaNoValida + f.fechaFin);
    if (inicio > fin)
        return aviso(QStringLiteral("La fecha inicial de vigencia no puede ser superior a la final."));
    return Revision{std::nullopt, fin < hoy};
}

std::optional<QString> revisarOficinas(const QVector<FilaHija>& oficinas)
{
    const int inicio = kOficinas.columnas.indexOf(QStringLiteral("FECHA_INICIO"));
    const int fin = kOficinas.columnas.indexOf(QStringLiteral("FECHA_FIN"));
    for (const auto& f : oficinas) {
        if (!f.marcada)
            continue;
        const QString domicilio = f.celdas.value(0);
        const QString a = f.celdas.value(inicio);
        const QString b = f.celdas.value(fin);
        if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
            return QStringLiteral("Faltan fechas inicio y fin en registro de oficina:") + domicilio;
        if (!filas_hijas::leerFecha(a).isValid() || !filas_hijas::leerFecha(b).isValid())
            return QStringLiteral("Fechas no válidas (dd/mm/aaaa) en registro de oficina:") + domicilio;
    }
    return std::nullopt;
}

void guardar(Conexion& con, const FichaAuditor& f, bool nuevo, QVector<FilaHija>& direcciones,
             QVector<FilaHija>& comunicaciones, QVector<FilaHija>& oficinas, const QByteArray& leida)
{
    const int id = f.id.trimmed().toInt();
    const QVector<QVariant> valores{f.codigo.trimmed(),
                                    f.tipo,
                                    f.nombre.trimmed(),
                                    f.apellidos.trimmed(),
                                    f.razonSocial.trimmed(),
                                    f.roac.trimmed().toUpper(),
                                    f.nif.trimmed().toUpper(),
                                    f.corporacion ? QVariant(*f.corporacion) : QVariant(),
                                    filas_hijas::leerFecha(f.fechaInicio),
                                    filas_hijas::leerFecha(f.fechaFin),
                                    id};
    filas_hijas::guardarConHijas(
        con, QStringLiteral("USU_AUDITORES"), id,
        [&] {
            if (nuevo)
                con.ejecuta(QStringLiteral("INSERT INTO USU_AUDITORES (CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, "
                                           "ROAC, NIF, CORPORACION, FECHA_INICIO, FECHA_FIN, ID) VALUES "
                                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            valores);
            else
                con.ejecuta(QStringLiteral("UPDATE USU_AUDITORES SET CODIGO = ?, TIPO = ?, NOMBRE = ?, APELLIDOS = ?, "
                                           "RAZON_SOCIAL = ?, ROAC = ?, NIF = ?, CORPORACION = ?, FECHA_INICIO = ?, "
                                           "FECHA_FIN = ? WHERE ID = ?"),
                            valores);
        },
        {{&kDirecciones, &direcciones}, {&kComunicaciones, &comunicaciones}, {&kOficinas, &oficinas}},
        nuevo ? QByteArray() : leida);
}

void darDeBaja(Conexion& con, int id, const QDate& hoy)
{
    con.ejecuta(QStringLiteral("UPDATE USU_AUDITORES SET FECHA_FIN = ? WHERE ID = ?"), {hoy.addDays(-1), id});
}

bool eliminar(Conexion& con, int id)
{
    Transaccion t(con);
    // Projects that name the auditor would point at nothing; shared locks keep new ones out until we end.
    if (con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE AUDITOR = ? LOCK IN SHARE MODE"), {id})
            .RecordCount() > 0)
        return false;
    for (const char* tabla : {"USU_AUDITORES_DIRECCIONES", "USU_AUDITORES_COMUNICACIONES", "USU_AUDITORES_OFICINAS",
                              "USU_AUDITORES_LOGOTIPOS", "USU_AUDITORES"})
        con.ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(tabla)), {id});
    t.commit();
    return true;
}

QString descripcionTipo(const QVariant& valor)
{
    const QString t = valor.toString();
    if (t == QLatin1String("I"))
        return QStringLiteral("Individual");
    if (t == QLatin1String("S"))
        return QStringLiteral("Sociedad");
    return {};
}

QString descripcionCorporacion(const QVariant& valor)
{
    const QString t = valor.toString().trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("ICJCE");
    if (t == QLatin1String("2"))
        return QStringLiteral("REA");
    if (t == QLatin1String("3"))
        return QStringLiteral("REGA");
    return {};
}

QString textoLista(const QString& columna, const QVariant& valor)
{
    const QString c = columna.toUpper();
    if (c == QLatin1String("TIPO"))
        return descripcionTipo(valor);
    if (c == QLatin1String("CORPORACION"))
        return descripcionCorporacion(valor);
    if (valor.isNull() || !valor.isValid())
        return {};
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toString();
}

QString nombreMostrado(const QString& tipo, const QString& nombre, const QString& apellidos, const QString& razonSocial)
{
    if (tipo == QLatin1String("I"))
        return nombre + QLatin1Char(' ') + apellidos;
    return razonSocial;
}

QVector<AuditorVigente> vigentes(Conexion& con, const QDate& dia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL FROM "
                                               "USU_AUDITORES WHERE ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY NIF"),
                                {dia});
    QVector<AuditorVigente> r;
    for (long f = 0; f < rs.RecordCount(); ++f)
        r << AuditorVigente{rs.valor(f, 0).toInt(),    rs.valor(f, 1).toString(), rs.valor(f, 2).toString(),
                            rs.valor(f, 3).toString(), rs.valor(f, 4).toString(), rs.valor(f, 5).toString()};
    return r;
}

Recordset lista(Conexion& con)
{
    return con.consulta(
        QStringLiteral("SELECT ID, TIPO, APELLIDOS, RAZON_SOCIAL, ROAC, CORPORACION, FECHA_INICIO FROM USU_AUDITORES"));
}

}  // namespace auditores
