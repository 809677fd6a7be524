// Time from the start of the process to the main window shown, logged in on the local server.
//   VELMO_TEST_SOCKET=... build/bench/arranque
// The first run prepares its database (velmo_bench_arranque) and the accounts; the figure printed is the
// time of this run's own start: process start (from /proc) to the main window visible.
#include "core/conexion.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/ui/aplicacion.h"
#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_INICIO.h"

#include <unistd.h>
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <ctime>

void registrarVentanasDeLasAreas();

namespace {
// Seconds since this process started, from the kernel's record of its start.
double desdeElInicio()
{
    QFile f("/proc/self/stat");
    f.open(QIODevice::ReadOnly);
    const QByteArray s = f.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double inicio = campos.at(19).toDouble() / sysconf(_SC_CLK_TCK);
    timespec ahora{};
    clock_gettime(CLOCK_BOOTTIME, &ahora);
    return ahora.tv_sec + ahora.tv_nsec / 1e9 - inicio;
}

void preparar(const QString& socket, const QString& base)
{
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    if (admin.consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {base})
            .valor(0, 0)
            .toInt() == 0) {
        esquema::Crea_Base_Datos(admin, base);
        admin.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO) "
            "VALUES (2, 'OTRO', 'Otro', 3, '2000-01-01')");
    }
    // A run before this one on the same server made it already.
    if (admin.consulta("SELECT COUNT(*) FROM `" + base + "`.VELMO_CUENTAS WHERE CUENTA = 'Admin'")
            .valor(0, 0)
            .toInt() == 0)
        cuentas_bd::crear(admin, "Admin", secretos::passwordAdminInicial(), base, true);
}
}  // namespace

int main(int argc, char** argv)
{
    const QString socket = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base = "velmo_bench_arranque";
    QTemporaryDir dir;
    QFile ini(dir.filePath("VELMO.INI"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[DATOS_LOCALES]\nPath_Log=%1/LOG/\nPath_Control=%1/C/\nPath_Fusionados=%1/F/\n"
                             "[EXPORTACION_DATOS]\nPath_Exportacion=%1/E/\n[BASE_DATOS]\nDIRECCION_LOCAL=%2\n"
                             "NOMBRE_BD_LOCAL=%3\nULTIMA_ENTRADA=1\n")
                  .arg(dir.path(), socket, base)
                  .toUtf8());
    ini.close();
    qputenv("VELMO_INI", dir.filePath("VELMO.INI").toUtf8());

    AplicacionVelmo app(argc, argv);
    // A message box would wait for a person: answer each with its default and show it on the output.
    mensajes::guion(true);
    preparar(socket, base);
    const double preparacion = desdeElInicio();
    registrarVentanasDeLasAreas();
    auto* inicio = new NARO_FR_INICIO(app.arguments());
    if (!inicio->Form_Load())
        return 1;
    inicio->TB_CAMPO[0]->setText("Admin");
    inicio->TB_CAMPO[1]->setText(secretos::passwordAdminInicial());
    inicio->CB_Aceptar_Click();
    QWidget* menu = WindowRegistry::instance().findLoaded("NARO_FR_MENU");
    for (int i = 0; (!menu || !menu->isVisible()) && i < 1000; ++i) {
        QCoreApplication::processEvents();
        menu = WindowRegistry::instance().findLoaded("NARO_FR_MENU");
    }
    if (!menu) {
        std::fprintf(stderr, "no se ha llegado al menu principal: %s\n", qPrintable(mensajes::textos().join(" | ")));
        return 1;
    }
    if (!QTest::qWaitForWindowExposed(menu, 5000)) {
        std::fprintf(stderr, "el menu principal no se ha mostrado\n");
        return 1;
    }
    for (const QString& t : mensajes::textos())
        std::fprintf(stderr, "mensaje: %s\n", qPrintable(t));
    const double total = desdeElInicio();
    std::printf("arranque hasta el menu principal: %.3f s (sin la preparacion de la base de prueba: %.3f s)\n", total,
                total - preparacion);
    return 0;
}
