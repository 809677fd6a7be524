#include "asientos_prueba.h"

#include "core/errores.h"
#include "ledger/asientos_especiales.h"

using asientos_especiales::Numeros;

namespace {

const QString kEspecialesColumnas =
    "NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, "
    "CONTRAPARTIDA, NUMERO_FACTURA, NUMERO_DOCUMENTO, AGNO, VERSION";

}  // namespace

class Especiales : public ConAsientos {
protected:
    void SetUp() override
    {
        ConAsientos::SetUp();
        importa(1, 1);
        importa(5, 3);
        importa(9, 5);
        // the special table already holds an entry whose ids are those of entry 5's lines in the main table
        G_Conexion.ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS_ESPECIALES (ID, ID_PROYECTO, AGNO, VERSION, "
            "NUMERO_ASIENTO, CUENTA, MANUAL, MARCA) VALUES (3, ?, 2020, 1, 20, '43000001', 'N', 'CIE'), "
            "(4, ?, 2020, 1, 20, '57000001', 'N', 'CIE')",
            {kProyectoAsientos, kProyectoAsientos});
        // and the version's register names it as the closing entry, as a designation leaves it
        G_Conexion.ejecuta("UPDATE PRO_IMPORT_EXPORT SET ASTO_CIERRE = 20 WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO'",
                           {kProyectoAsientos});
    }
    static QStringList columnas(const QString& tabla, int numero)
    {
        return filas(QString("SELECT %1 FROM %2 WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = ? ORDER BY CUENTA")
                         .arg(kEspecialesColumnas, tabla),
                     {kProyectoAsientos, numero});
    }
    static QString registro()
    {
        return filas(
                   "SELECT ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = "
                   "?")
            .join('|');
    }
    static bool idsUnicos(const QString& tabla)
    {
        return filas(QString("SELECT ID FROM %1 WHERE ID_PROYECTO = ? GROUP BY ID HAVING COUNT(*) > 1").arg(tabla))
            .isEmpty();
    }
};

TEST_F(Especiales, LasDosTablasTienenLasMismasColumnasEnElMismoOrden)
{
    const QString sql =
        "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION";
    const QStringList principal = filas(sql, {"pro_con_datos_asientos"});
    ASSERT_FALSE(principal.isEmpty());
    EXPECT_EQ(filas(sql, {"pro_con_datos_asientos_especiales"}), principal);
}

TEST_F(Especiales, RegularizacionDesignadaYRetiradaVuelveIgualSalvoIdYMarca)
{
    const QStringList original = columnas(asientos::kTablaAsientos, 5);
    asientos_especiales::Asignar(con(), version(), {"", "5", "20"}, {"", "", "20"});
    EXPECT_TRUE(columnas(asientos::kTablaAsientos, 5).isEmpty());
    EXPECT_EQ(columnas(asientos::kTablaEspeciales, 5), original);
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? "
                    "AND NUMERO_ASIENTO = 5"),
              QStringList({"REG"}));
    EXPECT_TRUE(idsUnicos(asientos::kTablaEspeciales));
    EXPECT_EQ(registro(), "-1 5 20");

    asientos_especiales::Asignar(con(), version(), {"", "", "20"}, {"", "5", "20"});
    EXPECT_EQ(columnas(asientos::kTablaAsientos, 5), original);
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 5"),
              QStringList({"NOR"}));
    EXPECT_TRUE(idsUnicos(asientos::kTablaAsientos));
    EXPECT_TRUE(idsUnicos(asientos::kTablaEspeciales));
    EXPECT_EQ(registro(), "-1 -1 20");
}

TEST_F(Especiales, UnNumeroComoRegularizacionYCierre)
{
    asientos_especiales::Asignar(con(), version(), {"1", "9", "9"}, {"", "", "20"});
    EXPECT_EQ(registro(), "1 9 9");
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? "
                    "AND NUMERO_ASIENTO = 9"),
              QStringList({"CIE"}));
    EXPECT_EQ(
        filas("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 9"),
        QStringList({"2"}));
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 1"),
              QStringList({"APE"}));
    // withdrawing the opening turns its lines back into NOR
    asientos_especiales::Asignar(con(), version(), {"", "9", "9"}, {"1", "9", "9"});
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 1"),
              QStringList({"NOR"}));
    EXPECT_EQ(registro(), "-1 9 9");
}

TEST_F(Especiales, UnaCajaNoNumericaSeRechazaAntesDeCualquierSentencia)
{
    const QStringList antes = lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro());
    for (const Numeros& n : {Numeros{"1", "5 OR 1=1", ""}, Numeros{"1'", "", ""}, Numeros{"", "", "2,5"}}) {
        SCOPED_TRACE(n.regularizacion.toStdString() + n.apertura.toStdString() + n.cierre.toStdString());
        try {
            asientos_especiales::Asignar(con(), version(), n, {"", "", "20"});
            ADD_FAILURE() << "accepted";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, errores::kTipoNoValido);
            EXPECT_EQ(e.error().nativo(), 0);  // refused by us, not by the server
        }
    }
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro()), antes);
}

TEST_F(Especiales, UnFalloDeshaceTodaLaDesignacion)
{
    const QStringList antes = lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro());
    // the closing step fails on the server after the opening and regularisation steps have run
    G_Conexion.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA) "
        "VALUES (99, ?, 2020, 1, 9, NULL)",
        {kProyectoAsientos});
    ejecutaEnDatos(G_Conexion,
                   "CREATE TRIGGER asientos_prueba_falla BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS_ESPECIALES "
                   "FOR EACH ROW BEGIN IF NEW.CUENTA IS NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; "
                   "END IF; END");
    EXPECT_THROW(asientos_especiales::Asignar(con(), version(), {"1", "5", "9"}, {"", "", "20"}), ErrorEjecucion);
    ejecutaEnDatos(G_Conexion, "DROP TRIGGER asientos_prueba_falla");
    G_Conexion.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID = 99", {kProyectoAsientos});
    EXPECT_EQ(lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro()), antes);
}

TEST_F(Especiales, LaBusquedaListaSoloLaVersionYSuAno)
{
    asientos_especiales::Asignar(con(), version(), {"1", "5", "20"}, {"", "", "20"});
    // the same version number of another year is not listed
    G_Conexion.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS_ESPECIALES (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, "
        "MARCA) VALUES (90, ?, 2019, 1, 3, 'REG')",
        {kProyectoAsientos});
    QStringList vistas;
    for (const auto& e : asientos_especiales::busca(con(), version()))
        vistas << QString("%1 - %2").arg(e.numero).arg(asientos_especiales::nombreMarca(e.marca));
    EXPECT_EQ(vistas, QStringList({"1 - Apertura", "5 - Regularización", "20 - Cierre"}));
}

// Two windows opened on the same designation; the second's designation, made from what it showed before the
// first was saved, is refused with the designation as it is now, and nothing of the first is undone.
TEST_F(Especiales, UnaDesignacionAntiguaNoDeshaceLaDeOtraSesion)
{
    const Numeros mostrados{"", "", "20"};
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    asientos_especiales::Asignar(otra, version(), {"", "5", "20"}, mostrados);
    try {
        asientos_especiales::Asignar(con(), version(), {"", "9", "20"}, mostrados);
        ADD_FAILURE() << "la designación antigua se ha grabado";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.startsWith(
            "Otro usuario ha cambiado los asientos especiales de esta versión después de que usted abriera la "
            "ventana: ahora son apertura ninguno, regularización 5 y cierre 20."))
            << e.error().descripcion.toStdString();
    }
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(registro(), "-1 5 20");
    EXPECT_EQ(filas("SELECT DISTINCT NUMERO_ASIENTO FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? "
                    "AND MARCA = 'REG'"),
              QStringList({"5"}));
}

// A number that names no entry of the version is refused for each kind, with nothing written; a number left
// as it was shown is not looked at again.
TEST_F(Especiales, UnNumeroSinAsientoSeRechazaSinGrabarNada)
{
    const QStringList antes = lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro());
    struct Caso {
        Numeros nuevos;
        const char* tipo;
    };
    const Caso casos[] = {
        {{"77", "", "20"}, "apertura"}, {{"", "77", "20"}, "regularización"}, {{"", "", "77"}, "cierre"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        try {
            asientos_especiales::Asignar(con(), version(), c.nuevos, {"", "", "20"});
            ADD_FAILURE() << "designado sin asiento";
        } catch (const asientos_especiales::AsientoInexistente& e) {
            EXPECT_EQ(e.error().descripcion,
                      QString("No existe ningún asiento 77 en esta versión de datos para designarlo como asiento de "
                              "%1.\r\n\r\nNo se ha grabado nada.")
                          .arg(QString::fromUtf8(c.tipo)));
        }
        EXPECT_FALSE(con().enTransaccion());
        EXPECT_EQ(lineas() + lineas(asientos::kTablaEspeciales) + QStringList(registro()), antes);
    }
    // the closing entry 20 lives among the special entries: a designation that keeps it goes through
    asientos_especiales::Asignar(con(), version(), {"1", "", "20"}, {"", "", "20"});
    EXPECT_TRUE(registro().startsWith("1 ") && registro().endsWith(" 20")) << registro().toStdString();
}
