#pragma once
// "Insertar un documento de otro proyecto": the documents of a project the user works on, by type and
// code lists; "Agregar" copies the chosen one into the folder chosen in the main tree (under the name,
// reference and detail the user leaves), or, with the type "DINAMICOS", replaces the open project's
// dynamic documents by the other project's after two questions. The copies are copia_documentos'.
#include "core/interfaces/importacion_documentos.h"

#include <QString>
#include <QWidget>

class Grid;
class MultiColumnCombo;
class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_IMP_DOC_PRO : public QWidget, public AperturaImportacionDocumento {
    Q_OBJECT
    Q_PROPERTY(QString ID_Carpeta MEMBER ID_Carpeta)
public:
    explicit NARO_FR_IMP_DOC_PRO(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // always empty
    QString ID_Carpeta;    // "C" + the target folder

    void Prepara_Importacion(const ContextoImportacion& contexto) override;

    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;
    MultiColumnCombo* CBB_PROYECTOS;
    QLineEdit* TX_CARPETA;
    MultiColumnCombo* CBB_TIPO_DOC;
    MultiColumnCombo* CBB_CATEGORIAS;
    MultiColumnCombo* CBB_IDIOMA;
    MultiColumnCombo* CBB_ORIGEN;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TX_REFERENCIA;
    QLabel* LB_FICHERO;
    QLineEdit* TX_FICHERO;
    Grid* GRD;

    void Form_Load();
    void Carga_Combos();
    void Carga_Grid();
    void GRD_Click();
    void CB_GRABAR_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool copiaDinamicos();
    int documento_ = 0;
    bool cargando_ = false;
};
