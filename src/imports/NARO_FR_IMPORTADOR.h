#pragma once
// The importer: a journal file or an account list of the open project becomes a data version. The
// opener (the ledger viewer) may register itself to hear when the versions changed.
#include "core/ui/ventana.h"
#include "imports/importacion.h"

#include <QObject>
#include <QPointer>

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What an opener offers to be told that the list of versions must be read again.
class OyenteImportaciones {
public:
    virtual ~OyenteImportaciones() = default;
    virtual void Carga_Importaciones() = 0;
    // After a reviewed version was committed: the opener finds the version again.
    virtual void Busca_Version() {}
    // An import stored version `version` of year `agno` of the open project: the opener's next reading of
    // its list selects it, so that its review opens on what was imported.
    virtual void Version_Importada(int agno, int version)
    {
        (void)agno;
        (void)version;
    }
};

// A kind of data ("DIARIO", "CUENTAS", "SUBCUENTAS") as the users read it: "Diario", "Cuentas"...
QString nombreTipoDatos(const QString& tipo);

// A push button of the import windows, with its control name and tip.
QPushButton* botonImportacion(QWidget* padre, const char* nombre, const char* texto, const char* ayuda);

class NARO_FR_IMPORTADOR : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_IMPORTADOR(QWidget* parent = nullptr);

    OyenteImportaciones* Llamante = nullptr;

    QComboBox* CBB_TIPO;
    QComboBox* CBB_MODELO;  // shows each model's description; its code is the item's data
    QDateEdit* DT_DATOS;
    QLineEdit* TB_FICHERO;
    QPushButton* CB_FICHERO;
    QLineEdit* TX_DESCRIPCION;
    QRadioButton* OP_DECIMALES_0;  // decimal comma
    QRadioButton* OP_DECIMALES_1;  // decimal point
    QRadioButton* OPT_NUEVA;
    QRadioButton* OPT_SOBRE;
    QRadioButton* OPT_OPE;
    QRadioButton* OPT_TEST;
    QCheckBox* CK_GRABAR_CTAS;
    // The frames the data kind shows, hides or disables.
    QGroupBox* FRM_VERSION;
    QGroupBox* FRM_OPERATIVA;
    QGroupBox* FRM_PLAN;
    QGroupBox* FR_DECIMALES;
    QLineEdit* LB_VER_ACT;
    QLineEdit* LB_OPERATIVA;
    QLabel* LB_IMP;
    QLabel* LB_NO;
    QLabel* LB_NO_CRITICOS;
    Grid* Grid_;
    Grid* GRID_ERRORES;
    QPushButton* CB_GRABAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_IMPRIMIR_ERR;
    QPushButton* CB_CANCELAR;

    // Opened from the ledger viewer: a window of its own over it (ventana_sobre), at the size its layout
    // asks for.
    void abreSobre(QWidget* llamante);

    void CBB_TIPO_Click();
    void CBB_MODELO_Click();
    void CB_GRABAR_Click();
    void CB_CANCELAR_Click();
    void CB_Imprimir_Click();
    void CB_IMPRIMIR_ERR_Click();
    void Añade_Lista(const QString& texto, const QColor& color = {});

protected:
    // Refused while an import runs: leaving mid-run would unwind a load the window still drives.
    void closeEvent(QCloseEvent* evento) override;

private:
    void Incializa_Grid(Grid* g, bool errores);
    void Graba();
    QString tipo() const;
    QString modelo() const;  // the chosen model's code
    int proyecto() const;
    bool importado_ = false;
    bool enCurso_ = false;
};
