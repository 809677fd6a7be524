#pragma once
// "Asientos especiales": designates the opening, regularisation and closing entries of a data version
// and lists those already designated. Opened modeless by the ledger viewer, which it tells the new
// numbers after a designation.
#include "core/interfaces/visor_contable.h"
#include "core/ui/ventana.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class NARO_FR_ASTOS_ESPECIALES : public Ventana, public AperturaAsientosEspeciales {
    Q_OBJECT
public:
    explicit NARO_FR_ASTOS_ESPECIALES(QWidget* parent = nullptr);

    void Prepara_Asientos_Especiales(const QString& año, const QString& fichero, const QString& version,
                                     const QString& apertura, const QString& regularizacion, const QString& cierre,
                                     VisorContable* Llamante) override;

    VisorContable* Llamante = nullptr;
    QString Ant_Apertura;
    QString Ant_Regularizacion;
    QString Ant_Cierre;

    QLineEdit* TB_AÑO;
    QLineEdit* TB_FICHERO;
    QLineEdit* TB_VERSION;
    QGroupBox* Frame2;
    QLineEdit* TB_APERTURA;
    QLineEdit* TB_REGULARIZACION;
    QLineEdit* TB_CIERRE;
    QPushButton* CB_BUSCAR;
    QPushButton* CB_EJECUTAR;
    QPushButton* CB_SALIR;

    bool Asignar();
    void CB_BUSCAR_Click();
    void CB_EJECUTAR_Click();
};
