#include "documents/NARO_FR_MANTE_SIS_REF.h"

#include "core/conexion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/servidor.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"

#include <algorithm>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cs = carpetas_sistema;
using controles::crear;

namespace {

enum Columna { kNombre = 0, kOrden, kReferencia, kClave, kPadre, kMarca, kNivel, kId, kColumnas };

const QColor kColorNueva(255, 255, 192);
const QColor kColorModificada(192, 255, 255);
const QColor kColorBorrada(255, 192, 192);
const QColor kColorLeyendaBorrada(255, 128, 128);

QLabel* muestraDeColor(const QColor& c, QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setFixedSize(24, 14);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    return l;
}

}  // namespace

NARO_FR_MANTE_SIS_REF::NARO_FR_MANTE_SIS_REF(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_MANTE_SIS_REF");
    setWindowTitle(QStringLiteral("Sistema de referencias"));
    GRID_SISTEMAS = crear<Grid>("GRID_SISTEMAS", this);
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Grabar"));
    CB_GRABAR->setToolTip(QStringLiteral("Grabar referencia"));
    CB_RECARGAR = crear<QPushButton>("CB_RECARGAR", this);
    CB_RECARGAR->setText(QStringLiteral("Recargar"));
    CB_RECARGAR->setToolTip(QStringLiteral("Recargar referencia"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla"));
    Opt_Con = crear<QRadioButton>("Opt_Con", this);
    Opt_Con->setText(QStringLiteral("Contraer"));
    opt_Exp = crear<QRadioButton>("opt_Exp", this);
    opt_Exp->setText(QStringLiteral("Expandir"));
    mnuCrear = crear<QMenu>("mnuCrear", this);
    mnuCrear->setTitle(QStringLiteral("Crear"));
    mnuSubcarpeta = mnuCrear->addAction(QStringLiteral("Crear subcarpeta"));
    mnuSubcarpeta->setObjectName("mnuSubcarpeta");
    mnuEliminar = mnuCrear->addAction(QStringLiteral("Eliminar carpeta"));
    mnuEliminar->setObjectName("mnuEliminar");
    mnuRaiz = mnuCrear->addAction(QStringLiteral("Carpeta raiz"));
    mnuRaiz->setObjectName("mnuRaiz");

    auto* leyenda = new QGridLayout;
    const std::pair<const char*, QColor> colores[] = {
        {"Nuevo:", kColorNueva}, {"Modificado:", kColorModificada}, {"Eliminado:", kColorLeyendaBorrada}};
    int fila = 0;
    for (const auto& [texto, color] : colores) {
        leyenda->addWidget(new QLabel(QString::fromUtf8(texto), this), fila, 0);
        leyenda->addWidget(muestraDeColor(color, this), fila++, 1);
    }
    auto* lado = new QVBoxLayout;
    lado->addLayout(leyenda);
    lado->addWidget(Opt_Con);
    lado->addWidget(opt_Exp);
    lado->addStretch();
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(GRID_SISTEMAS, 1);
    arriba->addLayout(lado);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_RECARGAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(botones);

    GRID_SISTEMAS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GRID_SISTEMAS, &QWidget::customContextMenuRequested, this, &NARO_FR_MANTE_SIS_REF::menuContextual);
    connect(GRID_SISTEMAS, &Grid::beforeEdit, this,
            [this](int f, int c, bool& cancelar) { cancelar = f < GRID_SISTEMAS->fixedRows() || c > kReferencia; });
    connect(GRID_SISTEMAS, &Grid::startEdit, this, &NARO_FR_MANTE_SIS_REF::alEmpezarEdicion);
    connect(GRID_SISTEMAS, &Grid::afterEdit, this, &NARO_FR_MANTE_SIS_REF::alTerminarEdicion);
    connect(GRID_SISTEMAS, &Grid::keyDown, this, &NARO_FR_MANTE_SIS_REF::alPulsarTecla);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_MANTE_SIS_REF::BN_GRABAR_Click);
    connect(CB_RECARGAR, &QPushButton::clicked, this, &NARO_FR_MANTE_SIS_REF::CB_RECARGAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_MANTE_SIS_REF::CB_SALIR_Click);
    connect(Opt_Con, &QRadioButton::clicked, this, [this] { Expande_Contrae_Arbol(false); });
    connect(opt_Exp, &QRadioButton::clicked, this, [this] { Expande_Contrae_Arbol(true); });
    connect(mnuSubcarpeta, &QAction::triggered, this, &NARO_FR_MANTE_SIS_REF::mnuSubcarpeta_Click);
    connect(mnuEliminar, &QAction::triggered, this, &NARO_FR_MANTE_SIS_REF::mnuEliminar_Click);
    connect(mnuRaiz, &QAction::triggered, this, &NARO_FR_MANTE_SIS_REF::mnuRaiz_Click);
}

void NARO_FR_MANTE_SIS_REF::showEvent(QShowEvent* e)
{
    if (!cargada_)
        Form_Load();
    Ventana::showEvent(e);
}

void NARO_FR_MANTE_SIS_REF::Form_Load()
{
    Proceso p("Form_Load");
    cargada_ = true;
    VPF_SEMAFORO.clear();
    int fondo = 0;
    Pinta_Fondo(fondo);
    Bloqueo_Pantalla_Servidor_Local(this);
    Cargar_ID_Sistema();
}

void NARO_FR_MANTE_SIS_REF::Cargar_ID_Sistema()
{
    Proceso p("Cargar_ID_Sistema");
    Reloj reloj;
    // The prints are read before the tree: a change in between makes the save refuse, never overwrite.
    // Without them the tree is not shown: a save could not tell another session's change.
    const auto leida = trap([&] { return cs::leer(G_Conexion, L_ID_SIS_REF); });
    const auto arbol = leida ? trap([&] { return cs::cargar(G_Conexion, L_ID_SIS_REF); }) : std::nullopt;
    arbol_ = arbol ? *arbol : cs::Arbol{};
    leida_ = leida;
    L_ID = 0;
    Dibuja_Arbol();
}

void NARO_FR_MANTE_SIS_REF::Dibuja_Arbol()
{
    const int filaAntes = GRID_SISTEMAS->row();
    const int colAntes = GRID_SISTEMAS->col();
    GRID_SISTEMAS->clearRows();
    GRID_SISTEMAS->setFixedRows(1);
    GRID_SISTEMAS->setCols(kColumnas);
    GRID_SISTEMAS->setEditable(true);
    GRID_SISTEMAS->setOutlineColumns(kNombre, kNivel);
    const QString cabeceras[] = {L_DES_SIS_REF,      "Orden", "Referencia", "Clave", "Padre",
                                 "Modificado/Nuevo", "Nivel", "Id"};
    for (int c = 0; c < kColumnas; ++c) {
        GRID_SISTEMAS->setColumnCaption(c, cabeceras[c]);
        GRID_SISTEMAS->setColHidden(c, c >= kClave);
    }
    GRID_SISTEMAS->setColumnWidthTwips(kOrden, 1000);
    GRID_SISTEMAS->setColumnAlignment(kOrden, Qt::AlignLeft | Qt::AlignVCenter);
    GRID_SISTEMAS->setColumnAlignment(kReferencia, Qt::AlignLeft | Qt::AlignVCenter);
    for (const auto& f : arbol_)
        GRID_SISTEMAS->addRow({f.nombre, f.orden, f.referencia, f.clave, f.padre, f.marca, f.nivel, f.id});
    for (int i = 0; i < static_cast<int>(arbol_.size()); ++i)
        pintaMarca(i);
    marcaVentana();
    ajustaAncho(kNombre);
    ajustaAncho(kReferencia);
    if (filaAntes >= 1 && filaAntes < GRID_SISTEMAS->rows())
        GRID_SISTEMAS->setCurrentCell(filaAntes, colAntes < 0 ? 0 : colAntes);
}

void NARO_FR_MANTE_SIS_REF::pintaMarca(int i)
{
    // Rows are drawn afresh with no colour, and a mark only ever changes to another mark.
    const QString& marca = arbol_.at(i).marca;
    const int r = i + GRID_SISTEMAS->fixedRows();
    if (marca == cs::kMarcaNueva)
        GRID_SISTEMAS->setCellBackColor(r, kNombre, kColorNueva);
    else if (marca == cs::kMarcaModificada)
        GRID_SISTEMAS->setCellBackColor(r, kNombre, kColorModificada);
    else if (marca == cs::kMarcaBorrada)
        GRID_SISTEMAS->setCellBackColor(r, kNombre, kColorBorrada);
    GRID_SISTEMAS->setText(r, kMarca, marca);
}

void NARO_FR_MANTE_SIS_REF::marcaVentana()
{
    // The rows' marks are the window's unsaved work: one entry for the grid while any row has one.
    const bool cambios =
        std::any_of(arbol_.begin(), arbol_.end(), [](const cs::FilaCarpeta& f) { return !f.marca.isEmpty(); });
    VPF_SEMAFORO = cambios ? QStringLiteral("$GRID_SISTEMAS$#") : QString();
    Muestra_Cambios();
}

int NARO_FR_MANTE_SIS_REF::filaActual() const
{
    const int i = GRID_SISTEMAS->row() - GRID_SISTEMAS->fixedRows();
    return i >= 0 && i < static_cast<int>(arbol_.size()) ? i : -1;
}

void NARO_FR_MANTE_SIS_REF::alEmpezarEdicion(int fila, int col)
{
    Dato_Celda_Ant = GRID_SISTEMAS->text(fila, col).trimmed();
}

void NARO_FR_MANTE_SIS_REF::alTerminarEdicion(int fila, int col)
{
    const int i = fila - GRID_SISTEMAS->fixedRows();
    if (i < 0 || i >= static_cast<int>(arbol_.size()))
        return;
    const QString texto = GRID_SISTEMAS->text(fila, col);
    cs::FilaCarpeta& f = arbol_[i];
    (col == kNombre ? f.nombre : col == kOrden ? f.orden : f.referencia) = texto;
    cs::marcarEdicion(arbol_, i, Dato_Celda_Ant, texto);
    pintaMarca(i);
    marcaVentana();
    ajustaAncho(col);
}

void NARO_FR_MANTE_SIS_REF::ajustaAncho(int col)
{
    GRID_SISTEMAS->autoSize(col);
    if (col != kNombre)
        return;
    int sangria = 0;  // the deepest folder's name must fit beside its indent
    for (int r = GRID_SISTEMAS->fixedRows(); r < GRID_SISTEMAS->rows(); ++r)
        sangria = std::max(sangria, GRID_SISTEMAS->outlineIndent(r, kNombre));
    if (sangria > 0)
        GRID_SISTEMAS->setColumnWidthTwips(
            kNombre, GRID_SISTEMAS->columnWidthTwips(kNombre) + GRID_SISTEMAS->pixelsToTwips(sangria));
}

void NARO_FR_MANTE_SIS_REF::alPulsarTecla(int& tecla, Qt::KeyboardModifiers)
{
    if (tecla != Qt::Key_Escape)
        return;
    const int i = filaActual();
    if (i >= 0 && arbol_[i].marca == cs::kMarcaNueva)
        mnuEliminar_Click();
}

void NARO_FR_MANTE_SIS_REF::menuContextual(const QPoint& donde)
{
    const QModelIndex indice = GRID_SISTEMAS->indexAt(donde);
    if (indice.isValid())
        GRID_SISTEMAS->setCurrentCell(GRID_SISTEMAS->apiRow(indice), indice.column());
    const bool enFila = filaActual() >= 0;
    mnuSubcarpeta->setEnabled(enFila);
    mnuEliminar->setEnabled(enFila);
    mnuCrear->popup(GRID_SISTEMAS->viewport()->mapToGlobal(donde));
}

void NARO_FR_MANTE_SIS_REF::mnuRaiz_Click()
{
    cs::crearRaiz(arbol_, --L_ID);
    Dibuja_Arbol();
    GRID_SISTEMAS->scrollToBottom();
}

void NARO_FR_MANTE_SIS_REF::mnuSubcarpeta_Click()
{
    const int i = filaActual();
    if (i < 0)
        return;
    if (!cs::crearSubcarpeta(arbol_, i, L_ID - 1)) {
        MsgBox(QStringLiteral("No es posible crear más de 9 niveles."));
        return;
    }
    --L_ID;
    const int col = GRID_SISTEMAS->col();
    Dibuja_Arbol();
    const int nueva = i + 1 + GRID_SISTEMAS->fixedRows();
    GRID_SISTEMAS->setCurrentCell(nueva, col >= 0 && col <= kReferencia ? col : kNombre);
    if (isVisible())
        GRID_SISTEMAS->edit(GRID_SISTEMAS->currentIndex());
}

void NARO_FR_MANTE_SIS_REF::mnuEliminar_Click()
{
    const int i = filaActual();
    if (i < 0)
        return;
    cs::eliminar(arbol_, i);
    Dibuja_Arbol();
}

void NARO_FR_MANTE_SIS_REF::Expande_Contrae_Arbol(bool expandir)
{
    for (int i = 0; i < static_cast<int>(arbol_.size()); ++i)
        GRID_SISTEMAS->setRowHidden(i, !expandir && arbol_[i].nivel > 1);
}

void NARO_FR_MANTE_SIS_REF::BN_GRABAR_Click()
{
    Proceso p("BN_GRABAR_Click");
    std::optional<std::optional<cs::Rechazo>> resultado;
    {
        Reloj reloj;
        resultado = trap([&] { return cs::grabar(G_Conexion, L_ID_SIS_REF, arbol_, leida_); });
    }
    if (!resultado)
        return;
    if (const auto& rechazo = *resultado) {
        // Nothing was written: every mark and typed cell stays.
        if (rechazo->fila > 0)
            GRID_SISTEMAS->setCurrentCell(rechazo->fila - 1 + GRID_SISTEMAS->fixedRows(), kNombre);
        MsgBox(rechazo->mensaje);
        return;
    }
    Cargar_ID_Sistema();
}

void NARO_FR_MANTE_SIS_REF::CB_RECARGAR_Click()
{
    if (!Confirma_Descarte(!VPF_SEMAFORO.isEmpty(), QStringLiteral("recargar")))
        return;  // No, the default: the tree stays as edited
    Cargar_ID_Sistema();
    opt_Exp->setChecked(true);
    Expande_Contrae_Arbol(true);
}

void NARO_FR_MANTE_SIS_REF::CB_SALIR_Click()
{
    close();  // asks, as the close box does, while a row holds a mark
}
