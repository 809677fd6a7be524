#pragma once
// A small catalogue for the linked-document models: project 71 ("P71") with two general-ledger accounts,
// one auxiliary account and a lead schedule of two blocks; project 72 ("P72") beside it; a spreadsheet
// template of the catalogue (USU_DOCUMENTOS 7001, stored file 7001) made as a workbook of two sheets.
#include "support/db/base_prueba.h"

#include "core/interfaces/ventana_principal.h"
#include "linkdocs/asignaciones.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QWidget>

#include <QByteArray>

class DatosVinculados : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 71;
    static constexpr int kOtro = 72;
    static constexpr int kPlantilla = 7001;

    void SetUp() override;
    void TearDown() override;
    static void borrar();

    // A model header in force, generic unless `proyecto`; returns its id.
    int modelo(const QString& codigo, int nivel = 5, int sistema = 0, int proyecto = 0);
    // The template workbook: sheet 1 "Balance" with labels in A1:B3, sheet 2 "Resultado".
    static QByteArray libro();
    // The open project in G_Proyecto and a user of `nivel`.
    static void abreProyecto(int nivel = 3);
    // One assignment of every source kind, on two sheets.
    static std::vector<asignaciones::Asignacion> todasLasClases();
};

// A main window reduced to its project tree, reached as the program reaches the loaded frame's.
class MarcoConArbol : public QWidget, public VentanaPrincipal {
public:
    MarcoConArbol()
        : arbol(new Tree(this))
    {
        WindowRegistry::instance().track(this, "NARO_FR_MENU");
    }
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    Tree* arbolProyecto() override { return arbol; }
    Tree* arbol;
};
