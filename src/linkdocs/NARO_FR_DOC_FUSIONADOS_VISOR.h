#pragma once
// "Visor de documentos fusionados.": the merged-document models the open project may use (generic ones
// and its own, in force today). In catalogue mode it opens the model window and retires models; opened
// from the project tree (L_DESDE_MENU) it files a document of the chosen model in the folder selected in
// the tree and closes.
#include "core/interfaces/documentos_vinculados.h"
#include "core/ui/ventana.h"

class Grid;
class QPushButton;

class NARO_FR_DOC_FUSIONADOS_VISOR : public Ventana, public AperturaVisorVinculados {
    Q_OBJECT
    Q_PROPERTY(bool L_DESDE_MENU MEMBER L_DESDE_MENU)
    Q_PROPERTY(bool L_Refrescar MEMBER L_Refrescar)
public:
    explicit NARO_FR_DOC_FUSIONADOS_VISOR(QWidget* parent = nullptr);

    // Placing mode is settled when the window loads: a window already shown keeps its buttons.
    void Prepara_Visor(bool desdeMenu) override;

    bool L_DESDE_MENU = false;
    bool L_Refrescar = false;

    void Carga_Modelos();
    void GRID_MODELOS_Click();
    Q_INVOKABLE void Form_Activate();
    void CB_Alta_Click();
    void CB_Modificar_Click();
    void CB_Baja_Click();
    void CB_Copiar_Click();
    void CB_Agregar_Click();

    QPushButton* CB_Alta;
    QPushButton* CB_Agregar;
    QPushButton* CB_Baja;
    QPushButton* CB_Modificar;
    QPushButton* CB_Copiar;
    QPushButton* CB_SALIR;
    Grid* GRID_MODELOS;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Inicializa_Grid_Modelos();
    // Files the document; false when nothing was filed.
    bool BN_GRABAR_Click();
    QString celdaFusionado(const char* clave) const;
    bool hayFusionado() const;

    bool cargada_ = false;
};
