#pragma once
// A bare window that shows one workbook, with nothing but a button to leave. Its opener reads the file
// into F1Book1, adds ": " and the file name to the caption and shows the window modally; nothing the user
// changes in the sheet is ever saved.
#include "platform/widgets/ventana_cerrable.h"

#include <QDialog>

class QPushButton;

namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_MOSTRAR_EXCEL : public QDialog, public VentanaCerrable {
    Q_OBJECT
public:
    explicit NARO_FR_MOSTRAR_EXCEL(QWidget* parent = nullptr);

    // Keeps no data, so it always closes.
    bool Cerrar_Ventana_Pregunta() override;

    QPushButton* CB_SALIR;
    spreadsheet::SpreadsheetView* F1Book1;
};
