#pragma once
// A drop-down list read again from the database each time it is opened.
#include "platform/widgets/multi_column_combo.h"

#include <QStringList>
#include <QVector>

#include <functional>

class Conexion;

// A list read again from the database each time it is opened, so that a row added meanwhile (by another
// session, or in another window of this one) is offered without closing the window. What was chosen stays
// chosen while it is still in the list. An empty list is not opened: the user is told why it is empty and
// where its rows are made or whom to ask.
class ListaQueSeRefresca : public MultiColumnCombo {
public:
    // The rows of the list, one value per column.
    using Lectura = std::function<QVector<QStringList>(Conexion&)>;

    ListaQueSeRefresca(QWidget* padre, Lectura lee, QString aviso);

    void showPopup() override;

private:
    Lectura lee_;
    QString aviso_;
};
