#pragma once
// The shared filter window. A list window sets G_Filtro_Tabla, shows it modally with exec() and reads
// G_Filtro_Recordset afterwards: open after "Lanzar consulta", closed after "Cancelar" or any other close.
// A query composed here (a condition, a value typed, the columns or order changed) and neither launched
// nor saved makes "Cancelar", Escape and the close box ask first, No keeping it.
#include "core/ui/dialogo_edicion.h"
#include "platform/widgets/ventana_cerrable.h"
#include "query/catalogo.h"
#include "query/condiciones.h"
#include "query/consulta.h"
#include "query/seleccion_columnas.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class MultiColumnCombo;

class NARO_FR_FILTRO : public DialogoEdicion, public VentanaCerrable {
    Q_OBJECT
public:
    explicit NARO_FR_FILTRO(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // the window edits no record: always empty
    // As "Cancelar": a query composed and neither launched nor saved asks first; true when the window closed.
    bool Cerrar_Ventana_Pregunta() override;

    // Loads the catalogue of G_Filtro_Tabla into the lists; false (after "Error en tabla") when there is
    // no such table, and the window then gives no result. exec() calls it before showing the window.
    bool Form_Load();
    int exec() override;

    void Cargar_Lista_Guardadas(const QString& usuario, const QString& tabla);

    QComboBox* CBB_CAMPO;
    QComboBox* CBB_OPERACION;
    QLineEdit* TB_CAMPO;
    MultiColumnCombo* CBB_VALORES;
    QTextEdit* RTF_WHERE;
    QPushButton* CB_ANADIR;
    QPushButton* CB_AND;
    QPushButton* CB_OR;
    QPushButton* CB_BORRAR_ULTIMA;
    QPushButton* CB_BORRAR_TODAS;
    QTextEdit* RTF_SQL_FINAL;  // the composed statement as text, never shown
    QPushButton* CB_LANZAR;
    QPushButton* CB_CANCELAR;
    QPushButton* CBB_ARRIBA;
    QPushButton* CBB_ABAJO;
    QListWidget* LST_DISPONIBLES_ORDEN_2;
    QListWidget* LST_CAMPOS_MOSTRAR;
    QListWidget* LST_DISPONIBLES_ORDEN;
    QListWidget* LST_ORDEN;
    QListWidget* LST_ALMACENADAS;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_BORRAR;

    // The query as the window holds it now.
    filtro::Filtro filtroActual() const;

public slots:
    void CBB_CAMPO_Click();
    void CB_ANADIR_Click();
    void CB_AND_Click();
    void CB_OR_Click();
    void CB_BORRAR_ULTIMA_Click();
    void CB_BORRAR_TODAS_Click();
    void CB_LANZAR_Click();
    void CB_CANCELAR_Click();
    void LST_DISPONIBLES_ORDEN_2_DblClick();
    void LST_CAMPOS_MOSTRAR_DblClick();
    void LST_DISPONIBLES_ORDEN_DblClick();
    void LST_ORDEN_DblClick();
    void CBB_ARRIBA_Click();
    void CBB_ABAJO_Click();
    void CB_GUARDAR_Click();
    void LST_ALMACENADAS_DblClick();
    void CB_BORRAR_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void crearControles();
    void disponer();
    void conectar();
    void anadir(filtro::Enlace enlace);
    void RTF_WHERE_Change();
    void pintarListas();
    void recomponer();
    qint64 usuario() const;

    std::optional<filtro::Catalogo> catalogo_;
    filtro::SeleccionColumnas seleccion_;
    QVector<filtro::Condicion> condiciones_;
    QVector<int> idsGuardados_;  // the saved filters' IDs, paired by position with LST_ALMACENADAS
    bool cargada_ = false;
};
