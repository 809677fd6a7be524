#pragma once
// What other areas ask of the main window after they change projects or documents: reload its project
// list and menu, or a project tree; its project tree, its notice and its current project. The main window
// implements it; callers find the loaded "NARO_FR_MENU" through the window registry and reach this with
// interfazDe (core/interfaces/entrega.h). Stand-ins of the main window may leave out what has a body here.
#include <QString>

class QWidget;
class Tree;

class VentanaPrincipal {
public:
    virtual ~VentanaPrincipal() = default;
    // The project list with no current project, then the menu of the project type.
    virtual void Carga_Proyecto_Completo(int Proyecto_Activo) = 0;
    // The user's project list with `Proyecto_Actual` chosen.
    virtual void Carga_Proyectos_Usuario(int Proyecto_Actual) = 0;
    virtual void Recarga_Menu() = 0;
    // Shows the menu of the menu type with code `tipo` (as if chosen in the type list) with its tree
    // expanded to `nivel`. Stand-ins of the main window may leave it out.
    virtual void Muestra_Menu_Tipo(int tipo, int nivel)
    {
        (void)tipo;
        (void)nivel;
    }
    // Loads `arbol`, one of the main window's trees, with the folders and documents of `Proyecto`.
    virtual void Cargar_Sistema_Referencia(Tree* arbol, int Sistema, const QString& Proyecto) = 0;

    // The tree of the open project's folders and documents; nullptr when none is shown.
    virtual Tree* arbolProyecto() { return nullptr; }
    // Height of the bars above the working area: windows of the project open just below them.
    virtual int altoCabecera() const { return 0; }
    // The stored file of the document last chosen in the project tree (0 = none).
    virtual int ficheroElegido() const { return 0; }
    // Whether the user must change the password (own-password mode), kept for the session.
    virtual bool cambiarClave() const { return false; }
    virtual void ponCambiarClave(bool valor) { (void)valor; }
    // Shows `texto` as the notice of the bar (pending updates), or hides the notice.
    virtual void muestraAviso(const QString& texto) { (void)texto; }
    virtual void ocultaAviso() {}
    // The current project's closing date and client as the bar shows them, after the project changed.
    virtual void muestraDatosProyecto(const QString& fechaCierre, const QString& cliente)
    {
        (void)fechaCierre;
        (void)cliente;
    }
    // The project chosen in the bar's project list ("" when none), and that list without project `id`.
    virtual QString proyectoElegido() const { return {}; }
    virtual void quitaProyecto(const QString& id) { (void)id; }
    // What a screen capture of the main window shows (its working area).
    virtual QWidget* superficie() { return nullptr; }
    // Reads the open project's tasks again for the alert of the bar, after a task was saved or changed.
    virtual void Comprobar_Tareas() {}
    // Locks the choice of the current project and client (the bar's project list and client controls) while
    // a window that works on them is open; unlocking gives each control back the state it had when locked.
    virtual void bloqueaEleccionProyecto(bool bloquear) { (void)bloquear; }
    // Makes the own-password button available or not, after this database's role changed (a local
    // database keeps no passwords of its own).
    virtual void activaCambioClave(bool activo) { (void)activo; }
};
