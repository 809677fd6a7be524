#pragma once
// Riesgos: one risk of the open project as a form (descriptions, references, type, effect, the affected
// areas, accounts, items and assertions, magnitude, probability, evaluation, response) with the short
// descriptions of its linked controls. New ("A"), edited ("M") or only shown ("X").
#include "risks/ui/ficha_registro.h"

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

class NARO_FR_RIESGOS : public FichaRegistro {
    Q_OBJECT
public:
    explicit NARO_FR_RIESGOS(QWidget* parent = nullptr);

    QRadioButton* OP_TIPO[2];
    QCheckBox* CK_IREGULARIDAD;
    QRadioButton* OP_EFECTO[2];
    QSlider* Slider1;
    QRadioButton* OP_PROBABILIDAD[3];
    QRadioButton* OP_EVALUACION[3];
    QPlainTextEdit* TB_DESCRIPCION_EVALUACION;
    QRadioButton* OP_PROCEDIMIENTOS[2];
    QPlainTextEdit* TB_RESPUESTA;
    QPushButton* CB_IMPRIMIR;

    void Graba_Riesgo();
    void CB_IMPRIMIR_Click();
    // The risk as the fields show it.
    riesgos::Riesgo riesgoMostrado() const;

protected:
    void limpiaCampos() override;
    bool cargaRegistro(int id) override;

private:
    void OP_EVALUACION_Click();
    void eligeProcedimiento(int opcion);  // -1: neither

    QButtonGroup* grupoProcedimientos_;
};
