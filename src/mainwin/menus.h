#pragma once
// The permitted menu: which entries of APP_MENUS a user reaches, alone or inside a project, and what
// an entry opens. Reads only, through the global connection.
//
// An entry is permitted when the user's rights grant it (USU_USUARIOS_MENUS, VALOR 'S' or 'L', entries
// with PROYECTO 0) or, with a project, when the project grants it to the user (USU_USUARIO_MENU_PROYECTO).
// An entry granted both ways is one entry: the lists never repeat a code.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace menus {

struct Derechos {
    int usuario = 0;
    std::optional<int> proyecto;  // the project whose rights count too; none: the user's rights alone
};

struct Entrada {
    QString codigo;
    QString descripcion;
    QString padre;
    int nivel = 0;
    int orden = 0;
    bool especial = false;  // ESPECIAL = 1
};

// Menu types (level 0) granted by the user's rights, in ORDEN order.
QList<Entrada> tiposUsuario(int usuario);
// Menu types granted to the user inside the project, in ORDEN order.
QList<Entrada> tiposProyecto(int usuario, int proyecto);
// True when the installation has entries granted per project; without any, a project grants no menu
// types and that is no error.
bool hayMenusDeProyecto();

// The level-1 entries (buttons) of a type, in ORDEN order.
QList<Entrada> entradasNivel1(const Derechos& d, const QString& tipo);

// The entries of level 2 and deeper under the level-1 entry `codigo`, parents before their children:
// level 2 in ORDEN order, then each deeper level grouped by parent in ORDEN order. An entry whose
// parent is not in the list (its parent is not permitted) is left out with its descendants.
QList<Entrada> arbolEntrada(const Derechos& d, const QString& codigo);

// ESPECIAL of the entry; false for a code that is not an entry.
bool esEspecial(const QString& codigo);

// What a menu entry opens.
struct Destino {
    std::optional<QString> formulario;  // none: FORMULARIO is NULL and the entry opens nothing
    QVariant parametros;                // NULL or the stored text
};
// Nothing when the code is not an entry of APP_MENUS (or is not a number).
std::optional<Destino> destino(const QString& codigo);

// The menu parameter handed to the window: "" for NULL, the text of the stored statement for
// "SQL:<code>" (exact case; today's version, with the not-found message when the code has none),
// otherwise the text as stored.
QString parametroMenu(const QVariant& parametros);

// True when a permitted entry (of any level) opens the window `formulario`.
bool formularioPermitido(const Derechos& d, const QString& formulario);
// True when `formulario` is named by some entry of APP_MENUS, permitted or not.
bool formularioDeMenu(const QString& formulario);
// The caption of the first entry (lowest code) that opens `formulario`; empty when none does.
QString tituloFormulario(const QString& formulario);

}  // namespace menus
