#include "printing/NARO_FR_IMPRESION_ESTRUCTURA.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The window is titled as its printout is headed.
const QString kTituloEstructura = QStringLiteral("Estructura de datos de proyecto.");
}  // namespace

NARO_FR_IMPRESION_ESTRUCTURA::NARO_FR_IMPRESION_ESTRUCTURA(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_IMPRESION_ESTRUCTURA"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTituloEstructura);
    FR_PRINCIPAL = new QFrame(this);
    FR_PRINCIPAL->setObjectName(QStringLiteral("FR_PRINCIPAL"));
    GRD = new Grid(FR_PRINCIPAL);
    GRD->setObjectName(QStringLiteral("GRD"));
    CB_IMPRIMIR = new QPushButton(QStringLiteral("Imprimir"), FR_PRINCIPAL);
    CB_IMPRIMIR->setObjectName(QStringLiteral("CB_IMPRIMIR"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), FR_PRINCIPAL);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CB_IMPRIMIR);
    botones->addWidget(CB_SALIR);
    auto* marco = new QVBoxLayout(FR_PRINCIPAL);
    marco->addWidget(GRD, 1);
    marco->addLayout(botones);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(FR_PRINCIPAL);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_IMPRESION_ESTRUCTURA::CB_IMPRIMIR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 600);
    Form_Load();
}

void NARO_FR_IMPRESION_ESTRUCTURA::Form_Load()
{
    VPF_SEMAFORO.clear();
    lista_.clear();
    Reloj espera;
    Proceso p(QStringLiteral("Form_Load"));
    trap([&] { lista_ = estructura::Carga_Carpetas_Estructura(G_Proyecto.ID.toInt()); });
    GRD->setFixedRows(0);
    GRD->setCols(1);
    GRD->setColumnWidthTwips(0, 6000);
    GRD->setGridColor(Qt::white);
    QVector<QVector<QVariant>> filas;
    for (const estructura::EntradaEstructura& e : lista_)
        filas.append({estructura::textoFila(e)});
    GRD->load(filas);
    // Folders are the group rows of the outline.
    for (int r = 0; r < lista_.size(); ++r) {
        if (lista_[r].TIPO != QLatin1String("F")) {
            CellStyle negrita;
            negrita.bold = true;
            GRD->setCellStyle(r, 0, r, 0, negrita);
        }
    }
}

void NARO_FR_IMPRESION_ESTRUCTURA::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* impresion = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = true;
    G_Imp_Con_Cabecera = true;
    G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = true;
    G_Imp_Con_Paginacion = true;
    G_Imp_Con_Version = true;
    G_Imp_Salida = 2;
    G_Imp_Descripcion = kTituloEstructura;
    G_Imp_Orientacion = 1;
    const QString titulo = QGuiApplication::applicationDisplayName();
    if (!impresion->INICIA_IMPRESION(true))
        MsgBox(QStringLiteral("Error al imprimir listado de estructura de datos de proyecto."), Boton::Aceptar,
               Icono::Ninguno, titulo);
    if (!impresion->Pintar_Grid(GRD, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."), Boton::Aceptar, Icono::Ninguno, titulo);
    if (!impresion->FINALIZA_IMPRESION())
        MsgBox(QStringLiteral("Error al imprimir estructura de datos de proyecto."), Boton::Aceptar, Icono::Ninguno,
               titulo);
}
