#pragma once
// Making the controls of the task windows: each named as the window's control it is.
#include <QPushButton>
#include <QString>
#include <QWidget>

class MultiColumnCombo;

namespace controles_tareas {

template <class W>
W* control(QWidget* padre, const char* nombre)
{
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

inline QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = control<QPushButton>(padre, nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    return b;
}

// Adds the members of the open project's team to a list of users (identifier, initials, name and
// surnames), each once however often the team names him.
void anadeEquipo(MultiColumnCombo* lista);

}  // namespace controles_tareas
