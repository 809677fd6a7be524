#pragma once
// The notice that a function is temporarily switched off, shown modally.
#include <QDialog>

class QLabel;
class QPushButton;

class NARO_FR_MENSAJE_PROVISIONAL : public QDialog {
    Q_OBJECT
public:
    explicit NARO_FR_MENSAJE_PROVISIONAL(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* CB_GRABAR;
};
