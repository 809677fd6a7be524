#pragma once
// Review of an imported journal version: the five checks, their log, and the commit of the version.
#include "core/ui/ventana.h"

#include <array>

class Grid;
class OyenteImportaciones;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the review says when its checks pass and "Activar la versión al finalizar" is not ticked.
inline const QString kSinActivar = QStringLiteral(
    "Las comprobaciones han terminado, pero la versión no se ha grabado: no está marcada \"Activar la versión al "
    "finalizar\". Márquela y pulse de nuevo \"Comprobar\" para que los datos estén disponibles.");

class NARO_FR_PROCESOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_PROCESOS(QWidget* parent = nullptr);

    OyenteImportaciones* Llamante = nullptr;

    QLineEdit* TB_AÑO;
    QLineEdit* TB_FICHERO;
    QLineEdit* TB_VERSION;
    QLineEdit* TB_APERTURA;
    QLineEdit* TB_REGULARIZACION;
    QLineEdit* TB_CIERRE;
    std::array<QCheckBox*, 5> CK_VALIDAR;
    QCheckBox* CK_GRABAR;
    Grid* Grid_;
    QLabel* PN_PROCESO;
    QPushButton* CB_COMPROBAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_ELIMINAR_IMPORTACIONES;
    QPushButton* CB_SALIR;

    // Shows the review as a window of its own over `llamante` (ventana_sobre), wide enough for its log
    // lines. The one way in for every opener.
    void abreSobre(QWidget* llamante);

    void CB_COMPROBAR_Click();
    void Añade_Lista(const QString& texto, const QColor& color = {});

    // Outcome of checks 1..5 of the last run (index 0 unused).
    std::array<bool, 6> Resultados{};
    // Faults the checks 2 to 5 of the last run listed (unbalanced entries, unexpected balances...): what
    // the commit records as the version's non-critical faults.
    qint64 Hallazgos_No_Criticos = 0;
    // The load whose waiting lines the last review read: its commit refuses lines another load put there since.
    int Carga_Revisada = 0;

protected:
    // Refused while a review runs: its commit must not be left half-way by the window going.
    void closeEvent(QCloseEvent* evento) override;

private:
    void Revisa();
    void Comprobar();
    bool enCurso_ = false;
};
