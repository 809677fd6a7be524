#pragma once
// An auditor of the shipped profile (AUDITOR, category AUDITOR ASISTENTE), made as the users window saves
// one: user `id` with login `codigo` and password `clave`. Returns him as his login leaves the session's
// user, with the account and the password the server takes.
#include "admin/usuarios.h"
#include "core/conexion.h"
#include "core/recordset.h"
#include "core/usuario.h"

#include <QDate>

inline CLS_USUARIO altaAuditor(Conexion& con, int id, const QString& codigo, const QString& clave)
{
    usuarios::Ficha f;
    f.id = id;
    f.codigo = codigo;
    f.password = f.confirmacion = clave;
    f.nombre = QStringLiteral("Eva");
    f.apellido1 = QStringLiteral("Auditora");
    f.iniciales = QStringLiteral("A") + QString::number(id);
    f.nif = QStringLiteral("N") + QString::number(id);
    f.categoria = 5;
    f.estado = 1;
    f.perfil = 6;
    f.vigencia = QDate(2020, 1, 1);
    usuarios::guardar(con, f, std::nullopt, usuarios::Filas::Nuevo);
    const Recordset rs = con.consulta(
        "SELECT U.NOMBRE, P.DESCRIPCION, P.NIVEL FROM USU_USUARIOS U JOIN USU_PERFILES P ON P.ID = U.PERFIL "
        "WHERE U.ID = ?",
        {id});
    CLS_USUARIO u;
    u.CODIGO = codigo;
    u.Codigo_Real = usuarios::cuentaDe(codigo);
    u.Password = usuarios::passwordDeCuenta(u.Codigo_Real, clave);
    u.ID = QString::number(id);
    u.Perfil = QString::number(*f.perfil);
    u.Nombre = rs.Fields("NOMBRE").toString();
    u.Descripcion_Perfil = rs.Fields("DESCRIPCION").toString();
    u.NIVEL = rs.Fields("NIVEL").toInt();
    return u;
}
