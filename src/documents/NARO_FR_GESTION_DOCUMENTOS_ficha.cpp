// The record view of the template catalogue: opening a template or a new one, the type and file
// choice, the folder pickers, the save and the deletion.
#include "documents/NARO_FR_GESTION_DOCUMENTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/NARO_FR_CONSULTA_CARPETAS.h"
#include "documents/globales_carpeta.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pd = plantillas_documentos;
using controles::crear;

namespace {

enum ColumnaSistema { kSistema = 0, kNombreSistema, kReferenciaSistema, kDetalle, kCarpeta, kIdSistema, kIdCarpeta };

std::optional<int> codigo(const MultiColumnCombo* combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    bool ok = false;
    const int v = combo->columnValue(0).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void elegirCodigo(MultiColumnCombo* combo, const std::optional<int>& valor)
{
    if (!valor || !combo->selectByKey(QString::number(*valor)))
        combo->setCurrentIndex(-1);
}

std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

QWidget* NARO_FR_GESTION_DOCUMENTOS::crearPanelFicha()
{
    FR_ALTA = crear<QFrame>("FR_ALTA", this);
    FR_ALTA->setFrameShape(QFrame::Panel);
    LB_Titulo = crear<QLabel>("LB_Titulo", FR_ALTA);
    LB_Titulo->setText(QStringLiteral("ALTA DE DOCUMENTO"));
    auto* generales = crear<QLabel>("Label13", FR_ALTA);
    generales->setText(QStringLiteral("Datos generales"));
    auto* enVelmo = crear<QLabel>("Label12", FR_ALTA);
    enVelmo->setText(QStringLiteral("Datos en sistema Velmo"));
    TX_NOMBRE = crear<QLineEdit>("TX_NOMBRE", FR_ALTA);
    TX_REFERENCIA = crear<QLineEdit>("TX_REFERENCIA", FR_ALTA);
    TX_DETALLE = crear<QLineEdit>("TX_DETALLE", FR_ALTA);
    CBB_TIPO_DOC = crear<MultiColumnCombo>("CBB_TIPO_DOC", FR_ALTA);
    TX_CARPETA = crear<QLineEdit>("TX_CARPETA", FR_ALTA);
    BN_CARPETA = crear<QPushButton>("BN_CARPETA", FR_ALTA);
    BN_CARPETA->setText(QStringLiteral("..."));
    LB_ID_CARPETA = crear<QLabel>("LB_ID_CARPETA", FR_ALTA);
    LB_ID_CARPETA->hide();
    CBB_CATEGORIAS = crear<MultiColumnCombo>("CBB_CATEGORIAS", FR_ALTA);
    CBB_IDIOMA = crear<MultiColumnCombo>("CBB_IDIOMA", FR_ALTA);
    CBB_ORIGEN = crear<MultiColumnCombo>("CBB_ORIGEN", FR_ALTA);
    for (auto* c : {CBB_TIPO_DOC, CBB_CATEGORIAS, CBB_IDIOMA, CBB_ORIGEN}) {
        c->setColumns({"ID", "NOMBRE"});
        c->setDisplayColumn(1);
    }
    CK_ACTIVO = crear<QCheckBox>("CK_ACTIVO", FR_ALTA);
    CK_ACTIVO->setText(QStringLiteral("Activo"));
    LB_FICHERO = crear<QLabel>("LB_FICHERO", FR_ALTA);
    LB_FICHERO->setText(QStringLiteral("Fichero"));
    TX_FICHERO = crear<QLineEdit>("TX_FICHERO", FR_ALTA);
    BN_FICHERO = crear<QPushButton>("BN_FICHERO", FR_ALTA);
    BN_FICHERO->setText(QStringLiteral("..."));
    LST_SISTEMAS = crear<Grid>("LST_SISTEMAS", FR_ALTA);
    LST_SISTEMAS->setCols(7);
    const char* cabeceras[] = {"SISTEMA", "NOMBRE", "REFERENCIA", "DETALLE", "CARPETA", "ID_SISTEMA", "ID_CARPETA"};
    for (int c = 0; c < 7; ++c)
        LST_SISTEMAS->setColumnCaption(c, QString::fromLatin1(cabeceras[c]));
    LST_SISTEMAS->setColHidden(kIdSistema, true);
    LST_SISTEMAS->setColHidden(kIdCarpeta, true);
    LST_SISTEMAS->setEditable(true);
    BN_GRABAR = crear<QPushButton>("BN_GRABAR", FR_ALTA);
    BN_GRABAR->setText(QStringLiteral("GRABAR"));
    PowerButton1 = crear<QPushButton>("PowerButton1", FR_ALTA);
    PowerButton1->setText(QStringLiteral("SALIR"));
    LB_ID = crear<QLabel>("LB_ID", FR_ALTA);
    LB_ID->hide();

    auto* carpeta = new QHBoxLayout;
    carpeta->addWidget(TX_CARPETA, 1);
    carpeta->addWidget(BN_CARPETA);
    auto* fichero = new QHBoxLayout;
    fichero->addWidget(TX_FICHERO, 1);
    fichero->addWidget(BN_FICHERO);
    auto* campos = new QFormLayout;
    campos->addRow(generales);
    campos->addRow(QStringLiteral("Nombre corto"), TX_NOMBRE);
    campos->addRow(QStringLiteral("Referencia"), TX_REFERENCIA);
    campos->addRow(QStringLiteral("Detalle"), TX_DETALLE);
    campos->addRow(QStringLiteral("Tipo documento"), CBB_TIPO_DOC);
    campos->addRow(LB_FICHERO, fichero);
    campos->addRow(QStringLiteral("Categoria"), CBB_CATEGORIAS);
    campos->addRow(QStringLiteral("Idioma"), CBB_IDIOMA);
    campos->addRow(QStringLiteral("Origen"), CBB_ORIGEN);
    campos->addRow(CK_ACTIVO);
    campos->addRow(enVelmo);
    campos->addRow(QStringLiteral("Carpeta"), carpeta);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BN_GRABAR);
    botones->addWidget(PowerButton1);
    auto* l = new QVBoxLayout(FR_ALTA);
    l->addWidget(LB_Titulo);
    l->addLayout(campos);
    l->addWidget(LST_SISTEMAS, 1);
    l->addLayout(botones);

    NARO_FR_CONSULTA_CARPETAS::enlazaCarpeta(TX_CARPETA, LB_ID_CARPETA);
    connect(CBB_TIPO_DOC, qOverload<int>(&QComboBox::activated), this, &NARO_FR_GESTION_DOCUMENTOS::CBB_TIPO_DOC_Click);
    connect(BN_FICHERO, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::BN_FICHERO_Click);
    connect(TX_FICHERO, &QLineEdit::textEdited, this, [this] { ficheroElegido_ = true; });
    connect(BN_CARPETA, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::BN_CARPETA_Click);
    connect(BN_GRABAR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::BN_GRABAR_Click);
    connect(PowerButton1, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::PowerButton1_Click);
    connect(LST_SISTEMAS, &Grid::beforeEdit, this, [](int, int c, bool& cancelar) {
        cancelar = c < kNombreSistema || c > kDetalle;  // the folder comes from the picker only
    });
    connect(LST_SISTEMAS, &Grid::dblClick, this,
            [this] { LST_SISTEMAS_Cell(LST_SISTEMAS->col(), LST_SISTEMAS->row()); });
    return FR_ALTA;
}

void NARO_FR_GESTION_DOCUMENTOS::mostrarFichero(bool visible)
{
    LB_FICHERO->setVisible(visible);
    TX_FICHERO->setVisible(visible);
    BN_FICHERO->setVisible(visible);
}

void NARO_FR_GESTION_DOCUMENTOS::llenarSistemas()
{
    LST_SISTEMAS->clearRows();
    const auto sistemas = trap([] { return pd::sistemasVigentes(G_Conexion); });
    sistemas_ = sistemas ? *sistemas : std::vector<pd::SistemaVigente>{};
    for (const auto& s : sistemas_)
        LST_SISTEMAS->addRow(
            {s.descripcion, QString(), QString(), QString(), QString(), QString::number(s.id), QString()});
}

void NARO_FR_GESTION_DOCUMENTOS::habilitarIdentificacion(bool habilitar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{TX_NOMBRE, TX_CARPETA, BN_CARPETA, TX_REFERENCIA, TX_DETALLE,
                                                      TX_FICHERO, CBB_TIPO_DOC, CBB_ORIGEN, CBB_IDIOMA, CBB_CATEGORIAS})
        w->setEnabled(habilitar);
    CK_ACTIVO->setEnabled(true);
}

void NARO_FR_GESTION_DOCUMENTOS::CB_Nuevo_Click()
{
    Proceso p("CB_Nuevo_Click");
    llenarSistemas();
    habilitarIdentificacion(true);
    verFicha(true);
    cargada_.reset();
    ficheroElegido_ = false;
    for (QLineEdit* e : {TX_NOMBRE, TX_REFERENCIA, TX_DETALLE, TX_CARPETA, TX_FICHERO})
        e->clear();
    LB_ID->clear();
    LB_ID_CARPETA->clear();
    CBB_TIPO_DOC->setCurrentIndex(-1);
    CK_ACTIVO->setChecked(true);
    CARGA_TAG();  // an empty record holds nothing typed yet
}

void NARO_FR_GESTION_DOCUMENTOS::CB_DETALLES_Click()
{
    Proceso p("CB_DETALLES_Click");
    llenarSistemas();
    if (idActual().isEmpty())
        return;
    LST_LISTADO_DblClick();
}

void NARO_FR_GESTION_DOCUMENTOS::LST_LISTADO_DblClick()
{
    Proceso p("LST_LISTADO_DblClick");
    const auto id = numero(idActual());
    if (!id)
        return;
    llenarSistemas();
    const auto plantilla = trap([&] { return pd::cargar(G_Conexion, *id, sistemas_); });
    if (!plantilla || !*plantilla)
        return;  // gone since the list was read
    cargada_ = *plantilla;
    LB_ID->setText(QString::number(*id));
    habilitarIdentificacion(!(cargada_->sistema && *cargada_->sistema == 1));
    CARGA_FICHA();
    CARGA_TAG();
    verFicha(true);
}

void NARO_FR_GESTION_DOCUMENTOS::CARGA_FICHA()
{
    if (!cargada_)
        return;
    const pd::Plantilla& p = *cargada_;
    ficheroElegido_ = false;
    TX_NOMBRE->setText(p.nombre);
    TX_DETALLE->setText(p.detalle);
    TX_REFERENCIA->setText(p.referencia);
    elegirCodigo(CBB_TIPO_DOC, p.tipoDoc);
    CK_ACTIVO->setChecked(p.activo);
    elegirCodigo(CBB_IDIOMA, p.idioma);
    elegirCodigo(CBB_ORIGEN, p.origen);
    elegirCodigo(CBB_CATEGORIAS, p.categoria);
    TX_FICHERO->setText(p.textoFichero);
    mostrarFichero(p.ficheroVisible);
    TX_CARPETA->setText(p.textoCarpeta);  // empties LB_ID_CARPETA, set next
    LB_ID_CARPETA->setText(p.carpeta ? QString::number(*p.carpeta) : QString());
    for (int i = 0; i < static_cast<int>(p.colocaciones.size()); ++i) {
        const pd::Colocacion& c = p.colocaciones[i];
        const int r = i + LST_SISTEMAS->fixedRows();
        LST_SISTEMAS->setText(r, kNombreSistema, c.nombre);
        LST_SISTEMAS->setText(r, kReferenciaSistema, c.referencia);
        LST_SISTEMAS->setText(r, kDetalle, c.detalle);
        LST_SISTEMAS->setText(r, kCarpeta, c.carpeta);
        LST_SISTEMAS->setText(r, kIdCarpeta, c.idCarpeta ? QString::number(*c.idCarpeta) : QString());
    }
}

void NARO_FR_GESTION_DOCUMENTOS::CBB_TIPO_DOC_Click()
{
    mostrarFichero(CBB_TIPO_DOC->currentIndex() >= 0 && !CBB_TIPO_DOC->columnValue(1).isEmpty());
}

void NARO_FR_GESTION_DOCUMENTOS::BN_FICHERO_Click()
{
    Proceso p("BN_FICHERO_Click");
    const auto tipo = codigo(CBB_TIPO_DOC);
    if (!tipo)
        return;
    const auto filtro = trap([&] {
        const Recordset rs =
            G_Conexion.consulta(QStringLiteral("SELECT TIPO, EXTENSION FROM APP_TIPOS_FICHEROS WHERE ID = ?"), {*tipo});
        if (rs.Eof())
            return QString();
        const QString ext = rs.Fields("EXTENSION").toString();
        return QStringLiteral("%1 (*.%2)").arg(rs.Fields("TIPO").toString(), ext);
    });
    if (!filtro)
        return;
    const QString ruta = PideFichero(QStringLiteral("Fichero de la plantilla"), *filtro, false).value_or(QString());
    if (ruta.isEmpty())
        return;  // cancelled: the field keeps what it had
    TX_FICHERO->setText(ruta);
    ficheroElegido_ = true;
}

pd::Plantilla NARO_FR_GESTION_DOCUMENTOS::plantillaDeLaFicha() const
{
    pd::Plantilla p;
    p.id = numero(LB_ID->text());
    // The save writes over the template only while it is still as this record read it.
    if (p.id && cargada_ && cargada_->id == p.id)
        p.huella = cargada_->huella;
    p.nombre = TX_NOMBRE->text();
    p.referencia = TX_REFERENCIA->text();
    p.detalle = TX_DETALLE->text();
    p.tipoDoc = codigo(CBB_TIPO_DOC);
    p.carpeta = numero(LB_ID_CARPETA->text());
    p.textoCarpeta = TX_CARPETA->text();
    p.categoria = codigo(CBB_CATEGORIAS);
    p.idioma = codigo(CBB_IDIOMA);
    p.origen = codigo(CBB_ORIGEN);
    p.activo = CK_ACTIVO->isChecked();
    p.ficheroVisible = !TX_FICHERO->isHidden();
    p.textoFichero = TX_FICHERO->text();
    for (int r = LST_SISTEMAS->fixedRows(); r < LST_SISTEMAS->rows(); ++r)
        p.colocaciones.push_back({LST_SISTEMAS->text(r, kSistema), LST_SISTEMAS->text(r, kNombreSistema),
                                  LST_SISTEMAS->text(r, kReferenciaSistema), LST_SISTEMAS->text(r, kDetalle),
                                  LST_SISTEMAS->text(r, kCarpeta), LST_SISTEMAS->text(r, kIdSistema).toInt(),
                                  numero(LST_SISTEMAS->text(r, kIdCarpeta))});
    return p;
}

void NARO_FR_GESTION_DOCUMENTOS::BN_GRABAR_Click()
{
    Proceso p("BN_GRABAR_Click");
    const pd::Plantilla plantilla = plantillaDeLaFicha();
    {
        Proceso c("COMPROBACION_DATOS");
        const auto mensaje = trap([&] { return pd::comprobar(G_Conexion, plantilla); });
        if (!mensaje)
            return;
        if (!mensaje->isEmpty()) {
            MsgBox(*mensaje);
            return;
        }
    }
    // The stored file is read only when this record chose one: an existing template shows just its
    // file's name, which is no path to read.
    std::optional<pd::FicheroPlantilla> fichero;
    if (plantilla.ficheroVisible && (!plantilla.id || ficheroElegido_)) {
        fichero = pd::leerFichero(plantilla.textoFichero);
        if (!fichero) {
            MsgBox(QStringLiteral("No se puede leer el fichero %1").arg(plantilla.textoFichero), Boton::Aceptar,
                   Icono::Critico);
            return;
        }
    }
    std::optional<pd::Grabada> grabada;
    try {
        Reloj reloj;
        grabada = trap([&] { return pd::grabar(G_Conexion, plantilla, fichero); });
    } catch (const pd::PlantillaCambiada& e) {
        // The other user's template stays; what was typed stays on screen, still marked.
        MsgBox(e.mensaje(), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!grabada)
        return;
    LB_ID->setText(QString::number(grabada->idPlantilla));
    verFicha(false);
    recargarLista();
}

void NARO_FR_GESTION_DOCUMENTOS::CB_ELIMINAR_Click()
{
    Proceso p("CB_ELIMINAR_Click");
    const auto id = numero(idActual());
    if (!id)
        return;
    const auto borrada = trap([&] { return pd::borrar(G_Conexion, *id, G_Usuario.NIVEL); });
    if (borrada && *borrada)
        recargarLista();
}

void NARO_FR_GESTION_DOCUMENTOS::abrirSelector()
{
    auto* selector = new NARO_FR_CONSULTA_CARPETAS;
    selector->Padre = this;
    Muestra_Modal(selector, this);
}

void NARO_FR_GESTION_DOCUMENTOS::BN_CARPETA_Click()
{
    G_Carpeta_Modo = kModoCarpetaVelmo;
    abrirSelector();
}

void NARO_FR_GESTION_DOCUMENTOS::LST_SISTEMAS_Cell(int col, int row)
{
    if (col != kCarpeta || row < LST_SISTEMAS->fixedRows() || row >= LST_SISTEMAS->rows())
        return;
    G_Carpeta_Origen = LST_SISTEMAS->text(row, kIdSistema);
    G_Carpeta_Seleccion = QString::number(row);
    G_Carpeta_Modo = kModoCarpetaSistemas;
    abrirSelector();
}
