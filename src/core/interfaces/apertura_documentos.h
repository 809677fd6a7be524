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

// The dynamic-document window. Opened from the project tree it takes the document's dynamic-document
// code and its entry in the project's document list; while it is loaded, choosing another dynamic
// document in the tree hands it that document's code and entry as the current ones.
class AperturaDocumentoDinamico {
public:
    virtual ~AperturaDocumentoDinamico() = default;
    virtual void Prepara_Documento(const QString& idDocDinamico, const QString& idEntrada) = 0;
    virtual void Pon_Documento_Elegido(const QString& idDocDinamico, const QString& idEntrada) = 0;
};

// The document-properties window: the document (`tipo` "C" a folder, "F" a file) whose properties it
// shows.
class AperturaPropiedadesDocumento {
public:
    virtual ~AperturaPropiedadesDocumento() = default;
    virtual void Prepara_Propiedades(int idDocumento, const QString& tipo) = 0;
};
