#pragma once
// The opening both spreadsheet working-paper windows share: the working copy of the stored file, the
// copy lock and the registration of the document as open, and what the window leaves when it goes.
#include <QString>

class QWidget;

struct AperturaHoja {
    QString id;          // the stored file's ID as text
    QString ruta;        // the working copy
    QString nombre;      // its file name
    QString referencia;  // the document's reference and bis, as the lock check found them
    int bis = 0;
    bool registrada = false;

    // Locks `ventana` when the document is a copy, then registers it as open; when someone has it open
    // already the notice asks, and going on locks the window as well. False when the window must close
    // unshown: the copy is no document of the kinds the program opens (core/tipos_documento.h; said with
    // its name and why, before anything is registered), the user gave up, or the working copy is missing
    // (said with its path).
    bool registra(QWidget* ventana, int ID, const QString& rutaCopia);
    // Deletes the working copy, unless an opening was given up since (its copies are kept), and
    // releases the registration.
    void libera(QWidget* ventana) const;
};
