#pragma once
// "Configuración de impresión": the logo of each current auditor for each page-template kind, chosen
// from a file browser, previewed on a mock-up of the page, stored and deleted.
#include "core/ui/ventana.h"

#include <QByteArray>
#include <QMap>

#include <QPoint>

class MultiColumnCombo;
class QFileSystemModel;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QTreeView;

class NARO_FR_LOGOTIPOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_LOGOTIPOS(QWidget* parent = nullptr);

    void Cerrar_Ventana();
    // Asks the unsaved-changes question under the program's title when the change list is not empty.
    bool Cerrar_Ventana_Pregunta() override;
    // Shows `carpeta` in the browser (the tree's folder and the list's contents).
    void Muestra_Carpeta(const QString& carpeta);

    QWidget* SSPanel1;
    QLabel* LB_Auditor;
    MultiColumnCombo* CBB_AUDITOR;
    QRadioButton* optTrabajo;
    QRadioButton* optGenerico;
    QRadioButton* optBlanco;
    QTreeView* ExplorerTree1;
    QListView* ExplorerList1;
    QFrame* PIC_Oficial;
    QFrame* PIC_Generico;
    QFrame* PIC_Blanco;
    QFrame* PIC_ESPACIO;
    QFrame* Picture2;
    QFrame* PIC_ESPACIO_BL;
    QLabel* IMG_Logo_1;
    QLabel* IMG_Logo_2;
    QLabel* IMG_Logo_3;
    QLabel* LB_Ruta;
    QPushButton* CB_Cargar_Logo;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_SALIR;

protected:
    // The logos of the working-paper and blank pages can be moved inside their spaces with the left button;
    // the place is shown only, never stored.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void crearControles();
    QWidget* crearMaquetas();
    void conectar();
    void Carga_Combo_Auditores();
    void Carga_Logo_Auditor();
    void Cargar_Logo(int tipo);
    void Guarda_Logo();
    void CB_ELIMINAR_Click();
    bool hayAuditor();
    void Elige_Tipo(QFrame* maqueta);
    void Selecciona_Fichero();
    int tipoActual() const;
    QLabel* imagen(int tipo) const;
    int auditorActual() const;

    QFileSystemModel* carpetas_;
    QFileSystemModel* ficheros_;
    int auditorMostrado_ = 0;
    QMap<int, QByteArray> huellas_;  // each kind's logo of the auditor shown, as read (empty: none)
    QPoint agarre_;
};
