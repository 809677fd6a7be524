#pragma once
// "Documento": one stored spreadsheet working paper of the project, edited in the spreadsheet component
// and stored back. Cells that are ends of cross-references are drawn marked over the workbook; the
// workbook's own formats are never touched by the marking.
#include "core/interfaces/apertura_documentos.h"
#include "core/ventana.h"
#include "documents/documento_excel.h"

#include <set>

class QLabel;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_ABRIR_EXCEL : public Ventana, public AperturaHojaCalculo {
    Q_OBJECT
public:
    explicit NARO_FR_ABRIR_EXCEL(QWidget* parent = nullptr);
    ~NARO_FR_ABRIR_EXCEL() override;

    // Opens the working copy `Path_Fichero` of the stored file `ID` in this window, or brings the window
    // already showing it to the front (this one is then closed unshown). With `Recarga` only the copy is
    // loaded again and the marks drawn.
    void Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga) override;

    bool bloqueada() const;
    const std::set<documento_excel::Celda>& marcas() const { return marcas_; }

    spreadsheet::SpreadsheetView* F1;
    QPushButton* CB_GRABAR;
    QPushButton* CB_RECARGA;
    QPushButton* CB_SALIR;
    QPushButton* CB_TAREA;
    QLabel* IMG_BLOQUEO;

private:
    void Carga_Referencias();
    bool Graba();
    void CB_GRABAR_Click();
    void dobleClic(int fila, int columna);

    QString id_;
    QString ruta_;
    QString nombre_;
    QString referencia_;
    int bis_ = 0;
    bool registrada_ = false;
    std::set<documento_excel::Celda> marcas_;
};
