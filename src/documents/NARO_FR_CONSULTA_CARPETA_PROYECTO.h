#pragma once
// "Selección de carpeta": the modal picker of a folder of the open project (its system folders left out)
// for a document to be filed in. In mode "ANADIR DOC" (G_Carpeta_Modo) the choice is written into the
// opener `Padre`: the node's text into its text box TX_CARPETA and the node's key ("C" + the folder's ID)
// into its ID_Carpeta property. It only reads the database.
#include <QDialog>
#include <QPointer>

class QPushButton;
class QShowEvent;
class Tree;

inline const QString kModoCarpetaAnadirDoc = QStringLiteral("ANADIR DOC");

class NARO_FR_CONSULTA_CARPETA_PROYECTO : public QDialog {
    Q_OBJECT
public:
    explicit NARO_FR_CONSULTA_CARPETA_PROYECTO(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;
    QPointer<QWidget> Padre;

    Tree* TV;
    QPushButton* BN_SELECCIONAR;
    QPushButton* BN_SALIR;

    void Form_Load();
    void Cargar_Sistema_Referencia(Tree* arbol);
    void BN_SELECCIONAR_Click();
    void BN_SALIR_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool cargada_ = false;
};
