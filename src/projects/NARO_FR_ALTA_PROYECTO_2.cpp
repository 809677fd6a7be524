#include "projects/NARO_FR_ALTA_PROYECTO_2.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/combos.h"
#include "platform/widgets/multi_column_combo.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/alta_proyecto.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Dynamic documents of the reference system: row "0" generates them, row "1" does not.
const QString kGenerar = QStringLiteral("0");
const QString kNoGenerar = QStringLiteral("1");

}  // namespace

NARO_FR_ALTA_PROYECTO_2::NARO_FR_ALTA_PROYECTO_2(NARO_FR_ALTA_PROYECTO* proyecto)
    : QDialog(proyecto),
      proyecto_(proyecto)
{
    setObjectName(QStringLiteral("NARO_FR_ALTA_PROYECTO_2"));
    setWindowTitle(QStringLiteral("Traer sistema de carpetas"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);

    const char* const textos[] = {"No traer nada del proyecto padre", "Traer sólo sistema de carpetas",
                                  "Traer planificación y carpetas (quita firmas y fechas)",
                                  "Traer todos los papeles (quita firmas y fechas)",
                                  "Traer sistema de carpetas y docs. permanentes"};
    for (int i = 0; i < 5; ++i) {
        OPT[i] = new QRadioButton(QString::fromUtf8(textos[i]), this);
        OPT[i]->setObjectName(QStringLiteral("OPT_%1").arg(i));
    }
    OPT[0]->setChecked(true);
    opt_Plan_Contable = new QCheckBox(QStringLiteral("Traer plan contable"), this);
    opt_Plan_Contable->setObjectName(QStringLiteral("opt_Plan_Contable"));
    CB_Aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CB_Aceptar->setObjectName(QStringLiteral("CB_Aceptar"));
    CB_Aceptar->setToolTip(QStringLiteral("Aceptar la selección"));
    CB_CANCELAR = new QPushButton(QStringLiteral("Cancelar"), this);
    CB_CANCELAR->setObjectName(QStringLiteral("CB_CANCELAR"));
    CB_CANCELAR->setToolTip(QStringLiteral("Cancela la selección"));

    auto* caja = new QVBoxLayout(this);
    for (int i : {0, 1, 4, 2, 3})
        caja->addWidget(OPT[i]);
    caja->addWidget(opt_Plan_Contable);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_Aceptar);
    botones->addWidget(CB_CANCELAR);
    caja->addLayout(botones);

    connect(CB_Aceptar, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO_2::CB_Aceptar_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO_2::CB_CANCELAR_Click);
}

int NARO_FR_ALTA_PROYECTO_2::opcion() const
{
    for (int i = 0; i < 5; ++i)
        if (OPT[i]->isChecked())
            return i;
    return 0;
}

void NARO_FR_ALTA_PROYECTO_2::sinHerencia()
{
    proyecto_->Tipo_Herencia = 0;
    proyecto_->Traer_Plan = 0;
    proyecto_->CBB_PLAN_CONTABLE->setEnabled(true);
}

void NARO_FR_ALTA_PROYECTO_2::CB_Aceptar_Click()
{
    Proceso p(QStringLiteral("CB_Aceptar_Click"));
    const int elegida = opcion();
    proyecto_->CBB_SIS_REF->setEnabled(true);
    proyecto_->CBB_DOC_DINAMICOS->setEnabled(true);
    if (elegida == 0) {
        sinHerencia();
        accept();
        return;
    }
    const QString padre = proyecto_->CBB_PROYECTOS->value();
    // Said now rather than at the save, which refuses it too: the user chooses again here.
    const auto miembro = trap([&] { return Trabaja_En_Proyecto(G_Conexion, padre.toInt()); });
    if (!miembro)
        return;
    if (!*miembro) {
        MsgBox(alta_proyecto::kPadreDeOtroEquipo, Boton::Aceptar, Icono::Critico);
        return;
    }
    if (MsgBox(QStringLiteral(
                   "Si activa esta opcion se desactivara el sistema de referencia del proyecto ¿Desea continuar?"),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT ID_SISTEMA_REF, PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?"), {padre});
    if (!rs.estaAbierto())
        return;  // the read failed and the handler was answered: the dialogue stays as it was
    if (rs.Eof()) {
        MsgBox(QStringLiteral("No se ha localizado el proyecto :") + padre);
        return;
    }
    const QVariant sistema = rs.Fields(0);
    const QString planPadre = rs.Fields(1).toString().trimmed();
    rs.Close();
    if (sistema.isNull()) {
        sinHerencia();
        accept();
        return;
    }
    Pon_Valor_Combo(proyecto_->CBB_SIS_REF, sistema);
    proyecto_->CBB_SIS_REF->setEnabled(false);
    Pon_Valor_Combo(proyecto_->CBB_DOC_DINAMICOS, elegida == 1 || elegida == 4 ? kNoGenerar : kGenerar);
    proyecto_->CBB_DOC_DINAMICOS->setEnabled(false);
    proyecto_->Tipo_Herencia = elegida;
    proyecto_->Traer_Plan = opt_Plan_Contable->isChecked() ? -1 : 0;
    // The parent's plan comes under its own code: the project takes that plan, whatever was chosen.
    const bool planFijo =
        proyecto_->Traer_Plan != 0 && !planPadre.isEmpty() && Pon_Valor_Combo(proyecto_->CBB_PLAN_CONTABLE, planPadre);
    proyecto_->CBB_PLAN_CONTABLE->setEnabled(!planFijo);
    accept();
}

void NARO_FR_ALTA_PROYECTO_2::CB_CANCELAR_Click()
{
    Pon_Valor_Combo(proyecto_->CBB_PROYECTOS, QString());
    sinHerencia();
    reject();
}

void NARO_FR_ALTA_PROYECTO_2::BN_AYUDA_PRO_PADRE_Click()
{
    MsgBox(QStringLiteral("Herramienta para auditorias sucesivas.\r\n"
                          " Si el proyecto que ahora esta creando tiene un antecesor del que quiere traer datos,\r\n"
                          " señale aqui el nombre de ese proyecto y los datos que quiere traer."),
           Boton::Aceptar, Icono::Informacion);
}
