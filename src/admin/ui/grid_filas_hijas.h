#pragma once
// The in-place grid of a master record's child rows (a client's addresses, an auditor's offices...):
// caption row 0, hidden column 0 with the row's ORDEN (empty for a row not yet stored), the editable
// columns, and a hidden last column with the change mark "X". Ending a cell edit marks the row and cuts
// the text to its column's limit; the rows go to the database only through the master's save.
#include "admin/filas_hijas.h"
#include "platform/widgets/grid.h"

#include <QString>
#include <QVector>
#include <optional>

class GridFilasHijas : public Grid {
    Q_OBJECT
public:
    struct Columna {
        QString titulo;
        int limite;  // characters kept; 0 for no limit
    };

    GridFilasHijas(const QString& tituloOrden, QVector<Columna> columnas, QWidget* parent = nullptr);

    // Empty grid: captions only, hidden number and mark columns, columns sized to their captions.
    void inicializa();
    // Shows the stored rows, kept as read for the card's print; an empty list (or any list, with anchoFijo)
    // leaves every column 3000 twips wide.
    void muestra(const QVector<filas_hijas::FilaHija>& filas);
    // The rows as `muestra` last read them, less those deleted since (olvidaLeida): what the card's print
    // is made of, whatever the user has typed over them.
    const QVector<filas_hijas::FilaHija>& leidas() const { return leidas_; }
    // The row `orden` as read; nullopt for a row never stored or not read.
    std::optional<filas_hijas::FilaHija> leida(int orden) const;
    void olvidaLeida(int orden);
    void setAnchoFijo(bool fijo) { anchoFijo_ = fijo; }
    // Appends a marked row (empty, or with these texts from column 1), makes it current and opens its
    // first editable cell.
    void nuevaFila(const QStringList& valores = {});
    // Removes the current data row from the grid only.
    void quitaFilaActual();
    // The rows as the save writes them.
    QVector<filas_hijas::FilaHija> filas() const;
    // Takes the numbers and marks back after a save has committed.
    void actualiza(const QVector<filas_hijas::FilaHija>& filas);
    // The ORDEN of the current data row; 0 when it was never stored or no data row is current.
    int ordenActual() const;
    int columnaMarca() const { return static_cast<int>(columnas_.size()) + 1; }

signals:
    // A cell's edit ended: the row is marked and the card holds typed work.
    void filaCambiada();

private:
    void celdaEditada(int fila, int columna);

    QString tituloOrden_;
    QVector<Columna> columnas_;
    bool anchoFijo_ = false;
    QVector<filas_hijas::FilaHija> leidas_;
};
