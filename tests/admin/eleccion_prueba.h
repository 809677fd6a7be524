#pragma once
// A list's entry chosen as a user chooses it: the list opened and the entry clicked.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

inline void eligeConElRaton(QComboBox* combo, int fila)
{
    combo->showPopup();
    QAbstractItemView* lista = combo->view();
    const QRect r = lista->visualRect(lista->model()->index(fila, combo->modelColumn()));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    if (lista->isVisible())
        combo->hidePopup();
}
