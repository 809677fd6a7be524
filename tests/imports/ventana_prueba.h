#pragma once
// Fixture of the window tests: the area's windows registered, a test project open, its rows in
// `tablas()` removed before and after each test.
#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "core/proyecto.h"

void registrarVentanas_imports();

class VentanaPrueba : public BaseDePrueba {
protected:
    VentanaPrueba(int proyecto, const QStringList& tablas)
        : proyecto_(proyecto),
          tablas_(tablas)
    {
    }
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanas_imports();
        borraProyecto(proyecto_, tablas_);
        G_Proyecto.ID = QString::number(proyecto_);
    }
    void TearDown() override
    {
        borraProyecto(proyecto_, tablas_);
        reiniciaSesion();
        BaseDePrueba::TearDown();
    }

private:
    int proyecto_;
    QStringList tablas_;
};
