#pragma once
// The data date an import proposes: the engagement's closing date, whose year is the data's, else the
// engagement's own date (core/fecha_encargo.h).
#include "core/fecha_encargo.h"

inline QDate Fecha_Datos_Propuesta(const DatosProyecto& p = G_Proyecto)
{
    const QDate cierre = QDate::fromString(p.Fecha_Cierre.left(10), QStringLiteral("dd/MM/yyyy"));
    return cierre.isValid() ? cierre : Fecha_Del_Encargo(p);
}
