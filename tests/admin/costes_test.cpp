// Staff cost bands on the real server: the period rules, the save of typed figures, the contract's dates
// kept on all its bands, the lists around a given day, and who may read the table at all.
#include "admin/costes.h"
#include "datos_usuarios.h"

namespace {

using costes::Clave;
using costes::Ficha;
using costes::Modo;
using costes::Paso;

// Users 950 and up, written directly (no accounts needed to hold costs).
class Costes : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        for (int id : {950, 951, 952})
            con().ejecuta(
                "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, CATEGORIA, "
                "FECHA_INICIO, FECHA_FIN) VALUES (?, ?, ?, 'Prueba', NULL, ?, 4, '2000-01-01', '2222-12-31')",
                {id, "PRUC" + QString::number(id), "Nombre" + QString::number(id), "C" + QString::number(id)});
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_COSTE WHERE ID >= 950");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID >= 950");
    }
    static Ficha ficha(int id, QDate ci, QDate cf, QDate bi, QDate bf)
    {
        Ficha f;
        f.id = id;
        f.codigoUsuario = "PRUC" + QString::number(id);
        f.iniciales = " C" + QString::number(id) + " ";
        f.categoria = 4;
        f.vinculo = 1;
        f.sueldoAnual = "30.000,00";
        f.horasAgno = "1.760";
        f.costeHora = "17,0455";
        f.contratoIni = ci;
        f.contratoFin = cf;
        f.inicio = bi;
        f.fin = bf;
        return f;
    }
    static Clave guardaNueva(const Ficha& f)
    {
        const costes::Comprobacion r = costes::guardar(con(), f, Modo::Nuevo, std::nullopt);
        EXPECT_TRUE(r.valida()) << r.mensaje.toStdString();
        return Clave{f.id, f.contratoIni, f.contratoFin, f.inicio, f.fin};
    }
    static Clave anade(const Clave& cargada, QDate bi, QDate bf)
    {
        const Ficha f = ficha(cargada.id, cargada.contratoIni, cargada.contratoFin, bi, bf);
        const costes::Comprobacion r = costes::guardar(con(), f, Modo::NuevoCoste, cargada);
        EXPECT_TRUE(r.valida()) << r.mensaje.toStdString();
        return Clave{f.id, f.contratoIni, f.contratoFin, bi, bf};
    }
    static QString bandas(int id)
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT CONTRATO_FECHA_INI, CONTRATO_FECHA_FIN, FECHA_INICIO, FECHA_FIN "
                                           "FROM USU_USUARIOS_COSTE WHERE ID = ? ORDER BY FECHA_INICIO",
                                           {id});
             !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1..%2:%3..%4")
                     .arg(rs.Fields(0).toDate().toString(Qt::ISODate), rs.Fields(1).toDate().toString(Qt::ISODate),
                          rs.Fields(2).toDate().toString(Qt::ISODate), rs.Fields(3).toDate().toString(Qt::ISODate));
        return r.join(' ');
    }
};

QDate d(int y, int m, int dd)
{
    return QDate(y, m, dd);
}

// User 950 holds the contract 2020 with two bands (first and second half); user 951 an open-ended
// contract from 2020. Each case saves one card and expects the check it fails (Ninguno: saved).
TEST_F(Costes, ReglasDePeriodos)
{
    const Clave primera = guardaNueva(ficha(950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 6, 30)));
    anade(primera, d(2020, 7, 1), d(2020, 12, 31));
    guardaNueva(ficha(951, d(2020, 1, 1), costes::kFinAbierto, d(2020, 1, 1), costes::kFinAbierto));

    struct Caso {
        const char* nombre;
        int id;
        QDate ci, cf, bi, bf;
        Modo modo;
        std::optional<Clave> cargada;
        Paso paso;
    };
    const Caso casos[] = {
        {"contrato anterior separado",
         950,
         d(2018, 1, 1),
         d(2018, 12, 31),
         d(2018, 1, 1),
         d(2018, 12, 31),
         Modo::Nuevo,
         {},
         Paso::Ninguno},
        {"contrato que toca el último día",
         950,
         d(2020, 12, 31),
         d(2021, 6, 30),
         d(2021, 1, 1),
         d(2021, 6, 30),
         Modo::Nuevo,
         {},
         Paso::SolapeContrato},
        {"contrato que envuelve",
         950,
         d(2019, 1, 1),
         d(2021, 12, 31),
         d(2019, 1, 1),
         d(2019, 12, 31),
         Modo::Nuevo,
         {},
         Paso::SolapeContrato},
        {"contrato envuelto",
         950,
         d(2020, 3, 1),
         d(2020, 4, 30),
         d(2020, 3, 1),
         d(2020, 4, 30),
         Modo::Nuevo,
         {},
         Paso::SolapeContrato},
        {"segundo contrato posterior",
         950,
         d(2021, 1, 1),
         costes::kFinAbierto,
         d(2021, 1, 1),
         costes::kFinAbierto,
         Modo::Nuevo,
         {},
         Paso::Ninguno},
        {"contrato tras uno de fin abierto",
         951,
         d(2030, 1, 1),
         d(2030, 12, 31),
         d(2030, 1, 1),
         d(2030, 12, 31),
         Modo::Nuevo,
         {},
         Paso::SolapeContrato},
        {"nuevo contrato desde un tramo, solapado", 950, d(2020, 6, 1), d(2020, 8, 31), d(2020, 6, 1), d(2020, 8, 31),
         Modo::NuevoContrato, primera, Paso::SolapeContrato},
        {"tramo que envuelve", 950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 12, 31), Modo::NuevoCoste,
         primera, Paso::SolapeCoste},
        {"tramo que empieza el día que acaba otro", 950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 6, 30), d(2020, 6, 30),
         Modo::NuevoCoste, primera, Paso::SolapeCoste},
        {"tramo fuera del contrato", 950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 12, 1), d(2021, 1, 31),
         Modo::NuevoCoste, primera, Paso::CosteFueraContrato},
        {"contrato al revés",
         952,
         d(2020, 2, 1),
         d(2020, 1, 31),
         d(2020, 1, 1),
         d(2020, 1, 31),
         Modo::Nuevo,
         {},
         Paso::FechasContrato},
        {"tramo al revés",
         952,
         d(2020, 1, 1),
         d(2020, 12, 31),
         d(2020, 2, 1),
         d(2020, 1, 31),
         Modo::Nuevo,
         {},
         Paso::FechasCoste},
        {"inicio igual a fin",
         952,
         d(2020, 1, 1),
         d(2020, 1, 1),
         d(2020, 1, 1),
         d(2020, 1, 1),
         Modo::Nuevo,
         {},
         Paso::Ninguno},
        {"tramo actualizado sobre sí mismo", 950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 6, 29),
         Modo::Actualizar, primera, Paso::Ninguno},
        {"tramo actualizado sobre el siguiente", 950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 7, 1),
         Modo::Actualizar, Clave{950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 6, 29)},
         Paso::SolapeCoste},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes = bandas(c.id);
        const costes::Comprobacion r = costes::guardar(con(), ficha(c.id, c.ci, c.cf, c.bi, c.bf), c.modo, c.cargada);
        EXPECT_EQ(r.paso, c.paso) << r.mensaje.toStdString();
        if (c.paso != Paso::Ninguno) {
            EXPECT_EQ(bandas(c.id), antes);
        }
    }
    EXPECT_EQ(bandas(950).toStdString(),
              "2018-01-01..2018-12-31:2018-01-01..2018-12-31 2020-01-01..2020-12-31:2020-01-01..2020-06-29 "
              "2020-01-01..2020-12-31:2020-07-01..2020-12-31 2021-01-01..2222-12-31:2021-01-01..2222-12-31");
}

TEST_F(Costes, CifrasTecleadasSeGuardanExactas)
{
    Ficha f = ficha(950, d(2020, 1, 1), costes::kFinAbierto, d(2020, 1, 1), costes::kFinAbierto);
    f.sueldoAnual = "1.234,56";
    f.costeHora = "0,0001";
    f.horasAgno = " ";
    f.horasTrabajadas = "1.760";
    f.roac = "   ";
    guardaNueva(f);
    Recordset rs = con().consulta(
        "SELECT CAST(SUELDO_ANUAL AS CHAR), CAST(COSTE_HORA AS CHAR), `HORAS_AÑO`, "
        "HORAS_TRABAJADAS, ROAC, INICIALES FROM USU_USUARIOS_COSTE WHERE ID = 950");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).toString(), "1234.56");
    EXPECT_EQ(rs.Fields(1).toString(), "0.0001");
    EXPECT_EQ(rs.Fields(2).toInt(), 0);
    EXPECT_EQ(rs.Fields(3).toInt(), 1760);
    EXPECT_TRUE(rs.Fields(4).isNull());
    EXPECT_EQ(rs.Fields(5).toString(), "C950");

    // What the column would round or the server would misread is refused before anything is written.
    struct Caso {
        QString sueldo, horas, coste;
    };
    const Caso rechazados[] = {{"1234,567", "", ""}, {"1.5", "", ""},   {"12,3,4", "", ""},        {"", "7,5", ""},
                               {"", "", "1,00001"},  {"mil", "", ""},   {"-30.000,00", "", ""},    {"", "-1.760", ""},
                               {"", "", "-0,01"},    {"", "8.785", ""}, {"", "99999999999999", ""}};
    for (const Caso& c : rechazados) {
        SCOPED_TRACE((c.sueldo + "|" + c.horas + "|" + c.coste).toStdString());
        Ficha g = ficha(951, d(2020, 1, 1), costes::kFinAbierto, d(2020, 1, 1), costes::kFinAbierto);
        g.sueldoAnual = c.sueldo;
        g.horasAgno = c.horas;
        g.costeHora = c.coste;
        EXPECT_EQ(costes::guardar(con(), g, Modo::Nuevo, std::nullopt).paso, Paso::Cifra);
    }
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 951"), 0);
}

TEST_F(Costes, ObligatoriosEnSuOrden)
{
    Ficha f = ficha(950, d(2020, 1, 1), d(2020, 1, 31), d(2020, 1, 1), d(2020, 1, 31));
    f.codigoUsuario.clear();
    f.iniciales = " ";
    f.categoria.reset();
    f.vinculo.reset();
    const Paso pasos[] = {Paso::Usuario, Paso::Iniciales, Paso::Categoria, Paso::Vinculo};
    for (Paso p : pasos) {
        const costes::Comprobacion r = costes::comprobar(con(), f, Modo::Nuevo, std::nullopt);
        EXPECT_EQ(r.paso, p) << r.mensaje.toStdString();
        if (p == Paso::Usuario)
            f.codigoUsuario = "PRUC950";
        else if (p == Paso::Iniciales)
            f.iniciales = "C";
        else if (p == Paso::Categoria)
            f.categoria = 1;
        else
            f.vinculo = 2;
    }
    EXPECT_TRUE(costes::comprobar(con(), f, Modo::Nuevo, std::nullopt).valida());
}

// A contract's new dates reach all its bands; dates that would leave one of them outside are refused.
TEST_F(Costes, FechasDelContratoEnTodosSusTramos)
{
    const Clave primera = guardaNueva(ficha(950, d(2020, 1, 1), d(2020, 12, 31), d(2020, 1, 1), d(2020, 6, 30)));
    const Clave segunda = anade(primera, d(2020, 7, 1), d(2020, 12, 31));

    Ficha f = ficha(950, d(2019, 7, 1), d(2021, 6, 30), segunda.inicio, segunda.fin);
    ASSERT_TRUE(costes::guardar(con(), f, Modo::Actualizar, segunda).valida());
    EXPECT_EQ(bandas(950).toStdString(),
              "2019-07-01..2021-06-30:2020-01-01..2020-06-30 2019-07-01..2021-06-30:2020-07-01..2020-12-31");

    const Clave cargada{950, d(2019, 7, 1), d(2021, 6, 30), d(2020, 7, 1), d(2020, 12, 31)};
    const QString antes = bandas(950);
    f = ficha(950, d(2020, 3, 1), d(2021, 6, 30), cargada.inicio, cargada.fin);
    const costes::Comprobacion r = costes::guardar(con(), f, Modo::Actualizar, cargada);
    EXPECT_EQ(r.paso, Paso::Descuadre);
    EXPECT_TRUE(r.mensaje.startsWith("La modificación del periodo de contrato provoca el descuadre\r\n"));
    EXPECT_EQ(bandas(950), antes);

    // A new band of the contract may carry the contract's new dates too.
    f = ficha(950, d(2019, 1, 1), d(2021, 6, 30), d(2021, 1, 1), d(2021, 6, 30));
    ASSERT_TRUE(costes::guardar(con(), f, Modo::NuevoCoste, cargada).valida());
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 950 AND CONTRATO_FECHA_INI = '2019-01-01'"), 3);

    // A band that another session deleted is not written again.
    ASSERT_TRUE(costes::eliminar(con(), Clave{950, d(2019, 1, 1), d(2021, 6, 30), d(2021, 1, 1), d(2021, 6, 30)}));
    f = ficha(950, d(2019, 1, 1), d(2021, 6, 30), d(2021, 1, 1), d(2021, 3, 31));
    EXPECT_EQ(costes::guardar(con(), f, Modo::Actualizar,
                              Clave{950, d(2019, 1, 1), d(2021, 6, 30), d(2021, 1, 1), d(2021, 6, 30)})
                  .paso,
              Paso::CosteDesaparecido);
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 950"), 2);
}

TEST_F(Costes, CostesPorUsuarioYFecha)
{
    const QDate hoy(2024, 5, 15);
    // User 950: ended yesterday, in force from today, one starting tomorrow. User 951: ends today.
    const Clave c1 = guardaNueva(ficha(950, d(2024, 1, 1), costes::kFinAbierto, d(2024, 1, 1), d(2024, 5, 14)));
    anade(c1, hoy, hoy);
    anade(c1, d(2024, 5, 16), costes::kFinAbierto);
    guardaNueva(ficha(951, d(2023, 1, 1), hoy, d(2023, 1, 1), hoy));

    const auto inicios = [](Recordset rs) {
        QStringList r;
        for (const costes::Banda& b : costes::bandas(rs))
            r << QString::number(b.clave.id) + "@" + b.clave.inicio.toString("MMdd");
        return r.join(' ').toStdString();
    };
    EXPECT_EQ(inicios(costes::lista(con(), hoy)), "950@0515 950@0516 951@0101");
    EXPECT_EQ(inicios(costes::pasados(con(), 950, hoy)), "950@0101");
    EXPECT_EQ(inicios(costes::futuros(con(), 950, hoy)), "950@0516");
    EXPECT_EQ(inicios(costes::pasados(con(), 951, hoy)), "");
    EXPECT_EQ(inicios(costes::vigentes(con(), 950, d(2024, 3, 1))), "950@0101");
    EXPECT_EQ(inicios(costes::vigentes(con(), 950, hoy)), "950@0515");
    EXPECT_EQ(inicios(costes::vigentes(con(), 952, hoy)), "");

    Recordset rs = costes::vigentes(con(), 950, d(2030, 1, 1));
    const QVector<costes::Banda> b = costes::bandas(rs);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].nombre, "Nombre950 Prueba");  // a null surname does not blank the name
    EXPECT_EQ(b[0].sueldoAnual, "30000,00");
    EXPECT_EQ(b[0].horasAgno, "1760");
    EXPECT_EQ(b[0].costeHora, "17,0455");
    EXPECT_TRUE(costes::activa(b[0].clave, d(2030, 1, 1)));
    EXPECT_FALSE(costes::activa(b[0].clave, hoy));

    const costes::Descripciones ds = costes::descripciones(con());
    EXPECT_EQ(ds.categorias.value(4), "AUDITOR SENIOR");
    EXPECT_EQ(ds.vinculos.value(1), "CONTRATO INDEFINIDO");

    EXPECT_TRUE(costes::eliminar(con(), Clave{950, d(2024, 1, 1), costes::kFinAbierto, hoy, hoy}));
    EXPECT_FALSE(costes::eliminar(con(), Clave{950, d(2024, 1, 1), costes::kFinAbierto, hoy, hoy}));
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 950"), 2);
}

// Salaries are read only by the administrators' accounts: the server refuses the table (and the list's
// view over it) to an ordinary user's account, so a window opened by one shows an error, never the data
// or an empty list.
class CostesDerechos : public UsuariosBase {
protected:
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_COSTE WHERE ID >= 900");
        UsuariosBase::TearDown();
    }
};

TEST_F(CostesDerechos, SoloLosAdministradoresLeenLosCostes)
{
    alta(ficha(903, "PRUCUSU", "Usu12345"));
    usuarios::Ficha a = ficha(904, "PRUCADM", "Adm12345");
    a.perfil = 2;
    alta(a);
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_COSTE (ID, INICIALES, CATEGORIA, SUELDO_ANUAL, CONTRATO_FECHA_INI, "
        "FECHA_INICIO) VALUES (903, 'I903', 4, 50000, '2020-01-01', '2020-01-01')");

    Conexion u = conectar("PRUCUSU", "Usu12345");
    const QString rechazadas[] = {
        "SELECT * FROM USU_USUARIOS_COSTE",
        "SELECT SUELDO_ANUAL FROM USU_USUARIOS_COSTE WHERE ID = 903",
        "SELECT * FROM VLM_USUARIOS_COSTE",
        "UPDATE USU_USUARIOS_COSTE SET SUELDO_ANUAL = 1 WHERE ID = 903",
        "INSERT INTO USU_USUARIOS_COSTE (ID, CONTRATO_FECHA_INI, FECHA_INICIO) VALUES (903, '2030-01-01', "
        "'2030-01-01')",
        "DELETE FROM USU_USUARIOS_COSTE WHERE ID = 903",
    };
    for (const QString& sql : rechazadas) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(u.ejecuta(sql), ErrorEjecucion);
        u.limpiarErrores();
    }
    try {
        costes::lista(u, QDate(2024, 1, 1));
        ADD_FAILURE() << "the list was read";
    } catch (const ErrorEjecucion& e) {
        EXPECT_FALSE(e.error().descripcion.isEmpty());
    }
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 903 AND SUELDO_ANUAL = 50000"), 1);

    Conexion adm = conectar("PRUCADM", "Adm12345");
    Recordset rs = costes::vigentes(adm, 903, QDate(2024, 1, 1));
    ASSERT_EQ(rs.RecordCount(), 1);
    Ficha f;
    f.id = 904;
    f.codigoUsuario = "PRUCADM";
    f.iniciales = "I904";
    f.categoria = 1;
    f.vinculo = 1;
    f.contratoIni = f.inicio = QDate(2024, 1, 1);
    f.contratoFin = f.fin = costes::kFinAbierto;
    EXPECT_TRUE(costes::guardar(adm, f, Modo::Nuevo, std::nullopt).valida());
}

}  // namespace
