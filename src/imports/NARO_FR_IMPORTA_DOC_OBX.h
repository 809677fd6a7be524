#pragma once
// A list of the outside program OBX's working papers of one client and audit year, and of its catalogue
// of document templates, from its Access database. It lists only; the import window imports. The client
// and year are chosen among those of the database once it is open (or set by an opener).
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
    // The database's client-years (code, name, year): choosing one sets Cliente and Año.
    QComboBox* CBB_CLIENTE;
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
    void CBB_CLIENTE_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // This window's own database: opening it leaves the import window's open database alone.
    std::unique_ptr<BaseAccess> bd_;
    QString abierta_;
    // Fills CBB_CLIENTE from the open database, choosing the opener's client-year when it is there.
    void cargaClientes();
};
