#pragma once
// "Revisar/firmar": the prepared and reviewed sign-offs of the paper chosen in the project tree. Each
// button signs for the logged-in user with the date of its picker (or, after a question, without date),
// moves the paper's state and recolours its node in the main tree; the rules are firmas_documento's.
// The window stays open after a sign-off and shows the row as stored.
#include "core/interfaces/firma.h"
#include "documents/firmas_documento.h"

#include <QString>
#include <QWidget>

class FechaFirma;
class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_FIRMAR : public QWidget, public AperturaFirma {
    Q_OBJECT
public:
    explicit NARO_FR_FIRMAR(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;    // always empty
    int ID_Cod_Fichero = 0;  // the document (PRO_DOCUMENTOS_FICHEROS.ID)

    void Prepara_Firma(int idFichero, const QString& nombre) override;

    QPushButton* CB_SALIR;
    QLineEdit* LB_FICHERO;
    QLabel* Label1;
    QLineEdit* TX_INI_PREP;
    FechaFirma* DT_PREP;
    QPushButton* CB_PREPARADO;
    QLabel* Label3;
    QLineEdit* TX_INI_REV;
    FechaFirma* DT_REV;
    QPushButton* CB_REVISADO;

    void Carga_Pantalla();
    void CB_PREPARADO_Click();
    void CB_REVISADO_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void firmar(firmas_documento::Firma f);
    void muestra(const firmas_documento::Firmas& f);
    firmas_documento::Firmas leidas_;
};
