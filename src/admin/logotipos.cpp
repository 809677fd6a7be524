#include "admin/logotipos.h"

#include "core/conexion.h"
#include "core/huella_filas.h"

#include <QFile>
#include <QImage>

namespace logotipos {

QString extension(const QString& ruta)
{
    const int punto = ruta.lastIndexOf(QLatin1Char('.'));
    return (punto < 0 ? ruta : ruta.mid(punto + 1)).toUpper();
}

bool aceptada(const QString& ruta)
{
    return kExtensionesAceptadas.contains(extension(ruta));
}

QString formato(const QString& ruta)
{
    return ruta.right(3);
}

QMap<int, Logo> cargar(Conexion& con, int auditor)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT TIPO_PLANTILLA, FORMATO, LOGOTIPO FROM USU_AUDITORES_LOGOTIPOS WHERE ID = ?"),
        {auditor});
    QMap<int, Logo> r;
    for (long f = 0; f < rs.RecordCount(); ++f)
        r.insert(rs.valor(f, 0).toInt(), Logo{rs.valor(f, 1).toString(), rs.valor(f, 2).toByteArray()});
    return r;
}

namespace {
const QString kLecturaLogo =
    QStringLiteral("SELECT FORMATO, LOGOTIPO, GRABADO_POR FROM USU_AUDITORES_LOGOTIPOS WHERE ID = ? AND TIPO_PLANTILLA = ?");
}

QByteArray huellaLogo(Conexion& con, int auditor, int tipo)
{
    return huellaFilas(con.consulta(kLecturaLogo, {auditor, tipo}));
}

Resultado guardar(Conexion& con, int auditor, int tipo, const QString& ruta, const std::optional<QByteArray>& leida)
{
    if (!kExtensionesLegibles.contains(extension(ruta)))
        return Resultado::NoSoportado;
    QFile fichero(ruta);
    if (ruta.isEmpty() || !fichero.open(QIODevice::ReadOnly))
        return Resultado::NoLegible;
    const QByteArray bytes = fichero.readAll();
    if (bytes.isEmpty() || fichero.error() != QFileDevice::NoError)
        return Resultado::NoLegible;
    if (QImage::fromData(bytes).isNull())
        return Resultado::NoSoportado;
    Transaccion t(con);
    if (leida)
        if (auto cambio = cambioAjeno(con, kLecturaLogo, {auditor, tipo}, *leida))
            throw RegistroCambiado(QStringLiteral("este logotipo"), *cambio);
    con.ejecuta(QStringLiteral("INSERT INTO USU_AUDITORES_LOGOTIPOS (ID, TIPO_PLANTILLA, FORMATO, LOGOTIPO) "
                               "VALUES (?, ?, ?, ?) ON DUPLICATE KEY UPDATE FORMATO = VALUES(FORMATO), "
                               "LOGOTIPO = VALUES(LOGOTIPO)"),
                {auditor, tipo, formato(ruta), bytes});
    t.commit();
    return Resultado::Guardado;
}

long long eliminar(Conexion& con, int auditor, int tipo)
{
    return con.ejecuta(QStringLiteral("DELETE FROM USU_AUDITORES_LOGOTIPOS WHERE ID = ? AND TIPO_PLANTILLA = ?"),
                       {auditor, tipo});
}

QString nombreCombo(const QString& nombre, const QString& apellidos, const QString& razonSocial)
{
    if (!razonSocial.trimmed().isEmpty())
        return razonSocial.trimmed();
    return nombre.trimmed() + QLatin1Char(' ') + apellidos.trimmed();
}

}  // namespace logotipos
