#pragma once
// Controls of this area's windows are created with their names, so that the windows' own code and
// the tests find them by objectName.
#include <QWidget>

namespace controles {

template <class T>
T* crear(const char* nombre, QWidget* padre)
{
    auto* w = new T(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

}  // namespace controles
