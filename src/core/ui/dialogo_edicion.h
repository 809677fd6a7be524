#pragma once
// The base of every dialog that holds typed work until one of its own commands uses it (adds, creates,
// applies, launches). Its fields mark it as the edit windows' do (Sigue_Ediciones, Marca_Edicion), and every
// way out without that command asks, No by default: Escape, the close box and the dialog's own "Salir" or
// "Cancelar" all end in reject(), which asks Pregunta_Descarte("salir") while something is marked. A
// command that has used what was typed closes through accept() or Descargar(), which ask nothing.
#include <QDialog>

class DialogoEdicion : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Follows every field under `raiz` (the whole dialog when null) as Ventana::Sigue_Ediciones does; a
    // widget with kPropiedadSinCambios (a choice that is no typed work) is left out.
    void Sigue_Ediciones(QWidget* raiz = nullptr);

    // An edit made other than in a followed field (a button that adds a condition, a list moved).
    void Marca_Edicion() { marcado_ = true; }

    // Nothing unsaved: a load replaced the fields, or a command stored what was typed.
    void Sin_Cambios() { marcado_ = false; }

    // True while something typed is unused. A dialog that compares its fields with what it opened with
    // answers by that comparison instead of the marks.
    virtual bool Hay_Cambios() const { return marcado_; }

    // Every way out without the dialog's own command: asks while Hay_Cambios(); No keeps the dialog as it is.
    void reject() override;

    // Closes the dialog without asking (a command used what was typed, or told the user why it cannot).
    void Descargar();

private:
    bool marcado_ = false;
    bool decidido_ = false;
};
