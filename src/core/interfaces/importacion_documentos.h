#pragma once
// The document-import windows (one document into a folder of the project tree, or a whole import), as
// the main window and the print window prepare them before showing them modally. The window implements
// AperturaImportacionDocumento; openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

struct ContextoImportacion {
    enum class Modo {
        Nuevo,    // a new document from a file the user picks
        Fisico,   // a paper kept outside the program: no file, its document type fixed
        Recarga,  // a new file for a stored document (`idFichero`), the document's data shown
    };
    Modo modo = Modo::Nuevo;
    QString idCarpeta;         // tree key of the destination folder ("C" and its number); empty = none chosen
    QString nombreCarpeta;     // the folder as the user sees it
    bool carpetaFija = false;  // the folder cannot be changed in the window
    int idFichero = 0;         // Recarga: the stored file to replace
    QString fichero;           // a file already chosen (its full path); the window does not offer another
    QString tipoDocumento;     // code of the document type to choose; empty = the user chooses
    bool tipoFijo = false;
    // Recarga: the document's own data.
    QString referencia;
    QString nombre;
    QString categoria;
    QString idioma;
    QString origen;
};

class AperturaImportacionDocumento {
public:
    virtual ~AperturaImportacionDocumento() = default;
    virtual void Prepara_Importacion(const ContextoImportacion& contexto) = 0;
};
