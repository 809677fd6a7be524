#pragma once
// A list of the outside program OBX's working papers of one client and audit year, and of its catalogue
// of document templates, from its Access database. It lists only; the import window imports.
#include "core/ui/ventana.h"

#include <memory>

class BaseAccess;
class Grid;
class QComboBox;
class QLineEdit;
class QPushButton;

class NARO_FR_IMPORTA_DOC_OBX : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_IMPORTA_DOC_OBX(QWidget* parent = nullptr);
    ~NARO_FR_IMPORTA_DOC_OBX() override;

    // What to list; empty until the opener sets them (the database is opened when there is a path).
    QString Cliente;
    QString Ruta_BBDD;
    int Año = 0;

    QLineEdit* TB_FICHERO;
    QPushButton* CB_FICHERO;
    QComboBox* CBB_TIPOS_DOC;
    Grid* GRD;
    QPushButton* BN_CARGAR;
    QPushButton* BN_IMP_TODOS;
    QPushButton* BN_IMP_SEL;
    QPushButton* BN_SALIR;

    bool Abre_Base_de_Datos(const QString& ruta);
    void BN_CARGAR_Click();
    void CBB_TIPOS_DOC_Click();
    void BN_IMP_SEL_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // This window's own database: opening it leaves the import window's open database alone.
    std::unique_ptr<BaseAccess> bd_;
    QString abierta_;
};
