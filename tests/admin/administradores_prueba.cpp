#include "administradores_prueba.h"

#include "admin/usuarios.h"
#include "core/cuentas_bd.h"
#include "core/recordset.h"
#include "support/db/base_prueba.h"

#include <QDate>

namespace administradores_prueba {

Conexion alta(int id, const QString& codigo, const QString& nombre)
{
    usuarios::Ficha f;
    f.id = id;
    f.codigo = codigo;
    f.password = f.confirmacion = QStringLiteral("Clave1234");
    f.nombre = nombre;
    f.apellido1 = QStringLiteral("Prueba");
    f.iniciales = QStringLiteral("I") + QString::number(id);
    f.nif = QStringLiteral("N") + QString::number(id);
    f.categoria = 4;
    f.estado = 1;
    f.perfil = 2;  // the installation's administrator profile
    f.vigencia = QDate(2020, 1, 1);
    usuarios::guardar(G_Conexion, f, std::nullopt, usuarios::Filas::Nuevo);
    Conexion c;
    c.abrir(Parametros_Conexion(BaseDePrueba::servidor(), {}, usuarios::cuentaDe(codigo),
                                usuarios::passwordDeCuenta(usuarios::cuentaDe(codigo), f.password),
                                BaseDePrueba::nombreBase()));
    return c;
}

void retira(Conexion& con, int desde, int hasta)
{
    for (Recordset rs = con.consulta(
             QStringLiteral("SELECT DISTINCT CODIGO FROM USU_USUARIOS WHERE ID BETWEEN ? AND ?"), {desde, hasta});
         !rs.Eof(); rs.MoveNext())
        cuentas_bd::borrar(con, usuarios::cuentaDe(rs.Fields(0).toString()));
    con.ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID BETWEEN ? AND ?"), {desde, hasta});
}

EnSesion::EnSesion(Conexion& sesion, int desde, int hasta)
    : sesion_(sesion)
    , desde_(desde)
    , hasta_(hasta)
{
    std::swap(G_Conexion, sesion_);
}

EnSesion::~EnSesion()
{
    std::swap(G_Conexion, sesion_);
    retira(G_Conexion, desde_, hasta_);
}

}  // namespace administradores_prueba
