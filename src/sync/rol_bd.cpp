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

void rolDeCopiaInicial(Conexion& c)
{
    const Recordset r =
        c.consulta(QStringLiteral("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'"));
    if (!r.Eof() && r.Fields(0).toString() == QLatin1String("SERVIDOR_TEMPORAL"))
        return;
    c.ejecuta(QStringLiteral("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'"));
    c.ejecuta(QStringLiteral(
        "INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', 'SERVIDOR_LOCAL')"));
}

QString codigoAcceso(const QDate& dia)
{
    return dia.toString(QStringLiteral("ddMMyyyy"));
}

bool perfilAdministrador(const QString& perfil)
{
    const int p = perfil.trimmed().toInt();
    return p == 1 || p == 2;
}

}  // namespace sinc
