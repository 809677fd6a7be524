#pragma once
// The list of the project's internal controls (list mode, or picking the controls of a risk).
#include "risks/ui/consulta_registros.h"

class NARO_FR_CONSULTA_CONTROLES : public ConsultaRegistros {
    Q_OBJECT
public:
    explicit NARO_FR_CONSULTA_CONTROLES(QWidget* parent = nullptr)
        : ConsultaRegistros(riesgos::Registro::Control, parent)
    {
    }
};
