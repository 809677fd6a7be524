#pragma once
// The rich-text editor as the cross-reference opener drives it: the paper to load is handed to a newly
// made editor only, so an editor kept open with its own paper never has that paper's identity replaced.
#include <QString>

class AperturaPapelRtf {
public:
    virtual ~AperturaPapelRtf() = default;
    // Loads and shows the paper of that entry of the project's document list.
    virtual void Abrir_Papel(const QString& idDocumento) = 0;
};
