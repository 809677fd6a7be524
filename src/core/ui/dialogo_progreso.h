#pragma once
// The window side of Progreso: a modal bar over the window that started the work, with "Cancelar".
// It appears only when the work lasts (half a second), and keeps the window answering between steps.
#include "core/progreso.h"

#include <memory>

class QProgressDialog;
class QWidget;

class DialogoProgreso final : public Progreso {
public:
    explicit DialogoProgreso(QWidget* padre, const QString& titulo = {});
    ~DialogoProgreso() override;
    DialogoProgreso(const DialogoProgreso&) = delete;
    DialogoProgreso& operator=(const DialogoProgreso&) = delete;

    void inicio(const QString& texto, qint64 total) override;
    bool paso(qint64 hechos) override;
    void fin() override;

    // The dialogue itself, for tests that press its button.
    QProgressDialog* dialogo() const { return d_.get(); }

private:
    std::unique_ptr<QProgressDialog> d_;
    qint64 total_ = 0;
};
