#include "documents/NARO_FR_IMP_DOC_PRO.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/copia_documentos.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "printing/almacen_proyecto.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cd = copia_documentos;
namespace imp = importacion_documentos;
namespace np = nodos_proyecto;
using controles::crear;

namespace {

struct ColumnaImpDocPro {
    const char* cabecera;
    int ancho;  // twips; 0 hidden
};
const ColumnaImpDocPro kColumnasImpDocPro[] = {{"", 0},           {"Referencia", 1400},
                                               {"Nombre", 4500},  {"Tipo", 1400},
                                               {"Carpeta", 1900}, {"", 0},
                                               {"", 0},           {"", 0},
                                               {"", 0},           {"", 0}};

MultiColumnCombo* listaImpDocPro(const char* nombre, QWidget* padre, const QStringList& columnas)
{
    auto* c = crear<MultiColumnCombo>(nombre, padre);
    c->setColumns(QStringList{QStringLiteral("ID")} + columnas);
    c->setColumnHidden(0, true);
    c->setDisplayColumn(columnas.size());
    c->setMinimumWidth(300);
    return c;
}

}  // namespace

NARO_FR_IMP_DOC_PRO::NARO_FR_IMP_DOC_PRO(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_IMP_DOC_PRO"));
    setWindowTitle(QStringLiteral("Insertar un documento de otro proyecto"));
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Agregar"));
    CB_GRABAR->setToolTip(QStringLiteral("Añade o recarga el documento en el menú."));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    CBB_PROYECTOS = listaImpDocPro("CBB_PROYECTOS", this, {QStringLiteral("Código"), QStringLiteral("Descripción")});
    CBB_PROYECTOS->setColumnHidden(1, false);
    TX_CARPETA = crear<QLineEdit>("TX_CARPETA", this);
    TX_CARPETA->setReadOnly(true);
    CBB_TIPO_DOC = listaImpDocPro("CBB_TIPO_DOC", this, {QStringLiteral("Descripción")});
    CBB_CATEGORIAS = listaImpDocPro("CBB_CATEGORIAS", this, {QStringLiteral("Descripción")});
    CBB_IDIOMA = listaImpDocPro("CBB_IDIOMA", this, {QStringLiteral("Descripción")});
    CBB_ORIGEN = listaImpDocPro("CBB_ORIGEN", this, {QStringLiteral("Descripción")});
    TX_NOMBRE = crear<QLineEdit>("TX_NOMBRE", this);
    TX_REFERENCIA = crear<QLineEdit>("TX_REFERENCIA", this);
    LB_FICHERO = crear<QLabel>("LB_FICHERO", this);
    LB_FICHERO->setText(QStringLiteral("Fichero:"));
    TX_FICHERO = crear<QLineEdit>("TX_FICHERO", this);
    GRD = crear<Grid>("GRD", this);

    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_SALIR);
    botones->addStretch();
    auto* campos = new QGridLayout;
    int fila = 0;
    const auto pon = [&](const QString& etiqueta, QWidget* campo, QLabel* lb = nullptr) {
        campos->addWidget(lb ? lb : new QLabel(etiqueta, this), fila, 0);
        campos->addWidget(campo, fila++, 1);
    };
    pon(QStringLiteral("Seleccione un proyecto:"), CBB_PROYECTOS);
    pon(QStringLiteral("Carpeta:"), TX_CARPETA);
    pon(QStringLiteral("Tipo documento:"), CBB_TIPO_DOC);
    pon(QStringLiteral("Categoria:"), CBB_CATEGORIAS);
    pon(QStringLiteral("Idioma:"), CBB_IDIOMA);
    pon(QStringLiteral("Origen:"), CBB_ORIGEN);
    pon(QStringLiteral("Nombre:"), TX_NOMBRE);
    pon(QStringLiteral("Referencia:"), TX_REFERENCIA);
    pon({}, TX_FICHERO, LB_FICHERO);
    campos->setColumnStretch(1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(campos);
    todo->addWidget(GRD, 1);
    resize(720, 600);

    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_IMP_DOC_PRO::CB_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    for (MultiColumnCombo* c : {CBB_PROYECTOS, CBB_TIPO_DOC, CBB_CATEGORIAS, CBB_IDIOMA, CBB_ORIGEN})
        connect(c, &QComboBox::activated, this, &NARO_FR_IMP_DOC_PRO::Carga_Grid);
    connect(GRD, &QAbstractItemView::clicked, this, &NARO_FR_IMP_DOC_PRO::GRD_Click);
    Form_Load();
}

void NARO_FR_IMP_DOC_PRO::showEvent(QShowEvent* e)
{
    arbol_principal::colocaJuntoAlMenu(this);
    QWidget::showEvent(e);
}

void NARO_FR_IMP_DOC_PRO::Prepara_Importacion(const ContextoImportacion& c)
{
    ID_Carpeta = c.idCarpeta;
    TX_CARPETA->setText(c.nombreCarpeta);
}

void NARO_FR_IMP_DOC_PRO::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    Carga_Combos();
    GRD->setFixedRows(1);
    GRD->clearRows();
    GRD->setCols(0);
    GRD->setEditable(false);
    GRD->setRowSelection(true);
}

void NARO_FR_IMP_DOC_PRO::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    cargando_ = true;
    const auto llena = [](MultiColumnCombo* c, const QList<QStringList>& filas) {
        c->clearRows();
        for (const QStringList& f : filas)
            c->addRow(f);
        if (c->rows() > 0)
            c->selectByKey(c->cell(0, 0));
    };
    if (const auto tipos = trap([] { return cd::tiposCopiables(G_Conexion); })) {
        QList<QStringList> filas;
        for (const auto& [id, nombre] : *tipos)
            filas << QStringList{QString::number(id), nombre};
        llena(CBB_TIPO_DOC, filas);
    }
    if (const auto proyectos = trap([] { return cd::proyectosUsuario(G_Conexion, G_Usuario.ID.toInt()); })) {
        QList<QStringList> filas;
        for (const cd::ProyectoOrigen& pr : *proyectos)
            filas << QStringList{QString::number(pr.id), pr.codigo, pr.descripcion};
        llena(CBB_PROYECTOS, filas);
    }
    const std::tuple<MultiColumnCombo*, imp::Lista, const char*> listas[] = {
        {CBB_CATEGORIAS, imp::Lista::Categorias, "Todas las categorias."},
        {CBB_IDIOMA, imp::Lista::Idiomas, "Todos los idiomas."},
        {CBB_ORIGEN, imp::Lista::Origenes, "Todos los origenes."}};
    for (const auto& [combo, lista, todas] : listas) {
        QList<QStringList> filas{{QStringLiteral("-1"), QString::fromUtf8(todas)}};
        if (const auto codigos = trap([&] { return imp::codigos(G_Conexion, lista); }))
            for (const auto& [id, nombre] : *codigos)
                filas << QStringList{id, nombre};
        llena(combo, filas);
    }
    cargando_ = false;
}

void NARO_FR_IMP_DOC_PRO::Carga_Grid()
{
    Proceso p(QStringLiteral("Carga_Grid"));
    TX_NOMBRE->clear();
    TX_REFERENCIA->clear();
    TX_FICHERO->clear();
    documento_ = 0;
    if (cargando_)
        return;
    const bool dinamicos = CBB_TIPO_DOC->value() == QString::number(cd::kTipoDinamicos);
    for (QWidget* w :
         {static_cast<QWidget*>(CBB_CATEGORIAS), static_cast<QWidget*>(CBB_IDIOMA), static_cast<QWidget*>(CBB_ORIGEN),
          static_cast<QWidget*>(TX_CARPETA), static_cast<QWidget*>(TX_NOMBRE), static_cast<QWidget*>(TX_REFERENCIA),
          static_cast<QWidget*>(TX_FICHERO), static_cast<QWidget*>(GRD)})
        w->setEnabled(!dinamicos);
    const cd::Filtro f{G_Usuario.ID.toInt(),          CBB_PROYECTOS->value().toInt(),
                       CBB_TIPO_DOC->value().toInt(), CBB_CATEGORIAS->value().toInt(),
                       CBB_IDIOMA->value().toInt(),   CBB_ORIGEN->value().toInt()};
    const auto filas = trap([&] { return cd::documentosOrigen(G_Conexion, f); });
    GRD->clearRows();
    GRD->setCols(10);
    for (int c = 0; c < 10; ++c) {
        GRD->setColumnCaption(c, QString::fromUtf8(kColumnasImpDocPro[c].cabecera));
        GRD->setColHidden(c, kColumnasImpDocPro[c].ancho == 0);
        if (kColumnasImpDocPro[c].ancho > 0) {
            GRD->setColumnWidthTwips(c, kColumnasImpDocPro[c].ancho);
            GRD->setColumnAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (!filas)
        return;
    QVector<QVector<QVariant>> datos;
    for (const QVector<QVariant>& fila : *filas) {
        QVector<QVariant> texto;
        for (const QVariant& v : fila)
            texto << (v.isNull() ? QString() : v.toString());
        datos << texto;
    }
    GRD->load(datos, {}, true);
}

// The chosen row fills the copy's data; the lists set here do not reload the grid.
void NARO_FR_IMP_DOC_PRO::GRD_Click()
{
    const int r = GRD->row();
    if (r < GRD->fixedRows() || r >= GRD->rows() || GRD->cols() < 10)
        return;
    TX_NOMBRE->setText(GRD->text(r, 2));
    TX_REFERENCIA->setText(GRD->text(r, 1));
    TX_FICHERO->setText(GRD->text(r, 5));
    documento_ = GRD->text(r, 0).toInt();
    cargando_ = true;
    const std::pair<MultiColumnCombo*, int> listas[] = {{CBB_CATEGORIAS, 7}, {CBB_ORIGEN, 8}, {CBB_IDIOMA, 9}};
    for (const auto& [combo, columna] : listas)
        if (!GRD->text(r, columna).isEmpty())
            combo->selectByKey(GRD->text(r, columna));
    cargando_ = false;
}

void NARO_FR_IMP_DOC_PRO::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    const bool dinamicos = CBB_TIPO_DOC->value() == QString::number(cd::kTipoDinamicos);
    if (dinamicos) {
        if (GRD->rows() <= GRD->fixedRows()) {
            MsgBox(QStringLiteral("El proyecto seleccionado no tiene ningún documento dinámico"), Boton::Aceptar,
                   Icono::Exclamacion);
            return;
        }
        if (copiaDinamicos())
            close();
        return;
    }
    if (documento_ == 0) {
        MsgBox(QStringLiteral("Seleccione un documento a insertar de un proyecto"), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (TX_NOMBRE->text().isEmpty() || TX_REFERENCIA->text().isEmpty()) {
        MsgBox(QStringLiteral("Faltan datos"));
        return;
    }
    if (TX_REFERENCIA->text().contains(QLatin1Char('/'))) {
        MsgBox(QStringLiteral("Carácter '/' no permitido."));
        TX_REFERENCIA->setFocus();
        return;
    }
    const auto carpeta = np::idNumerico(ID_Carpeta);
    if (np::claseNodo(ID_Carpeta) != QLatin1Char('C') || !carpeta) {
        MsgBox(QStringLiteral("Elija en el árbol del proyecto la carpeta en la que se copiará el documento."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const auto maximo = trap([&] { return impresion::maximoBis(G_Conexion, G_Proyecto.ID, TX_REFERENCIA->text()); });
    if (!maximo)
        return;
    if (*maximo)
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia, se le insertara con referencia BIS"));
    imp::DatosDocumento d;
    d.referencia = TX_REFERENCIA->text();
    d.nombre = TX_NOMBRE->text();
    d.detalle = TX_FICHERO->text();
    d.tipo = CBB_TIPO_DOC->value().toInt();
    d.carpeta = *carpeta;
    const auto codigo = [](MultiColumnCombo* c) { return c->value() == QLatin1String("-1") ? QString() : c->value(); };
    d.categoria = codigo(CBB_CATEGORIAS);
    d.idioma = codigo(CBB_IDIOMA);
    d.origen = codigo(CBB_ORIGEN);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap([&] {
        return cd::copiaDocumento(G_Conexion, G_Proyecto.ID.toInt(), G_Usuario.ID.toInt(),
                                  CBB_PROYECTOS->value().toInt(), documento_, d);
    });
    QApplication::restoreOverrideCursor();
    if (!r)
        return;
    if (!r->rechazo.isEmpty()) {
        MsgBox(r->rechazo, Boton::Aceptar, r->critico ? Icono::Critico : Icono::Exclamacion);
        return;
    }
    arbol_principal::anadeDocumento(ID_Carpeta, r->documento.id,
                                    np::textoDocumento(d.referencia, r->documento.bis, d.nombre), d.tipo);
    close();
}

// True when the window is done: the copy ran (or was refused by its rules); false when the user said No.
bool NARO_FR_IMP_DOC_PRO::copiaDinamicos()
{
    const int destino = G_Proyecto.ID.toInt();
    const auto tiene = trap([&] { return cd::tieneDinamicos(G_Conexion, destino); });
    if (!tiene)
        return false;
    if (*tiene) {
        if (MsgBoxBorrar(QStringLiteral("¿Esta seguro que desea borrar el contenido los documentos dinamicos \r de "
                                        "este proyecto?, este proceso es irreversible."),
                         Icono::Critico) != Boton::Si)
            return false;
        if (MsgBoxBorrar(QStringLiteral("Confirme la eliminacion de los contenidos"), Icono::Critico) != Boton::Si)
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap(
        [&] { return cd::copiaDinamicos(G_Conexion, destino, CBB_PROYECTOS->value().toInt(), G_Usuario.ID.toInt()); });
    QApplication::restoreOverrideCursor();
    if (r && !r->rechazo.isEmpty()) {
        MsgBox(r->rechazo, Boton::Aceptar, Icono::Informacion);
        return false;
    }
    arbol_principal::recargaArbol();
    return true;
}
