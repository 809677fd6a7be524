// The project tree of the frame: its pictures and loading, the level buttons, the context menu, the
// double-click that opens a document by its type, drag and drop, and deleting.
#include "mainwin/NARO_FR_MENU.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/registros_auditoria.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

using namespace arbol_proyecto;

namespace {

QAction* entrada(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    return a;
}

QMenu* submenu(QMenu* menu, const char* nombre, const QString& texto)
{
    QMenu* m = menu->addMenu(texto);
    m->setObjectName(QLatin1String(nombre));
    m->menuAction()->setObjectName(QLatin1String(nombre));
    return m;
}

QIcon iconoDe(const QByteArray& datos, const QIcon& porDefecto)
{
    QPixmap p;
    if (!datos.isEmpty() && p.loadFromData(datos))
        return QIcon(p);
    return porDefecto;
}

int proyectoActualMenuArbol()
{
    return Proyecto_Abierto().value_or(0);
}

// The work program of a work-program document: DETALLE holds the group, "$" and the program.
QString grupoPrograma(const FilaDocumento& d)
{
    return d.detalle.toString().section(QLatin1Char('$'), 0, 0);
}

QString idPrograma(const FilaDocumento& d)
{
    const QString detalle = d.detalle.toString();
    return detalle.contains(QLatin1Char('$')) ? detalle.section(QLatin1Char('$'), 1, 1) : QString();
}

ContextoProgramaTareas tareasDe(const FilaDocumento& d)
{
    return {grupoPrograma(d), idPrograma(d), d.id.toInt()};
}

// Every value is set, NULLs as empty or 0, so that nothing of the document opened before stays behind.
ContextoVinculado vinculadoDe(const FilaDocumento& d, const QString& id)
{
    const bool fusionado = d.tipo.toInt() == 15;
    ContextoVinculado v;
    v.modelo = d.nombre.toString();
    v.idCabecera = fusionado ? d.codFichero1.toInt() : d.codigo.toInt();
    v.referencia = id;
    v.fusionado = fusionado ? d.codFichero2.toInt() : 0;
    v.fusionadoOrigen = fusionado ? d.codigo.toInt() : 0;
    v.tipo = fusionado ? 15 : 14;
    return v;
}

}  // namespace

void NARO_FR_MENU::creaMenuContextual()
{
    mnu_1 = new QMenu(QStringLiteral("menu1"), this);
    mnu_1->setObjectName(QStringLiteral("mnu_1"));
    mnu_din = submenu(mnu_1, "mnu_din", QStringLiteral("Fichero Dinámico"));
    mnu_din_edit = entrada(mnu_din, "mnu_din_edit", QStringLiteral("Editar / Modificar"));
    mnu_din_ver_sin = entrada(mnu_din, "mnu_din_ver_sin", QStringLiteral("Ver SIN ayuda"));
    mnu_din_ver_con = entrada(mnu_din, "mnu_din_ver_con", QStringLiteral("Ver CON ayuda"));
    mnu_fich = submenu(mnu_1, "mnu_fich", QStringLiteral("Fichero"));
    mnu_fich_desc = entrada(mnu_fich, "mnu_fich_desc", QStringLiteral("Descargar fichero"));
    MNU_FICH_ABRIR = entrada(mnu_fich, "MNU_FICH_ABRIR", QStringLiteral("Abrir"));
    MNU_FICH_RECARGAR = entrada(mnu_fich, "MNU_FICH_RECARGAR", QStringLiteral("Recargar fichero"));
    MNU_SUMARIA = submenu(mnu_1, "MNU_SUMARIA", QStringLiteral("Sumaria"));
    MNU_ABRIR_SUMARIA = entrada(MNU_SUMARIA, "MNU_ABRIR_SUMARIA", QStringLiteral("Abrir Sumaria"));
    MNU_BALANCE = submenu(mnu_1, "MNU_BALANCE", QStringLiteral("Balance"));
    MNU_ABRIR_BALANCE = entrada(MNU_BALANCE, "MNU_ABRIR_BALANCE", QStringLiteral("Abrir Balance"));
    mnu_carp = submenu(mnu_1, "mnu_carp", QStringLiteral("Añadir"));
    mnu_carpeta = entrada(mnu_carp, "mnu_carpeta", QStringLiteral("Carpeta"));
    mnu_fichero = entrada(mnu_carp, "mnu_fichero", QStringLiteral("Documento plantilla"));
    mnu_fichero_vn = entrada(mnu_carp, "mnu_fichero_vn", QStringLiteral("Documento vinculado"));
    mnu_fichero_vn_fusionado = entrada(mnu_carp, "mnu_fichero_vn_fusionado", QStringLiteral("Documento fusionado"));
    mnu_documento = entrada(mnu_carp, "mnu_documento", QStringLiteral("Documento externo"));
    mnu_doc_fisico = entrada(mnu_carp, "mnu_doc_fisico", QStringLiteral("Documento fisico"));
    mnu_import_doc = entrada(mnu_carp, "mnu_import_doc", QStringLiteral("Documento de otro proyecto"));
    mnu_import_rtf = entrada(mnu_carp, "mnu_import_rtf", QStringLiteral("Insertar RTF en blanco"));
    MNU_FIRMAR = entrada(mnu_1, "MNU_FIRMAR", QStringLiteral("Firmar"));
    mnu_Eliminar = entrada(mnu_1, "mnu_Eliminar", QStringLiteral("Eliminar"));
    MNU_PROP_DOC = entrada(mnu_1, "MNU_PROP_DOC", QStringLiteral("Propiedades"));
    for (QMenu* m : {mnu_din, mnu_fich, MNU_SUMARIA, MNU_BALANCE})
        m->menuAction()->setVisible(false);

    const std::pair<QAction*, void (NARO_FR_MENU::*)()> acciones[] = {
        {mnu_din_edit, &NARO_FR_MENU::mnu_din_edit_Click},
        {mnu_fich_desc, &NARO_FR_MENU::mnu_fich_desc_Click},
        {MNU_FICH_ABRIR, &NARO_FR_MENU::MNU_FICH_ABRIR_Click},
        {MNU_FICH_RECARGAR, &NARO_FR_MENU::MNU_FICH_RECARGAR_Click},
        {MNU_ABRIR_SUMARIA, &NARO_FR_MENU::MNU_ABRIR_SUMARIA_Click},
        {MNU_ABRIR_BALANCE, &NARO_FR_MENU::MNU_ABRIR_BALANCE_Click},
        {mnu_carpeta, &NARO_FR_MENU::mnu_carpeta_Click},
        {mnu_fichero, &NARO_FR_MENU::mnu_fichero_Click},
        {mnu_fichero_vn, &NARO_FR_MENU::mnu_fichero_vn_Click},
        {mnu_fichero_vn_fusionado, &NARO_FR_MENU::mnu_fichero_vn_fusionado_Click},
        {mnu_documento, &NARO_FR_MENU::mnu_documento_Click},
        {mnu_doc_fisico, &NARO_FR_MENU::mnu_doc_fisico_Click},
        {mnu_import_doc, &NARO_FR_MENU::mnu_import_doc_Click},
        {mnu_import_rtf, &NARO_FR_MENU::mnu_import_rtf_Click},
        {MNU_FIRMAR, &NARO_FR_MENU::MNU_FIRMAR_Click},
        {mnu_Eliminar, &NARO_FR_MENU::mnu_Eliminar_Click},
        {MNU_PROP_DOC, &NARO_FR_MENU::MNU_PROP_DOC_Click},
    };
    for (const auto& [accion, manejador] : acciones)
        connect(accion, &QAction::triggered, this, manejador);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_MENU::CB_IMPRIMIR_Click);
}

// The events of a level-1 button's tree. A right press first selects the node under the pointer, and on
// empty space clears the selection (the menu of no node), so that the menu never acts on a node other
// than the one the user pointed at.
void NARO_FR_MENU::conectaArbol(Tree* arbol, int Index)
{
    connect(arbol, &Tree::nodeMousePressed, this, [this, arbol, Index](QTreeWidgetItem* nodo, Qt::MouseButton boton) {
        if (boton == Qt::RightButton && Arbol_Menu.size() > 1 && arbol == Arbol_Menu[1]) {
            if (nodo) {
                arbol->setCurrentItem(nodo);
            } else {
                arbol->clearSelection();
                arbol->setCurrentItem(nullptr);
            }
        }
        Arbol_Menu_MouseDown(Index, boton);
    });
    connect(arbol, &QTreeWidget::itemDoubleClicked, this, [this, Index] { Arbol_Menu_DblClick(Index); });
    connect(arbol, &Tree::nodeDropped, this, [this, Index](QTreeWidgetItem* origen, QTreeWidgetItem* destino) {
        Arbol_Menu_DragDrop(Index, origen, destino);
    });
    arbol->viewport()->installEventFilter(this);
}

bool NARO_FR_MENU::menuEspecial() const
{
    return CBB_TIPOS_MENU->rows() > 0 && CBB_TIPOS_MENU->currentIndex() >= 0 &&
           CBB_TIPOS_MENU->columnValue(2) == QLatin1String("True");
}

QTreeWidgetItem* NARO_FR_MENU::nodoSeleccionado() const
{
    if (Arbol_Menu.size() < 2)
        return nullptr;
    const QList<QTreeWidgetItem*> seleccion = Arbol_Menu[1]->selectedItems();
    return seleccion.isEmpty() ? nullptr : seleccion.first();
}

// A type without a stored picture takes the desktop theme's picture of its kind of file, so that a
// spreadsheet, a text and a PDF do not look alike in the tree; the standard file picture otherwise.
static QIcon iconoDeTipo(int tipo, const QIcon& respaldo)
{
    static const QHash<int, QString> temas = {
        {1, "x-office-spreadsheet"},
        {2, "x-office-document-template"},
        {3, "x-office-drawing"},
        {4, "text-x-generic-template"},
        {5, "x-office-calendar"},
        {6, "x-office-document"},
        {7, "x-office-spreadsheet"},
        {8, "text-x-preview"},
        {9, "x-office-presentation"},
        {10, "text-x-generic"},
        {11, "image-x-generic"},
        {12, "x-office-document"},
        {13, "x-office-spreadsheet-template"},
        {15, "security-high"},
        {999, "package-x-generic"},
    };
    const QString tema = temas.value(tipo);
    return tema.isEmpty() ? respaldo : QIcon::fromTheme(tema, respaldo);
}

// Pictures 1 to 4 are the folders'; then two per file type, its icon and its alert icon. A type
// without a stored picture shows the standard file picture (and a warning picture as its alert), so
// that no type takes the picture of the type before it.
void NARO_FR_MENU::Inicializa_Imagenes()
{
    Proceso p(QStringLiteral("Inicializa_Imagenes"));
    QStyle* s = style();
    ImageList2 = {s->standardIcon(QStyle::SP_DirIcon), s->standardIcon(QStyle::SP_DirClosedIcon),
                  s->standardIcon(QStyle::SP_DirLinkIcon), s->standardIcon(QStyle::SP_DriveNetIcon)};
    imagenesTipos_ = {};
    const QIcon fichero = s->standardIcon(QStyle::SP_FileIcon);
    const QIcon alerta = s->standardIcon(QStyle::SP_MessageBoxWarning);
    const auto tipos = trap([] { return iconosTipos(G_Conexion); });
    if (!tipos)
        return;
    for (const IconosTipo& t : *tipos) {
        imagenesTipos_.anadir(t.tipo);
        ImageList2 << iconoDe(t.icono, iconoDeTipo(t.tipo, fichero)) << iconoDe(t.alerta, alerta);
    }
}

void NARO_FR_MENU::Cargar_Sistema_Referencia(Tree* arbol, int Sistema, const QString& Proyecto)
{
    Q_UNUSED(Sistema);
    Proceso p(QStringLiteral("Cargar_Sistema_Referencia"));
    if (!arbol)
        return;
    arbol->setImageList(ImageList2);
    arbol->clearNodes();
    bool ok = false;
    const int proyecto = Proyecto.trimmed().toInt(&ok);
    if (!ok || proyecto == 0)
        return;
    const auto nodos = trap([&] { return cargaArbol(G_Conexion, proyecto, imagenesTipos_); });
    if (!nodos)
        return;
    for (const Nodo& n : *nodos) {
        QTreeWidgetItem* item = arbol->addNode(n.padre, n.clave, n.texto, n.imagen, n.imagen);
        if (n.color)
            Tree::setForeColor(item, *n.color);
        if (n.cursiva) {
            QFont f = item->font(0);
            f.setItalic(*n.cursiva);
            item->setFont(0, f);
        }
    }
}

void NARO_FR_MENU::NIVEL_Click(int Index)
{
    if (Arbol_Menu.size() < 2)
        return;
    Tree* arbol = Arbol_Menu[1];
    const int nivel = Index > 2 ? 9 : Index;
    for (int i = 1; i <= arbol->nodeCount(); ++i) {
        QTreeWidgetItem* n = arbol->nodeAt(i);
        n->setExpanded(Tree::level(n) < nivel + 1);
    }
    if (arbol->nodeCount() > 0) {
        QTreeWidgetItem* actual = nodoSeleccionado();
        arbol->setCurrentItem(actual ? actual : arbol->nodeAt(1));
    }
}

void NARO_FR_MENU::Arbol_Menu_MouseDown(int Index, int Button)
{
    Q_UNUSED(Index);
    Proceso p(QStringLiteral("Arbol_Menu_MouseDown"));
    if (!menuEspecial() || Button != Qt::RightButton)
        return;
    MNU_PROP_DOC->setVisible(false);
    for (QAction* a :
         {mnu_carp->menuAction(), MNU_FIRMAR, mnu_carpeta, mnu_fichero, mnu_documento, mnu_doc_fisico, mnu_import_doc})
        a->setEnabled(false);
    for (QMenu* m : {mnu_fich, MNU_SUMARIA, mnu_din, MNU_BALANCE})
        m->menuAction()->setVisible(false);
    mnu_Eliminar->setEnabled(true);

    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo) {
        mnu_carp->menuAction()->setEnabled(true);
        mnu_carpeta->setEnabled(true);
    } else if (esCarpetaSistema(nodo->text(0))) {
        // Orphans of every load are placed in "SIN CLASIFICAR": the system folders are never deleted.
        mnu_Eliminar->setEnabled(false);
    } else {
        const QString clave = Tree::key(nodo);
        const bool documento = claseNodo(clave) == QLatin1Char('F');
        if (!documento)
            for (QAction* a :
                 {mnu_carp->menuAction(), mnu_carpeta, mnu_fichero, mnu_documento, mnu_doc_fisico, mnu_import_doc})
                a->setEnabled(true);
        else
            MNU_FIRMAR->setEnabled(true);
        MNU_PROP_DOC->setVisible(true);
        if (documento) {
            const auto fila = trap(
                [&] { return leeDocumento(G_Conexion, proyectoActualMenuArbol(), idNumerico(clave).value_or(0)); });
            if (!fila)
                return;
            if (!*fila) {
                MsgBox(QStringLiteral("Error al cargar el item ") + nodo->text(0) +
                           QStringLiteral(" este item de menu es defectuoso"),
                       Boton::Aceptar, Icono::Critico);
                return;
            }
            if (!preparaMenuDocumento(**fila))
                return;
        }
    }
    mnu_1->popup(QCursor::pos());
}

// The document's entries by its type; false when a document of its type offers no menu.
bool NARO_FR_MENU::preparaMenuDocumento(const FilaDocumento& d)
{
    const int fichero1 = d.codFichero1.isNull() ? 0 : d.codFichero1.toInt();
    const int fichero2 = d.codFichero2.isNull() ? 0 : d.codFichero2.toInt();
    ID_Cod_Fichero = fichero1;
    const int tipo = d.tipo.isNull() ? -1 : d.tipo.toInt();
    switch (tipo) {
        case 1:
            MNU_FICH_ABRIR->setVisible(false);
            MNU_SUMARIA->menuAction()->setVisible(true);
            break;
        case 2:
            MNU_FICH_ABRIR->setVisible(false);
            mnu_Eliminar->setEnabled(false);
            mnu_din_ver_sin->setVisible(fichero1 > 0);
            mnu_din_ver_con->setVisible(fichero2 > 0);
            // The dynamic-document window takes the document when it is loaded; an unloaded one receives
            // it from "Editar / Modificar".
            if (QWidget* parrafos = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_PARRAFOS"))) {
                if (auto* documento =
                        interfazDe<AperturaDocumentoDinamico>(parrafos, QStringLiteral("NARO_FR_PARRAFOS")))
                    documento->Pon_Documento_Elegido(d.iddocDinamico.toString(), d.id.toString());
            }
            mnu_din->menuAction()->setVisible(true);
            break;
        case 3:
            MNU_FICH_ABRIR->setVisible(false);
            MNU_BALANCE->menuAction()->setVisible(true);
            break;
        case 4:
            break;
        case 5:
            mnu_Eliminar->setEnabled(false);
            break;
        case 6:
            MNU_FICH_ABRIR->setVisible(false);
            mnu_fich->menuAction()->setVisible(true);
            mnu_fich_desc->setVisible(true);
            break;
        case 7:
        case 8:
            MNU_FICH_ABRIR->setVisible(!d.codFichero1.isNull());
            mnu_fich->menuAction()->setVisible(true);
            break;
        case kTipoFisico:
            MNU_FICH_ABRIR->setVisible(false);
            break;
        default:
            MNU_FICH_ABRIR->setVisible(false);
            if (fichero1 == 0)
                return false;
            mnu_fich->menuAction()->setVisible(true);
            break;
    }
    return true;
}

void NARO_FR_MENU::Arbol_Menu_DblClick(int Index)
{
    Q_UNUSED(Index);
    Proceso p(QStringLiteral("Arbol_Menu_DblClick"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    const bool especial = menuEspecial();
    terminaArrastre();
    Raton_X = -1;
    if (!especial || claseNodo(Tree::key(nodo)) != QLatin1Char('F'))
        return;
    const QString id = idNodo(Tree::key(nodo));
    const auto fila = trap(
        [&] { return leeDocumento(G_Conexion, proyectoActualMenuArbol(), idNumerico(Tree::key(nodo)).value_or(0)); });
    if (!fila || !*fila)
        return;
    ID_Cod_Fichero = (*fila)->codFichero1.isNull() ? 0 : (*fila)->codFichero1.toInt();
    abrePorTipo(**fila, id);
}

// The audit-programme window, the one already loaded or a new one. A new one that cannot take the
// programme is closed again; one already loaded stays as it is.
void NARO_FR_MENU::abrePrograma(const FilaDocumento& d, const QString& id)
{
    const QString nombre = QStringLiteral("NARO_FR_LANZA_PROGRAMAS");
    const bool cargada = WindowRegistry::instance().findLoaded(nombre) != nullptr;
    QWidget* w = ventanaUnica(nombre);
    if (auto* programa = interfazDe<AperturaPrograma>(w, nombre)) {
        programa->Mostrar_Programa(grupoPrograma(d), idPrograma(d), id.toInt());
    } else if (w && !cargada) {
        w->close();
    }
}

// Opens the document in the window of its type; types 6 and the other stored files show the
// save-to-disk window, 7 and 8 open the stored file.
void NARO_FR_MENU::abrePorTipo(const FilaDocumento& d, const QString& id)
{
    switch (d.tipo.isNull() ? -1 : d.tipo.toInt()) {
        case 1:
            MNU_ABRIR_SUMARIA_Click();
            break;
        case 2:
            mnu_din_edit_Click();
            break;
        case 3:
            MNU_ABRIR_BALANCE_Click();
            break;
        case 4:
            abrePrograma(d, id);
            break;
        case 5: {
            QWidget* w = nullptr;
            if (auto* tareas = entrega<AperturaGestionTareas>(QStringLiteral("NARO_FR_GESTION_TAREAS"), &w)) {
                tareas->Prepara_Tareas_Programa(tareasDe(d));
                muestraNoModal(w);
            }
            break;
        }
        case 6:
            mnu_fich_desc_Click();
            break;
        case 7:
        case 8:
            MNU_FICH_ABRIR_Click();
            break;
        case 12:
            G_Id_Seleccionado = id;
            abrePapelRtf(id);
            break;
        case 13:
        case 15: {
            QWidget* w = nullptr;
            if (auto* vinculado =
                    entrega<AperturaDocumentoVinculado>(QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"), &w)) {
                vinculado->Prepara_Vinculado(vinculadoDe(d, id));
                muestraNoModal(w);
            }
            break;
        }
        case 14: {
            QWidget* w = nullptr;
            if (auto* registro = entrega<AperturaRegistro>(QStringLiteral("NARO_FR_CONSULTA_RIESGOS"), &w)) {
                registro->Prepara_Registro(ContextoRegistro{});
                muestraNoModal(w);
            }
            break;
        }
        case kTipoFisico:
            MNU_FICH_ABRIR->setVisible(false);
            break;
        default:
            MNU_FICH_ABRIR->setVisible(false);
            if (ID_Cod_Fichero != 0)
                mnu_fich_desc_Click();
            break;
    }
}

void NARO_FR_MENU::mnu_Eliminar_Click()
{
    Proceso p(QStringLiteral("MNU_ELIMINAR_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    const QString clave = Tree::key(nodo);
    const auto id = idNumerico(clave);
    const int proyecto = proyectoActualMenuArbol();
    const QString hijos =
        QStringLiteral("Esta carpeta no se puede borrar ya que tiene hijos, borre sus hijos antes de eliminarla");
    if (claseNodo(clave) == QLatin1Char('C')) {
        if (nodo->childCount() > 0) {
            MsgBox(hijos);
            return;
        }
        if (!id || esCarpetaSistema(nodo->text(0)))
            return;
        if (MsgBoxBorrar(QStringLiteral("¿Seguro que desea borrar la carpeta ") + nodo->text(0) +
                         QStringLiteral(" ?")) != Boton::Si)
            return;
        const auto r = trap([&] { return borrarCarpeta(G_Conexion, proyecto, *id); });
        if (!r)
            return;
        if (*r == Borrado::TieneHijos) {
            MsgBox(hijos);
            return;
        }
        Arbol_Menu[1]->removeNode(nodo);
        if (*r == Borrado::Borrado)
            MsgBox(QStringLiteral("Carpeta eliminada"));
        return;
    }
    if (claseNodo(clave) != QLatin1Char('F') || !id)
        return;
    if (MsgBoxBorrar(QStringLiteral("¿Seguro que desea borrar el fichero ") + nodo->text(0) + QStringLiteral(" ?")) !=
        Boton::Si)
        return;
    const auto r = trap([&] { return borrarDocumento(G_Conexion, proyecto, *id, G_Usuario.CODIGO); });
    if (!r)
        return;
    if (r->fin == Borrado::Abierto) {
        MsgBox(r->rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (r->fin == Borrado::NoEncontrado) {
        MsgBox(QStringLiteral("Error ficheros de proyecto"), Boton::Aceptar, Icono::Critico);
        return;
    }
    Arbol_Menu[1]->removeNode(nodo);
}
