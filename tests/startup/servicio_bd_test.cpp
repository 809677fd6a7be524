#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "platform/widgets/multi_column_combo.h"
#include "startup/NARO_FR_SERVICIO_BD.h"
#include "startup/servicio_bd.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

TEST(ServicioBD, EstadoDeUnServicioDelSistema)
{
    struct Caso {
        const char* nombre;
        QString salida;
        int codigo;
        int estado;
        int inicio;
        long error;
    };
    const QString exec = QStringLiteral(
        "ExecStart={ path=/usr/sbin/mariadbd ; argv[]=/usr/sbin/mariadbd $MYSQLD_OPTS ; ignore_errors=no ; pid=0 }\n");
    const Caso casos[] = {
        {"en marcha",
         "LoadState=loaded\nActiveState=active\nSubState=running\nUnitFileState=enabled\n"
         "Description=MariaDB 10.11 database server\nUser=mysql\n" +
             exec,
         0, servicio_bd::Iniciado, servicio_bd::Automatico, 0},
        {"parado", "LoadState=loaded\nActiveState=inactive\nSubState=dead\nUnitFileState=disabled\n", 0,
         servicio_bd::Detenido, servicio_bd::Manual, 0},
        {"arrancando", "LoadState=loaded\nActiveState=activating\nUnitFileState=masked\n", 0, servicio_bd::Iniciandose,
         servicio_bd::Deshabilitado, 0},
        {"no existe", "LoadState=not-found\nActiveState=inactive\n", 0, servicio_bd::Desconocido, 0, 4},
        {"sin systemd", "System has not been booted with systemd as init system (PID 1). Can't operate.\n", 1,
         servicio_bd::Desconocido, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const servicio_bd::Situacion s = servicio_bd::leerSystemctl(c.salida, c.codigo);
        EXPECT_EQ(s.error, c.error);
        EXPECT_EQ(s.estado, c.estado);
        EXPECT_EQ(s.tipoInicio, c.inicio);
        if (c.error) {
            EXPECT_FALSE(s.descripcionError.isEmpty());
        }
    }
    const servicio_bd::Situacion s = servicio_bd::leerSystemctl(casos[0].salida, 0);
    EXPECT_EQ(s.ruta, "/usr/sbin/mariadbd $MYSQLD_OPTS");
    EXPECT_EQ(s.nombre, "MariaDB 10.11 database server");
    EXPECT_EQ(s.cuenta, "mysql");
    EXPECT_EQ(servicio_bd::textoEstado(s.estado), "Servicio iniciado");
}

// What scripts/db status prints of the private server, the firm's central server among them.
TEST(ServicioBD, EstadoDelServidorPrivado)
{
    struct Caso {
        const char* nombre;
        QString salida;
        int codigo;
        bool central;
        int estado;
        int inicio;
        QString texto;
    };
    const Caso casos[] = {
        {"central en marcha", "en marcha: /d/run/mysqld.sock; en la red 10.0.0.5:33306, solo con TLS\ninicio: manual\n",
         0, true, servicio_bd::Iniciado, servicio_bd::Manual,
         "Servidor central de VELMO (en marcha: /d/run/mysqld.sock; en la red 10.0.0.5:33306, solo con TLS)"},
        {"central parado, con el sistema", "parado\ninicio: automático\n", 3, true, servicio_bd::Detenido,
         servicio_bd::Automatico, "Servidor central de VELMO"},
        {"privado", "en marcha: /d/run/mysqld.sock\ninicio: manual\n", 0, false, servicio_bd::Iniciado,
         servicio_bd::Manual, "Servidor MariaDB privado de VELMO (en marcha: /d/run/mysqld.sock)"},
        {"fallo del programa", "scripts/db: línea 3: error\n", 1, false, servicio_bd::Desconocido, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const servicio_bd::Situacion s = servicio_bd::leerEstadoPrivado(c.salida, c.codigo, c.central);
        EXPECT_EQ(s.estado, c.estado);
        EXPECT_EQ(s.tipoInicio, c.inicio);
        EXPECT_EQ(s.nombre, c.texto);
        EXPECT_EQ(s.error != 0, c.codigo != 0 && c.codigo != 3);
    }
}

class ServicioPrivado : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        ini_ = dir_.filePath("VELMO.INI");
        qputenv("VELMO_INI", ini_.toUtf8());
        datos_ = dir_.filePath("mariadb");
        escribeIni(QDir::cleanPath(esquema::carpeta() + "/../scripts/db"));
    }
    void TearDown() override
    {
        // Whatever the test did, the server it may have started goes.
        QProcess::execute(QDir::cleanPath(esquema::carpeta() + "/../scripts/db"), {"stop", datos_});
        BaseDePrueba::TearDown();
    }
    void escribeIni(const QString& programa)
    {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[BASE_DATOS]\nPROGRAMA_SERVIDOR_LOCAL=%1\nDATOS_SERVIDOR_LOCAL=%2\n")
                    .arg(programa, datos_)
                    .toUtf8());
    }
    static bool espera(NARO_FR_SERVICIO_BD& w, const QString& estado)
    {
        return QTest::qWaitFor([&] { return !w.servicio().ocupado() && w.TB_ESTADO->text() == estado; }, 120000);
    }

    QTemporaryDir dir_{QDir::tempPath() + "/velmo-ajustes-XXXXXX"};
    QString ini_;
    QString datos_;
};

TEST_F(ServicioPrivado, IniciaYDetieneElServidorLocal)
{
    NARO_FR_SERVICIO_BD w;
    w.show();
    ASSERT_TRUE(espera(w, "Servicio detenido")) << w.TB_ESTADO->text().toStdString();
    EXPECT_EQ(w.CBB_INICIO->value(), "3");
    EXPECT_TRUE(w.TB_PATH->text().contains(datos_));
    EXPECT_FALSE(w.CB_ACCION[2]->isEnabled());
    EXPECT_FALSE(w.CB_ACCION[3]->isEnabled());

    QTest::mouseClick(w.CB_ACCION[0], Qt::LeftButton);
    EXPECT_EQ(w.TB_ESTADO->text(), "Servicio iniciandose...");
    EXPECT_FALSE(w.Frame1->isEnabled());
    ASSERT_TRUE(espera(w, "Servicio iniciado")) << w.TB_ESTADO->text().toStdString();
    EXPECT_TRUE(w.Frame1->isEnabled());
    EXPECT_FALSE(w.CB_ACCION[2]->isEnabled());
    Conexion c;  // the server really answers
    c.abrir(Parametros_Conexion(datos_ + "/run/mysqld.sock", {}, "root", passwordRootPrivado(datos_), {}));
    EXPECT_TRUE(c.abierta());
    c.cerrar();

    // "Detener" says first that this program's session is cut with the server; answered no, nothing stops.
    mensajes::responder(Boton::No);
    QTest::mouseClick(w.CB_ACCION[1], Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().startsWith(
        "Al detener el servidor de base de datos se cortará la sesión de este programa"))
        << mensajes::textos().front().toStdString();
    mensajes::limpiar();
    EXPECT_EQ(QProcess::execute(QDir::cleanPath(esquema::carpeta() + "/../scripts/db"), {"status", datos_}), 0);

    mensajes::responder(Boton::Si);
    QTest::mouseClick(w.CB_ACCION[1], Qt::LeftButton);
    EXPECT_EQ(w.TB_ESTADO->text(), "Servicio deteniendose...");
    ASSERT_TRUE(espera(w, "Servicio detenido")) << w.TB_ESTADO->text().toStdString();
    EXPECT_NE(QProcess::execute(QDir::cleanPath(esquema::carpeta() + "/../scripts/db"), {"status", datos_}), 0);
    EXPECT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join("\n").toStdString();
    mensajes::limpiar();
    QTest::mouseClick(w.CB_SALIR, Qt::LeftButton);
    EXPECT_FALSE(w.Timer1->isActive());
}

// A failure that lasts is shown once by the timer's refreshes, and again whenever the user asks.
TEST_F(ServicioPrivado, FalloQuePersisteSeAvisaUnaVezPorElTemporizador)
{
    escribeIni(dir_.filePath("no-existe/db"));
    NARO_FR_SERVICIO_BD w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.servicio().ocupado(); }, 120000));
    for (int i = 0; i < 2; ++i) {
        w.Comprueba_Servicio(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.servicio().ocupado(); }, 120000));
    }
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().startsWith("Error - ")) << mensajes::textos().front().toStdString();
    EXPECT_TRUE(w.Frame1->isEnabled());
    EXPECT_TRUE(w.TB_ESTADO->text().isEmpty());
    QTest::mouseClick(w.CB_COMPROBAR, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.servicio().ocupado(); }, 120000));
    EXPECT_EQ(mensajes::textos().size(), 2);
}

}  // namespace
