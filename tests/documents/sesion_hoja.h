#pragma once
// The session of the spreadsheet-window tests: project 7, user AUD1, the export folder in a temporary
// folder and the area's windows registered. Each test ends with no window loaded and without the stored
// file 57, the project's documents and the open-document registrations.
#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

void registrarVentanas_documents();

// Closes every loaded window with its unsaved changes discarded: a window that asks about them is
// answered Yes (the question defaults to No). The test's messages go with it.
inline void descargaVentanas()
{
    for (QWidget* w : WindowRegistry::instance().loadedWindows()) {
        mensajes::responder(Boton::Si);
        WindowRegistry::instance().unload(w);
        mensajes::limpiar();  // the Yes of a window that asked nothing
    }
}

class SesionHoja : public BaseDePrueba {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanas_documents();
        G_Proyecto.ID = "7";
        G_Usuario.CODIGO = "AUD1";
        G_Usuario.ID = "1";
        G_Path_Exportacion = carpeta.path() + "/";
    }
    void TearDown() override
    {
        descargaVentanas();
        // Closed windows are deleted later and release their registration then: done here, or a window of
        // this test would release the same document's registration in the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID = 57");
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 7");
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS");
        BaseDePrueba::TearDown();
    }
};

// The print preview a print command left on screen, or nullptr.
inline NARO_FR_IMPRESION* vistaPreviaHoja()
{
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    return v;
}

// Presses a print command and takes the preview it left on screen (none: nullptr).
inline std::unique_ptr<NARO_FR_IMPRESION> imprimeCon(QAbstractButton* orden)
{
    orden->click();
    return std::unique_ptr<NARO_FR_IMPRESION>(vistaPreviaHoja());
}
