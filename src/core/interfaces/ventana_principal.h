#pragma once
// What other areas ask of the main window after they change projects or documents: reload its project
// list and menu, or a project tree. The main window implements it; callers find the loaded
// "NARO_FR_MENU" through the window registry and reach this with interfazDe (core/interfaces/entrega.h).
#include <QString>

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
};
