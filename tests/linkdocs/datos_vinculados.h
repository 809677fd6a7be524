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
#include <QString>

class QLineEdit;
class VentanaAltaModelo;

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

    // The card window `nombre` of a model kind opened by its viewer's request and shown; null when refused.
    template <class V>
    static V* abreFicha(const char* nombre, bool modificacion = false, int id = 0)
    {
        auto* v = static_cast<V*>(WindowRegistry::instance().create(QString::fromLatin1(nombre)));
        if (!v || !v->Abrir(modificacion, id, {}))
            return nullptr;
        v->show();
        return v;
    }
    // A new model's card with `texto` typed into `campo`: "Nuevo" asks, No by default, and keeps the text;
    // Yes starts a new model (its code empty) with nothing unsaved. The card is unloaded at the end.
    static void nuevoSobreLoTecleado(VentanaAltaModelo* alta, QLineEdit* campo, const QString& texto);
    // Ana's card of model `id` (a row of `tabla`), opened before `eva` (as the refusal names her) saved the
    // model's short description as "Corta de Eva": Ana's "Corta de Ana" is refused naming Eva, Eva's row stays,
    // the card stays open with Ana's text, still unsaved. The card is closed at the end.
    static void anaGrabaTrasEva(VentanaAltaModelo* ficha, const QString& tabla, int id, const QString& eva);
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
