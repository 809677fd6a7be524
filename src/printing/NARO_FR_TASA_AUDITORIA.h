#pragma once
// The audit-fee tax return: auditor, year and quarter, signatory, signature date, bank account and the
// way of payment; prints the return straight onto the official form in the printer.
#include "core/ui/ventana.h"

#include <functional>
#include <memory>

class MultiColumnCombo;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

class NARO_FR_TASA_AUDITORIA : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_TASA_AUDITORIA(QWidget* parent = nullptr);

    // The printer of the form; null when there is none (nothing is said here). Tests replace it.
    std::function<std::unique_ptr<QPrinter>()> crearImpresora;

    MultiColumnCombo* CBB_AUDITOR;
    QComboBox* CBB_ANIO;
    QComboBox* CBB_TRIMESTRE;
    QLineEdit* TX_CUENTA_1;
    QLineEdit* TX_CUENTA_2;
    QLineEdit* TX_CUENTA_3;
    QLineEdit* TX_CUENTA_4;
    QDateEdit* DT_FIRMA;
    QLineEdit* TX_FIRMA;
    QRadioButton* OPT_EFECTIVO;
    QRadioButton* OPT_CUENTA;
    QPushButton* CB_Aceptar;
    QPushButton* CB_CANCELAR;

    void CB_Aceptar_Click();

private:
    void Form_Load();
};
