#pragma once
// "Documentos abiertos en la aplicación": the documents of the open project that users have open for
// editing, reloaded every few seconds (3 to 100) while the refresh runs, and printed on request. The list
// only shows the registrations: "Eliminar" removes none.
#include <QString>
#include <QWidget>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

class NARO_FR_VER_DOCS_ABIERTOS : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_VER_DOCS_ABIERTOS(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // always empty

    Grid* Grid1;
    QLabel* PN_REFRESCANDO;
    QPushButton* CB_REFRESCO;
    QLabel* LB_REFRESCO;
    QLineEdit* TB_TIEMPO;
    QScrollBar* HScroll1;
    QTimer* Timer1;
    QPushButton* CB_RECARGAR;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    Q_INVOKABLE void Carga_Documentos();
    void Incializa_Grid();
    void HScroll1_Change();
    void CB_REFRESCO_Click();
    void CB_ELIMINAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_SALIR_Click();

private:
    bool cargando_ = false;
};
