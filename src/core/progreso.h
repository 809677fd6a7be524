#pragma once
// How long work reports its progress and hears a request to stop: database creation, settings checks,
// imports, balances and synchronisation all take a Progreso&. The job names a stage with its number of
// steps, reports the steps done, and ends; the window behind it shows a bar with "Cancelar".
// Widget-free: logic takes the interface; the dialogue that shows it is DialogoProgreso.
#include <QString>
#include <QtGlobal>

#include <exception>

// Raised by Progreso::avanza when the user asked to stop. A job that writes lets it unwind through its
// Transaccion, so a cancelled job leaves nothing half-written; the window that started it says nothing
// more than that the work was cancelled.
class Cancelado : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelado"; }
};

class Progreso {
public:
    virtual ~Progreso() = default;
    // A new stage: its text and its number of steps (0 when unknown: the bar just moves).
    virtual void inicio(const QString& texto, qint64 total) = 0;
    // Steps done so far in the stage; false when the user asked to stop.
    virtual bool paso(qint64 hechos) = 0;
    // The work is over, finished or not.
    virtual void fin() = 0;

    // paso() for jobs that stop by unwinding: raises Cancelado when the user asked to stop.
    void avanza(qint64 hechos)
    {
        if (!paso(hechos))
            throw Cancelado();
    }
};

// For callers that show nothing (tests, work run at start-up before any window): never asks to stop.
Progreso& sinProgreso();
