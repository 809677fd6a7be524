#include "documents/NARO_FR_FIRMAR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/fecha_encargo.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "documents/ui/fecha_firma.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd = firmas_documento;
namespace np = nodos_proyecto;
using controles::crear;

NARO_FR_FIRMAR::NARO_FR_FIRMAR(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_FIRMAR"));
    setWindowTitle(QStringLiteral("Revisar/firmar"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    LB_FICHERO = crear<QLineEdit>("LB_FICHERO", this);
    LB_FICHERO->setReadOnly(true);
    Label1 = crear<QLabel>("Label1", this);
    Label1->setText(QStringLiteral("Preparado por:"));
    TX_INI_PREP = crear<QLineEdit>("TX_INI_PREP", this);
    TX_INI_PREP->setReadOnly(true);
    DT_PREP = crear<FechaFirma>("DT_PREP", this);
    CB_PREPARADO = crear<QPushButton>("CB_PREPARADO", this);
    CB_PREPARADO->setText(QStringLiteral("Preparado"));
    Label3 = crear<QLabel>("Label3", this);
    Label3->setText(QStringLiteral("Revisado por:"));
    TX_INI_REV = crear<QLineEdit>("TX_INI_REV", this);
    TX_INI_REV->setReadOnly(true);
    DT_REV = crear<FechaFirma>("DT_REV", this);
    CB_REVISADO = crear<QPushButton>("CB_REVISADO", this);
    CB_REVISADO->setText(QStringLiteral("Revisado"));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(CB_SALIR);
    arriba->addStretch();
    auto* rejilla = new QGridLayout;
    rejilla->addWidget(Label1, 0, 0);
    rejilla->addWidget(TX_INI_PREP, 0, 1);
    rejilla->addWidget(DT_PREP, 1, 1);
    rejilla->addWidget(CB_PREPARADO, 0, 2, 2, 1);
    rejilla->addWidget(Label3, 2, 0);
    rejilla->addWidget(TX_INI_REV, 2, 1);
    rejilla->addWidget(DT_REV, 3, 1);
    rejilla->addWidget(CB_REVISADO, 2, 2, 2, 1);
    rejilla->setColumnStretch(1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(LB_FICHERO);
    todo->addLayout(rejilla);
    todo->addStretch();
    resize(480, 220);

    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    connect(CB_PREPARADO, &QPushButton::clicked, this, &NARO_FR_FIRMAR::CB_PREPARADO_Click);
    connect(CB_REVISADO, &QPushButton::clicked, this, &NARO_FR_FIRMAR::CB_REVISADO_Click);
}

void NARO_FR_FIRMAR::showEvent(QShowEvent* e)
{
    arbol_principal::colocaJuntoAlMenu(this);
    QWidget::showEvent(e);
}

void NARO_FR_FIRMAR::Prepara_Firma(int idFichero, const QString& nombre)
{
    ID_Cod_Fichero = idFichero;
    LB_FICHERO->setText(nombre);
    Carga_Pantalla();
}

void NARO_FR_FIRMAR::muestra(const fd::Firmas& f)
{
    leidas_ = f;
    TX_INI_PREP->setText(f.iniPreparado);
    TX_INI_REV->setText(f.iniRevisado);
    // An unsigned paper proposes the engagement's date: its button then signs, without a question.
    DT_PREP->ponFecha(f.fechaPreparado, Fecha_Del_Encargo());
    DT_REV->ponFecha(f.fechaRevisado, Fecha_Del_Encargo());
}

void NARO_FR_FIRMAR::Carga_Pantalla()
{
    Proceso p(QStringLiteral("Carga_Pantalla"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto f = trap([&] { return fd::leeFirmas(G_Conexion, G_Proyecto.ID.toInt(), ID_Cod_Fichero); });
    QApplication::restoreOverrideCursor();
    if (!f)
        return;
    muestra(*f);
    const bool existe = f->existe;
    CB_PREPARADO->setEnabled(existe);
    CB_REVISADO->setEnabled(existe);
    if (!existe)
        MsgBox(QStringLiteral("El documento ya no está en el proyecto."), Boton::Aceptar, Icono::Exclamacion);
}

void NARO_FR_FIRMAR::CB_PREPARADO_Click()
{
    Proceso p(QStringLiteral("CB_PREPARADO_Click"));
    firmar(fd::Firma::Preparado);
}

void NARO_FR_FIRMAR::CB_REVISADO_Click()
{
    Proceso p(QStringLiteral("CB_REVISADO_Click"));
    firmar(fd::Firma::Revisado);
}

void NARO_FR_FIRMAR::firmar(fd::Firma f)
{
    const bool preparado = f == fd::Firma::Preparado;
    const std::optional<QDate> fecha = (preparado ? DT_PREP : DT_REV)->fecha();
    if (!fecha && MsgBoxBorrar(fd::preguntaSinFecha(f), Icono::Pregunta) != Boton::Si)
        return;
    const fd::Firmante quien{G_Usuario.ID.toInt(), G_Usuario.Iniciales, G_Usuario.CODIGO, G_Usuario.NIVEL};
    setEnabled(false);
    const auto r =
        trap([&] { return fd::firma(G_Conexion, G_Proyecto.ID.toInt(), ID_Cod_Fichero, f, quien, fecha, leidas_); });
    setEnabled(true);
    if (!r)
        return;
    if (!r->rechazo.isEmpty()) {
        // What is stored now, so that a sign-off changed meanwhile shows as it is.
        muestra(r->firmas);
        MsgBox(r->rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    muestra(r->firmas);
    Tree* arbol = arbol_principal::arbol();
    if (QTreeWidgetItem* nodo = arbol ? arbol->node(np::claveDocumento(ID_Cod_Fichero)) : nullptr)
        Tree::setForeColor(nodo, *np::colorEstado(fd::estadoDe(f)));
}
