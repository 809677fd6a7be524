#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "platform/widgets/multi_column_combo.h"
#include "startup/NARO_FR_CAMBIO_PARAMETROS.h"
#include "startup/NARO_FR_INICIO.h"
#include "startup/ajustes_ini.h"
#include "startup/login.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray contenidoCambioParametros(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin fichero>");
}

class EditorParametros : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        ini_ = dir_.filePath("VELMO.INI");
        qputenv("VELMO_INI", ini_.toUtf8());
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[PARAMETROS_APLICACION]\nZoom_Impresion=3\n"
                               "[DATOS_LOCALES]\nPath_Local=%1/L\nPath_Log=%1/LOG\nPath_Control=%1/C\n"
                               "[EXPORTACION_DATOS]\nPath_Exportacion=%1/E\n"
                               "[BASE_DATOS]\nDIRECCION_LOCAL=maquina.local\nIP_LOCAL=10.0.0.1\nNOMBRE_BD_LOCAL=BD_L\n"
                               "DIRECCION_SERVIDOR=maquina.central\nIP_SERVIDOR=10.0.0.2\nNOMBRE_BD_SERVIDOR=BD_S\n"
                               "DIRECCION_TEMPORAL=\nIP_TEMPORAL=10.0.0.3\nNOMBRE_BD_TEMPORAL=BD_T\nULTIMA_ENTRADA=2\n")
                    .arg(dir_.path())
                    .toUtf8());
    }
    void TearDown() override
    {
        QFile::setPermissions(ini_, QFile::ReadOwner | QFile::WriteOwner);
        BaseDePrueba::TearDown();
    }
    static QLineEdit* campo(NARO_FR_CAMBIO_PARAMETROS& w, const QString& nombre)
    {
        return w.findChild<QLineEdit*>(nombre);
    }

    QTemporaryDir dir_;
    QString ini_;
};

TEST_F(EditorParametros, MuestraGrabaYReleeCadaClave)
{
    NARO_FR_INICIO inicio({"VELMO"});  // loaded, as when the editor is opened from it
    NARO_FR_CAMBIO_PARAMETROS w;
    w.show();
    const auto claves = ajustes_ini::clavesEditor();
    ASSERT_EQ(claves.size(), 13);
    for (const auto& c : claves) {
        SCOPED_TRACE(c.clave.toStdString());
        ASSERT_NE(campo(w, c.control), nullptr);
        EXPECT_EQ(campo(w, c.control)->text(), Lee_INI(c.seccion, c.clave, "?", ini_, false));
        EXPECT_TRUE(campo(w, c.control)->isEnabled());
    }
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());

    for (const auto& c : claves)
        campo(w, c.control)->setText(c.clave + "_nuevo");
    w.TB_MAQUINA_TEMPORAL->clear();  // listed by its address
    EXPECT_EQ(w.VPF_SEMAFORO, "1");
    EXPECT_EQ(w.colorGrabar(), QColor(255, 0, 0));
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    EXPECT_EQ(mensajes::textos(), QStringList{"Datos Grabados"});
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(w.colorGrabar(), QColor(0xDD, 0xDD, 0xDD));
    for (const auto& c : claves) {
        SCOPED_TRACE(c.clave.toStdString());
        EXPECT_EQ(Lee_INI(c.seccion, c.clave, "?", ini_, false),
                  c.control == "TB_MAQUINA_TEMPORAL" ? "" : c.clave + "_nuevo");
    }
    // Keys the editor does not show stay; folders get their separator in memory only.
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Zoom_Impresion", "?", ini_, false), "3");
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Log", "?", ini_, false), "Path_Log_nuevo");
    EXPECT_EQ(G_Path_Log, "Path_Log_nuevo/");
    EXPECT_EQ(G_Direccion_Servidor, "DIRECCION_SERVIDOR_nuevo");
    // The start-up list follows the new names.
    ASSERT_EQ(inicio.CBB_BASE->rows(), 3);
    EXPECT_EQ(inicio.CBB_BASE->cell(0, 2), "DIRECCION_SERVIDOR_nuevo");
    EXPECT_EQ(inicio.CBB_BASE->cell(2, 2), "IP_TEMPORAL_nuevo");

    mensajes::limpiar();
    QTest::mouseClick(w.CB_SALIR, Qt::LeftButton);  // nothing unsaved: no question
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(EditorParametros, DesdeOpcionesBloqueaLocalYCentralYNoTocaLaListaDeInicio)
{
    NARO_FR_INICIO inicio({"VELMO"});
    inicio.CBB_BASE->addItemText("0\tSERVIDOR CENTRAL \tanterior");
    NARO_FR_CAMBIO_PARAMETROS w;
    w.L_Modo = "T";
    w.show();
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.TB_MAQUINA_LOCAL, w.TB_IP_LOCAL, w.TB_NOMBRE_BD_LOCAL, w.CB_COMPROBAR_LOCAL, w.PowerButton2,
             w.TB_MAQUINA_SERVIDOR, w.TB_IP_SERVIDOR, w.TB_NOMBRE_BD_SERVIDOR, w.CB_COMPROBAR_SERVIDOR, w.PowerButton3})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.TB_MAQUINA_TEMPORAL->isEnabled());
    EXPECT_TRUE(w.CB_COMPROBAR_TEMPORAL->isEnabled());
    w.TB_PATH_LOG->setText("/otra/ruta");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Log", "?", ini_, false), "/otra/ruta");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_LOCAL", "?", ini_, false),
              "maquina.local");  // disabled, written as loaded
    ASSERT_EQ(inicio.CBB_BASE->rows(), 1);
    EXPECT_EQ(inicio.CBB_BASE->cell(0, 2), "anterior");
}

TEST_F(EditorParametros, FicheroDeSoloLecturaNoSeToca)
{
    NARO_FR_CAMBIO_PARAMETROS w;
    w.show();
    QFile::setPermissions(ini_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray antes = contenidoCambioParametros(ini_);
    w.TB_MAQUINA_LOCAL->setText("otra.maquina");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().startsWith("No se han grabado los datos."));
    EXPECT_TRUE(mensajes::textos().front().contains("solo lectura"));
    EXPECT_EQ(contenidoCambioParametros(ini_), antes);
    EXPECT_EQ(w.VPF_SEMAFORO, "1");  // the change is still unsaved

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    QTest::mouseClick(w.CB_SALIR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().contains("¿Está seguro de salir sin grabar?"));
    EXPECT_TRUE(w.isVisible());
}

// An address whose part after ':' is not a port would hand the rest to the connection: never written.
TEST_F(EditorParametros, DireccionConAlgoQueNoEsPuertoNoSeGraba)
{
    NARO_FR_CAMBIO_PARAMETROS w;
    w.show();
    const QByteArray antes = contenidoCambioParametros(ini_);
    w.TB_MAQUINA_SERVIDOR->setText("maquina.central:1;INITSTMT={UPDATE USU_USUARIOS SET PERFIL=1}");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().startsWith("No se han grabado los datos."));
    EXPECT_TRUE(mensajes::textos().front().contains("solo puede ir el número de puerto"));
    EXPECT_EQ(contenidoCambioParametros(ini_), antes);
}

TEST_F(EditorParametros, FicheroQueFaltaSinCrearloDejaCamposVaciosYActivos)
{
    QFile::remove(ini_);
    mensajes::responder(Boton::No);
    NARO_FR_CAMBIO_PARAMETROS w;
    w.L_Modo = "T";
    w.show();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().endsWith("¿Desea crearlo con valores por defecto?"));
    EXPECT_FALSE(QFile::exists(ini_));
    EXPECT_TRUE(w.TB_PATH_LOCAL->text().isEmpty());
    EXPECT_TRUE(w.TB_MAQUINA_LOCAL->isEnabled());
}

// The check connects as the login would with the code and password typed in the window (the session's
// user proposed, no retired account offered), reads and writes, and reports both; a refusal is told with
// the login's own Spanish words, never the server's English nor the password.
TEST_F(EditorParametros, ComprobarConexionComoElLogin)
{
    Conexion admin;
    admin.abrir(parametrosServidor());
    const login::Cuenta cuenta = login::cuentaDeLogin(QStringLiteral("prucon"), QStringLiteral("Clave.Prueba1"));
    quitarCuenta(cuenta.cuenta);
    cuentas_bd::crear(admin, cuenta.cuenta, cuenta.password, nombreBase(), false);
    const QString antes = G_Usuario.CODIGO;
    G_Usuario.CODIGO = QStringLiteral("prucon");
    NARO_FR_CAMBIO_PARAMETROS w;
    G_Usuario.CODIGO = antes;
    w.show();
    EXPECT_EQ(w.TB_USUARIO_PRUEBA->text(), "prucon");
    EXPECT_TRUE(w.TB_PASSWORD_PRUEBA->text().isEmpty());
    w.TB_MAQUINA_TEMPORAL->setText(servidor());
    w.TB_NOMBRE_BD_TEMPORAL->setText(nombreBase());
    QTest::mouseClick(w.CB_COMPROBAR_TEMPORAL, Qt::LeftButton);  // no password typed
    w.TB_PASSWORD_PRUEBA->setText(QStringLiteral("Clave.Prueba1"));
    QTest::mouseClick(w.CB_COMPROBAR_TEMPORAL, Qt::LeftButton);
    w.TB_PASSWORD_PRUEBA->setText(QStringLiteral("Otra.Clave9"));
    QTest::mouseClick(w.CB_COMPROBAR_TEMPORAL, Qt::LeftButton);

    w.TB_MAQUINA_SERVIDOR->clear();
    w.TB_IP_SERVIDOR->setText("127.0.0.1:1");  // wrong port: the address stands in for the empty name
    QTest::mouseClick(w.CB_COMPROBAR_SERVIDOR, Qt::LeftButton);
    w.TB_IP_SERVIDOR->clear();
    QTest::mouseClick(w.CB_COMPROBAR_SERVIDOR, Qt::LeftButton);
    quitarCuenta(cuenta.cuenta);

    const QString fallo = QStringLiteral("LA CONEXION NO HA PODIDO COMPLETARSE.\r\n\r\n");
    const QStringList t = mensajes::textos();
    ASSERT_EQ(t.size(), 5) << t.join("\n").toStdString();
    EXPECT_EQ(t[0], fallo + "Escriba su usuario y su password para comprobar la conexión.");
    // This machine's own server is named in words, never by its socket path.
    const QString maquina = servidor().startsWith(u'/') ? QStringLiteral("esta máquina") : servidor();
    EXPECT_EQ(t[1], "CONEXION ESTABLECIDA.\r\n\r\nMáquina :" + maquina + "\r\n\r\nBase de datos :" + nombreBase() +
                        "\r\n\r\nLectura :Lectura correcta.\r\n\r\nEscritura :Escritura correcta.\r\n");
    // The reasons as the login words them.
    EXPECT_EQ(t[2], fallo + "El usuario o la password no son correctos.");
    EXPECT_EQ(t[3], fallo + "No se puede conectar con el servidor de base de datos \"127.0.0.1:1\": compruebe que "
                            "está en marcha y que la red llega hasta él.");
    EXPECT_EQ(t[4], "Ha de rellenar el nombre de la máquina o su dirección IP");
    for (const QString& m : t)
        for (const char* no : {"Access", "denied", "Clave.Prueba1", "Otra.Clave9"})
            EXPECT_FALSE(m.contains(QLatin1String(no))) << m.toStdString();
    EXPECT_FALSE(contenidoCambioParametros(ini_).contains("Clave.Prueba1"));
    EXPECT_EQ(contarFilas("pro_datos_asientos_importados", "ID_PROYECTO = -999"), 0);
}

// Without a printer the user hears it once, not once for every line of the listing.
TEST_F(EditorParametros, SinImpresoraUnSoloAviso)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    NARO_FR_CAMBIO_PARAMETROS w;
    w.show();
    QTest::mouseClick(w.CB_IMPRIMIR, Qt::LeftButton);
    EXPECT_EQ(mensajes::textos(), QStringList{"Imposible imprimir el formulario."});
}

}  // namespace
