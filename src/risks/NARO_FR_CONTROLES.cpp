#include "risks/NARO_FR_CONTROLES.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "platform/widgets/grid.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

NARO_FR_CONTROLES::NARO_FR_CONTROLES(QWidget* parent)
    : FichaRegistro(riesgos::Registro::Control, parent)
{
    setWindowTitle(QStringLiteral("Controles"));
    TB_DESCRIPCION->setFixedHeight(80);
    GRID->setMinimumHeight(170);
    TB_DESCRIPCION_CONTROLES->setFixedHeight(70);
    auto* g = new QGridLayout(PANEL);
    g->setColumnStretch(1, 1);
    const int fila = montaCabecera(g, QStringLiteral("Referencias a papeles de trabajo:"), 1);
    g->addWidget(GRID, fila, 0, 1, 2);
    auto* riesgosAsociados = new QHBoxLayout;
    riesgosAsociados->addWidget(new QLabel(QStringLiteral("Descripción abreviada de los riesgos asociados:"), PANEL),
                                1);
    riesgosAsociados->addWidget(CB_CONTROLES);
    g->addLayout(riesgosAsociados, fila + 1, 0, 1, 2);
    g->addWidget(TB_DESCRIPCION_CONTROLES, fila + 2, 0, 1, 2);
    preparaRejilla({QStringLiteral("Area")}, {7500});
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { Graba_Control(); });
    montaVentana();
    resize(700, 560);
}

void NARO_FR_CONTROLES::limpiaCampos()
{
    limpiaComunes();
}

bool NARO_FR_CONTROLES::cargaRegistro(int id)
{
    Proceso p(QStringLiteral("Carga_CONTROL"));
    const std::optional<riesgos::Control> c =
        leeConAviso<riesgos::Control>([&] { return riesgos::leeControl(G_Conexion, G_Proyecto.ID.toInt(), id); },
                                      QStringLiteral("No se ha podido localizar el Control:"), id);
    if (!c)
        return false;
    huellaCargada_ = c->huella;
    muestraComunes(c->descripcionCorta, c->descripcion, c->referencias);
    for (int f = 0; f < riesgos::kFilasRejilla; ++f)
        GRID->setText(f + 1, 1, c->areas[f][0]);
    return true;
}

riesgos::Control NARO_FR_CONTROLES::controlMostrado() const
{
    riesgos::Control c;
    c.id = idRegistro();
    c.huella = huellaCargada_;
    c.descripcionCorta = TB_DESCRIPCION_CORTA->text();
    c.descripcion = TB_DESCRIPCION->toPlainText();
    c.referencias = referenciasMostradas();
    for (int f = 0; f < riesgos::kFilasRejilla; ++f)
        c.areas[f][0] = GRID->text(f + 1, 1);
    return c;
}

void NARO_FR_CONTROLES::Graba_Control()
{
    Proceso p(QStringLiteral("Graba_Control"));
    const riesgos::Control c = controlMostrado();
    if (const QString falta = riesgos::faltanDatos(c); !falta.isEmpty()) {
        MsgBox(QStringLiteral("Existen datos obligatorios no informados:\n\n") + falta, Boton::Aceptar, Icono::Critico);
        return;
    }
    const QString lista = MI_Referencias_ASIG;
    grabaConMensajes([&] { return riesgos::grabaControl(G_Conexion, G_Proyecto.ID.toInt(), c, lista); },
                     c.descripcionCorta.trimmed());
}
