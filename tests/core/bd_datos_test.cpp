#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

class BdDatos : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        G_Conexion.ejecuta(
            "CREATE TABLE IF NOT EXISTS PRUEBA_VALORES (ID INT PRIMARY KEY, TEXTO VARCHAR(200) NULL, "
            "IMPORTE DECIMAL(18,2) NULL, FECHA DATE NULL, MOMENTO DATETIME NULL, FICHERO LONGBLOB NULL, "
            "NOTA TEXT NULL)");
        G_Conexion.ejecuta(
            "CREATE TABLE IF NOT EXISTS PRUEBA_AUTO (ID INT AUTO_INCREMENT PRIMARY KEY, NOMBRE VARCHAR(50))");
    }
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Conexion.ejecuta("DELETE FROM PRUEBA_VALORES");
    }
    static Recordset abrir(const QString& sql, long bloqueo = cursor::adLockOptimistic)
    {
        return BD_Datos::Abre_Recordset(sql, G_Error_SQL, cursor::adOpenKeyset, bloqueo);
    }
};

TEST_F(BdDatos, RecordsetDevuelveLosValoresTalComoSeGuardaron)
{
    const QString texto = QStringLiteral("O'Brien \"ñandú\" 100 € \\ fin");
    Recordset rs = abrir("SELECT * FROM PRUEBA_VALORES WHERE 1 = 0");
    ASSERT_EQ(G_Error_SQL, 0);
    rs.AddNew();
    rs.SetField("ID", 1);
    rs.SetField("TEXTO", texto);
    rs.SetField("IMPORTE", QStringLiteral("1234567.89"));
    rs.SetField("FECHA", QDate(2024, 2, 29));
    rs.SetField("MOMENTO", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    rs.Update();
    rs.AddNew();
    rs.SetField("ID", 2);  // every other column stays NULL
    rs.Update();
    rs.Close();

    Recordset leido = abrir("SELECT * FROM PRUEBA_VALORES ORDER BY ID", cursor::adLockReadOnly);
    ASSERT_EQ(leido.RecordCount(), 2);
    EXPECT_EQ(leido.Fields("texto").toString(), texto);
    EXPECT_EQ(leido.Fields("IMPORTE").toString(), "1234567.89");
    EXPECT_EQ(leido.Fields("FECHA").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(leido.Fields("MOMENTO").toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    leido.MoveNext();
    for (const char* c : {"TEXTO", "IMPORTE", "FECHA", "MOMENTO", "FICHERO", "NOTA"}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(leido.Fields(c).isValid());
    }
    leido.MoveNext();
    EXPECT_TRUE(leido.Eof());
}

TEST_F(BdDatos, FechasYHorasDeVariasFilas)
{
    // Fixed-size values are fetched in blocks of rows: each row must read its own slot.
    for (int i = 1; i <= 5; ++i)
        BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, FECHA, MOMENTO) VALUES (?, ?, ?)",
                              {i, QDate(2024, 1, i), QDateTime(QDate(2024, 2, i), QTime(i, 30, 0))});
    Recordset rs = abrir("SELECT ID, FECHA, MOMENTO, CAST(MOMENTO AS TIME) AS HORA FROM PRUEBA_VALORES ORDER BY ID",
                         cursor::adLockReadOnly);
    for (int i = 1; i <= 5; ++i, rs.MoveNext()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs.Fields("FECHA").toDate(), QDate(2024, 1, i));
        EXPECT_EQ(rs.Fields("MOMENTO").toDateTime(), QDateTime(QDate(2024, 2, i), QTime(i, 30, 0)));
        EXPECT_EQ(rs.Fields("HORA").toTime(), QTime(i, 30, 0));
    }
}

TEST_F(BdDatos, ImportesSumanAlCentimo)
{
    // 0.10 added a thousand times is 100.00 in DECIMAL, not 99.99999 as in binary floating point.
    for (int i = 1; i <= 1000; ++i)
        BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, IMPORTE) VALUES (?, ?)", {i, QStringLiteral("0.10")});
    Recordset rs = abrir("SELECT SUM(IMPORTE) AS TOTAL FROM PRUEBA_VALORES", cursor::adLockReadOnly);
    EXPECT_EQ(rs.Fields("TOTAL").toString(), "100.00");
}

TEST_F(BdDatos, ModificarYBorrarPorClavePrimaria)
{
    BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')");
    Recordset rs = abrir("SELECT ID, TEXTO FROM PRUEBA_VALORES ORDER BY ID");
    rs.MoveNext();
    rs.SetField("TEXTO", "DOS");
    rs.Update();
    rs.MoveLast();
    rs.Delete();
    rs.Close();
    Recordset leido = abrir("SELECT ID, TEXTO FROM PRUEBA_VALORES ORDER BY ID", cursor::adLockReadOnly);
    std::vector<std::pair<int, QString>> filas;
    for (; !leido.Eof(); leido.MoveNext())
        filas.emplace_back(leido.Fields("ID").toInt(), leido.Fields("TEXTO").toString());
    EXPECT_EQ(filas, (std::vector<std::pair<int, QString>>{{1, "uno"}, {2, "DOS"}}));
}

TEST_F(BdDatos, AltaDevuelveElIdentificadorAutomatico)
{
    Recordset rs = abrir("SELECT * FROM PRUEBA_AUTO WHERE 1 = 0");
    rs.AddNew();
    rs.SetField("NOMBRE", "a");
    rs.Update();
    const long long id = rs.Fields("ID").toLongLong();
    EXPECT_GT(id, 0);
    EXPECT_EQ(contarFilas("PRUEBA_AUTO", "ID = " + QString::number(id) + " AND NOMBRE = 'a'"), 1);
}

TEST_F(BdDatos, RecordsetDeSoloLecturaNoEscribe)
{
    BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (1, 'uno')");
    Recordset rs = abrir("SELECT ID, TEXTO FROM PRUEBA_VALORES", cursor::adLockReadOnly);
    EXPECT_THROW(rs.SetField("TEXTO", "otro"), ErrorEjecucion);
}

TEST_F(BdDatos, FicheroDeVeinteMegasIdaYVuelta)
{
    QTemporaryDir dir;
    QByteArray datos(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator g(7);
    g.fillRange(reinterpret_cast<quint32*>(datos.data()), datos.size() / 4);
    datos[5] = '\0';
    datos[6] = '\'';
    datos[7] = '\\';
    {
        QFile f(dir.filePath("origen.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    Recordset rs = abrir("SELECT ID, FICHERO FROM PRUEBA_VALORES WHERE 1 = 0");
    rs.AddNew();
    rs.SetField("ID", 9);
    BD_Datos::Carga_Fichero_Campo(dir.path() + "/", "origen.xlsx", rs, "FICHERO");
    rs.Update();
    rs.Close();

    Recordset leido = abrir("SELECT ID, FICHERO FROM PRUEBA_VALORES WHERE ID = 9", cursor::adLockReadOnly);
    BD_Datos::Graba_Campo_Fichero(dir.path(), "copia.xlsx", leido, "FICHERO");
    QFile copia(dir.filePath("copia.xlsx"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copia.readAll() == datos);
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(BdDatos, FicheroInexistenteVaAlControlDeErrores)
{
    Recordset rs = abrir("SELECT ID, FICHERO FROM PRUEBA_VALORES WHERE 1 = 0");
    rs.AddNew();
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    BD_Datos::Carga_Fichero_Campo("/no/existe/", "nada.bin", rs, "FICHERO");
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().front().contains("/no/existe/nada.bin"));
}

TEST_F(BdDatos, TransaccionDeshechaNoDejaNada)
{
    {
        Transaccion t;
        BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID) VALUES (1)");
        Recordset rs = abrir("SELECT ID FROM PRUEBA_VALORES WHERE 1 = 0");
        rs.AddNew();
        rs.SetField("ID", 2);
        rs.Update();
        EXPECT_EQ(contarFilas("PRUEBA_VALORES"), 2);
    }  // no commit
    EXPECT_FALSE(G_Conexion.enTransaccion());
    EXPECT_EQ(contarFilas("PRUEBA_VALORES"), 0);
    {
        Transaccion t;
        BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID) VALUES (3)");
        t.commit();
    }
    EXPECT_EQ(contarFilas("PRUEBA_VALORES"), 1);
}

TEST_F(BdDatos, ValorMaliciosoQuedaComoDato)
{
    const QString malo = QStringLiteral("x'; DROP TABLE PRUEBA_VALORES; -- \\' OR 1=1 #");
    EXPECT_EQ(BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (1, ?)", {malo}), 0);
    EXPECT_EQ(
        BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (2, " + G_Conexion.literal(malo) + ")"),
        0);
    Recordset rs =
        abrir("SELECT TEXTO FROM PRUEBA_VALORES WHERE TEXTO = " + G_Conexion.literal(malo), cursor::adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields("TEXTO").toString(), malo);
}

TEST_F(BdDatos, SentenciaRechazadaMuestraErroresDelProveedor)
{
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    Recordset rs = abrir("SELECT * FROM TABLA_QUE_NO_EXISTE");
    EXPECT_NE(G_Error_SQL, 0);
    EXPECT_FALSE(rs.estaAbierto());
    ASSERT_GE(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().contains("ERR_0: 1146 ")) << mensajes::textos().front().toStdString();
    long filas = -1;
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    EXPECT_NE(BD_Datos::Ejecuta_SQL("UPDATE TABLA_QUE_NO_EXISTE SET A = 1", filas), 0);
}

TEST_F(BdDatos, AbortarTerminaElProceso)
{
    mensajes::responder(Boton::Abortar);
    EXPECT_THROW(abrir("SELECT FROM"), Abortar);
}

TEST_F(BdDatos, FilasAfectadasSeCuentanAunqueNoCambienValores)
{
    BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (1, 'a'), (2, 'a'), (3, 'b')");
    long filas = 0;
    EXPECT_EQ(BD_Datos::Ejecuta_SQL("UPDATE PRUEBA_VALORES SET TEXTO = 'a' WHERE ID <= 2", filas), 0);
    EXPECT_EQ(filas, 2);  // found rows, as the menu repair reports them
}

TEST_F(BdDatos, ConexionMatadaSeNotificaComoPerdida)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    const long long id = otra.idSesion();
    G_Conexion.ejecuta("KILL " + QString::number(id));

    std::swap(otra, G_Conexion);
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    Recordset rs = abrir("SELECT 1");
    const ErrorVelmo e = Error_Pendiente();
    std::swap(otra, G_Conexion);

    EXPECT_FALSE(rs.estaAbierto());
    EXPECT_EQ(G_Error_SQL, errores::kConexionPerdida);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().front().contains("perdido la conexión"));
}

TEST(AbreConexion, ServidorInalcanzableOPasswordErroneaDevuelvenEstadoCero)
{
    struct Caso {
        QString servidor, usuario, password;
    };
    const Caso casos[] = {
        {"127.0.0.1:1", "root", ""},
        // An account the server has, with a wrong password (root may enter by the machine's administrator's
        // socket whatever the password).
        {BaseDePrueba::servidor(), "VELMO_INSTALACION", "contraseña-que-no-es"},
        {BaseDePrueba::servidor(), "usuario_que_no_existe", "x"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor.toStdString() + " " + c.usuario.toStdString());
        long estado = -1;
        QString error;
        Conexion con = BD_Datos::Abre_Conexion(c.servidor, {}, c.usuario, c.password, {}, estado, error);
        EXPECT_EQ(estado, 0);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(con.abierta());
    }
}

TEST(ParametrosConexion, LaDireccionDelServidorSeRepartePorSuForma)
{
    struct Caso {
        const char* servidor;
        const char* host;
        unsigned puerto;
        const char* socket;
    };
    const Caso casos[] = {{"db.example:3307", "db.example", 3307, ""},
                          {"db.example", "db.example", 0, ""},
                          {"/run/m.sock", "localhost", 0, "/run/m.sock"},
                          {"::1", "::1", 0, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servidor);
        const ParametrosConexion p = Parametros_Conexion(c.servidor, "Mi Driver", "ADMIN$1", "a;b}c", "VELMO_EXT");
        EXPECT_EQ(p.host, c.host);
        EXPECT_EQ(p.port, c.puerto);
        EXPECT_EQ(p.socket, c.socket);
        EXPECT_EQ(p.password, "a;b}c");  // a separate parameter: nothing in it can change the others
        EXPECT_EQ(p.database, "VELMO_EXT");
    }
}

}  // namespace

namespace {

TEST_F(BdDatos, ConsultaYEjecutaDeLaConexionLevantanElErrorDelServidor)
{
    EXPECT_EQ(con().ejecuta("INSERT INTO PRUEBA_VALORES (ID, TEXTO) VALUES (?, ?), (?, ?)",
                            {7, QStringLiteral("a'b"), 8, QVariant()}),
              2);
    Recordset rs = con().consulta("SELECT TEXTO FROM PRUEBA_VALORES WHERE ID = ?", {7});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("TEXTO").toString(), "a'b");

    try {
        con().ejecuta("INSERT INTO PRUEBA_VALORES (ID) VALUES (?)", {7});
        FAIL() << "una clave repetida debe fallar";
    } catch (const ErrorEjecucion& e) {
        ASSERT_FALSE(e.error().proveedor.isEmpty());
        EXPECT_EQ(e.error().proveedor.front().numero, 1062);
    }
    EXPECT_THROW(con().consulta("SELECT NO_EXISTE FROM PRUEBA_VALORES"), ErrorEjecucion);
}

}  // namespace
