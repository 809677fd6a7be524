#pragma once
// "Sistema de referencias": the modal folder picker of the template catalogue. G_Carpeta_Modo says what
// it chooses: "LISTADO VELMO" a folder of the built-in system, written into the opener's TX_CARPETA and
// LB_ID_CARPETA; "Listado_sistemas" a folder of the user system G_Carpeta_Origen, written into columns 4
// (text) and 6 (number) of row G_Carpeta_Seleccion of the opener's grid LST_SISTEMAS. It only reads the
// database.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class Tree;

inline const QString kModoCarpetaVelmo = QStringLiteral("LISTADO VELMO");
inline const QString kModoCarpetaSistemas = QStringLiteral("Listado_sistemas");

class NARO_FR_CONSULTA_CARPETAS : public QDialog {
    Q_OBJECT
public:
    explicit NARO_FR_CONSULTA_CARPETAS(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;
    QPointer<QWidget> Padre;  // the opener; set before the picker is shown

    Tree* TV;
    QPushButton* BN_SELECCIONAR;
    QPushButton* BN_SALIR;

    // Builds the tree for G_Carpeta_Modo; showing the picker calls it when nobody has.
    void Form_Load();
    void BN_SELECCIONAR_Click();
    void BN_SALIR_Click();

    // The opener's rule: a folder typed by hand carries no identifier, so any change of the folder text
    // empties the identifier beside it. The write-back sets the text first and the number after it.
    static void enlazaCarpeta(QLineEdit* texto, QLabel* identificador);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool cargada_ = false;
};
