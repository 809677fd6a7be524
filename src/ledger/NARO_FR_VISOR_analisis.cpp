#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "ledger/visor_patrones.h"
#include "ledger/visor_subcuentas.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

void NARO_FR_VISOR::Analizar_Asientos()
{
    if (Arbol->nodeCount() == 0 || Cargando)
        return;
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    Proceso p(QStringLiteral("Analizar_Asientos"));
    Reloj reloj;
    QTreeWidgetItem* nodo =
        Cuenta_Seleccionada == QLatin1String("-1") ? nullptr : nodoDe(Cuenta_Seleccionada.trimmed());
    if (Cuenta_Seleccionada == QLatin1String("-1")) {
        MsgBox(QStringLiteral("Tiene que seleccionar un nivel de cuentas para que puedan ser analizadas"),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const visor_diario::Seleccion s =
        visor_diario::seleccionDeNodo(nodo ? Tree::key(nodo) : QString(), nodo ? nodo->childCount() : 0);
    const auto a = trap([&] { return visor_patrones::analiza(G_Conexion, versionSeleccionada(), s, opciones()); });
    if (!a)
        return;
    if (a->estado == visor_patrones::Estado::SinAsientos) {
        MsgBox(QStringLiteral("No existen asientos para la cuenta o grupo de cuentas"));
        return;
    }
    // the analysis reads every line of its entries; the box says so, without a reload of its own
    CK_VER_CONTRAPARTIDAS->setChecked(true);
    if (a->estado == visor_patrones::Estado::SinInformacion) {
        MsgBox(QStringLiteral("No se ha seleccionado información"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    Incializa_Grid(1);
    const auto importe = [](qint64 centimos) { return decimal_value::scaledToText(centimos, 2); };
    qsizetype lineas = 1;
    for (const visor_patrones::Patron_Asiento& pa : a->patrones) {
        Grid_->addRow({visor_patrones::cuentasTexto(pa.Clave).trimmed(), pa.Repeticiones, importe(pa.Debe),
                       importe(pa.Haber), importe(pa.Saldo), QStringLiteral("#: ") + pa.Asientos});
        lineas = std::max(lineas, pa.Clave.count(QLatin1Char('#')) + 1);
    }
    Grid_->autoSize(0, Grid_->cols() - 1, anchoMaximoAuto_);
    // one height for every row (the fixed first column keeps the same rows): the longest pattern's accounts
    Grid_->setDefaultRowHeightTwips(int(std::min<qsizetype>(lineas, 8)) * 255);
    Grid_->clearSubtotals();
    for (const char* k : {"DEBE", "HABER", "SALDO"})
        Grid_->subtotal(-1, Grid_->columnIndex(QString::fromLatin1(k)), QStringLiteral("#,##0.00"),
                        QColor(255, 157, 111), {}, true, QStringLiteral("Acumulado"));
    Grid_->setCurrentCell(std::min(1, Grid_->rows() - 1), 1);
}

void NARO_FR_VISOR::CK_SUBCTA_SIN_ALTA_Click()
{
    CB_ALTA_CTAS->hide();
    Subcuentas_Sin_Alta.clear();
    Sin_Alta.clear();
    if (Grid_->columnIndex(QStringLiteral("REPETICIONES")) >= 0) {
        CK_SUBCTA_SIN_ALTA->setChecked(false);
        TB_SUBCTA_SIN_ALTA->hide();
        LB_SUBCTA_SIN_ALTA->hide();
        return;
    }
    Proceso p(QStringLiteral("CK_SUBCTA_SIN_ALTA_Click"));
    const int col = Grid_->columnIndex(QStringLiteral("SUBCUENTA"));
    const bool marcar = CK_SUBCTA_SIN_ALTA->isChecked();
    QSet<QString> plan;
    if (marcar) {
        const auto codigos = trap([&] {
            return visor_subcuentas::codigosPlan(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial);
        });
        if (!codigos) {
            CK_SUBCTA_SIN_ALTA->setChecked(false);
            return;
        }
        plan = *codigos;
    }
    Espera(QString());
    TB_SUBCTA_SIN_ALTA->setText(QStringLiteral("0"));
    TB_SUBCTA_SIN_ALTA->setVisible(marcar);
    LB_SUBCTA_SIN_ALTA->setVisible(marcar);
    Grid_->setEnabled(false);
    Marca_Sin_Alta(col, marcar, plan);
    Grid_->setEnabled(true);
    if (marcar && !Sin_Alta.isEmpty()) {
        CB_ALTA_CTAS->show();
        TB_SUBCTA_SIN_ALTA->setToolTip(Subcuentas_Sin_Alta);
    }
    FinEspera();
}

// Paints the sub-account cells of the journal lines: red those missing from `plan` (each counted once, up
// to the limit), white all of them when `marcar` is off. Total rows are left alone.
void NARO_FR_VISOR::Marca_Sin_Alta(int col, bool marcar, const QSet<QString>& plan)
{
    const int filas = Grid_->rows();
    QSet<QString> vistos;
    for (int r = 1; r < filas && col >= 0; ++r) {
        PN_LEER->setValue(int(qint64(r) * 100 / std::max(1, filas - 1)));
        if (Grid_->isSubtotal(r))
            continue;
        if (!marcar) {
            Grid_->setCellBackColor(r, col, Qt::white);
            continue;
        }
        const QString codigo = Grid_->text(r, col);
        if (vistos.contains(codigo)) {
            Grid_->setCellBackColor(r, col, Qt::red);
        } else if (!plan.contains(codigo)) {
            vistos.insert(codigo);
            Sin_Alta << codigo;
            Subcuentas_Sin_Alta += QLatin1Char('#') + codigo + QLatin1Char('#');
            TB_SUBCTA_SIN_ALTA->setText(QString::number(Sin_Alta.size()));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Grid_->setCellBackColor(r, col, Qt::red);
        }
        if (Sin_Alta.size() == visor_subcuentas::kMaximoSinAlta) {
            MsgBox(QStringLiteral(
                       "Existen mas de 500 cuentas sin alta.\r\n\r\nLa aplicación no continuará con la búsqueda de "
                       "cuentas sin alta.\r\n\r\nCargue un plan contable con las cuentas actuales ó de de alta "
                       "las cuentas automáticamente en bloques de 500 o menos."),
                   Boton::Aceptar, Icono::Informacion);
            break;
        }
    }
}

void NARO_FR_VISOR::CB_ALTA_CTAS_Click()
{
    const int anunciadas = static_cast<int>(Sin_Alta.size());
    int restantes = TB_SUBCTA_SIN_ALTA->text().isEmpty() ? 0 : TB_SUBCTA_SIN_ALTA->text().toInt();
    const QString atencion = QStringLiteral("ATENCION: \r\n\r\n");
    const QString pregunta = QStringLiteral("\r\n\r\n¿Está seguro de dar de alta las subcuentas de forma automática?");
    if (MsgBox(atencion +
                   QStringLiteral("Se van a dar de alta %1 subcuentas en el plan contable %2 en el proyecto %3.")
                       .arg(anunciadas)
                       .arg(G_Proyecto.Plan_Contable_Inicial, G_Proyecto.Descripcion) +
                   pregunta,
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    if (MsgBox(atencion +
                   QStringLiteral("El alta automática de subcuentas asignará las mismas propiedades que la cuenta "
                                  "de mayor al la que pertenezca.") +
                   pregunta,
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_ALTA_CTAS_Click"));
    Espera(QString());
    std::optional<visor_subcuentas::ResultadoAlta> r;
    {
        Reloj reloj;
        // all or nothing: a failure rolls the whole run back, whatever the handler answers
        r = trap([&] {
            int hechas = 0;
            return visor_subcuentas::alta(
                G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial, Sin_Alta, [&](int n) {
                    hechas = n;
                    TB_SUBCTA_SIN_ALTA->setText(QString::number(std::max(0, restantes - hechas)));
                    PN_LEER->setValue(int(qint64(n) * 100 / std::max(1, anunciadas)));
                });
        });
    }
    if (r) {
        CK_SUBCTA_SIN_ALTA->setChecked(false);
        CK_SUBCTA_SIN_ALTA_Click();
        if (r->sinMayor > 0)
            MsgBox(QStringLiteral(
                       "ATENCION: Existen %1 cuenta(s) que no ha(n) podido darse de alta por no existir su cuenta "
                       "de mayor.\r\n\r\nTendrá que dar de alta previamente la cuenta de mayor.\r\n\r\n")
                       .arg(r->sinMayor),
                   Boton::Aceptar, Icono::Critico);
    }
    FinEspera();
}
