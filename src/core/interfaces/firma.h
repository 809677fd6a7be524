#pragma once
// The sign-off window as the main window opens it for a stored file of the project tree. The window
// implements AperturaFirma; openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

class AperturaFirma {
public:
    virtual ~AperturaFirma() = default;
    // The stored file to sign and its name as the tree shows it.
    virtual void Prepara_Firma(int idFichero, const QString& nombre) = 0;
};
