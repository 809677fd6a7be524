#pragma once
// "Insertar documento": one document into a folder of the open project's tree, from a file or as a
// paper kept outside the program, or a new file for a stored document ("Recargar un fichero"). The
// opener (the project tree's menu, the print window, the linked-document calculation) prepares it
// through AperturaImportacionDocumento and shows it modally; the save stores the file and the row
// together (importacion_documentos), then adds or retitles the node in the main tree and closes. A refused
// save keeps the window as typed; leaving over typed work asks first.
#include "core/interfaces/importacion_documentos.h"
#include "core/ui/ventana.h"

#include <QString>

class MultiColumnCombo;
class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_IMP_DOC : public Ventana, public AperturaImportacionDocumento {
    Q_OBJECT
    Q_PROPERTY(QString ID_Carpeta MEMBER ID_Carpeta)
public:
    explicit NARO_FR_IMP_DOC(QWidget* parent = nullptr);

    int ID_fichero = 0;
    QString ID_Carpeta;  // "C" + folder (a new document), "F" + document (a reload)
    QString MI_Nombre_Fichero;

    void Prepara_Importacion(const ContextoImportacion& contexto) override;

    QLabel* LB_TITULO;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TX_REFERENCIA;
    MultiColumnCombo* CBB_TIPO_DOC;
    QLineEdit* TX_CARPETA;
    QPushButton* BN_CARPETA;
    QLabel* LB_FICHERO;
    QLineEdit* TX_FICHERO;
    QPushButton* BN_FICHERO;
    MultiColumnCombo* CBB_CATEGORIAS;
    MultiColumnCombo* CBB_IDIOMA;
    MultiColumnCombo* CBB_ORIGEN;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

    void Form_Load();
    void Carga_Combos();
    void BN_CARPETA_Click();
    void BN_FICHERO_Click();
    void CB_Grabar_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool recarga() const;
    void actualizaArbol(int id, int bis, int tipo);
    ContextoImportacion::Modo modo_ = ContextoImportacion::Modo::Nuevo;
    bool enDialogo_ = false;
};
