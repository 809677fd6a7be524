#pragma once
// The settings editor's side of the settings file: the thirteen keys it edits (folders and the three
// database connections), writing several keys as one change, and the connection check it runs on a
// server (open, read a shipped table ten times over, write and remove fifty scratch rows).
#include "core/conexion.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace ajustes_ini {

// When the reader stores a missing key's default in the file.
enum class Guardado { AlCrear, Siempre, Nunca };

struct ClaveEditor {
    QString control;  // the edit box that shows it
    QString seccion;
    QString clave;
    QString defecto;
    Guardado guardado;
};

// The thirteen keys in the order they are written.
QList<ClaveEditor> clavesEditor();

// Values by control name.
using Valores = QHash<QString, QString>;

// Reads the keys from the file; with `crear` (the user agreed to create a missing file) the defaults of
// the keys marked AlCrear are stored, and Path_Exportacion's always is. Raises ErrorEjecucion when the
// file cannot be read or written.
Valores leer(const QString& ruta, bool crear);

struct Entrada {
    QString seccion;
    QString clave;
    QString valor;
};

// Raises ErrorEjecucion 75 with a message for the user when the file (or, when it is missing, its
// folder) does not admit writing. The file's own permission bits count even for an account that could
// override them, so a settings file marked read-only is never rewritten.
void comprobarEscribible(const QString& ruta);

// Writes every entry, or none: when one write fails the file is put back as it was (or removed when it
// did not exist) and the failure is raised as ErrorEjecucion.
void escribirClaves(const QString& ruta, const QList<Entrada>& entradas);

// Writes the editor's keys with the values of `valores` (a missing control writes "").
void grabar(const QString& ruta, const Valores& valores);

// The machine that names a server: its name, else its address.
QString maquina(const QString& direccion, const QString& ip);

// The connection check of a user: the code and password typed as at the login, turned into the same
// account and password the login sends, with the login's reasons when the server refuses them.
Conexion conectarComoUsuario(const QString& servidor, const QString& baseDatos, const QString& codigo,
                             const QString& password, QString& motivo);

// Opens a connection for a check. On failure `motivo` says why (in the user's words, as the login says it,
// or a server that does not fold table names to lower case) and the returned connection is closed. The
// password goes only to the driver; `anterior`, when given, is an application user's typed password for an
// account of an earlier version (entrada_cuenta::abrir).
Conexion conectar(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& password,
                  QString& motivo, const QString& anterior = {});

// The read check: ten passes over every row of app_textos_documentos_dinamicos, reading TEXTO.
// `progreso` receives the percentage done after each row. False, with the error text, on failure (an
// empty table fails: there is no first row to move to).
bool pruebaLectura(Conexion& c, const std::function<void(int)>& progreso, QString& error);

// The write check: fifty scratch rows of pro_datos_asientos_importados (ID_PROYECTO -999) inserted one by
// one inside a transaction that is rolled back, after removing scratch rows an older check may have left.
// No scratch row remains whatever happens. False, with the error text, on failure.
bool pruebaEscritura(Conexion& c, const std::function<void(int)>& progreso, QString& error);

}  // namespace ajustes_ini
