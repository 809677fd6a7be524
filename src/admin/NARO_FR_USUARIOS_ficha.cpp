// The record panel of the user window: its controls, loading a user into it, emptying it for a new user,
// the costs tab, the dated-row grids and the field events.
#include "admin/NARO_FR_USUARIOS.h"
#include "admin/costes.h"
#include "admin/historico_usuarios.h"
#include "admin/ui/ficha_lista.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

std::optional<int> elegido(const MultiColumnCombo* combo)
{
    if (combo->currentIndex() < 0 || combo->cell(combo->currentIndex(), 2).isEmpty())
        return std::nullopt;
    bool ok = false;
    const int id = combo->cell(combo->currentIndex(), 0).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

void elige(MultiColumnCombo* combo, const QVariant& valor)
{
    const int fila = valor.isNull() || !valor.isValid() ? -1 : combo->findKey(valor.toString());
    combo->setCurrentIndex(fila);
}

QString textoUsuariosFicha(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

void NARO_FR_USUARIOS::construirFicha()
{
    FICHA = new QFrame(FR_PRINCIPAL);
    FICHA->setObjectName("FICHA");
    const auto edit = [this](const char* nombre) {
        auto* e = new QLineEdit(FICHA);
        e->setObjectName(nombre);
        e->installEventFilter(this);
        return e;
    };
    const auto combo = [this](const char* nombre) {
        auto* c = new MultiColumnCombo(FICHA);
        c->setObjectName(nombre);
        c->installEventFilter(this);
        return c;
    };
    TB_IdU = edit("TB_IdU");
    TB_Usuario = edit("TB_Usuario");
    TB_PASSWORD = edit("TB_PASSWORD");
    TB_Confirmar = edit("TB_Confirmar");
    TB_PASSWORD->setEchoMode(QLineEdit::Password);
    TB_Confirmar->setEchoMode(QLineEdit::Password);
    TB_NOMBRE = edit("TB_NOMBRE");
    TB_Apellido1 = edit("TB_Apellido1");
    TB_Apellido2 = edit("TB_Apellido2");
    TB_Iniciales = edit("TB_Iniciales");
    TB_Nif = edit("TB_Nif");
    TB_Email = edit("TB_Email");
    TB_NRoac = edit("TB_NRoac");
    TB_Clave1 = edit("TB_Clave1");
    TB_Cod_Usu = edit("TB_Cod_Usu");
    CBB_Categoria = combo("CBB_Categoria");
    CBB_Centro = combo("CBB_Centro");
    CBB_Departamento = combo("CBB_Departamento");
    CBB_ESTADO = combo("CBB_ESTADO");
    CBB_Perfil = combo("CBB_Perfil");
    DT_FechaVig = new QDateEdit(FICHA);
    DT_FechaVig->setObjectName("DT_FechaVig");
    DT_FechaVig->setDisplayFormat("dd/MM/yyyy");
    DT_FechaVig->setCalendarPopup(true);
    DT_FechaVig->installEventFilter(this);

    auto* f = new QGridLayout(FICHA);
    const std::pair<const char*, QWidget*> campos[] = {{"ID:", TB_IdU},
                                                       {"Usuario:", TB_Usuario},
                                                       {"Password:", TB_PASSWORD},
                                                       {"Confirmar:", TB_Confirmar},
                                                       {"Nombre:", TB_NOMBRE},
                                                       {"Apellido 1:", TB_Apellido1},
                                                       {"Apellido 2:", TB_Apellido2},
                                                       {"Iniciales empleado:", TB_Iniciales},
                                                       {"NIF/CIF:", TB_Nif},
                                                       {"e-Mail:", TB_Email},
                                                       {"Nº Roac:", TB_NRoac},
                                                       {"Clave1:", TB_Clave1},
                                                       {"Código empleado:", TB_Cod_Usu},
                                                       {"Categoría:", CBB_Categoria},
                                                       {"Centro:", CBB_Centro},
                                                       {"Departamento:", CBB_Departamento},
                                                       {"Estado:", CBB_ESTADO},
                                                       {"Perfil:", CBB_Perfil},
                                                       {"Fecha inicio vigencia:", DT_FechaVig}};
    int i = 0;
    for (const auto& [etiqueta, w] : campos) {
        auto* l = new QLabel(QString::fromUtf8(etiqueta), FICHA);
        l->setBuddy(w);  // the field's label: marked when the field is required
        f->addWidget(l, i % 10, (i / 10) * 2);
        f->addWidget(w, i % 10, (i / 10) * 2 + 1);
        ++i;
    }

    // The account's lock, beside the last field of the second column.
    LB_Bloqueo = new QLabel(FICHA);
    LB_Bloqueo->setObjectName("LB_Bloqueo");
    LB_Bloqueo->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    LB_Bloqueo->setWordWrap(true);
    LB_Bloqueo->hide();
    CB_Desbloquear = new QPushButton(QStringLiteral("Desbloquear cuenta"), FICHA);
    CB_Desbloquear->setObjectName("CB_Desbloquear");
    CB_Desbloquear->hide();
    connect(CB_Desbloquear, &QPushButton::clicked, this, &NARO_FR_USUARIOS::CB_Desbloquear_Click);
    auto* bloqueo = new QHBoxLayout;
    bloqueo->addWidget(LB_Bloqueo, 1);
    bloqueo->addWidget(CB_Desbloquear);
    f->addLayout(bloqueo, 9, 2, 1, 2);

    construirPestanas();
    f->addWidget(SSTab1, 10, 0, 1, 4);

    for (MultiColumnCombo* c : {CBB_Categoria, CBB_Centro, CBB_Departamento, CBB_ESTADO, CBB_Perfil})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] {
            Marca_Cambio(c);
            DT_FechaVig->setEnabled(true);
            VPF_SEMAFORO = c->objectName();
            // A user who is not active is saved only once the active state is chosen again.
            if (c == CBB_ESTADO && !Registro_Nuevo && Reg_Usuario && Reg_Usuario->estado != 1)
                CB_GRABAR->setEnabled(elegido(CBB_ESTADO) == 1);
        });
    for (QLineEdit* e : FICHA->findChildren<QLineEdit*>())
        if (e->parent() == FICHA)
            connect(e, &QLineEdit::textEdited, this, [this, e] { Marca_Cambio(e); });
    connect(DT_FechaVig, &QDateEdit::dateChanged, this, [this] { Marca_Cambio(DT_FechaVig); });
    // Any edit by the user marks the card, also one that brings a field back to its loaded value.
    Sigue_Ediciones(FICHA);
}

// The tabs beside the record: the current staff cost row (filled only) and the earlier and later dated rows.
void NARO_FR_USUARIOS::construirPestanas()
{
    SSTab1 = new QTabWidget(FICHA);
    SSTab1->setObjectName("SSTab1");
    auto* costes = new QWidget;
    auto* fc = new QFormLayout(costes);
    LB_Roac = new QLabel(costes);
    LB_Roac->setObjectName("LB_Roac");
    LB_Vinculo = new QLabel(costes);
    LB_Vinculo->setObjectName("LB_Vinculo");
    LB_Horas_Velmo = new QLabel(costes);
    LB_Horas_Velmo->setObjectName("LB_Horas_Velmo");
    TB_Horas_Auditoria = new QLineEdit(costes);
    TB_Horas_Auditoria->setObjectName("TB_Horas_Auditoria");
    TB_Horas_Auditoria->setReadOnly(true);
    TB_Coste_Hora = new QLineEdit(costes);
    TB_Coste_Hora->setObjectName("TB_Coste_Hora");
    TB_Coste_Hora->setReadOnly(true);
    DT_Fecha_Ini_Con = new QDateEdit(costes);
    DT_Fecha_Ini_Con->setObjectName("DT_Fecha_Ini_Con");
    DT_Fecha_Fin_Con = new QDateEdit(costes);
    DT_Fecha_Fin_Con->setObjectName("DT_Fecha_Fin_Con");
    for (QDateEdit* d : {DT_Fecha_Ini_Con, DT_Fecha_Fin_Con}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setReadOnly(true);
    }
    fc->addRow(QStringLiteral("Nº Roac:"), LB_Roac);
    fc->addRow(QStringLiteral("Vínculo contractual:"), LB_Vinculo);
    fc->addRow(QStringLiteral("Nº horas ant. Velmo:"), LB_Horas_Velmo);
    fc->addRow(QStringLiteral("Nº horas auditoría:"), TB_Horas_Auditoria);
    fc->addRow(QStringLiteral("Coste hora:"), TB_Coste_Hora);
    fc->addRow(QStringLiteral("Fecha Ini. contrato:"), DT_Fecha_Ini_Con);
    fc->addRow(QStringLiteral("Fecha Fin contrato:"), DT_Fecha_Fin_Con);
    SSTab1->addTab(costes, QStringLiteral("Costes"));
    GRD_HISTORICO = new Grid;
    GRD_HISTORICO->setObjectName("GRD_HISTORICO");
    GRD_FUTURO = new Grid;
    GRD_FUTURO->setObjectName("GRD_FUTURO");
    SSTab1->addTab(GRD_HISTORICO, QStringLiteral("Histórico"));
    SSTab1->addTab(GRD_FUTURO, QStringLiteral("Futuro"));
}

bool NARO_FR_USUARIOS::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    if (evento->type() == QEvent::KeyPress && w && w->parent() == FICHA) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (SaltaCampo(tecla, w))
            return true;
        if (auto* c = qobject_cast<MultiColumnCombo*>(w)) {
            DT_FechaVig->setEnabled(true);
            if (tecla->key() == Qt::Key_Escape) {
                c->setCurrentIndex(-1);
                return true;
            }
        } else if (qobject_cast<QLineEdit*>(w) && !tecla->text().isEmpty()) {
            VPF_SEMAFORO = w->objectName();
        }
    }
    if (evento->type() == QEvent::MouseButtonPress && objeto == DT_FechaVig)
        VPF_SEMAFORO = DT_FechaVig->objectName();
    return Ventana::eventFilter(objeto, evento);
}

// The fields a save requires have their labels marked, as the other record windows mark theirs. The
// password is required of a new user only: an existing one keeps his own when its boxes are left empty.
void NARO_FR_USUARIOS::Pinta_Campos_Obligatorios()
{
    const QList<QWidget*> requeridos{TB_Usuario, TB_NOMBRE, TB_Apellido1, TB_Iniciales, TB_Nif,
                                     CBB_ESTADO, CBB_Perfil, CBB_Categoria};
    for (QLabel* l : FICHA->findChildren<QLabel*>()) {
        QWidget* campo = l->buddy();
        if (!campo)
            continue;
        const bool password = campo == TB_PASSWORD || campo == TB_Confirmar;
        ficha_lista::pintaObligatoria(l, requeridos.contains(campo) || (password && Registro_Nuevo));
    }
}

void NARO_FR_USUARIOS::Limpia_Ficha()
{
    TB_IdU->setText(QString::number(Dame_Max_Id(QStringLiteral("USU_USUARIOS"))));
    for (QLineEdit* e : {TB_Usuario, TB_PASSWORD, TB_Confirmar, TB_NOMBRE, TB_Apellido1, TB_Apellido2, TB_Iniciales,
                         TB_Nif, TB_Email, TB_Clave1, TB_Cod_Usu, TB_NRoac})
        e->clear();
    TB_Usuario->setEnabled(true);
    TB_Iniciales->setEnabled(true);
    for (MultiColumnCombo* c : {CBB_Categoria, CBB_Centro, CBB_Departamento, CBB_Perfil}) {
        const QSignalBlocker b(c);
        c->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker b(CBB_ESTADO);
        elige(CBB_ESTADO, 3);
    }
    {
        const QSignalBlocker b(DT_FechaVig);
        DT_FechaVig->setDate(QDate::currentDate());
    }
    DT_FechaVig->setEnabled(true);
    LB_Roac->clear();
    LB_Horas_Velmo->clear();
    TB_Horas_Auditoria->clear();
    TB_Coste_Hora->clear();
    LB_Vinculo->clear();
    TB_IdU->setEnabled(false);
    Configura_GRD_Historico();
    Configura_GRD_Futuro();
    CB_GRABAR->setEnabled(true);
    LB_Bloqueo->hide();
    CB_Desbloquear->hide();
}

void NARO_FR_USUARIOS::Configura_GRD_Historico()
{
    GRD_HISTORICO->setRows(1);
    GRD_HISTORICO->setFixedRows(1);
    GRD_HISTORICO->setCols(7);
    const char* cabeceras[] = {"Categoría", "Perfil", "Centro", "Departamento", "Estado", "Inicio", "Fin"};
    for (int c = 0; c < 7; ++c) {
        GRD_HISTORICO->setText(0, c, QString::fromUtf8(cabeceras[c]));
        GRD_HISTORICO->setColumnWidthTwips(c, 3000);
    }
}

void NARO_FR_USUARIOS::Configura_GRD_Futuro()
{
    std::swap(GRD_HISTORICO, GRD_FUTURO);
    Configura_GRD_Historico();
    std::swap(GRD_HISTORICO, GRD_FUTURO);
}

void NARO_FR_USUARIOS::cargaFechadas(Grid* grid, bool futuras)
{
    Proceso p(futuras ? QStringLiteral("Carga_Futuro") : QStringLiteral("Carga_Historico"));
    if (futuras)
        Configura_GRD_Futuro();
    else
        Configura_GRD_Historico();
    if (!Reg_Usuario)
        return;
    trap([&] {
        const auto filas = historico_usuarios::filas(G_Conexion, *Reg_Usuario, futuras);
        const auto v = [](const std::optional<int>& i) { return i ? QVariant(*i) : QVariant(); };
        for (const auto& f : filas)
            grid->addItem(QStringList{
                Dame_Descripcion_Categoria(v(f.categoria)), Dame_Descripcion_Perfil(v(f.perfil)),
                Dame_Descripcion_Centro(v(f.centro)), Dame_Descripcion_Departamento(v(f.departamento)),
                Dame_Descripcion_Estado(v(f.estado)), f.inicio.toString("dd/MM/yyyy"), f.fin.toString("dd/MM/yyyy")}
                              .join('\t'));
        if (!filas.isEmpty())
            grid->autoSize(0, 6);
    });
}

void NARO_FR_USUARIOS::Carga_Historico()
{
    cargaFechadas(GRD_HISTORICO, false);
}
void NARO_FR_USUARIOS::Carga_Futuro()
{
    cargaFechadas(GRD_FUTURO, true);
}

void NARO_FR_USUARIOS::Carga_Usuario()
{
    Proceso p(QStringLiteral("Carga_Usuario"));
    if (!Reg_Usuario)
        return;
    Reloj espera;
    trap([&] {
        // Every column the panel shows; never the stored hash, which no session reads.
        const Recordset rs = G_Conexion.consulta("SELECT ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, NIF, "
                                                 "EMAIL, NROAC, CLAVE1, COD_EMPLEADO, CATEGORIA, CENTRO, "
                                                 "DEPARTAMENTO, ESTADO, PERFIL, FECHA_INICIO FROM USU_USUARIOS "
                                                 "WHERE ID = ? AND FECHA_INICIO = ?",
                                                 {Reg_Usuario->id, Reg_Usuario->inicio});
        TB_IdU->setEnabled(false);
        TB_IdU->setText(textoUsuariosFicha(rs.Fields("ID")));
        TB_Usuario->setText(textoUsuariosFicha(rs.Fields("CODIGO")));
        // The stored password is a hash: the boxes start empty, and left empty they keep it.
        TB_PASSWORD->clear();
        TB_Confirmar->clear();
        TB_NOMBRE->setText(textoUsuariosFicha(rs.Fields("NOMBRE")));
        TB_Apellido1->setText(textoUsuariosFicha(rs.Fields("APELLIDO1")));
        TB_Apellido2->setText(textoUsuariosFicha(rs.Fields("APELLIDO2")));
        TB_Iniciales->setText(textoUsuariosFicha(rs.Fields("INICIALES")));
        TB_Nif->setText(textoUsuariosFicha(rs.Fields("NIF")));
        TB_Email->setText(textoUsuariosFicha(rs.Fields("EMAIL")));
        TB_NRoac->setText(rs.Fields("NROAC").isNull() ? QStringLiteral("0") : rs.Fields("NROAC").toString());
        TB_Clave1->setText(textoUsuariosFicha(rs.Fields("CLAVE1")));
        TB_Cod_Usu->setText(textoUsuariosFicha(rs.Fields("COD_EMPLEADO")));
        const std::pair<MultiColumnCombo*, const char*> combos[] = {{CBB_Categoria, "CATEGORIA"},
                                                                    {CBB_Centro, "CENTRO"},
                                                                    {CBB_Departamento, "DEPARTAMENTO"},
                                                                    {CBB_ESTADO, "ESTADO"},
                                                                    {CBB_Perfil, "PERFIL"}};
        for (const auto& [c, columna] : combos) {
            const QSignalBlocker b(c);
            elige(c, rs.Fields(columna));
        }
        {
            const QSignalBlocker b(DT_FechaVig);
            DT_FechaVig->setDate(rs.Fields("FECHA_INICIO").isNull() ? QDate::currentDate()
                                                                    : rs.Fields("FECHA_INICIO").toDate());
        }
        CARGA_TAG();
        CB_GRABAR->setEnabled(!Reg_Usuario->estado || *Reg_Usuario->estado == 1);
        muestraFicha(true);
        if (!cambiarClave())
            TB_Usuario->setFocus();
    });
}

void NARO_FR_USUARIOS::Carga_Costes()
{
    Proceso p(QStringLiteral("Carga_Costes"));
    if (!Reg_Usuario)
        return;
    trap([&] {
        const Recordset rs = costes::vigentes(G_Conexion, Reg_Usuario->id, QDate::currentDate());
        if (rs.Eof()) {
            LB_Roac->clear();
            LB_Vinculo->clear();
            LB_Horas_Velmo->setText(QStringLiteral("0"));
            TB_Horas_Auditoria->setText(QStringLiteral("0"));
            TB_Coste_Hora->setText(QStringLiteral("0"));
            DT_Fecha_Ini_Con->setDate(QDate::currentDate());
            DT_Fecha_Fin_Con->setDate(QDate::currentDate());
            return;
        }
        LB_Roac->setText(textoUsuariosFicha(rs.Fields("ROAC")));
        LB_Vinculo->setText(Dame_Descripcion_Vinculo(rs.Fields("VINCULO_CONTRACTUAL")));
        LB_Horas_Velmo->setText(textoUsuariosFicha(rs.Fields("HORAS_VELMO")));
        TB_Horas_Auditoria->setText(textoUsuariosFicha(rs.Fields("HORAS_TRABAJADAS")));
        TB_Coste_Hora->setText(textoUsuariosFicha(rs.Fields("COSTE_HORA")));
        const auto fecha = [](const QVariant& v) { return v.isNull() ? QDate::currentDate() : v.toDate(); };
        DT_Fecha_Ini_Con->setDate(fecha(rs.Fields("CONTRATO_FECHA_INI")));
        DT_Fecha_Fin_Con->setDate(fecha(rs.Fields("CONTRATO_FECHA_FIN")));
    });
}

void NARO_FR_USUARIOS::Carga_Bloqueo()
{
    LB_Bloqueo->hide();
    CB_Desbloquear->hide();
    // The user's own password change shows nothing of the kind: it is an administrator's business.
    if (!Reg_Usuario || cambiarClave())
        return;
    const auto estado = trap([&] { return usuarios::estadoCuenta(G_Conexion, Reg_Usuario->codigo); });
    if (!estado || !estado->bloqueada())
        return;
    const bool activo = Reg_Usuario->estado == 1;
    if (estado->porPasswords)
        LB_Bloqueo->setText(QStringLiteral("Cuenta bloqueada por demasiados intentos con una password errónea."));
    else if (activo)
        LB_Bloqueo->setText(QStringLiteral("Cuenta bloqueada."));
    else
        LB_Bloqueo->setText(QStringLiteral("Cuenta bloqueada: el usuario no está activo."));
    LB_Bloqueo->show();
    CB_Desbloquear->setVisible(activo);
}

void NARO_FR_USUARIOS::CB_Desbloquear_Click()
{
    if (!Reg_Usuario || cambiarClave())
        return;
    try {
        usuarios::desbloquear(G_Conexion, Reg_Usuario->id);
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("La cuenta no se ha desbloqueado: ") + e.error().descripcion, Boton::Aceptar,
               Icono::Critico);
        return;
    }
    Carga_Bloqueo();
    MsgBox(QStringLiteral("La cuenta del usuario ha quedado desbloqueada: ya puede entrar con su password."),
           Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_USUARIOS::abrirUsuario(std::optional<usuarios::FilaActual> fila)
{
    SSTab1->setCurrentIndex(cambiarClave() ? 1 : 0);
    Reg_Usuario = std::move(fila);
    Registro_Nuevo = !Reg_Usuario;
    Pinta_Campos_Obligatorios();
    Carga_Historico();
    Carga_Futuro();
    Carga_Usuario();
    Carga_Bloqueo();
    if (!cambiarClave())
        Carga_Costes();
}

void NARO_FR_USUARIOS::GRD_Usuarios_Abrir()
{
    if (cambiarClave() || GRD_Usuarios->rows() <= 1 || GRD_Usuarios->row() < 1)
        return;
    const auto fila = trap(
        [&] { return usuarios::filaVigente(G_Conexion, textoLista(GRD_Usuarios->row(), Col_ID).trimmed().toInt()); });
    if (!fila)
        return;
    if (!*fila) {
        // A list read before the user's validity ended (or another administrator changed or removed him),
        // or one from a filter: nothing to load, and the panel must not keep the user shown before.
        const int id = textoLista(GRD_Usuarios->row(), Col_ID).trimmed().toInt();
        if (const auto texto = trap([&] { return usuarios::sinFilaVigente(G_Conexion, id); }))
            MsgBox(*texto, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    abrirUsuario(*fila);
    CB_FILTRAR->setEnabled(false);
    CB_Detalle->setEnabled(false);
    DT_FechaVig->setEnabled(false);
    Bloqueo_Pantalla_Servidor_Local(this);
    muestraFicha(true);
}

void NARO_FR_USUARIOS::CB_Detalle_Click()
{
    // "Ver detalle" stays enabled after "Alta": the user it opens would replace the card being typed.
    if (GRD_Usuarios->rows() > 1 && (!FICHA->isVisible() || preguntaSinGrabar()))
        GRD_Usuarios_Abrir();
}

void NARO_FR_USUARIOS::Carga_Usuario_Actual()
{
    const auto fila = trap([&] { return usuarios::filaVigentePorCodigo(G_Conexion, G_Usuario.CODIGO); });
    if (fila && *fila) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{CBB_ESTADO,   TB_NOMBRE,        TB_Apellido1,       TB_Apellido2,
                                             TB_Iniciales, TB_Usuario,       CBB_Categoria,      CBB_Perfil,
                                             TB_Nif,       TB_Cod_Usu,       DT_FechaVig,        TB_Email,
                                             TB_NRoac,     CBB_Centro,       CBB_Departamento,   TB_Clave1,
                                             LB_Roac,      LB_Horas_Velmo,   TB_Horas_Auditoria, TB_Coste_Hora,
                                             LB_Vinculo,   DT_Fecha_Ini_Con, DT_Fecha_Fin_Con,   GRD_HISTORICO,
                                             GRD_FUTURO,   CB_Volver,        CB_NUEVO,           CB_Baja,
                                             CB_ELIMINAR,  CB_Detalle,       CB_FILTRAR,         CB_Perfiles,
                                             CB_IMPRIMIR})
            w->setEnabled(false);
        abrirUsuario(**fila);
    } else {
        // Without a row in force the logged-in user has nothing to change here: no other user's record
        // and no new user may be reached from this mode.
        for (QWidget* w : FICHA->findChildren<QWidget*>())
            w->setEnabled(false);
        for (QPushButton* b : {CB_Volver, CB_NUEVO, CB_Baja, CB_ELIMINAR, CB_Perfiles, CB_IMPRIMIR})
            b->setEnabled(false);
        Registro_Nuevo = true;
    }
    CB_FILTRAR->setEnabled(false);
    CB_Detalle->setEnabled(false);
    DT_FechaVig->setEnabled(false);
    Bloqueo_Pantalla_Servidor_Local(this);
    muestraFicha(true);
}

void NARO_FR_USUARIOS::CB_NUEVO_Click()
{
    // The pop-up entry runs this too: a locked installation and own-password mode create no user.
    if (!CB_NUEVO->isEnabled())
        return;
    // A new user empties the card: what was typed on the card shown goes only when the user says so.
    if (FICHA->isVisible() && !preguntaSinGrabar())
        return;
    muestraFicha(true);
    Limpia_Ficha();
    CB_GRABAR->setEnabled(true);
    Registro_Nuevo = true;
    Pinta_Campos_Obligatorios();
    {
        const QSignalBlocker b(CBB_ESTADO);
        elige(CBB_ESTADO, 1);
    }
    const QString semaforo = VPF_SEMAFORO;
    CARGA_TAG();
    VPF_SEMAFORO = semaforo;
    Reg_Usuario.reset();
    TB_Usuario->setFocus();
}

usuarios::Ficha NARO_FR_USUARIOS::leeFicha() const
{
    usuarios::Ficha f;
    f.id = TB_IdU->text().trimmed().toInt();
    f.codigo = TB_Usuario->text().trimmed();
    f.password = TB_PASSWORD->text().trimmed();
    f.confirmacion = TB_Confirmar->text().trimmed();
    f.nombre = TB_NOMBRE->text().trimmed();
    f.apellido1 = TB_Apellido1->text().trimmed();
    f.apellido2 = TB_Apellido2->text().trimmed();
    f.iniciales = TB_Iniciales->text().trimmed();
    f.nif = TB_Nif->text().trimmed();
    f.email = TB_Email->text().trimmed();
    f.nroac = TB_NRoac->text().trimmed();
    f.clave1 = TB_Clave1->text().trimmed();
    f.codEmpleado = TB_Cod_Usu->text().trimmed();
    f.categoria = elegido(CBB_Categoria);
    f.centro = elegido(CBB_Centro);
    f.departamento = elegido(CBB_Departamento);
    f.estado = elegido(CBB_ESTADO);
    f.perfil = elegido(CBB_Perfil);
    f.vigencia = DT_FechaVig->date();
    return f;
}

QWidget* NARO_FR_USUARIOS::campo(usuarios::Campo c) const
{
    using usuarios::Campo;
    switch (c) {
        case Campo::Usuario:
            return TB_Usuario;
        case Campo::Password:
            return TB_PASSWORD;
        case Campo::Confirmar:
            return TB_Confirmar;
        case Campo::Nombre:
            return TB_NOMBRE;
        case Campo::Apellido1:
            return TB_Apellido1;
        case Campo::Iniciales:
            return TB_Iniciales;
        case Campo::Nif:
            return TB_Nif;
        case Campo::Estado:
            return CBB_ESTADO;
        case Campo::Perfil:
            return CBB_Perfil;
        case Campo::Categoria:
            return CBB_Categoria;
    }
    return TB_Usuario;
}
