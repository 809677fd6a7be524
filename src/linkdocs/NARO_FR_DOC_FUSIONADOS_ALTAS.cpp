#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"

#include "core/conexion.h"
#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/limite_textos.h"
#include "core/ui/lista_que_se_refresca.h"
#include "core/usuario.h"
#include "linkdocs/fusionados_modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace vinculados_ui;

namespace {

// A text box of the model; `largo` > 0 caps it below what its column holds (a TEXT column, a file name).
QLineEdit* campoFusionado(QWidget* padre, const char* nombre, int largo = 0)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    if (largo > 0)
        t->setMaxLength(largo);
    return t;
}

MultiColumnCombo* listaFusionado(MultiColumnCombo* c, const char* nombre, const QStringList& columnas, int mostrada)
{
    c->setObjectName(QString::fromLatin1(nombre));
    c->setColumns(columnas);
    c->setBoundColumn(0);
    c->setDisplayColumn(mostrada);
    c->setColumnHidden(0, true);
    c->setMinimumContentsLength(24);
    return c;
}

// The protected documents as rows of their list: ID, reference, name and the constant "1".
QVector<QStringList> filasProtegidos(Conexion& con)
{
    QVector<QStringList> filas;
    for (const modelos_fusionados::Protegido& d : modelos_fusionados::protegidos(con))
        filas << QStringList{QString::number(d.id), d.referencia, d.nombre, QStringLiteral("1")};
    return filas;
}

}  // namespace

NARO_FR_DOC_FUSIONADOS_ALTAS::NARO_FR_DOC_FUSIONADOS_ALTAS(QWidget* parent)
    : VentanaAltaModelo(parent, QStringLiteral("NARO_FR_DOC_FUSIONADOS_VISOR"))
{
    setObjectName(QStringLiteral("NARO_FR_DOC_FUSIONADOS_ALTAS"));
    setWindowTitle(QStringLiteral("Gestión de documentos fusionados"));
    CBB_VINCULADO = listaFusionado(
        new MultiColumnCombo(this), "CBB_VINCULADO",
        {QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Referencia"), QStringLiteral("Descripción"),
         QStringLiteral("ID_DOCUMENTO"), QStringLiteral("BLOQUE_SISTEMA")},
        1);
    CBB_VINCULADO->setColumnHidden(4, true);
    CBB_VINCULADO->setColumnHidden(5, true);
    // A fresh installation has no protected document: opening the empty list says where they are made, and
    // one made meanwhile is offered when the list is opened again.
    CBB_DOCUMENTOS_PROTEC = listaFusionado(
        new ListaQueSeRefresca(
            this, filasProtegidos,
            QStringLiteral("No hay documentos protegidos dados de alta. Se dan de alta en \"Gestión documentos\" "
                           "(PLANTILLAS, \"Sistemas de referencias y documentos\"), botón \"Alta\", con el tipo "
                           "de documento \"DOCUMENTO PROTEGIDO\"; si no tiene acceso a esa ventana, pídaselo a su "
                           "administrador. Después vuelva a abrir esta lista: lo escrito se conserva.")),
        "CBB_DOCUMENTOS_PROTEC",
        {QStringLiteral("ID"), QStringLiteral("Referencia"), QStringLiteral("Descripción"),
         QStringLiteral("ID_DOCUMENTO"), QStringLiteral("BLOQUE_SISTEMA")},
        1);
    CBB_DOCUMENTOS_PROTEC->setColumnHidden(3, true);
    CBB_DOCUMENTOS_PROTEC->setColumnHidden(4, true);
    LB_REF = etiqueta(this, "LB_REF", {});
    LB_NOMBRE = etiqueta(this, "LB_NOMBRE", {});
    LB_ID = etiqueta(this, "LB_ID", {});
    LB_ID->hide();
    TB_CODIGO = campoFusionado(this, "TB_CODIGO");
    TB_DESCRIPCION_CORTA = campoFusionado(this, "TB_DESCRIPCION_CORTA");
    TB_DESCRIPCION = campoFusionado(this, "TB_DESCRIPCION", 2000);
    // The data file's name becomes a file name with ".XLS" after it: kept well inside what a file name takes.
    TB_FICHERO_DATOS = campoFusionado(this, "TB_FICHERO_DATOS", 200);
    auto* frm_DHS = new QGroupBox(QStringLiteral("Tipo vinculación:"), this);
    frm_DHS->setObjectName(QStringLiteral("frm_DHS"));
    OPT_GENERICO = new QRadioButton(QStringLiteral("Genérico"), frm_DHS);
    OPT_GENERICO->setObjectName(QStringLiteral("OPT_GENERICO"));
    OPT_PROYECTO = new QRadioButton(QStringLiteral("De proyecto"), frm_DHS);
    OPT_PROYECTO->setObjectName(QStringLiteral("OPT_PROYECTO"));
    auto* lt = new QHBoxLayout(frm_DHS);
    lt->addWidget(OPT_GENERICO);
    lt->addWidget(OPT_PROYECTO);
    lt->addStretch(1);
    DT_INI = fechaModelo(this, "DT_INI");
    DT_FIN = fechaModelo(this, "DT_FIN");
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"), QStringLiteral("Grabar el documento fusionado"));
    CB_NUEVO = boton(this, "CB_NUEVO", QStringLiteral("Nuevo"), QStringLiteral("Nuevo documento fusionado"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));

    QHBoxLayout* botones = filaDeBotones();
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Documento vinculado:"), CBB_VINCULADO);
    auto* vinculado = new QHBoxLayout;
    vinculado->addWidget(LB_REF);
    vinculado->addSpacing(12);
    vinculado->addWidget(LB_NOMBRE, 1);
    campos->addRow(QStringLiteral("Referencia:"), vinculado);
    campos->addRow(QStringLiteral("Documento protegido:"), CBB_DOCUMENTOS_PROTEC);
    campos->addRow(QStringLiteral("Código:"), TB_CODIGO);
    campos->addRow(QStringLiteral("Descripción corta:"), TB_DESCRIPCION_CORTA);
    campos->addRow(QStringLiteral("Descripción:"), TB_DESCRIPCION);
    campos->addRow(QStringLiteral("Nombre del fichero de datos:"), TB_FICHERO_DATOS);
    campos->addRow(frm_DHS);
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(DT_INI);
    fechas->addSpacing(12);
    fechas->addWidget(new QLabel(QStringLiteral("Fecha fin:"), this));
    fechas->addWidget(DT_FIN);
    fechas->addStretch(1);
    campos->addRow(QStringLiteral("Fecha inicio:"), fechas);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(campos);
    todo->addStretch(1);
    resize(640, 420);

    // Every field of the card is the user's work: the texts, the dates, the kind, the linked and protected
    // documents chosen.
    sigueEdiciones(this, this, [this] { cambios_ = true; });
    connect(CBB_VINCULADO, qOverload<int>(&QComboBox::activated), this, [this](int) { eligeVinculado(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_NUEVO, &QPushButton::clicked, this, [this] { CB_NUEVO_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Salir_Ventana(); });
    // The other text boxes take no more characters than the model's columns hold.
    Limita_Textos(this, QStringLiteral("USU_DOCUMENTOS_FUSIONADOS"));
}

bool NARO_FR_DOC_FUSIONADOS_ALTAS::Abrir(bool modificacion, int id, const QString& referencia)
{
    if (!tomaPeticion(QStringLiteral("Existen modificaciones no guardadas en el documento fusionado abierto."),
                      modificacion, id, referencia))
        return false;
    for (QLabel* l : {LB_REF, LB_NOMBRE, LB_ID})
        l->clear();
    TB_FICHERO_DATOS->clear();
    CB_NUEVO->setEnabled(true);
    TB_CODIGO->setEnabled(true);
    Limpia_Campos();
    OPT_GENERICO->setChecked(true);
    Carga_Vinculados();
    Carga_Protegidos();
    if (L_Modificacion) {
        TB_CODIGO->setEnabled(false);
        Cargar_Modelo();
    }
    terminaCarga();
    return true;
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::Carga_Vinculados()
{
    Proceso p(QStringLiteral("Carga_Vinculados"));
    CBB_VINCULADO->clearRows();
    OPT_GENERICO->setEnabled(true);
    const auto lista = trap([] { return modelos_fusionados::vinculados(G_Conexion); });
    if (!hayFilas(lista, QStringLiteral("No existen ficheros vinculados registrados del proyecto activo")))
        return;
    for (const modelos::Cabecera& c : *lista)
        CBB_VINCULADO->addRow({QString::number(c.id), c.codigo, c.referencia, c.descripcionCorta,
                               c.idDocumento ? QString::number(*c.idDocumento) : QString(),
                               QString::number(c.bloqueoSistema)});
    CBB_VINCULADO->setCurrentIndex(-1);
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::Carga_Protegidos()
{
    Proceso p(QStringLiteral("Carga_Protegidos"));
    CBB_DOCUMENTOS_PROTEC->clearRows();
    const auto filas = trap([] { return filasProtegidos(G_Conexion); });
    if (!filas)
        return;
    for (const QStringList& f : *filas)
        CBB_DOCUMENTOS_PROTEC->addRow(f);
    CBB_DOCUMENTOS_PROTEC->setCurrentIndex(-1);
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::eligeVinculado()
{
    LB_REF->setText(CBB_VINCULADO->columnValue(2));
    LB_NOMBRE->setText(CBB_VINCULADO->columnValue(3));
    LB_ID->setText(CBB_VINCULADO->columnValue(4));
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::Cargar_Modelo()
{
    Proceso p(QStringLiteral("Cargar_Modelo"));
    const auto f = cargaCabecera([this] { return modelos_fusionados::cargarVigente(G_Conexion, L_ID); },
                                 modelos::TablaModelo::Fusionados);
    if (!f)
        return;
    const modelos_fusionados::Fusionado& m = *f;
    (m.idProyecto != 0 ? OPT_PROYECTO : OPT_GENERICO)->setChecked(true);
    if (CBB_VINCULADO->selectByKey(QString::number(m.idVinculado)))
        eligeVinculado();
    CBB_DOCUMENTOS_PROTEC->selectByKey(QString::number(m.idProtegido));
    TB_FICHERO_DATOS->setText(m.ficheroDatos);
    CB_NUEVO->setEnabled(false);
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::Limpia_Campos()
{
    limpiaCabecera();
}

// "Nuevo" clears what was typed: with changes not saved it asks first (No by default).
void NARO_FR_DOC_FUSIONADOS_ALTAS::CB_NUEVO_Click()
{
    if (!Confirma_Descarte(cambios_, QStringLiteral("empezar uno nuevo")))
        return;
    Limpia_Campos();
    cambios_ = false;
}

bool NARO_FR_DOC_FUSIONADOS_ALTAS::grabar()
{
    Proceso p(QStringLiteral("CB_Grabar_Click"));
    Reloj espera;
    modelos_fusionados::Alta a;
    llenaAlta(a);
    a.idVinculado = CBB_VINCULADO->value().toInt();
    a.idProtegido = CBB_DOCUMENTOS_PROTEC->value().toInt();
    a.ficheroDatos = TB_FICHERO_DATOS->text();
    const auto rechazo = trap([&] { return modelos_fusionados::comprobar(G_Conexion, a); });
    if (!rechazo)
        return false;
    if (!rechazo->texto.isEmpty()) {
        MsgBox(rechazo->texto, Boton::Aceptar, Icono::Exclamacion);
        if (rechazo->campo == QLatin1String("vinculado"))
            CBB_VINCULADO->setFocus();
        else if (rechazo->campo == QLatin1String("protegido"))
            CBB_DOCUMENTOS_PROTEC->setFocus();
        else if (rechazo->campo == QLatin1String("codigo"))
            TB_CODIGO->setFocus();
        else if (rechazo->campo == QLatin1String("fichero"))
            TB_FICHERO_DATOS->setFocus();
        return false;
    }
    if (!grabaCabecera([&] { modelos_fusionados::grabar(G_Conexion, a); },
                       QStringLiteral("No se ha podido grabar el documento fusionado; queda como estaba.")))
        return false;
    TB_CODIGO->setEnabled(false);
    return true;
}

void NARO_FR_DOC_FUSIONADOS_ALTAS::CB_GRABAR_Click()
{
    grabaYCierra();
}

bool NARO_FR_DOC_FUSIONADOS_ALTAS::Salir_Ventana()
{
    return close();
}
