// NARO_FR_PARRAFOS: the grids of the frame lines (help, cell notes, one-tick columns, the materiality
// programme) and the focus of the current line.
#include "dyndocs/NARO_FR_PARRAFOS.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "dyndocs/NARO_FR_AYUDA.h"
#include "dyndocs/consultas_dinamicas.h"
#include "dyndocs/importancia_relativa.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
const QString kSoloRelativo =
    QStringLiteral("Opción sólo disponible para 'Cifra de Negocio' y 'Beneficio de las actividades ordinarias'");
const QColor kGridCalculada{192, 192, 192};
const QColor kGridConNota{255, 255, 200};

bool gridMarcada(const QString& t)
{
    return MallaGrid::marcada(t);
}

// Draws the cells of a check-box column as check boxes and turns a click on the box, or the space bar, into
// a tick or its removal through the window's edit handlers.
class GridDelegadoCasilla : public QStyledItemDelegate {
public:
    GridDelegadoCasilla(Grid* g, std::function<void(int, int)> conmuta)
        : QStyledItemDelegate(g),
          grid_(g),
          conmuta_(std::move(conmuta))
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QStyleOptionViewItem opt = o;
        initStyleOption(&opt, i);
        opt.text.clear();
        QStyle* s = opt.widget ? opt.widget->style() : QApplication::style();
        s->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        QStyleOptionButton b;
        b.rect = casilla(opt);
        b.state =
            (opt.state & QStyle::State_Enabled) |
            (gridMarcada(grid_->text(i.row() + grid_->fixedRows(), i.column())) ? QStyle::State_On : QStyle::State_Off);
        s->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, p, opt.widget);
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o, const QModelIndex& i) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton || !casilla(o).adjusted(-3, -3, 3, 3).contains(m->position().toPoint()))
                return false;
        } else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k != Qt::Key_Space && k != Qt::Key_Select)
                return false;
        } else {
            return false;
        }
        conmuta_(i.row() + grid_->fixedRows(), i.column());
        return true;
    }
    // The box, centred in the cell.
    static QRect casilla(const QStyleOptionViewItem& o)
    {
        const QStyle* s = o.widget ? o.widget->style() : QApplication::style();
        const int an = s->pixelMetric(QStyle::PM_IndicatorWidth, &o, o.widget);
        const int al = s->pixelMetric(QStyle::PM_IndicatorHeight, &o, o.widget);
        return QStyle::alignedRect(o.direction, Qt::AlignCenter, QSize(an, al), o.rect);
    }

private:
    Grid* grid_;
    std::function<void(int, int)> conmuta_;
};
}  // namespace

void NARO_FR_PARRAFOS::conectaGrid(Grid* g, int posicion)
{
    const MallaGrid& m = *parrafo()->CONTROLES.Item(posicion).grid;
    if (m.programacion == QLatin1String("RELATIVO") && m.columnas > 4) {
        // The cells the materiality programme computes.
        for (int r : {2, 4, 5, 6, 7, 8})
            if (r < m.filas)
                g->setCellBackColor(r, 4, kGridCalculada);
    }
    for (int r = 1; r < m.filas; ++r)
        for (int k = 1; k < m.columnas; ++k)
            if (m.marcaNota[r][k])
                g->setCellBackColor(r, k, kGridConNota);
    for (int k = 1; k < m.columnas; ++k)
        if (m.columnaDeCasilla(k))
            g->setItemDelegateForColumn(
                k, new GridDelegadoCasilla(g, [this, posicion](int r, int c) { gridConmutaCasilla(posicion, r, c); }));
    connect(g, &Grid::dblClick, this, [this, posicion] { gridDobleClick(posicion); });
    connect(g->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, posicion](int k) {
        const MallaGrid& malla = *parrafo()->CONTROLES.Item(posicion).grid;
        if (k >= 0 && k < malla.columnas)
            gridMuestraAyuda(malla.columna[k].ayuda);
    });
    connect(g, &Grid::beforeEdit, this,
            [this, posicion](int r, int c, bool& cancelar) { gridAntesDeEditar(posicion, r, c, cancelar); });
    connect(g, &Grid::afterEdit, this, [this, posicion](int r, int c) { gridDespuesDeEditar(posicion, r, c); });
}

void NARO_FR_PARRAFOS::gridConmutaCasilla(int posicion, int fila, int col)
{
    bool cancelar = false;
    gridAntesDeEditar(posicion, fila, col, cancelar);
    Grid* g = GridCtl.value(parrafo()->CONTROLES.Item(posicion).Indice);
    if (cancelar || !g)
        return;
    g->setText(fila, col, gridMarcada(g->text(fila, col)) ? QString() : MallaGrid::textoMarcada());
    gridDespuesDeEditar(posicion, fila, col);
}

void NARO_FR_PARRAFOS::gridAntesDeEditar(int posicion, int fila, int col, bool& cancelar)
{
    const MallaGrid& m = *parrafo()->CONTROLES.Item(posicion).grid;
    if (m.noEditable || fila < 1 || col < 1 || col >= m.columnas || m.columna[col].esAyuda) {
        cancelar = true;
        return;
    }
    if (m.programacion == QLatin1String("RELATIVO") && col == 4 && fila != 1 && fila != 3) {
        MsgBox(kSoloRelativo);
        cancelar = true;
    }
}

void NARO_FR_PARRAFOS::gridDespuesDeEditar(int posicion, int fila, int col)
{
    CLS_Controles& c = parrafo()->CONTROLES.Item(posicion);
    MallaGrid& m = *c.grid;
    Grid* g = GridCtl.value(c.Indice);
    if (!g || fila < 1 || fila >= m.filas || col < 1 || col >= m.columnas)
        return;
    m.texto[fila][col] = g->text(fila, col);
    if (!VPF_SEMAFORO.contains(QLatin1String("$GRID$")))
        VPF_SEMAFORO += QStringLiteral("$GRID$#");
    if (m.columna[col].tipo == QLatin1String("OPT") && gridMarcada(m.texto[fila][col])) {
        for (int r = 1; r < m.filas; ++r)
            if (r != fila && !m.texto[r][col].isEmpty()) {
                m.texto[r][col].clear();
                g->setText(r, col, QString());
            }
    }
    if (m.programacion == QLatin1String("RELATIVO") && (col == 2 || col == 4) && m.columnas > 6 &&
        gridMarcada(m.texto[fila][4])) {
        // An amount beyond what can be computed has no materiality to show: the cell stays empty and the
        // user is told, never a 0 that reads as a result.
        if (importancia_relativa::Importe_Demasiado_Grande(m.texto[fila][2])) {
            m.texto[fila][6].clear();
            g->setText(fila, 6, QString());
            MsgBox(QStringLiteral("El importe es demasiado grande para calcular la importancia relativa."),
                   Boton::Aceptar, Icono::Exclamacion);
            return;
        }
        const auto importe = importancia_relativa::Dame_Importancia_Relativa(
            fila == 1 ? QStringLiteral("V") : QStringLiteral("B"), m.texto[fila][2]);
        m.texto[fila][6] = QString::number(importe);
        g->setText(fila, 6, m.texto[fila][6]);
    }
}

void NARO_FR_PARRAFOS::gridMuestraAyuda(const QString& ayuda)
{
    if (ayuda.isEmpty())
        return;
    const auto texto = trap([&] { return consultas_dinamicas::Dame_Ayuda(G_Conexion, ayuda, QDate::currentDate()); });
    if (!texto || texto->trimmed().isEmpty())
        return;
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(QStringLiteral("NARO_FR_AYUDA"));
    if (!w)
        w = r.create(QStringLiteral("NARO_FR_AYUDA"));
    if (auto* v = qobject_cast<NARO_FR_AYUDA*>(w)) {
        v->muestraAyuda(*texto);
        v->show();
        v->raise();
    }
}

void NARO_FR_PARRAFOS::gridDobleClick(int posicion)
{
    CLS_Controles& c = parrafo()->CONTROLES.Item(posicion);
    MallaGrid& m = *c.grid;
    Grid* g = GridCtl.value(c.Indice);
    if (!g)
        return;
    const int fila = g->row();
    const int col = g->col();
    if (fila < 0 || col < 0 || fila >= m.filas || col >= m.columnas)
        return;
    QString ayuda;
    if (fila == 0)
        ayuda = m.columna[col].ayuda;
    else if (col == m.columnas - 1)
        ayuda = m.ayudaFila.value(fila);
    if (!ayuda.isEmpty()) {
        gridMuestraAyuda(ayuda);
        return;
    }
    if (!m.notas || fila < 1 || col < 1 || m.noEditable || m.columna[col].esAyuda)
        return;
    const auto nota = PideTexto(QStringLiteral("Nota de la celda"), TITULO_VELMO, m.nota[fila][col]);
    if (!nota)
        return;
    if (!nota->isEmpty())
        m.marcaNota[fila][col] = true;
    modelo_documento::Guardar_Nota_Celda(m, fila, col, *nota);
    g->setCellBackColor(fila, col, m.marcaNota[fila][col] ? kGridConNota : QColor());
    if (!VPF_SEMAFORO.contains(QLatin1String("$NOTA$")))
        VPF_SEMAFORO += QStringLiteral("$NOTA$#");
}

bool NARO_FR_PARRAFOS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && o->objectName().startsWith(QLatin1String("IMG_Enlace_"))) {
        abreEnlace(o->property("Tag").toString());
        return true;
    }
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        CLS_Parrafo* p = parrafo();
        for (int i = 1; p && i <= p->CONTROLES.Count(); ++i)
            if (p->CONTROLES.Item(i).Objeto == o->objectName())
                Control_Act = i;
    }
    return Ventana::eventFilter(o, e);
}
