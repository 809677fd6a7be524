#pragma once
// Which projects a user may open, the clients of those projects and the user's last project
// (USU_USUARIOS_PARAMETROS, parameter ULTIMO_PROYECTO). Through the global connection.
//
// A user belongs to a project when he is its manager, team leader or partner, or one of the
// "$"-separated identifiers of USUARIOS_PERMITIDOS (exact entries: 5 is not found in "15$51").
#include <QList>
#include <QString>
#include <optional>

namespace proyecto_actual {

struct Cliente {
    QString id;
    QString codigo;
    QString nombre;
};

// The name a client is shown by: RAZON_SOCIAL for a company ("S"), the first name and surnames for a
// person ("P", empty when the first name is NULL), empty for any other kind.
QString nombreCliente(const QString& tipo, const QString& razonSocial, const QString& nombre, bool nombreNulo,
                      const QString& apellidos);

// The clients of the user's projects, in CODIGO order.
QList<Cliente> clientesUsuario(int usuario);

struct Proyecto {
    QString id;
    QString codigo;
    QString descripcion;
    QString fechaCierre;   // dd/mm/yyyy, empty when NULL
    bool cargado = false;  // the project has at least one level-1 folder
};

// The projects the user belongs to, of one client when `cliente` is given, in ID order.
QList<Proyecto> proyectosUsuario(int usuario, std::optional<int> cliente);

bool esMiembro(int usuario, int proyecto);

// The project to open at start-up: the stored last project, else the first project in which the user
// holds project menu rights, in both cases only when the user still belongs to it. Nothing when neither.
std::optional<int> ultimoProyecto(int usuario);

// Stores `proyecto` as the user's last project, creating the row when it is missing. False when the
// statement failed and the handler let the caller go on.
bool grabaUltimoProyecto(int usuario, const QString& proyecto);

}  // namespace proyecto_actual
