#pragma once
// The project's journal versions: deletion, the operative mark and a new version by hand.
#include "core/ui/ventana.h"
#include "imports/NARO_FR_IMPORTADOR.h"

class Grid;
class QPushButton;

class NARO_FR_VISOR_IMPORTACIONES : public Ventana, public OyenteImportaciones {
    Q_OBJECT
public:
    explicit NARO_FR_VISOR_IMPORTACIONES(QWidget* parent = nullptr);

    Grid* Grid_;
    QPushButton* CB_Alta;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_OPERATIVA;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_CANCELAR;

    void Carga_Importaciones() override;
    bool Elimina_Importacion();
    void Marca_Como_Operativa();
    // The list as shown, headings included, through the print service.
    void CB_IMPRIMIR_Click();

private:
    int proyecto() const;
    // The selected data row's year and version; false when no data row is selected.
    bool seleccion(int& agno, int& version) const;
};
