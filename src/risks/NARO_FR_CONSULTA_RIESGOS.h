#pragma once
// The list of the project's risks (list mode, or picking the risks of a control).
#include "risks/ui/consulta_registros.h"

class NARO_FR_CONSULTA_RIESGOS : public ConsultaRegistros {
    Q_OBJECT
public:
    explicit NARO_FR_CONSULTA_RIESGOS(QWidget* parent = nullptr)
        : ConsultaRegistros(riesgos::Registro::Riesgo, parent)
    {
    }
};
