#include "accounting/NARO_FR_MODIF_SIS_CUEN_EN_PROY.h"

#include "accounting/NARO_FR_PLANES_CONTABLES.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/tree.h"

#include <QLineEdit>
#include <QPushButton>

using elementos_plan::Tipo;

NARO_FR_MODIF_SIS_CUEN_EN_PROY::NARO_FR_MODIF_SIS_CUEN_EN_PROY(QWidget* parent)
    : VentanaElementoPlan("NARO_FR_MODIF_SIS_CUEN_EN_PROY", parent)
{
    CB_GRABAR->setText("Modificar");
    CB_GRABAR->setToolTip("Modifica la cuenta seleccionada");
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_MODIF_SIS_CUEN_EN_PROY::CB_GRABAR_Click);
    Form_Load();
}

void NARO_FR_MODIF_SIS_CUEN_EN_PROY::Form_Load()
{
    // Only a node of the plan (a key with its code) names an element; the root and the review folders do not.
    if (!planes_ || !seleccionado_ || arbol_plan::prefijo(clave_).isEmpty())
        return;
    Carga_Plan_Proyecto();
    tipo_ = elementos_plan::tipoModificacion(clave_);
    limitaCampos();
    static const char* const titulos[] = {"Modificar Sumaria", "Modificar Sumaria II", "Modificar cuenta Mayor",
                                          "Modificar cuenta Auxiliar"};
    setWindowTitle(QString::fromUtf8(titulos[static_cast<int>(tipo_)]));
    const bool cuenta = tipo_ == Tipo::Mayor || tipo_ == Tipo::Auxiliar;
    muestraCampos(tipo_ == Tipo::SumariaII, cuenta);
    TB_Cuenta_Blq->setEnabled(false);
    TB_Cuenta_Cta->setEnabled(cuenta);
    const auto e = trap([&] { return elementos_plan::leer(G_Conexion, ctx_, tipo_, clave_, clavePadre_); });
    if (!e || !*e)
        return;
    ponElemento(**e);
    leido_ = **e;
    cargada_ = true;
    sigueLoTecleado();
}

void NARO_FR_MODIF_SIS_CUEN_EN_PROY::CB_GRABAR_Click()
{
    Proceso p("BN_GRABAR_Click");
    const elementos_plan::Elemento e = elemento();
    if (tipo_ == Tipo::Sumaria && elementos_plan::validar(tipo_, e).isEmpty() &&
        MsgBox("¿Actualizar sumaria " + e.codigo + " " + e.descripcion + "?", Boton::Si | Boton::No) != Boton::Si)
        return;
    if (tipo_ == Tipo::Mayor && elementos_plan::validar(tipo_, e).isEmpty()) {
        // A new code the project's journal lines do not begin with takes them out of the lead schedules.
        const QString viejo = arbol_plan::campo(clave_, 2);
        const auto fuera =
            trap([&] { return elementos_plan::apuntesFueraDeSumarias(G_Conexion, ctx_, viejo, e.codigo); });
        if (!fuera)
            return;
        if (*fuera > 0 &&
            MsgBox(QStringLiteral("Hay %1 apuntes del diario de este proyecto en cuentas que empiezan por %2 y no "
                                  "por %3: con el nuevo código dejarán de contar en las sumarias del grupo. "
                                  "¿Modificar la cuenta igualmente?")
                       .arg(*fuera)
                       .arg(viejo, e.codigo),
                   Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
            return;
    }
    const auto rechazo =
        trap([&] { return elementos_plan::modificar(G_Conexion, ctx_, tipo_, clave_, clavePadre_, e, leido_); });
    if (!rechazo)
        return;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, *rechazo == elementos_plan::kYaExiste ? Icono::Ninguno : Icono::Critico);
        return;
    }
    const QString clave = elementos_plan::claveModificada(tipo_, clave_, e);
    const QString texto = elementos_plan::textoNodo(tipo_, e);
    if (clave == clave_) {
        seleccionado_->setText(0, texto);
        Tree::setSecondText(seleccionado_, texto);
    } else {
        planes_->reponerSubarbol(seleccionado_, clavePadre_, clave, texto);
    }
    MsgBox("La Cta./Ref ha sido modificada.", Boton::Aceptar, Icono::Informacion);
    Descargar();
}
