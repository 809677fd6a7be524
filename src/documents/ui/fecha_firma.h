#pragma once
// A date that may be absent: a check box and a date editor. Unticked, the box holds no date (the editor
// keeps showing its date, greyed); ticked, the editor's date. A sign-off without a stored date shows the
// box ticked with a proposed date, so that pressing its button signs; unticking it asks to clear the date.
#include <QDate>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

class FechaFirma : public QWidget {
    Q_OBJECT
public:
    explicit FechaFirma(QWidget* parent = nullptr);
    std::optional<QDate> fecha() const;
    // A stored date, ticked; nothing ticks the box with `propuesta`.
    void ponFecha(const std::optional<QDate>& fecha, const QDate& propuesta = QDate::currentDate());

    QCheckBox* casilla;
    QDateEdit* editor;
};
