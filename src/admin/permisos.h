#pragma once
// Menu rights of profiles (USU_PERFILES_MENUS, keyed by the profile's ID) and of one user
// (USU_USUARIOS_MENUS), as the two permission editors show them: a row per menu entry, depth first from
// the top level, and a column per profile or per row of the user in force today. Letters: "S" granted,
// "L" granted (shown apart), "N" or anything else denied.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;

namespace permisos {

struct Entrada {
    int codigo = 0;
    int nivel = 0;
    int padre = 0;
    QString descripcion;
};

// Every entry reachable from the top level, each followed by its branch; siblings by ORDEN, then CODIGO.
QVector<Entrada> arbol(Conexion& c);
// The indentation in front of an entry's description: 8n - 4 blanks and "|---" at levels 1 to 9.
QString sangria(int nivel);

struct Matriz {
    QVector<Entrada> entradas;
    QVector<int> claves;              // per column: the profile's ID, or the user's ID
    QStringList cabeceras;            // per column: the profile's description, or the user's code
    QVector<QVector<QChar>> valores;  // [entry][column]: 'S', 'N' or 'L'
    int usuario = 0;                  // the user of a user matrix; 0 for the profile matrix
};

// Double-click in the profile matrix: the cell's new letter (N->S, S->N, L->N) for it and its branch.
void cambiarEnPerfil(Matriz& m, int fila, int columna);
// Double-click in the user list: as above, and every ancestor of the entry takes the same letter.
void cambiarEnUsuario(Matriz& m, int fila, int columna);

Matriz cargarPerfiles(Conexion& c);
Matriz cargarUsuario(Conexion& c, int usuario);

// Rewrites every profile's rights with the matrix in one transaction (rows of entries or profiles not in
// it go); on a failure the table stays as it was and the error is raised. With `leida` (the matrix as the
// window loaded it, before its changes) the stored rights are locked and read again first: when another
// session changed them (or the entries or profiles) since, nothing is written and false is returned.
bool guardarPerfiles(Conexion& c, const Matriz& m, const Matriz* leida = nullptr);
// The same for the matrix's user only. A matrix without a column (no row in force today) is refused.
bool guardarUsuario(Conexion& c, const Matriz& m, const Matriz* leida = nullptr);

// The refusal of a save over rights another session saved after the window loaded them.
inline const QString kPermisosCambiados = QStringLiteral(
    "Otro usuario ha grabado cambios en estos permisos después de que usted los cargara. No se ha grabado nada: "
    "salga y vuelva a abrir la ventana para ver cómo han quedado.");

}  // namespace permisos
