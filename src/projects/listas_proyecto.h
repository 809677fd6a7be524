#pragma once
// The rows of the project window's choice lists, each row its key first and then the columns shown.
#include <QStringList>
#include <QVector>

class Conexion;

namespace listas_proyecto {

using Filas = QVector<QStringList>;

// ID, CODIGO, name: clients valid today; a company ("S") by its firm name, others by name and surnames.
Filas clientes(Conexion& con);
// ID, CODIGO, DESCRIPCION, client name, closing date (dd/mm/yyyy): every project whose client exists,
// by client and closing date. A person client ("P") by name and surnames, others by firm name.
Filas proyectosPadre(Conexion& con);
// ID, name: auditors valid today; an individual ("I") by name and surnames, others by firm name.
Filas auditores(Conexion& con);
// ID, DESCRIPCION, COMENTARIO.
Filas tiposTrabajo(Conexion& con);
// CODIGO, NOMBRE: the template plans their lock flags offer, by name.
Filas planes(Conexion& con);
// CODIGO, PROVINCIA.
Filas provincias(Conexion& con);
// ID, "NOMBRE APELLIDO1 APELLIDO2": users valid today whose category exists (USU_USUARIOS.CATEGORIA holds
// the category's ID), never the administrator.
Filas usuarios(Conexion& con);
// ID, DESCRIPCION: every reference system, the built-in one included.
Filas sistemas(Conexion& con);

}  // namespace listas_proyecto
