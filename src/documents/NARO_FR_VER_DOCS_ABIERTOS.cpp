#include "documents/NARO_FR_VER_DOCS_ABIERTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/documentos_proyecto.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "printing/ui/impresion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using controles::crear;

namespace {

struct ColumnaVerDocsAbiertos {
    const char* clave;
    const char* cabecera;
    Qt::Alignment alineacion;
};
const ColumnaVerDocsAbiertos kColumnasVerDocsAbiertos[] = {{"ID_PROYECTO", "Proyecto", Qt::AlignLeft},
                                                           {"ID_DOCUMENTO", "Documento", Qt::AlignLeft},
                                                           {"REFERENCIA", "Referencia", Qt::AlignLeft},
                                                           {"BIS", "Bis", Qt::AlignRight},
                                                           {"NOMBRE_DOC", "Nombre del documento", Qt::AlignLeft},
                                                           {"USUARIO", "Usuario", Qt::AlignLeft},
                                                           {"FEULTMOD", "Fecha de apertura", Qt::AlignLeft}};

}  // namespace

NARO_FR_VER_DOCS_ABIERTOS::NARO_FR_VER_DOCS_ABIERTOS(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_VER_DOCS_ABIERTOS"));
    setWindowTitle(QStringLiteral("Documentos abiertos en la aplicación"));
    Grid1 = crear<Grid>("Grid", this);
    PN_REFRESCANDO = crear<QLabel>("PN_REFRESCANDO", this);
    CB_REFRESCO = crear<QPushButton>("CB_REFRESCO", this);
    CB_REFRESCO->setText(QStringLiteral("Detener refresco"));
    CB_REFRESCO->setToolTip(QStringLiteral("Detiene o activa el refresco cada n sg."));
    LB_REFRESCO = crear<QLabel>("LB_REFRESCO", this);
    LB_REFRESCO->setText(QStringLiteral("Refrescar la pantalla cada (sg):"));
    TB_TIEMPO = crear<QLineEdit>("TB_TIEMPO", this);
    TB_TIEMPO->setReadOnly(true);
    TB_TIEMPO->setText(QStringLiteral("5"));
    TB_TIEMPO->setMaximumWidth(50);
    HScroll1 = crear<QScrollBar>("HScroll1", this);
    HScroll1->setOrientation(Qt::Horizontal);
    HScroll1->setRange(3, 100);
    HScroll1->setSingleStep(1);
    HScroll1->setValue(5);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    CB_RECARGAR = crear<QPushButton>("CB_RECARGAR", this);
    CB_RECARGAR->setText(QStringLiteral("Recargar"));
    CB_RECARGAR->setToolTip(QStringLiteral("Recarga el listado con los documentos abiertos"));
    CB_ELIMINAR = crear<QPushButton>("CB_ELIMINAR", this);
    CB_ELIMINAR->setText(QStringLiteral("Eliminar"));
    CB_ELIMINAR->setToolTip(QStringLiteral("Elimina la marca de documento abierto"));
    CB_IMPRIMIR = crear<QPushButton>("CB_IMPRIMIR", this);
    CB_IMPRIMIR->setText(QStringLiteral("Imprimir"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));

    auto* arriba = new QHBoxLayout;
    for (QPushButton* b : {CB_RECARGAR, CB_ELIMINAR, CB_IMPRIMIR, CB_SALIR})
        arriba->addWidget(b);
    arriba->addStretch();
    auto* refresco = new QHBoxLayout;
    refresco->addWidget(CB_REFRESCO);
    refresco->addWidget(LB_REFRESCO);
    refresco->addWidget(TB_TIEMPO);
    refresco->addWidget(HScroll1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(refresco);
    todo->addWidget(Grid1, 1);
    todo->addWidget(PN_REFRESCANDO);
    resize(800, 450);

    connect(Timer1, &QTimer::timeout, this, &NARO_FR_VER_DOCS_ABIERTOS::Carga_Documentos);
    connect(HScroll1, &QScrollBar::valueChanged, this, &NARO_FR_VER_DOCS_ABIERTOS::HScroll1_Change);
    connect(CB_REFRESCO, &QPushButton::clicked, this, &NARO_FR_VER_DOCS_ABIERTOS::CB_REFRESCO_Click);
    connect(CB_RECARGAR, &QPushButton::clicked, this, &NARO_FR_VER_DOCS_ABIERTOS::Carga_Documentos);
    connect(CB_ELIMINAR, &QPushButton::clicked, this, &NARO_FR_VER_DOCS_ABIERTOS::CB_ELIMINAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_VER_DOCS_ABIERTOS::CB_IMPRIMIR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_VER_DOCS_ABIERTOS::CB_SALIR_Click);
    Timer1->start();
    Carga_Documentos();
}

void NARO_FR_VER_DOCS_ABIERTOS::Incializa_Grid()
{
    Grid1->clearRows();
    Grid1->setCols(0);
    Grid1->setForeColor(QColor(0, 0, 128));
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    Grid1->setCols(7);
    Grid1->setRowSelection(true);
    for (int c = 0; c < 7; ++c) {
        Grid1->setColumnKey(c, QLatin1String(kColumnasVerDocsAbiertos[c].clave));
        Grid1->setColumnAlignment(c, kColumnasVerDocsAbiertos[c].alineacion | Qt::AlignVCenter);
        Grid1->setColumnCaption(c, QString::fromUtf8(kColumnasVerDocsAbiertos[c].cabecera));
    }
}

// A tick that arrives while a reload lets events run waits for the next one: the grid is rebuilt by one
// reload at a time, with exactly one row per registration.
void NARO_FR_VER_DOCS_ABIERTOS::Carga_Documentos()
{
    if (cargando_)
        return;
    cargando_ = true;
    Proceso p(QStringLiteral("Carga_Documentos"));
    Incializa_Grid();
    PN_REFRESCANDO->setText(QStringLiteral("Refrescando"));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto filas = trap([] { return documentos_proyecto::documentosAbiertos(G_Conexion, G_Proyecto.ID); });
    if (filas) {
        QVector<QVector<QVariant>> datos;
        for (const auto& f : *filas) {
            QVector<QVariant> fila;
            for (const QVariant& v : f)
                fila << (v.isNull() ? QString()
                         : v.typeId() == QMetaType::QDateTime
                             ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                             : v.toString());
            datos << fila;
        }
        Grid1->load(datos, {}, true);
        Grid1->autoSize(0, 6);
        PN_REFRESCANDO->setText(QLatin1Char(' ') + QString::number(filas->size()) + QStringLiteral(" docs."));
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cargando_ = false;
}

void NARO_FR_VER_DOCS_ABIERTOS::HScroll1_Change()
{
    TB_TIEMPO->setText(QString::number(HScroll1->value()));
    Timer1->setInterval(TB_TIEMPO->text().toInt() * 1000);
}

void NARO_FR_VER_DOCS_ABIERTOS::CB_REFRESCO_Click()
{
    if (Timer1->isActive()) {
        Timer1->stop();
        CB_REFRESCO->setText(QStringLiteral("Activar refresco"));
        return;
    }
    Timer1->start();
    CB_REFRESCO->setText(QStringLiteral("Detener refresco"));
    Carga_Documentos();
}

void NARO_FR_VER_DOCS_ABIERTOS::CB_ELIMINAR_Click()
{
    Timer1->stop();
    CB_REFRESCO->setText(QStringLiteral("Activar refresco"));
    const int r = Grid1->row();
    if (r < Grid1->fixedRows() || r >= Grid1->rows()) {
        MsgBox(QStringLiteral("Seleccione el documento a eliminar"), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    // Columns as listed: 2 REFERENCIA, 3 BIS, 4 NOMBRE_DOC, 5 USUARIO, 6 FEULTMOD.
    const QString referencia = Grid1->text(r, 2);
    const QString usuario = Grid1->text(r, 5);
    const QString fecha = Grid1->text(r, 6);
    const QString documento =
        QStringLiteral("%1/%2 %3").arg(referencia, Grid1->text(r, 3), Grid1->text(r, 4)).trimmed();
    // Whoever still has the document open goes on without the mark, so a second opener is no longer warned.
    if (MsgBox(QStringLiteral("¿Desea eliminar la marca de documento abierto de %1, abierto por %2 el %3?\n\nSi "
                              "todavía lo tiene abierto, quien lo abra después no será avisado.")
                   .arg(documento, usuario, fecha),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_ELIMINAR_Click"));
    const auto eliminada = trap([&] {
        return documentos_proyecto::eliminaMarcaAbierto(G_Conexion, G_Proyecto.ID, referencia,
                                                        Grid1->text(r, 3).toInt(), usuario, fecha);
    });
    if (!eliminada)
        return;
    MsgBox(*eliminada ? QStringLiteral("Se ha eliminado la marca de documento abierto de %1.").arg(documento)
                      : QStringLiteral("La marca de documento abierto de %1 ya no es la que se mostraba: no se ha "
                                       "eliminado nada. La lista se ha actualizado.")
                            .arg(documento),
           Boton::Aceptar, *eliminada ? Icono::Informacion : Icono::Exclamacion);
    Carga_Documentos();
}

void NARO_FR_VER_DOCS_ABIERTOS::CB_IMPRIMIR_Click()
{
    if (Grid1->rows() == 0)
        return;
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;  // the listing header
    G_Imp_Salida = 0;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Descripcion = QStringLiteral("Listado de documentos abiertos");
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Logotipo = G_Imp_Con_Fecha = G_Imp_Con_Usuario =
        G_Imp_Con_Paginacion = true;
    G_Imp_Orientacion = 2;
    const QString error = QStringLiteral("Error al imprimir listado de documentos abiertos.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(Grid1, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_VER_DOCS_ABIERTOS::CB_SALIR_Click()
{
    Timer1->stop();
    close();
}
