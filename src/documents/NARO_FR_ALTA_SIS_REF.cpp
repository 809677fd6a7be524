#include "documents/NARO_FR_ALTA_SIS_REF.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/ui/limite_textos.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_MANTE_SIS_REF.h"
#include "documents/sistemas_referencia.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sr = sistemas_referencia;
using controles::crear;

namespace {

const QDate kFechaInicio(2008, 1, 1);
const QDate kFechaFin(2222, 12, 31);

// The deletion's messages carry the application's own title.
Boton avisoBaja(const QString& texto, Botones botones, Boton porDefecto = Boton::Ninguno)
{
    return MsgBox(texto, botones, Icono::Ninguno, QGuiApplication::applicationDisplayName(), porDefecto);
}

QString fecha(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

NARO_FR_ALTA_SIS_REF::NARO_FR_ALTA_SIS_REF(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_ALTA_SIS_REF");
    setWindowTitle(QStringLiteral("Alta del sistema de referencias"));
    TB_NOMBRE = crear<QLineEdit>("TB_NOMBRE", this);
    TB_CODIGO = crear<QLineEdit>("TB_CODIGO", this);
    Limita_Textos(QStringLiteral("USU_SISTEMAS_REFERENCIAS"),
                  {{TB_NOMBRE, QStringLiteral("DESCRIPCION")}, {TB_CODIGO, QStringLiteral("CODIGO")}});
    DT_FECHA_INI = crear<QDateEdit>("DT_FECHA_INI", this);
    DT_FECHA_FIN = crear<QDateEdit>("DT_FECHA_FIN", this);
    for (auto* d : {DT_FECHA_INI, DT_FECHA_FIN}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    }
    CBB_SISTEMAS = crear<MultiColumnCombo>("CBB_SISTEMAS", this);
    CBB_SISTEMAS->setColumns({"Id", "Código", "Sistema", "Fecha Inicio", "Fecha fin"});
    CBB_SISTEMAS->setDisplayColumn(2);
    GRID_SISTEMAS = crear<Grid>("GRID_SISTEMAS", this);
    BN_GRABAR = crear<QPushButton>("BN_GRABAR", this);
    BN_GRABAR->setText(QStringLiteral("Alta"));
    BN_CANCELAR = crear<QPushButton>("BN_CANCELAR", this);
    BN_CANCELAR->setText(QStringLiteral("Baja"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre:"), TB_NOMBRE);
    campos->addRow(QStringLiteral("Codigo:"), TB_CODIGO);
    campos->addRow(QStringLiteral("Fecha validez desde:"), DT_FECHA_INI);
    campos->addRow(QStringLiteral("Fecha validez hasta:"), DT_FECHA_FIN);
    campos->addRow(QStringLiteral("Copiar estructura de:"), CBB_SISTEMAS);
    auto* botones = new QHBoxLayout;
    botones->addWidget(BN_GRABAR);
    botones->addWidget(BN_CANCELAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(GRID_SISTEMAS, 1);
    todo->addLayout(botones);

    connect(BN_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_SIS_REF::BN_GRABAR_Click);
    connect(BN_CANCELAR, &QPushButton::clicked, this, &NARO_FR_ALTA_SIS_REF::BN_CANCELAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_ALTA_SIS_REF::CB_SALIR_Click);
    connect(GRID_SISTEMAS, &Grid::dblClick, this, &NARO_FR_ALTA_SIS_REF::GRID_SISTEMAS_DblClick);
    Form_Load();
}

void NARO_FR_ALTA_SIS_REF::Form_Load()
{
    Inicializa_Campos();
    Cargar_Sistemas();
    // A new system's code, name and dates typed and not created: leaving asks first.
    for (QWidget* campo : std::initializer_list<QWidget*>{TB_CODIGO, TB_NOMBRE, DT_FECHA_INI, DT_FECHA_FIN})
        Sigue_Cambios(campo);
    CARGA_TAG();
}

void NARO_FR_ALTA_SIS_REF::Inicializa_Campos()
{
    TB_CODIGO->clear();
    TB_NOMBRE->clear();
    CBB_SISTEMAS->setCurrentIndex(-1);
    DT_FECHA_INI->setDate(kFechaInicio);
    DT_FECHA_FIN->setDate(kFechaFin);
}

void NARO_FR_ALTA_SIS_REF::Inicializa_Grid_Sistemas()
{
    GRID_SISTEMAS->clearRows();
    GRID_SISTEMAS->setFixedRows(1);
    GRID_SISTEMAS->setCols(5);
    GRID_SISTEMAS->setFont(QFont(QStringLiteral("Verdana"), 10));
    const char* cabeceras[] = {"Id", "Codigo", "Sistema", "Fecha inicio", "Fecha fin"};
    for (int c = 0; c < 5; ++c)
        GRID_SISTEMAS->setColumnCaption(c, QString::fromUtf8(cabeceras[c]));
    GRID_SISTEMAS->setColHidden(0, true);
    GRID_SISTEMAS->setRowSelection(true);
}

void NARO_FR_ALTA_SIS_REF::Cargar_Sistemas()
{
    Proceso p("Cargar_Sistemas");
    Inicializa_Grid_Sistemas();
    CBB_SISTEMAS->clearRows();
    const auto sistemas = trap([] { return sr::listar(G_Conexion); });
    if (!sistemas)
        return;
    for (const auto& s : *sistemas) {
        const QStringList valores{QString::number(s.id), s.codigo, s.descripcion, fecha(s.fechaInicio),
                                  fecha(s.fechaFin)};
        CBB_SISTEMAS->addRow(valores);
        if (s.id != sr::kSistemaIncorporado)
            GRID_SISTEMAS->addRow({valores[0], valores[1], valores[2], valores[3], valores[4]});
    }
    CBB_SISTEMAS->setCurrentIndex(-1);
    GRID_SISTEMAS->autoSize(1, 4);
}

bool NARO_FR_ALTA_SIS_REF::Validaciones_Al_Grabar_Sistema()
{
    const auto mensaje = trap([&] { return sr::validarAlta(G_Conexion, TB_NOMBRE->text(), TB_CODIGO->text()); });
    if (!mensaje)
        return false;
    if (mensaje->isEmpty())
        return true;
    MsgBox(*mensaje);
    return false;
}

void NARO_FR_ALTA_SIS_REF::BN_GRABAR_Click()
{
    Proceso p("BN_GRABAR_Click");
    if (!Validaciones_Al_Grabar_Sistema())
        return;
    std::optional<int> origen;
    if (CBB_SISTEMAS->currentIndex() >= 0)
        origen = CBB_SISTEMAS->value().toInt();
    const sr::NuevoSistema nuevo{TB_CODIGO->text(), TB_NOMBRE->text(), DT_FECHA_INI->date(), DT_FECHA_FIN->date()};
    try {
        Reloj reloj;
        if (!trap([&] { return sr::crear(G_Conexion, nuevo, origen); }))
            return;
    } catch (const sr::AltaRechazada& e) {
        // What was typed stays; the sources are read again, so a deleted one is no longer offered.
        MsgBox(e.mensaje(), Boton::Aceptar, Icono::Exclamacion);
        recargaConservandoOrigen();
        return;
    }
    Cargar_Sistemas();
    Inicializa_Campos();
    CARGA_TAG();  // created: the fields are empty again, nothing left unsaved
}

std::optional<int> NARO_FR_ALTA_SIS_REF::sistemaActual() const
{
    const int r = GRID_SISTEMAS->row();
    if (r < GRID_SISTEMAS->fixedRows() || r >= GRID_SISTEMAS->rows())
        return std::nullopt;
    return GRID_SISTEMAS->text(r, 0).toInt();
}

void NARO_FR_ALTA_SIS_REF::BN_CANCELAR_Click()
{
    Proceso p("BN_CANCELAR_Click");
    const auto id = sistemaActual();
    if (!id)
        return;
    const int fila = GRID_SISTEMAS->row();
    const QString enUso = QStringLiteral(
        "El sistema de referencias seleccionado es utilizado en varios proyectos,"
        "\r\nno es posible eliminarlo.");
    const auto usado = trap([&] { return sr::enUso(G_Conexion, *id); });
    if (!usado)
        return;
    if (*usado) {
        avisoBaja(enUso, Boton::Aceptar);
        return;
    }
    if (avisoBaja(QStringLiteral("¿Eliminar el sistema de referencia seleccionado:") + GRID_SISTEMAS->text(fila, 1),
                  Boton::Si | Boton::No, Boton::No) != Boton::Si)
        return;
    const auto resultado = trap([&] { return sr::eliminar(G_Conexion, *id); });
    if (!resultado)
        return;
    if (*resultado == sr::ResultadoBaja::EnUso) {  // a project took it after the question
        avisoBaja(enUso, Boton::Aceptar);
        return;
    }
    // The deleted system leaves the list and the sources of "Copiar estructura de:" alike.
    recargaConservandoOrigen();
}

void NARO_FR_ALTA_SIS_REF::recargaConservandoOrigen()
{
    const QString origen = CBB_SISTEMAS->currentIndex() >= 0 ? CBB_SISTEMAS->value() : QString();
    Cargar_Sistemas();
    if (!origen.isEmpty())
        CBB_SISTEMAS->selectByKey(origen);
}

void NARO_FR_ALTA_SIS_REF::GRID_SISTEMAS_DblClick()
{
    const auto id = sistemaActual();
    if (!id)
        return;
    auto* editor = new NARO_FR_MANTE_SIS_REF;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->L_ID_SIS_REF = *id;
    editor->L_DES_SIS_REF = GRID_SISTEMAS->text(GRID_SISTEMAS->row(), 2);
    editor->Form_Load();
    Muestra_Modal(editor, this);
}

void NARO_FR_ALTA_SIS_REF::CB_SALIR_Click()
{
    Cerrar_Ventana_Pregunta();
}
