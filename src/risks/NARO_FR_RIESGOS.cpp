#include "risks/NARO_FR_RIESGOS.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "platform/widgets/grid.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "risks/ui/consulta_registros.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel* etiquetaRiesgo(const QString& texto, QWidget* padre, const char* nombre = nullptr)
{
    auto* l = new QLabel(texto, padre);
    if (nombre)
        l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    return l;
}

QRadioButton* opcionRiesgo(const char* base, int i, const char* texto, QWidget* padre, QButtonGroup* grupo)
{
    auto* o = new QRadioButton(QString::fromUtf8(texto), padre);
    o->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(i));
    grupo->addButton(o, i);
    return o;
}

QPlainTextEdit* cajaRiesgo(const char* nombre, int alto, QWidget* padre)
{
    auto* t = new QPlainTextEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setFixedHeight(alto);
    return t;
}

}  // namespace

NARO_FR_RIESGOS::NARO_FR_RIESGOS(QWidget* parent)
    : FichaRegistro(riesgos::Registro::Riesgo, parent)
{
    setWindowTitle(QStringLiteral("Riesgos"));
    TB_DESCRIPCION->setFixedHeight(44);
    auto* grupoTipo = new QButtonGroup(this);
    OP_TIPO[0] = opcionRiesgo("OP_TIPO", 0, "Inherente", PANEL, grupoTipo);
    OP_TIPO[1] = opcionRiesgo("OP_TIPO", 1, "De control", PANEL, grupoTipo);
    CK_IREGULARIDAD = new QCheckBox(QStringLiteral("Procede u origina irregularidad"), PANEL);
    CK_IREGULARIDAD->setObjectName(QStringLiteral("CK_IREGULARIDAD"));
    auto* grupoEfecto = new QButtonGroup(this);
    OP_EFECTO[0] = opcionRiesgo("OP_EFECTO", 0, "Cuentas anuales (CCAA)", PANEL, grupoEfecto);
    OP_EFECTO[1] = opcionRiesgo("OP_EFECTO", 1, "Cuentas específicas (dentro de las CCAA)", PANEL, grupoEfecto);
    GRID->setMinimumHeight(130);
    Slider1 = new QSlider(Qt::Horizontal, PANEL);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(1, 4);
    Slider1->setPageStep(1);
    Slider1->setTickPosition(QSlider::TicksBelow);
    auto* grupoProbabilidad = new QButtonGroup(this);
    OP_PROBABILIDAD[0] =
        opcionRiesgo("OP_PROBABILIDAD", 0, "Existen controles que mitigan al 100%", PANEL, grupoProbabilidad);
    OP_PROBABILIDAD[1] =
        opcionRiesgo("OP_PROBABILIDAD", 1, "Existen controles que mitigan parcialmente", PANEL, grupoProbabilidad);
    OP_PROBABILIDAD[2] = opcionRiesgo("OP_PROBABILIDAD", 2, "No existen controles", PANEL, grupoProbabilidad);
    auto* grupoEvaluacion = new QButtonGroup(this);
    OP_EVALUACION[0] = opcionRiesgo("OP_EVALUACION", 0, "Sí, a nivel de cuentas anuales", PANEL, grupoEvaluacion);
    OP_EVALUACION[1] =
        opcionRiesgo("OP_EVALUACION", 1, "Sí, a nivel de cuenta o partida y manifestación", PANEL, grupoEvaluacion);
    OP_EVALUACION[2] = opcionRiesgo("OP_EVALUACION", 2, "No", PANEL, grupoEvaluacion);
    TB_DESCRIPCION_EVALUACION = cajaRiesgo("TB_DESCRIPCION_EVALUACION", 64, PANEL);
    grupoProcedimientos_ = new QButtonGroup(this);
    OP_PROCEDIMIENTOS[0] = opcionRiesgo("OP_PROCEDIMIENTOS", 0, "Si", PANEL, grupoProcedimientos_);
    OP_PROCEDIMIENTOS[1] = opcionRiesgo("OP_PROCEDIMIENTOS", 1, "No", PANEL, grupoProcedimientos_);
    TB_RESPUESTA = cajaRiesgo("TB_RESPUESTA", 54, PANEL);
    TB_DESCRIPCION_CONTROLES->setFixedHeight(48);
    CB_IMPRIMIR = new QPushButton(QStringLiteral("Imprimir"), this);
    CB_IMPRIMIR->setObjectName(QStringLiteral("CB_IMPRIMIR"));

    auto* g = new QGridLayout(PANEL);
    g->setVerticalSpacing(3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    int fila = montaCabecera(g, QStringLiteral("Referencias a papales de trabajo:"), 2);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(OP_TIPO[0]);
    tipo->addWidget(OP_TIPO[1]);
    tipo->addSpacing(30);
    tipo->addWidget(CK_IREGULARIDAD);
    tipo->addStretch();
    g->addWidget(etiquetaRiesgo(QStringLiteral("Tipo de riesgo:"), PANEL), fila, 0);
    g->addLayout(tipo, fila++, 1, 1, 2);
    auto* efecto = new QHBoxLayout;
    efecto->addWidget(OP_EFECTO[0]);
    efecto->addWidget(OP_EFECTO[1]);
    efecto->addStretch();
    g->addWidget(etiquetaRiesgo(QStringLiteral("Efecto:"), PANEL), fila, 0);
    g->addLayout(efecto, fila++, 1, 1, 2);
    g->addWidget(etiquetaRiesgo(QStringLiteral("Identifique áreas, cuentas o partidas afectadas."), PANEL, "LB_XXX_0"),
                 fila++, 0, 1, 3);
    g->addWidget(GRID, fila++, 0, 1, 3);
    auto* magnitud = new QGridLayout;
    magnitud->setVerticalSpacing(0);
    magnitud->addWidget(Slider1, 0, 0, 1, 4);
    const char* const niveles[] = {"Despreciable", "Poco significativa", "Significativa", "Muy significativa"};
    for (int i = 0; i < 4; ++i)
        magnitud->addWidget(etiquetaRiesgo(QString::fromUtf8(niveles[i]), PANEL), 1, i,
                            i == 0 ? Qt::AlignLeft : (i == 3 ? Qt::AlignRight : Qt::AlignHCenter));
    g->addWidget(etiquetaRiesgo(QStringLiteral("Magnitud:"), PANEL), fila, 0);
    g->addLayout(magnitud, fila++, 1, 1, 2);
    auto* probabilidad = new QVBoxLayout;
    probabilidad->setSpacing(0);
    for (QRadioButton* o : OP_PROBABILIDAD)
        probabilidad->addWidget(o);
    auto* controles = new QGridLayout;
    controles->setVerticalSpacing(0);
    controles->addWidget(
        etiquetaRiesgo(QStringLiteral("Desc. breve del control/es seleccionado/s"), PANEL, "LB_PROBABILIDAD"), 0, 0);
    controles->addWidget(CB_CONTROLES, 0, 1);
    controles->addWidget(TB_DESCRIPCION_CONTROLES, 1, 0, 1, 2);
    g->addWidget(etiquetaRiesgo(QStringLiteral("Probabilidad:"), PANEL), fila, 0, Qt::AlignTop);
    g->addLayout(probabilidad, fila, 1);
    g->addLayout(controles, fila++, 2);
    auto* evaluacion = new QVBoxLayout;
    evaluacion->setSpacing(0);
    evaluacion->addWidget(
        etiquetaRiesgo(QStringLiteral("¿Requiere respuesta específica de la auditoría?"), PANEL, "LB_XXX_1"));
    for (QRadioButton* o : OP_EVALUACION)
        evaluacion->addWidget(o);
    auto* procedimientos = new QHBoxLayout;
    auto* pregunta = etiquetaRiesgo(
        QStringLiteral("¿Los procedimientos de auditoría requieren consideración especial?"), PANEL, "LB_XXX_2");
    pregunta->setWordWrap(false);
    procedimientos->addWidget(pregunta);
    procedimientos->addSpacing(8);
    procedimientos->addWidget(OP_PROCEDIMIENTOS[0]);
    procedimientos->addWidget(OP_PROCEDIMIENTOS[1]);
    procedimientos->addStretch();
    g->addWidget(etiquetaRiesgo(QStringLiteral("Evaluación:"), PANEL), fila, 0, Qt::AlignTop);
    g->addLayout(evaluacion, fila, 1);
    g->addWidget(TB_DESCRIPCION_EVALUACION, fila++, 2);
    g->addLayout(procedimientos, fila++, 1, 1, 2);
    g->addWidget(etiquetaRiesgo(QStringLiteral("Respuesta al riesgo:"), PANEL), fila, 0, Qt::AlignTop);
    g->addWidget(TB_RESPUESTA, fila++, 1, 1, 2);

    preparaRejilla(
        {QStringLiteral("Area"), QStringLiteral("Cuenta"), QStringLiteral("Partida"), QStringLiteral("Manifestación")},
        {2600, 1500, 2600, 4400});
    GRID->setColumnComboList(4, riesgos::listaManifestaciones());
    for (QPlainTextEdit* t : {TB_DESCRIPCION_EVALUACION, TB_RESPUESTA})
        connect(t, &QPlainTextEdit::textChanged, this, [this] { marca(); });
    for (QButtonGroup* grupo : {grupoTipo, grupoEfecto, grupoProbabilidad, grupoEvaluacion, grupoProcedimientos_})
        connect(grupo, &QButtonGroup::buttonClicked, this, [this] { marca(); });
    connect(grupoEvaluacion, &QButtonGroup::idToggled, this, [this](int, bool activa) {
        if (activa)
            OP_EVALUACION_Click();
    });
    connect(CK_IREGULARIDAD, &QCheckBox::toggled, this, [this] { marca(); });
    connect(Slider1, &QSlider::valueChanged, this, [this] { marca(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { Graba_Riesgo(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    montaVentana(CB_IMPRIMIR);
    resize(900, 700);
}

void NARO_FR_RIESGOS::eligeProcedimiento(int opcion)
{
    grupoProcedimientos_->setExclusive(false);
    OP_PROCEDIMIENTOS[0]->setChecked(opcion == 0);
    OP_PROCEDIMIENTOS[1]->setChecked(opcion == 1);
    grupoProcedimientos_->setExclusive(true);
}

void NARO_FR_RIESGOS::OP_EVALUACION_Click()
{
    const bool si = OP_EVALUACION[0]->isChecked() || OP_EVALUACION[1]->isChecked();
    OP_PROCEDIMIENTOS[0]->setEnabled(si);
    OP_PROCEDIMIENTOS[1]->setEnabled(si);
    eligeProcedimiento(si ? 0 : -1);
}

void NARO_FR_RIESGOS::limpiaCampos()
{
    limpiaComunes();
    OP_TIPO[0]->setChecked(true);
    CK_IREGULARIDAD->setChecked(false);
    OP_EFECTO[0]->setChecked(true);
    Slider1->setValue(1);
    OP_PROBABILIDAD[2]->setChecked(true);
    OP_EVALUACION[2]->setChecked(true);
    TB_DESCRIPCION_EVALUACION->clear();
    OP_EVALUACION_Click();
    TB_RESPUESTA->clear();
}

bool NARO_FR_RIESGOS::cargaRegistro(int id)
{
    Proceso p(QStringLiteral("Carga_RIESGO"));
    const std::optional<riesgos::Riesgo> leido =
        leeConAviso<riesgos::Riesgo>([&] { return riesgos::leeRiesgo(G_Conexion, G_Proyecto.ID.toInt(), id); },
                                     QStringLiteral("No se ha podido localizar el riesgo:"), id);
    if (!leido)
        return false;
    const riesgos::Riesgo& r = *leido;
    huellaCargada_ = r.huella;
    muestraComunes(r.descripcionCorta, r.descripcion, r.referencias);
    OP_TIPO[r.tipo == QLatin1String("I") ? 0 : 1]->setChecked(true);
    CK_IREGULARIDAD->setChecked(r.irregularidad == QLatin1String("S"));
    OP_EFECTO[r.efecto == QLatin1String("A") ? 0 : 1]->setChecked(true);
    Slider1->setValue(r.magnitud);
    OP_PROBABILIDAD[r.probabilidad == QLatin1String("S") ? 0 : (r.probabilidad == QLatin1String("P") ? 1 : 2)]
        ->setChecked(true);
    if (r.evaluacion == QLatin1String("A"))
        OP_EVALUACION[0]->setChecked(true);
    else if (r.evaluacion == QLatin1String("C"))
        OP_EVALUACION[1]->setChecked(true);
    TB_DESCRIPCION_EVALUACION->setPlainText(r.comentario);
    // The stored answer wins over the "Si" the evaluation rule selects.
    if (r.consideracion)
        eligeProcedimiento(*r.consideracion == QLatin1String("S") ? 0 : 1);
    TB_RESPUESTA->setPlainText(r.respuesta);
    for (int f = 0; f < riesgos::kFilasRejilla; ++f)
        for (int c = 0; c < riesgos::kColumnasCuentas; ++c)
            GRID->setText(f + 1, c + 1, c == 3 ? riesgos::textoManifestacion(r.cuentas[f][c]) : r.cuentas[f][c]);
    return true;
}

riesgos::Riesgo NARO_FR_RIESGOS::riesgoMostrado() const
{
    riesgos::Riesgo r;
    r.id = idRegistro();
    r.huella = huellaCargada_;
    r.descripcionCorta = TB_DESCRIPCION_CORTA->text();
    r.descripcion = TB_DESCRIPCION->toPlainText();
    r.referencias = referenciasMostradas();
    r.tipo = OP_TIPO[0]->isChecked() ? QStringLiteral("I") : QStringLiteral("C");
    r.irregularidad = CK_IREGULARIDAD->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    r.efecto = OP_EFECTO[0]->isChecked() ? QStringLiteral("A") : QStringLiteral("E");
    r.magnitud = Slider1->value();
    r.probabilidad = OP_PROBABILIDAD[0]->isChecked()
                         ? QStringLiteral("S")
                         : (OP_PROBABILIDAD[1]->isChecked() ? QStringLiteral("P") : QStringLiteral("N"));
    r.evaluacion = OP_EVALUACION[0]->isChecked()
                       ? QStringLiteral("A")
                       : (OP_EVALUACION[1]->isChecked() ? QStringLiteral("C") : QStringLiteral("N"));
    r.comentario = TB_DESCRIPCION_EVALUACION->toPlainText();
    if (OP_PROCEDIMIENTOS[0]->isChecked())
        r.consideracion = QStringLiteral("S");
    else if (OP_PROCEDIMIENTOS[1]->isChecked())
        r.consideracion = QStringLiteral("N");
    r.respuesta = TB_RESPUESTA->toPlainText();
    for (int f = 0; f < riesgos::kFilasRejilla; ++f)
        for (int c = 0; c < riesgos::kColumnasCuentas; ++c) {
            const QString t = GRID->text(f + 1, c + 1);
            r.cuentas[f][c] = c == 3 ? riesgos::codigoManifestacion(t) : t;
        }
    return r;
}

void NARO_FR_RIESGOS::Graba_Riesgo()
{
    Proceso p(QStringLiteral("Graba_Riesgo"));
    if (Slider1->value() == 1 &&
        MsgBox(QStringLiteral("El riesgo se ha catalogado como de magnitud 'Despreciable' y no se considerará como "
                              "tal.\n\n¿Está seguro de la magnitud aplicada?"),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    const riesgos::Riesgo r = riesgoMostrado();
    if (const QString falta = riesgos::faltanDatos(r); !falta.isEmpty()) {
        MsgBox(QStringLiteral("Existen datos obligatorios no informados:\n\n") + falta, Boton::Aceptar, Icono::Critico);
        return;
    }
    const bool conConsideracion = OP_PROCEDIMIENTOS[0]->isEnabled();
    const QString lista = MI_Referencias_ASIG;
    grabaConMensajes(
        [&] { return riesgos::grabaRiesgo(G_Conexion, G_Proyecto.ID.toInt(), r, conConsideracion, lista); },
        r.descripcionCorta.trimmed());
}

void NARO_FR_RIESGOS::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    Prepara_Impresion_Registros(riesgos::Registro::Riesgo);
    G_Imp_Descripcion = TB_DESCRIPCION_CORTA->text();
    if (!v->INICIA_IMPRESION(true))
        return;
    // The affected areas, accounts, items and assertions are what the risk's page shows of it.
    v->Pintar_Grid(GRID, 0);
    v->FINALIZA_IMPRESION();
}
