#pragma once
// Controles: one internal control of the open project (descriptions, references, the areas it covers)
// with the short descriptions of its linked risks. New ("A"), edited ("M") or only shown ("X").
#include "risks/ui/ficha_registro.h"

class NARO_FR_CONTROLES : public FichaRegistro {
    Q_OBJECT
public:
    explicit NARO_FR_CONTROLES(QWidget* parent = nullptr);

    void Graba_Control();
    // The control as the fields show it.
    riesgos::Control controlMostrado() const;

protected:
    void limpiaCampos() override;
    bool cargaRegistro(int id) override;
};
