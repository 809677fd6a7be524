#pragma once
// The date a date field of the open engagement proposes where nothing else names one: today while the
// engagement runs, else its last day, so that a paper of a closed engagement is not dated years after
// its report. An engagement runs until its report is issued (the project's report date), or, without one,
// until a year after its closing date; without either date, today.
#include "core/proyecto.h"

#include <QDate>
#include <QString>

inline QDate Fecha_Del_Encargo(const DatosProyecto& p = G_Proyecto, const QDate& hoy = QDate::currentDate())
{
    const auto fecha = [](const QString& t) { return QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")); };
    const QDate cierre = fecha(p.Fecha_Cierre);
    const QDate informe = fecha(p.Fecha_Emision_INFORME);
    const QDate fin = informe.isValid() ? informe : cierre.isValid() ? cierre.addYears(1) : QDate();
    return fin.isValid() && hoy > fin ? fin : hoy;
}
