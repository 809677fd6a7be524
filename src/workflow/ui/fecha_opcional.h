#pragma once
// A date that may be empty: a tick that says whether the field holds a date, and the date itself.
// Ticking it puts the engagement's date, never one before the date given by ponDesde (a task is not
// done or closed before it was opened); the user's changes (tick or date) are announced by `cambiada`,
// the program's own (ponFecha, ponDesde) are not.
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

class FechaOpcional : public QWidget {
    Q_OBJECT
public:
    explicit FechaOpcional(QWidget* parent = nullptr);

    QDate fecha() const;            // invalid when empty
    void ponFecha(const QDate& d);  // an invalid date empties the field
    void ponDesde(const QDate& d);  // the earliest date a tick proposes; invalid for none

    QCheckBox* marca() const { return marca_; }
    QDateEdit* editor() const { return editor_; }

signals:
    void cambiada();

private:
    QCheckBox* marca_;
    QDateEdit* editor_;
    QDate desde_;
};
