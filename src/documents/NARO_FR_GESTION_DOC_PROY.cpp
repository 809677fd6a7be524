#include "documents/NARO_FR_GESTION_DOC_PROY.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "documents/listado_documentos.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ld = listado_documentos;
using controles::crear;

namespace {

struct ColumnaListado {
    const char* cabecera;
    int ancho;
};
const ColumnaListado kColumnasListado[] = {{"", 0},
                                           {"Referencia", 1200},
                                           {"Nombre", 4000},
                                           {"Tipo", 1800},
                                           {"Carpeta", 2100},
                                           {"Estado", 1000},
                                           {"Original", 1000},
                                           {"Preparado por", 1200},
                                           {"Fecha Preparado", 1500},
                                           {"Revisado por", 1200},
                                           {"Fecha revisado", 1500}};

}  // namespace

NARO_FR_GESTION_DOC_PROY::NARO_FR_GESTION_DOC_PROY(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_GESTION_DOC_PROY"));
    setWindowTitle(QStringLiteral("Listado de documentos del proyecto"));
    FR_PRINCIPAL = crear<QFrame>("FR_PRINCIPAL", this);
    FR_PRINCIPAL->setFrameShape(QFrame::Panel);
    FR_PRINCIPAL->setFrameShadow(QFrame::Raised);
    LB_Titulo = crear<QLabel>("LB_Titulo", FR_PRINCIPAL);
    LB_Titulo->setText(QStringLiteral("LISTADO DE DOCUMENTOS DEL PROYECTO"));
    LB_Titulo->setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
    LB_Titulo->setAlignment(Qt::AlignCenter);
    Label3 = crear<QLabel>("Label3", FR_PRINCIPAL);
    Label3->setText(QStringLiteral("Tipo documento"));
    CBB_TIPO_DOC = crear<MultiColumnCombo>("CBB_TIPO_DOC", FR_PRINCIPAL);
    CBB_TIPO_DOC->setColumns({QStringLiteral("Código"), QStringLiteral("Tipo")});
    CBB_TIPO_DOC->setColumnHidden(0, true);
    CBB_TIPO_DOC->setDisplayColumn(1);
    CBB_TIPO_DOC->setMinimumWidth(200);
    GRD = crear<Grid>("GRD", FR_PRINCIPAL);
    GRD->setEditable(false);
    GRD->setRowSelection(true);
    CB_IMPRIMIR = crear<QPushButton>("CB_IMPRIMIR", FR_PRINCIPAL);
    CB_IMPRIMIR->setText(QStringLiteral("Imprimir"));
    CB_Ayuda = crear<QPushButton>("CB_Ayuda", FR_PRINCIPAL);
    CB_Ayuda->setText(QStringLiteral("Ayuda"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", FR_PRINCIPAL);
    CB_SALIR->setText(QStringLiteral("Salir"));

    auto* filtro = new QHBoxLayout;
    filtro->addStretch();
    filtro->addWidget(Label3);
    filtro->addWidget(CBB_TIPO_DOC);
    filtro->addStretch();
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_IMPRIMIR, CB_Ayuda, CB_SALIR}) {
        b->setMinimumWidth(100);
        botones->addStretch();
        botones->addWidget(b);
    }
    botones->addStretch();
    auto* panel = new QVBoxLayout(FR_PRINCIPAL);
    panel->addWidget(LB_Titulo);
    panel->addLayout(filtro);
    panel->addWidget(GRD, 1);
    panel->addLayout(botones);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(FR_PRINCIPAL);
    resize(1010, 560);

    connect(CBB_TIPO_DOC, &QComboBox::activated, this, &NARO_FR_GESTION_DOC_PROY::CBB_TIPO_DOC_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOC_PROY::CB_IMPRIMIR_Click);
    connect(CB_Ayuda, &QPushButton::clicked, this, &NARO_FR_GESTION_DOC_PROY::CB_Ayuda_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &Ventana::Descargar);
    connect(GRD, &Grid::dblClick, this, &NARO_FR_GESTION_DOC_PROY::GRD_DblClick);
    Form_Load();
}

void NARO_FR_GESTION_DOC_PROY::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    VPF_SEMAFORO.clear();
    CBB_TIPO_DOC->clearRows();
    if (const auto tipos = trap([] { return ld::tipos(G_Conexion); }))
        for (const auto& [codigo, nombre] : *tipos)
            CBB_TIPO_DOC->addRow({codigo, nombre});
    CBB_TIPO_DOC->setMaxDropDownRows(std::min(CBB_TIPO_DOC->rows(), 8));
    CBB_TIPO_DOC->selectByKey(ld::kTodos);
    llena(true, ld::kTodos);
}

void NARO_FR_GESTION_DOC_PROY::CBB_TIPO_DOC_Click()
{
    Proceso p(QStringLiteral("CBB_TIPO_DOC_Click"));
    llena(false, CBB_TIPO_DOC->value());
}

void NARO_FR_GESTION_DOC_PROY::llena(bool conFirmas, const QString& tipo)
{
    const int columnas = conFirmas ? 11 : 7;
    GRD->clearRows();
    GRD->setFixedRows(1);
    GRD->setCols(columnas);
    for (int c = 0; c < columnas; ++c) {
        GRD->setColumnCaption(c, QString::fromUtf8(kColumnasListado[c].cabecera));
        GRD->setColHidden(c, c == 0);
        if (c > 0) {
            GRD->setColumnWidthTwips(c, kColumnasListado[c].ancho);
            GRD->setColumnAlignment(c, (conFirmas ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        }
    }
    const auto filas = trap([&] {
        return ld::filas(G_Conexion, G_Proyecto.ID.toInt(), tipo, conFirmas, conFirmas ? G_Parametros_Menu : QString());
    });
    if (!filas)
        return;
    QVector<QVector<QVariant>> datos;
    for (const QStringList& f : *filas) {
        QVector<QVariant> fila;
        for (const QString& t : f)
            fila << t;
        datos << fila;
    }
    GRD->load(datos, {}, true);
    // The designed widths cut states, dates and headers short, on screen and on paper: fitted to the
    // headers and contents instead.
    GRD->autoSize(1, columnas - 1, 4500);
}

void NARO_FR_GESTION_DOC_PROY::GRD_DblClick()
{
    const int c = GRD->col();
    if (c < 0 || c >= GRD->cols())
        return;
    GRD->sortBy(c, SortSetting::GenericAscending);
}

void NARO_FR_GESTION_DOC_PROY::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Salida = 2;
    G_Imp_Orientacion = 2;  // eleven columns fit across a landscape page
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Descripcion = QStringLiteral("Listado de documentos de proyecto.");
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Version = true;
    G_Imp_Con_Paginacion = G_Imp_Con_Usuario = true;
    const QString error = QStringLiteral("Error al imprimir listado de documentos de proyecto.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(GRD, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_GESTION_DOC_PROY::CB_Ayuda_Click()
{
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(this, &f1);
}
