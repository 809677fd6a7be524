// The lines grid of the entry window: layout, the "Acumulado" row, the cell check and the keyboard.
#include "ledger/NARO_FR_ALTA_ASIENTOS.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

namespace {

const QColor kGridAsientosAzul{0, 0, 128};
const QColor kGridAsientosRojo{255, 0, 0};
const QColor kGridAsientosFondoTotal{255, 255, 192};
constexpr int kGridAsientosFilaTotal = 1;
constexpr int kGridAsientosPrimeraLinea = 2;
enum GridAsientosColumna { kCuenta, kDescripcion, kConcepto, kDebe, kHaber, kContrapartida, kFactura };

bool gridAsientosImporte(int c)
{
    return c == kDebe || c == kHaber;
}

}  // namespace

void NARO_FR_ALTA_ASIENTOS::conectaGrid()
{
    // Any edited cell is a change the close question must know of.
    connect(Grid, &::Grid::afterEdit, this, [this](int r, int c) {
        if (!Cargando_Asiento)
            VPF_SEMAFORO = "OK";
        Comprueba_Dato_Celda(r, c, true);
    });
    connect(Grid, &::Grid::beforeRowColChange, this, [this](int r0, int c0, int, int, bool& cancelar) {
        if (r0 > 0 && c0 >= 0 && !Comprueba_Dato_Celda(r0, c0, true))
            cancelar = true;
    });
    connect(Grid, &::Grid::afterRowColChange, this, [this](int, int, int r, int c) { Grid_AfterRowColChange(r, c); });
    connect(Grid, &::Grid::beforeEdit, this, [this](int r, int c, bool& cancelar) { Grid_BeforeEdit(r, c, cancelar); });
    connect(Grid, &::Grid::keyDown, this, [this](int& tecla, Qt::KeyboardModifiers) { Grid_KeyDown(tecla); });
    connect(Grid, &::Grid::keyPress, this, [this](int& ch) { Grid_KeyPress(ch, Grid->col(), false); });
    connect(Grid, &::Grid::keyPressEdit, this, [this](int, int c, int& ch) { Grid_KeyPress(ch, c, true); });
}

void NARO_FR_ALTA_ASIENTOS::Prepara_Grid(const QString& clave)
{
    if (clave == u"ASIENTOS") {
        Grid->setFixedCols(0);
        Grid->setFixedRows(1);
        Grid->clearRows();
        Grid->setCols(7);
        Grid->setFont(QFont("Verdana", 9));
        Grid->setForeColor(kGridAsientosAzul);
        Grid->setDefaultRowHeightTwips(250);
        struct Columna {
            const char* titulo;
            int ancho;
            Qt::Alignment alineacion;
            int limite;
        };
        const Columna columnas[] = {
            {"Cuenta", 1800, Qt::AlignLeft, 0},       {"Descripción cuenta", 3800, Qt::AlignLeft, 0},
            {"Concepto", 3700, Qt::AlignLeft, 45},    {"Debe", 1200, Qt::AlignRight, 0},
            {"Haber", 1200, Qt::AlignRight, 0},       {"Contrapartida", 1600, Qt::AlignLeft, 25},
            {"Num. Factura", 1600, Qt::AlignLeft, 25}};
        for (int c = 0; c < 7; ++c) {
            Grid->setColumnCaption(c, columnas[c].titulo);
            Grid->setColumnWidthTwips(c, columnas[c].ancho);
            Grid->setColumnAlignment(c, columnas[c].alineacion | Qt::AlignVCenter);
            Grid->setColumnType(c, ColumnType::Text);
            Grid->setColumnMaxLength(c, columnas[c].limite);
        }
        Grid->addRow();  // the totals row
        Calcula_Acumulado();
        anadeLineaVacia();
        Cargando_Asiento = true;
        Grid->setCurrentCell(kGridAsientosPrimeraLinea, kCuenta);
        Cargando_Asiento = false;
        Colorea_Asiento();
    } else if (clave == u"CUENTAS") {
        GRID_CUENTAS->setFixedRows(1);
        GRID_CUENTAS->clearRows();
        GRID_CUENTAS->setCols(2);
        GRID_CUENTAS->setColumnCaption(0, "Cuenta");
        GRID_CUENTAS->setColumnCaption(1, "Descripción");
        GRID_CUENTAS->setColumnWidthTwips(0, 1000);
        GRID_CUENTAS->setColumnWidthTwips(1, 4000);
        GRID_CUENTAS->setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        GRID_CUENTAS->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        GRID_CUENTAS->setEditable(false);
        GRID_CUENTAS->setRowSelection(true);
    }
}

void NARO_FR_ALTA_ASIENTOS::Calcula_Acumulado()
{
    const asientos::Totales t = asientos::totales(filasDelGrid());
    const int r = kGridAsientosFilaTotal;
    Grid->setText(r, kCuenta, "Acumulado");
    Grid->setText(r, kDebe, asientos::muestraImporte(t.debe));
    Grid->setText(r, kHaber, asientos::muestraImporte(t.haber));
    CellStyle total;
    total.back = kGridAsientosFondoTotal;
    total.bold = true;
    Grid->setCellStyle(r, 0, r, Grid->cols() - 1, total);
}

QVector<asientos::FilaAsiento> NARO_FR_ALTA_ASIENTOS::filasDelGrid() const
{
    QVector<asientos::FilaAsiento> filas;
    for (int r = kGridAsientosPrimeraLinea; r < Grid->rows(); ++r)
        filas.append({Grid->text(r, kCuenta), Grid->text(r, kDescripcion), Grid->text(r, kConcepto),
                      Grid->text(r, kDebe), Grid->text(r, kHaber), Grid->text(r, kContrapartida),
                      Grid->text(r, kFactura)});
    return filas;
}

void NARO_FR_ALTA_ASIENTOS::anadeLineaVacia()
{
    Grid->addRow(QVector<QVariant>(Grid->cols(), QString()));
}

void NARO_FR_ALTA_ASIENTOS::coloreaFila(int fila, const QString& marca)
{
    CellStyle estilo;
    estilo.fore = asientos::esAjuste(marca) ? kGridAsientosRojo : kGridAsientosAzul;
    estilo.italic = asientos::esPropuesto(marca);
    Grid->setCellStyle(fila, 0, fila, Grid->cols() - 1, estilo);
}

void NARO_FR_ALTA_ASIENTOS::Colorea_Asiento()
{
    Proceso p("Colorea_Asiento");
    if (!Cargando_Asiento)
        VPF_SEMAFORO = "OK";
    const QString marca = CBB_TIPO_ASIENTO->value();
    if (Grid->rows() - 1 < kGridAsientosPrimeraLinea || marca.isEmpty())
        return;
    for (int r = kGridAsientosPrimeraLinea; r < Grid->rows(); ++r)
        coloreaFila(r, marca);
}

bool NARO_FR_ALTA_ASIENTOS::Comprueba_Dato_Celda(int fila, int columna, bool mensajes)
{
    if (fila == kGridAsientosFilaTotal || fila < kGridAsientosPrimeraLinea || fila >= Grid->rows() ||
        columna >= Grid->cols() || columna < 0 || comprobandoCelda_)
        return true;
    Proceso p("Comprueba_Dato_Celda");
    comprobandoCelda_ = true;
    bool valida = true;
    const QString texto = Grid->text(fila, columna);
    if (columna == kCuenta && !texto.isEmpty()) {
        const auto it = std::find_if(Cuentas_Plan.cbegin(), Cuentas_Plan.cend(),
                                     [&](const asientos_cuentas::Cuenta& c) { return c.codigo == texto; });
        if (it != Cuentas_Plan.cend()) {
            Grid->setText(fila, kDescripcion, it->descripcion);
        } else {
            if (mensajes)
                MsgBox("La cuenta:\n\n'" + texto +
                           "' \n\n no existe en el plan o es una cuenta de mayor.\n El "
                           "asiento no se mostrará.",
                       Boton::Aceptar, Icono::Critico);
            Grid->setText(fila, kCuenta, QString());
            Grid->setText(fila, kDescripcion, QString());
            valida = false;
        }
    } else if (gridAsientosImporte(columna)) {
        const auto centimos = asientos::leeImporte(texto);
        if (!centimos) {
            Grid->setText(fila, columna, QString());
            valida = false;
        } else {
            Grid->setText(fila, columna, asientos::muestraImporte(*centimos));
            if (*centimos != 0)
                Grid->setText(fila, columna == kDebe ? kHaber : kDebe, asientos::muestraImporte(0));
            Calcula_Acumulado();
        }
    }
    comprobandoCelda_ = false;
    return valida;
}

void NARO_FR_ALTA_ASIENTOS::Grid_BeforeEdit(int fila, int columna, bool& cancelar)
{
    if (Asiento_Manual != u"S" || fila < kGridAsientosPrimeraLinea || columna == kDescripcion) {
        cancelar = true;
        return;
    }
    Grid->setEditMaxLength(columna == kConcepto ? 45 : (columna == kContrapartida || columna == kFactura) ? 25 : 0);
}

void NARO_FR_ALTA_ASIENTOS::Grid_AfterRowColChange(int fila, int columna)
{
    if (Asiento_Manual != u"S" || fila == kGridAsientosFilaTotal) {
        Grid->setEditable(false);
        return;
    }
    Grid->setEditable(columna != kDescripcion);
    if (fila == Grid->rows() - 1 && !Grid->text(fila, kCuenta).isEmpty() && !Cargando_Asiento) {
        anadeLineaVacia();
        Colorea_Asiento();
    }
    // The description is never typed: the cursor goes on to the concept.
    if (columna == kDescripcion && !Cargando_Asiento) {
        Grid->setCurrentCell(fila, kConcepto);
        return;
    }
    if (columna == kConcepto && fila > kGridAsientosPrimeraLinea && Grid->text(fila, kConcepto).isEmpty())
        Grid->setText(fila, kConcepto, Grid->text(fila - 1, kConcepto));
}

void NARO_FR_ALTA_ASIENTOS::Grid_KeyDown(int& tecla)
{
    const int c = Grid->col();
    const int r = Grid->row();
    if (!gridAsientosImporte(c) || r < kGridAsientosPrimeraLinea || !Grid->text(r, c).isEmpty() ||
        Asiento_Manual != u"S")
        return;
    // Passing through an empty amount leaves 0 in it, so the cell check lets the cursor go.
    switch (tecla) {
        case Qt::Key_Tab:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Grid->setText(r, c, asientos::muestraImporte(0));
            break;
        default:
            break;
    }
}

void NARO_FR_ALTA_ASIENTOS::Grid_KeyPress(int& caracter, int columna, bool editando)
{
    if (Asiento_Manual != u"S")
        return;
    // Enter moves on to the next cell as Tab does; on an account cell outside the editor it does nothing.
    // From the account editor the description is passed over to the concept.
    if (caracter == 13 && (editando || columna > kCuenta)) {
        caracter = 9;
        return;
    }
    if (gridAsientosImporte(columna) && caracter == '.')
        caracter = ',';
}
