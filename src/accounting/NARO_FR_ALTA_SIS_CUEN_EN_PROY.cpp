#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"

#include "accounting/NARO_FR_PLANES_CONTABLES.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/ui/limite_textos.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using elementos_plan::Tipo;

VentanaElementoPlan::VentanaElementoPlan(const QString& nombre, QWidget* parent)
    : Ventana(parent)
{
    setObjectName(nombre);
    auto campo = [this](QLineEdit*& e, const char* n) {
        e = new QLineEdit(this);
        e->setObjectName(n);
    };
    auto opcion = [this](QRadioButton*& r, const char* n, const char* texto) {
        r = new QRadioButton(QString::fromUtf8(texto), this);
        r->setObjectName(n);
    };
    campo(TB_Cuenta_Cta, "TB_Cuenta_Cta");
    campo(TX_NOMBRE, "TX_NOMBRE");
    campo(TB_Cuenta_Blq, "TB_Cuenta_Blq");
    Label6 = new QLabel("Bloque:", this);
    Label6->setObjectName("Label6");
    Label5 = new QLabel("Tipo Cta:", this);
    Label5->setObjectName("Label5");
    CBB_Tipo_Ctas = new MultiColumnCombo(this);
    CBB_Tipo_Ctas->setObjectName("CBB_Tipo_Ctas");
    opcion(chk_Positivo_Cta, "chk_Positivo_Cta", "Saldo esperado (Deudor)");
    opcion(chk_Negativo_Cta, "chk_Negativo_Cta", "Saldo esperado (Acreedor)");
    opcion(chk_Ambos_Cta, "chk_Ambos_Cta", "Saldo esperado (D/H)");
    CB_GRABAR = new QPushButton(this);
    CB_GRABAR->setObjectName("CB_GRABAR");
    CB_SALIR = new QPushButton("Salir", this);
    CB_SALIR->setObjectName("CB_SALIR");
    CB_SALIR->setToolTip("Salir de la pantalla actual");

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(nombre.contains("MODIF") ? "Nº cta./Ref:" : "Nº cta./Ref.:", this), 0, 0);
    l->addWidget(TB_Cuenta_Cta, 0, 1);
    l->addWidget(Label6, 0, 2);
    l->addWidget(TB_Cuenta_Blq, 0, 3);
    l->addWidget(new QLabel("Descripción:", this), 1, 0);
    l->addWidget(TX_NOMBRE, 1, 1, 1, 3);
    l->addWidget(Label5, 2, 0);
    l->addWidget(CBB_Tipo_Ctas, 2, 1, 1, 3);
    l->addWidget(chk_Positivo_Cta, 3, 0, 1, 2);
    l->addWidget(chk_Negativo_Cta, 4, 0, 1, 2);
    l->addWidget(chk_Ambos_Cta, 5, 0, 1, 2);
    l->addWidget(CB_GRABAR, 6, 2);
    l->addWidget(CB_SALIR, 6, 3);
    // "Salir" and the close box ask before the typed element goes (No by default); a save closes.
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });

    muestraCampos(false, false);
    planes_ =
        qobject_cast<NARO_FR_PLANES_CONTABLES*>(WindowRegistry::instance().findLoaded("NARO_FR_PLANES_CONTABLES"));
    if (planes_) {
        seleccionado_ = planes_->Arbol_MenuPlan->currentItem();
        clave_ = Tree::key(seleccionado_);
        clavePadre_ = seleccionado_ && seleccionado_->parent() ? Tree::key(seleccionado_->parent()) : QString();
    }
}

void VentanaElementoPlan::sigueLoTecleado()
{
    CARGA_TAG();
    Sigue_Cambios();
}

void VentanaElementoPlan::Carga_Plan_Proyecto()
{
    Proceso p("CARGA_PLAN_PROYECTO");
    ctx_ = planes_->contexto();
    Carga_Combo_Tipo_Cuentas();
}

void VentanaElementoPlan::Carga_Combo_Tipo_Cuentas()
{
    Proceso p("Carga_Combo_Tipo_Cuentas");
    CBB_Tipo_Ctas->clearRows();
    CBB_Tipo_Ctas->setColumns({"Código", "Descripción"});
    CBB_Tipo_Ctas->setBoundColumn(0);
    // The closed box names the type; the code stays in the list beside it.
    CBB_Tipo_Ctas->setDisplayColumn(1);
    const auto tipos = trap([] { return elementos_plan::tiposCuenta(G_Conexion); });
    if (tipos)
        for (const auto& [codigo, descripcion] : *tipos)
            CBB_Tipo_Ctas->addRow({codigo, descripcion});
    if (!CBB_Tipo_Ctas->selectByKey("A"))
        CBB_Tipo_Ctas->setCurrentIndex(-1);
    CBB_Tipo_Ctas->setMaxDropDownRows(4);
}

void VentanaElementoPlan::limitaCampos()
{
    // Code and name go to the table of the element's kind; each takes no more than its column holds.
    const auto& t = ctx_.tablas;
    const QString tabla = tipo_ == Tipo::Sumaria ? t.sumariaCab : tipo_ == Tipo::SumariaII ? t.sumariaIICab : t.cuentas;
    Limita_Textos(tabla, {{TB_Cuenta_Cta, QStringLiteral("CODIGO")}, {TX_NOMBRE, QStringLiteral("DESCRIPCION")}});
}

void VentanaElementoPlan::muestraCampos(bool bloque, bool cuenta)
{
    Label6->setVisible(bloque);
    TB_Cuenta_Blq->setVisible(bloque);
    TB_Cuenta_Blq->setEnabled(bloque);
    for (QWidget* w : {static_cast<QWidget*>(chk_Positivo_Cta), static_cast<QWidget*>(chk_Negativo_Cta),
                       static_cast<QWidget*>(chk_Ambos_Cta), static_cast<QWidget*>(CBB_Tipo_Ctas)}) {
        w->setVisible(cuenta);
        w->setEnabled(cuenta);
    }
    Label5->setVisible(cuenta);
}

elementos_plan::Elemento VentanaElementoPlan::elemento() const
{
    elementos_plan::Elemento e;
    e.codigo = TB_Cuenta_Cta->text().trimmed();
    e.descripcion = TX_NOMBRE->text().trimmed();
    e.bloque = TB_Cuenta_Blq->text().trimmed();
    if (CBB_Tipo_Ctas->currentIndex() >= 0 && !CBB_Tipo_Ctas->columnValue(1).isEmpty())
        e.tipoCta = CBB_Tipo_Ctas->columnValue(0);
    e.saldoEsperado = chk_Positivo_Cta->isChecked() ? 1 : chk_Negativo_Cta->isChecked() ? -1 : 2;
    return e;
}

void VentanaElementoPlan::ponElemento(const elementos_plan::Elemento& e)
{
    TB_Cuenta_Cta->setText(e.codigo);
    TX_NOMBRE->setText(e.descripcion);
    TB_Cuenta_Blq->setText(e.bloque);
    if (e.tipoCta.isNull() || !CBB_Tipo_Ctas->selectByKey(e.tipoCta.toString()))
        CBB_Tipo_Ctas->setCurrentIndex(-1);
    (e.saldoEsperado == 2    ? chk_Ambos_Cta
     : e.saldoEsperado == -1 ? chk_Negativo_Cta
                             : chk_Positivo_Cta)
        ->setChecked(true);
}

NARO_FR_ALTA_SIS_CUEN_EN_PROY::NARO_FR_ALTA_SIS_CUEN_EN_PROY(QWidget* parent)
    : VentanaElementoPlan("NARO_FR_ALTA_SIS_CUEN_EN_PROY", parent)
{
    CB_GRABAR->setText("Agregar");
    CB_GRABAR->setToolTip("Añade la cuenta en el arbol");
    auto* nota = new QLabel("** La Cta/Ref se creará en la ubicación señalada en el arbol.", this);
    static_cast<QGridLayout*>(layout())->addWidget(nota, 7, 0, 1, 4);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_SIS_CUEN_EN_PROY::CB_GRABAR_Click);
    TB_Cuenta_Cta->installEventFilter(this);
    Form_Load();
}

void NARO_FR_ALTA_SIS_CUEN_EN_PROY::Form_Load()
{
    if (!planes_ || !seleccionado_)
        return;
    Carga_Plan_Proyecto();
    tipo_ = elementos_plan::tipoAlta(clave_);
    limitaCampos();
    static const char* const titulos[] = {"Agregar Sumaria", "Agregar Sumarias II", "Agregar cuenta Mayor",
                                          "Agregar cuenta Auxiliar"};
    setWindowTitle(QString::fromUtf8(titulos[static_cast<int>(tipo_)]));
    muestraCampos(tipo_ == Tipo::SumariaII, tipo_ == Tipo::Mayor || tipo_ == Tipo::Auxiliar);
    chk_Positivo_Cta->setChecked(true);
    if (tipo_ == Tipo::Auxiliar)
        TB_Cuenta_Cta->setText(arbol_plan::campo(clave_, 2));
    cargada_ = true;
    sigueLoTecleado();
}

bool NARO_FR_ALTA_SIS_CUEN_EN_PROY::eventFilter(QObject* objeto, QEvent* evento)
{
    // A ledger code of three characters opens an auxiliary number: Backspace cannot shorten it.
    if (objeto == TB_Cuenta_Cta && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace && TB_Cuenta_Cta->text().size() == 3) {
        TB_Cuenta_Cta->setCursorPosition(0);
        return true;
    }
    return VentanaElementoPlan::eventFilter(objeto, evento);
}

void NARO_FR_ALTA_SIS_CUEN_EN_PROY::CB_GRABAR_Click()
{
    Proceso p("BN_GRABAR_Click");
    const elementos_plan::Elemento e = elemento();
    const auto rechazo = trap([&] { return elementos_plan::alta(G_Conexion, ctx_, tipo_, clave_, e); });
    if (!rechazo)
        return;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, *rechazo == elementos_plan::kYaExiste ? Icono::Ninguno : Icono::Critico);
        return;
    }
    // Sub-schedules and accounts show the name as typed; a lead schedule's node, trimmed.
    planes_->ponNodo(elementos_plan::nodoAlta(tipo_, clave_, e, TX_NOMBRE->text(), planes_->Cont_Nod));
    MsgBox("La Cta./Ref ha sido creada.", Boton::Aceptar, Icono::Informacion);
    Descargar();
}
