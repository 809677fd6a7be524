#include "risks/ui/ficha_registro.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/centrado.h"
#include "core/ui/limite_textos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "risks/ui/consulta_registros.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

FichaRegistro::FichaRegistro(riesgos::Registro tipo, QWidget* parent)
    : Ventana(parent),
      tipo_(tipo)
{
    PANEL = new QFrame(this);
    PANEL->setObjectName(QStringLiteral("PANEL"));
    PANEL->setFrameShape(QFrame::StyledPanel);
    const bool riesgo = tipo == riesgos::Registro::Riesgo;
    TB_DESCRIPCION_CORTA = new QLineEdit(PANEL);
    TB_DESCRIPCION_CORTA->setObjectName(QStringLiteral("TB_DESCRIPCION_CORTA"));
    TB_DESCRIPCION = new QPlainTextEdit(PANEL);
    TB_DESCRIPCION->setObjectName(QStringLiteral("TB_DESCRIPCION"));
    for (int i = 0; i < 4; ++i) {
        CBB_REFERENCIAS[i] = new QComboBox(PANEL);
        CBB_REFERENCIAS[i]->setObjectName(QStringLiteral("CBB_REFERENCIAS_%1").arg(i));
        CBB_REFERENCIAS[i]->setEditable(true);
        connect(CBB_REFERENCIAS[i], &QComboBox::editTextChanged, this, [this] { marca(); });
    }
    connect(TB_DESCRIPCION_CORTA, &QLineEdit::textChanged, this, [this] { marca(); });
    connect(TB_DESCRIPCION, &QPlainTextEdit::textChanged, this, [this] { marca(); });
    GRID = new Grid(PANEL);
    GRID->setObjectName(QStringLiteral("GRID"));
    LB_REFERENCIA = new QLabel(riesgo ? QStringLiteral("Control:") : QStringLiteral("Riesgo:"), PANEL);
    LB_REFERENCIA->setObjectName(QStringLiteral("LB_REFERENCIA"));
    TB_REFERENCIA = new QLineEdit(PANEL);
    TB_REFERENCIA->setObjectName(QStringLiteral("TB_REFERENCIA"));
    TB_REFERENCIA->setReadOnly(true);
    // Shows the short descriptions of the linked records; the links change only through the list.
    TB_DESCRIPCION_CONTROLES = new QPlainTextEdit(PANEL);
    TB_DESCRIPCION_CONTROLES->setObjectName(QStringLiteral("TB_DESCRIPCION_CONTROLES"));
    TB_DESCRIPCION_CONTROLES->setReadOnly(true);
    CB_GRABAR = new QPushButton(QStringLiteral("Grabar"), this);
    CB_GRABAR->setObjectName(QStringLiteral("CB_GRABAR"));
    CB_CONTROLES = new QPushButton(riesgo ? QStringLiteral("Ir a controles") : QStringLiteral("Ir a Riesgos"), PANEL);
    CB_CONTROLES->setObjectName(QStringLiteral("CB_CONTROLES"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { CB_SALIR_Click(); });
    connect(CB_CONTROLES, &QPushButton::clicked, this, [this] { CB_CONTROLES_Click(); });
}

void FichaRegistro::montaVentana(QWidget* botonExtra)
{
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addStretch();
    if (botonExtra) {
        botones->addWidget(botonExtra);
        botones->addStretch();
    }
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(PANEL, 1);
    v->addLayout(botones);
    int bandas = 0;
    Pinta_Fondo(bandas);
    cargaVentana();
}

int FichaRegistro::montaCabecera(QGridLayout* g, const QString& tituloReferencias, int columnas)
{
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(TB_DESCRIPCION_CORTA, 1);
    cabecera->addWidget(LB_REFERENCIA);
    cabecera->addWidget(TB_REFERENCIA);
    g->addWidget(new QLabel(QStringLiteral("Descripción corta:"), PANEL), 0, 0);
    g->addLayout(cabecera, 0, 1, 1, columnas);
    g->addWidget(new QLabel(QStringLiteral("Descripción:"), PANEL), 1, 0, Qt::AlignTop);
    g->addWidget(TB_DESCRIPCION, 1, 1, 1, columnas);
    auto* refs = new QGridLayout;
    refs->setVerticalSpacing(0);
    for (int i = 0; i < 4; ++i) {
        refs->addWidget(new QLabel(QStringLiteral("Referencia %1").arg(i + 1), PANEL), 0, i);
        refs->addWidget(CBB_REFERENCIAS[i], 1, i);
    }
    auto* titulo = new QLabel(tituloReferencias, PANEL);
    titulo->setWordWrap(true);
    g->addWidget(titulo, 2, 0);
    g->addLayout(refs, 2, 1, 1, columnas);
    return 3;
}

void FichaRegistro::preparaRejilla(const QStringList& titulos, const QVector<int>& anchosTwips)
{
    GRID->setFixedRows(1);
    GRID->setCols(titulos.size() + 1);
    GRID->setRows(riesgos::kFilasRejilla + 1);
    GRID->setColumnCaption(0, QStringLiteral("#"));
    GRID->setColumnWidthTwips(0, 500);
    for (int c = 0; c < titulos.size(); ++c) {
        GRID->setColumnCaption(c + 1, titulos[c]);
        GRID->setColumnWidthTwips(c + 1, anchosTwips.value(c));
        GRID->setColumnType(c + 1, ColumnType::Text);
    }
    for (int r = 1; r <= riesgos::kFilasRejilla; ++r)
        GRID->setText(r, 0, QString::number(r));
    QFont letra = GRID->font();
    letra.setFamily(QStringLiteral("Verdana"));
    GRID->setFont(letra);
    GRID->setEditable(true);
    // The row numbers are the grid's own.
    connect(GRID, &Grid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col == 0)
            cancel = true;
    });
    // Enter opens the current cell's editor, as double-click and F2 do (typing opens it too); in the
    // editor it keeps what was typed.
    connect(GRID, &Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !GRID->isEditing() && GRID->col() > 0) {
            GRID->edit(GRID->currentIndex());
            key = 0;
        }
    });
    connect(GRID, &Grid::editTextChanged, this, [this] { marca(); });
    connect(GRID, &Grid::afterEdit, this, [this] { marca(); });
}

void FichaRegistro::limpiaComunes()
{
    huellaCargada_.clear();
    TB_DESCRIPCION_CORTA->clear();
    TB_DESCRIPCION->clear();
    for (QComboBox* c : CBB_REFERENCIAS)
        c->setEditText(QString());
    for (int r = 1; r < GRID->rows(); ++r)
        for (int c = 1; c < GRID->cols(); ++c)
            GRID->setText(r, c, QString());
}

void FichaRegistro::muestraComunes(const QString& corta, const QString& descripcion, const QStringList& referencias)
{
    TB_DESCRIPCION_CORTA->setText(corta);
    TB_DESCRIPCION->setPlainText(descripcion);
    for (int i = 0; i < 4; ++i)
        CBB_REFERENCIAS[i]->setEditText(referencias.value(i));
}

QStringList FichaRegistro::referenciasMostradas() const
{
    QStringList r;
    for (const QComboBox* c : CBB_REFERENCIAS)
        r << c->currentText();
    return r;
}

void FichaRegistro::avisaQueFalta(const QString& aviso, int id)
{
    MsgBox(aviso + QString::number(id));
}

int FichaRegistro::idRegistro() const
{
    const QString& id = tipo_ == riesgos::Registro::Riesgo ? MI_Riesgo : MI_Control;
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void FichaRegistro::Prepara_Registro(const ContextoRegistro& contexto)
{
    if (!contexto.enlace.isEmpty())
        setProperty(kPropiedadTag, contexto.enlace);
    if (contexto.grabado)
        grabado_ = contexto.grabado;
    Muestra_Registro(contexto.codigo.isEmpty() ? QStringLiteral("A") : QStringLiteral("M"), contexto.codigo,
                     contexto.enlace);
}

bool FichaRegistro::Muestra_Registro(const QString& modo, const QString& id, const QString& referencia)
{
    // The fields on screen belong to the record shown: another record is loaded in their place, never
    // saved under the other one's identifier.
    const bool mismo = modo == MODO && id == miId();
    if (!VPF_SEMAFORO.isEmpty() && !mismo &&
        MsgBoxBorrar(kPreguntaCerrarSinGrabar, Icono::Pregunta) != Boton::Si)
        return false;
    MODO = modo;
    miId() = id;
    MI_Referencia = referencia;
    // The short description and the four references take no more than their columns hold.
    QList<QPair<QWidget*, QString>> campos{{TB_DESCRIPCION_CORTA, QStringLiteral("DESCRIPCION_CORTA")}};
    for (int i = 0; i < 4; ++i)
        campos.append({CBB_REFERENCIAS[i], QStringLiteral("REFERENCIA_%1").arg(i + 1)});
    Limita_Textos(tipo_ == riesgos::Registro::Riesgo ? QStringLiteral("PRO_RIESGOS") : QStringLiteral("PRO_CONTROLES"),
                  campos);
    return cargaVentana();
}

bool FichaRegistro::cargaVentana()
{
    Proceso p(QStringLiteral("Form_Load"));
    cargando_ = true;
    limpiaCampos();
    MI_Referencias_ASIG.clear();
    TB_DESCRIPCION_CONTROLES->clear();
    cargando_ = false;
    VPF_SEMAFORO.clear();
    CB_GRABAR->setEnabled(false);
    bool hay = true;
    if (MODO == QLatin1String("M") || MODO == QLatin1String("X")) {
        if (idRegistro() == 0) {
            MODO = QStringLiteral("A");
            miId().clear();
        } else {
            cargando_ = true;
            hay = cargaRegistro(idRegistro());
            // A record no longer stored (deleted in another session) is shown read-only and empty: nothing
            // typed into it could be saved anywhere.
            if (!hay)
                MODO = QStringLiteral("X");
            if (hay) {
                const auto v =
                    trap([&] { return riesgos::vinculosDe(G_Conexion, G_Proyecto.ID.toInt(), tipo_, idRegistro()); });
                if (v) {
                    MI_Referencias_ASIG = v->lista;
                    TB_DESCRIPCION_CONTROLES->setPlainText(v->descripciones.join(QLatin1Char('\n')));
                }
            }
            cargando_ = false;
        }
    }
    const bool verSolo = MODO == QLatin1String("X");
    CB_GRABAR->setVisible(!verSolo);
    CB_CONTROLES->setVisible(!verSolo);
    PANEL->setEnabled(!verSolo);
    TB_REFERENCIA->setText(verSolo ? MI_Referencia : QString());
    LB_REFERENCIA->setVisible(verSolo);
    TB_REFERENCIA->setVisible(verSolo);
    return hay;
}

void FichaRegistro::marca()
{
    if (cargando_)
        return;
    VPF_SEMAFORO = QStringLiteral("S");
    CB_GRABAR->setEnabled(true);
}

void FichaRegistro::CB_SALIR_Click()
{
    if (!VPF_SEMAFORO.isEmpty()) {
        if (MsgBoxBorrar(kPreguntaCerrarSinGrabar, Icono::Pregunta) != Boton::Si) {
            CB_GRABAR->setEnabled(true);
            return;
        }
        VPF_SEMAFORO.clear();
        CB_GRABAR->setEnabled(false);
    }
    Descargar();
}

void FichaRegistro::CB_CONTROLES_Click()
{
    const bool riesgo = tipo_ == riesgos::Registro::Riesgo;
    if (!VPF_SEMAFORO.isEmpty()) {
        MsgBox(riesgo ? QStringLiteral("Debe grabar primero las modificaciones antes de acceder a los controles")
                      : QStringLiteral("Debe grabar primero las modificaciones antes de acceder a los riesgos"),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!riesgo && idRegistro() == 0) {
        MsgBox(QStringLiteral("Grabe primero el control para poder asociarle riesgos."), Boton::Aceptar,
               Icono::Exclamacion);
        return;
    }
    ConsultaRegistros* lista =
        ConsultaRegistros::Abre_Lista(riesgo ? riesgos::Registro::Control : riesgos::Registro::Riesgo);
    if (!lista)
        return;
    const QPointer<FichaRegistro> yo(this);
    lista->Carga_Seleccion(idRegistro(), MI_Referencias_ASIG, [yo](const QString& ids, const QString& descripciones) {
        if (yo)
            yo->Recibe_Vinculos(ids, descripciones);
    });
}

void FichaRegistro::Recibe_Vinculos(const QString& lista, const QString& descripciones)
{
    const QString antes = MI_Referencias_ASIG;
    MI_Referencias_ASIG = lista;
    TB_DESCRIPCION_CONTROLES->setPlainText(descripciones);
    if (lista != antes) {
        VPF_SEMAFORO = QStringLiteral("S");
        CB_GRABAR->setEnabled(true);
    }
}

void FichaRegistro::grabaConMensajes(const std::function<std::optional<int>()>& grabar, const QString& descripcionCorta)
{
    if (G_Proyecto.ID.toInt() <= 0) {
        MsgBox(kSinProyectoRegistros, Boton::Aceptar);
        return;
    }
    std::optional<std::optional<int>> hecho;
    try {
        hecho = trap(grabar);
    } catch (const riesgos::RegistroCambiado& e) {
        // Another session's change stays; what was typed stays on screen for the user to copy.
        MsgBox(e.mensaje(), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!hecho) {
        // Nothing was written (the transaction rolled back): the typed record stays on screen to try again.
        MsgBox(QStringLiteral("No se han podido grabar los cambios"), Boton::Aceptar, Icono::Critico);
        return;
    }
    if (!*hecho) {
        MsgBox(QStringLiteral("Error localizando riesgo. No se guardarán los cambios"), Boton::Aceptar, Icono::Critico);
        MsgBox(QStringLiteral("No se han podido grabar los cambios"), Boton::Aceptar, Icono::Critico);
        terminaGrabacion(0, descripcionCorta);
        return;
    }
    terminaGrabacion(**hecho, descripcionCorta);
}

void FichaRegistro::terminaGrabacion(int id, const QString& descripcionCorta)
{
    VPF_SEMAFORO.clear();
    CB_GRABAR->setEnabled(false);
    // The list is read after the commit, so it shows what is stored.
    if (auto* lista = ConsultaRegistros::Lista_Cargada(tipo_))
        lista->Recarga_Tras_Grabar(MODO == QLatin1String("M"));
    if (id != 0 && grabado_)
        grabado_(QString::number(id), descripcionCorta);
    Descargar();
}

// A record window shown on its own opens, the first time, centred over the main window; where the user then
// moves it, it stays.
void FichaRegistro::showEvent(QShowEvent* evento)
{
    if (isWindow() && !colocada_) {
        colocada_ = true;
        Centra_Sobre_Principal(this);
    }
    Ventana::showEvent(evento);
}
