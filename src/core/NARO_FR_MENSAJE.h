#pragma once
// A notice that sizes itself to its text and sits at the top right of the screen. One shared instance.
#include "core/ui/ventana.h"

#include <QColor>
#include <QPointer>

class QLabel;

class NARO_FR_MENSAJE : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_MENSAJE(QWidget* parent = nullptr);

    // Mode -1 shows `texto` on a panel of `color` in the shared instance (created on first use), sized to
    // the text plus a margin and placed at the top right of the screen; any other mode closes the
    // notice and drops the shared instance.
    static void Ver_Ventana(int& modo, const QString& texto, const QVariant& sinUso, const QColor& color);
    static NARO_FR_MENSAJE* instancia() { return instancia_; }

    QLabel* PN_TEXTO;

private:
    static inline QPointer<NARO_FR_MENSAJE> instancia_;
};
