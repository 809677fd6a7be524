#include "admin/NARO_FR_COSTES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/ui/limite_textos.h"
#include "core/ui/ventanas_modales.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/ui/impresion.h"
#include "query/globales_filtro.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* botonCostes(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

template <class T>
T* campoCostes(QWidget* padre, const char* nombre)
{
    auto* c = new T(padre);
    c->setObjectName(nombre);
    return c;
}

QDateEdit* fechaCostes(QWidget* padre, const char* nombre)
{
    auto* d = campoCostes<QDateEdit>(padre, nombre);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), costes::kFinAbierto);
    return d;
}

Grid* gridCostes(QWidget* padre, const char* nombre)
{
    auto* g = campoCostes<Grid>(padre, nombre);
    g->setFont(QFont(QStringLiteral("Verdana"), 10));
    g->setFixedRows(1);
    g->setRowSelection(true);
    return g;
}

}  // namespace

NARO_FR_COSTES::NARO_FR_COSTES(QWidget* parent)
    : Ventana(parent),
      hoy(QDate::currentDate())
{
    setObjectName("NARO_FR_COSTES");
    setWindowTitle(QStringLiteral("Costes"));
    setAttribute(Qt::WA_DeleteOnClose);

    CB_NUEVO = botonCostes(this, "CB_NUEVO", QStringLiteral("Altas/Import"));
    CB_GRABAR = botonCostes(this, "CB_GRABAR", QStringLiteral("Guardar"));
    CB_ELIMINAR = botonCostes(this, "CB_ELIMINAR", QStringLiteral("Eliminar"));
    CB_REFRESCAR = botonCostes(this, "CB_REFRESCAR", QStringLiteral("Refrescar"));
    CB_FILTRAR = botonCostes(this, "CB_FILTRAR", QStringLiteral("Filtro"));
    CB_IMPRIMIR = botonCostes(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"));
    CB_Volver = botonCostes(this, "CB_Volver", QStringLiteral("Cancelar"));
    CB_SALIR = botonCostes(this, "CB_SALIR", QStringLiteral("Salir"));
    GRD_Lista = gridCostes(this, "GRD_Lista");
    construyeFicha();

    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_NUEVO, CB_GRABAR, CB_ELIMINAR, CB_REFRESCAR, CB_FILTRAR, CB_IMPRIMIR, CB_Volver})
        botones->addWidget(b);
    botones->addStretch();
    // The marks of column "CODIGO": a band in force today, or not.
    for (const auto& [texto, color] : {std::pair{QStringLiteral("Inactivo:"), QColor(200, 200, 200)},
                                       std::pair{QStringLiteral("Activo:"), QColor(120, 200, 120)}}) {
        botones->addWidget(new QLabel(texto, this));
        auto* muestra = new QLabel(this);
        muestra->setFixedSize(16, 16);
        muestra->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
        botones->addWidget(muestra);
    }
    botones->addSpacing(20);
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(botones);
    v->addWidget(GRD_Lista, 1);
    v->addWidget(FICHA, 1);
    resize(1100, 640);

    connect(CB_NUEVO, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_NUEVO_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_COSTES::Guarda_Costes);
    connect(CB_ELIMINAR, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_ELIMINAR_Click);
    connect(CB_REFRESCAR, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_REFRESCAR_Click);
    connect(CB_FILTRAR, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_FILTRAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_IMPRIMIR_Click);
    connect(CB_Volver, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_Volver_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_COSTES::CB_SALIR_Click);
    connect(GRD_Lista, &Grid::clicked, this, [this] { GRD_Lista_Click(); });
    connect(GRD_COSTES_PASADO, &Grid::clicked, this, [this] { GRD_COSTES_Click(2); });
    connect(GRD_COSTES_FUTURO, &Grid::clicked, this, [this] { GRD_COSTES_Click(3); });
    connect(CBB_Usuario, qOverload<int>(&QComboBox::activated), this, &NARO_FR_COSTES::CBB_Usuario_Click);

    Proceso p(QStringLiteral("Form_Load"));
    Limita_Textos(QStringLiteral("USU_USUARIOS_COSTE"),
                  {{TB_Iniciales, QStringLiteral("INICIALES")}, {TB_NRoac, QStringLiteral("ROAC")}});
    G_Filtro_SQL.clear();
    Carga_Combos();
    Carga_Lista_Costes(0);
    Limpia_Ficha();
    muestraFicha(false);
    CB_GRABAR->setEnabled(false);
    Sigue_Cambios();
    Sigue_Ediciones(FICHA);  // the new-contract and new-band choices too
    CARGA_TAG();
}

void NARO_FR_COSTES::construyeFicha()
{
    FICHA = campoCostes<QFrame>(this, "FICHA");
    CBB_Usuario = campoCostes<MultiColumnCombo>(FICHA, "CBB_Usuario");
    TB_ID = campoCostes<QLineEdit>(FICHA, "TB_ID");
    TB_Iniciales = campoCostes<QLineEdit>(FICHA, "TB_Iniciales");
    CBB_Categoria = campoCostes<MultiColumnCombo>(FICHA, "CBB_Categoria");
    TB_Sueldo_Anual = campoCostes<QLineEdit>(FICHA, "TB_Sueldo_Anual");
    TB_Horas_Agno = campoCostes<QLineEdit>(FICHA, "TB_Horas_Agno");
    TB_Coste_Hora = campoCostes<QLineEdit>(FICHA, "TB_Coste_Hora");
    CBB_Vinculo = campoCostes<MultiColumnCombo>(FICHA, "CBB_Vinculo");
    TB_Horas_Trabajadas = campoCostes<QLineEdit>(FICHA, "TB_Horas_Trabajadas");
    TB_NRoac = campoCostes<QLineEdit>(FICHA, "TB_NRoac");
    TB_Horas_Velmo = campoCostes<QLineEdit>(FICHA, "TB_Horas_Velmo");
    DT_Fecha_Ini_Con = fechaCostes(FICHA, "DT_Fecha_Ini_Con");
    DT_Fecha_Fin_Con = fechaCostes(FICHA, "DT_Fecha_Fin_Con");
    DT_Fecha_Ini_Cos = fechaCostes(FICHA, "DT_Fecha_Ini_Cos");
    DT_Fecha_Fin_Cos = fechaCostes(FICHA, "DT_Fecha_Fin_Cos");
    opt_Nuevo_Contrato = new QCheckBox(QStringLiteral("Nuevo contrato"), FICHA);
    opt_Nuevo_Contrato->setObjectName("opt_Nuevo_Contrato");
    opt_Nuevo_Coste = new QCheckBox(QStringLiteral("Nuevo coste"), FICHA);
    opt_Nuevo_Coste->setObjectName("opt_Nuevo_Coste");
    SSTab1 = campoCostes<QTabWidget>(FICHA, "SSTab1");
    GRD_COSTES_PASADO = gridCostes(SSTab1, "GRD_COSTES_PASADO");
    GRD_COSTES_FUTURO = gridCostes(SSTab1, "GRD_COSTES_FUTURO");
    SSTab1->addTab(GRD_COSTES_PASADO, QStringLiteral("Histórico"));
    SSTab1->addTab(GRD_COSTES_FUTURO, QStringLiteral("Futuro"));
    TB_ID->setReadOnly(true);
    TB_ID->setMaximumWidth(80);

    auto* g = new QGridLayout;
    const auto fila = [&](int r, int c, const QString& texto, QWidget* w) {
        g->addWidget(new QLabel(texto, FICHA), r, c * 2);
        g->addWidget(w, r, c * 2 + 1);
    };
    auto* usuario = new QHBoxLayout;
    usuario->addWidget(CBB_Usuario, 1);
    usuario->addWidget(TB_ID);
    g->addWidget(new QLabel(QStringLiteral("Usuario:"), FICHA), 0, 0);
    g->addLayout(usuario, 0, 1);
    fila(0, 1, QStringLiteral("Iniciales empleado:"), TB_Iniciales);
    fila(1, 0, QStringLiteral("Categoría:"), CBB_Categoria);
    fila(1, 1, QStringLiteral("Vínculo contractual:"), CBB_Vinculo);
    fila(2, 0, QStringLiteral("Sueldo anual:"), TB_Sueldo_Anual);
    fila(2, 1, QStringLiteral("Horas año:"), TB_Horas_Agno);
    fila(3, 0, QStringLiteral("Coste hora:"), TB_Coste_Hora);
    fila(3, 1, QStringLiteral("Horas trabajadas:"), TB_Horas_Trabajadas);
    fila(4, 0, QStringLiteral("Nº ROAC:"), TB_NRoac);
    fila(4, 1, QStringLiteral("Horas pre - Velmo:"), TB_Horas_Velmo);
    fila(5, 0, QStringLiteral("Fecha Ini. contrato:"), DT_Fecha_Ini_Con);
    fila(5, 1, QStringLiteral("Fecha Fin contrato:"), DT_Fecha_Fin_Con);
    fila(6, 0, QStringLiteral("Fecha Ini. coste:"), DT_Fecha_Ini_Cos);
    fila(6, 1, QStringLiteral("Fecha Fin.coste:"), DT_Fecha_Fin_Cos);
    g->addWidget(opt_Nuevo_Contrato, 7, 1);
    g->addWidget(opt_Nuevo_Coste, 7, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto* v = new QVBoxLayout(FICHA);
    v->addLayout(g);
    v->addWidget(SSTab1, 1);

    for (QWidget* w :
         std::initializer_list<QWidget*>{CBB_Usuario, TB_Iniciales, CBB_Categoria, TB_Sueldo_Anual, TB_Horas_Agno,
                                         TB_Coste_Hora, CBB_Vinculo, TB_Horas_Trabajadas, TB_NRoac, TB_Horas_Velmo,
                                         DT_Fecha_Ini_Con, DT_Fecha_Fin_Con, DT_Fecha_Ini_Cos, DT_Fecha_Fin_Cos})
        w->installEventFilter(this);
}

bool NARO_FR_COSTES::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress &&
        SaltaCampo(static_cast<QKeyEvent*>(evento), static_cast<QWidget*>(objeto)))
        return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_COSTES::muestraFicha(bool ficha)
{
    GRD_Lista->setVisible(!ficha);
    FICHA->setVisible(ficha);
    // The list has no card to leave; a card is left through "Cancelar" or a save, never by a reload
    // that would drop what was typed.
    CB_Volver->setEnabled(ficha);
    CB_FILTRAR->setEnabled(!ficha);
    CB_REFRESCAR->setEnabled(!ficha);
}

void NARO_FR_COSTES::Limpia_Ficha()
{
    for (QLineEdit* e : {TB_ID, TB_Iniciales, TB_Sueldo_Anual, TB_Horas_Agno, TB_Coste_Hora, TB_Horas_Trabajadas,
                         TB_Horas_Velmo, TB_NRoac})
        e->clear();
    for (MultiColumnCombo* c : {CBB_Categoria, CBB_Vinculo, CBB_Usuario})
        c->setCurrentIndex(-1);
    DT_Fecha_Ini_Con->setDate(hoy);
    DT_Fecha_Ini_Cos->setDate(hoy);
    DT_Fecha_Fin_Con->setDate(costes::kFinAbierto);
    DT_Fecha_Fin_Cos->setDate(costes::kFinAbierto);
    CB_GRABAR->setEnabled(true);
    opt_Nuevo_Contrato->setChecked(false);
    opt_Nuevo_Coste->setChecked(false);
    TB_Iniciales->setEnabled(true);
    Registro_Coste.reset();
    CARGA_TAG();
}

void NARO_FR_COSTES::CB_NUEVO_Click()
{
    // A new record empties the card: what was typed on the card shown goes only when the user says so.
    if (FICHA->isVisible() && !Confirma_Salida(QStringLiteral("dar de alta otro coste")))
        return;
    muestraFicha(true);
    CB_GRABAR->setEnabled(true);
    TB_Iniciales->setEnabled(true);
    CBB_Usuario->setEnabled(true);
    Limpia_Ficha();
    pasado_.clear();
    futuro_.clear();
    Carga_Grid(GRD_COSTES_PASADO, {});
    Carga_Grid(GRD_COSTES_FUTURO, {});
    CARGA_TAG();
}

void NARO_FR_COSTES::CBB_Usuario_Click()
{
    if (CBB_Usuario->currentIndex() < 0)
        return;
    TB_Iniciales->setText(CBB_Usuario->columnValue(3));
    TB_ID->setText(CBB_Usuario->columnValue(0));
    CBB_Categoria->selectByKey(CBB_Usuario->columnValue(4));
    TB_Iniciales->setEnabled(false);
    Marca_Cambio(CBB_Usuario);
}

costes::Ficha NARO_FR_COSTES::leeFicha() const
{
    costes::Ficha f;
    f.id = TB_ID->text().toInt();
    f.codigoUsuario = CBB_Usuario->currentIndex() >= 0 ? CBB_Usuario->columnValue(1) : QString();
    f.iniciales = TB_Iniciales->text();
    if (CBB_Categoria->currentIndex() >= 0 && !CBB_Categoria->columnValue(2).isEmpty())
        f.categoria = CBB_Categoria->columnValue(0).toInt();
    if (CBB_Vinculo->currentIndex() >= 0 && !CBB_Vinculo->columnValue(2).isEmpty())
        f.vinculo = CBB_Vinculo->columnValue(0).toInt();
    f.sueldoAnual = TB_Sueldo_Anual->text();
    f.horasAgno = TB_Horas_Agno->text();
    f.costeHora = TB_Coste_Hora->text();
    f.horasTrabajadas = TB_Horas_Trabajadas->text();
    f.roac = TB_NRoac->text();
    f.horasVelmo = TB_Horas_Velmo->text();
    f.contratoIni = DT_Fecha_Ini_Con->date();
    f.contratoFin = DT_Fecha_Fin_Con->date();
    f.inicio = DT_Fecha_Ini_Cos->date();
    f.fin = DT_Fecha_Fin_Cos->date();
    return f;
}

// A failed date check puts back the dates the card was loaded with, as the message says which ones.
void NARO_FR_COSTES::restaura(costes::Paso paso)
{
    const auto atras = [](QDateEdit* d) { d->setDate(d->property(kPropiedadTag).toDate()); };
    switch (paso) {
        case costes::Paso::FechasContrato:
        case costes::Paso::SolapeContrato:
            atras(DT_Fecha_Ini_Con);
            atras(DT_Fecha_Fin_Con);
            break;
        case costes::Paso::FechasCoste:
        case costes::Paso::CosteFueraContrato:
        case costes::Paso::SolapeCoste:
            atras(DT_Fecha_Ini_Cos);
            atras(DT_Fecha_Fin_Cos);
            break;
        default:
            break;
    }
}

void NARO_FR_COSTES::Guarda_Costes()
{
    if (!FICHA->isVisible() || !CB_GRABAR->isEnabled())
        return;
    Proceso p(QStringLiteral("Guarda_Costes"));
    const costes::Ficha f = leeFicha();
    const costes::Modo modo =
        costes::modoDe(Registro_Coste.has_value(), opt_Nuevo_Contrato->isChecked(), opt_Nuevo_Coste->isChecked());
    const std::optional<costes::Clave> cargada =
        Registro_Coste ? std::optional<costes::Clave>(Registro_Coste->clave) : std::nullopt;
    const auto comprobado = trap([&] { return costes::comprobar(G_Conexion, f, modo, cargada); });
    if (!comprobado)
        return;
    if (!comprobado->valida()) {
        MsgBox(comprobado->mensaje);
        restaura(comprobado->paso);
        return;
    }
    if (modo == costes::Modo::Actualizar &&
        MsgBox(QStringLiteral("El coste para las fechas de vigencia seleccionadas ya se encuentra registrado, ¿Desea "
                              "actualizar sus datos?"),
               Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
        return;
    costes::Comprobacion r;
    try {
        Reloj reloj;
        r = costes::guardar(G_Conexion, f, modo, cargada, cargada ? huellaCoste_ : QByteArray());
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("El coste no se ha grabado:") + e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return;
    } catch (const RegistroCambiado& e) {
        // Nothing stored: the card keeps what was typed and its mark.
        MsgBox(e.texto(), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!r.valida()) {
        MsgBox(r.mensaje);
        restaura(r.paso);
        return;
    }
    Carga_Lista_Costes(f.id);
    VPF_SEMAFORO.clear();
    CB_Volver_Click();
    CB_GRABAR->setEnabled(false);
}

void NARO_FR_COSTES::Elimina_Coste(Grid* grid)
{
    const QVector<costes::Banda>& filas = filasDe(grid);
    const int r = grid->row() - grid->fixedRows();
    if (r < 0 || r >= filas.size())
        return;
    // The question names the band that goes: the grid's current row.
    const costes::Banda banda = filas[r];
    if (MsgBoxBorrar(QStringLiteral("¿Eliminar coste con fecha inicial de vigencia: ") +
                     banda.clave.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ?")) != Boton::Si)
        return;
    Proceso p(QStringLiteral("Elimina_Coste"));
    Registro_Coste = banda;
    trap([&] {
        if (!costes::eliminar(G_Conexion, banda.clave))
            MsgBox(QStringLiteral("El coste ya no existe: otro usuario lo ha eliminado o modificado."));
    });
    Registro_Coste.reset();
}

void NARO_FR_COSTES::CB_ELIMINAR_Click()
{
    switch (Grid_Activo) {
        case 1:
            Elimina_Coste(GRD_Lista);
            Carga_Lista_Costes(0);
            muestraFicha(false);
            break;
        case 2:
            Elimina_Coste(GRD_COSTES_PASADO);
            Carga_Costes_Pasados();
            break;
        case 3:
            Elimina_Coste(GRD_COSTES_FUTURO);
            Carga_Lista_Costes(0);
            muestraFicha(true);
            Carga_Costes_Futuros();
            break;
        default:
            MsgBox(QStringLiteral("Seleccione antes el coste que desea eliminar."));
            break;
    }
}

void NARO_FR_COSTES::CB_REFRESCAR_Click()
{
    Carga_Lista_Costes(0);
}

void NARO_FR_COSTES::CB_FILTRAR_Click()
{
    G_Filtro_Tabla = QStringLiteral("VLM_USUARIOS_COSTE");
    if (!Abre_Modal(QStringLiteral("NARO_FR_FILTRO"), this))
        return;
    // A cancelled filter leaves the list as it is.
    if (G_Filtro_Recordset.estaAbierto()) {
        RS_Filtro = std::move(G_Filtro_Recordset);
        G_Filtro_Recordset = Recordset();
        Carga_Lista_Costes(0);
    }
}

void NARO_FR_COSTES::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    // The header carries the open project, the user printing and the day, never sample values.
    Rellena_Bloque_Papel_Proyecto(QStringLiteral("Listado de costes."));
    G_Imp_Orientacion = 2;
    const QString error = QStringLiteral("Error al imprimir listado de costes.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(GRD_Lista, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_COSTES::CB_Volver_Click()
{
    if (!VPF_SEMAFORO.isEmpty()) {
        if (MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) !=
            Boton::Si)
            return;
        VPF_SEMAFORO.clear();
    }
    Limpia_Ficha();
    muestraFicha(false);
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_REFRESCAR->setEnabled(true);
    CBB_Usuario->setEnabled(true);
}

void NARO_FR_COSTES::CB_SALIR_Click()
{
    G_Filtro_SQL.clear();
    close();
}
