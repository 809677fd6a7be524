#pragma once
// "Visor de documentos fusionados.": the merged-document models the open project may use (generic ones
// and its own, in force today). In catalogue mode it opens the model window and retires models; opened
// from the project tree (L_DESDE_MENU) it files a document of the chosen model in the folder selected in
// the tree and closes.
#include "linkdocs/ui/visor_modelos.h"

class NARO_FR_DOC_FUSIONADOS_VISOR : public VisorModelos {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_FUSIONADOS_VISOR(QWidget* parent = nullptr);

    void CB_Alta_Click();
    void CB_Copiar_Click();
    void CB_Agregar_Click();

private:
    std::vector<FilaModelo> filasModelos() override;
    // Files the document; false when nothing was filed.
    bool BN_GRABAR_Click();
};
