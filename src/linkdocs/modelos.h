#pragma once
// The linked-document models (USU_DOCUMENTOS_VINCULADOS_CAB): the list the viewer shows, the header that
// the model window creates or changes, the retirement and the copy under a new code, and the save of an
// open model as a new one with its own copy of the template. Codes are unique without regard to case among
// every model of every project and period; typed texts reach the statements bound.
#include "core/errores.h"
#include "linkdocs/asignaciones.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

class Conexion;
class Recordset;

namespace modelos {

inline const QDate kFinAbierto{2222, 12, 31};

struct Cabecera {
    int id = 0;
    int idProyecto = 0;
    QString codigo;
    QString referencia;
    QString descripcionCorta;
    QString descripcion;
    std::optional<int> idDocumento;
    int bloqueoSistema = 0;
    QDate inicio;
    QDate fin;
    std::optional<int> nivel;
};

// The models of project 0 and of `proyecto` in force today, by code.
std::vector<Cabecera> listarVigentes(Conexion& con, int proyecto);
// One model in force today; nullopt when it is not.
std::optional<Cabecera> cargarVigente(Conexion& con, int id);
// True when a model other than `salvo` has the code, whatever its case, project or period.
bool codigoUsado(Conexion& con, const QString& codigo, std::optional<int> salvo = std::nullopt);

// A spreadsheet template of the catalogue (USU_DOCUMENTOS, TIPO_DOC 7), by name.
struct Plantilla {
    int id = 0;
    QString referencia;
    QString nombre;
    int idFichero = 0;
    QString descripcion;
};
std::vector<Plantilla> plantillasCatalogo(Conexion& con);

// A stored file: USU_FICHEROS, or the open project's PRO_FICHEROS when `proyecto` is given.
struct Fichero {
    QString nombre;
    QByteArray bytes;
};
std::optional<Fichero> leerFichero(Conexion& con, int id, std::optional<int> proyecto = std::nullopt);
// Writes the file into `carpeta` under its stored name without any folder part (a name holding "../" or
// separators cannot write elsewhere); returns the full path. Raises ErrorEjecucion when it cannot write.
QString escribirEnCarpeta(const QString& carpeta, const Fichero& f);
// The stored file and reference of a document of the project tree; nullopt when the document has none.
std::optional<std::pair<int, QString>> ficheroDeDocumento(Conexion& con, int proyecto, int documento);

// What the model window saves.
struct Alta {
    bool modificacion = false;
    int id = 0;      // the model changed
    QString codigo;  // as typed
    bool generico = true;
    int proyecto = 0;    // the open project
    QString referencia;  // of the chosen template
    QString descripcionCorta;
    QString descripcion;
    int idFichero = 0;               // the chosen template's stored file
    bool ficheroDeProyecto = false;  // in PRO_FICHEROS of `proyecto` rather than USU_FICHEROS
    QDate inicio;
    QDate fin;
    int nivel = 0;       // the saving user's level
    QByteArray leida{};  // a changed model: its row as the window read it (huellaModelo)
};
// Who may change a stored model (its header, its assignments, its end of validity): nobody a system model,
// and a user a model whose level is his own or below it (a higher number; a model without a level is kept
// for level 1). The refusal the windows show, or the empty text. `tabla` is the linked models' header
// table or the merged models' table; a model that is not stored gives the empty text.
enum class TablaModelo { Vinculados, Fusionados };
QString rechazoModificacion(Conexion& con, TablaModelo tabla, int id, int nivelUsuario);

// The refusal the window shows, or the empty text: code, template, dates, code in use, and for a change the
// user's right to change the model.
QString comprobarAlta(Conexion& con, const Alta& a, bool hayPlantilla);
// Writes the header in one transaction and returns its id. A new model on a project document gets its
// template copied into USU_FICHEROS, where every reader of a model looks its template up. A changed model
// that is no longer stored raises ErrorEjecucion, and one saved by another session since the window read it
// ModeloCambiado (compruebaModelo): nothing is written.
int grabarAlta(Conexion& con, const Alta& a);

// The print of model `id`'s row as a window reads it (huellaFilas); empty when there is none.
QByteArray huellaModelo(Conexion& con, TablaModelo tabla, int id);
// Another session saved the model since the window read it; the text names who.
class ModeloCambiado : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};
// Within a save's transaction: locks the model's row; raises ErrorEjecucion when it is gone and, with
// `leida` given, ModeloCambiado when the row no longer has that print.
void compruebaModelo(Conexion& con, TablaModelo tabla, int id, const QByteArray& leida);

// The retirement checks, read when the action runs.
struct Baja {
    bool vigente = false;         // the model is still in force
    bool copia = false;           // held as a copy of another database's master in the open project
    bool sinPermiso = false;      // its level is above the user's (a lower number)
    bool sistema = false;         // a system model
    bool otrosProyectos = false;  // other projects hold documents of it
};
Baja estadoBaja(Conexion& con, int id, int proyecto, int nivelUsuario);
// The retirement checks of model `id` of either table, read as `m` (nothing when it is no longer in
// force): `elemento` names its family in the synchronisation's records, `tipo` in the documents placed.
template <class M>
Baja estadoBajaDe(Conexion& con, const std::optional<M>& m, int id, int proyecto, int nivelUsuario,
                  const QString& elemento, int tipo);
// Moves the end of validity to yesterday; false when the model was no longer in force.
bool retirar(Conexion& con, int id);
// The same for a model of either table.
bool retirarDe(Conexion& con, TablaModelo tabla, int id);
// True when the open project records the model (by code) as a copy: 'C' in PRO_SINCRONIZACION.
bool esCopia(Conexion& con, int proyecto, const QString& codigo);
// The same for any synchronised element (COD_ELEMENTO).
bool esCopiaElemento(Conexion& con, int proyecto, const QString& elemento, const QString& codigo);
// The rows of a model table in force today: `columnas` of the rows where `condicion` holds (with
// `parametros`), then `orden`.
Recordset vigentesDe(Conexion& con, TablaModelo tabla, const QString& columnas, const QString& condicion,
                     const QVector<QVariant>& parametros, const QString& orden = {});
// A text column as a string: empty for NULL.
QString textoDe(const QVariant& v);
// Copies a model and all its assignments under `codigo` (trimmed), in one transaction: not a system
// model, the copying user's level. Returns the new id.
int copiar(Conexion& con, int id, const QString& codigo, int nivelUsuario);

// The save of an open model as a new model.
struct NuevoModelo {
    QString nombre;  // the new code, the template's name and its stored file's name
    QString referencia;
    QString descripcion;
    bool generico = true;
    int proyecto = 0;
    int nivel = 0;
    QByteArray libro;  // the template workbook as the editor shows it, without marks
};
// The refusal and the field it concerns ("nombre", "referencia", "descripcion"; empty when none), or an
// empty text.
struct Refusal {
    QString texto;
    QString campo;
};
Refusal comprobarNuevo(Conexion& con, const NuevoModelo& n);
// Writes, in one transaction, the stored file, its catalogue entry, the header (from the open model's
// validity) and the assignments: `filas` when given, else a copy of the open model's stored ones. The code
// is checked first, so a code in use writes nothing. Returns the new model's id; raises ErrorEjecucion.
int grabarComoNuevo(Conexion& con, int idOrigen, const NuevoModelo& n,
                    const std::vector<asignaciones::Asignacion>* filas);

template <class M>
Baja estadoBajaDe(Conexion& con, const std::optional<M>& m, int id, int proyecto, int nivelUsuario,
                  const QString& elemento, int tipo)
{
    Baja b;
    if (!m)
        return b;
    b.vigente = true;
    b.copia = esCopiaElemento(con, proyecto, elemento, m->codigo);
    b.sinPermiso = m->nivel.value_or(1) < nivelUsuario;
    b.sistema = m->bloqueoSistema == 1;
    b.otrosProyectos = !asignaciones::proyectosConModelo(con, id, proyecto, tipo).isEmpty();
    return b;
}

}  // namespace modelos
