#pragma once
// "Ejecución de programas": the work programs of a group as a tree of titles, blocks and procedures with
// the text of the current row; the user marks rows and generates their tasks, deletes what was generated
// or shows a program, with the state of its tasks, in a print window. Procedures already generated for the
// project have a grey background.
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "programs/generacion.h"

class MultiColumnCombo;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class NARO_FR_LANZA_PROGRAMAS : public Ventana, public AperturaPrograma {
    Q_OBJECT
public:
    explicit NARO_FR_LANZA_PROGRAMAS(QWidget* parent = nullptr);

    long long L_ID = 0;

    void Mostrar_Programa(const QString& Grupo, const QString& ID_PROGRAMA, int ID_ARBOL) override;
    void Construye_Arbol_Programas();
    void Contraer(int nivel);

    QLabel* Label6;
    MultiColumnCombo* CBB_GRUPO;
    QTreeWidget* GRD_Programas;
    QTextEdit* RTF;
    QPushButton* CB_Nivel1;
    QPushButton* CB_Nivel2;
    QPushButton* CB_Nivel3;
    QPushButton* chk_Si;
    QPushButton* chk_No;
    QPushButton* CB_GENERAR;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_LANZAR;
    QPushButton* CB_Ayuda;
    QPushButton* CB_SALIR;
    // The library loader: kept from users, it replaces the installation's imported program.
    QPushButton* Command1;
    QMenu* mnuDescripcion;

    void CB_Generar_Click();
    void CB_Eliminar_Click();
    void CB_LANZAR_Click();
    void Command1_Click();

    // The rows of the tree as shown, marks included.
    const QVector<programas::FilaPrograma>& filas() const { return filas_; }
    // The tree item of row `r`.
    QTreeWidgetItem* item(int r) const { return items_.value(r); }
    // A click on the mark of row `r`, as the user makes it.
    void marcaFila(int r, bool v);

private:
    void Carga_Combos();
    void muestraTexto(int r);
    void pintaMarcas();
    void todas(bool v);
    programas::Contexto contexto() const;
    void trasCambio();

    QVector<programas::FilaPrograma> filas_;
    QVector<QTreeWidgetItem*> items_;
    bool pintando_ = false;
};
