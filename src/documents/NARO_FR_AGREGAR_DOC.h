#pragma once
// "Agregar documentos": the templates of the catalogue that can become documents of the open project.
// "Agregar" (or a double-click on a row) inserts the current row's template into the folder selected in
// the main window's project tree; "Ver fichero" writes the template's file to the export folder and opens
// it. The grid's columns are found by key, so the user may move them; "Ordenar" sorts by every column
// from left to right as they stand.
#include <QString>
#include <QWidget>
#include <functional>

class Grid;
class MultiColumnCombo;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;

class NARO_FR_AGREGAR_DOC : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_AGREGAR_DOC(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // always empty

    QPushButton* CB_Ordenar;
    QPushButton* CB_GRABAR;
    QPushButton* CB_VER;
    QPushButton* CB_SALIR;
    QCheckBox* CK_MOSTRAR_VELMO;
    QLabel* LB_CATEGORIA;
    MultiColumnCombo* CBB_CATEGORIAS;
    QProgressBar* PB_1;
    Grid* GRID_DOCUMENTOS;

    // The desktop's program for a previewed file; tests replace it.
    std::function<bool(const QUrl&)> abrirExterno;

    void Form_Load();
    void Incializa_Grid();
    void Carga_Combo_Categorias();
    void Carga_Documentos();
    void CB_Ordenar_Click();
    void BN_GRABAR_Click();
    void Muestra_Fichero();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString celda(int fila, const char* clave) const;
};
