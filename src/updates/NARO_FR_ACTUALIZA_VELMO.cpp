#include "updates/NARO_FR_ACTUALIZA_VELMO.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "platform/widgets/grid.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy HH:mm");

// The runner as a user would start it by hand: the package in its file box, run at once, closed a second
// after a run without errors and left open with its results otherwise.
bool ejecutarConElActualizador(const QString& ruta)
{
    auto* runner = new NARO_FR_ACTUALIZADOR;
    runner->TB_FICHERO->setText(ruta);
    runner->Origen = QStringLiteral("Buscar actualizaciones");
    runner->Modo_Automatico = true;
    return runner->ejecutarModal();
}

}  // namespace

NARO_FR_ACTUALIZA_VELMO::NARO_FR_ACTUALIZA_VELMO(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_ACTUALIZA_VELMO"));
    setWindowTitle(QStringLiteral("Buscar actualizaciones"));
    setAttribute(Qt::WA_DeleteOnClose);
    ejecutarPaquete = ejecutarConElActualizador;
    carpetas = actualizaciones::carpetasDePaquetes();

    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nombre));
        return l;
    };
    LB_VERSION_PROGRAMA = etiqueta("LB_VERSION_PROGRAMA");
    LB_VERSION_BD = etiqueta("LB_VERSION_BD");
    LB_AVISO = etiqueta("LB_AVISO");
    LB_AVISO->setWordWrap(true);
    LB_AVISO->setText(
        QStringLiteral("El programa se actualiza con los paquetes de instalación del sistema. "
                       "Aquí se aplican a la base de datos los paquetes de actualización SQL."));
    GRD_PAQUETES = new Grid(this);
    GRD_PAQUETES->setObjectName(QStringLiteral("GRD_PAQUETES"));
    GRD_PAQUETES->setCols(3);
    const char* titulos[] = {"Paquete", "Aplicado", "Carpeta"};
    for (int c = 0; c < 3; ++c)
        GRD_PAQUETES->setColumnCaption(c, QString::fromUtf8(titulos[c]));
    GRD_PAQUETES->setColumnWidthTwips(0, 4500);
    GRD_PAQUETES->setColumnWidthTwips(1, 2200);
    GRD_PAQUETES->setColumnWidthTwips(2, 5000);
    GRD_PAQUETES->setRowSelection(true);

    auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(ayuda);
        return b;
    };
    CB_BUSCAR =
        boton("CB_BUSCAR", QStringLiteral("Buscar"), QStringLiteral("Vuelve a buscar los paquetes disponibles"));
    CB_LANZAR = boton("CB_LANZAR", QStringLiteral("Aplicar"), QStringLiteral("Aplica el paquete seleccionado"));
    CB_SALIR = boton("CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));

    auto* versiones = new QGridLayout;
    versiones->addWidget(new QLabel(QStringLiteral("Versión del programa:"), this), 0, 0);
    versiones->addWidget(LB_VERSION_PROGRAMA, 0, 1);
    versiones->addWidget(new QLabel(QStringLiteral("Versión de la base de datos:"), this), 1, 0);
    versiones->addWidget(LB_VERSION_BD, 1, 1);
    versiones->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_BUSCAR);
    botones->addWidget(CB_LANZAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(versiones);
    v->addWidget(LB_AVISO);
    v->addWidget(GRD_PAQUETES, 1);
    v->addLayout(botones);

    connect(CB_BUSCAR, &QPushButton::clicked, this, &NARO_FR_ACTUALIZA_VELMO::Carga_Datos);
    connect(CB_LANZAR, &QPushButton::clicked, this, &NARO_FR_ACTUALIZA_VELMO::CB_LANZAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    Carga_Datos();
}

void NARO_FR_ACTUALIZA_VELMO::Carga_Datos()
{
    Proceso p(QStringLiteral("Carga_Datos"));
    Reloj espera;
    LB_VERSION_PROGRAMA->setText(G_Version);
    GRD_PAQUETES->clearRows();
    paquetes_.clear();
    trap([&] {
        LB_VERSION_BD->setText(actualizaciones::versionBaseDatos(G_Conexion));
        paquetes_ = actualizaciones::paquetesDisponibles(G_Conexion, carpetas);
    });
    for (const auto& paquete : paquetes_)
        GRD_PAQUETES->addRow({paquete.fichero,
                              paquete.aplicado ? paquete.aplicado->toString(kFormatoFecha) : QStringLiteral("No"),
                              QFileInfo(paquete.ruta).absolutePath()});
    CB_LANZAR->setEnabled(!paquetes_.isEmpty());
    if (!paquetes_.isEmpty())
        GRD_PAQUETES->setCurrentCell(GRD_PAQUETES->fixedRows(), 0);
}

// A package already applied runs again only when the user says so: most packages are written to be run
// once.
void NARO_FR_ACTUALIZA_VELMO::CB_LANZAR_Click()
{
    Proceso p(QStringLiteral("CB_LANZAR_Click"));
    const int fila = GRD_PAQUETES->row() - GRD_PAQUETES->fixedRows();
    if (fila < 0 || fila >= paquetes_.size()) {
        MsgBox(QStringLiteral("Seleccione el paquete que desea aplicar."), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const actualizaciones::Paquete paquete = paquetes_[fila];
    if (paquete.aplicado && MsgBox(QStringLiteral("El paquete %1 ya se aplicó el %2. ¿Desea aplicarlo de nuevo?")
                                       .arg(paquete.fichero, paquete.aplicado->toString(kFormatoFecha)),
                                   Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    ejecutarPaquete(paquete.ruta);  // the runner records the run in the history
    Carga_Datos();
}
