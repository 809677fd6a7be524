#include "sync/NARO_FR_SINCRONIZAR.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/mensajes_detener.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "sync/NARO_FR_DEFINIR_BBDD.h"
#include "sync/copia_proyecto.h"
#include "sync/ejecucion.h"
#include "sync/elementos.h"
#include "sync/propiedad.h"
#include "sync/rol_bd.h"
#include "sync/ui/impresion_elementos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using sinc::Columna;

namespace {

template <class W>
W* control(QWidget* padre, const char* nombre, W* w)
{
    w->setParent(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = {})
{
    auto* b = control(padre, nombre, new QPushButton(texto));
    b->setToolTip(ayuda);
    return b;
}

const QColor kNaranja(255, 128, 0);
const QColor kGranate(153, 0, 0);
const QColor kGris(192, 192, 192);

}  // namespace

NARO_FR_SINCRONIZAR::NARO_FR_SINCRONIZAR(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_SINCRONIZAR"));
    setWindowTitle(QStringLiteral("Importador / Exportador de proyectos"));

    CBB_BBDD = control(this, "CBB_BBDD", new QComboBox);
    CB_Probar = boton(this, "CB_Probar", QStringLiteral("Probar conexión"));
    PN_CONEXION = control(this, "PN_CONEXION", new QLabel);
    PN_CONEXION->setWordWrap(true);
    chk_Importar = control(this, "chk_Importar", new QRadioButton(QStringLiteral("Importar")));
    chk_Export = control(this, "chk_Export", new QRadioButton(QStringLiteral("Exportar")));
    LB_Titulo = control(this, "LB_Titulo", new QLabel);
    CBB_PROYECTOS = control(this, "CBB_PROYECTOS", new QComboBox);
    GRD = control(this, "GRD", new QTreeWidget);
    chk_Cop = control(this, "chk_Cop", new QCheckBox(QStringLiteral("Copia")));
    chk_Ori = control(this, "chk_Ori", new QCheckBox(QStringLiteral("Master")));
    CK_MAESTRAS =
        control(this, "CK_MAESTRAS", new QCheckBox(QStringLiteral("No copiar tablas de aplicación (no recomendado)")));
    CB_ACCION = boton(this, "CB_ACCION", QStringLiteral("Sincronizar"));
    FRM_Proceso = control(this, "FRM_Proceso", new QGroupBox(QStringLiteral("Proceso:")));
    LB_Proceso = control(this, "LB_Proceso", new QLabel);
    PANEL = control(this, "PANEL", new QProgressBar);
    PN_REGISTROS = control(this, "PN_REGISTROS", new QProgressBar);
    CB_SINCRONIZA_USUARIOS = boton(
        this, "CB_SINCRONIZA_USUARIOS", QStringLiteral("Sincronización inicial desde el servidor"),
        QStringLiteral("Sincroniza los datos iniciales desde el servidor para que la máquina local quede operativa"));
    CB_CAMBIO = boton(this, "CB_CAMBIO", QStringLiteral("Definir modelo base de datos"),
                      QStringLiteral("Define el modelo de base de datos actual (Sólo administradores)"));
    cmdActualizarServer =
        boton(this, "cmdActualizarServer", QStringLiteral("Actualizar servidor a master"),
              QStringLiteral("Actualiza todos los documentos y ficheros de un proyecto a master en el servidor"));
    CB_DEFINIR_INI = boton(this, "CB_DEFINIR_INI", QStringLiteral("Modificar conexiones"),
                           QStringLiteral("Modifica las rutas de conexión de la aplicación (sólo administrador)"));
    CB_IMPRIMIR = boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla"));

    auto* direccion = new QButtonGroup(this);
    direccion->addButton(chk_Importar);
    direccion->addButton(chk_Export);
    chk_Importar->setChecked(true);

    GRD->setColumnCount(sinc::NUM_COLUMNAS);
    GRD->setHeaderLabels({QStringLiteral("Grupos exportables e importables"), QStringLiteral("Ref./Desc."),
                          QStringLiteral("Copia"), QStringLiteral("Master"), QStringLiteral("Sel."),
                          QStringLiteral("Grupo elem."), QStringLiteral("Codigo elem."), QStringLiteral("Ref fichero"),
                          QStringLiteral("Estado"), QStringLiteral("Propietario"), QStringLiteral("Fecha mov.")});
    for (int c = Columna::SELECCIONADO; c <= Columna::REFERENCIA_FICHERO; ++c)
        GRD->setColumnHidden(c, true);
    const int anchos[] = {300, 230, 50, 55, 40, 0, 0, 0, 55, 80, 85};
    for (int c = 0; c < sinc::NUM_COLUMNAS; ++c)
        if (anchos[c])
            GRD->setColumnWidth(c, anchos[c]);
    GRD->setSelectionMode(QAbstractItemView::SingleSelection);
    GRD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PANEL->setRange(0, 100);
    PANEL->setTextVisible(false);
    PN_REGISTROS->setRange(0, 100);
    PN_REGISTROS->setTextVisible(false);
    PN_REGISTROS->hide();  // shown while a table's rows are copied

    // PASO 1 to PASO 4, the process frame and the administrator actions.
    auto* paso1 = new QGroupBox(QStringLiteral("PASO 1: Seleccionar fuente de datos"), this);
    auto* l1 = new QGridLayout(paso1);
    l1->addWidget(new QLabel(QStringLiteral("Base de datos:")), 0, 0);
    l1->addWidget(CBB_BBDD, 0, 1);
    l1->addWidget(CB_Probar, 0, 2);
    l1->addWidget(PN_CONEXION, 1, 1, 1, 2);
    l1->addWidget(chk_Importar, 0, 3);
    l1->addWidget(chk_Export, 1, 3);
    l1->setColumnStretch(1, 1);
    auto* paso2 = new QGroupBox(QStringLiteral("PASO 2: Seleccionar proyecto a sincronizar"), this);
    auto* l2 = new QHBoxLayout(paso2);
    l2->addWidget(new QLabel(QStringLiteral("Nombre proyecto")));
    l2->addWidget(CBB_PROYECTOS, 1);
    auto* paso3 = new QGroupBox(QStringLiteral("PASO 3: Seleccionar documentos a sincronizar"), this);
    paso3->setObjectName(QStringLiteral("SSFrame4"));
    auto* l3 = new QVBoxLayout(paso3);
    l3->addWidget(LB_Titulo);
    l3->addWidget(GRD, 1);
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(CK_MAESTRAS);
    marcas->addStretch(1);
    marcas->addWidget(new QLabel(QStringLiteral("Master:")));
    marcas->addWidget(chk_Cop);
    marcas->addWidget(chk_Ori);
    l3->addLayout(marcas);
    auto* paso4 = new QGroupBox(QStringLiteral("PASO 4: Sincronizar"), this);
    auto* l4 = new QHBoxLayout(paso4);
    l4->addWidget(CB_ACCION);
    auto* lp = new QVBoxLayout(FRM_Proceso);
    lp->addWidget(LB_Proceso);
    lp->addWidget(PANEL);
    lp->addWidget(PN_REGISTROS);
    l4->addWidget(FRM_Proceso, 1);
    auto* acciones = new QHBoxLayout;
    for (QPushButton* b :
         {CB_SINCRONIZA_USUARIOS, CB_CAMBIO, cmdActualizarServer, CB_DEFINIR_INI, CB_IMPRIMIR, CB_SALIR})
        acciones->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addWidget(paso1);
    l->addWidget(paso2);
    l->addWidget(paso3, 1);
    l->addWidget(paso4);
    l->addLayout(acciones);
    resize(1100, 660);

    connect(CBB_BBDD, qOverload<int>(&QComboBox::activated), this, &NARO_FR_SINCRONIZAR::Servidor_Cambiado);
    connect(CBB_PROYECTOS, qOverload<int>(&QComboBox::activated), this, &NARO_FR_SINCRONIZAR::Proyecto_Cambiado);
    connect(CB_Probar, &QPushButton::clicked, this, [this] {
        if (CBB_BBDD->currentIndex() < 0) {
            MsgBox(QStringLiteral("Para sincronizar deberá seleccionar una base de datos"), Boton::Aceptar,
                   Icono::Critico);
            return;
        }
        Comprueba_Conexion(Servidor_Elegido, servidores_[static_cast<size_t>(CBB_BBDD->currentIndex())].nombreBD);
    });
    connect(chk_Importar, &QRadioButton::clicked, this, [this] { Direccion_Cambiada(true); });
    connect(chk_Export, &QRadioButton::clicked, this, [this] { Direccion_Cambiada(false); });
    connect(chk_Cop, &QCheckBox::clicked, this, [this](bool v) { Marca_Columna(Columna::COPIA, v); });
    connect(chk_Ori, &QCheckBox::clicked, this, [this](bool v) { Marca_Columna(Columna::ORIGINAL, v); });
    connect(CK_MAESTRAS, &QCheckBox::clicked, this, [this](bool marcada) {
        if (!marcada)
            return;
        const QString crlf = QStringLiteral("\r\n");
        if (MsgBox(QStringLiteral("ATENCIÓN: Esta es una opción NO RECOMENDADA.") + crlf + crlf +
                       QStringLiteral("Está desactivando la opción de traer la estructura básica de la aplicación.") +
                       crlf + crlf +
                       QStringLiteral(
                           "No active esta casilla si no está completamente seguro de que la estructura y los datos "
                           "maestros están correctamente sincronizados con su servidor.") +
                       crlf + crlf +
                       QStringLiteral("¿Está seguro de lanzar la sincronización sin traer los datos de estructura?") +
                       crlf + crlf + QStringLiteral("(Se recomienda desactivar esta opción)"),
                   Boton::Si | Boton::No, Icono::Critico, QStringLiteral("ATENCION - IMPORTANTE"),
                   Boton::No) != Boton::Si)
            CK_MAESTRAS->setChecked(false);
    });
    connect(GRD, &QTreeWidget::itemChanged, this, &NARO_FR_SINCRONIZAR::Celda_Cambiada);
    connect(CB_ACCION, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::CB_ACCION_Click);
    connect(CB_CAMBIO, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::CB_CAMBIO_Click);
    connect(cmdActualizarServer, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::cmdActualizarServer_Click);
    connect(CB_SINCRONIZA_USUARIOS, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::CB_SINCRONIZA_USUARIOS_Click);
    connect(CB_DEFINIR_INI, &QPushButton::clicked, this, [this] {
        if (QWidget* w = WindowRegistry::instance().create(QStringLiteral("NARO_FR_CAMBIO_PARAMETROS"))) {
            w->setAttribute(Qt::WA_DeleteOnClose);
            connect(w, &QObject::destroyed, this, &NARO_FR_SINCRONIZAR::Conexiones_Modificadas);
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        } else {
            MsgNoDisponible(QStringLiteral("Modificar conexiones"));
        }
    });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::CB_IMPRIMIR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_SINCRONIZAR::Descargar);
    Form_Load();
}

NARO_FR_SINCRONIZAR::~NARO_FR_SINCRONIZAR()
{
    if (auto* principal = dynamic_cast<VentanaPrincipal*>(principal_.data()))
        principal->bloqueaEleccionProyecto(false);
}

void NARO_FR_SINCRONIZAR::Form_Load()
{
    int fondo = 0;
    Pinta_Fondo(fondo);
    // The program's current project and client cannot change while a run may work on them.
    principal_ = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
    if (auto* principal = interfazDe<VentanaPrincipal>(principal_.data(), QStringLiteral("NARO_FR_MENU")))
        principal->bloqueaEleccionProyecto(true);
    Carga_Servidor_Activo();
    Carga_BBDD();
    cmdActualizarServer->setVisible(sinc::perfilAdministrador(G_Usuario.Perfil));
    LB_Titulo->setText(QStringLiteral("Contenido del servidor"));
}

void NARO_FR_SINCRONIZAR::Carga_BBDD()
{
    Proceso p(QStringLiteral("Carga_BBDD"));
    const auto lista = trap([] { return sinc::Carga_BBDD(Ruta_Fichero_INI()); });
    if (!lista)
        return;
    servidores_ = *lista;
    CBB_BBDD->clear();
    for (const auto& s : servidores_)
        CBB_BBDD->addItem(s.texto());
    CBB_BBDD->setCurrentIndex(-1);
}

void NARO_FR_SINCRONIZAR::Conexiones_Modificadas()
{
    const int elegido = CBB_BBDD->currentIndex();
    const std::vector<sinc::ServidorSinc> antes = servidores_;
    Carga_BBDD();
    // The chosen server stays chosen while its address and database are the ones its connections reach.
    if (elegido >= 0 && static_cast<size_t>(elegido) < std::min(antes.size(), servidores_.size()) &&
        antes[static_cast<size_t>(elegido)].direccion() == servidores_[static_cast<size_t>(elegido)].direccion() &&
        antes[static_cast<size_t>(elegido)].nombreBD == servidores_[static_cast<size_t>(elegido)].nombreBD) {
        CBB_BBDD->setCurrentIndex(elegido);
        return;
    }
    if (elegido >= 0) {
        Cierra_Conexiones();
        filas_.clear();
        Muestra_Filas();
        CBB_PROYECTOS->clear();
        proyectos_.clear();
        Id_Proyecto_Sincronizar = 0;
    }
}

void NARO_FR_SINCRONIZAR::Servidor_Cambiado(int fila)
{
    if (fila < 0 || static_cast<size_t>(fila) >= servidores_.size())
        return;
    // A connection test's result speaks of the server chosen before: it does not stay beside another one.
    PN_CONEXION->clear();
    PN_CONEXION->setToolTip(QString());
    const sinc::ServidorSinc& s = servidores_[static_cast<size_t>(fila)];
    // A server the settings give no address cannot be reached from here: the user is told where to give it,
    // and nothing is connected (an empty address would reach this machine's own server). So also on a
    // database that still has a server's role, as a laptop's new database has until its initial
    // synchronisation: no run can start without the address.
    if (s.direccion().isEmpty()) {
        CBB_BBDD->setCurrentIndex(-1);
        const QString crlf = QStringLiteral("\r\n");
        MsgBox(QStringLiteral("El ") + s.nombre().toLower() +
                   QStringLiteral(" no tiene dirección en la configuración de esta máquina.") + crlf + crlf +
                   QStringLiteral("Indique su dirección y su base de datos en \"Modificar conexiones\"."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    Servidor_Elegido = s.direccion();
    Carga_Proyectos_Servidor();
}

void NARO_FR_SINCRONIZAR::Carga_Proyectos_Servidor()
{
    Proceso p(QStringLiteral("Carga_Proyectos_Servidor"));
    const sinc::ServidorSinc s = servidores_[static_cast<size_t>(CBB_BBDD->currentIndex())];
    const bool esServidor = G_Servidor_Activo == QLatin1String("SERVIDOR_TEMPORAL") ||
                            G_Servidor_Activo == QLatin1String("SERVIDOR_CENTRAL");
    Conexion propia;
    QString motivo;
    if (!esServidor)
        propia = sinc::conectaServidor(Servidor_Elegido, s.nombreBD, &motivo);
    Conexion& c = esServidor ? G_Conexion : propia;
    if (!c.abierta()) {
        CBB_BBDD->setCurrentIndex(-1);
        filas_.clear();
        Muestra_Filas();
        CBB_PROYECTOS->clear();
        proyectos_.clear();
        const QString crlf = QStringLiteral("\r\n");
        // The connection's own reason says what failed and what to do (a server that cannot show it is the
        // firm's, an authority this machine lacks), as the login and the connection check say it.
        MsgBox(QStringLiteral("No se ha podido establecer la conexión con la base de datos.") + crlf + crlf +
                   QStringLiteral("Servidor: ") + Servidor_Elegido + crlf + crlf + QStringLiteral("Base de datos: ") +
                   s.nombreBD + (motivo.isEmpty() ? QString() : crlf + crlf + motivo),
               Boton::Aceptar, Icono::Critico);
        return;
    }
    Comprueba_Mensajes_Detener(c);
    const auto lista = trap([&] { return sinc::proyectosDeUsuario(c, G_Usuario.ID); });
    proyectos_ = lista ? *lista : std::vector<sinc::ProyectoServidor>();
    CBB_PROYECTOS->clear();
    Id_Proyecto_Sincronizar = 0;
    for (const auto& pr : proyectos_) {
        CBB_PROYECTOS->addItem(pr.descripcion + QStringLiteral("  (") + pr.codigo + QStringLiteral(" - ") + pr.cliente +
                               QLatin1Char(')'));
        if (QString::number(pr.id) == G_Proyecto.ID.trimmed()) {
            CBB_PROYECTOS->setCurrentIndex(CBB_PROYECTOS->count() - 1);
            Id_Proyecto_Sincronizar = pr.id;
        }
    }
    if (!Id_Proyecto_Sincronizar)
        CBB_PROYECTOS->setCurrentIndex(-1);
    Conecta_Y_Carga_Elementos();
}

void NARO_FR_SINCRONIZAR::Proyecto_Cambiado(int fila)
{
    if (fila < 0 || static_cast<size_t>(fila) >= proyectos_.size())
        return;
    Id_Proyecto_Sincronizar = proyectos_[static_cast<size_t>(fila)].id;
    Conecta_Y_Carga_Elementos();
}

void NARO_FR_SINCRONIZAR::Direccion_Cambiada(bool importar)
{
    CB_SINCRONIZA_USUARIOS->setEnabled(importar);
    Conecta_Y_Carga_Elementos();
    LB_Titulo->setText(importar ? QStringLiteral("Contenido del servidor") : QStringLiteral("Contenido de su máquina"));
}

bool NARO_FR_SINCRONIZAR::Comprobar_Y_Establecer_Conexiones()
{
    Proceso p(QStringLiteral("Comprobar_Y_Establecer_Conexiones"));
    if (CBB_BBDD->count() == 0 || CBB_BBDD->currentIndex() < 0)
        return false;
    const sinc::ServidorSinc s = servidores_[static_cast<size_t>(CBB_BBDD->currentIndex())];
    Servidor_Elegido = s.direccion();
    if (Servidor_Elegido.isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar fuente de datos sobre la que quiere actuar."));
        return false;
    }
    const bool misma = sinc::mismaMaquina(G_Conexion_Servidor, Servidor_Elegido);
    if (misma) {
        MsgBox(QStringLiteral(
                   "No se pueden sincronizar proyectos con la misma máquina de origen y destino.\r\n\r\n"
                   "Solo se permitirá la sincronización de tablas maestras desde el servidor a esta máquina local."),
               Boton::Aceptar, Icono::Informacion);
        CB_ACCION->setEnabled(false);
        chk_Importar->setChecked(true);
        chk_Importar->setEnabled(false);
        chk_Export->setEnabled(false);
        CBB_BBDD->setCurrentIndex(0);
        CBB_BBDD->setEnabled(false);
    } else {
        CB_ACCION->setEnabled(true);
        CBB_BBDD->setEnabled(true);
    }
    Conexion_Origen = Conexion_Destino = nullptr;
    QString motivo;
    servidor_ = sinc::conectaServidor(Servidor_Elegido, s.nombreBD, &motivo);
    if (!servidor_.abierta()) {
        MsgBox(QStringLiteral("Error al conectarse con la máquina servidor") + QStringLiteral("\r\n\r\n") + motivo,
               Boton::Aceptar, Icono::Critico);
        return false;
    }
    // Logged in to the server itself: this machine's own database is reached by its local address, never
    // through the login (which is the server's database, the origin).
    long numero = 0;
    if (misma) {
        local_ = sinc::conectaServidor(G_Direccion_Local, G_Nombre_BD_Local, &motivo, &numero);
    } else if (auto local = trap([] { return sinc::conectaLocal(); })) {
        local_ = std::move(*local);
    }
    if (!local_.abierta()) {
        MsgBox(QStringLiteral("Error al conectarse con la máquina local") + QStringLiteral("\r\n\r\n") +
                   (misma ? sinc::motivoLocal(G_Direccion_Local, G_Nombre_BD_Local, motivo, numero) : motivo),
               Boton::Aceptar, Icono::Critico);
        return false;
    }
    const bool importar = chk_Importar->isChecked();
    Conexion_Origen = importar ? &servidor_ : &local_;
    Conexion_Destino = importar ? &local_ : &servidor_;
    // A run that stopped between its two commits is settled (from either direction) before anything else
    // is read.
    trap([&] { sinc::recuperaPendientes(servidor_, local_); });
    return true;
}

sinc::Contexto NARO_FR_SINCRONIZAR::contexto() const
{
    sinc::Contexto ctx{Conexion_Origen, Conexion_Destino, Id_Proyecto_Sincronizar, chk_Importar->isChecked(),
                       G_Usuario.CODIGO};
    ctx.aviso = [this](const QString& texto) {
        LB_Proceso->setText(texto);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ctx.avanceFilas = [this](const QString& tabla, long long filas, long long total) {
        Muestra_Filas_Tabla(tabla, filas, total);
    };
    return ctx;
}

void NARO_FR_SINCRONIZAR::Muestra_Filas_Tabla(const QString& tabla, long long filas, long long total) const
{
    if (total < 0) {
        LB_Proceso->clear();
        PN_REGISTROS->hide();
    } else {
        // "[25]clientes_tipos": the origin's rows and the table's name without its four-letter prefix.
        LB_Proceso->setText(QStringLiteral("[%1]%2").arg(total).arg(tabla.mid(4)));
        PN_REGISTROS->setValue(total > 0 ? static_cast<int>(std::min<long long>(filas * 100 / total, 100)) : 0);
        PN_REGISTROS->show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void NARO_FR_SINCRONIZAR::Conecta_Y_Carga_Elementos()
{
    chk_Cop->setChecked(false);
    chk_Ori->setChecked(false);
    // The end of an earlier run (another direction, project or server) is not this one's.
    PANEL->setValue(0);
    PANEL->setTextVisible(false);
    LB_Proceso->clear();
    if (!Comprobar_Y_Establecer_Conexiones())
        return;
    if (G_Servidor_Activo != QLatin1String("SERVIDOR_LOCAL")) {
        MsgBox(QStringLiteral("Para hacer uso completo de esta herramienta, debe conectarse en modo local"),
               Boton::Aceptar, Icono::Informacion);
        return;
    }
    Proceso p(QStringLiteral("Construye_Arbol"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sinc::Contexto ctx = contexto();
    const auto filas = trap([&] {
        sinc::Filas f = sinc::Construye_Arbol(ctx, G_Usuario.NIVEL);
        sinc::Carga_Estados(ctx, f);
        return f;
    });
    QApplication::restoreOverrideCursor();
    if (filas)
        filas_ = *filas;
    Muestra_Filas();
}

QTreeWidgetItem* NARO_FR_SINCRONIZAR::itemDe(size_t fila) const
{
    return fila < items_.size() ? items_[fila] : nullptr;
}

void NARO_FR_SINCRONIZAR::Muestra_Filas()
{
    mostrando_ = true;
    GRD->clear();
    items_.clear();
    QTreeWidgetItem* grupo = nullptr;
    for (size_t i = 0; i < filas_.size(); ++i) {
        const sinc::FilaElemento& f = filas_[i];
        auto* it = new QTreeWidgetItem;
        it->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        const QStringList celdas{
            f.grupos, f.referencia,  {},     {}, f.seleccionado, f.grupoElemento, f.codigoElemento, f.referenciaFichero,
            f.estado, f.propietario, f.fecha};
        for (int c = 0; c < celdas.size(); ++c)
            it->setText(c, celdas[c]);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        QFont negrita = it->font(0);
        negrita.setBold(true);
        it->setFont(0, negrita);
        if (f.tipo == sinc::TipoFila::Elemento) {
            it->setForeground(0, kGranate);
            const QColor fondo = f.estado == QLatin1String("C") ? QColor(Qt::white) : kGris;
            for (int c = 0; c < sinc::NUM_COLUMNAS; ++c)
                it->setBackground(c, fondo);
            (grupo ? grupo->addChild(it) : GRD->addTopLevelItem(it));
        } else {
            const QColor fondo =
                f.tipo == sinc::TipoFila::Grupo || f.estado != QLatin1String("C") ? kNaranja : QColor(Qt::white);
            for (int c = 0; c < sinc::NUM_COLUMNAS; ++c)
                it->setBackground(c, fondo);
            GRD->addTopLevelItem(it);
            grupo = it;
        }
        it->setCheckState(Columna::COPIA, f.copia ? Qt::Checked : Qt::Unchecked);
        it->setCheckState(Columna::ORIGINAL, f.master ? Qt::Checked : Qt::Unchecked);
        it->setToolTip(Columna::PROPIETARIO, f.propietario);
        items_.push_back(it);
    }
    GRD->expandAll();
    // The holder ("EVA en la máquina portatil/VELMO_EXT") is read whole: its column is never narrower
    // than its longest text.
    const int ancho = GRD->columnWidth(Columna::PROPIETARIO);
    GRD->resizeColumnToContents(Columna::PROPIETARIO);
    GRD->setColumnWidth(Columna::PROPIETARIO, std::max(ancho, GRD->columnWidth(Columna::PROPIETARIO)));
    mostrando_ = false;
}

void NARO_FR_SINCRONIZAR::Celda_Cambiada(QTreeWidgetItem* item, int columna)
{
    if (mostrando_ || (columna != Columna::COPIA && columna != Columna::ORIGINAL))
        return;
    const size_t fila = item->data(0, Qt::UserRole).toULongLong();
    sinc::Cambia_Marca(filas_, fila, static_cast<Columna>(columna), item->checkState(columna) == Qt::Checked,
                       chk_Importar->isChecked());
    mostrando_ = true;
    for (size_t i = 0; i < filas_.size(); ++i) {
        items_[i]->setCheckState(Columna::COPIA, filas_[i].copia ? Qt::Checked : Qt::Unchecked);
        items_[i]->setCheckState(Columna::ORIGINAL, filas_[i].master ? Qt::Checked : Qt::Unchecked);
    }
    mostrando_ = false;
}

void NARO_FR_SINCRONIZAR::Marca_Columna(int columna, bool marcada)
{
    (columna == Columna::COPIA ? chk_Ori : chk_Cop)->setChecked(false);
    // The whole column, group rows included, as the grid's own rules leave it: every element asks for what
    // the column says (a master held elsewhere then comes as a copy or is refused, and the run says so), and
    // on import the user tables take no tick.
    for (size_t i = 0; i < filas_.size(); ++i) {
        sinc::FilaElemento& f = filas_[i];
        const bool sinMarca = chk_Importar->isChecked() && f.tipo == sinc::TipoFila::Usuarios;
        if (columna == Columna::COPIA)
            f.copia = marcada && !sinMarca;
        else
            f.master = marcada && !sinMarca;
    }
    mostrando_ = true;
    for (size_t i = 0; i < filas_.size(); ++i) {
        items_[i]->setCheckState(Columna::COPIA, filas_[i].copia ? Qt::Checked : Qt::Unchecked);
        items_[i]->setCheckState(Columna::ORIGINAL, filas_[i].master ? Qt::Checked : Qt::Unchecked);
    }
    mostrando_ = false;
}

void NARO_FR_SINCRONIZAR::Comprueba_Conexion(const QString& servidor, const QString& baseDatos)
{
    if (baseDatos.trimmed().isEmpty()) {
        PN_CONEXION->setText(QStringLiteral("No ha seleccionado fuente de datos."));
        return;
    }
    PN_CONEXION->setStyleSheet(QStringLiteral("color: black"));
    PN_CONEXION->setText(QStringLiteral("Intentado conexión con base de datos..."));
    PN_CONEXION->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString motivo;
    const Conexion prueba = sinc::conectaServidor(servidor, baseDatos, &motivo);
    QApplication::restoreOverrideCursor();
    if (prueba.abierta()) {
        PN_CONEXION->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255)"));
        PN_CONEXION->setText(QStringLiteral("Conexión realizada con éxito."));
        PN_CONEXION->setToolTip(QString());
    } else {
        PN_CONEXION->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
        // The server's reason under the failure line, in the window itself: the user reads what to mend.
        PN_CONEXION->setText(QStringLiteral("No es posible realizar la conexión.") +
                             (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo));
        PN_CONEXION->setToolTip(motivo);
    }
}

void NARO_FR_SINCRONIZAR::CB_ACCION_Click()
{
    if (CBB_BBDD->currentIndex() < 0) {
        MsgBox(QStringLiteral("Para sincronizar deberá seleccionar una base de datos"), Boton::Aceptar, Icono::Critico);
        return;
    }
    if (!Conexion_Origen || !Conexion_Destino || !Conexion_Origen->abierta() || !Conexion_Destino->abierta()) {
        if (!Comprobar_Y_Establecer_Conexiones())
            return;
    }
    Proceso p(QStringLiteral("Proceso_Sincronizar"));
    const auto iguales = trap([&] { return sinc::Puedo_Sincronizar(*Conexion_Origen, *Conexion_Destino); });
    if (!iguales || !*iguales)
        return;
    sinc::Ejecucion e;
    e.ctx = contexto();
    e.progreso = [this](int porcentaje, const QString& texto) { Muestra_Progreso(porcentaje, texto); };
    e.sinMaestras = CK_MAESTRAS->isChecked();
    e.textoProyecto = CBB_PROYECTOS->currentText();
    // The window takes no input while the run works: a second click could start a second run.
    setEnabled(false);
    CB_ACCION->setText(QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sinc::Resultado r = sinc::Resultado::Fallida;
    try {
        r = sinc::Proceso_Sincronizar(e, filas_);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        CB_ACCION->setText(QStringLiteral("Sincronizar"));
        throw;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    CB_ACCION->setText(QStringLiteral("Sincronizar"));
    if (r == sinc::Resultado::Confirmada || r == sinc::Resultado::Parcial) {
        const sinc::Contexto ctx = contexto();
        trap([&] { sinc::Carga_Estados(ctx, filas_); });
        if (auto* menu = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU")))
            if (auto* principal = interfazDe<VentanaPrincipal>(menu, QStringLiteral("NARO_FR_MENU")))
                principal->Carga_Proyectos_Usuario(G_Proyecto.ID.toInt());
    } else if (r == sinc::Resultado::Abandonada || r == sinc::Resultado::Fallida) {
        Cierra_Conexiones();
    }
    Muestra_Filas();
}

void NARO_FR_SINCRONIZAR::Muestra_Progreso(int porcentaje, const QString& texto)
{
    PANEL->setValue(porcentaje);
    PANEL->setTextVisible(true);
    if (!texto.isEmpty() || porcentaje == 0)
        LB_Proceso->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void NARO_FR_SINCRONIZAR::Cierra_Conexiones()
{
    // Only the connections of the window: the program's own stays open.
    Conexion_Origen = Conexion_Destino = nullptr;
    servidor_.cerrar();
    local_.cerrar();
}

void NARO_FR_SINCRONIZAR::CB_CAMBIO_Click()
{
    const auto clave = PideTexto(QStringLiteral("Introducir clave de apertura de pantalla:"), TITULO_VELMO, {}, true);
    if (!clave || *clave != sinc::codigoAcceso(QDate::currentDate())) {
        MsgBox(
            QStringLiteral("Clave incorrecta.\r\nPóngase en contacto con su administrador o proveedor del sistema."));
        return;
    }
    auto* d = new NARO_FR_DEFINIR_BBDD;
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
}

void NARO_FR_SINCRONIZAR::cmdActualizarServer_Click()
{
    const auto clave =
        PideTexto(QStringLiteral("Clave"), QStringLiteral("Introducir clave de ejecución de esta operación:"));
    if (!clave || *clave != sinc::codigoAcceso(QDate::currentDate())) {
        MsgBox(
            QStringLiteral("Clave incorrecta.\r\nPóngase en contacto con su administrador o proveedor del sistema."));
        return;
    }
    if (!Conexion_Origen || !Conexion_Destino) {
        MsgBox(QStringLiteral("Para sincronizar deberá seleccionar una base de datos"), Boton::Aceptar, Icono::Critico);
        return;
    }
    // The server takes the master of every element of the project from whoever holds it now: what those
    // machines have not exported can no longer reach it. The administrator reads who loses it, and says so.
    QStringList titulares;
    for (const sinc::FilaElemento& f : filas_) {
        const QString t = f.propietario.trimmed();
        if (f.tipo == sinc::TipoFila::Elemento && f.estado == QLatin1String("C") && !t.isEmpty() &&
            t != QLatin1String("SERVIDOR CENTRAL") && t != QLatin1String("CENTRAL") && !titulares.contains(t))
            titulares << t;
    }
    const QString crlf = QStringLiteral("\r\n");
    QString pregunta = QStringLiteral("El servidor tendrá el master de todos los elementos del proyecto ") +
                       CBB_PROYECTOS->currentText().trimmed() + QLatin1Char('.') + crlf + crlf;
    if (!titulares.isEmpty())
        pregunta += QStringLiteral("Ahora lo tiene:") + crlf + QStringLiteral("   ") +
                    titulares.join(crlf + QStringLiteral("   ")) + crlf + crlf +
                    (titulares.size() == 1
                         ? QStringLiteral("Lo que esa máquina no haya exportado ya no podrá llegar al servidor: "
                                          "hágalo solo si ya no existe o no tiene trabajo sin exportar.")
                         : QStringLiteral("Lo que esas máquinas no hayan exportado ya no podrá llegar al servidor: "
                                          "hágalo solo si ya no existen o no tienen trabajo sin exportar.")) +
                    crlf + crlf;
    if (MsgBoxBorrar(pregunta + QStringLiteral("¿Desea continuar?"), Icono::Exclamacion) != Boton::Si)
        return;
    Proceso p(QStringLiteral("cmdActualizarServer_Click"));
    const bool importar = chk_Importar->isChecked();
    sinc::Contexto ctx = contexto();
    const bool hecho = trap([&] {
        sinc::servidorMaster(ctx, importar ? *Conexion_Origen : *Conexion_Destino,
                             importar ? *Conexion_Destino : *Conexion_Origen);
    });
    Conecta_Y_Carga_Elementos();
    if (hecho)
        MsgBox(QStringLiteral("Actualización del servidor a master realizada."), Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_SINCRONIZAR::CB_SINCRONIZA_USUARIOS_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    if (CBB_BBDD->currentIndex() < 0) {
        MsgBox(QStringLiteral("Para sincronizar deberá seleccionar una base de datos"), Boton::Aceptar, Icono::Critico);
        return;
    }
    if (G_Conexion_Actual != QLatin1String("Servidor central")) {
        MsgBox(QStringLiteral("La sincronización inicial no está permitida cuando la conexión no está establecida con "
                              "su 'servidor central'") +
                   crlf + crlf +
                   QStringLiteral("Para realizar una sincronización inicial tiene que iniciar la aplicación "
                                  "conectándose a su servidor central."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!Conexion_Origen || !Conexion_Destino || !Conexion_Origen->abierta() || !Conexion_Destino->abierta()) {
        if (!Comprobar_Y_Establecer_Conexiones())
            return;
    }
    // Said before the warnings: only this machine's administrator can replace its users and projects.
    if (chk_Importar->isChecked()) {
        Proceso p(QStringLiteral("CB_SINCRONIZA_USUARIOS_Click"));
        const auto motivo = trap([&] { return sinc::motivoSinAdministrar(*Conexion_Destino); });
        if (!motivo)
            return;
        if (!motivo->isEmpty()) {
            MsgBox(*motivo, Boton::Aceptar, Icono::Exclamacion);
            return;
        }
    }
    const QString pregunta =
        QStringLiteral("¿ Está seguro de querer lanzar una sincronización inicial con el servidor ?");
    if (MsgBox(QStringLiteral("ATENCION:") + crlf + crlf +
                   QStringLiteral("Esta opción eliminará todos los datos de su máquina local e importará sólo los "
                                  "datos maestros del servidor.") +
                   crlf + crlf +
                   QStringLiteral(
                       "Todos los proyectos existentes en su máquina local, así como sus datos, serán borrados.") +
                   crlf + crlf + pregunta,
               Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    if (MsgBox(QStringLiteral("ATENCION:") + crlf + crlf +
                   QStringLiteral("Se van a eliminar todos los datos de proyectos de su máquina local.") + crlf + crlf +
                   pregunta,
               Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    Proceso p(QStringLiteral("Lanza_Sincronizacion_Inicial"));
    const auto iguales = trap([&] { return sinc::Puedo_Sincronizar(*Conexion_Origen, *Conexion_Destino); });
    if (!iguales || !*iguales)
        return;
    Lanza_Sincronizacion_Inicial();
}

void NARO_FR_SINCRONIZAR::Lanza_Sincronizacion_Inicial()
{
    if (!chk_Importar->isChecked())
        return;
    const QString crlf = QStringLiteral("\r\n");
    // The machine's own work would be lost for good: it must reach the server first.
    const auto propio = trap([&] { return sinc::trabajoLocal(*Conexion_Destino, *Conexion_Origen); });
    if (!propio)
        return;
    if (!propio->isEmpty()) {
        const int mostrados = 15;
        QStringList lineas = propio->mid(0, mostrados);
        if (propio->size() > mostrados)
            lineas << QStringLiteral("... y %1 más.").arg(propio->size() - mostrados);
        MsgBox(QStringLiteral("No se puede realizar la sincronización inicial: su máquina local tiene trabajo que no "
                              "está en el servidor (elementos de los que es master o que nunca se han exportado):") +
                   crlf + crlf + lineas.join(crlf) + crlf + crlf +
                   QStringLiteral("Expórtelos al servidor antes de lanzar la sincronización inicial."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    sinc::OpcionesCopia o;
    o.modo = sinc::ModoCopia::Inicial;
    o.sinMaestras = CK_MAESTRAS->isChecked();
    o.textoProyecto = CBB_PROYECTOS->currentText();
    o.servidorActivo = G_Servidor_Activo;
    o.conexionActual = G_Conexion_Actual;
    o.progreso = [this](int porcentaje, const QString& texto) { Muestra_Progreso(porcentaje, texto); };
    sinc::Contexto ctx = contexto();
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap([&] { return sinc::Crea_Proyecto_En_Destino(ctx, o); });
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!r || *r == sinc::ResultadoCopia::Rechazada)
        return;
    if (*r == sinc::ResultadoCopia::Fallida) {
        // Everything was undone: the permissions are those the user logged in with, the program goes on.
        MsgBox(QStringLiteral("La sincronización no ha podido completarse.") + crlf + crlf +
                   QStringLiteral("Su máquina local no se ha modificado."),
               Boton::Aceptar, Icono::Informacion);
        return;
    }
    // The machine's own database is now the one its users work in: their next login proposes it, not the
    // central server this run was made from.
    G_Ultima_Entrada = QStringLiteral("1");
    trap([] { Escribe_INI(QStringLiteral("BASE_DATOS"), QStringLiteral("ULTIMA_ENTRADA"), G_Ultima_Entrada,
                          Ruta_Fichero_INI()); });
    MsgBox(QStringLiteral("La sincronización ha sido realizada.") + crlf + crlf +
               QStringLiteral("Algunos permisos en su base de datos han sido modificados.") + crlf + crlf +
               QStringLiteral("Por este motivo la aplicación se cerrará y tendrá que identificarse de nuevo."),
           Boton::Aceptar, Icono::Informacion);
    Descargar();
    Fin_Programa();
}

void NARO_FR_SINCRONIZAR::CB_IMPRIMIR_Click()
{
    // The grid always has its header: an empty grid prints its captions.
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    Limpia_Datos_Impresion();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    // A list's page head shows its title from the job's description.
    G_Imp_Descripcion = QStringLiteral("Listado de elementos exportador/importados.");
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Version =
        G_Imp_Con_Usuario = G_Imp_Con_Paginacion = true;
    G_Imp_Salida = 0;
    G_Imp_Orientacion = 2;
    // Each step that fails says so and the next still runs.
    if (!v->INICIA_IMPRESION(true))
        MsgBox(QStringLiteral("Error al imprimir listado de elementos exportados/importados."));
    if (!v->Pintar_Tabla(sinc::tablaDeElementos(*GRD)))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(QStringLiteral("Error al imprimir listado de elementos exportador/importados."));
}
