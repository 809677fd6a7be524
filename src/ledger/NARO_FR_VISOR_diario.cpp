#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/fuente_grid.h"
#include "core/usuario.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"
#include "printing/ui/impresion.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

visor_diario::OpcionesDiario NARO_FR_VISOR::opciones() const
{
    visor_diario::OpcionesDiario o;
    o.contrapartidas = CK_VER_CONTRAPARTIDAS->isChecked();
    o.ajustes = CK_VER_AJUSTES->isChecked();
    o.sinApertura = CK_ASTO_APERTURA->isChecked();
    o.regularizacion = CK_ASTO_REG->isChecked();
    o.apertura = LB_Apertura->text().trimmed();
    o.cierre = LB_CIERRE->text().trimmed();
    return o;
}

void NARO_FR_VISOR::Carga_Asientos(const QString& codigo, int grupo)
{
    Proceso p(QStringLiteral("Carga_Asientos"));
    Carga_Asientos_GET_ROWS(codigo, grupo);
}

void NARO_FR_VISOR::Carga_Asientos_GET_ROWS(const QString& codigo, int grupo)
{
    if (Cargando)
        return;  // one load at a time: a click that arrives while rows are read starts nothing
    Proceso p(QStringLiteral("Carga_Asientos_GET_ROWS"));
    Reloj reloj;
    Cargando = true;
    const auto fin = qScopeGuard([this] {
        Cargando = false;
        FinEspera();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Incializa_Grid(0);
    CK_SUBCTA_SIN_ALTA->setChecked(false);
    TB_SUBCTA_SIN_ALTA->hide();
    LB_SUBCTA_SIN_ALTA->hide();
    CB_ALTA_CTAS->hide();
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    Espera(QStringLiteral("Seleccionando datos..."));
    const visor_diario::Seleccion s = visor_diario::seleccionDeNodo(codigo, grupo);
    const auto r = trap([&] {
        return visor_diario::selecciona(G_Conexion, versionSeleccionada(), G_Proyecto.Plan_Contable_Inicial, s,
                                        opciones());
    });
    if (!r)
        return;
    if (r->estado != visor_diario::Estado::Lineas) {
        FinEspera();
        MsgBox(
            r->estado == visor_diario::Estado::SinAsientos
                ? QStringLiteral("No existen asientos para la cuenta o grupo de cuentas")
                : QStringLiteral("No existen asientos para la cuenta o grupo de cuentas y la selección solicitada."));
        LB_ASTOS_SELECT->setText(QStringLiteral("0"));
        LB_APUNTES->setText(QStringLiteral("0"));
        return;
    }
    // every line in one transfer: the grid reads the recordset's column store in place
    {
        FuenteRecordset fuente(r->filas);
        Grid_->load(fuente);
    }
    const int colAsiento = CK_VER_CONTRAPARTIDAS->isChecked() ? 0 : 3;
    Marca_Lineas(r->filas, colAsiento);
    Grid_->moveColumn(Grid_->columnIndex(QStringLiteral("DESCRIPCION")), Grid_->cols() - 1);
    Agrupar_Grid();
    Cargando = false;
    // the journal lines shown: the total rows the grouping adds are not lines of the journal
    LB_APUNTES->setText(decimal_value::formatCount(r->filas.RecordCount()));
}

// Adjustment and reclassification lines in red (the proposed ones also in italics) and the entry count.
void NARO_FR_VISOR::Marca_Lineas(const Recordset& rs, int colAsiento)
{
    const long n = rs.RecordCount();
    const QList<int> columnas{Grid_->columnIndex(QStringLiteral("SALDO")), Grid_->columnIndex(QStringLiteral("DEBE")),
                              Grid_->columnIndex(QStringLiteral("HABER")),
                              Grid_->columnIndex(QStringLiteral("CONCEPTO")),
                              Grid_->columnIndex(QStringLiteral("ASIENTO"))};
    qint32 asientos = 0;
    QVariant anterior;
    const int paso = std::max<long>(1, n / 20);
    for (long i = 0; i < n; ++i) {
        if (i % paso == 0)
            PN_LEER->setValue(int(i * 100 / n));
        // every change of entry number counts, the first row's included whatever its number
        const QVariant asiento = rs.valor(i, colAsiento);
        if (i == 0 || asiento != anterior) {
            ++asientos;
            anterior = asiento;
        }
        const QString marca = rs.valor(i, 12).toString();
        if (marca != QLatin1String("AJU") && marca != QLatin1String("AJP") && marca != QLatin1String("REC") &&
            marca != QLatin1String("REP"))
            continue;
        CellStyle estilo;
        estilo.fore = QColor(255, 0, 0);
        if (marca == QLatin1String("AJP") || marca == QLatin1String("REP"))
            estilo.italic = true;
        for (int c : columnas)
            Grid_->setCellStyle(int(i) + 1, c, int(i) + 1, c, estilo);
    }
    LB_ASTOS_SELECT->setText(decimal_value::formatCount(asientos));
}

void NARO_FR_VISOR::Recarga_Seleccion()
{
    if (Cuenta_Seleccionada == QLatin1String("-1")) {
        Carga_Asientos(QString(), Arbol->nodeCount() > 0 ? Arbol->nodeAt(1)->childCount() : 0);
        return;
    }
    if (QTreeWidgetItem* n = nodoDe(Cuenta_Seleccionada.trimmed()))
        Carga_Asientos(Cuenta_Seleccionada, n->childCount());
}

void NARO_FR_VISOR::Opcion_Cambiada(QCheckBox* caja)
{
    if (caja == CK_VER_DESCRIPCION) {
        if (const int c = Grid_->columnIndex(QStringLiteral("DESCRIPCION")); c >= 0)
            Grid_->setColHidden(c, !CK_VER_DESCRIPCION->isChecked());
        return;
    }
    if (Cargando) {
        // no second load while one runs; the box goes back so that it still describes the grid
        caja->setChecked(!caja->isChecked());
        return;
    }
    if (caja == CK_ASTO_REG)
        CK_ASTO_APERTURA->setChecked(false);
    if (caja == CK_VER_AJUSTES) {
        CK_ASTO_REG->setChecked(false);
        CK_SUBCTA_SIN_ALTA->setChecked(false);
        TB_SUBCTA_SIN_ALTA->hide();
        LB_SUBCTA_SIN_ALTA->hide();
        CK_MARCAR_SIN_ASTOS->setChecked(false);
        CK_ASTO_APERTURA->setChecked(false);
        CK_VER_CONTRAPARTIDAS->setChecked(true);
    }
    Recarga_Seleccion();
}

void NARO_FR_VISOR::CB_IMPRIMIR_Click()
{
    if (Grid_->rows() == 0)
        return;
    if (Grid_->rows() > 20000) {
        MsgBox(QStringLiteral("Ha seleccionado imprimir mas de 20.000 registros.\r\n\r\nEjecute una selección mas "
                              "pequeña e imprima."),
               Boton::Aceptar, Icono::Informacion);
        return;
    }
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Logotipo = true;
    G_Imp_Con_Fecha = G_Imp_Con_Version = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = true;
    G_Imp_Orientacion = 2;
    if (Grid_->columnIndex(QStringLiteral("REPETICIONES")) >= 0)
        G_Imp_Titulo = QStringLiteral("Listado de análisis de asientos. ") + LB_CUENTA->text();
    else if (CK_VER_CONTRAPARTIDAS->isChecked())
        G_Imp_Titulo = QStringLiteral("Listado asientos y contrapartidas de la cuenta ") + LB_CUENTA->text();
    else
        G_Imp_Titulo = QStringLiteral("Mayor de la cuenta ") + LB_CUENTA->text();
    const QString noImpreso = QStringLiteral("No se ha podido imprimir el listado de asientos.");
    if (!v->INICIA_IMPRESION(true))
        return;
    if (!v->Pintar_Grid(Grid_, 0))
        MsgBox(noImpreso, Boton::Aceptar, Icono::Critico);
    v->FINALIZA_IMPRESION();
}
