// The document actions of the project tree's context menu: opening in the windows of other areas,
// stored files (open, download, reload), sign-off and properties, adding, and the printed index.
#include "mainwin/NARO_FR_MENU.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/documentos_abiertos.h"
#include "core/errores.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/interfaces/apertura_papel_rtf.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/firma.h"
#include "core/interfaces/importacion_documentos.h"
#include "core/interfaces/registros_auditoria.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "mainwin/entrega_documentos.h"
#include "mainwin/indice_papeles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/NARO_FR_MOSTRAR_EXCEL.h"
#include "printing/bloque_impresion.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

using namespace arbol_proyecto;

namespace {

const QString kVentanaHoja = QStringLiteral("NARO_FR_ABRIR_EXCEL");
const QString kVentanaHojaExterna = QStringLiteral("NARO_FR_ABRIR_EXCEL_OLE");
const QString kVisorLibros = QStringLiteral("NARO_FR_MOSTRAR_EXCEL");

int proyectoActual()
{
    return Proyecto_Abierto().value_or(0);
}

}  // namespace

QWidget* NARO_FR_MENU::ventanaUnica(const QString& nombre)
{
    if (QWidget* w = WindowRegistry::instance().findLoaded(nombre))
        return w;
    return ventanaNueva(nombre);
}

QWidget* NARO_FR_MENU::ventanaNueva(const QString& nombre)
{
    QString error;
    QWidget* w = WindowRegistry::instance().create(nombre, &error);
    if (!w)
        noDisponible(nombre);
    return w;
}

void NARO_FR_MENU::muestraNoModal(QWidget* ventana)
{
    muestraEnMarco(ventana);
}

void NARO_FR_MENU::muestraModal(QWidget* ventana)
{
    Muestra_Modal(ventana);
}

void NARO_FR_MENU::leeFirma(int documento)
{
    const auto firma = trap([&] { return arbol_proyecto::leeFirma(G_Conexion, proyectoActual(), documento); });
    const Firma f = firma && *firma ? **firma : Firma{};
    G_Doc_Referencia = f.referencia;
    G_Doc_Ini_Preparado = f.iniPreparado;
    G_Doc_Fecha_Preparado = f.fechaPreparado;
    G_Doc_Ini_Revisado = f.iniRevisado;
    G_Doc_Fecha_Revisado = f.fechaRevisado;
}

void NARO_FR_MENU::MNU_ABRIR_SUMARIA_Click()
{
    Proceso p(QStringLiteral("MNU_ABRIR_SUMARIA_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    leeFirma(idNumerico(Tree::key(nodo)).value_or(0));
    const QString nombre = QStringLiteral("NARO_FR_SUMARIAS");
    QWidget* w = ventanaNueva(nombre);
    if (auto* sumaria = interfazDe<AperturaSumaria>(w, nombre)) {
        muestraNoModal(w);
        sumaria->Lanzar_Sumaria(G_Doc_Referencia, false);
    } else if (w) {
        w->close();
    }
}

void NARO_FR_MENU::MNU_ABRIR_BALANCE_Click()
{
    Proceso p(QStringLiteral("MNU_ABRIR_BALANCE_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    leeFirma(idNumerico(Tree::key(nodo)).value_or(0));
    const QString nombre = QStringLiteral("NARO_FR_BALANCES_DE_TRABAJO");
    QWidget* w = ventanaNueva(nombre);
    if (auto* balance = interfazDe<AperturaBalanceTrabajo>(w, nombre)) {
        muestraNoModal(w);
        balance->Lanzar_Balance_Trabajo(false);
    } else if (w) {
        w->close();
    }
}

// The dynamic document, or the register lists of the two reserved codes ("V" risks, "XX" controls).
void NARO_FR_MENU::mnu_din_edit_Click()
{
    Proceso p(QStringLiteral("mnu_din_edit_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    std::optional<std::optional<FilaDocumento>> fila;
    {
        Reloj espera;
        fila =
            trap([&] { return leeDocumento(G_Conexion, proyectoActual(), idNumerico(Tree::key(nodo)).value_or(0)); });
    }
    if (!fila || !*fila || (*fila)->iddocDinamico.isNull())
        return;
    const QString codigo = (*fila)->iddocDinamico.toString();
    if (codigo == QLatin1String("V") || codigo == QLatin1String("XX")) {
        const QString nombre = codigo == QLatin1String("V") ? QStringLiteral("NARO_FR_CONSULTA_RIESGOS")
                                                            : QStringLiteral("NARO_FR_CONSULTA_CONTROLES");
        QWidget* w = nullptr;
        if (auto* registro = entrega<AperturaRegistro>(nombre, &w)) {
            registro->Prepara_Registro(ContextoRegistro{});
            muestraNoModal(w);
        }
        return;
    }
    QWidget* w = nullptr;
    if (auto* documento = entrega<AperturaDocumentoDinamico>(QStringLiteral("NARO_FR_PARRAFOS"), &w)) {
        documento->Prepara_Documento(codigo, (*fila)->id.toString());
        muestraNoModal(w);
    }
}

namespace {

// The window of the desktop's spreadsheet program that holds the stored file `idFichero`, brought to the
// front; false when none does.
bool hojaExternaAlFrente(int idFichero)
{
    const QString clave = QStringLiteral("OLE") + QString::number(idFichero);
    for (QWidget* w : WindowRegistry::instance().findAllLoaded(kVentanaHojaExterna)) {
        if (w->property(kPropiedadTag).toString() == clave) {
            w->showNormal();
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

// Hands the copy to a new spreadsheet window; returns why it could not, or "" when the window took it.
QString entregaHojaDeCalculo(QWidget* w, const ficheros_proyecto::CopiaLocal& copia)
{
    if (auto* hoja = dynamic_cast<AperturaHojaCalculo*>(w)) {
        hoja->Abrir_Documento_Excel(copia.idFichero, copia.ruta, false);
        return {};
    }
    w->close();
    return QStringLiteral("la ventana de hojas de cálculo no admite la apertura.");
}

}  // namespace

// Opens the document's stored file from a copy in the export folder: Word and PDF files in the
// desktop's program for their type; the other types in a new spreadsheet window, the one that hands
// the copy to the desktop's spreadsheet program and stores it back while the settings ask for that
// program (without that window, the copy goes to the program with nothing stored back).
void NARO_FR_MENU::MNU_FICH_ABRIR_Click()
{
    Proceso p(QStringLiteral("MNU_FICH_ABRIR_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    Reloj espera;
    const QString id = idNodo(Tree::key(nodo));
    const int documento = idNumerico(Tree::key(nodo)).value_or(0);
    const auto r = trap([&] { return ficheros_proyecto::ficheroDocumento(G_Conexion, proyectoActual(), documento); });
    if (!r)
        return;
    if (const auto* falta = std::get_if<ficheros_proyecto::FaltaFichero>(&*r)) {
        switch (*falta) {
            case ficheros_proyecto::FaltaFichero::SinCodigo:
                MsgBox(QStringLiteral("Error al abrir el fichero ID : ") + id, Boton::Aceptar, Icono::Ninguno,
                       QString());
                break;
            case ficheros_proyecto::FaltaFichero::SinTipo:
                MsgBox(QStringLiteral("Error al abrir el fichero ID (Sin tipo): ") + id, Boton::Aceptar, Icono::Ninguno,
                       QString());
                break;
            default:
                MsgBox(QStringLiteral("Error en ficheros de proyecto al abrir"), Boton::Aceptar, Icono::Critico);
                break;
        }
        return;
    }
    const auto& fichero = std::get<ficheros_proyecto::FicheroDocumento>(*r);
    const bool soloEscritorio = fichero.tipo == QLatin1String("6") || fichero.tipo == QLatin1String("8");
    const bool enPrograma = !soloEscritorio && G_Utilizar_Excel;
    // The copy of a window already open on the file may hold what the program saved and nobody stored
    // yet: it is not written over.
    if (enPrograma && hojaExternaAlFrente(fichero.idFichero))
        return;
    const auto copia = trap(
        [&] { return ficheros_proyecto::escribeCopia(G_Conexion, proyectoActual(), fichero, G_Path_Exportacion); });
    if (!copia)
        return;
    if (!copia->rechazo.isEmpty()) {
        MsgBox(copia->rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    QWidget* externa = enPrograma ? WindowRegistry::instance().create(kVentanaHojaExterna) : nullptr;
    if (soloEscritorio || (enPrograma && !externa)) {
        abreCopiaExterna(*copia);
        return;
    }
    leeFirma(documento);
    const QString fallo = externa ? entregaHojaDeCalculo(externa, *copia) : abreHojaDeCalculo(*copia);
    if (!fallo.isEmpty()) {
        QFile::remove(copia->ruta);
        MsgBox(QStringLiteral("No se ha podido abrir el documento: ") + fallo, Boton::Aceptar, Icono::Exclamacion);
    }
}

// The spreadsheet working-paper window when the program has it; until then the workbook viewer, which
// shows the copy read-only (nothing typed there could be saved back). Returns why the copy could not be
// handed over, or "" when a window took it.
QString NARO_FR_MENU::abreHojaDeCalculo(const ficheros_proyecto::CopiaLocal& copia)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (r.isRegistered(kVentanaHoja)) {
        QWidget* w = ventanaNueva(kVentanaHoja);
        return w ? entregaHojaDeCalculo(w, copia) : kFormularioNoEncontrado;
    }
    if (!r.isRegistered(kVisorLibros))
        return QStringLiteral("no hay ninguna ventana para ver hojas de cálculo.");
    QPointer<QWidget> w = ventanaNueva(kVisorLibros);
    auto* visor = qobject_cast<NARO_FR_MOSTRAR_EXCEL*>(w);
    spreadsheet::SpreadsheetView* hoja = visor ? visor->F1Book1 : nullptr;
    if (!hoja) {
        delete w;
        return QStringLiteral("no hay ninguna ventana para ver hojas de cálculo.");
    }
    try {
        Reloj espera;
        hoja->read(copia.ruta);
    } catch (const spreadsheet::Error& e) {
        delete w;
        return e.text();
    }
    hoja->setEditable(false);
    w->setWindowTitle(w->windowTitle() + QStringLiteral(": ") + QFileInfo(copia.ruta).fileName());
    muestraNoModal(w);
    return {};
}

// A copy handed to the desktop's program has no window of ours to lock, so the open itself registers
// the document as open: when another user has it, the notice asks; leaving opens nothing and continuing
// opens the copy read-only. The registration is released with the user's others when the frame unloads.
bool NARO_FR_MENU::abreCopiaExterna(const ficheros_proyecto::CopiaLocal& copia)
{
    const auto titular = trap([&] {
        return documentos_abiertos::registrar(G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO, copia.idFichero,
                                              copia.referencia, copia.bis, QFileInfo(copia.ruta).fileName());
    });
    if (!titular)
        return false;
    if (*titular && (*titular)->usuario != G_Usuario.CODIGO) {
        G_Continuar_Apertura = false;
        NARO_FR_AVISO_APERTURA aviso(this);
        aviso.L_USUARIO = (*titular)->usuario;
        aviso.L_FECHA = (*titular)->fecha;
        Muestra_Modal(&aviso);
        if (!G_Continuar_Apertura)
            return false;
        QFile::setPermissions(copia.ruta, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }
    if (abrirExterno(QUrl::fromLocalFile(copia.ruta)))
        return true;
    // No desktop program for the type: the copy is there all the same, so the user can open it by hand.
    const QFileInfo f(copia.ruta);
    MsgBox(QStringLiteral("No hay ningún programa en este equipo para abrir el fichero %1.").arg(f.fileName()) +
               QStringLiteral("\r\n\r\nLa copia está en la carpeta %1").arg(QDir::toNativeSeparators(f.absolutePath())),
           Boton::Aceptar, Icono::Exclamacion);
    return false;
}

void NARO_FR_MENU::mnu_fich_desc_Click()
{
    if (QWidget* w = ventanaUnica(QStringLiteral("NARO_FR_GUARDAR_FICHERO")))
        muestraModal(w);
}

// The import window in its reload mode, prefilled from the document; choosing the file and replacing
// the stored bytes are that window's (ficheros_proyecto::recargaFichero).
void NARO_FR_MENU::MNU_FICH_RECARGAR_Click()
{
    Proceso p(QStringLiteral("MNU_FICH_RECARGAR_Click"));
    QTreeWidgetItem* nodo = nodoSeleccionado();
    if (!nodo)
        return;
    const QString id = idNodo(Tree::key(nodo));
    const int documento = idNumerico(Tree::key(nodo)).value_or(0);
    const auto r = trap([&] { return ficheros_proyecto::ficheroDocumento(G_Conexion, proyectoActual(), documento); });
    if (!r)
        return;
    if (const auto* falta = std::get_if<ficheros_proyecto::FaltaFichero>(&*r)) {
        if (*falta == ficheros_proyecto::FaltaFichero::SinCodigo)
            MsgBox(QStringLiteral("Error al abrir el fichero ID : ") + id, Boton::Aceptar, Icono::Ninguno, QString());
        else if (*falta == ficheros_proyecto::FaltaFichero::SinTipo)
            MsgBox(QStringLiteral("Error al abrir el fichero ID (Sin tipo): ") + id, Boton::Aceptar, Icono::Ninguno,
                   QString());
        else
            MsgBox(QStringLiteral("Error en ficheros de proyecto al abrir"), Boton::Aceptar, Icono::Critico);
        return;
    }
    const auto fila = trap([&] { return leeDocumento(G_Conexion, proyectoActual(), documento); });
    if (!fila || !*fila)
        return;
    const FilaDocumento& d = **fila;
    QWidget* w = nullptr;
    auto* importacion = entrega<AperturaImportacionDocumento>(QStringLiteral("NARO_FR_IMP_DOC"), &w);
    if (!importacion)
        return;
    ContextoImportacion c;
    c.modo = ContextoImportacion::Modo::Recarga;
    c.idFichero = std::get<ficheros_proyecto::FicheroDocumento>(*r).idFichero;
    c.idCarpeta = Tree::key(nodo);
    c.nombreCarpeta = nodo->text(0);
    c.carpetaFija = true;
    c.referencia = d.referencia.toString();
    c.nombre = d.nombre.toString();
    c.tipoDocumento = d.tipo.toString();
    c.categoria = d.categoria.toString();
    c.idioma = d.idioma.toString();
    c.origen = d.origen.toString();
    importacion->Prepara_Importacion(c);
    muestraModal(w);
}

void NARO_FR_MENU::MNU_FIRMAR_Click()
{
    QTreeWidgetItem* nodo = nodoSeleccionado();
    const auto id = nodo ? idNumerico(Tree::key(nodo)) : std::nullopt;
    if (!id || claseNodo(Tree::key(nodo)) != QLatin1Char('F'))
        return;
    ID_Cod_Fichero = *id;
    QWidget* w = nullptr;
    if (auto* firma = entrega<AperturaFirma>(QStringLiteral("NARO_FR_FIRMAR"), &w)) {
        firma->Prepara_Firma(*id, nodo->text(0));
        muestraModal(w);
    }
}

void NARO_FR_MENU::MNU_PROP_DOC_Click()
{
    QTreeWidgetItem* nodo = nodoSeleccionado();
    const auto id = nodo ? idNumerico(Tree::key(nodo)) : std::nullopt;
    if (!id)
        return;
    QWidget* w = nullptr;
    if (auto* propiedades = entrega<AperturaPropiedadesDocumento>(QStringLiteral("NARO_FR_PROPIEDADES_DOCS"), &w)) {
        propiedades->Prepara_Propiedades(*id, QString(claseNodo(Tree::key(nodo))));
        muestraModal(w);
    }
}

void NARO_FR_MENU::mnu_carpeta_Click()
{
    Proceso p(QStringLiteral("mnu_carpeta_Click"));
    if (QWidget* w = ventanaUnica(QStringLiteral("NARO_FR_ALTA_SIS_REF_EN_PROY")))
        muestraModal(w);
}

// The template window puts the pointer back at the end of its load.
void NARO_FR_MENU::mnu_fichero_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* w = ventanaUnica(QStringLiteral("NARO_FR_AGREGAR_DOC"));
    if (!w) {
        QApplication::restoreOverrideCursor();
        return;
    }
    muestraModal(w);
}

void NARO_FR_MENU::mnu_fichero_vn_Click()
{
    Reloj espera;
    QWidget* w = nullptr;
    if (auto* visor = entrega<AperturaVisorVinculados>(QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR"), &w)) {
        visor->Prepara_Visor(true);
        muestraNoModal(w);
    }
}

void NARO_FR_MENU::mnu_fichero_vn_fusionado_Click()
{
    Reloj espera;
    QWidget* w = nullptr;
    if (auto* visor = entrega<AperturaVisorVinculados>(QStringLiteral("NARO_FR_DOC_FUSIONADOS_VISOR"), &w)) {
        visor->Prepara_Visor(true);
        muestraNoModal(w);
    }
}

namespace {

// A new document into the chosen folder: from a file, or a paper kept outside the program.
ContextoImportacion importacionEn(QTreeWidgetItem* nodo, bool fisico)
{
    ContextoImportacion c;
    c.idCarpeta = nodo ? Tree::key(nodo) : QString();
    c.nombreCarpeta = nodo ? nodo->text(0) : QString();
    if (fisico) {
        c.modo = ContextoImportacion::Modo::Fisico;
        c.tipoDocumento = QString::number(kTipoFisico);
        c.tipoFijo = true;
    }
    return c;
}

}  // namespace

void NARO_FR_MENU::mnu_documento_Click()
{
    Tipo = QStringLiteral("CON");
    QWidget* w = nullptr;
    if (auto* importacion = entrega<AperturaImportacionDocumento>(QStringLiteral("NARO_FR_IMP_DOC"), &w)) {
        importacion->Prepara_Importacion(importacionEn(nodoSeleccionado(), false));
        muestraModal(w);
    }
}

void NARO_FR_MENU::mnu_doc_fisico_Click()
{
    Tipo = QStringLiteral("SIN");
    QWidget* w = nullptr;
    if (auto* importacion = entrega<AperturaImportacionDocumento>(QStringLiteral("NARO_FR_IMP_DOC"), &w)) {
        importacion->Prepara_Importacion(importacionEn(nodoSeleccionado(), true));
        muestraModal(w);
    }
}

void NARO_FR_MENU::mnu_import_doc_Click()
{
    QTreeWidgetItem* nodo = nodoSeleccionado();
    QWidget* w = nullptr;
    if (auto* importacion = entrega<AperturaImportacionDocumento>(QStringLiteral("NARO_FR_IMP_DOC_PRO"), &w)) {
        importacion->Prepara_Importacion(importacionEn(nodo, false));
        muestraModal(w);
    }
}

void NARO_FR_MENU::mnu_import_rtf_Click()
{
    G_Id_Seleccionado.clear();
    abrePapelRtf(QString());
}

// The editor shows one paper: the open one stays only when the user keeps its unsaved changes; the
// same paper asked for again just comes to the front.
void NARO_FR_MENU::abrePapelRtf(const QString& id)
{
    const QString editor = QStringLiteral("NARO_FR_EDITOR_RTF");
    WindowRegistry& r = WindowRegistry::instance();
    if (QWidget* w = r.findLoaded(editor)) {
        if ((!id.isEmpty() && w->property(kPropiedadTag).toString() == id) ||
            r.closeWindow(w) == WindowRegistry::CloseResult::Refused) {
            activa(w);
            return;
        }
    }
    QWidget* w = ventanaNueva(editor);
    if (auto* e = interfazDe<AperturaPapelRtf>(w, editor)) {
        e->Abrir_Papel(id);
        if (r.isLoaded(w))
            muestraNoModal(w);
    }
}

namespace {

void lineasIndice(const QTreeWidgetItem* nodo, const QList<QIcon>& imagenes, QList<indice_papeles::Linea>& out)
{
    indice_papeles::Linea l;
    l.nivel = Tree::level(nodo);
    l.texto = nodo->text(0);
    const QBrush color = nodo->foreground(0);
    if (color.style() != Qt::NoBrush)
        l.color = color.color();
    const int imagen = Tree::image(nodo);
    if (imagen >= 1 && imagen <= imagenes.size())
        l.icono = imagenes[imagen - 1].pixmap(32, 32).toImage();
    out.append(l);
    for (int i = 0; i < nodo->childCount(); ++i)
        lineasIndice(nodo->child(i), imagenes, out);
}

}  // namespace

void NARO_FR_MENU::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    QList<indice_papeles::Linea> lineas;
    if (Arbol_Menu.size() > 1)
        for (int i = 0; i < Arbol_Menu[1]->topLevelItemCount(); ++i)
            lineasIndice(Arbol_Menu[1]->topLevelItem(i), ImageList2, lineas);

    Rellena_Bloque_Papel_Proyecto(indice_papeles::kTitulo);
    G_Imp_Orientacion = 1;
    G_Imp_Salida = 0;
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;

    NARO_FR_IMPRESION* impresion = Nueva_Ventana_Impresion();
    // A job the print service refused to start has no document to write into; the service has said why.
    if (!impresion->INICIA_IMPRESION(true)) {
        impresion->close();
        return;
    }
    trap([&] { indice_papeles::pinta(impresion->trabajo(), lineas); });
    impresion->FINALIZA_IMPRESION();
}
