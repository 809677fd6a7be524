#pragma once
// The library of audit work programs (APP_PROGRAMAS shipped, USU_PROGRAMAS the installation's own, by
// group of USU_PROGRAMAS_GRUPOS) and what a project has taken from it (PRO_PROGRAMAS_SEL): the rows of
// the library tree, the marking rules of the tree, and the identifiers derived from a procedure.
#include <QSet>
#include <QString>
#include <QVector>
#include <utility>

class Conexion;
class Recordset;

namespace programas {

inline const QString kGrupoVelmo = QStringLiteral("G_PRO_VELMO");
inline const QString kGrupoTalvir = QStringLiteral("G_PRO_TALVIR");

struct Grupo {
    QString codigo;
    QString descripcion;
    int bloqueo = 0;  // BLOQUEO_SISTEMA: 1 reads the group's programs from APP_PROGRAMAS
};

// A text field of the current record; NULL as the empty text.
QString textoCampo(const Recordset& rs, const char* campo);

// The groups by code.
QVector<Grupo> grupos(Conexion& con);

// Library table of a group when the tree is built: by its lock flag.
QString tablaDelArbol(int bloqueo);
// Library table of a group everywhere else: by the whole code.
QString tablaDelGrupo(const QString& grupo);

// How users know a program: the text of its title row in the library ("Programa de trabajo: Tesorería");
// empty when the library gives it none, and the caller names it by its code.
QString tituloPrograma(Conexion& con, const QString& grupo, const QString& id);

// One row of the library tree: a title, a block or a procedure.
struct FilaPrograma {
    QString descripcion;
    QString id;
    QString tipo;
    int orden = 0;
    QString texto;  // rich text as stored (tabs removed for procedures)
    QString referencia;
    bool generada = false;  // a procedure with a selection row of the project and group
    bool marcada = false;
};

// The tree of `grupo` for project `proyecto`: titles, blocks and procedures of the table its lock flag
// chooses, by reference and order, with the procedures the project already generated in that group
// flagged. No row is marked.
QVector<FilaPrograma> arbol(Conexion& con, const QString& grupo, int bloqueo, int proyecto);

// The project's selection of a group: (program, order) pairs.
QSet<std::pair<QString, int>> seleccion(Conexion& con, const QString& grupo, int proyecto);

// A click on the mark of row `r`, which now reads `v`: a title carries its whole program, a block its
// procedures; then the block around the row and the program's title follow the procedures' marks.
void marca(QVector<FilaPrograma>& filas, int r, bool v);

// True when no generated procedure of program `id` is left unmarked: the program keeps nothing generated
// once the marked ones are deleted.
bool eliminarItemsMenu(const QVector<FilaPrograma>& filas, const QString& id);
// The same over the procedures of the block whose first procedure row is `desde`.
bool eliminarItemsBloque(const QVector<FilaPrograma>& filas, const QString& id, int desde);

// The programs to show for the marked procedures, in tree order; a program is listed again only when a
// marked procedure of another program came between.
QStringList programasMarcados(const QVector<FilaPrograma>& filas);

// Program key of a procedure: group, "&", program, "&", order in at least three digits.
QString claveTarea(const QString& grupo, const QString& id, int orden);
// Its task identifier: "TAR(" + the program key + ")". The group is part of it, so that the same program
// and order in two groups are two tasks.
QString idTarea(const QString& grupo, const QString& id, int orden);

}  // namespace programas
