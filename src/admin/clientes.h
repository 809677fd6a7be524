#pragma once
// The client master data: the record as the client window edits it, its checks, its save with the
// addresses and contacts, retirement, deletion, and the lists other windows read.
#include "admin/filas_hijas.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Conexion;
class Recordset;

namespace clientes {

inline constexpr int kEstadoActivo = 1;
inline constexpr int kEstadoBaja = 3;
inline constexpr const char* kTipoParticularId = "1";
inline constexpr const char* kTipoSociedadId = "2";

extern const filas_hijas::TablaHija kDirecciones;
extern const filas_hijas::TablaHija kContactos;

// What the record panel holds. Texts as typed; the combos as the key columns of their chosen rows
// ("" / 0 / nullopt when none is chosen).
struct FichaCliente {
    QString id;      // the identifier field's text
    int estado = 0;  // ID of the chosen APP_ESTADOS row
    QString tipoId;  // ID of the chosen APP_CLIENTES_TIPOS row ("1" person, "2" company)
    QString tipo;    // its CODIGO, stored in TIPO
    QString codigo;
    QString nombre;
    QString apellidos;
    QString razonSocial;
    QString nif;
    QString tercero1;
    QString tercero2;
    std::optional<int> tipoCliente1;
    std::optional<int> tipoCliente2;
    QString memo;
    QString honorarios;
    QString gastos;
};

// An amount typed with a decimal comma and optional thousand points ("1.234,56", "1234,5", "-3"), as an
// exact decimal text with a point ("1234.56"); empty text reads as "0". Nothing for text that is not
// such an amount, or with more than two decimals (the columns keep cents).
std::optional<QString> leerImporte(const QString& texto);
// A stored amount as the fee fields show it: decimal comma, no thousand points ("1234,50").
QString muestraImporte(const QVariant& valor);

// A refused check: the message, and whether its box carries the program's full title rather than its name.
struct Aviso {
    QString texto;
    bool tituloPrograma = false;
};

// The checks before a save, in order; the first that fails. Code and tax number are looked up with
// bound values among the other clients (the record's own ID excluded), the tax number as it is stored:
// trimmed and in upper case.
std::optional<Aviso> validar(Conexion& con, const FichaCliente& f);

// Stores the client (inserted when `nuevo`, else updated by its ID) and the marked addresses and contacts
// in one transaction: all of it or, on any failure, nothing (the rows' marks and numbers are then left
// as they were). On success the rows come back with their numbers and no marks. Raises
// filas_hijas::FalloGuardado naming the table that failed. With `leida` (the client's row as the window
// read it) an update writes only over that same row, else filas_hijas::MaestroCambiado.
void guardar(Conexion& con, const FichaCliente& f, bool nuevo, QVector<filas_hijas::FilaHija>& direcciones,
             QVector<filas_hijas::FilaHija>& contactos, const QByteArray& leida = {});

// True when any project, open or closed, names the client.
bool tieneProyectos(Conexion& con, int id);

// Sets the client's state to retired. Raises ErrorEjecucion.
void darDeBaja(Conexion& con, int id);

// Deletes the client with its addresses and contacts in one transaction, unless a project names it
// (checked inside the transaction, under a lock): false then, and nothing is deleted. Raises ErrorEjecucion.
bool eliminar(Conexion& con, int id);

// A client's display name: RAZON_SOCIAL for a company ("S"), else first name and surnames.
QString nombreMostrado(const QString& tipo, const QString& nombre, const QString& apellidos,
                       const QString& razonSocial);

// Clients whose validity contains `dia`, as the project window offers them.
struct ClienteVigente {
    int id = 0;
    QString codigo;
    QString nombre;
};
QVector<ClienteVigente> vigentes(Conexion& con, const QDate& dia);

// The list text of a cell: TIPO as "Particular"/"Sociedad", ESTATUS as "Activo"/"Inactivo"/"Baja",
// IDCLIENTE zero-padded to five digits; other columns as their value. The two kind columns are looked
// up by the caller (see descripcionTipoCliente).
QString textoLista(const QString& columna, const QVariant& valor);
// 1 active, 2 inactive, 0 retired or anything else: the picture a status shows.
int imagenEstado(const QVariant& valor);
// The description of a USU_CLIENTES_TIPOS row by its ID; empty for an empty value or an unknown ID.
QString descripcionTipoCliente(Conexion& con, const QVariant& id);

// The default list: every client by first name.
Recordset lista(Conexion& con);

}  // namespace clientes
