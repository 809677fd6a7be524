#pragma once
// "Gestión de documentos fusionados": creates a merged-document model (a linked model, a protected
// document and the data workbook's name) or changes one. Saving writes the row in one transaction and
// closes the window; a refused save keeps it open with what was typed.
#include "core/ui/ventana.h"

#include <QByteArray>

#include <QString>

class MultiColumnCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NARO_FR_DOC_FUSIONADOS_ALTAS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_FUSIONADOS_ALTAS(QWidget* parent = nullptr);

    // The viewer's request: a new model, or the change of model `id`. An open window with unsaved changes
    // keeps them and refuses another request (false); otherwise the window is loaded again for it.
    bool Abrir(bool modificacion, int id, const QString& referencia);

    bool L_Modificacion = false;
    int L_ID = 0;
    QString L_REF;
    bool hayCambios() const { return cambios_; }

    void CB_GRABAR_Click();
    void CB_NUEVO_Click();
    // Asks about unsaved changes; true when the window closed.
    bool Salir_Ventana();
    bool Cerrar_Ventana_Pregunta() override;

    MultiColumnCombo* CBB_VINCULADO;
    MultiColumnCombo* CBB_DOCUMENTOS_PROTEC;
    QLabel* LB_REF;
    QLabel* LB_NOMBRE;
    QLabel* LB_ID;
    QLineEdit* TB_CODIGO;
    QLineEdit* TB_DESCRIPCION_CORTA;
    QLineEdit* TB_DESCRIPCION;
    QLineEdit* TB_FICHERO_DATOS;
    QRadioButton* OPT_GENERICO;
    QRadioButton* OPT_PROYECTO;
    QDateEdit* DT_INI;
    QDateEdit* DT_FIN;
    QPushButton* CB_GRABAR;
    QPushButton* CB_NUEVO;
    QPushButton* CB_SALIR;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool grabar();
    void Carga_Vinculados();
    void Carga_Protegidos();
    void Cargar_Modelo();
    void Limpia_Campos();
    void eligeVinculado();

    bool cambios_ = false;
    // The changed model's row as it was read: its save goes through only while it still stands so.
    QByteArray leida_;
    bool cargando_ = false;
};
