#include "admin/ui/grid_filas_hijas.h"

#include <QFont>

namespace {
const QString kMarca = QStringLiteral("X");
constexpr int kAnchoVacio = 3000;
}  // namespace

GridFilasHijas::GridFilasHijas(const QString& tituloOrden, QVector<Columna> columnas, QWidget* parent)
    : Grid(parent),
      tituloOrden_(tituloOrden),
      columnas_(std::move(columnas))
{
    setEditable(true);
    connect(this, &Grid::afterEdit, this, &GridFilasHijas::celdaEditada);
    inicializa();
}

void GridFilasHijas::inicializa()
{
    leidas_.clear();
    setRows(1);
    setFixedRows(1);
    setCols(columnaMarca() + 1);
    setFont(QFont(QStringLiteral("Verdana"), 10));
    setColumnCaption(0, tituloOrden_);
    for (int c = 0; c < columnas_.size(); ++c)
        setColumnCaption(c + 1, columnas_[c].titulo);
    setColumnCaption(columnaMarca(), {});
    setColHidden(0, true);
    setColHidden(columnaMarca(), true);
    autoSize(0, columnaMarca());
}

void GridFilasHijas::muestra(const QVector<filas_hijas::FilaHija>& filas)
{
    inicializa();
    leidas_ = filas;
    if (filas.isEmpty() || anchoFijo_) {
        for (int c = 0; c < cols(); ++c)
            setColumnWidthTwips(c, kAnchoVacio);
    }
    for (const auto& f : filas) {
        QVector<QVariant> celdas{f.orden > 0 ? QVariant(QString::number(f.orden)) : QVariant(QString())};
        for (int c = 0; c < columnas_.size(); ++c)
            celdas << (c < f.celdas.size() ? f.celdas[c] : QString());
        celdas << (f.marcada ? kMarca : QString());
        addRow(celdas);
    }
    if (!filas.isEmpty() && !anchoFijo_)
        autoSize(0, columnaMarca());
}

void GridFilasHijas::nuevaFila(const QStringList& valores)
{
    if (rows() > fixedRows())
        autoSize(1, columnaMarca());
    QVector<QVariant> celdas(cols(), QString());
    for (int c = 0; c < valores.size() && c + 1 < columnaMarca(); ++c)
        celdas[c + 1] = valores[c];
    celdas[columnaMarca()] = kMarca;
    addRow(celdas);
    const int r = rows() - 1;
    setCurrentCell(r, 1);
    scrollTo(model()->index(r - fixedRows(), 1));
    setFocus();
    edit(currentIndex());
}

QVector<filas_hijas::FilaHija> GridFilasHijas::filas() const
{
    QVector<filas_hijas::FilaHija> r;
    for (int f = fixedRows(); f < rows(); ++f) {
        filas_hijas::FilaHija fila;
        fila.orden = text(f, 0).trimmed().toInt();
        for (int c = 1; c <= columnas_.size(); ++c)
            fila.celdas << text(f, c);
        fila.marcada = text(f, columnaMarca()) == kMarca;
        r << fila;
    }
    return r;
}

void GridFilasHijas::actualiza(const QVector<filas_hijas::FilaHija>& filas)
{
    for (int i = 0; i < filas.size() && fixedRows() + i < rows(); ++i) {
        const int f = fixedRows() + i;
        setText(f, 0, filas[i].orden > 0 ? QString::number(filas[i].orden) : QString());
        setText(f, columnaMarca(), filas[i].marcada ? kMarca : QString());
    }
}

void GridFilasHijas::quitaFilaActual()
{
    if (row() >= fixedRows())
        removeRow(row());
}

int GridFilasHijas::ordenActual() const
{
    const int r = row();
    return r >= fixedRows() ? text(r, 0).trimmed().toInt() : 0;
}

std::optional<filas_hijas::FilaHija> GridFilasHijas::leida(int orden) const
{
    for (const auto& f : leidas_)
        if (orden > 0 && f.orden == orden)
            return f;
    return std::nullopt;
}

void GridFilasHijas::olvidaLeida(int orden)
{
    leidas_.removeIf([orden](const filas_hijas::FilaHija& f) { return f.orden == orden; });
}

void GridFilasHijas::celdaEditada(int fila, int columna)
{
    setText(fila, columnaMarca(), kMarca);
    if (columna >= 1 && columna <= columnas_.size()) {
        const int limite = columnas_[columna - 1].limite;
        const QString t = text(fila, columna);
        if (limite > 0 && t.size() > limite)
            setText(fila, columna, t.left(limite));
    }
    emit filaCambiada();
}
