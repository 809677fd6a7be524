#pragma once
// The hourglass while a step works; the arrow again when the step ends, however it ends.
#include <QCursor>
#include <QGuiApplication>

class Reloj {
public:
    Reloj() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~Reloj() { QGuiApplication::restoreOverrideCursor(); }
    Reloj(const Reloj&) = delete;
    Reloj& operator=(const Reloj&) = delete;
};
