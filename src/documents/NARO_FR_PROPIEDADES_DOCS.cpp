#include "documents/NARO_FR_PROPIEDADES_DOCS.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/combos.h"
#include "core/ui/limite_textos.h"
#include "core/ui/ventana.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace dp = documentos_proyecto;
using controles::crear;

NARO_FR_PROPIEDADES_DOCS::NARO_FR_PROPIEDADES_DOCS(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_PROPIEDADES_DOCS"));
    setWindowTitle(QStringLiteral("Propiedades"));
    BN_GRABAR = crear<QPushButton>("BN_GRABAR", this);
    BN_GRABAR->setText(QStringLiteral("Grabar Cambios"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    LB_CATEGORIA = crear<QLabel>("LB_CATEGORIA", this);
    LB_CATEGORIA->setText(QStringLiteral("Categoria:"));
    LB_CATEGORIA->setVisible(false);
    CBB_CATEGORIAS = crear<MultiColumnCombo>("CBB_CATEGORIAS", this);
    CBB_CATEGORIAS->setColumns({QStringLiteral("Id"), QStringLiteral("Categoria")});
    CBB_CATEGORIAS->setColumnHidden(0, true);
    CBB_CATEGORIAS->setDisplayColumn(1);
    TB_ORDEN = crear<QLineEdit>("TB_ORDEN", this);
    TB_REFERENCIA = crear<QLineEdit>("TB_REFERENCIA", this);
    LB_BIS = crear<QLabel>("LB_BIS", this);
    LB_BIS->setText(QStringLiteral("Bis:"));
    TB_BIS = crear<QLineEdit>("TB_BIS", this);
    TB_NOMBRE = crear<QLineEdit>("TB_NOMBRE", this);
    LST_FICHEROS = crear<QListWidget>("LST_FICHEROS", this);
    LST_ID_FICHEROS = crear<QListWidget>("LST_ID_FICHEROS", this);
    LST_ID_FICHEROS->setVisible(false);
    CBB_ARRIBA = crear<QToolButton>("CBB_ARRIBA", this);
    CBB_ARRIBA->setArrowType(Qt::UpArrow);
    CBB_ABAJO = crear<QToolButton>("CBB_ABAJO", this);
    CBB_ABAJO->setArrowType(Qt::DownArrow);
    FR_ESTADO = crear<QGroupBox>("FR_ESTADO", this);
    FR_ESTADO->setTitle(QStringLiteral("Estado:"));
    OPT_ORIGINAL = crear<QRadioButton>("OPT_ORIGINAL", FR_ESTADO);
    OPT_ORIGINAL->setText(QStringLiteral("Master"));
    OPT_COPIA = crear<QRadioButton>("OPT_COPIA", FR_ESTADO);
    OPT_COPIA->setText(QStringLiteral("Copia"));
    FR_ESTADO->setVisible(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BN_GRABAR);
    botones->addWidget(CB_SALIR);
    botones->addStretch();
    botones->addWidget(LB_CATEGORIA);
    botones->addWidget(CBB_CATEGORIAS);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Orden:"), this), 0, 2);
    campos->addWidget(TB_ORDEN, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Referencia:"), this), 1, 0);
    campos->addWidget(TB_REFERENCIA, 1, 1);
    campos->addWidget(LB_BIS, 1, 2);
    campos->addWidget(TB_BIS, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Nombre:"), this), 2, 0);
    campos->addWidget(TB_NOMBRE, 2, 1, 1, 3);
    auto* flechas = new QVBoxLayout;
    flechas->addWidget(CBB_ARRIBA);
    flechas->addWidget(CBB_ABAJO);
    flechas->addStretch();
    auto* lista = new QHBoxLayout;
    lista->addWidget(LST_FICHEROS, 1);
    lista->addLayout(flechas);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(campos);
    todo->addLayout(lista, 1);

    connect(BN_GRABAR, &QPushButton::clicked, this, &NARO_FR_PROPIEDADES_DOCS::BN_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(CBB_ARRIBA, &QToolButton::clicked, this, &NARO_FR_PROPIEDADES_DOCS::CBB_ARRIBA_Click);
    connect(CBB_ABAJO, &QToolButton::clicked, this, &NARO_FR_PROPIEDADES_DOCS::CBB_ABAJO_Click);
}

void NARO_FR_PROPIEDADES_DOCS::showEvent(QShowEvent* e)
{
    Form_Load();
    QWidget::showEvent(e);
}

void NARO_FR_PROPIEDADES_DOCS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    resize(544, Tipo == QLatin1String("C") ? 396 : 144);
    arbol_principal::colocaJuntoAlMenu(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Carga_Pantalla();
    QApplication::restoreOverrideCursor();
}

QStringList NARO_FR_PROPIEDADES_DOCS::contenido() const
{
    QStringList c{TB_NOMBRE->text(), TB_REFERENCIA->text(), TB_BIS->text(), TB_ORDEN->text(),
                  CBB_CATEGORIAS->currentIndex() < 0 ? QString() : CBB_CATEGORIAS->columnValue(0)};
    for (int i = 0; i < LST_ID_FICHEROS->count(); ++i)
        c << LST_ID_FICHEROS->item(i)->text();
    return c;
}

bool NARO_FR_PROPIEDADES_DOCS::cambiada() const
{
    return contenido() != cargado_;
}

bool NARO_FR_PROPIEDADES_DOCS::Cerrar_Ventana_Pregunta()
{
    if (cambiada() && MsgBoxBorrar(kPreguntaCerrarSinGrabar) != Boton::Si)
        return false;
    cierreDecidido_ = true;
    const QPointer<NARO_FR_PROPIEDADES_DOCS> yo(this);
    const bool cerrada = close();
    if (yo)
        cierreDecidido_ = false;
    return cerrada;
}

// The close box asks as "Salir" does; a save or an answered question has already decided.
void NARO_FR_PROPIEDADES_DOCS::closeEvent(QCloseEvent* e)
{
    if (!cierreDecidido_ && cambiada() && MsgBoxBorrar(kPreguntaCerrarSinGrabar) != Boton::Si) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void NARO_FR_PROPIEDADES_DOCS::Carga_Pantalla()
{
    const struct Cargado {
        NARO_FR_PROPIEDADES_DOCS* w;
        ~Cargado() { w->cargado_ = w->contenido(); }
    } cargado{this};
    Proceso p(QStringLiteral("Carga_Pantalla"));
    for (QLineEdit* t : {TB_NOMBRE, TB_REFERENCIA, TB_BIS, TB_ORDEN})
        t->clear();
    LST_FICHEROS->clear();
    LST_ID_FICHEROS->clear();
    leida_.clear();
    const int proyecto = G_Proyecto.ID.toInt();
    const bool carpeta = Tipo == QLatin1String("C");
    // The name and the reference take no more characters than the folder's or document's columns hold.
    Limita_Textos(this, carpeta ? QStringLiteral("PRO_DOCUMENTOS_CARPETAS") : QStringLiteral("PRO_DOCUMENTOS_FICHEROS"));
    FR_ESTADO->setVisible(false);
    TB_BIS->setVisible(!carpeta);
    LB_BIS->setVisible(!carpeta);
    LST_FICHEROS->setVisible(carpeta);
    CBB_ARRIBA->setVisible(carpeta);
    CBB_ABAJO->setVisible(carpeta);
    LB_CATEGORIA->setVisible(!carpeta);
    CBB_CATEGORIAS->setVisible(!carpeta);
    if (carpeta) {
        const auto c = trap([&] { return dp::leeCarpeta(G_Conexion, proyecto, ID_Doc); });
        if (!c)
            return;
        leida_ = c->huella;
        TB_NOMBRE->setText(c->nombre);
        TB_REFERENCIA->setText(c->referencia);
        TB_ORDEN->setText(c->orden);
        for (const dp::LineaDocumento& l : c->documentos) {
            LST_FICHEROS->addItem(l.texto);
            LST_ID_FICHEROS->addItem(QString::number(l.id));
        }
        return;
    }
    Carga_Combo_Categorias();
    const auto d = trap([&] { return dp::leeDocumentoPropio(G_Conexion, proyecto, ID_Doc); });
    if (!d)
        return;
    leida_ = d->huella;
    const bool fijo = d->tipo == dp::kTipoResumen || d->tipo == dp::kTipoBalance;
    for (QLineEdit* t : {TB_NOMBRE, TB_REFERENCIA, TB_BIS})
        t->setEnabled(!fijo);
    TB_NOMBRE->setText(d->nombre);
    TB_REFERENCIA->setText(d->referencia);
    TB_BIS->setText(d->bis);
    TB_ORDEN->setText(d->orden);
    marca_ = d->marca;
    cursiva_ = d->cursiva;
    (cursiva_ ? OPT_COPIA : OPT_ORIGINAL)->setChecked(true);
    Pon_Valor_Combo(CBB_CATEGORIAS, d->categoria);
}

void NARO_FR_PROPIEDADES_DOCS::Carga_Combo_Categorias()
{
    Proceso p(QStringLiteral("Carga_Combo_Categorias"));
    LB_CATEGORIA->setVisible(true);
    CBB_CATEGORIAS->setVisible(true);
    CBB_CATEGORIAS->setEnabled(true);
    CBB_CATEGORIAS->clearRows();
    const auto lista = trap([] { return dp::categorias(G_Conexion); });
    if (lista)
        for (const auto& [id, nombre] : *lista)
            CBB_CATEGORIAS->addRow({id, nombre});
}

void NARO_FR_PROPIEDADES_DOCS::intercambia(int a, int b)
{
    for (QListWidget* l : {LST_FICHEROS, LST_ID_FICHEROS}) {
        const QString ta = l->item(a)->text();
        l->item(a)->setText(l->item(b)->text());
        l->item(b)->setText(ta);
    }
    LST_FICHEROS->clearSelection();
    LST_FICHEROS->setCurrentRow(-1);
}

void NARO_FR_PROPIEDADES_DOCS::CBB_ARRIBA_Click()
{
    const int i = LST_FICHEROS->currentRow();
    if (i < 0 || LST_FICHEROS->item(i)->text().isEmpty())
        return;
    if (i > 0)
        intercambia(i, i - 1);
    else
        LST_FICHEROS->setCurrentRow(-1);
}

void NARO_FR_PROPIEDADES_DOCS::CBB_ABAJO_Click()
{
    const int i = LST_FICHEROS->currentRow();
    if (i < 0 || i + 1 >= LST_FICHEROS->count() || LST_FICHEROS->item(i)->text().isEmpty())
        return;
    intercambia(i, i + 1);
}

void NARO_FR_PROPIEDADES_DOCS::BN_GRABAR_Click()
{
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    const int proyecto = G_Proyecto.ID.toInt();
    const bool carpeta = Tipo == QLatin1String("C");
    QList<int> documentos;
    for (int i = 0; i < LST_ID_FICHEROS->count(); ++i)
        documentos << LST_ID_FICHEROS->item(i)->text().toInt();
    const QString categoria = CBB_CATEGORIAS->columnValue(0);
    const auto g = trap([&] {
        if (carpeta)
            return dp::guardaCarpeta(G_Conexion, proyecto, ID_Doc, TB_NOMBRE->text(), TB_REFERENCIA->text(),
                                     TB_ORDEN->text(), documentos, leida_);
        return dp::guardaDocumento(G_Conexion, proyecto, ID_Doc, TB_NOMBRE->text(), TB_REFERENCIA->text(),
                                   TB_BIS->text(), TB_ORDEN->text(),
                                   categoria.isEmpty() ? QVariant() : QVariant(categoria), marca_, leida_);
    });
    if (!g)
        return;
    if (!g->rechazo.isEmpty()) {
        MsgBox(g->rechazo, Boton::Aceptar, Icono::Critico);
        if (g->focoReferencia)
            TB_REFERENCIA->setFocus();
        return;
    }
    if (QTreeWidgetItem* nodo = arbol_principal::nodoElegido()) {
        nodo->setText(0, g->texto);
        if (!carpeta)
            arbol_principal::ponCursiva(nodo, cursiva_);
    }
    cargado_ = contenido();  // stored: nothing left to ask about
    close();
}
