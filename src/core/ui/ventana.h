#pragma once
// The base of every edit window: the list of changed fields, the close question, the loaded value of
// each field kept on the field itself, field-to-field movement with Enter and the arrows, the colours
// of changed fields and of the save button, and the background gradient.
//
// A field's loaded value lives in its "Tag" property (written by CARGA_TAG). Marca_Cambio compares a
// field with it and keeps VPF_SEMAFORO as "$NAME$#" entries in the order the fields first changed;
// an empty VPF_SEMAFORO means that the window has nothing unsaved, which is all its readers test.
#include "platform/widgets/ventana_cerrable.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QCloseEvent;
class QKeyEvent;
class QPaintEvent;

inline const QString kPreguntaCerrarSinGrabar =
    QStringLiteral("Tiene cambios sin grabar, ¿seguro que desea cerrar sin grabar los cambios?");
inline const char* const kPropiedadTag = "Tag";
inline const char* const kPropiedadGradiente = "GradientToColor";

inline const QColor kColorCampoCambiado{255, 128, 128};
inline const QColor kColorGrabarConCambios{255, 0, 0};
inline const QColor kColorGrabarSinCambios{0, 64, 64};

class Ventana : public QWidget, public VentanaCerrable {
    Q_OBJECT
public:
    explicit Ventana(QWidget* parent = nullptr);
    ~Ventana() override;

    // Empty: nothing unsaved. Written by Marca_Cambio, or directly by the window.
    QString VPF_SEMAFORO;

    // Asks "Tiene cambios sin grabar…" when VPF_SEMAFORO is not empty; Yes (or an empty list) closes
    // the window, No keeps it open with its data. True when the window closed.
    bool Cerrar_Ventana_Pregunta() override;

    // Closes the window without asking (the caller has decided that its changes may go).
    void Descargar();

    // Copies the displayed value of every field into its tag. The fields then hold their loaded values,
    // so their change colours are cleared, VPF_SEMAFORO is emptied and the save button shows no changes.
    void CARGA_TAG();

    // Called from a field's change event: compares the field with its tag, colours it, keeps
    // VPF_SEMAFORO and colours the save button CB_GRABAR. Fields of other kinds are left alone.
    void Marca_Cambio(QWidget* control);

    // Connects the change signal of `control` (or of every field of the window when null) to
    // Marca_Cambio, for windows that track all their fields the same way.
    void Sigue_Cambios(QWidget* control = nullptr);

    // Enter and Down move to the next field, Up to the previous one, for the focused field of this
    // window; the key is consumed (true) then. Other keys, keys with modifiers and fields that keep
    // these keys for themselves (multi-line text, grids, trees) are left to the field. Enter on a
    // focused push button presses it.
    bool SaltaCampo(QKeyEvent* tecla, QWidget* control);

    // True when `control` takes part in the Enter/arrow movement.
    static bool ControlValido(const QWidget* control);

    // Paints the background as a vertical gradient from light blue to white under white. 0 means the
    // default 20, which is written back. 20 covers about half the height, 10 the whole height.
    void Pinta_Fondo(int& longitud);
    int longitudFondo() const { return longitudFondo_; }

    // The end colour of the save button's gradient (invalid when the window has no CB_GRABAR).
    QColor colorGrabar() const;

    // Colours the save button CB_GRABAR by VPF_SEMAFORO, for a window that writes the list itself (a typed
    // character, a grid's rows) instead of through Marca_Cambio.
    void Muestra_Cambios();

protected:
    // Asks as Cerrar_Ventana_Pregunta does; a subclass that handles its own close calls it.
    void closeEvent(QCloseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    bool preguntaCierre();
    void quitaDeLista(const QString& nombre);
    void pintaGrabar();
    QAbstractButton* botonGrabar() const;

    bool cierreDecidido_ = false;
    int longitudFondo_ = 0;
};

namespace ventana {
// The colour that marks an unchanged field: the platform's background for text entry.
QColor colorCampoNormal(const QWidget* control);
// The background colour a text field or combo currently shows.
QColor colorCampo(const QWidget* control);
// The text kept in the tag for a field, as CARGA_TAG writes it; null for kinds that have no tag.
QVariant valorMostrado(const QWidget* control);
}  // namespace ventana
