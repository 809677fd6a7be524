#include "sync/firma_prueba.h"

#include "admin/auditores.h"
#include "admin/clientes.h"
#include "admin/usuarios.h"
#include "app/auditor_prueba.h"
#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/secretos.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "ledger/asientos.h"
#include "projects/alta_proyecto.h"
#include "startup/login.h"
#include "sync/NARO_FR_SINCRONIZAR.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>

namespace firma_prueba {

QString variable(const char* nombre)
{
    return QProcessEnvironment::systemEnvironment().value(QLatin1String(nombre));
}

QString numero()
{
    return QString::number(QCoreApplication::applicationPid());
}

void EnLaFirma::SetUpTestSuite()
{
    DosServidores::SetUpTestSuite();
    if (variable("VELMO_TEST3_SOCKET").isEmpty())
        FAIL() << "No third test server: run the tests through scripts/test (VELMO_TEST3_SOCKET unset)";
}

void EnLaFirma::SetUp()
{
    DosServidores::SetUp();
    mensajes::guion();
    mensajes::limpiar();
    propia_ = std::move(G_Conexion);
    usuario_ = G_Usuario;
    Pon_Fin_Programa([] { throw FinDelPrograma{}; });
}

void EnLaFirma::TearDown()
{
    G_Conexion.cerrar();
    G_Conexion = std::move(propia_);
    G_Usuario = usuario_;
    G_Servidor_Activo.clear();
    G_CA_Servidor.clear();
    qunsetenv("VELMO_INI");
    DosServidores::TearDown();
}

ParametrosConexion Maquina::root(const QString& b) const
{
    return Parametros_Conexion(socket, {}, QStringLiteral("root"), clave, b);
}

bool porLaRed()
{
    return !variable("VELMO_TEST2_DIRECCION").isEmpty();
}

Maquina central(const QString& base)
{
    return {variable("VELMO_TEST2_SOCKET"), variable("VELMO_TEST2_PASSWORD"), base,
            porLaRed() ? variable("VELMO_TEST2_DIRECCION") : variable("VELMO_TEST2_SOCKET")};
}

Maquina enServidor(int servidor, const QString& base)
{
    if (servidor == 3)
        return {variable("VELMO_TEST3_SOCKET"), variable("VELMO_TEST3_PASSWORD"), base};
    return {variable("VELMO_TEST_SOCKET"), variable("VELMO_TEST_PASSWORD"), base};
}

void construye(const Maquina& m, const QTemporaryDir& dir)
{
    const QString cnf = dir.filePath(m.base + QStringLiteral(".cnf"));
    QFile f(cnf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[client]\nuser=root\npassword=%1\nsocket=%2\n").arg(m.clave, m.socket).toUtf8());
    f.close();
    QFile::setPermissions(cnf, QFile::ReadOwner | QFile::WriteOwner);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("VELMO_DB_OPCIONES"), cnf);
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(esquema::carpeta() + QStringLiteral("/../scripts")).absoluteFilePath(QStringLiteral("base")),
            {m.base});
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    Conexion c;
    c.abrir(m.root(m.base));
    if (cuentas_bd::existe(c, QStringLiteral("Admin")))
        cuentas_bd::adoptar(c, m.base, secretos::passwordAdminInicial());
    else
        cuentas_bd::crear(c, QStringLiteral("Admin"), secretos::passwordAdminInicial(), m.base, true);
}

void borra(const Maquina& m, const QStringList& codigos)
{
    try {
        Conexion c;
        c.abrir(m.root());
        esquema::Borra_Base_Datos(c, m.base);
        for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
            c.ejecuta("DROP ROLE IF EXISTS " + c.literal("VELMO_" + m.base.toUpper() + clase));
        for (const QString& codigo : codigos)
            c.ejecuta("DROP USER IF EXISTS " + c.literal(usuarios::cuentaDe(codigo)) + "@'%'");
        c.ejecuta(QStringLiteral("DROP USER IF EXISTS 'Admin'@'%'"));
    } catch (const std::exception&) {
    }
}

void ajustes(const Maquina& local, const Maquina& central, const QTemporaryDir& dir)
{
    const QString ini = dir.filePath(local.base + QStringLiteral(".INI"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[BASE_DATOS]\nDIRECCION_SERVIDOR=%1\nNOMBRE_BD_SERVIDOR=%2\nDIRECCION_LOCAL=%3\n"
                           "NOMBRE_BD_LOCAL=%4\nCA_SERVIDOR=%5\n")
                .arg(central.direccion, central.base, local.socket, local.base, variable("VELMO_TEST2_CA"))
                .toUtf8());
    f.close();
    qputenv("VELMO_INI", ini.toUtf8());
    G_CA_Servidor = variable("VELMO_TEST2_CA");
    G_Direccion_Servidor = central.direccion;
    G_IP_Servidor.clear();
    G_Nombre_BD_Servidor = central.base;
    G_Direccion_Local = local.socket;
    G_IP_Local.clear();
    G_Nombre_BD_Local = local.base;
}

bool entra(const QString& codigo, const QString& clave, int base, const std::function<void()>& primera)
{
    G_Conexion.cerrar();
    login::Login l(
        login::Acciones{[](int) {}, primera, [] {}, [] {}, [](const QString&) {}, [](const QString&) { return true; }});
    try {
        if (!l.Inicia_Version(codigo, clave, base))
            return false;
    } catch (const FinDelPrograma&) {
        return false;
    }
    // What the main window reads once the login is done.
    if (const auto s = login::servidorElegido(base))
        G_Conexion_Servidor = s->direccion;
    Carga_Servidor_Activo();
    return true;
}

void primerDia(const PrimerDia& d, int& proyecto)
{
    proyecto = 0;
    bool guardado = false;
    // The shipped Admin enters the central server through its socket only: the first login is made on the
    // server's own machine, the rest from the laptop's settings.
    const QString red = G_Direccion_Servidor;
    G_Direccion_Servidor = variable("VELMO_TEST2_SOCKET");
    const bool dentro = entra(QStringLiteral("Admin"), secretos::passwordAdminInicial(), 0,
                              [&] { guardado = config_inicial::Guarda_Usuario(d.administrador); });
    G_Direccion_Servidor = red;
    ASSERT_FALSE(dentro);
    ASSERT_TRUE(guardado) << mensajes::textos().join("\n").toStdString();
    ASSERT_TRUE(entra(d.administrador.codigo, d.administrador.password, 0))
        << mensajes::textos().join("\n").toStdString();
    QVector<proyectos::Miembro> equipo{proyectos::Miembro{G_Usuario.ID, G_Usuario.Nombre, G_Usuario.Descripcion_Perfil,
                                                          proyectos::kPermitido, G_Usuario.Perfil}};
    for (const Persona& p : d.equipo) {
        const int id = Dame_Max_Id(G_Conexion, QStringLiteral("USU_USUARIOS"));
        altaAuditor(G_Conexion, id, p.codigo, p.clave);
        equipo << proyectos::Miembro{QString::number(id), p.nombre, QStringLiteral("AUDITOR"), proyectos::kPermitido,
                                     QStringLiteral("6")};
    }

    clientes::FichaCliente c;
    c.id = QString::number(Dame_Max_Id(G_Conexion, QStringLiteral("USU_CLIENTES")));
    c.estado = clientes::kEstadoActivo;
    c.tipoId = QString::fromLatin1(clientes::kTipoSociedadId);
    c.tipo = G_Conexion.consulta(QStringLiteral("SELECT CODIGO FROM APP_CLIENTES_TIPOS WHERE ID = ?"), {c.tipoId})
                 .valor(0, 0)
                 .toString();
    c.codigo = d.cliente;
    c.razonSocial = d.razonCliente;
    c.nif = d.nifCliente;
    QVector<filas_hijas::FilaHija> ninguna;
    ASSERT_FALSE(clientes::validar(G_Conexion, c));
    clientes::guardar(G_Conexion, c, true, ninguna, ninguna);

    auditores::FichaAuditor a;
    a.id = QString::number(Dame_Max_Id(G_Conexion, QStringLiteral("USU_AUDITORES")));
    a.codigo = d.auditor;
    a.tipo = QStringLiteral("S");
    a.razonSocial = d.razonAuditor;
    a.roac = d.roac;
    a.nif = d.nifAuditor;
    a.fechaInicio = QStringLiteral("01/01/2020");
    a.fechaFin = QStringLiteral("31/12/2222");
    QVector<filas_hijas::FilaHija> di, co, of;
    auditores::guardar(G_Conexion, a, true, di, co, of);

    alta_proyecto::Alta p;
    p.ficha.codigo = d.proyecto;
    p.ficha.descripcion = d.descripcion;
    p.ficha.cliente = c.id;
    p.ficha.auditor = a.id;
    p.ficha.estado = QStringLiteral("0");
    p.ficha.ejercicioAuditado = QStringLiteral("2025");
    p.ficha.fechaCierre = QDate(2025, 12, 31);
    p.ficha.moneda = QStringLiteral("0");
    p.ficha.sistemaRef = QStringLiteral("0");
    p.ficha.padre = QStringLiteral("0");
    p.descripcionSistema = QStringLiteral("SISTEMA DE REFERENCIAS VELMO");
    p.importadoPor = G_Usuario.CODIGO;
    p.equipo = equipo;
    const alta_proyecto::Resultado r = alta_proyecto::grabar(G_Conexion, p);
    ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join("\n").toStdString();
    proyecto = r.id;
}

void tresAsientos(int proyecto, const QDate& fecha, const QString& debe, const QString& haber, const QString& concepto,
                  long long importe)
{
    for (int i = 0; i < 3; ++i) {
        asientos::Asiento a;
        a.version = {proyecto, 2025, 1};
        a.fecha = fecha;
        a.marca = QStringLiteral("AJU");
        const QString texto = concepto + QStringLiteral(" %1").arg(i + 1);
        a.lineas = {asientos::Linea{debe, texto, importe + i, 0, {}, {}},
                    asientos::Linea{haber, texto, 0, importe + i, {}, {}}};
        ASSERT_GT(asientos::Graba_Asiento(G_Conexion, a), 0);
    }
}

QStringList sincronizacionInicial(int respuestas)
{
    NARO_FR_SINCRONIZAR v;
    v.CBB_BBDD->setCurrentIndex(0);
    v.Servidor_Cambiado(0);
    mensajes::limpiar();
    for (int i = 0; i < respuestas; ++i)
        mensajes::responder(Boton::Si);
    try {
        v.CB_SINCRONIZA_USUARIOS->click();
    } catch (const FinDelPrograma&) {
    }
    const QStringList t = mensajes::textos();
    mensajes::limpiar();
    return t;
}

bool eligeProyecto(NARO_FR_SINCRONIZAR& v, bool importar, const QString& codigo)
{
    (importar ? v.chk_Importar : v.chk_Export)->click();
    v.CBB_BBDD->setCurrentIndex(0);
    v.Servidor_Cambiado(0);
    int fila = -1;
    for (int i = 0; i < v.CBB_PROYECTOS->count(); ++i)
        if (v.CBB_PROYECTOS->itemText(i).contains(codigo))
            fila = i;
    if (fila < 0)
        return false;
    v.CBB_PROYECTOS->setCurrentIndex(fila);
    v.Proyecto_Cambiado(fila);
    return true;
}

QStringList lanza(NARO_FR_SINCRONIZAR& v)
{
    if (!v.chk_Ori->isChecked())
        v.chk_Ori->click();
    mensajes::limpiar();
    for (int i = 0; i < 4; ++i)
        mensajes::responder(Boton::Si);
    v.CB_ACCION->click();
    const QStringList t = mensajes::textos();
    mensajes::limpiar();
    return t;
}

}  // namespace firma_prueba
