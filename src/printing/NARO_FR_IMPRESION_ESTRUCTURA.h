#pragma once
// The folder and document structure of the open project as one list, printed through the print service
// as "Estructura de datos de proyecto.".
#include "core/ui/ventana.h"
#include "printing/estructura.h"

class Grid;
class QFrame;
class QPushButton;

class NARO_FR_IMPRESION_ESTRUCTURA : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_IMPRESION_ESTRUCTURA(QWidget* parent = nullptr);

    QFrame* FR_PRINCIPAL;
    Grid* GRD;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    const QVector<estructura::EntradaEstructura>& Lista_Estructura() const { return lista_; }
    void CB_IMPRIMIR_Click();

private:
    void Form_Load();

    QVector<estructura::EntradaEstructura> lista_;
};
