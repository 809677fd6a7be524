#pragma once
// A project of the logged-in user, saved as the project window saves one: its client and auditor rows
// (both with id `id`), the shipped reference system and the user alone in the team. Returns its id.
#include "core/conexion.h"
#include "core/usuario.h"
#include "projects/alta_proyecto.h"
#include "projects/proyectos.h"

#include <QDate>
#include <QString>

struct ProyectoGuardado {
    int id = 0;  // of the client and the auditor
    QString codigoCliente;
    QString nombreCliente;  // NOMBRE, APELLIDOS and RAZON_SOCIAL of a company client
    QString apellidosCliente;
    QString razonSocial;
    QString codigoAuditor;
    QString codigo;  // of the project
    QString descripcion;
    int ejercicio = 2025;    // closing on 31 December
    QString planContable{};  // empty: none
};

inline int guardaProyecto(Conexion& con, const ProyectoGuardado& p)
{
    con.ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (?, ?, 'S', ?, ?, ?, '2000-01-01', '2222-12-31')",
        {p.id, p.codigoCliente, p.nombreCliente, p.apellidosCliente, p.razonSocial});
    con.ejecuta(
        "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (?, ?, 'S', 'Luis', 'Auditor', 'AUDITORES SL', '2000-01-01', '2222-12-31')",
        {p.id, p.codigoAuditor});
    alta_proyecto::Alta a;
    a.ficha.codigo = p.codigo;
    a.ficha.descripcion = p.descripcion;
    a.ficha.cliente = QString::number(p.id);
    a.ficha.auditor = QString::number(p.id);
    a.ficha.estado = QStringLiteral("0");
    a.ficha.ejercicioAuditado = QString::number(p.ejercicio);
    a.ficha.fechaCierre = QDate(p.ejercicio, 12, 31);
    a.ficha.moneda = QStringLiteral("0");
    a.ficha.sistemaRef = QStringLiteral("0");
    a.ficha.padre = QStringLiteral("0");
    if (!p.planContable.isEmpty())
        a.ficha.planContable = p.planContable;
    a.descripcionSistema = QStringLiteral("SISTEMA DE REFERENCIAS VELMO");
    a.importadoPor = G_Usuario.CODIGO;
    a.equipo = {proyectos::Miembro{G_Usuario.ID, QStringLiteral("Admin"), G_Usuario.Descripcion_Perfil,
                                   proyectos::kPermitido, G_Usuario.Perfil}};
    return alta_proyecto::grabar(con, a).id;
}
