#pragma once
// The base of every edit window: the list of changed fields, the close question, the loaded value of
// each field kept on the field itself, field-to-field movement with Enter and the arrows, the colours
// of changed fields and of the save button, and the background gradient.
//
// A field's loaded value lives in its "Tag" property (written by CARGA_TAG). Marca_Cambio compares a
// field with it and keeps VPF_SEMAFORO as "$NAME$#" entries in the order the fields first changed;
// an empty VPF_SEMAFORO means that the window has nothing unsaved, which is all its readers test.
//
// Typed work, the one rule of every edit window:
// - Every field the user can edit marks the window. Sigue_Ediciones (all fields, any kind) does it with no
//   code per field: a character typed or deleted (Backspace, Delete), a paste or a drop, a combo, list,
//   date, spin box or check box changed by keyboard or mouse, a grid cell committed. A load (values the
//   program writes into the fields) marks nothing. Edits made other than in a field (a toolbar button, a
//   command that adds a member or a row) call Marca_Edicion. Windows that compare each field with its
//   loaded value keep using Sigue_Cambios/Marca_Cambio and CARGA_TAG; both marks live in VPF_SEMAFORO.
// - Every way out or away over unsaved work asks, with No as the default: the close box, the main window's
//   close and another menu entry go through closeEvent/Cerrar_Ventana_Pregunta; every other command that
//   replaces what the window shows (Salir, Volver, Cancelar, Recargar, another record, table, band, kind or
//   model, Alta/Nuevo/Import over a typed card, Ver detalle) starts with `if (!Confirma_Salida(...)) return;`.
//   A dialog derives from DialogoEdicion (core/ui/dialogo_edicion.h), whose reject() (Escape, its close box
//   and "Salir"/"Cancelar" all end there) asks the same way over what its fields marked.
// - A save that fails keeps the window, what was typed and the mark, and shows the server's reason; only a
//   save that stored everything calls CARGA_TAG or Sin_Cambios.
#include "platform/widgets/ventana_cerrable.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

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

    // Follows every field under `raiz` (the whole window when null) so that any edit the user makes in it
    // calls Marca_Edicion; see the rule above. Fields created later are followed by calling it again (a
    // field is never followed twice). A widget with the property kPropiedadSinCambios set, and what it
    // holds, is left out: a list's filter or a search box is no typed work.
    void Sigue_Ediciones(QWidget* raiz = nullptr);

    // The window holds an edit not yet saved (an entry in VPF_SEMAFORO, kept until CARGA_TAG, Sin_Cambios or
    // a Yes to Confirma_Salida), and its save button shows it.
    void Marca_Edicion();

    // True while something typed is unsaved.
    bool Hay_Cambios() const { return !VPF_SEMAFORO.isEmpty(); }

    // Nothing unsaved any more (a save stored everything, a load replaced the fields): the list is emptied
    // and the save button shows it. Field colours and tags are CARGA_TAG's.
    void Sin_Cambios();

    // Before a command replaces what the window shows while something typed is unsaved: asks
    // Pregunta_Descarte(accion) with No as the default. No (or Escape) returns false and keeps everything;
    // Yes empties the list and returns true. True at once when nothing is unsaved.
    bool Confirma_Salida(const QString& accion);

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

// Set (true) on a widget that holds no typed work: Sigue_Ediciones and sigueEdiciones leave it and what
// it holds alone.
inline const char* const kPropiedadSinCambios = "SinCambios";

// The field-following of Sigue_Ediciones for any widget tree (a dialog that is no Ventana): every edit the
// user makes in a field under `raiz` calls `marca`, never a value the program writes. `receptor` owns the
// connections.
void sigueEdiciones(QWidget* raiz, QObject* receptor, const std::function<void()>& marca);

namespace ventana {
// The colour that marks an unchanged field: the platform's background for text entry.
QColor colorCampoNormal(const QWidget* control);
// The background colour a text field or combo currently shows.
QColor colorCampo(const QWidget* control);
// The text kept in the tag for a field, as CARGA_TAG writes it; null for kinds that have no tag.
QVariant valorMostrado(const QWidget* control);
// True while the user's input (a key, a click, a wheel turn, a drop) is going to `control` or to what it
// holds: a change seen then is the user's, not the program's. For what sigueEdiciones does not follow
// (a choice in a list of names).
bool entradaDelUsuario(const QWidget* control);
}  // namespace ventana
