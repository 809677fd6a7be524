#include "printing/NARO_FR_IMPRESION.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/importacion_documentos.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "core/ui/dialogo_edicion.h"
#include "core/ui/geometria.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/almacen_proyecto.h"
#include "printing/bloque_impresion.h"
#include "printing/salida.h"
#include "printing/ui/impresora.h"
#include "printing/ui/tabla_grid.h"
#include "printing/ui/vista_previa.h"
#include "printing/vlm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace impresion;

namespace {

const QString kFicheroNoVelmo = QStringLiteral("El fichero no es de tipo VELMO");

// The files of `rutas` already on disk, other than `elegido` (the file dialogue asked about that one), are
// replaced only when the user says so; No, the default, writes nothing.
bool confirmaReemplazo(const QStringList& rutas, const QString& elegido)
{
    QStringList existentes;
    for (const QString& r : rutas)
        if (r != elegido && QFileInfo::exists(r))
            existentes << QFileInfo(r).fileName();
    if (existentes.isEmpty())
        return true;
    const QString texto =
        existentes.size() == 1
            ? QStringLiteral("Ya existe el fichero %1.\r\n¿Desea reemplazarlo?").arg(existentes.first())
            : QStringLiteral("Ya existen los ficheros %1.\r\n¿Desea reemplazarlos?")
                  .arg(existentes.join(QStringLiteral(", ")));
    return MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
}

const QString kVentanaImportacion = QStringLiteral("NARO_FR_IMP_DOC");

// The dialog naming a stored print holds typed work while its name or reference differs from the proposal.
class DialogoDatosDocumento : public DialogoEdicion {
public:
    using DialogoEdicion::DialogoEdicion;
    std::function<bool()> escrito;
    bool Hay_Cambios() const override { return escrito && escrito(); }
};

// The name and reference of a stored print, as the document-import window asks them.
std::optional<DatosDocumento> dialogoDatosDocumento(QWidget* dueno, const DatosDocumento& propuesta)
{
    DialogoDatosDocumento d(dueno);
    d.setWindowTitle(QStringLiteral("Insertar documento"));
    auto* nombre = new QLineEdit(propuesta.nombre, &d);
    nombre->setObjectName(QStringLiteral("TX_NOMBRE"));
    auto* referencia = new QLineEdit(propuesta.referencia, &d);
    referencia->setObjectName(QStringLiteral("TX_REFERENCIA"));
    auto* carpeta = new QLineEdit(QStringLiteral("SIN CLASIFICAR"), &d);
    carpeta->setObjectName(QStringLiteral("TX_CARPETA"));
    carpeta->setEnabled(false);
    auto* botones = new QDialogButtonBox(&d);
    QPushButton* grabar = botones->addButton(QStringLiteral("Agregar"), QDialogButtonBox::AcceptRole);
    grabar->setObjectName(QStringLiteral("CB_GRABAR"));
    QPushButton* salir = botones->addButton(QStringLiteral("Salir"), QDialogButtonBox::RejectRole);
    salir->setObjectName(QStringLiteral("CB_SALIR"));
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* formulario = new QFormLayout(&d);
    formulario->addRow(QStringLiteral("Nombre:"), nombre);
    formulario->addRow(QStringLiteral("Referencia:"), referencia);
    formulario->addRow(QStringLiteral("Carpeta:"), carpeta);
    formulario->addRow(botones);
    d.resize(420, d.sizeHint().height());
    d.escrito = [&] { return nombre->text() != propuesta.nombre || referencia->text() != propuesta.referencia; };
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return DatosDocumento{nombre->text(), referencia->text()};
}

// The project tree of the main window, when one is showing the project, is loaded again so that the new
// document appears; the folders the user had open stay open and the new document is selected.
void refrescaArbolProyecto(int carpeta, int documento)
{
    QWidget* ventana = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
    auto* menu = interfazDe<VentanaPrincipal>(ventana, QStringLiteral("NARO_FR_MENU"));
    if (!menu)
        return;
    const QString claveCarpeta = QStringLiteral("C") + QString::number(carpeta);
    for (Tree* arbol : ventana->findChildren<Tree*>()) {
        if (!arbol->node(claveCarpeta))
            continue;
        QStringList abiertos;
        for (int i = 1; i <= arbol->nodeCount(); ++i)
            if (arbol->nodeAt(i)->isExpanded())
                abiertos << Tree::key(arbol->nodeAt(i));
        menu->Cargar_Sistema_Referencia(arbol, 1, G_Proyecto.ID);
        for (const QString& clave : abiertos)
            if (QTreeWidgetItem* n = arbol->node(clave))
                n->setExpanded(true);
        if (QTreeWidgetItem* n = arbol->node(QStringLiteral("F") + QString::number(documento))) {
            arbol->setCurrentItem(n);
            arbol->scrollToItem(n);
        }
    }
}

}  // namespace

NARO_FR_IMPRESION::NARO_FR_IMPRESION(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_IMPRESION"));
    setWindowTitle(QStringLiteral("Impresión de documentos"));
    setAttribute(Qt::WA_DeleteOnClose);
    crearControles();
    pedirDatosDocumento = [this](const DatosDocumento& propuesta) { return dialogoDatosDocumento(this, propuesta); };
    crearImpresora = &impresion::impresoraDelSistema;
    ocultarPaneles();
    VS->setDocumento(&trabajo_.documento());
    mostrarPagina();
}

NARO_FR_IMPRESION::~NARO_FR_IMPRESION() = default;

void NARO_FR_IMPRESION::closeEvent(QCloseEvent* evento)
{
    Ventana::closeEvent(evento);
    if (!evento->isAccepted())
        return;
    if (isWindow())
        Guarda_Geometria(this, objectName());
    Limpia_Datos_Impresion();
}

void NARO_FR_IMPRESION::Cerrar_Ventana()
{
    close();
}

bool NARO_FR_IMPRESION::INICIA_IMPRESION(bool Mostrar_Pantalla)
{
    Proceso p(QStringLiteral("INICIA_IMPRESION"));
    const auto r = trap([&] {
        const std::optional<ImpresionPredeterminada> config = configuracionPredeterminada();
        if (G_Imp_Usuario == 0) {
            MsgBox(QStringLiteral("Falta completar elementos de impresión."), Boton::Aceptar);
            return false;
        }
        // Without the installation's configuration there are no margins or font to lay the page out with.
        if (!config) {
            MsgBox(kFaltaConfiguracion, Boton::Aceptar, Icono::Critico);
            return false;
        }
        const BloqueImpresion bloque = bloqueActual();
        ContextoPlantilla ctx;
        if (bloque.Con_Logotipo) {
            Proceso pl(QStringLiteral("Pintar_Logotipo"));
            const auto logo = trap([&] { return Pintar_Logotipo(bloque.Auditor, bloque.Tipo); });
            if (logo)
                ctx.logotipo = *logo;
            else
                MsgBox(QStringLiteral("Error al extraer el logotipo asociado."), Boton::Aceptar);
        }
        ctx.iniciales = G_Usuario.Iniciales;
        ctx.ahora = QDateTime::currentDateTime();
        ctx.programa = nombreYVersion();
        trabajo_.iniciar(bloque, *config, ctx);
        VS->setZoom(75);
        documentoCambiado();
        if (!Mostrar_Pantalla)
            hide();
        return true;
    });
    return r.value_or(false);
}

bool NARO_FR_IMPRESION::Pintar_Grid(Grid* grid, long)
{
    Proceso p(QStringLiteral("Pintar_Grid"));
    const auto r = trap([&] {
        if (!grid)
            throw ErrorEjecucion(91, QStringLiteral("No se ha indicado la tabla a imprimir."));
        return pintaTabla(tablaDeGrid(*grid));
    });
    return r.value_or(false);
}

bool NARO_FR_IMPRESION::Pintar_Tabla(const TablaImpresion& t)
{
    Proceso p(QStringLiteral("Pintar_Grid"));
    return trap([&] { return pintaTabla(t); }).value_or(false);
}

bool NARO_FR_IMPRESION::pintaTabla(const TablaImpresion& t)
{
    // A job that did not start has no document to add to.
    if (!trabajo_.iniciado())
        return false;
    DocumentoImpresion& d = trabajo_.documento();
    d.x = d.margenIzquierdo;
    d.y = trabajo_.inicioCuerpoGrid();
    d.parrafoVacio();
    trabajo_.pintarTabla(t);
    trabajo_.ponerUltimaRejilla(t);
    documentoCambiado();
    return true;
}

bool NARO_FR_IMPRESION::Pintar_Recordset(Recordset& REG_IMP)
{
    Proceso p(QStringLiteral("Pintar_Recordset"));
    const auto r = trap([&] {
        if (!REG_IMP.estaAbierto() || REG_IMP.Eof())
            return true;
        if (!trabajo_.iniciado())
            return false;
        DocumentoImpresion& d = trabajo_.documento();
        d.parrafoVacio();
        trabajo_.pintarTabla(tablaDeRecordset(REG_IMP, d.fuente));
        documentoCambiado();
        return true;
    });
    return r.value_or(false);
}

bool NARO_FR_IMPRESION::FINALIZA_IMPRESION()
{
    Proceso p(QStringLiteral("FINALIZA_IMPRESION"));
    const auto r = trap([&] {
        if (!trabajo_.iniciado())
            return false;
        trabajo_.finalizar();
        documentoCambiado();
        if (salidaTrabajo(trabajo_.bloque().Salida, trabajo_.configuracion().IMP_SALIDA_IMPRESORA) == Salida::Vista)
            show();
        else
            imprimirYa();
        return true;
    });
    return r.value_or(false);
}

void NARO_FR_IMPRESION::imprimirYa()
{
    std::unique_ptr<QPrinter> impresora;
    {
        Reloj espera;
        impresora = crearImpresora();
        if (impresora) {
            imprimir(trabajo_.documento(), *impresora, 1, trabajo_.documento().paginas(), ModoHoja::UnaCara);
            QApplication::processEvents();
        }
    }
    // Without a printer the document is kept in the preview rather than lost.
    if (!impresora) {
        show();
        return;
    }
    close();
}

void NARO_FR_IMPRESION::Pintar_Plantilla()
{
    Proceso p(QStringLiteral("Pintar_Plantilla"));
    trap([&] { trabajo_.pintarPlantilla(); });
}

ImagenesCabecera NARO_FR_IMPRESION::Pintar_Plantilla_EXCEL()
{
    Proceso p(QStringLiteral("Pintar_Plantilla_EXCEL"));
    const auto r = trap(
        [&] { return impresion::Pintar_Plantilla_EXCEL(trabajo_.bloque(), trabajo_.contexto(), G_Path_Exportacion); });
    return r.value_or(ImagenesCabecera{});
}

void NARO_FR_IMPRESION::documentoCambiado()
{
    VS->setDocumento(&trabajo_.documento());
    mostrarPagina();
}

void NARO_FR_IMPRESION::mostrarPagina()
{
    LB_PAGINA->setText(QStringLiteral("  %1 / %2").arg(VS->paginas() ? VS->pagina() : 0).arg(VS->paginas()));
}

void NARO_FR_IMPRESION::ocultarPaneles()
{
    PIC_Formato->hide();
    PIC_Seleccion->hide();
    PIC_Opciones->hide();
    PIC_Botones->hide();
}

void NARO_FR_IMPRESION::TBR_BARRA_Click(const QString& clave)
{
    Proceso p(QStringLiteral("TBR_BARRA_Click"));
    trap([&] {
        for (QRadioButton* b : OP_DUPLEX)
            b->setEnabled(true);
        const QString k = clave.toUpper();
        if (k == QLatin1String("ABRIR"))
            abrirFichero();
        else if (k == QLatin1String("GUARDAR"))
            modoGuardar();
        else if (k == QLatin1String("IMPRIMIR"))
            modoImprimir();
        else if (k == QLatin1String("SALIR"))
            close();
        else
            navegar(k);
    });
}

void NARO_FR_IMPRESION::modoGuardar()
{
    for (QRadioButton* b : OP_DUPLEX)
        b->setEnabled(false);
    PIC_Formato->show();
    PIC_Seleccion->show();
    PIC_Opciones->show();
    PIC_Botones->show();
    CB_IMPRIMIR->setEnabled(false);
    CB_GUARDAR->setEnabled(true);
}

void NARO_FR_IMPRESION::modoImprimir()
{
    PIC_Formato->hide();
    PIC_Seleccion->show();
    PIC_Opciones->show();
    PIC_Botones->show();
    const ModoHoja m = modoElegido_ ? modoImpresion_ : trabajo_.documento().modoHoja();
    OP_DUPLEX[m == ModoHoja::UnaCara ? 0 : m == ModoHoja::DobleCaraH ? 1 : 2]->setChecked(true);
    CB_IMPRIMIR->setEnabled(true);
    CB_GUARDAR->setEnabled(false);
}

void NARO_FR_IMPRESION::navegar(const QString& k)
{
    Reloj espera;
    if (k == QLatin1String("PGUP"))
        VS->setPagina(VS->pagina() - 1);
    else if (k == QLatin1String("PGDN"))
        VS->setPagina(VS->pagina() + 1);
    else if (k == QLatin1String("PRIMERA"))
        VS->setPagina(1);
    else if (k == QLatin1String("ULTIMA"))
        VS->setPagina(VS->paginas());
    else if (k == QLatin1String("ZOOM-") && VS->zoom() > 20)
        VS->setZoom(VS->zoom() - 20);
    else if (k == QLatin1String("ZOOM+") && VS->zoom() != 0 && VS->zoom() <= 360)
        VS->setZoom(VS->zoom() + 20);
    mostrarPagina();
}

QString NARO_FR_IMPRESION::pedirFichero(const QString& titulo, const QString& filtro, const QString& carpeta,
                                        bool guardar)
{
    // The dialogues start in the folder asked for, else in the user's documents; a save suggests the
    // document's title as the file name.
    const QString inicio =
        guardar ? Inicio_Dialogo_Fichero(carpeta, G_Imp_Titulo, filtro) : Inicio_Dialogo_Fichero(carpeta);
    return PideFichero(titulo, filtro, guardar, inicio).value_or(QString());
}

void NARO_FR_IMPRESION::abrirFichero()
{
    for (QRadioButton* b : OP_DUPLEX)
        b->setEnabled(false);
    const QString nombre = pedirFichero(QStringLiteral("Abrir fichero"), QStringLiteral("*.VLM"), {}, false).trimmed();
    if (nombre.isEmpty())
        return;
    if (!QFileInfo::exists(nombre)) {
        MsgBox(QStringLiteral("El fichero no existe"), Boton::Aceptar, Icono::Critico);
        return;
    }
    if (!nombre.right(4).toUpper().endsWith(QLatin1String(".VLM"))) {
        MsgBox(kFicheroNoVelmo, Boton::Aceptar, Icono::Critico);
        return;
    }
    cargarDocumento(nombre);
}

void NARO_FR_IMPRESION::cargarDocumento(const QString& ruta)
{
    Reloj espera;
    try {
        trabajo_.cargar(ruta);
    } catch (const ErrorEjecucion& e) {
        // A damaged or foreign file is refused whole; the document shown stays as it was.
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return;
    }
    documentoCambiado();
}

void NARO_FR_IMPRESION::ABRE_DOCUMENTO(const QString& Ruta_Y_Nombre_Archivo)
{
    ocultarPaneles();
    cargarDocumento(Ruta_Y_Nombre_Archivo);
    show();
}

RangoPaginas NARO_FR_IMPRESION::Dame_Rango_Paginas() const
{
    const Rango r = opt_Doc->isChecked()            ? Rango::Todo
                    : opt_Pag_Act->isChecked()      ? Rango::PaginaActual
                    : opt_Hasta_Actual->isChecked() ? Rango::HastaActual
                    : opt_Hasta_Final->isChecked()  ? Rango::DesdeActual
                                                    : Rango::Seleccion;
    return impresion::Dame_Rango_Paginas(r, VS->pagina(), VS->paginas(), LB_DESDE->text(), LB_HASTA->text());
}

ModoHoja NARO_FR_IMPRESION::opcionHoja() const
{
    if (OP_DUPLEX[0]->isChecked())
        return ModoHoja::UnaCara;
    return OP_DUPLEX[1]->isChecked() ? ModoHoja::DobleCaraH : ModoHoja::DobleCaraV;
}

void NARO_FR_IMPRESION::CB_GUARDAR_Click()
{
    Proceso p(QStringLiteral("CB_GUARDAR_Click"));
    trap([&] {
        const QString filtro = opt_VLM->isChecked()     ? QStringLiteral("*.vlm")
                               : opt_PDF->isChecked()   ? QStringLiteral("*.pdf")
                               : opt_Excel->isChecked() ? QStringLiteral("*.xlsx")
                                                        : QStringLiteral("*.*");
        const QString nombre = pedirFichero(QStringLiteral("Guardar fichero"), filtro, {}, true);
        if (!nombre.isEmpty()) {
            Reloj espera;
            const QString base = nombreBase(nombre);
            RangoPaginas rango;
            try {
                rango = Dame_Rango_Paginas();
            } catch (const ErrorEjecucion& e) {
                MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Exclamacion);
                return;
            }
            const bool vlm = opt_Ambos->isChecked() || opt_VLM->isChecked();
            const bool pdf = opt_Ambos->isChecked() || opt_PDF->isChecked();
            const bool libro = (opt_Excel->isChecked() || opt_Ambos->isChecked()) && trabajo_.ultimaRejilla();
            QStringList rutas;
            if (vlm)
                rutas << base + QStringLiteral(".vlm");
            if (pdf)
                rutas << base + QStringLiteral(".pdf");
            if (libro)
                rutas << base + QStringLiteral(".xlsx");
            if (!confirmaReemplazo(rutas, nombre))
                return;
            const DocumentoImpresion& d = trabajo_.documento();
            if (vlm)
                guardarVLM(d, base + QStringLiteral(".vlm"), rango.desde, rango.hasta);
            if (pdf)
                escribirPDF(d, base + QStringLiteral(".pdf"));
            if (libro)
                escribirXlsx(*trabajo_.ultimaRejilla(), base + QStringLiteral(".xlsx"));
        }
        ocultarPaneles();
    });
}

void NARO_FR_IMPRESION::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    trap([&] {
        RangoPaginas rango;
        try {
            rango = Dame_Rango_Paginas();
        } catch (const ErrorEjecucion& e) {
            MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Exclamacion);
            return;
        }
        modoImpresion_ = opcionHoja();
        modoElegido_ = true;
        {
            Reloj espera;
            std::unique_ptr<QPrinter> impresora = crearImpresora();
            if (impresora)
                imprimir(trabajo_.documento(), *impresora, rango.desde, rango.hasta, modoImpresion_);
            else
                avisarSinImpresora();
        }
        ocultarPaneles();
    });
}

void NARO_FR_IMPRESION::CB_MENU_Click()
{
    Proceso p(QStringLiteral("CB_MENU_Click"));
    trap([&] {
        // "0" is the state after the project was cleared: no project is open then either.
        if (G_Proyecto.ID.isEmpty() || G_Proyecto.ID == QLatin1String("0")) {
            MsgBox(QStringLiteral("Esta opción solo es operativa con un proyecto abierto."), Boton::Aceptar);
            return;
        }
        if (!opt_PDF->isChecked() && !opt_Excel->isChecked()) {
            MsgBox(QStringLiteral("Seleccione tipo de fichero PDF o EXCEL"), Boton::Aceptar, Icono::Pregunta);
            return;
        }
        const bool pdf = opt_PDF->isChecked();
        const QString nombre =
            pedirFichero(QStringLiteral("Nombre de Fichero"), pdf ? QStringLiteral("*.pdf") : QStringLiteral("*.xlsx"),
                         G_Path_Exportacion, true);
        if (!nombre.isEmpty()) {
            const QString base = nombreBase(nombre);
            const QString titulo = QFileInfo(base).fileName();
            if (titulo.isEmpty())
                return;
            // Checked before anything is deleted, so a refused store leaves an earlier file alone.
            if (!pdf && !trabajo_.ultimaRejilla()) {
                MsgBox(QStringLiteral("La impresión no contiene una hoja de cálculo"), Boton::Aceptar,
                       Icono::Informacion);
                return;
            }
            const QString ruta = base + (pdf ? QStringLiteral(".PDF") : QStringLiteral(".XLSX"));
            {
                Reloj espera;
                if (pdf)
                    escribirPDF(trabajo_.documento(), ruta);
                else
                    escribirXlsx(*trabajo_.ultimaRejilla(), ruta);
            }
            const std::optional<int> carpeta = carpetaSinClasificar(G_Proyecto.ID);
            if (!carpeta) {
                MsgBox(QStringLiteral("Error en sistema de carpetas de este proyecto."), Boton::Aceptar);
                return;
            }
            const int tipo = pdf ? kTipoFicheroPDF : kTipoFicheroExcel;
            if (WindowRegistry::instance().isRegistered(kVentanaImportacion)) {
                entregaAImportacion(ruta, tipo, *carpeta);
            } else if (const auto datos = datosDelDocumento(titulo)) {
                const int id = guardarDocumentoProyecto(G_Proyecto.ID, *carpeta, ruta, QFileInfo(ruta).fileName(),
                                                        datos->first, datos->second, tipo);
                if (id > 0) {
                    refrescaArbolProyecto(*carpeta, id);
                    MsgBox(QStringLiteral("Documento guardado en la carpeta SIN CLASIFICAR del proyecto."),
                           Boton::Aceptar, Icono::Informacion);
                }
            }
        }
        ocultarPaneles();
    });
}

// The document-import window, prepared as for a file the user picked: the written file, its type and the
// unclassified folder fixed; the user completes name, reference and the rest there and saves.
void NARO_FR_IMPRESION::entregaAImportacion(const QString& ruta, int tipo, int carpeta)
{
    QString error;
    QWidget* w = WindowRegistry::instance().create(kVentanaImportacion, &error);
    if (!w) {
        MsgBox(error, Boton::Aceptar);
        return;
    }
    auto* importacion = interfazDe<AperturaImportacionDocumento>(w, kVentanaImportacion);
    if (!importacion) {
        w->close();
        return;
    }
    ContextoImportacion c;
    c.fichero = ruta;
    c.tipoDocumento = QString::number(tipo);
    c.tipoFijo = true;
    c.idCarpeta = QStringLiteral("C") + QString::number(carpeta);
    c.nombreCarpeta = QStringLiteral("SIN CLASIFICAR");
    importacion->Prepara_Importacion(c);
    Muestra_Modal(w, this);
}

// Until the document-import window is part of the program, the print window asks what that window would:
// a name and a reference, with its checks, and the next "bis" when the reference is taken. Nothing when
// the user gives up.
std::optional<std::pair<DatosDocumento, int>> NARO_FR_IMPRESION::datosDelDocumento(const QString& titulo)
{
    DatosDocumento datos{titulo, {}};
    for (;;) {
        const std::optional<DatosDocumento> r = pedirDatosDocumento ? pedirDatosDocumento(datos) : std::nullopt;
        if (!r)
            return std::nullopt;
        datos = *r;
        if (const QString fallo = compruebaDatosDocumento(datos); !fallo.isEmpty()) {
            MsgBox(fallo, Boton::Aceptar, Icono::Exclamacion);
            continue;
        }
        const std::optional<int> maximo = maximoBis(G_Conexion, G_Proyecto.ID, datos.referencia);
        if (!maximo)
            return std::pair{datos, 0};
        if (MsgBox(preguntaBis(datos.referencia), Boton::Si | Boton::No, Icono::Pregunta) == Boton::Si)
            return std::pair{datos, *maximo + 1};
    }
}

NARO_FR_IMPRESION* Nueva_Ventana_Impresion()
{
    auto* v = new NARO_FR_IMPRESION;
    WindowRegistry::instance().track(v, QStringLiteral("NARO_FR_IMPRESION"));
    return v;
}
