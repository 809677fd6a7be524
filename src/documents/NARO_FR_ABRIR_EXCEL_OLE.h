#pragma once
// "Documento": one stored spreadsheet working paper edited in the desktop's own spreadsheet program. The
// window hands the working copy to that program, watches the copy for what the program saves into it,
// stores the copy back on "Grabar y salir" and prints it through our spreadsheet component.
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "documents/ui/apertura_hoja.h"

#include <QByteArray>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_ABRIR_EXCEL_OLE : public Ventana, public AperturaHojaCalculo {
    Q_OBJECT
public:
    explicit NARO_FR_ABRIR_EXCEL_OLE(QWidget* parent = nullptr);
    ~NARO_FR_ABRIR_EXCEL_OLE() override;

    // Opens the working copy `Path_Fichero` of the stored file `ID` in the desktop's spreadsheet program,
    // or brings the window already showing that document to the front (this one is then closed unshown).
    // With `Recarga` the program is given the copy again; `Path_Fichero` is then not used.
    void Abrir_Documento_Excel_OLE(int ID, const QString& Path_Fichero, bool Recarga);
    // Openers treat both spreadsheet windows alike.
    void Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga) override;

    // Asks "Puede tener cambios sin grabar…" when the copy holds changes not stored; Yes closes.
    bool Cerrar_Ventana_Pregunta() override;

    // Stores the working copy into the database. False, with the window and the copy kept, when the
    // window is locked or the store failed.
    bool CB_GRABAR_Click();

    bool bloqueada() const;

    QLabel* OLE1;
    spreadsheet::SpreadsheetView* F1Book1;
    QPushButton* CB_GRABAR;
    QPushButton* CB_ABRIR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_IMPRIMIR_HOJA;
    QPushButton* CB_SALIR;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void lanzaPrograma();
    void revisaFichero();
    void vigila();
    void Imprime(bool libroCompleto);
    bool preguntaCierreOle();

    AperturaHoja doc_;
    bool cierreDecidido_ = false;
    // The copy's bytes as the window handed them over; a copy that differs holds changes not stored.
    QByteArray firmaBase_;
    QFileSystemWatcher* vigilante_;
};
