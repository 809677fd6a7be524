#pragma once
// Hand-overs between the ledger viewer and the journal-entry windows. The viewer makes those windows by
// name and hands them its selected data version through the interfaces below; they find the viewer again
// as the loaded window "NARO_FR_VISOR" (WindowRegistry::findLoaded) and reach it through VisorContable.
#include <QString>

// The ledger viewer, as the journal-entry windows see it.
class VisorContable {
public:
    virtual ~VisorContable() = default;
    // An entry was saved or deleted: when the modal entry window closes the viewer reloads its journal.
    virtual void Pon_Recargar_ASTOS(bool recargar) = 0;
    // Recomputes the group totals and the result check of the selected version.
    virtual void Calcula_15_vs_67() = 0;
    // The opening, regularisation and closing entry numbers after a designation (empty = none), shown in
    // the viewer's LB_Apertura, LB_REGULARIZACION and LB_CIERRE.
    virtual void Pon_Asientos_Especiales(const QString& apertura, const QString& regularizacion,
                                         const QString& cierre) = 0;
};

// The journal-entry window (shown modally by the viewer): the version as the viewer's list names it, its
// year as text and the entry to open (-1 = a new entry).
class AperturaAltaAsientos {
public:
    virtual ~AperturaAltaAsientos() = default;
    virtual void Prepara_Asiento(const QString& Modelo_Datos, const QString& Año_Datos, qint32 ASIENTO_A_EDITAR) = 0;
};

// The special-entries window (modeless): the selected version and its current special-entry numbers,
// and the viewer to tell after a designation.
class AperturaAsientosEspeciales {
public:
    virtual ~AperturaAsientosEspeciales() = default;
    virtual void Prepara_Asientos_Especiales(const QString& año, const QString& fichero, const QString& version,
                                             const QString& apertura, const QString& regularizacion,
                                             const QString& cierre, VisorContable* Llamante) = 0;
};
