#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "ledger/visor_totales.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

namespace {

const QColor kVisorGrisOscuro{64, 64, 64};
const QColor kVisorRojo{255, 0, 0};
const QColor kVisorAzul{0, 0, 255};
const QColor kVisorVerdeAzulado{0, 128, 128};

}  // namespace

NARO_FR_VISOR::NARO_FR_VISOR(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_VISOR"));
    construyeControles();
    conectaControles();
    resize(1366, 700);
    Form_Load();
}

bool NARO_FR_VISOR::eventFilter(QObject* objeto, QEvent* e)
{
    // a double-click on the splitter gives the tree its first width back (3735 twips)
    if (objeto == PN_MOVER->handle(1) && e->type() == QEvent::MouseButtonDblClick) {
        const int total = PN_MOVER->sizes().value(0) + PN_MOVER->sizes().value(1);
        PN_MOVER->setSizes({249, std::max(0, total - 249)});
        return true;
    }
    return Ventana::eventFilter(objeto, e);
}

void NARO_FR_VISOR::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!marco || marco == marcoMaximizado_)
        return;
    // In the main window's frame the viewer is maximised when it opens and each time the user brings it to
    // the front again; never when another window comes in front of it (the frame then shows the viewer
    // restored, and maximising it again would put it back over the window just opened).
    marcoMaximizado_ = marco;
    QTimer::singleShot(0, marco, [marco] {
        if (!marco->isMaximized())
            marco->showMaximized();
    });
    connect(marco, &QMdiSubWindow::windowStateChanged, this, [marco](Qt::WindowStates antes, Qt::WindowStates ahora) {
        if (ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive) && !marco->isMaximized())
            marco->showMaximized();
    });
}

void NARO_FR_VISOR::Espera(const QString& texto)
{
    PN_LEER->setFormat(texto + QStringLiteral(" %p%"));
    PN_LEER->setValue(0);
    PN_LEER->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void NARO_FR_VISOR::FinEspera()
{
    PN_LEER->setFormat(QString());
    PN_LEER->hide();
}

void NARO_FR_VISOR::Form_Load()
{
    Reloj reloj;
    Incializa_Grid(0);
    Grid_->clearRows();
    // The project and its chart as their users name them, not by their internal number and code.
    LB_Plan->setText(trap([] {
                         return Nombre_Plan(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial);
                     }).value_or(G_Proyecto.Plan_Contable_Inicial));
    LB_Plan->setCursorPosition(0);  // a long name shows its start; the whole of it on the tip
    LB_Plan->setToolTip(LB_Plan->text());
    setWindowTitle(QStringLiteral("VISOR ->") + G_Proyecto.Codigo + QStringLiteral(" (") + G_Proyecto.Descripcion +
                   QStringLiteral(") "));
    Posicion_Reseleccion = -1;
    Carga_Cuentas();
    Carga_Importaciones();
}

visor_versiones::VersionVisor NARO_FR_VISOR::versionSeleccionada() const
{
    return {Version_Proyecto, Version_Año.toInt(), Version_Numero.toInt()};
}

bool NARO_FR_VISOR::hayVersion() const
{
    return !Version_Nombre.isEmpty() && !Version_Año.isEmpty() && !Version_Numero.isEmpty();
}

void NARO_FR_VISOR::Carga_Importaciones()
{
    Proceso p(QStringLiteral("Carga_Importaciones"));
    const auto filas = trap(
        [&] { return visor_versiones::lista(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Proyecto_Padre.toInt()); });
    if (revisando_ && (!revisionAbierta_ || !revisionAbierta_->isVisible())) {
        revisando_ = false;
        Posicion_Reseleccion = 0;
    }
    CBB_DATOS->clearRows();
    if (filas)
        for (const auto& f : *filas)
            CBB_DATOS->addRow(f.celdas);
    if (CBB_DATOS->rows() > 0)
        CBB_DATOS->setCurrentIndex(0);
    // rows are selected by position: two listed versions may share their key
    if (Posicion_Reseleccion >= 0) {
        if (CBB_DATOS->rows() > Posicion_Reseleccion)
            CBB_DATOS->setCurrentIndex(Posicion_Reseleccion);
    } else if (filas) {
        // no operative version: the first row stays selected
        if (const int operativa = visor_versiones::filaOperativa(*filas); operativa >= 0)
            CBB_DATOS->setCurrentIndex(operativa);
    }
    // After an import, the version it stored (the project's own row of that year and number).
    if (importada_) {
        for (int r = 0; r < CBB_DATOS->rows(); ++r) {
            const QDate fecha = QDate::fromString(CBB_DATOS->cell(r, 2), QStringLiteral("dd/MM/yyyy"));
            if (CBB_DATOS->cell(r, 9) == G_Proyecto.ID.trimmed() && fecha.year() == importada_->first &&
                CBB_DATOS->cell(r, 1).toInt() == importada_->second)
                CBB_DATOS->setCurrentIndex(r);
        }
        importada_.reset();
    }
    CBB_DATOS_SelChange();
    if (!revisando_)
        Posicion_Reseleccion = 0;
}

void NARO_FR_VISOR::Version_Importada(int agno, int version)
{
    importada_ = std::pair{agno, version};
}

void NARO_FR_VISOR::CBB_DATOS_SelChange()
{
    Proceso p(QStringLiteral("CBB_DATOS_SelChange"));
    Reloj reloj;
    Grid_->clearSubtotals();
    Grid_->clearRows();
    Cuenta_Seleccionada = QStringLiteral("-1");
    LB_ASTOS_SELECT->setText(QStringLiteral("0"));
    LB_APUNTES->setText(QStringLiteral("0"));
    LB_CUENTA->setText(QString());
    CK_SUBCTA_SIN_ALTA->setChecked(false);
    TB_SUBCTA_SIN_ALTA->hide();
    LB_SUBCTA_SIN_ALTA->hide();
    CB_ALTA_CTAS->hide();
    // nothing of the previous version stays on screen to be read (and excluded by a load) as this one's
    LB_TOTAL_ASTOS->clear();
    Pon_Asientos_Especiales({}, {}, {});
    CK_ASTO_REG->setChecked(false);
    CK_ASTO_REG->hide();
    if (CBB_DATOS->rows() == 0 || CBB_DATOS->currentIndex() < 0) {
        // nothing to select: the version indicators say so instead of showing the last version's
        Version_Nombre.clear();
        Version_Año.clear();
        Version_Numero.clear();
        LB_AÑO->clear();
        LB_VERSION->clear();
        LB_REVISADO->hide();
        LB_Copia->hide();
        IMG_BLOQUEO->hide();
        return;
    }
    Version_Nombre = CBB_DATOS->columnValue(0);
    Version_Fecha = CBB_DATOS->columnValue(2);
    const QDate fecha = QDate::fromString(Version_Fecha, QStringLiteral("dd/MM/yyyy"));
    Version_Año = fecha.isValid() ? QString::number(fecha.year()) : QString();
    LB_AÑO->setText(Version_Año);
    Version_Numero = CBB_DATOS->columnValue(1);
    LB_VERSION->setText(Version_Numero);
    if (!CBB_DATOS->columnValue(9).isEmpty())
        Version_Proyecto = CBB_DATOS->columnValue(9).toInt();
    Version_Revisado = CBB_DATOS->columnValue(7);
    if (Version_Revisado.isEmpty()) {
        LB_REVISADO->hide();
    } else {
        LB_REVISADO->setText(Version_Revisado);
        visorColorFondo(LB_REVISADO, Version_Revisado == QLatin1String("SI")   ? QColor(192, 255, 192)
                                     : Version_Revisado == QLatin1String("ER") ? QColor(255, 0, 0)
                                                                               : QColor(255, 157, 111));
        LB_REVISADO->show();
    }
    Busca_Datos_Version(false);
    Calcula_15_vs_67();
    Dame_Asientos_Descuadrados();
    Comprobar_Si_Es_Copia();
}

void NARO_FR_VISOR::Comprobar_Si_Es_Copia()
{
    Proceso p(QStringLiteral("Comprobar_Si_Es_Copia"));
    const auto copia = trap([&] { return visor_versiones::esCopia(G_Conexion, versionSeleccionada()); });
    const bool es = copia && *copia;
    IMG_BLOQUEO->setVisible(es);
    LB_Copia->setVisible(es);
}

void NARO_FR_VISOR::Bloquear_Botones(int modo)
{
    if (LB_VERSION->text().isEmpty() || LB_AÑO->text().isEmpty())
        return;
    if (modo == 1)
        for (QPushButton* b : {CB_ASIENTOS, CB_ASIENTOS_ESPECIALES, CB_ALTA_CTAS})
            b->setEnabled(false);
}

void NARO_FR_VISOR::Busca_Version()
{
    Busca_Datos_Version(true);
}

void NARO_FR_VISOR::Busca_Datos_Version(bool contarAsientos)
{
    if (LB_VERSION->text().isEmpty() || LB_AÑO->text().isEmpty())
        return;
    Proceso p(QStringLiteral("Busca_Version"));
    Reloj reloj;
    const auto v = versionSeleccionada();
    if (contarAsientos)
        if (const auto total = trap([&] { return visor_versiones::totalAsientos(G_Conexion, v); }))
            LB_TOTAL_ASTOS->setText(decimal_value::formatCount(*total));
    if (CK_MARCAR_SIN_ASTOS->isChecked())
        Dame_Total_Asientos_Por_Cuenta(true);
    const auto especiales = trap([&] { return visor_versiones::asientosEspeciales(G_Conexion, v); });
    if (!especiales)
        return;
    LB_Apertura->setText(especiales->apertura);
    LB_REGULARIZACION->setText(especiales->regularizacion);
    LB_CIERRE->setText(especiales->cierre);
    if (especiales->regularizacion.isEmpty())
        CK_ASTO_REG->setChecked(false);
    CK_ASTO_REG->setVisible(!especiales->regularizacion.isEmpty());
}

qint32 NARO_FR_VISOR::Dame_Asientos_Descuadrados()
{
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return 0;
    }
    Proceso p(QStringLiteral("Dame_Asientos_Descuadrados"));
    Reloj reloj;
    visorColorTexto(LB_DESC, kVisorGrisOscuro);
    visorColorTexto(LB_DESCUADRADOS, kVisorGrisOscuro);
    LB_DESCUADRADOS->setText(QStringLiteral("0"));
    LB_TOTAL_ASTOS->clear();  // not the count of another version, or of the lines before, if the read fails
    const auto d = trap([&] { return visor_versiones::descuadrados(G_Conexion, versionSeleccionada()); });
    if (!d)
        return 0;
    LB_TOTAL_ASTOS->setText(decimal_value::formatCount(d->asientos));
    LB_DESCUADRADOS->setText(QString::number(d->numero));
    LB_DESCUADRADOS->setToolTip(d->lista);
    if (d->numero != 0) {
        visorColorTexto(LB_DESC, kVisorRojo);
        visorColorTexto(LB_DESCUADRADOS, kVisorRojo);
    }
    return d->numero;
}

void NARO_FR_VISOR::Pon_Asientos_Especiales(const QString& apertura, const QString& regularizacion,
                                            const QString& cierre)
{
    LB_Apertura->setText(apertura);
    LB_REGULARIZACION->setText(regularizacion);
    LB_CIERRE->setText(cierre);
}

void NARO_FR_VISOR::Calcula_15_vs_67()
{
    Reloj reloj;
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        Cargando = false;
        return;
    }
    Proceso p(QStringLiteral("Calcula_15_vs_67"));
    for (QLineEdit* c :
         {LB_TOTAL_1_5_SUM, LB_TOTAL_6_7_SUM, LB_TOTAL_8_9_SUM, LB_TOTAL_1_5_REG, LB_TOTAL_6_7_REG, LB_TOTAL_8_9_REG})
        c->setText(QStringLiteral("0"));
    Total_1_5_SUM = Total_8_9_SUM = Total_1_5_REG = Total_8_9_REG = 0;
    LB_BENEFICIO_SUM->clear();
    LB_BENEFICIO_REG->clear();
    visorColorFondo(CB_SUM_REG, Qt::white);
    const auto t = trap(
        [&] { return visor_totales::calcula(G_Conexion, versionSeleccionada(), LB_REGULARIZACION->text().trimmed()); });
    if (!t)
        return;
    Total_1_5_SUM = t->acumulado.grupos15;
    Total_8_9_SUM = t->acumulado.grupos89;
    Total_1_5_REG = t->regularizacion.grupos15;
    Total_8_9_REG = t->regularizacion.grupos89;
    LB_TOTAL_1_5_SUM->setText(visor_totales::formato(t->acumulado.grupos15));
    LB_TOTAL_6_7_SUM->setText(visor_totales::formato(t->acumulado.grupos67));
    LB_TOTAL_8_9_SUM->setText(visor_totales::formato(t->acumulado.grupos89));
    visorColorTexto(LB_TOTAL_1_5_SUM, t->acumulado.grupos15 < 0 ? kVisorRojo : kVisorAzul);
    visorColorTexto(LB_TOTAL_6_7_SUM, t->acumulado.grupos67 > 0 ? kVisorRojo : kVisorAzul);
    LB_BENEFICIO_SUM->setText(visor_totales::resultadoAcumulado(t->acumulado.grupos67));
    visorColorTexto(LB_BENEFICIO_SUM, t->acumulado.grupos67 > 0 ? kVisorRojo : kVisorVerdeAzulado);
    if (t->conRegularizacion) {
        LB_TOTAL_1_5_REG->setText(visor_totales::formato(t->regularizacion.grupos15));
        LB_TOTAL_6_7_REG->setText(visor_totales::formato(t->regularizacion.grupos67));
        LB_TOTAL_8_9_REG->setText(visor_totales::formato(t->regularizacion.grupos89));
        visorColorTexto(LB_TOTAL_1_5_REG, t->regularizacion.grupos15 >= 0 ? kVisorRojo : kVisorAzul);
        visorColorTexto(LB_TOTAL_6_7_REG, t->regularizacion.grupos67 <= 0 ? kVisorRojo : kVisorAzul);
        LB_BENEFICIO_REG->setText(visor_totales::resultadoRegularizacion(t->regularizacion.grupos67));
        visorColorTexto(LB_BENEFICIO_REG, t->regularizacion.grupos67 < 0 ? kVisorRojo : kVisorVerdeAzulado);
    }
    visorColorFondo(CB_SUM_REG, visor_totales::cuadra(*t) ? QColor(0, 255, 0) : kVisorRojo);
}

void NARO_FR_VISOR::CB_89_Click()
{
    const bool pulsado = CB_89->isChecked();
    LB_TOTAL_1_5_SUM->setText(visor_totales::formatoSuma(pulsado ? Total_1_5_SUM + Total_8_9_SUM : Total_1_5_SUM));
    LB_TOTAL_1_5_REG->setText(visor_totales::formatoSuma(pulsado ? Total_1_5_REG + Total_8_9_REG : Total_1_5_REG));
    LB_TOTAL_8_9_SUM->setText(visor_totales::formatoSuma(pulsado ? 0 : Total_8_9_SUM));
    LB_TOTAL_8_9_REG->setText(visor_totales::formatoSuma(pulsado ? 0 : Total_8_9_REG));
}
