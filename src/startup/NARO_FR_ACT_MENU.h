#pragma once
// The pending-updates launcher: the updates recorded in the database, newest first.
#include <QWidget>

class QListWidget;
class QPushButton;

class NARO_FR_ACT_MENU : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_ACT_MENU(QWidget* parent = nullptr);
    QListWidget* LST_ACTUALIZACIONES;
    QPushButton* CB_ACEPTAR;
};
