#include "ledger/NARO_FR_VISOR.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "platform/widgets/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>

namespace {

struct VisorColumna {
    const char* clave;
    const char* titulo;
    int ancho;  // twips; 0: not set
    Qt::Alignment alineacion;
    ColumnType tipo;
    const char* formato;
    SortSetting orden;
};

constexpr Qt::Alignment kVisorDerecha = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kVisorIzquierda = Qt::AlignLeft | Qt::AlignVCenter;

const VisorColumna kVisorPorAsiento[] = {
    {"ASIENTO", "# Asiento", 1545, kVisorDerecha, ColumnType::Integer, "", SortSetting::None},
    {"CONCEPTO", "Concepto", 2000, kVisorDerecha, ColumnType::Text, "", SortSetting::None},
    {"FECHA", "Fecha", 1185, kVisorDerecha, ColumnType::Date, "dd/mm/yyyy", SortSetting::None},
    {"SUBCUENTA", "Subcuenta", 1300, kVisorDerecha, ColumnType::Integer, "", SortSetting::None},
    {"DESCRIPCION", "Descripción", 2000, kVisorIzquierda, ColumnType::Text, "", SortSetting::None},
};
const VisorColumna kVisorPorCuenta[] = {
    {"SUBCUENTA", "Subcuenta", 2200, kVisorDerecha, ColumnType::Integer, "", SortSetting::NumericAscending},
    {"DESCRIPCION", "Descripción", 2000, kVisorIzquierda, ColumnType::Text, "", SortSetting::GenericAscending},
    {"FECHA", "Fecha", 1185, kVisorDerecha, ColumnType::Date, "dd/mm/yyyy", SortSetting::GenericAscending},
    {"ASIENTO", "# Asiento", 1020, kVisorDerecha, ColumnType::Integer, "", SortSetting::NumericAscending},
    {"CONCEPTO", "Concepto", 2000, kVisorIzquierda, ColumnType::Text, "", SortSetting::GenericAscending},
};
const VisorColumna kVisorComunes[] = {
    {"SALDO", "Saldo", 1545, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"DEBE", "Importe Debe", 1575, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"HABER", "Importe Haber", 1575, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"CONTRAPARTIDA", "Contrapartida", 1455, {}, ColumnType::Text, "", SortSetting::None},
    {"FACTURA", "Nº Factura", 1455, kVisorDerecha, ColumnType::Text, "", SortSetting::None},
    {"DOCUMENTO", "Nº Documento", 1440, kVisorDerecha, ColumnType::Text, "", SortSetting::None},
    {"CTA_PADRE", "Cta. Mayor", 1440, kVisorDerecha, ColumnType::Integer, "", SortSetting::None},
    {"MARCA", "Marca", 1440, kVisorDerecha, ColumnType::Text, "", SortSetting::None},
};
const VisorColumna kVisorAnalisis[] = {
    {"CUENTAS", "Cuentas", 0, {}, ColumnType::Text, "", SortSetting::None},
    {"REPETICIONES", "Repeticiones", 0, {}, ColumnType::Integer, "#,##0", SortSetting::None},
    {"DEBE", "Acumulado Debe", 0, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"HABER", "Acumulado Haber", 0, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"SALDO", "Saldo", 0, {}, ColumnType::Double, "#,##0.00", SortSetting::None},
    {"ASIENTOS", "Asientos", 0, {}, ColumnType::Text, "", SortSetting::None},
};

void visorPonColumna(Grid* g, int c, const VisorColumna& d)
{
    g->setColumnKey(c, QString::fromUtf8(d.clave));
    g->setColumnCaption(c, QString::fromUtf8(d.titulo));
    if (d.ancho > 0)
        g->setColumnWidthTwips(c, d.ancho);
    if (d.alineacion)
        g->setColumnAlignment(c, d.alineacion);
    g->setColumnType(c, d.tipo);
    g->setColumnFormat(c, QString::fromUtf8(d.formato));
    g->setColumnSort(c, d.orden);
    g->setColHidden(c, false);
    // amounts are summed exactly, in cents
    const QByteArray clave(d.clave);
    g->setColumnMoney(c, clave == "SALDO" || clave == "DEBE" || clave == "HABER");
}

QColor visorColorNivel(int nivel)
{
    switch (nivel) {
        case 1:
            return {255, 255, 192};
        case 2:
            return {192, 255, 192};
        case 3:
            return {221, 244, 255};
        default:
            return {192, 192, 192};
    }
}

}  // namespace

void NARO_FR_VISOR::Incializa_Grid(int modo)
{
    Proceso p(QStringLiteral("Incializa_Grid"));
    Grid_->clearSubtotals();
    Grid_->clearRows();
    Grid_->setCols(0);
    Grid_->setToolTip(QString());
    Grid_->setForeColor(QColor(0, 0, 128));
    Grid_->setGridColor(QColor(177, 205, 224));
    Grid_->setFixedRows(1);
    Grid_->setFixedCols(0);
    Grid_->setDefaultRowHeightTwips(255);
    anchoMaximoAuto_ = 0;
    if (modo == 1) {
        Grid_->setCols(6);
        Grid_->setFixedCols(1);
        Grid_->setGridColor(QColor(255, 157, 111));
        for (int c = 0; c < 6; ++c)
            visorPonColumna(Grid_, c, kVisorAnalisis[c]);
        anchoMaximoAuto_ = 2500;
    } else {
        Grid_->setCols(13);
        const auto& primeras = CK_VER_CONTRAPARTIDAS->isChecked() ? kVisorPorAsiento : kVisorPorCuenta;
        for (int c = 0; c < 5; ++c)
            visorPonColumna(Grid_, c, primeras[c]);
        for (int c = 0; c < 8; ++c)
            visorPonColumna(Grid_, 5 + c, kVisorComunes[c]);
        Grid_->setColHidden(Grid_->columnIndex(QStringLiteral("DESCRIPCION")), !CK_VER_DESCRIPCION->isChecked());
        Grid_->setColHidden(12, true);
    }
    const QString nivel = CBB_NIVEL_SUBTOTALES->currentText();
    const QSignalBlocker bloqueo(CBB_NIVEL_SUBTOTALES);
    CBB_NIVEL_SUBTOTALES->clear();
    for (int i = 0; i <= Grid_->cols(); ++i)
        CBB_NIVEL_SUBTOTALES->addItem(QString::number(i));
    CBB_NIVEL_SUBTOTALES->setCurrentText(nivel.isEmpty() || nivel.toInt() > Grid_->cols() ? QStringLiteral("2")
                                                                                          : nivel);
}

void NARO_FR_VISOR::Agrupar_Grid()
{
    if (Grid_->rows() <= 1)
        return;
    Proceso p(QStringLiteral("Agrupar_Grid"));
    Reloj reloj;
    Espera(QStringLiteral("Espere..."));
    Filas_Expandidas = false;
    Grid_->setEnabled(false);
    Grid_->setRedraw(false);
    int nivel = CBB_NIVEL_SUBTOTALES->currentText().toInt();
    Grid_->clearSubtotals();
    Espera(QStringLiteral("Espere ordenando..."));
    if (Cargando)
        Grid_->sortByColumnSettings();
    QList<int> sumas;
    for (const char* k : {"SALDO", "DEBE", "HABER"})
        if (const int c = Grid_->columnIndex(QString::fromLatin1(k)); c >= 0)
            sumas << c;
    if (CK_SUBTOTALIZAR->isChecked())
        Subtotales_Grid(nivel, sumas);
    const QStringList anchos{QStringLiteral("CONCEPTO"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRIPCION")};
    if (CK_AUTO_ANCHO->isChecked()) {
        Espera(QStringLiteral("Espere ajustando anchos de columna..."));
        const int tope = anchoMaximoAuto_ > 0 ? anchoMaximoAuto_ : 2000;
        Grid_->autoSize(0, Grid_->cols() - 1, tope);
        for (const QString& k : anchos)
            if (const int c = Grid_->columnIndex(k); c >= 0)
                Grid_->autoSize(c, c, 2000);
    }
    Grid_->setMergeCells(true);
    for (const char* k : {"ASIENTO", "FECHA", "SUBCUENTA", "DESCRIPCION", "CONCEPTO"})
        if (const int c = Grid_->columnIndex(QString::fromLatin1(k)); c >= 0)
            Grid_->setColumnMerge(c, true);
    Espera(QStringLiteral("Espere comprimiendo filas..."));
    if (CK_COMPRIMIR->isChecked())
        Grid_->setAllCollapsed(true);
    for (const QString& k : anchos)
        if (const int c = Grid_->columnIndex(k); c >= 0 && Grid_->columnWidthTwips(c) > 2000)
            Grid_->setColumnWidthTwips(c, 2000);
    if (Grid_->rows() > 2)
        Grid_->setCurrentCell(2, std::max(0, Grid_->col()));
    FinEspera();
    Grid_->setEnabled(true);
    Grid_->setRedraw(true);
}

// The grand total (level 1 and above) and the nested totals of each further level, on the column the
// level names (hidden columns before it shift it right).
void NARO_FR_VISOR::Subtotales_Grid(int nivel, const QList<int>& sumas)
{
    Espera(QStringLiteral("Espere calculando totales..."));
    if (nivel >= 1)
        for (int c : sumas)
            Grid_->subtotal(-1, c, QStringLiteral("#,##0.00"), QColor(255, 157, 111), {}, true,
                            QStringLiteral("Acumulado"));
    nivel = std::min(nivel, Grid_->cols() - 1);
    for (int i = 1; i <= nivel - 1; ++i) {
        int ocultas = 0;
        for (int c = 0; c <= i && c < Grid_->cols(); ++c)
            ocultas += Grid_->colHidden(c) ? 1 : 0;
        const int grupo = i + ocultas - 1;
        if (grupo >= Grid_->cols())
            break;
        for (int c : sumas)
            Grid_->subtotal(grupo, c, QStringLiteral("#,##0.00"), visorColorNivel(i), {}, true);
    }
}

void NARO_FR_VISOR::CBB_NIVEL_SUBTOTALES_Click()
{
    const QString nivel = CBB_NIVEL_SUBTOTALES->currentText();
    if (nivel.toInt() == 0) {
        CK_SUBTOTALIZAR->setChecked(false);
        CK_SUBTOTALIZAR->setEnabled(false);
        return;
    }
    // a level other than 0 offers the totals again
    CK_SUBTOTALIZAR->setEnabled(true);
    if (!CK_SUBTOTALIZAR->isChecked())
        return;
    if (MsgBox(QStringLiteral("Desea aplicar subtotales con ") + nivel + QStringLiteral(" nivel(es)"),
               Boton::Si | Boton::No, Icono::Pregunta) == Boton::Si)
        Agrupar_Grid();
}

void NARO_FR_VISOR::Compresion(bool comprimir)
{
    Grid_->setEnabled(false);
    Grid_->setAllCollapsed(comprimir);
    Grid_->setEnabled(true);
}

void NARO_FR_VISOR::Grid_DblClick()
{
    const int fila = Grid_->row();
    if (fila <= 0)
        return;
    if (Grid_->isSubtotal(fila)) {
        Reloj reloj;
        Espera(Filas_Expandidas ? QStringLiteral("Espere comprimiendo filas...")
                                : QStringLiteral("Espere expandiendo filas..."));
        Grid_->setEnabled(false);
        Grid_->setAllCollapsed(Filas_Expandidas);
        Filas_Expandidas = !Filas_Expandidas;
        FinEspera();
        Grid_->setEnabled(true);
        return;
    }
    const int c = Grid_->columnIndex(QStringLiteral("ASIENTO"));
    if (Version_Nombre.isEmpty() || c < 0 || Grid_->text(fila, c).trimmed().isEmpty())
        return;
    Abre_Asiento(Grid_->text(fila, c).trimmed().toInt());
}
