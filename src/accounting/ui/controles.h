#pragma once
// Builds the named controls of the accounting windows from a table: each control is made in the window in
// the table's order (the order of the focus chain) and takes the object name the window's code and the
// tests find it by, and its text where it shows one.
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <type_traits>

namespace contables_ui {

template <class W>
struct Control {
    W*& destino;
    const char* nombre;
    const char* texto = nullptr;  // UTF-8; none for a control without a text of its own
};

template <class W>
void crea(QWidget* padre, std::initializer_list<Control<W>> controles)
{
    for (const Control<W>& c : controles) {
        if constexpr (std::is_constructible_v<W, const QString&, QWidget*>)
            c.destino = c.texto ? new W(QString::fromUtf8(c.texto), padre) : new W(padre);
        else
            c.destino = new W(padre);
        c.destino->setObjectName(QString::fromLatin1(c.nombre));
    }
}

}  // namespace contables_ui
