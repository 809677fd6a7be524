#pragma once
// A date that may be absent: a check box and a date editor. Unticked, the box holds no date (the editor
// keeps showing a proposal, greyed); ticked, the editor's date.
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
    // Nothing unticks the box and proposes today.
    void ponFecha(const std::optional<QDate>& fecha);

    QCheckBox* casilla;
    QDateEdit* editor;
};
