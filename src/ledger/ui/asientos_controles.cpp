#include "ledger/ui/asientos_controles.h"

#include <QLineEdit>
#include <QPushButton>

namespace asientos_controles {

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    return b;
}

QLineEdit* caja(QWidget* padre, const char* nombre, bool soloLectura)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setReadOnly(soloLectura);
    return t;
}

}  // namespace asientos_controles
