#include "sync/rol_bd.h"

#include "core/conexion.h"

namespace sinc {

QString rolGuardado()
{
    const Recordset r = G_Conexion.consulta(
        QStringLiteral("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'"));
    return r.Eof() ? QString() : r.Fields(0).toString();
}

void guardaRol(const QString& rol)
{
    Transaccion t(G_Conexion);
    G_Conexion.ejecuta(QStringLiteral("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'"));
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', ?)"), {rol});
    t.commit();
}

QString codigoAcceso(const QDate& dia)
{
    const long long n =
        (static_cast<long long>(dia.year()) * 7919 + dia.month() * 613 + dia.day() * 97) * dia.day() % 900000 + 100000;
    return QString::number(n);
}

bool perfilAdministrador(const QString& perfil)
{
    const int p = perfil.trimmed().toInt();
    return p == 1 || p == 2;
}

}  // namespace sinc
