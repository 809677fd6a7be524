#include "admin/clientes.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "support/db/base_prueba.h"

#include <gtest/gtest.h>

using clientes::FichaCliente;
using filas_hijas::FilaHija;

namespace {

TEST(ClientesImporte, LeeComaDecimalYPuntosDeMillar)
{
    struct Caso {
        const char* texto;
        std::optional<QString> leido;
    };
    const Caso casos[] = {{"1234,5", QStringLiteral("1234.5")},
                          {"1.234,56", QStringLiteral("1234.56")},
                          {"1.234.567", QStringLiteral("1234567")},
                          {"-0,01", QStringLiteral("-0.01")},
                          {"", QStringLiteral("0")},
                          {"  12  ", QStringLiteral("12")},
                          {"abc", std::nullopt},
                          {"1,2,3", std::nullopt},
                          {"1.2", std::nullopt},
                          {"12,345", std::nullopt},
                          {"1.234.5", std::nullopt}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(clientes::leerImporte(QString::fromUtf8(c.texto)), c.leido);
    }
}

TEST(ClientesLista, TextosDeCeldaYNombreMostrado)
{
    struct Caso {
        const char* columna;
        QVariant valor;
        const char* texto;
    };
    const Caso casos[] = {{"TIPO", QStringLiteral("P"), "Particular"},
                          {"tipo", QStringLiteral("S"), "Sociedad"},
                          {"TIPO", QVariant(), "Sociedad"},
                          {"ESTATUS", 1, "Activo"},
                          {"ESTATUS", 2, "Inactivo"},
                          {"ESTATUS", 3, "Baja"},
                          {"ESTATUS", QVariant(), "Baja"},
                          {"IDCLIENTE", 42, "00042"},
                          {"CODIGO", QStringLiteral("C1"), "C1"},
                          {"NOMBRE", QVariant(), ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(clientes::textoLista(QString::fromUtf8(c.columna), c.valor), QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(clientes::nombreMostrado("S", "Ana", "Ruiz", "Ruiz SA"), "Ruiz SA");
    EXPECT_EQ(clientes::nombreMostrado("P", "Ana", "Ruiz", ""), "Ana Ruiz");
}

class ClientesBase : public BaseDePrueba {
protected:
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS PRUEBA_FALLO");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 9000");
        for (const char* t : {"USU_CLIENTES_CONTACTOS", "USU_CLIENTES_DIRECCIONES", "USU_CLIENTES"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID >= 9000").arg(t));
        BaseDePrueba::TearDown();
    }

    static FichaCliente ficha(int id, const QString& codigo, const QString& nif)
    {
        FichaCliente f;
        f.id = QString::number(id);
        f.estado = 1;
        f.tipoId = "1";
        f.tipo = "P";
        f.codigo = codigo;
        f.nombre = "Ana";
        f.apellidos = "Ruiz";
        f.nif = nif;
        return f;
    }
    static FilaHija nueva(QStringList celdas) { return FilaHija{0, celdas, true}; }
    static QStringList filas(const QString& tabla, int id, const QString& columnas)
    {
        Recordset rs = con().consulta(
            QStringLiteral("SELECT ORDEN, %1 FROM %2 WHERE ID = ? ORDER BY ORDEN").arg(columnas, tabla), {id});
        QStringList r;
        for (long f = 0; f < rs.RecordCount(); ++f) {
            QStringList celdas;
            for (int c = 0; c < rs.FieldCount(); ++c)
                celdas << rs.valor(f, c).toString();
            r << celdas.join('|');
        }
        return r;
    }
    static void fallarCuando(const QString& tabla, const QString& momento, const QString& condicion)
    {
        ejecutaEnDatos(con(),
                       QStringLiteral("CREATE TRIGGER PRUEBA_FALLO BEFORE %1 ON %2 FOR EACH ROW BEGIN IF %3 THEN "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo provocado'; END IF; END")
                           .arg(momento, tabla, condicion));
    }
};

TEST_F(ClientesBase, GuardaClienteConDireccionesYContactosYRenumera)
{
    QVector<FilaHija> dirs{nueva({"Calle Mayor 1", "Madrid", "Madrid", "28001", "", "", "", ""}),
                           nueva({"Calle Luna 2", "Toledo", "Toledo", "45001", "", "", "", ""})};
    QVector<FilaHija> conts{nueva({"Luis", "Compras", "", "", "", "", ""}),
                            nueva({"Eva", "Ventas", "", "", "", "", ""})};
    clientes::guardar(con(), ficha(9001, "C9001", " x123 "), true, dirs, conts);
    EXPECT_EQ(dirs[0].orden, 1);
    EXPECT_EQ(dirs[1].orden, 2);
    EXPECT_FALSE(dirs[1].marcada);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9001 AND NIF = 'X123' AND HONORARIOS = 0"), 1);

    // A second save of the loaded rows: one contact edited, one address added.
    dirs = filas_hijas::cargar(con(), clientes::kDirecciones, 9001);
    conts = filas_hijas::cargar(con(), clientes::kContactos, 9001);
    conts[1].celdas[0] = "Eva María";
    conts[1].marcada = true;
    dirs << nueva({"Plaza Sol 3", "", "", "", "", "", "", ""});
    clientes::guardar(con(), ficha(9001, "C9001", "X123"), false, dirs, conts);
    EXPECT_EQ(filas("USU_CLIENTES_DIRECCIONES", 9001, "DOMICILIO"),
              QStringList({"1|Calle Mayor 1", "2|Calle Luna 2", "3|Plaza Sol 3"}));
    EXPECT_EQ(filas("USU_CLIENTES_CONTACTOS", 9001, "CONTACTO"), QStringList({"1|Luis", "2|Eva María"}));
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9001 AND TELEFONO = ''"), 3);

    // Deleting the highest number frees it for the next new row; a lower one is not reused.
    EXPECT_EQ(filas_hijas::eliminar(con(), clientes::kDirecciones, 9001, 3), 1);
    EXPECT_EQ(filas_hijas::eliminar(con(), clientes::kDirecciones, 9001, 1), 1);
    EXPECT_EQ(filas_hijas::eliminar(con(), clientes::kDirecciones, 9001, 0), 0);
    dirs = {nueva({"Nueva", "", "", "", "", "", "", ""})};
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), ficha(9001, "C9001", "X123"), false, dirs, ninguna);
    EXPECT_EQ(filas("USU_CLIENTES_DIRECCIONES", 9001, "DOMICILIO"), QStringList({"2|Calle Luna 2", "3|Nueva"}));
}

TEST_F(ClientesBase, TextoCortadoAlAnchoDeLaColumna)
{
    QVector<FilaHija> dirs{nueva({"", "", "", "", QString(40, '9'), "", "", ""})};
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), ficha(9002, "C9002", "N2"), true, dirs, ninguna);
    EXPECT_EQ(filas("USU_CLIENTES_DIRECCIONES", 9002, "TELEFONO"), QStringList({"1|" + QString(25, '9')}));
}

TEST_F(ClientesBase, FalloEnElUltimoContactoNoDejaNada)
{
    fallarCuando("USU_CLIENTES_CONTACTOS", "INSERT", "NEW.CONTACTO = 'ROTO'");
    QVector<FilaHija> dirs{nueva({"Calle Mayor 1", "", "", "", "", "", "", ""})};
    QVector<FilaHija> conts{nueva({"Luis", "", "", "", "", "", ""}), nueva({"ROTO", "", "", "", "", "", ""})};
    try {
        clientes::guardar(con(), ficha(9003, "C9003", "N3"), true, dirs, conts);
        FAIL() << "the save went through";
    } catch (const filas_hijas::FalloGuardado& e) {
        EXPECT_EQ(e.tabla, "USU_CLIENTES_CONTACTOS");
        EXPECT_TRUE(e.error.descripcion.contains("fallo provocado")) << e.error.descripcion.toStdString();
    }
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9003"), 0);
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9003"), 0);
    EXPECT_EQ(contarFilas("USU_CLIENTES_CONTACTOS", "ID = 9003"), 0);
    EXPECT_TRUE(dirs[0].marcada);
    EXPECT_EQ(dirs[0].orden, 0);
    EXPECT_TRUE(conts[1].marcada);

    // A stored client stays as it was.
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), ficha(9003, "C9003", "N3"), true, ninguna, ninguna);
    FichaCliente cambiada = ficha(9003, "OTRO", "N3");
    EXPECT_THROW(clientes::guardar(con(), cambiada, false, dirs, conts), filas_hijas::FalloGuardado);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9003 AND CODIGO = 'C9003'"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9003"), 0);
}

TEST_F(ClientesBase, IdentificadorRepetidoEsUnFalloDelCliente)
{
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), ficha(9004, "C9004", "N4"), true, ninguna, ninguna);
    try {
        clientes::guardar(con(), ficha(9004, "C9005", "N5"), true, ninguna, ninguna);
        FAIL() << "a duplicate identifier was stored";
    } catch (const filas_hijas::FalloGuardado& e) {
        EXPECT_EQ(e.tabla, "USU_CLIENTES");
        EXPECT_FALSE(e.error.descripcion.isEmpty());
    }
}

TEST_F(ClientesBase, ValidacionesEnOrden)
{
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), ficha(9010, "O'BRIEN", "B-1'2"), true, ninguna, ninguna);
    const QString numerico = "Los campos 'Honorarios' y 'Gastos', debes ser numéricos.";
    struct Caso {
        const char* nombre;
        std::function<void(FichaCliente&)> cambio;
        QString mensaje;
    };
    const Caso casos[] = {
        {"sin estado",
         [](FichaCliente& f) {
             f.estado = 0;
             f.id.clear();
         },
         "Se requiere estado del cliente."},
        {"sin id",
         [](FichaCliente& f) {
             f.id = "  ";
             f.codigo.clear();
         },
         "Se requiere Id cliente."},
        {"sin código",
         [](FichaCliente& f) {
             f.codigo = " ";
             f.nif.clear();
         },
         "Se requiere código de cliente."},
        {"sin nif",
         [](FichaCliente& f) {
             f.nif = " ";
             f.honorarios = "abc";
         },
         "Se requiere NIF/CIF de cliente."},
        {"honorarios",
         [](FichaCliente& f) {
             f.honorarios = "abc";
             f.nombre.clear();
         },
         numerico},
        {"gastos", [](FichaCliente& f) { f.gastos = "1,2,3"; }, numerico},
        {"importes válidos",
         [](FichaCliente& f) {
             f.honorarios = "1234,5";
             f.gastos = "1.234,56";
         },
         {}},
        {"sociedad",
         [](FichaCliente& f) {
             f.tipoId = "2";
             f.razonSocial = " ";
         },
         "Se requiere razón social."},
        {"sociedad con nombre",
         [](FichaCliente& f) {
             f.tipoId = "2";
             f.razonSocial = "X SA";
             f.nombre.clear();
         },
         {}},
        {"particular",
         [](FichaCliente& f) {
             f.nombre = " ";
             f.apellidos.clear();
         },
         "Se requiere nombre del particular."},
        {"sin tipo",
         [](FichaCliente& f) {
             f.tipoId.clear();
             f.apellidos = " ";
         },
         "Se requieren apellidos del particular."},
        {"código repetido",
         [](FichaCliente& f) {
             f.codigo = " O'BRIEN ";
             f.nif = "B-1'2";
         },
         "El código de cliente ya existe en la tabla de clientes."},
        {"nif repetido", [](FichaCliente& f) { f.nif = " b-1'2 "; },
         "El NIF/CIF de cliente ya existe en la tabla de clientes."},
        {"el propio cliente",
         [](FichaCliente& f) {
             f.id = "9010";
             f.codigo = "O'BRIEN";
             f.nif = "b-1'2";
         },
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        FichaCliente f = ficha(9011, "C9011", "N11");
        c.cambio(f);
        const auto aviso = clientes::validar(con(), f);
        EXPECT_EQ(aviso ? aviso->texto : QString(), c.mensaje);
        if (aviso) {
            EXPECT_EQ(aviso->tituloPrograma, c.mensaje == numerico);
        }
    }
}

TEST_F(ClientesBase, ImportesGuardadosExactos)
{
    FichaCliente f = ficha(9012, "C9012", "N12");
    f.honorarios = "1.234,56";
    f.gastos = "0,1";
    f.tercero1 = "  Tal Cual ";
    QVector<FilaHija> ninguna;
    clientes::guardar(con(), f, true, ninguna, ninguna);
    EXPECT_EQ(contarFilas("USU_CLIENTES",
                          "ID = 9012 AND HONORARIOS = 1234.56 AND GASTOS_FAC = 0.10 AND "
                          "TERCERO1 = '  Tal Cual '"),
              1);
}

TEST_F(ClientesBase, BajaYEliminacionConYSinProyectos)
{
    QVector<FilaHija> dirs{nueva({"Calle", "", "", "", "", "", "", ""})};
    QVector<FilaHija> conts{nueva({"Luis", "", "", "", "", "", ""})};
    clientes::guardar(con(), ficha(9020, "C9020", "N20"), true, dirs, conts);
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, SITUACION) VALUES (9020, 'P9020', 9020, 'C')");

    EXPECT_TRUE(clientes::tieneProyectos(con(), 9020));
    clientes::darDeBaja(con(), 9020);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9020 AND ESTATUS = 3"), 1);
    EXPECT_FALSE(clientes::eliminar(con(), 9020));
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9020") + contarFilas("USU_CLIENTES_CONTACTOS", "ID = 9020"),
              2);

    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 9020");
    EXPECT_FALSE(clientes::tieneProyectos(con(), 9020));
    fallarCuando("USU_CLIENTES", "DELETE", "OLD.ID = 9020");
    EXPECT_THROW(clientes::eliminar(con(), 9020), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9020"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9020"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES_CONTACTOS", "ID = 9020"), 1);

    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO");
    EXPECT_TRUE(clientes::eliminar(con(), 9020));
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9020"), 0);
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9020"), 0);
    EXPECT_EQ(contarFilas("USU_CLIENTES_CONTACTOS", "ID = 9020"), 0);
}

TEST_F(ClientesBase, ClienteNuevoOfrecidoAlProyecto)
{
    QVector<FilaHija> ninguna;
    FichaCliente f = ficha(9030, "C9030", "N30");
    f.tipoId = "2";
    f.tipo = "S";
    f.razonSocial = "Hierros SA";
    clientes::guardar(con(), f, true, ninguna, ninguna);
    con().ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE, APELLIDOS, TIPO, FECHA_FIN) "
        "VALUES (9031, 'C9031', 'Ana', 'Ruiz', 'P', '2020-01-01')");
    const auto lista = clientes::vigentes(con(), QDate::currentDate());
    bool nuevo = false;
    for (const auto& c : lista) {
        EXPECT_NE(c.id, 9031) << "a client whose validity has ended";
        if (c.id == 9030) {
            nuevo = true;
            EXPECT_EQ(c.nombre, "Hierros SA");
            EXPECT_EQ(c.codigo, "C9030");
        }
    }
    EXPECT_TRUE(nuevo);
}

}  // namespace
