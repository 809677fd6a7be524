#pragma once
// A date that may be empty: a tick that says whether the field holds a date, and the date itself.
// Ticking it puts today's date; the user's changes (tick or date) are announced by `cambiada`, the
// program's own (ponFecha) are not.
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

    QCheckBox* marca() const { return marca_; }
    QDateEdit* editor() const { return editor_; }

signals:
    void cambiada();

private:
    QCheckBox* marca_;
    QDateEdit* editor_;
};
