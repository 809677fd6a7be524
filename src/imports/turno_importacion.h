#pragma once
// One import or review at a time in the whole program: both read and rewrite the staging rows and the
// register of the same versions, and a second run started from another window (or by a second click
// while the first one lets the window answer) would work on rows the first is replacing.
#include <QString>

class TurnoImportacion {
public:
    // Takes the turn when no run holds it; tomado() says whether it did.
    TurnoImportacion();
    // Gives the turn back, however the run ended.
    ~TurnoImportacion();
    TurnoImportacion(const TurnoImportacion&) = delete;
    TurnoImportacion& operator=(const TurnoImportacion&) = delete;

    bool tomado() const { return tomado_; }
    static bool ocupado();

private:
    bool tomado_ = false;
};

// What a window says when the turn is taken.
inline const QString kTurnoImportacionOcupado =
    QStringLiteral("Hay otra importación o revisión de datos en curso. Espere a que termine.");
