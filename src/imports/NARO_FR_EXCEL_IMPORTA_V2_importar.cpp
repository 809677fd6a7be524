// The import button of the spreadsheet importer and what follows it: the journal's conversion and its
// load into the journal, the sub-accounts into the plan, the review of the loaded version and the error
// listing.
#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/dialogo_progreso.h"
#include "core/usuario.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "imports/subcuentas_excel.h"
#include "imports/ui/avisos_importacion.h"
#include "imports/ui/lista_impresa.h"
#include "imports/ui/turno_ventana.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor kRojoExcel(255, 0, 0);
const QColor kPlata(192, 192, 192);
const QColor kAzulMarino(0, 0, 128);

const QString kSinRegistros = QStringLiteral(
    "La hoja no tiene ninguna fila con datos que importar.\r\n\r\nNo se ha creado ninguna versión de datos.");

}  // namespace

void NARO_FR_EXCEL_IMPORTA_V2::pintaFila(int fila, const QColor& color)
{
    for (int c = 0; c < Grid_->cols(); ++c)
        Grid_->setCellBackColor(fila, c, color);
}

bool NARO_FR_EXCEL_IMPORTA_V2::Dame_Fichero_Excel()
{
    const int campos = tipo() == QLatin1String("DIARIO") ? diario_excel::kCamposDiario : 2;
    Columnas_Asignadas = diario_excel::asignacionDeFilas(filasAsignacion(), campos);
    const auto r = diario_excel::compruebaAsignacion(tipo(), Columnas_Asignadas, opciones());
    if (!r.errores.isEmpty()) {
        MsgBox(r.errores, Boton::Aceptar, Icono::Critico);
        return false;
    }
    return r.avisos.isEmpty() || MsgBox(r.avisos, Boton::Si | Boton::No, Icono::Informacion) == Boton::Si;
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_IMPORTAR_Click()
{
    turno_ventana::ejecuta({CB_IMPORTAR, CB_BUSCAR, CB_COMPROBAR, CB_SALIR, CB_GUARDAR, CB_ELIMINAR_MODELO}, enCurso_,
                           [this] { importa(); });
}

void NARO_FR_EXCEL_IMPORTA_V2::importa()
{
    if (TB_DESCRIPCION_IMPORTACION->text().trimmed().isEmpty()) {
        MsgBox("Teclee una descripción para el juego de datos a importar", Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (tipo().isEmpty()) {
        MsgBox("Seleccione tipo a importar", Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!Dame_Fichero_Excel())
        return;
    CB_REVISAR->setEnabled(false);
    if (tipo() == QLatin1String("DIARIO"))
        importaDiario();
    else if (!Graba_Plan_Cuentas())
        MsgBox("Error grabando cuentas.");
}

void NARO_FR_EXCEL_IMPORTA_V2::importaDiario()
{
    // Marks of an earlier run go: each run paints what it finds in the sheet as it stands.
    Grid_->gridModel()->clearCellStyles();
    CB_VER_LOG->setEnabled(false);
    Inicializa_Grid_Log();
    const diario_excel::Opciones o = opciones();
    const int proyecto = G_Proyecto.ID.toInt();
    const int agno = o.fechaDefecto.year();
    try {
        DialogoProgreso progreso(this, windowTitle());
        // the sheet read again from the file, row by row, as the preview shows it
        const diario_excel::Convertido conv =
            diario_excel::convierteLibro(rutaLeida_, CBB_HOJA->currentIndex(), Columnas_Asignadas, o, progreso);
        for (const auto& m : conv.marcas) {
            const QColor color = m.marca == diario_excel::Marca::Roja    ? kRojoExcel
                                 : m.marca == diario_excel::Marca::Plata ? kPlata
                                                                         : kAzulMarino;
            if (m.columna < 0)
                pintaFila(m.fila, color);
            else if (m.columna < Grid_->cols())
                Grid_->setCellBackColor(m.fila, m.columna, color);
        }
        if (conv.criticos > 0) {
            for (const QString& e : conv.errores)
                GRID_LOG->addRow({QString(), e});
            GRID_LOG->setVisible(true);
            CB_VER_LOG->setEnabled(true);
            // One row may hold several faults: the count is of the faults listed (and those left unlisted).
            const qint64 fallos = conv.errores.size() - (conv.erroresOmitidos > 0 ? 1 : 0) + conv.erroresOmitidos;
            MsgBox(textoErroresCriticos(fallos) + " al importar el fichero.\r\n\r\n" +
                       conv.errores.mid(0, 10).join("\r\n"),
                   Boton::Aceptar, Icono::Critico);
            MsgBox(
                "El fichero de importación contine errores.\r\n\r\nCompruebe los datos del fichero e intente la "
                "importación.",
                Boton::Aceptar, Icono::Critico);
            return;
        }
        if (conv.escritas == 0) {
            MsgBox(kSinRegistros, Boton::Aceptar, Icono::Critico);
            return;
        }
        const int version = importacion::ultimaVersion(G_Conexion, proyecto, QStringLiteral("DIARIO"), agno) + 1;
        if (MsgBox(diario_excel::textoConfirmacion(conv, G_Proyecto.Descripcion, version, agno), Boton::Si | Boton::No,
                   Icono::Pregunta) != Boton::Si) {
            MsgBox("Importación cancelada por el usuario", Boton::Aceptar, Icono::Critico);
            return;
        }
        diario_excel::ParametrosCarga p;
        p.proyecto = proyecto;
        p.fechaDatos = o.fechaDefecto;
        p.descripcion = TB_DESCRIPCION_IMPORTACION->text();
        p.importadoPor = G_Usuario.CODIGO;
        p.libro = rutaLeida_;
        Version_Cargada = 0;
        Agno_Cargado = 0;
        const diario_excel::ResultadoCarga r = diario_excel::carga(G_Conexion, conv, p, progreso);
        Version_Cargada = r.version;
        Agno_Cargado = agno;
        MsgBox("Se han cargado " + QString::number(r.filas) + " registros de un total de " +
                   QString::number(conv.escritas) + " (versión " + QString::number(r.version) + ").",
               Boton::Aceptar, Icono::Informacion);
        MsgBox(
            "El fichero ha sido importado a una tabla temporal.\r\n\r\nEs necesario pasar por la pantalla de "
            "'Revisión de importaciones' para que los datos estén disponibles.",
            Boton::Aceptar, Icono::Informacion);
        CB_REVISAR->setEnabled(true);
        asignacionSinCambios();  // used by a stored import: leaving loses nothing
    } catch (const Cancelado&) {
        MsgBox("Importación cancelada por el usuario", Boton::Aceptar, Icono::Critico);
    } catch (const spreadsheet::Error& e) {
        // the workbook moved or changed since its preview
        MsgBox("No se puede leer el libro " + rutaLeida_ + ": " + e.text(), Boton::Aceptar, Icono::Critico);
    } catch (const importacion::ErrorImportacion& e) {
        MsgBox(e.texto() + "\r\n\r\nSe han producido errores al importar el fichero.", Boton::Aceptar, Icono::Critico);
    } catch (const ErrorEjecucion& e) {
        MsgBox(textoErrorGrabacion(e) + "\r\n\r\nSe han producido errores al importar el fichero.", Boton::Aceptar,
               Icono::Critico);
    }
}

bool NARO_FR_EXCEL_IMPORTA_V2::Graba_Plan_Cuentas()
{
    CB_VER_LOG->setEnabled(false);
    CB_REVISAR->setEnabled(false);
    if (Columnas_Asignadas[1] < 0) {
        MsgBox("La columna 'CODIGO DE CUENTA' no está correctamente asignada", Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (Columnas_Asignadas[2] < 0) {
        MsgBox("La columna 'DESCRIPCION' no está correctamente asignada", Boton::Aceptar, Icono::Critico);
        return false;
    }
    const QDate fecha = DT_FECHA->date();
    if (!fecha.isValid()) {
        MsgBox("Seleccione la fecha de los datos.", Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (G_Proyecto.Plan_Contable_Inicial.isEmpty()) {
        MsgBox(kSinPlanContable, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    // an account list is short: its sheet is read whole, with every cell's type
    QList<subcuentas_excel::Fila> filas;
    try {
        filas = subcuentas_excel::filas(
            hoja_excel::leeHoja(spreadsheet::loadWorkbook(rutaLeida_).workbook, CBB_HOJA->currentIndex()),
            Columnas_Asignadas[1], Columnas_Asignadas[2], CK_PRIMERA->isChecked());
    } catch (const spreadsheet::Error& e) {
        MsgBox("No se puede leer el libro " + rutaLeida_ + ": " + e.text(), Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (MsgBox("ATENCION: \r\n\r\nSe van a dar de alta las subcuentas en el plan.\r\n\r\nEl fichero Excel contiene " +
                   QString::number(filas.size()) +
                   " posibles cuentas a importar.\r\n\r\nLas subcuentas que no existan se darán de alta, y las "
                   "existentes se modifcará su descripción, si procede.\r\n\r\n¿Está seguro de importar las subcuentas "
                   "en el plan?",
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return false;
    Inicializa_Grid_Log();
    Grid_->gridModel()->clearCellStyles();
    subcuentas_excel::Resultado res;
    try {
        DialogoProgreso progreso(this, windowTitle());
        res = subcuentas_excel::graba(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial, fecha, filas,
                                      progreso);
    } catch (const importacion::ErrorImportacion& e) {
        MsgBox(e.texto());
        return false;
    } catch (const Cancelado&) {
        MsgBox("Importación cancelada por el usuario", Boton::Aceptar, Icono::Critico);
        return false;
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return false;
    }
    for (int f : res.filasRojas)
        pintaFila(f, kRojoExcel);
    for (const auto& [cuenta, motivo] : res.log)
        GRID_LOG->addRow({cuenta, motivo});
    MsgBox("Se han actualizado las cuentas el plan de la forma siguiente: \r\n\r\n\tSubcuentas nuevas :" +
               QString::number(res.nuevas) + "\r\n\tSubcuentas actualizadas :" + QString::number(res.actualizadas) +
               "\r\n\tSubcuentas erroneas :" + QString::number(res.erroneas) +
               "\r\n\r\nLas filas con cuentas erroneas han sido marcadas en color rojo",
           Boton::Aceptar, Icono::Informacion);
    if (res.erroneas != 0) {
        GRID_LOG->setVisible(!res.log.isEmpty());
        CB_VER_LOG->setEnabled(true);
    }
    return true;
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_REVISAR_Click()
{
    if (!revision) {
        revision = new NARO_FR_PROCESOS(this);
        revision->setAttribute(Qt::WA_DeleteOnClose);
    }
    revision->TB_AÑO->setText(QString::number(Version_Cargada > 0 ? Agno_Cargado : DT_FECHA->date().year()));
    revision->TB_FICHERO->setText(TB_DESCRIPCION_IMPORTACION->text());
    revision->TB_VERSION->setText(QString::number(Version_Cargada > 0 ? Version_Cargada : 1));
    revision->TB_APERTURA->setText("0");
    revision->TB_REGULARIZACION->setText("0");
    revision->TB_CIERRE->setText("0");
    // The version was loaded to be reviewed and put in use: a "Sí" to the review's questions activates it.
    revision->CK_GRABAR->setChecked(true);
    revision->abreSobre(this);
}

void NARO_FR_EXCEL_IMPORTA_V2::CB_VER_LOG_Click()
{
    if (GRID_LOG->rows() <= GRID_LOG->fixedRows())
        return;
    lista_impresa::imprime(GRID_LOG, QStringLiteral("Listado de comprobación de importación de cuentas."), 2);
}
