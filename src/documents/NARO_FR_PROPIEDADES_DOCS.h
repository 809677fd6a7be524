#pragma once
// The properties of one node of the project tree: a folder (Tipo "C": name, reference, order and the
// order of its documents) or a document (Tipo "F": name, reference, bis, order and category). The opener
// hands it ID_Doc and Tipo (AperturaPropiedadesDocumento) and shows the window modally; "Grabar Cambios" stores the row
// and then updates the main tree's selected node; "Salir" stores nothing.
#include "core/interfaces/apertura_documentos.h"
#include "documents/documentos_proyecto.h"
#include "platform/widgets/ventana_cerrable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class MultiColumnCombo;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

class NARO_FR_PROPIEDADES_DOCS : public QWidget, public AperturaPropiedadesDocumento, public VentanaCerrable {
    Q_OBJECT
    Q_PROPERTY(int ID_Doc MEMBER ID_Doc)
    Q_PROPERTY(QString Tipo MEMBER Tipo)
public:
    explicit NARO_FR_PROPIEDADES_DOCS(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // always empty: what is unsaved is told by the fields against their loaded values

    // The name, reference, bis, order, category or the folder's document order changed since loading.
    bool cambiada() const;
    // Asks "Tiene cambios sin grabar…" (No by default) when something changed; true when the window closed.
    bool Cerrar_Ventana_Pregunta() override;
    int ID_Doc = 0;
    QString Tipo;

    void Prepara_Propiedades(int idDocumento, const QString& tipo) override
    {
        ID_Doc = idDocumento;
        Tipo = tipo;
    }

    QPushButton* BN_GRABAR;
    QPushButton* CB_SALIR;
    QLabel* LB_CATEGORIA;
    MultiColumnCombo* CBB_CATEGORIAS;
    QLineEdit* TB_ORDEN;
    QLineEdit* TB_REFERENCIA;
    QLabel* LB_BIS;
    QLineEdit* TB_BIS;
    QLineEdit* TB_NOMBRE;
    QListWidget* LST_FICHEROS;
    QListWidget* LST_ID_FICHEROS;
    QToolButton* CBB_ARRIBA;
    QToolButton* CBB_ABAJO;
    QGroupBox* FR_ESTADO;
    QRadioButton* OPT_ORIGINAL;
    QRadioButton* OPT_COPIA;

    void Form_Load();
    void Carga_Pantalla();
    void Carga_Combo_Categorias();
    void CBB_ARRIBA_Click();
    void CBB_ABAJO_Click();
    void BN_GRABAR_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void intercambia(int a, int b);
    QStringList contenido() const;
    QStringList cargado_;
    QByteArray leida_;  // what the save writes over, as read with the fields
    bool cierreDecidido_ = false;
    std::optional<int> marca_;
    bool cursiva_ = false;
};
