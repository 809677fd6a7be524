#pragma once
// What the windows that show a project's documents take from their openers (the main window's project
// tree, the task window, the opener of a cross-referenced paper). Each window implements its interface;
// openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

// The lead-schedule window: opens (Recarga false) or recomputes (true) the schedule of that code.
class AperturaSumaria {
public:
    virtual ~AperturaSumaria() = default;
    virtual void Lanzar_Sumaria(const QString& Codigo_Sumaria, bool Recarga) = 0;
};

// The working-balance window: opens the working balance of G_Doc_Referencia (Recarga false) or reloads
// it, and shows itself.
class AperturaBalanceTrabajo {
public:
    virtual ~AperturaBalanceTrabajo() = default;
    virtual void Lanzar_Balance_Trabajo(bool Recarga) = 0;
};

// The spreadsheet working-paper window: opens the local copy at `ruta` of the stored file `idFichero`.
class AperturaHojaCalculo {
public:
    virtual ~AperturaHojaCalculo() = default;
    virtual void Abrir_Documento_Excel(int idFichero, const QString& ruta, bool soloLectura) = 0;
};

// The audit-programme window: shows the programme of that group and id for the document `idDocumento`,
// and shows itself.
class AperturaPrograma {
public:
    virtual ~AperturaPrograma() = default;
    virtual void Mostrar_Programa(const QString& grupo, const QString& idPrograma, int idDocumento) = 0;
};
