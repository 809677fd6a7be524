#pragma once
// The about window: the program and its version, the database's version, the server and database the
// session works on, and the user.
#include "platform/widgets/ventana_cerrable.h"

#include <QDialog>

class QLabel;
class QPushButton;

class NARO_FR_ACERCA_DE : public QDialog, public VentanaCerrable {
    Q_OBJECT
public:
    explicit NARO_FR_ACERCA_DE(QWidget* parent = nullptr);

    bool Cerrar_Ventana_Pregunta() override;

    QLabel* LB_PROGRAMA;
    QLabel* LB_VERSION_BD;
    QLabel* LB_SERVIDOR;
    QLabel* LB_VERSION_SERVIDOR;
    QLabel* LB_BASE_DATOS;
    QLabel* LB_USUARIO;
    QPushButton* CB_ACEPTAR;
};
