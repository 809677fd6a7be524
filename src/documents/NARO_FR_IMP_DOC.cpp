#include "documents/NARO_FR_IMP_DOC.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/ui/limite_textos.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_CONSULTA_CARPETA_PROYECTO.h"
#include "documents/globales_carpeta.h"
#include "documents/importacion_documentos.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "printing/almacen_proyecto.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace imp = importacion_documentos;
namespace np = nodos_proyecto;
using controles::crear;

namespace {

MultiColumnCombo* listaImpDoc(const char* nombre, QWidget* padre)
{
    auto* c = crear<MultiColumnCombo>(nombre, padre);
    c->setColumns({QStringLiteral("ID"), QStringLiteral("Descripción")});
    c->setDisplayColumn(1);
    c->setMinimumWidth(260);
    return c;
}

void llenaImpDoc(MultiColumnCombo* c, const QList<std::pair<QString, QString>>& filas)
{
    c->clearRows();
    for (const auto& [id, texto] : filas)
        c->addRow({id, texto});
    // Every list starts on its first row; the opener sets another afterwards.
    if (c->rows() > 0)
        c->selectByKey(c->cell(0, 0));
}

}  // namespace

NARO_FR_IMP_DOC::NARO_FR_IMP_DOC(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_IMP_DOC"));
    setWindowTitle(QStringLiteral("Insertar documento"));
    LB_TITULO = crear<QLabel>("LB_TITULO", this);
    LB_TITULO->setText(QStringLiteral("FICHA DE PROYECTO"));
    QFont f = LB_TITULO->font();
    f.setBold(true);
    f.setPointSize(12);
    LB_TITULO->setFont(f);
    TX_NOMBRE = crear<QLineEdit>("TX_NOMBRE", this);
    TX_REFERENCIA = crear<QLineEdit>("TX_REFERENCIA", this);
    CBB_TIPO_DOC = listaImpDoc("CBB_TIPO_DOC", this);
    TX_CARPETA = crear<QLineEdit>("TX_CARPETA", this);
    TX_CARPETA->setReadOnly(true);
    BN_CARPETA = crear<QPushButton>("BN_CARPETA", this);
    BN_CARPETA->setText(QStringLiteral("..."));
    BN_CARPETA->setToolTip(QStringLiteral("Elegir la carpeta del proyecto"));
    LB_FICHERO = crear<QLabel>("LB_FICHERO", this);
    LB_FICHERO->setText(QStringLiteral("Fichero:"));
    TX_FICHERO = crear<QLineEdit>("TX_FICHERO", this);
    BN_FICHERO = crear<QPushButton>("BN_FICHERO", this);
    BN_FICHERO->setText(QStringLiteral("..."));
    BN_FICHERO->setToolTip(QStringLiteral("Elegir el fichero a incluir"));
    CBB_CATEGORIAS = listaImpDoc("CBB_CATEGORIAS", this);
    CBB_IDIOMA = listaImpDoc("CBB_IDIOMA", this);
    CBB_ORIGEN = listaImpDoc("CBB_ORIGEN", this);
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Agregar"));
    CB_GRABAR->setToolTip(QStringLiteral("Añade o recarga el documento en el menú."));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_SALIR);
    botones->addStretch();
    auto* campos = new QGridLayout;
    int fila = 0;
    const auto pon = [&](const char* etiqueta, QWidget* campo, QWidget* boton = nullptr, QLabel* lb = nullptr) {
        if (!lb) {
            lb = new QLabel(QString::fromUtf8(etiqueta), this);
        }
        campos->addWidget(lb, fila, 0);
        campos->addWidget(campo, fila, 1);
        if (boton)
            campos->addWidget(boton, fila, 2);
        ++fila;
    };
    pon("Nombre:", TX_NOMBRE);
    pon("Referencia:", TX_REFERENCIA);
    pon("Tipo documento:", CBB_TIPO_DOC);
    pon("Carpeta:", TX_CARPETA, BN_CARPETA);
    pon("", TX_FICHERO, BN_FICHERO, LB_FICHERO);
    pon("Categoria:", CBB_CATEGORIAS);
    pon("Idioma:", CBB_IDIOMA);
    pon("Origen:", CBB_ORIGEN);
    campos->setColumnStretch(1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(LB_TITULO);
    todo->addLayout(campos);
    todo->addStretch();
    resize(620, 360);

    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_IMP_DOC::CB_Grabar_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    connect(BN_CARPETA, &QPushButton::clicked, this, &NARO_FR_IMP_DOC::BN_CARPETA_Click);
    connect(BN_FICHERO, &QPushButton::clicked, this, &NARO_FR_IMP_DOC::BN_FICHERO_Click);
    Form_Load();
    Sigue_Cambios();
    CARGA_TAG();
}

void NARO_FR_IMP_DOC::showEvent(QShowEvent* e)
{
    arbol_principal::colocaJuntoAlMenu(this);
    Ventana::showEvent(e);
}

void NARO_FR_IMP_DOC::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    Carga_Combos();
}

bool NARO_FR_IMP_DOC::recarga() const
{
    return modo_ == ContextoImportacion::Modo::Recarga;
}

void NARO_FR_IMP_DOC::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    const bool fisico = modo_ == ContextoImportacion::Modo::Fisico;
    if (const auto tipos = trap([&] { return imp::tiposDocumento(G_Conexion, fisico); }))
        llenaImpDoc(CBB_TIPO_DOC, *tipos);
    const std::pair<MultiColumnCombo*, imp::Lista> listas[] = {{CBB_CATEGORIAS, imp::Lista::Categorias},
                                                               {CBB_IDIOMA, imp::Lista::Idiomas},
                                                               {CBB_ORIGEN, imp::Lista::Origenes}};
    for (const auto& [combo, lista] : listas)
        if (const auto filas = trap([&] { return imp::codigos(G_Conexion, lista); }))
            llenaImpDoc(combo, *filas);
}

// The opener's preparation: the kind comes with it, never from what an earlier opener left behind.
void NARO_FR_IMP_DOC::Prepara_Importacion(const ContextoImportacion& c)
{
    modo_ = c.modo;
    Carga_Combos();
    Limita_Textos(QStringLiteral("PRO_DOCUMENTOS_FICHEROS"),
                  {{TX_REFERENCIA, QStringLiteral("REFERENCIA")}, {TX_NOMBRE, QStringLiteral("NOMBRE")}});
    ID_Carpeta = c.idCarpeta;
    TX_CARPETA->setText(c.nombreCarpeta);
    const bool fisico = modo_ == ContextoImportacion::Modo::Fisico;
    if (fisico) {
        CBB_TIPO_DOC->selectByKey(QString::number(np::kTipoFisico));
        CBB_TIPO_DOC->setEnabled(false);
    } else if (!c.tipoDocumento.isEmpty()) {
        CBB_TIPO_DOC->selectByKey(c.tipoDocumento);
        CBB_TIPO_DOC->setEnabled(!c.tipoFijo);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(LB_FICHERO), static_cast<QWidget*>(TX_FICHERO), static_cast<QWidget*>(BN_FICHERO)})
        w->setVisible(!fisico);
    if (!c.fichero.isEmpty()) {
        TX_FICHERO->setText(c.fichero);
        TX_FICHERO->setReadOnly(true);
        BN_FICHERO->setEnabled(false);
        MI_Nombre_Fichero = QFileInfo(c.fichero).fileName();
    }
    const std::pair<MultiColumnCombo*, QString> valores[] = {
        {CBB_CATEGORIAS, c.categoria}, {CBB_IDIOMA, c.idioma}, {CBB_ORIGEN, c.origen}};
    for (const auto& [combo, valor] : valores)
        if (!valor.trimmed().isEmpty())
            combo->selectByKey(valor.trimmed());
    const bool carpetaFija = c.carpetaFija || recarga();
    TX_CARPETA->setEnabled(!carpetaFija);
    BN_CARPETA->setEnabled(!carpetaFija);
    if (recarga()) {
        setWindowTitle(QStringLiteral("Recargar un fichero"));
        setProperty("Tag", QStringLiteral("REC"));
        CB_GRABAR->setText(QStringLiteral("Recargar"));
        ID_fichero = c.idFichero;
        TX_REFERENCIA->setText(c.referencia);
        TX_NOMBRE->setText(c.nombre);
    }
    CARGA_TAG();  // what the opener handed over is no typed work
}

void NARO_FR_IMP_DOC::BN_CARPETA_Click()
{
    if (enDialogo_)
        return;
    G_Carpeta_Modo = kModoCarpetaAnadirDoc;
    auto* selector = new NARO_FR_CONSULTA_CARPETA_PROYECTO;
    selector->setAttribute(Qt::WA_DeleteOnClose);
    selector->Padre = this;
    Muestra_Modal(selector, this);
}

void NARO_FR_IMP_DOC::BN_FICHERO_Click()
{
    Proceso p(QStringLiteral("BN_FICHERO_Click"));
    enDialogo_ = true;
    const auto filtro = trap([&] { return imp::filtroTipo(G_Conexion, CBB_TIPO_DOC->value()); });
    setEnabled(false);
    const std::optional<QString> ruta = PideFichero(QStringLiteral("Fichero a incluir"),
                                                    filtro.value_or(QStringLiteral("Todos los ficheros (*)")), false);
    setEnabled(true);
    enDialogo_ = false;
    if (!ruta)
        return;
    TX_FICHERO->setText(*ruta);
    MI_Nombre_Fichero = QFileInfo(*ruta).fileName();
    TX_FICHERO->setFocus();
}

void NARO_FR_IMP_DOC::CB_Grabar_Click()
{
    Proceso p(QStringLiteral("CB_Grabar_Click"));
    const QString referencia = TX_REFERENCIA->text();
    const QString nombre = TX_NOMBRE->text();
    if (const QString fallo = impresion::compruebaDatosDocumento({nombre, referencia}); !fallo.isEmpty()) {
        MsgBox(fallo, Boton::Aceptar, Icono::Exclamacion);
        if (fallo.contains(QLatin1Char('/')))
            TX_REFERENCIA->setFocus();
        return;
    }
    const bool conFichero = modo_ != ContextoImportacion::Modo::Fisico;
    if (conFichero && TX_FICHERO->text().isEmpty()) {
        MsgBox(QStringLiteral("El 'fichero a incluir' es obligatorio"), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (conFichero && !QFileInfo::exists(TX_FICHERO->text())) {
        MsgBox(QStringLiteral("Falta el fichero indicado, no se encuentra en la ubicacion indicada"));
        return;
    }
    bool tipoValido = false;
    const int tipo = CBB_TIPO_DOC->value().toInt(&tipoValido);
    if (!tipoValido) {
        MsgBox(QStringLiteral("Elija el tipo de documento."), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const auto carpeta = np::idNumerico(ID_Carpeta);
    if (!recarga() && (np::claseNodo(ID_Carpeta) != QLatin1Char('C') || !carpeta)) {
        MsgBox(QStringLiteral("Elija la carpeta del proyecto en la que se guardará el documento."), Boton::Aceptar,
               Icono::Exclamacion);
        return;
    }
    const int proyecto = G_Proyecto.ID.toInt();
    if (!recarga()) {
        const auto maximo = trap([&] { return impresion::maximoBis(G_Conexion, G_Proyecto.ID, referencia); });
        if (!maximo)
            return;
        if (*maximo && MsgBox(impresion::preguntaBis(referencia), Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
            return;
    }
    imp::DatosDocumento d;
    d.referencia = referencia;
    d.nombre = nombre;
    d.tipo = tipo;
    d.carpeta = carpeta.value_or(0);
    d.categoria = CBB_CATEGORIAS->value();
    d.idioma = CBB_IDIOMA->value();
    d.origen = CBB_ORIGEN->value();
    std::optional<imp::Fichero> fichero;
    if (conFichero) {
        fichero = imp::leeFichero(TX_FICHERO->text(), MI_Nombre_Fichero);
        if (!fichero) {
            MsgBox(imp::kErrorApertura, Boton::Aceptar, Icono::Critico);
            return;
        }
    }
    // A reload replaces the paper's stored file and starts it over: said first, No by default.
    if (recarga()) {
        const auto pregunta = trap([&] {
            return imp::preguntaRecarga(G_Conexion, proyecto, np::idNumerico(ID_Carpeta).value_or(0),
                                        TX_CARPETA->text(), fichero->nombre);
        });
        if (!pregunta ||
            MsgBox(*pregunta, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap([&] {
        return recarga() ? imp::recargaDocumento(G_Conexion, proyecto, ID_fichero, d, *fichero, G_Usuario.CODIGO)
                         : imp::guardaDocumento(G_Conexion, proyecto, d, fichero);
    });
    QApplication::restoreOverrideCursor();
    if (!r)
        return;
    if (!r->rechazo.isEmpty()) {
        // Nothing was stored: the window stays as typed for the user to put right.
        MsgBox(r->rechazo, Boton::Aceptar, Icono::Critico);
        return;
    }
    actualizaArbol(r->id, r->bis, tipo);
    Descargar();  // stored: nothing left to ask about
}

// The new node under its folder, or the reloaded document's node retitled; state 0's colour either way.
void NARO_FR_IMP_DOC::actualizaArbol(int id, int bis, int tipo)
{
    const QString texto = np::textoDocumento(TX_REFERENCIA->text(), bis, TX_NOMBRE->text());
    if (!recarga()) {
        arbol_principal::anadeDocumento(ID_Carpeta, id, texto, tipo);
        return;
    }
    Tree* arbol = arbol_principal::arbol();
    if (QTreeWidgetItem* nodo = arbol ? arbol->node(ID_Carpeta) : nullptr) {
        nodo->setText(0, texto);
        Tree::setForeColor(nodo, *np::colorEstado(0));
    }
}
