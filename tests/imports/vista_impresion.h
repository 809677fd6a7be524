#pragma once
// The print preview a button of the import windows opens, and the texts it drew.
#include "printing/NARO_FR_IMPRESION.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>

// Clicks `boton` and returns the preview window its job opened (null when none opened).
inline NARO_FR_IMPRESION* vistaDe(QAbstractButton* boton)
{
    QSet<QWidget*> antes;
    for (QWidget* w : QApplication::topLevelWidgets())
        antes.insert(w);
    boton->click();
    NARO_FR_IMPRESION* vista = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(w); i && !antes.contains(w) && i->isVisible())
            vista = i;
    return vista;
}

// Every text the preview's document draws, page after page.
inline QStringList textosDe(NARO_FR_IMPRESION* vista)
{
    QStringList textos;
    const auto& d = vista->trabajo().documento();
    for (int p = 0; p < d.paginas(); ++p)
        for (const auto& op : d.pagina(p))
            if (op.tipo == impresion::Operacion::Texto)
                textos << op.texto;
    return textos;
}
