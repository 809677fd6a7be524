// The menu panel of the frame: menu types, level-1 buttons, the tree of the open button, and the
// panel's hiding and showing.
#include "mainwin/NARO_FR_MENU.h"

#include "core/catalogo_columnas.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/combos.h"
#include "core/usuario.h"
#include "mainwin/globales_menu.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kVerdadero = QStringLiteral("True");
const QString kFalso = QStringLiteral("False");

void estiloBotonMenu(QPushButton* b, bool resaltado)
{
    const QString fondo = resaltado ? QStringLiteral("rgb(77, 163, 250)") : QStringLiteral("rgb(214, 222, 249)");
    const QString encima = resaltado ? QStringLiteral("rgb(77, 163, 250)") : QStringLiteral("rgb(190, 230, 253)");
    b->setProperty("BackColor", resaltado ? QColor(77, 163, 250) : QColor(214, 222, 249));
    b->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid #9fb2d9; border-radius: 2px;"
                                    " text-align: left; padding: 2px 8px; font-weight: bold; }"
                                    " #%1:hover { background: %3; }")
                         .arg(b->objectName(), fondo, encima));
}

void anadeTipos(MultiColumnCombo* combo, const QList<menus::Entrada>& tipos)
{
    for (const menus::Entrada& t : tipos)
        if (combo->findKey(t.codigo) < 0)
            combo->addRow({t.codigo, t.descripcion, t.especial ? kVerdadero : kFalso});
}

}  // namespace

menus::Derechos NARO_FR_MENU::derechos() const
{
    return {G_Usuario.ID.toInt(), Menus_Con_Proyecto ? Proyecto_Abierto() : std::nullopt};
}

void NARO_FR_MENU::Carga_Tipos_Menu_Usuario()
{
    Proceso p(QStringLiteral("Carga_Combos_Menus_Aplicacion"));
    const QList<menus::Entrada> tipos = menus::tiposUsuario(G_Usuario.ID.toInt());
    if (tipos.isEmpty()) {
        MsgBox(QStringLiteral("Error en la carga de menus de usuario"), Boton::Aceptar, Icono::Critico);
        return;
    }
    CBB_TIPOS_MENU->clearRows();
    anadeTipos(CBB_TIPOS_MENU, tipos);
    Pon_Valor_Combo(CBB_TIPOS_MENU, CBB_TIPOS_MENU->cell(0, 0));
}

// Appends the types the project grants that the combo does not hold yet, so that running it again (the
// client button) or for a type granted both ways never lists a type twice.
void NARO_FR_MENU::Carga_Tipos_Menu_Proyecto()
{
    if (!Proyecto_Abierto()) {
        if (CBB_PROYECTOS->rows() == 0)
            return;
        if (CBB_PROYECTOS->currentIndex() < 0)
            CBB_PROYECTOS->setCurrentIndex(0);
        Carga_Variable_G_Proyecto(CBB_PROYECTOS->value());
        ponCaptionsProyecto();
    }
    if (const auto proyecto = Proyecto_Abierto()) {
        const QList<menus::Entrada> tipos = menus::tiposProyecto(G_Usuario.ID.toInt(), *proyecto);
        if (tipos.isEmpty()) {
            if (menus::hayMenusDeProyecto())
                MsgBox(QStringLiteral("Error en la carga de menu de proyecto"), Boton::Aceptar, Icono::Critico);
            return;
        }
        const QString elegido = CBB_TIPOS_MENU->value();
        anadeTipos(CBB_TIPOS_MENU, tipos);
        if (!elegido.isEmpty())
            Pon_Valor_Combo(CBB_TIPOS_MENU, elegido);
    }
    if (CBB_TIPOS_MENU->rows() > 0 && CBB_TIPOS_MENU->currentIndex() < 0)
        CBB_TIPOS_MENU->setCurrentIndex(0);
}

void NARO_FR_MENU::Carga_Menu_Tipo()
{
    Proceso p(QStringLiteral("Carga_Menu_Tipo"));
    const bool hayFilas = CBB_TIPOS_MENU->rows() > 0 && CBB_TIPOS_MENU->currentIndex() >= 0;
    const bool especial = hayFilas && CBB_TIPOS_MENU->columnValue(2) == kVerdadero;
    const int tipo = CBB_TIPOS_MENU->value().toInt();
    if (tipo == 4) {
        activaEleccionProyecto(false);
    }
    if (hayFilas && tipo != Tipo_Menu_Actual && Tipo_Menu_Actual != 0) {
        FR_EXPANSOR_NIVELES->hide();
        quitaBotones();
        Tipo_Menu_Actual = tipo;
        Carga_Menus_Nivel_1();
        Colocar_Menus();
        // The buttons of the type left are gone, and with them the reason to lock the project choice:
        // an ordinary type gives it back (a special type locks it again when its first button opens).
        if (tipo != 4 && !especial)
            activaEleccionProyecto(true);
    }
    BN_NUMEROS->setChecked(false);
    if (especial && Proyecto_Abierto() && Num_Menus_Nivel_1 > 0)
        CB_MENU_Click(1);
}

void NARO_FR_MENU::Carga_Menus_Nivel_1()
{
    Proceso p(QStringLiteral("Carga_Menus_Nivel_1"));
    Menus_Con_Proyecto = Proyecto_Abierto().has_value();
    const QList<menus::Entrada> entradas = menus::entradasNivel1(derechos(), CBB_TIPOS_MENU->value());
    Num_Menus_Nivel_1 = static_cast<int>(entradas.size());
    LST_ID_MENU_N_1->clear();
    LST_ID_MENU_N_1->addItem(QStringLiteral(" "));
    if (CBB_TIPOS_MENU->rows() > 0)
        Tipo_Menu_Actual = CBB_TIPOS_MENU->value().toInt();

    for (int i = 1; i <= Num_Menus_Nivel_1; ++i) {
        const menus::Entrada& e = entradas[i - 1];
        auto* b = new QPushButton(e.descripcion, PIC_PRINCIPAL);
        b->setObjectName(QStringLiteral("CB_MENU_%1").arg(i));
        b->setFixedHeight(300 / kTwipsPorPixel + 4);
        b->setFocusPolicy(Qt::NoFocus);
        estiloBotonMenu(b, false);
        connect(b, &QPushButton::clicked, this, [this, i] { CB_MENU_Click(i); });
        CB_MENU.push_back(b);
        LST_ID_MENU_N_1->addItem(e.codigo);

        auto* arbol = new Tree(PIC_PRINCIPAL);
        arbol->setObjectName(QStringLiteral("Arbol_Menu_%1").arg(i));
        arbol->setHeaderHidden(true);
        arbol->hide();
        connect(arbol, &QTreeWidget::itemClicked, this,
                [this, i](QTreeWidgetItem* nodo) { Arbol_Menu_NodeClick(i, nodo); });
        conectaArbol(arbol, i);
        Arbol_Menu.push_back(arbol);
    }
}

void NARO_FR_MENU::quitaBotones()
{
    while (CB_MENU.size() > 1) {
        delete Arbol_Menu.back();
        Arbol_Menu.pop_back();
        delete CB_MENU.back();
        CB_MENU.pop_back();
    }
    Num_Menus_Nivel_1 = 0;
    Menu_Abierto = 0;
}

void NARO_FR_MENU::Recarga_Menu()
{
    Proceso p(QStringLiteral("Recarga_Menu"));
    quitaBotones();
    Tipo_Menu_Actual = CBB_TIPOS_MENU->rows() > 0 ? CBB_TIPOS_MENU->value().toInt() : 0;
    Carga_Menus_Nivel_1();
    Colocar_Menus();
}

void NARO_FR_MENU::Muestra_Menu_Tipo(int tipo, int nivel)
{
    if (!Pon_Valor_Combo(CBB_TIPOS_MENU, tipo))
        return;
    Carga_Menu_Tipo();
    NIVEL_Click(nivel);
}

// After a build every button stands at the top of the strip and no tree is on show until a button is
// clicked.
void NARO_FR_MENU::Colocar_Menus()
{
    Num_Menus_Nivel_1 = static_cast<int>(Arbol_Menu.size()) - 1;
    Menu_Abierto = Num_Menus_Nivel_1;
    for (Tree* t : Arbol_Menu)
        t->hide();
    colocaTira();
}

// The strip: the buttons up to the open one, its tree taking the room left, the other buttons at the
// bottom; with no tree on show the buttons stand together at the top.
void NARO_FR_MENU::colocaTira()
{
    while (QLayoutItem* item = tira_->takeAt(0))
        delete item;
    for (int i = 1; i <= Num_Menus_Nivel_1; ++i) {
        tira_->addWidget(CB_MENU[i]);
        tira_->addWidget(Arbol_Menu[i], 1);
    }
    tira_->addStretch(0);
}

void NARO_FR_MENU::CB_MENU_Click(int Index)
{
    if (Index < 1 || Index > Num_Menus_Nivel_1 || deslizando_)
        return;
    Proceso p(QStringLiteral("CB_MENU_Click"));
    QPushButton* pulsado = CB_MENU[Index];
    pulsado->setEnabled(false);
    for (std::size_t i = 0; i < CB_MENU.size(); ++i)
        estiloBotonMenu(CB_MENU[i], static_cast<int>(i) == Index);
    Carga_Menus_Nivel_2(Index);
    Menu_Destino = Index;
    Desliza_Botones();
    Menu_Abierto = Menu_Destino;
    pulsado->setEnabled(true);
}

// The clicked button's tree opens under it while the open one closes, in about twenty steps with the
// event loop served between them, so the buttons in between slide up or down instead of jumping. A
// click that arrives meanwhile waits until this slide has left the strip in place.
void NARO_FR_MENU::Desliza_Botones()
{
    Proceso p(Menu_Destino > Menu_Abierto ? QStringLiteral("Subir_Botones") : QStringLiteral("Bajar_Botones"));
    Tree* nuevo = Arbol_Menu[Menu_Destino];
    Tree* viejo = Menu_Abierto >= 1 && Menu_Abierto <= Num_Menus_Nivel_1 && Menu_Abierto != Menu_Destino &&
                          Arbol_Menu[Menu_Abierto]->isVisible()
                      ? Arbol_Menu[Menu_Abierto]
                      : nullptr;
    const auto fin = [&] {
        for (int i = 1; i <= Num_Menus_Nivel_1; ++i) {
            Arbol_Menu[i]->setMaximumHeight(QWIDGETSIZE_MAX);
            Arbol_Menu[i]->setVisible(i == Menu_Destino);
        }
    };
    const int alto = viejo ? viejo->height() : 0;
    if (!viejo || alto <= 0 || !isVisible()) {
        fin();
        return;
    }
    deslizando_ = true;
    // 3 ms between steps for one button, 2 for two, 1 up to five, none from six on.
    const int n = std::abs(Menu_Destino - Menu_Abierto);
    const int pausa = n == 1 ? 3 : n == 2 ? 2 : n <= 5 ? 1 : 0;
    nuevo->setMaximumHeight(0);
    nuevo->show();
    constexpr int kPasos = 20;
    for (int paso = 1; paso < kPasos; ++paso) {
        const int abierto = alto * paso / kPasos;
        nuevo->setMaximumHeight(abierto);
        viejo->setMaximumHeight(alto - abierto);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (pausa > 0)
            QThread::msleep(pausa);
    }
    fin();
    deslizando_ = false;
}

void NARO_FR_MENU::Carga_Menus_Nivel_2(int Index)
{
    Proceso p(QStringLiteral("Carga_Menus_Nivel_2"));
    Tree* arbol = Arbol_Menu[Index];
    arbol->clearNodes();
    const QString codigo = LST_ID_MENU_N_1->item(Index)->text();
    QFont letra = arbol->font();

    if (menus::esEspecial(codigo)) {
        activaEleccionProyecto(false);
        BN_NUMEROS->setChecked(true);
        Cargar_Sistema_Referencia(arbol, 1, G_Proyecto.ID);
        arbol->setNodeDragging(true);
        letra.setPointSize(8);
        arbol->setFont(letra);
        FR_EXPANSOR_NIVELES->show();
        anchoParaElArbol(arbol);
        return;
    }

    const bool administracion = codigo.startsWith(QLatin1Char('4'));
    activaEleccionProyecto(!administracion);
    FR_EXPANSOR_NIVELES->hide();
    letra.setPointSize(10);
    arbol->setFont(letra);
    BN_NUMEROS->setChecked(false);
    arbol->setNodeDragging(false);
    for (const menus::Entrada& e : menus::arbolEntrada(derechos(), codigo))
        arbol->addNode(e.nivel == 2 ? QString() : e.padre, e.codigo, e.descripcion);
    anchoParaElArbol(arbol);
}

// The panel takes the width that shows the open tree's longest entry (a menu entry, a folder or a document)
// whole instead of ending it in "...":
// never past two fifths of the frame, and never narrower than the width the user left it at.
void NARO_FR_MENU::anchoParaElArbol(const QTreeWidget* arbol)
{
    if (Menu_Oculto || !PIC_PRINCIPAL->isVisible())
        return;
    const QFontMetrics fm(arbol->font());
    const int icono = (arbol->iconSize().isValid() ? arbol->iconSize().width()
                                                   : arbol->style()->pixelMetric(QStyle::PM_SmallIconSize)) +
                      4;
    int texto = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(arbol)); *it; ++it) {
        int nivel = 1;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++nivel;
        texto = qMax(texto, fm.horizontalAdvance((*it)->text(0)) + nivel * arbol->indentation() +
                                ((*it)->icon(0).isNull() ? 0 : icono));
    }
    const QMargins panel = PIC_PRINCIPAL->layout() ? PIC_PRINCIPAL->layout()->contentsMargins() : QMargins();
    const int margenes = 2 * arbol->frameWidth() + arbol->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                         panel.left() + panel.right() + 12;  // the text's own margins in its row
    const int ancho = qMax(G_Ancho_Menu / kTwipsPorPixel, qMin(texto + margenes, SPL_MENU->width() * 2 / 5));
    if (ancho != SPL_MENU->sizes().value(0))
        SPL_MENU->setSizes({ancho, qMax(1, SPL_MENU->width() - ancho)});
}

// Hides or shows the menu panel: Forzar_Mostrar shows it, else Forzar_Ocultar hides it, else it toggles.
// Hiding keeps G_Ancho_Menu, which the panel takes again when it is shown.
void NARO_FR_MENU::Ocultar_Mostrar_Menu(bool Forzar_Ocultar, bool Forzar_Mostrar)
{
    Proceso p(QStringLiteral("Ocultar_Mostrar_Menu"));
    if (Forzar_Ocultar)
        Menu_Oculto = false;
    if (Forzar_Mostrar)
        Menu_Oculto = true;
    if (!Menu_Oculto) {
        PIC_PRINCIPAL->setEnabled(false);
        PIC_PRINCIPAL->hide();
        Menu_Oculto = true;
        return;
    }
    PIC_PRINCIPAL->setEnabled(true);
    PIC_PRINCIPAL->show();
    const int ancho = G_Ancho_Menu / kTwipsPorPixel;
    SPL_MENU->setSizes({ancho, qMax(1, SPL_MENU->width() - ancho)});
    Menu_Oculto = false;
}
