#include "datos_sistemas.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "documents/sistemas_referencia.h"

#include <QSet>

namespace sr = sistemas_referencia;

namespace {

using SistemasReferencia = SistemasDePrueba;

sr::NuevoSistema nuevo(const QString& codigo)
{
    return {codigo, "Sistema " + codigo, QDate(2008, 1, 1), QDate(2222, 12, 31)};
}

QStringList carpetasDeSistema(int sistema)
{
    QStringList r;
    for (Recordset rs =
             G_Conexion.consulta("SELECT NOMBRE, REFERENCIA, NIVEL, ORDEN, SISTEMA, PADRE FROM "
                                 "USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND SISTEMA = 1 ORDER BY ID",
                                 {sistema});
         !rs.Eof(); rs.MoveNext())
        r << QStringList{rs.Fields("NOMBRE").toString(), rs.Fields("REFERENCIA").toString(),
                         rs.Fields("NIVEL").toString(), rs.Fields("ORDEN").toString(), rs.Fields("PADRE").toString()}
                 .join('|');
    return r;
}

TEST_F(SistemasReferencia, ValidacionDeAlta)
{
    sistemaVacio("ABC");
    struct Caso {
        const char* nombre;
        const char* codigo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"", "", "Debe introducir un nombre para el sistema"},
        {"", "X", "Debe introducir un nombre para el sistema"},
        {"Nombre", "", "Debe introducir un código para el sistema"},
        {"Nombre", "abc", "El código de sistema introducido ya existe."},
        {"Nombre", "ABC", "El código de sistema introducido ya existe."},
        {"Nombre", "O'X", ""},
        {"  ", "  ", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(sr::validarAlta(con(), QString::fromUtf8(c.nombre), QString::fromUtf8(c.codigo)),
                  QString::fromUtf8(c.mensaje));
    }
}

TEST_F(SistemasReferencia, SinOrigenSoloLasCarpetasDelSistema)
{
    const int id = sr::crear(con(), nuevo("o'x"), std::nullopt);
    EXPECT_EQ(con().consulta("SELECT CODIGO FROM USU_SISTEMAS_REFERENCIAS WHERE ID = ?", {id}).Fields("CODIGO"), "O'X");
    EXPECT_EQ(carpetasDeSistema(id), (QStringList{"SIN CLASIFICAR|$%&|1|9999999|0", "CONFLICTOS|$%&|1|9999999|0"}));
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(id)), 2);
    EXPECT_EQ(sr::faltas(con(), id), QStringList());
    EXPECT_TRUE(mensajes::textos().isEmpty());
    // The code is unique in the table as well, whatever a second session's check saw.
    EXPECT_THROW(con().ejecuta("INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO) VALUES (999, 'O''X')"),
                 ErrorEjecucion);
}

TEST_F(SistemasReferencia, CopiaDelSistemaIncorporado)
{
    // References that a numeric reading would spoil: "0100" is not "100", "A-1" is no number.
    carpetaIncorporada(1001, 1, 0, "0100", "Cien");
    carpetaIncorporada(1002, 2, 1001, "0100.1", "Cien uno");
    carpetaIncorporada(1003, 1, 0, "A-1", "Guion");
    carpetaIncorporada(1004, 2, 1003, "A-1.1", "Guion uno");
    carpetaIncorporada(1005, 3, 1004, "A-1.1.1", "Guion uno uno");
    carpetaIncorporada(1006, 1, 0, "100", "Otro cien");

    const int id = sr::crear(con(), nuevo("COPIA"), 0);

    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(" | ").toStdString();
    const QStringList copiadas = rutas(id);
    EXPECT_EQ(copiadas, rutas("APP_DOCUMENTOS_CARPETAS", 0));
    EXPECT_TRUE(copiadas.contains("0100/0100.1"));
    EXPECT_TRUE(copiadas.contains("A-1/A-1.1/A-1.1.1"));
    EXPECT_EQ(carpetasDeSistema(id).size(), 2);
    EXPECT_EQ(sr::faltas(con(), id), QStringList());
}

TEST_F(SistemasReferencia, CopiaDeUnSistemaDeUsuario)
{
    const int origen = sr::crear(con(), nuevo("ORIGEN"), std::nullopt);
    const int sinClasificar =
        con()
            .consulta("SELECT ID FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND NOMBRE = 'SIN CLASIFICAR'",
                      {origen})
            .Fields("ID")
            .toInt();
    carpeta(origen, 5001, 1, 0, "0100", "Cien");
    carpeta(origen, 5002, 2, 5001, "0100.1", "Cien uno");
    carpeta(origen, 5003, 1, 0, "A-1", "Guion");
    carpeta(origen, 5004, 2, 5003, "A-1.1", "Guion uno");
    carpeta(origen, 5005, 3, 5004, "a'1", "Apostrofo");
    carpeta(origen, 5006, 2, sinClasificar, "X", "Bajo el sistema");
    ASSERT_EQ(sr::faltas(con(), origen), QStringList());

    const int id = sr::crear(con(), nuevo("DESTINO"), origen);

    // The child of a system folder has no parent in the copy; everything else follows its parent.
    EXPECT_EQ(mensajes::textos(), QStringList{"Error en carpetas de usuario 3"});
    EXPECT_EQ(rutas(id), rutas(origen));
    EXPECT_EQ(carpetasDeSistema(id).size(), 2);
    EXPECT_EQ(sr::faltas(con(), id), QStringList());
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(id) + " AND SISTEMA = 0"), 5);
}

TEST_F(SistemasReferencia, UnaCarpetaSaltadaNoDetieneLaCopia)
{
    const int origen = sistemaVacio("ORIGEN");
    carpeta(origen, 5001, 1, 0, "A", "A");
    carpeta(origen, 5002, 2, 4999, "P", "Padre ausente");
    carpeta(origen, 5003, 3, 5002, "P.1", "Bajo la saltada");
    carpeta(origen, 5004, 2, 5001, "A.1", "Bien");
    carpeta(origen, 5005, 3, 5004, "A.1.1", "Bien tambien");

    const int id = sr::crear(con(), nuevo("DESTINO"), origen);

    EXPECT_EQ(mensajes::textos(), (QStringList{"Error en carpetas de usuario 2", "Error en carpetas de usuario 3"}));
    EXPECT_EQ(mensajes::mostrados().front().icono, Icono::Critico);
    EXPECT_EQ(rutas(id), (QStringList{"A", "A/A.1", "A/A.1/A.1.1"}));
    EXPECT_EQ(sr::faltas(con(), id), QStringList());
}

TEST_F(SistemasReferencia, DosSesionesCopiandoALaVezNoCompartenIdentificadores)
{
    carpetaIncorporada(1001, 1, 0, "Z", "Zeta");
    carpetaIncorporada(1002, 2, 1001, "Z.1", "Zeta uno");
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));

    int primero = 0;
    int segundo = 0;
    {
        Transaccion abierta(con());  // the first copy stays uncommitted while the second one runs
        primero = sr::crear(con(), nuevo("PRIMERO"), 0);
        segundo = sr::crear(otra, nuevo("SEGUNDO"), 0);
        abierta.commit();
    }
    ASSERT_NE(primero, segundo);
    EXPECT_EQ(rutas(primero), rutas(segundo));
    EXPECT_EQ(sr::faltas(con(), primero), QStringList());
    EXPECT_EQ(sr::faltas(con(), segundo), QStringList());
    const auto total = contarFilas("USU_DOCUMENTOS_CARPETAS");
    EXPECT_EQ(total, 2 * (rutas(primero).size() + 2));
}

TEST_F(SistemasReferencia, Baja)
{
    const int usado = sr::crear(con(), nuevo("USADO"), std::nullopt);
    const int libre = sr::crear(con(), nuevo("LIBRE"), std::nullopt);
    proyectoCon(1, usado);

    EXPECT_EQ(sr::eliminar(con(), usado), sr::ResultadoBaja::EnUso);
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "ID = " + QString::number(usado)), 1);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(usado)), 2);

    // A failure on the folder delete keeps the system row too.
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER T_PRUEBA_FALLO BEFORE DELETE ON USU_DOCUMENTOS_CARPETAS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'");
    EXPECT_THROW(sr::eliminar(con(), libre), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER T_PRUEBA_FALLO");
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "ID = " + QString::number(libre)), 1);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(libre)), 2);

    EXPECT_EQ(sr::eliminar(con(), libre), sr::ResultadoBaja::Eliminado);
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "ID = " + QString::number(libre)), 0);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(libre)), 0);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(usado)), 2);
    EXPECT_EQ(sr::eliminar(con(), libre), sr::ResultadoBaja::NoExiste);
}

TEST_F(SistemasReferencia, ElValidadorVeLasFaltas)
{
    const int s = sistemaVacio("REGLAS");
    const int otro = sistemaVacio("OTRO");
    carpeta(otro, 6000, 1, 0, "F", "De otro sistema");
    carpeta(s, 6001, 1, 0, "A", "A");
    carpeta(s, 6002, 2, 6001, "a", "Repite en minusculas");
    carpeta(s, 6003, 2, 6000, "B", "Padre de otro sistema");
    carpeta(s, 6004, 3, 6001, "C", "Salta un nivel");
    carpeta(s, 6005, 1, 0, "[D]", "Corchetes");
    carpeta(s, 6006, 1, 0, "", "Blanco");
    carpeta(s, 6007, 1, 0, "", "Otro blanco");
    const QStringList f = sr::faltas(con(), s);
    EXPECT_EQ(f.size(), 4) << f.join('\n').toStdString();
    EXPECT_TRUE(f.filter("carpeta 6002").size() == 1);
    EXPECT_TRUE(f.filter("carpeta 6003").size() == 1);
    EXPECT_TRUE(f.filter("carpeta 6004").size() == 1);
    EXPECT_TRUE(f.filter("carpeta 6005").size() == 1);
}

}  // namespace
