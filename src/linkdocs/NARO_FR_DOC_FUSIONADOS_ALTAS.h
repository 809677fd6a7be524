#pragma once
// "Gestión de documentos fusionados": creates a merged-document model (a linked model, a protected
// document and the data workbook's name) or changes one. Saving writes the row in one transaction and
// closes the window; a refused save keeps it open with what was typed.
#include "linkdocs/ui/alta_modelo.h"

#include <QString>

class MultiColumnCombo;

class NARO_FR_DOC_FUSIONADOS_ALTAS : public VentanaAltaModelo {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_FUSIONADOS_ALTAS(QWidget* parent = nullptr);

    bool Abrir(bool modificacion, int id, const QString& referencia) override;

    void CB_GRABAR_Click();
    void CB_NUEVO_Click();
    // Asks about unsaved changes; true when the window closed.
    bool Salir_Ventana();

    MultiColumnCombo* CBB_VINCULADO;
    MultiColumnCombo* CBB_DOCUMENTOS_PROTEC;
    QLineEdit* TB_FICHERO_DATOS;

private:
    bool grabar() override;
    void Carga_Vinculados();
    void Carga_Protegidos();
    void Cargar_Modelo();
    void Limpia_Campos();
    void eligeVinculado();
};
