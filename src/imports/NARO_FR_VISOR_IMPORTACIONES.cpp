#include "imports/NARO_FR_VISOR_IMPORTACIONES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"
#include "imports/versiones_datos.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

// A value in its plain text form as the user reads it: dates day first ("31/12/2023", with the time when
// it has one: "15/12/2026 02:33:21"), never the server's ISO form.
QString textoPlano(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime f = v.toDateTime();
        return f.time() == QTime(0, 0) ? f.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return v.toString();
}
struct ColumnaVisor {
    const char* clave;
    const char* cabecera;
    Qt::Alignment alineacion;
};
const ColumnaVisor kColumnas[] = {
    {"DESCRIPCION", "Fichero", Qt::AlignLeft},
    {"TIPO", "Tipo", Qt::AlignLeft},
    {"AÑO", "Año", Qt::AlignRight},
    {"FECHA_DATOS", "Fecha Datos", Qt::AlignRight},
    {"ESTADO", "Estado", Qt::AlignCenter},
    {"VERSION", "Versión", Qt::AlignRight},
    {"OPERATIVA", "Operativa", Qt::AlignCenter},
    {"REVISADO", "Revisado", Qt::AlignCenter},
    {"IMPORTADO_POR", "Importado por", Qt::AlignLeft},
    {"FEULTMOD", "Fecha Ult.Mod.", Qt::AlignRight},
    {"ASTO_APE", "Asto. Ape.", Qt::AlignRight},
    {"ASTO_REG", "Asto. Reg.", Qt::AlignRight},
    {"ASTO_CIE", "Asto. Cie.", Qt::AlignRight},
};
constexpr int kColAgno = 2, kColVersion = 5, kColOperativa = 6;
}  // namespace

NARO_FR_VISOR_IMPORTACIONES::NARO_FR_VISOR_IMPORTACIONES(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_VISOR_IMPORTACIONES");
    setWindowTitle("Importaciones");
    Grid_ = new Grid(this);
    Grid_->setObjectName("Grid");
    const auto boton = [this](const char* n, const char* texto, const char* ayuda) {
        return botonImportacion(this, n, texto, ayuda);
    };
    CB_Alta = boton("CB_Alta", "Crear versión", "Crea una nueva versión de datos");
    CB_ELIMINAR = boton("CB_ELIMINAR", "Eliminar", "Elimina la versión de datos seleccionada");
    CB_OPERATIVA = boton("CB_OPERATIVA", "A versión operativa", "");
    CB_IMPRIMIR = boton("CB_IMPRIMIR", "Imprimir", "Imprime las importaciones");
    CB_CANCELAR = boton("CB_CANCELAR", "Salir", "Salir de la pantalla actual");
    auto* l = new QGridLayout(this);
    l->addWidget(Grid_, 0, 0, 1, 5);
    l->addWidget(CB_Alta, 1, 0);
    l->addWidget(CB_ELIMINAR, 1, 1);
    l->addWidget(CB_OPERATIVA, 1, 2);
    l->addWidget(CB_IMPRIMIR, 1, 3);
    l->addWidget(CB_CANCELAR, 1, 4);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_ELIMINAR, &QPushButton::clicked, this, [this] {
        if (Elimina_Importacion())
            Carga_Importaciones();
    });
    connect(CB_OPERATIVA, &QPushButton::clicked, this, [this] { Marca_Como_Operativa(); });
    connect(CB_Alta, &QPushButton::clicked, this, [this] {
        if (QWidget* w = WindowRegistry::instance().create("NARO_FR_ALTA_VERSIONES")) {
            if (auto* alta = qobject_cast<NARO_FR_ALTA_VERSIONES*>(w))
                alta->F_Llamante = this;
            w->setParent(this, Qt::Dialog);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowModality(Qt::WindowModal);
            w->show();
        }
    });
    connect(CB_CANCELAR, &QPushButton::clicked, this, [this] { close(); });
    Carga_Importaciones();
}

void NARO_FR_VISOR_IMPORTACIONES::CB_IMPRIMIR_Click()
{
    if (Grid_->rows() == 0)
        return;
    Limpia_Datos_Impresion();
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Titulo = QStringLiteral("Listado de importaciones");
    G_Imp_Orientacion = 2;
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Version = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = true;
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    // a job the print service refused has told the user why
    if (!v->INICIA_IMPRESION(true)) {
        v->close();
        return;
    }
    v->Pintar_Grid(Grid_, 0);
    v->FINALIZA_IMPRESION();
}

int NARO_FR_VISOR_IMPORTACIONES::proyecto() const
{
    return G_Proyecto.ID.toInt();
}

void NARO_FR_VISOR_IMPORTACIONES::Carga_Importaciones()
{
    Grid_->clearRows();
    Grid_->setCols(std::size(kColumnas));
    Grid_->setFixedRows(1);
    for (int c = 0; c < int(std::size(kColumnas)); ++c) {
        Grid_->setColumnKey(c, kColumnas[c].clave);
        Grid_->setColumnCaption(c, QString::fromUtf8(kColumnas[c].cabecera));
        Grid_->setColumnAlignment(c, kColumnas[c].alineacion);
    }
    try {
        Recordset rs = G_Conexion.consulta(
            "SELECT COALESCE(DESCRIPCION, FICHERO, ''), TIPO, AGNO, FECHA_DATOS, ESTADO, VERSION, "
            "CASE WHEN OPERATIVA = 1 THEN 'SI' ELSE 'NO' END, COALESCE(REVISADO, 'NO'), IMPORTADO_POR, FEULTMOD, "
            "NULLIF(ASTO_APERTURA, -1), NULLIF(ASTO_REGULARIZACION, -1), NULLIF(ASTO_CIERRE, -1) "
            "FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO' ORDER BY AGNO, FEULTMOD DESC, VERSION "
            "DESC",
            {proyecto()});
        for (; !rs.Eof(); rs.MoveNext()) {
            QVector<QVariant> fila;
            for (int c = 0; c < rs.FieldCount(); ++c)
                fila << textoPlano(rs.Fields(c));
            Grid_->addRow(fila);
            if (fila[kColOperativa].toString() == "SI")
                for (int c = 0; c < fila.size(); ++c)
                    Grid_->setCellForeColor(Grid_->rows() - 1, c, QColor(255, 0, 0));
        }
        Grid_->autoSize(0, int(std::size(kColumnas)) - 1);
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Critico);
    }
}

bool NARO_FR_VISOR_IMPORTACIONES::seleccion(int& agno, int& version) const
{
    const int r = Grid_->row();
    if (r < Grid_->fixedRows() || r >= Grid_->rows())
        return false;
    agno = Grid_->text(r, kColAgno).toInt();
    version = Grid_->text(r, kColVersion).toInt();
    return true;
}

bool NARO_FR_VISOR_IMPORTACIONES::Elimina_Importacion()
{
    int y = 0, v = 0;
    if (!seleccion(y, v))
        return false;
    const int r = Grid_->row();
    const QString sy = QString::number(y);
    if (Grid_->text(r, kColOperativa) == "SI" &&
        MsgBox("ATENCION: \r\n\r\nEstá intentando eliminar una versión operativa.\r\n\r\nEsto puede causar errores en "
               "los datos actuales solo reparables con una nueva importación.\r\n\r\n¿ Está seguro de eliminar la "
               "versión operativa del año: " +
                   sy + "? \r\n\r\n",
               Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) != Boton::Si)
        return false;
    const QString t =
        "ATENCION:\r\n\r\nVa a eliminar los datos importados del fichero:\r\n\r\nFichero : " + Grid_->text(r, 0) +
        "\r\nAño : " + sy + "\r\nVersion : " + QString::number(v) + "\r\n";
    if (MsgBox(t + "\r\n\r\n¿Esta seguro de querer eliminar estos datos?", Boton::Si | Boton::No, Icono::Pregunta,
               QString(), Boton::No) != Boton::Si)
        return false;
    try {
        const qint64 n = versiones_datos::lineasDiario(G_Conexion, proyecto(), y, v);
        if (n != 0 &&
            MsgBox(t + "\r\nEXISTEN : " + decimal_value::formatCount(n) +
                       " registros para ese año y versión.\r\n\r\nUna vez eliminados sólo se podrán recuperar con "
                       "una nueva importación.\r\n\r\n¿Esta Usted seguro de querer eliminar estos datos?",
                   Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si)
            return false;
        versiones_datos::elimina(G_Conexion, proyecto(), y, v);
    } catch (const ErrorEjecucion& e) {
        MsgBox("Se han producido errores al elimimar registros.\r\n\r\nError Nº: " + QString::number(e.error().numero) +
                   "\r\nDescripción:" + e.error().descripcion + "\r\n\r\nLos datos no han sido eliminados.",
               Boton::Aceptar, Icono::Critico);
        return false;
    }
    MsgBox("Registros eliminados.", Boton::Aceptar, Icono::Informacion);
    return true;
}

void NARO_FR_VISOR_IMPORTACIONES::Marca_Como_Operativa()
{
    int y = 0, v = 0;
    if (!seleccion(y, v))
        return;
    if (Grid_->text(Grid_->row(), kColOperativa) == "SI") {
        MsgBox("La versión marcada ya es la versión operativa", Boton::Aceptar, Icono::Informacion);
        return;
    }
    try {
        if (!versiones_datos::marcaOperativa(G_Conexion, proyecto(), y, v)) {
            MsgBox("No se ha podido marcar la versión solicitada como versión operativa", Boton::Aceptar,
                   Icono::Critico);
            return;
        }
    } catch (const ErrorEjecucion&) {
        MsgBox("No se ha podido desmarcar la versión operativa", Boton::Aceptar, Icono::Critico);
        return;
    }
    Carga_Importaciones();
}
