#include "core/bd_datos.h"
#include "core/conexion.h"
#include "core/errores.h"

#include "support/db/base_prueba.h"

namespace {

// A table longer than several blocks of a forward-only recordset.
class RecordsetDeAvance : public BaseDePrueba {
protected:
    static constexpr long kFilas = 3 * 8192 + 17;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_AVANCE (ID INT PRIMARY KEY, V INT NOT NULL)");
        con().ejecuta("DELETE FROM PRUEBA_AVANCE");
        con().ejecuta(QStringLiteral("INSERT INTO PRUEBA_AVANCE SELECT seq, 0 FROM seq_1_to_%1").arg(kFilas));
    }
    void TearDown() override
    {
        con().ejecuta("DROP TABLE IF EXISTS PRUEBA_AVANCE");
        BaseDePrueba::TearDown();
    }
};

TEST_F(RecordsetDeAvance, VeCadaFilaAunqueElBucleEscribaEnLaMismaConexion)
{
    struct Caso {
        const char* nombre;
        bool escribe;  // UPDATEs on the connection that streams, the first in the middle of the first block
    };
    for (const Caso caso : {Caso{"solo lee", false}, Caso{"actualiza cada fila", true}}) {
        SCOPED_TRACE(caso.nombre);
        con().ejecuta("UPDATE PRUEBA_AVANCE SET V = 0");
        Recordset rs = con().consulta("SELECT ID FROM PRUEBA_AVANCE ORDER BY ID", {}, Lectura::Avance);
        long vistas = 0, esperado = 1, escritas = 0;
        size_t bloqueMayor = 0;
        bool enOrden = true;
        while (!rs.Eof()) {
            const int id = rs.Fields("ID").toInt();
            enOrden = enOrden && id == esperado++;
            bloqueMayor = std::max(bloqueMayor, rs.datos().rowCount());
            if (caso.escribe && id % 5000 == 3000) {
                EXPECT_EQ(con().ejecuta("UPDATE PRUEBA_AVANCE SET V = V + 1 WHERE ID = ?", {id}), 1);
                ++escritas;
            }
            ++vistas;
            rs.MoveNext();
        }
        EXPECT_EQ(vistas, kFilas);
        EXPECT_TRUE(enOrden);
        EXPECT_EQ(rs.RecordCount(), kFilas);
        if (caso.escribe) {
            EXPECT_EQ(contarFilas("PRUEBA_AVANCE", "V = 1"), escritas);
        } else {
            EXPECT_LE(bloqueMayor, 8192u);  // only a block held, not the whole result
        }
    }
}

TEST_F(RecordsetDeAvance, LoQueNecesitaElResultadoEnteroLoLeeYNoPierdeFilas)
{
    Recordset rs = con().consulta("SELECT ID FROM PRUEBA_AVANCE ORDER BY ID", {}, Lectura::Avance);
    ASSERT_TRUE(rs.enFlujo());
    rs.MoveNext();
    const Recordset copia = rs;  // reads the rest, so the two never share the stream
    EXPECT_EQ(copia.Fields("ID").toInt(), 2);
    EXPECT_EQ(copia.RecordCount(), kFilas);
    long suma = 0;
    for (; !rs.Eof(); rs.MoveNext())
        suma += rs.Fields(0).toInt();
    EXPECT_EQ(suma, kFilas * (kFilas + 1) / 2 - 1);

    // Moving back to a row no longer held is an error, never a wrong row.
    Recordset otro = con().consulta("SELECT ID FROM PRUEBA_AVANCE ORDER BY ID", {}, Lectura::Avance);
    for (int i = 0; i < 9000; ++i)
        otro.MoveNext();
    EXPECT_EQ(otro.Fields("ID").toInt(), 9001);
    try {
        otro.MoveFirst();
        FAIL() << "moved back to a row already dropped";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, 3219);
    }
    otro.MoveLast();
    EXPECT_EQ(otro.Fields("ID").toInt(), kFilas);
}

TEST_F(RecordsetDeAvance, AbreRecordsetSoloAvanceYSoloLecturaEsElQueFluye)
{
    struct Caso {
        long cursor, bloqueo;
        bool fluye;
    };
    const Caso casos[] = {{cursor::adOpenForwardOnly, cursor::adLockReadOnly, true},
                          {cursor::adOpenKeyset, cursor::adLockReadOnly, false},
                          {cursor::adOpenForwardOnly, cursor::adLockOptimistic, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cursor * 10 + caso.bloqueo);
        long error = -1;
        Recordset rs = BD_Datos::Abre_Recordset("SELECT ID, V FROM PRUEBA_AVANCE", error, caso.cursor, caso.bloqueo);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(rs.enFlujo(), caso.fluye);
        EXPECT_EQ(rs.RecordCount(), kFilas);
    }
}

// A read-only client-side recordset opens on its first block and takes the rest as it comes; whatever
// happens on its connection meanwhile, it ends up holding every row, in order, and can go back to any.
TEST_F(RecordsetDeAvance, ElDeClienteGuardaCadaFilaLleguenCuandoLleguen)
{
    enum Suceso { Nada, ActualizaEnMedio, ConexionCerrada, ConexionDestruida, CopiaAlAbrir, UltimaFilaAlAbrir };
    const struct {
        const char* nombre;
        Suceso suceso;
    } casos[] = {{"solo lee", Nada},
                 {"actualiza en medio", ActualizaEnMedio},
                 {"conexion cerrada al abrir", ConexionCerrada},
                 {"conexion destruida al abrir", ConexionDestruida},
                 {"copia al abrir", CopiaAlAbrir},
                 {"ultima fila al abrir", UltimaFilaAlAbrir}};
    const QString sql = "SELECT ID, REPEAT('x', ID % 50) AS T FROM PRUEBA_AVANCE ORDER BY ID";
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Recordset rs;
        {
            Conexion lectora;
            lectora.abrir(parametrosServidor(nombreBase()));
            rs = lectora.consulta(sql);
            ASSERT_FALSE(rs.enFlujo());
            if (caso.suceso == ConexionCerrada)
                lectora.cerrar();
            if (caso.suceso == CopiaAlAbrir) {
                const Recordset copia = rs;
                EXPECT_EQ(copia.RecordCount(), kFilas);
                EXPECT_EQ(copia.valor(kFilas - 1, 0).toLongLong(), kFilas);
            }
            if (caso.suceso == UltimaFilaAlAbrir) {
                EXPECT_EQ(rs.valor(kFilas - 1, 0).toLongLong(), kFilas);
                EXPECT_EQ(rs.valor(kFilas - 1, 1).toString().size(), kFilas % 50);
            }
            if (caso.suceso != ConexionDestruida && caso.suceso != ConexionCerrada) {
                long vistas = 0;
                bool bien = true;
                for (; !rs.Eof(); rs.MoveNext()) {
                    const long id = ++vistas;
                    bien = bien && rs.Fields(0).toLongLong() == id && rs.Fields("T").toString().size() == id % 50;
                    if (caso.suceso == ActualizaEnMedio && id == 5000) {
                        EXPECT_EQ(lectora.ejecuta("UPDATE PRUEBA_AVANCE SET V = 1 WHERE ID = 5000"), 1);
                    }
                }
                EXPECT_EQ(vistas, kFilas);
                EXPECT_TRUE(bien);
            }
        }
        // The connection is gone now: every row is still held.
        EXPECT_EQ(rs.RecordCount(), kFilas);
        EXPECT_TRUE(rs.comoSeLeyo());
        ASSERT_EQ(rs.datos().rowCount(), static_cast<size_t>(kFilas));
        long long suma = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            suma += rs.Fields(0).toLongLong();
        EXPECT_EQ(suma, static_cast<long long>(kFilas) * (kFilas + 1) / 2);
        rs.MoveLast();
        EXPECT_EQ(rs.Fields("T").toString(), QString(kFilas % 50, u'x'));
    }
}

TEST_F(RecordsetDeAvance, UnaConexionCortadaEnMedioEsUnErrorNoUnFinal)
{
    Conexion lectora;
    lectora.abrir(parametrosServidor(nombreBase()));
    Recordset rs = lectora.consulta("SELECT seq, REPEAT('x', 200) FROM seq_1_to_2000000", {}, Lectura::Avance);
    con().ejecuta("KILL CONNECTION " + QString::number(lectora.idSesion()));
    long vistas = 0;
    try {
        for (; !rs.Eof(); rs.MoveNext())
            ++vistas;
        FAIL() << "a result cut short ended as complete after " << vistas << " rows";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kConexionPerdida) << e.error().descripcion.toStdString();
    }
    EXPECT_LT(vistas, 2000000);
    EXPECT_TRUE(lectora.perdida());
}

// Text and decimal values of a streamed recordset are built by the thread that reads the next blocks,
// several blocks ahead: NULLs, empty and multi-byte text, DECIMAL extremes and dates must read as the
// client-side recordset reads them, in every block and around a statement or a RecordCount in the middle,
// and the values handed out must stay right after their block is emptied and refilled.
class RecordsetDeAvanceValores : public BaseDePrueba {
protected:
    static constexpr long kFilas = 5 * 2048 + 7;
    static constexpr const char* kSql = "SELECT ID, IMPORTE, TEXTO, FECHA FROM PRUEBA_AVANCE_VALORES ORDER BY ID";
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "CREATE TABLE IF NOT EXISTS PRUEBA_AVANCE_VALORES (ID INT PRIMARY KEY, IMPORTE DECIMAL(18,2), "
            "TEXTO VARCHAR(60), FECHA DATE)");
        con().ejecuta("DELETE FROM PRUEBA_AVANCE_VALORES");
        con().ejecuta(
            QStringLiteral("INSERT INTO PRUEBA_AVANCE_VALORES SELECT seq, "
                           "CASE seq %% 4 WHEN 0 THEN NULL WHEN 1 THEN 9999999999999999.99 "
                           "  WHEN 2 THEN -9999999999999999.99 ELSE seq / 100 END, "
                           "CASE seq %% 5 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE CONCAT('Ñandú € 𝄞 ', seq) END, "
                           "CASE seq %% 3 WHEN 0 THEN NULL ELSE DATE '2024-02-29' + INTERVAL (seq %% 400) DAY END "
                           "FROM seq_1_to_%1")
                .replace("%%", "%")
                .arg(kFilas));
    }
    void TearDown() override
    {
        con().ejecuta("DROP TABLE IF EXISTS PRUEBA_AVANCE_VALORES");
        BaseDePrueba::TearDown();
    }
    static void comparaValor(const QVariant& leido, const QVariant& esperado, long fila, int columna)
    {
        SCOPED_TRACE(testing::Message() << "fila " << fila << " columna " << columna);
        EXPECT_EQ(leido.isValid(), esperado.isValid());  // NULL is no value, an empty text is one
        EXPECT_EQ(leido.typeId(), esperado.typeId());
        EXPECT_EQ(leido, esperado);
    }
};

TEST_F(RecordsetDeAvanceValores, LosValoresConstruidosPorAdelantadoSonLosDelServidor)
{
    const Recordset todas = con().consulta(kSql, {}, Lectura::Cliente);
    ASSERT_EQ(todas.RecordCount(), kFilas);
    enum class EnMedio { Nada, Sentencia, RecordCount };
    for (const EnMedio enMedio : {EnMedio::Nada, EnMedio::Sentencia, EnMedio::RecordCount}) {
        SCOPED_TRACE(static_cast<int>(enMedio));
        Recordset rs = con().consulta(kSql, {}, Lectura::Avance);
        ASSERT_TRUE(rs.enFlujo());
        std::vector<std::pair<long, std::vector<QVariant>>> guardadas;  // kept while later blocks are read
        long fila = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++fila) {
            if (fila == 3000 && enMedio == EnMedio::Sentencia) {
                EXPECT_EQ(con().consulta("SELECT 7").valor(0, 0), QVariant(7LL));
            }
            if (fila == 3000 && enMedio == EnMedio::RecordCount) {
                EXPECT_EQ(rs.RecordCount(), kFilas);
            }
            std::vector<QVariant> valores;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                valores.push_back(rs.Fields(c));
                comparaValor(valores.back(), todas.valor(fila, c), fila, c);
            }
            if (fila % 997 == 0)
                guardadas.emplace_back(fila, std::move(valores));
            if (HasFailure())
                return;
        }
        EXPECT_EQ(fila, kFilas);
        for (const auto& [f, valores] : guardadas)
            for (int c = 0; c < static_cast<int>(valores.size()); ++c)
                comparaValor(valores[c], todas.valor(f, c), f, c);
    }
}

TEST_F(RecordsetDeAvanceValores, CerrarEnMedioDejaLaConexionLista)
{
    Recordset rs = con().consulta(kSql, {}, Lectura::Avance);
    for (int i = 0; i < 2502; ++i)  // past the first block: the next ones are being read ahead
        rs.MoveNext();
    const QVariant texto = rs.Fields("TEXTO");
    rs.Close();
    EXPECT_EQ(texto, QVariant(QStringLiteral("Ñandú € 𝄞 2503")));
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM PRUEBA_AVANCE_VALORES").valor(0, 0), QVariant(kFilas * 1LL));
}

}  // namespace
