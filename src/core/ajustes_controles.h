#pragma once
// Stored property values applied to the controls of a window, by control kind and display mode.
//
// A record names a control kind ("TEXTBOX_APP", "LABEL_APP", "SSDBCOMBO_APP", "DTPICKER_APP") or one
// control by name, the mode it belongs to ("NORMAL", ...), a property and its value. Records of one key
// and mode lie next to each other. The program ships no records, so by default nothing is applied.
#include <QList>
#include <QString>
#include <QVariant>

class QObject;

struct AjusteControl {
    QString clave;
    QString modo;
    QString propiedad;
    QVariant valor;
};

extern QList<AjusteControl> G_Ajustes_Controles;

inline const QString kAjusteTextBox = QStringLiteral("TEXTBOX_APP");
inline const QString kAjusteLabel = QStringLiteral("LABEL_APP");
inline const QString kAjusteCombo = QStringLiteral("SSDBCOMBO_APP");
inline const QString kAjusteFecha = QStringLiteral("DTPICKER_APP");

// Applies to `control` the records of `clave` and `modo` (both matched exactly): the first run of
// adjacent matching records, each property set to its stored value, converted to a number when the
// control's current value is a number. False when a record names a property the control does not have
// or a value that does not fit it; the records before it stay applied.
bool Ajusta_Control(const QString& modo, const QString& clave, QObject* control);

// With a control name (blanks trimmed): Ajusta_Control on `control` under that name. Without one: every
// single-line text box, label, data combo and date picker of `ventana` gets the records of its kind.
// A control whose records do not apply is named in "Error ajustando control de pantalla: " + its name,
// and the answer is false; the other controls are still set.
bool Configura_Controles_Pantalla(const QString& modo, const QString& nombreControl, QObject* ventana,
                                  QObject* control);

// The display mode windows open in.
inline const QString kModoNormal = QStringLiteral("NORMAL");

// The set-up every window gets as it opens: its controls in the "NORMAL" mode. When some control's
// records do not apply, says "Error configurando objetos en pantalla." and answers false; the window
// still opens with what did apply.
bool Configura_Ventana(QObject* ventana);
