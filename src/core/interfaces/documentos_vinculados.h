#pragma once
// The linked-document windows as the main window opens them: a linked (or merged) document from the
// project tree, and the viewers of the linked and merged documents from the menu. Each window implements
// its interface; openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

// Every value is given, so that nothing of the document opened before stays behind.
struct ContextoVinculado {
    QString modelo;           // the document's name: the linked model it follows
    int idCabecera = 0;       // its stored file (the first file of a merged document)
    QString referencia;       // the tree node's document ID
    int fusionado = 0;        // merged: the second file, 0 otherwise
    int fusionadoOrigen = 0;  // merged: the document's own code, 0 otherwise
    int tipo = 14;            // 14 linked, 15 merged
};

class AperturaDocumentoVinculado {
public:
    virtual ~AperturaDocumentoVinculado() = default;
    virtual void Prepara_Vinculado(const ContextoVinculado& documento) = 0;
};

class AperturaVisorVinculados {
public:
    virtual ~AperturaVisorVinculados() = default;
    // Opened from the main window's menu (not from a document).
    virtual void Prepara_Visor(bool desdeMenu) = 0;
};
