// A project's rows belong to its team: the server shows and takes them, from any program, only for the
// users the project's team names (partner, manager, team leader, permitted users) and for the
// administrators. Tried with the real accounts the users log in with.
#include "core/consultas_usuario.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "datos_usuarios.h"
#include "projects/proyectos.h"

#include <functional>

namespace {

class Miembros : public UsuariosBase {
protected:
    static constexpr int kPropio = 7701;  // PRUUSU is one of its permitted users
    static constexpr int kAjeno = 7702;   // PRUUSU is not in its team

    void SetUp() override
    {
        UsuariosBase::SetUp();
        borrar();
        alta(ficha(901, "PRUUSU", "Usu12345"));
        alta(ficha(903, "PRUOTRO", "Otr12345"));
        usuarios::Ficha a = ficha(902, "PRUADM", "Adm12345");
        a.perfil = 2;
        alta(a);
        nuevoProyecto(kPropio, "PRUMIO", {"903", "901"});
        nuevoProyecto(kAjeno, "PRUAJENO", {"903"});
        for (int p : {kPropio, kAjeno, -999})
            for (int i = 1; i <= 3; ++i)
                con().ejecuta(
                    "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                    "VALUES (?, ?, 2025, 1, '430', 10.25)",
                    {fila(p, i), p});
    }
    void TearDown() override
    {
        borrar();
        UsuariosBase::TearDown();
    }
    // A project of partner PRUOTRO (903) whose team lists `equipo`, every member allowed, written as the
    // project card writes a new one.
    static void nuevoProyecto(int id, const char* codigo, const QStringList& equipo)
    {
        proyectos::FichaProyecto f;
        f.codigo = QString::fromLatin1(codigo);
        f.socio = QStringLiteral("903");
        QVector<proyectos::Miembro> miembros;
        for (const QString& u : equipo)
            miembros << miembro(u, proyectos::kPermitido);
        proyectos::escribir(con(), id, true, f, proyectos::listasEquipo(miembros));
    }
    static proyectos::Miembro miembro(const QString& usuario, const QString& estado)
    {
        return {usuario, {}, {}, estado, QString::number(kPerfil)};
    }
    // The project's card as an administrator of the installation saves it, with his own account: loaded,
    // changed by `cambio`, written back with its team.
    static void cambiaFicha(int proyecto, const std::function<void(proyectos::Cargado&)>& cambio)
    {
        Conexion a = conectar("PRUADM", "Adm12345");
        std::optional<proyectos::Cargado> c = proyectos::cargar(a, proyecto);
        ASSERT_TRUE(c.has_value());
        cambio(*c);
        proyectos::escribir(a, proyecto, false, c->ficha, proyectos::listasEquipo(c->equipo));
    }
    // PRUUSU's state in the team of `proyecto`, set on the card.
    static void ponEstado(int proyecto, const QString& estado)
    {
        cambiaFicha(proyecto, [&](proyectos::Cargado& c) {
            for (proyectos::Miembro& m : c.equipo)
                if (m.id == QLatin1String("901"))
                    m.estado = estado;
        });
    }
    static int fila(int proyecto, int i) { return 1900000 + (proyecto < 0 ? 0 : proyecto - 7700) * 100 + i; }
    static void borrar()
    {
        G_Conexion.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID BETWEEN 1900000 AND 1900999");
        G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (7701, 7702)");
        G_Conexion.ejecuta("DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO IN (7701, 7702)");
    }
    // The rows of `proyecto` that connection `c` sees, and their sum, in the journal or in `diario` (the
    // journal as the lead schedules read it).
    static std::pair<long long, QString> vistas(Conexion& c, int proyecto,
                                                const QString& diario = QStringLiteral("PRO_CON_DATOS_ASIENTOS"))
    {
        const Recordset r = c.consulta("SELECT COUNT(*), COALESCE(SUM(IMPORTE_DEBE), 0) FROM " + diario +
                                           " WHERE ID_PROYECTO = ? AND ID BETWEEN 1900000 AND 1900999",
                                       {proyecto});
        return {r.valor(0, 0).toLongLong(), r.valor(0, 1).toString()};
    }
    static long long todas(int proyecto)
    {
        return contarFilas("PRO_CON_DATOS_ASIENTOS",
                           QStringLiteral("ID_PROYECTO = %1 AND ID BETWEEN 1900000 AND 1900999").arg(proyecto));
    }
    // Bulk-loads one line a project of `proyectos`, with identifiers from `primero`.
    static long long cargar(Conexion& u, int primero, const QVector<int>& proyectos, const char* importe)
    {
        int n = 0;
        return u.cargaMasiva("PRO_CON_DATOS_ASIENTOS", {"ID", "ID_PROYECTO", "AGNO", "VERSION", "IMPORTE_DEBE"},
                             [&](QVector<QVariant>& f) {
                                 if (n == proyectos.size())
                                     return false;
                                 f = {primero + n, proyectos[n], 2025, 1, importe};
                                 ++n;
                                 return true;
                             });
    }
    // Lines through the view an import's load writes by, each naming its load `tanda`.
    static long long cargarProbadas(Conexion& u, long long primero, const QVector<QVariant>& proyectos, long long tanda,
                                    int version = 1)
    {
        int n = 0;
        return u.cargaMasiva("PRO_CON_DATOS_ASIENTOS_CARGA",
                             {"ID", "ID_PROYECTO", "AGNO", "VERSION", "IMPORTE_DEBE", "TANDA"},
                             [&](QVector<QVariant>& f) {
                                 if (n == proyectos.size())
                                     return false;
                                 f = {primero + n, proyectos[n], 2025, version, "2", tanda};
                                 ++n;
                                 return true;
                             });
    }
    static void rechazada(Conexion& u, const QString& sql, const QVector<QVariant>& parametros = {})
    {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(u.ejecuta(sql, parametros), ErrorEjecucion);
        u.limpiarErrores();
    }
};

TEST_F(Miembros, UsuarioSoloVeLasFilasDeSusProyectosYDeNingunProyecto)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    for (const char* diario : {"PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_POR_CUENTA"}) {
        SCOPED_TRACE(diario);
        EXPECT_EQ(vistas(u, kPropio, diario), std::make_pair(3LL, QString("30.75")));
        EXPECT_EQ(vistas(u, kAjeno, diario).first, 0);
        EXPECT_EQ(vistas(u, -999, diario).first, 3);  // the firm's templates are everyone's
    }
    // The journal as the lead schedules read it is for reading only.
    rechazada(u,
              "INSERT INTO PRO_CON_DATOS_ASIENTOS_POR_CUENTA (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
              "VALUES (1900190, ?, 2025, 1, 1)",
              {kPropio});
    // Not through a join either.
    EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM USU_PROYECTOS P JOIN PRO_CON_DATOS_ASIENTOS A ON A.ID_PROYECTO = P.ID "
                         "WHERE P.ID = ?",
                         {kAjeno})
                  .valor(0, 0)
                  .toLongLong(),
              0);
    // Nor the companion database that holds the tables.
    rechazada(u, "SELECT COUNT(*) FROM `" + esquema::baseDeDatos(nombreBase()) + "`.PRO_CON_DATOS_ASIENTOS");

    // The administrators and the server's own accounts see every project.
    Conexion a = conectar("PRUADM", "Adm12345");
    EXPECT_EQ(vistas(a, kAjeno), std::make_pair(3LL, QString("30.75")));
    EXPECT_EQ(vistas(a, kAjeno, "PRO_CON_DATOS_ASIENTOS_POR_CUENTA"), std::make_pair(3LL, QString("30.75")));
    EXPECT_EQ(vistas(con(), kAjeno).first, 3);

    // The list of a version's accounts that the trial balance splits its read by: the same projects.
    const auto cuentas = [](Conexion& c, int proyecto) {
        return c
            .consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_CUENTAS WHERE ID_PROYECTO = ? AND AGNO = 2025 "
                      "AND VERSION = 1",
                      {proyecto})
            .valor(0, 0)
            .toLongLong();
    };
    EXPECT_EQ(cuentas(u, kPropio), 1);
    EXPECT_EQ(cuentas(u, kAjeno), 0);
    EXPECT_EQ(cuentas(a, kAjeno), 1);
}

// An account of the application that this database does not list (its row gone: a copy restored without
// it, or deleted by the server's administrator) gets the least access, not every project: neither the
// projects of another team, nor its own user's, nor any write of them; an administrator's as much as a
// user's. The server's own accounts still see every project.
TEST_F(Miembros, LaCuentaQueLaBaseNoListaNoAlcanzaNingunProyecto)
{
    struct Filas {
        ~Filas()
        {
            G_Conexion.ejecuta("INSERT IGNORE INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR) VALUES (?, 0), (?, 1)",
                               {usuarios::cuentaDe("PRUUSU"), usuarios::cuentaDe("PRUADM")});
        }
    } vuelven;
    con().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA IN (?, ?)",
                  {usuarios::cuentaDe("PRUUSU"), usuarios::cuentaDe("PRUADM")});
    for (const auto& [codigo, password] : {std::pair{"PRUUSU", "Usu12345"}, std::pair{"PRUADM", "Adm12345"}}) {
        SCOPED_TRACE(codigo);
        Conexion u = conectar(codigo, password);
        EXPECT_EQ(vistas(u, kAjeno).first, 0);
        EXPECT_EQ(vistas(u, kPropio).first, 0);
        rechazada(u,
                  "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
                  "VALUES (1900291, ?, 2025, 1, 1)",
                  {kAjeno});
        EXPECT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 0 WHERE ID_PROYECTO IN (?, ?)",
                            {kPropio, kAjeno}),
                  0);
        EXPECT_EQ(u.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO IN (?, ?)", {kPropio, kAjeno}), 0);
    }
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", "ID_PROYECTO IN (7701, 7702) AND IMPORTE_DEBE = 10.25"), 6);
    EXPECT_EQ(vistas(con(), kAjeno).first, 3);
}

// The tasks name their project in a column of their own; a task raised with no project open (0) is its
// maker's and its assignee's only.
TEST_F(Miembros, TareasDeOtroProyectoNiSeVenNiSeEscriben)
{
    struct Limpieza {
        ~Limpieza() { G_Conexion.ejecuta("DELETE FROM PRO_TAREAS WHERE ID LIKE 'PRUMIEMBRO-%'"); }
    } limpieza;
    for (int p : {kPropio, kAjeno, 0})
        con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, NOMBRE, CREADA_POR) VALUES (?, ?, 'Circularizar', '903')",
                      {p, "PRUMIEMBRO-" + QString::number(p)});
    // Another user's task of no project, and one given to PRUUSU.
    con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, NOMBRE, CREADA_POR, ASIGNADA_A) "
                  "VALUES (0, 'PRUMIEMBRO-0B', 'Revisar', '903', '901')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    const auto tareas = [&](Conexion& c, int p) {
        return c.consulta("SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ? AND ID LIKE 'PRUMIEMBRO-%'", {p})
            .valor(0, 0)
            .toLongLong();
    };
    EXPECT_EQ(tareas(u, kPropio), 1);
    EXPECT_EQ(tareas(u, 0), 1);  // the one given to him
    EXPECT_EQ(tareas(u, kAjeno), 0);
    EXPECT_EQ(u.ejecuta("UPDATE PRO_TAREAS SET NOMBRE = 'X' WHERE ID = 'PRUMIEMBRO-0'"), 0);
    EXPECT_EQ(u.ejecuta("DELETE FROM PRO_TAREAS WHERE ID = 'PRUMIEMBRO-0'"), 0);
    rechazada(u, "INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR) VALUES (0, 'PRUMIEMBRO-Z', '903')");
    EXPECT_EQ(u.ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR) VALUES (0, 'PRUMIEMBRO-W', '901')"), 1);
    EXPECT_EQ(tareas(u, 0), 2);
    rechazada(u, "INSERT INTO PRO_TAREAS (PROYECTO, ID) VALUES (?, 'PRUMIEMBRO-X')", {kAjeno});
    rechazada(u, "UPDATE PRO_TAREAS SET PROYECTO = ? WHERE ID = ?", {kAjeno, "PRUMIEMBRO-" + QString::number(kPropio)});
    EXPECT_EQ(u.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = ?", {kAjeno}), 0);
    EXPECT_EQ(u.ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID) VALUES (?, 'PRUMIEMBRO-Y')", {kPropio}), 1);
    Conexion a = conectar("PRUADM", "Adm12345");
    EXPECT_EQ(tareas(a, kAjeno), 1);
}

TEST_F(Miembros, OtroProyectoNoSeEscribeNiSeCarga)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    rechazada(u,
              "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) VALUES (1900290, ?, "
              "2025, 1, 1)",
              {kAjeno});
    // A row of the user's own project is not moved into another one.
    rechazada(u, "UPDATE PRO_CON_DATOS_ASIENTOS SET ID_PROYECTO = ? WHERE ID = ?", {kAjeno, fila(kPropio, 1)});
    // Another project's rows are out of reach: nothing changes them.
    EXPECT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 0 WHERE ID_PROYECTO = ?", {kAjeno}), 0);
    EXPECT_EQ(u.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kAjeno}), 0);
    // A bulk load with one row of another project fails whole.
    EXPECT_THROW(cargar(u, 1900201, {kPropio, kAjeno, kPropio}, "1.00"), ErrorEjecucion);
    u.limpiarErrores();
    EXPECT_EQ(todas(kAjeno), 3);
    EXPECT_EQ(todas(kPropio), 3);
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", "ID_PROYECTO = 7702 AND IMPORTE_DEBE = 10.25"), 3);
}

TEST_F(Miembros, ElMiembroTrabajaEnSuProyectoComoAntes)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    EXPECT_EQ(u.ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
                        "VALUES (1900110, ?, 2025, 1, 0.01)",
                        {kPropio}),
              1);
    EXPECT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_HABER = 2.5 WHERE ID_PROYECTO = ?", {kPropio}), 4);
    EXPECT_EQ(cargar(u, 1900121, {kPropio, kPropio}, "100.10"), 2);
    // An edited recordset writes back by the table's key.
    Recordset r = u.consulta("SELECT * FROM PRO_CON_DATOS_ASIENTOS WHERE ID = ?", {fila(kPropio, 2)}, true);
    r.SetField("CONCEPTO", "Revisado");
    r.Update();
    r.AddNew();
    r.SetField("ID", 1900130);
    r.SetField("ID_PROYECTO", kPropio);
    r.SetField("AGNO", 2025);
    r.SetField("VERSION", 1);
    r.SetField("IMPORTE_DEBE", QString("0.04"));
    r.Update();
    EXPECT_EQ(vistas(u, kPropio), std::make_pair(7LL, QString("231.00")));
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", "CONCEPTO = 'Revisado'"), 1);
    EXPECT_EQ(u.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID = 1900130"), 1);
}

TEST_F(Miembros, ElEquipoDecideQuienVeElProyecto)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    struct Caso {
        const char* nombre;
        std::function<void(proyectos::Cargado&)> entra, sale;
    };
    const auto miembros = [](QStringList usuarios) {
        return [usuarios](proyectos::Cargado& c) {
            c.equipo.clear();
            for (const QString& id : usuarios)
                c.equipo << miembro(id, proyectos::kPermitido);
        };
    };
    const Caso casos[] = {
        {"miembro", miembros({"903", "901"}), miembros({"903"})},
        {"socio", [](proyectos::Cargado& c) { c.ficha.socio = "901"; },
         [](proyectos::Cargado& c) { c.ficha.socio = "903"; }},
        {"gerente", [](proyectos::Cargado& c) { c.ficha.gerente = "901"; },
         [](proyectos::Cargado& c) { c.ficha.gerente = "903"; }},
        {"jefe de equipo", [](proyectos::Cargado& c) { c.ficha.jefe = "901"; },
         [](proyectos::Cargado& c) { c.ficha.jefe = "903"; }},
    };
    // Each way into the team, one at a time, and out again, on the project card.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cambiaFicha(kAjeno, c.entra);
        EXPECT_EQ(vistas(u, kAjeno).first, 3);
        cambiaFicha(kAjeno, c.sale);
        EXPECT_EQ(vistas(u, kAjeno).first, 0);
    }
    // A list as another program may write it: identifiers that only hold PRUUSU's let nobody in.
    con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '9011$1901' WHERE ID = ?", {kAjeno});
    EXPECT_EQ(vistas(u, kAjeno).first, 0);
    // A user taken out of the team, or whose code changes, loses the project.
    cambiaFicha(kPropio, miembros({"903"}));
    EXPECT_EQ(vistas(u, kPropio).first, 0);
    cambiaFicha(kPropio, miembros({"903", "901"}));
    EXPECT_EQ(vistas(u, kPropio).first, 3);
    con().ejecuta("UPDATE USU_USUARIOS SET CODIGO = 'PRUUSUB' WHERE ID = 901");
    EXPECT_EQ(vistas(u, kPropio).first, 0);
    con().ejecuta("UPDATE USU_USUARIOS SET CODIGO = 'PRUUSU' WHERE ID = 901");
    EXPECT_EQ(vistas(u, kPropio).first, 3);
    // A project deleted takes its team along.
    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kPropio});
    EXPECT_EQ(contarFilas(esquema::baseDeDatos(nombreBase()) + ".VELMO_MIEMBROS", "ID_PROYECTO = 7701"), 0);
}

// A member whose validity has ended (the login refuses him) reaches none of his project's rows with his
// account, to read or to write, though the team still names him; a dated row in force today gives them back.
TEST_F(Miembros, ElMiembroSinVigenciaNoLlegaASuProyecto)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    con().ejecuta(
        "UPDATE USU_USUARIOS SET FECHA_INICIO = '2020-01-01', FECHA_FIN = CURDATE() - INTERVAL 1 DAY WHERE ID = 901");
    EXPECT_EQ(vistas(u, kPropio).first, 0);
    EXPECT_EQ(vistas(u, kPropio, "PRO_CON_DATOS_ASIENTOS_POR_CUENTA").first, 0);
    EXPECT_EQ(vistas(u, -999).first, 3);  // the firm's templates stay everyone's
    rechazada(u,
              "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
              "VALUES (1900150, ?, 2025, 1, 1)",
              {kPropio});
    EXPECT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 0 WHERE ID_PROYECTO = ?", {kPropio}), 0);
    EXPECT_EQ(todas(kPropio), 3);

    // A new dated row from today on: the same user, in force again.
    con().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, INICIALES, NIF, CATEGORIA, ESTADO, PERFIL, FECHA_INICIO, "
        "FECHA_FIN) SELECT ID, CODIGO, NOMBRE, INICIALES, NIF, CATEGORIA, ESTADO, PERFIL, CURDATE(), '2222-12-31' "
        "FROM USU_USUARIOS WHERE ID = 901");
    EXPECT_EQ(vistas(u, kPropio), std::make_pair(3LL, QString("30.75")));
}

// A project goes with its rows or not at all: a user whose menu lets them manage projects deletes those of
// their teams, and the server refuses them another team's, whose rows they cannot reach.
TEST_F(Miembros, SoloElEquipoBorraElProyecto)
{
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10000, 'S')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    rechazada(u, "DELETE FROM USU_PROYECTOS WHERE ID = ?", {kAjeno});
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 7702"), 1);
    EXPECT_EQ(todas(kAjeno), 3);
    EXPECT_EQ(u.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kPropio}), 3);
    EXPECT_EQ(u.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kPropio}), 1);
    // The administrators delete any project.
    Conexion a = conectar("PRUADM", "Adm12345");
    EXPECT_EQ(a.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kAjeno}), 3);
    EXPECT_EQ(a.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kAjeno}), 1);
}

// A step of the deletion of a replaced version's former lines goes on the journal's table itself, through
// VELMO_QUITA_RETIRADAS: only lines the version's retirement row covers, and only for whom may change the
// project (a read-only member, someone outside the team are refused with the team's rule).
TEST_F(Miembros, LasLineasRetiradasSoloLasQuitaQuienPuedeCambiarElProyecto)
{
    // the version's lines 1900101 and 1900102 taken out by a commit (its row); 1900103 is still the version's
    con().ejecuta("INSERT INTO PRO_ASIENTOS_RETIRADOS (ID_PROYECTO, AGNO, VERSION, ID_HASTA) VALUES (?, 2025, 1, ?)",
                  {kPropio, fila(kPropio, 2)});
    const QString quita = QStringLiteral("CALL VELMO_QUITA_RETIRADAS(?, 2025, 1, ?, ?)");
    // what the table holds (the view leaves the retired lines out)
    const auto enTabla = [&](int proyecto) {
        return con()
            .consulta("SELECT COUNT(*) FROM `" + esquema::baseDeDatos(nombreBase()) +
                          "`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? "
                          "AND ID BETWEEN 1900000 AND 1900999",
                      {proyecto})
            .valor(0, 0)
            .toLongLong();
    };
    const auto quitadas = [&](Conexion& c, int proyecto, int hasta, int cuantas) {
        return c.consulta(quita, {proyecto, hasta, cuantas}).valor(0, 0).toLongLong();
    };
    ponEstado(kPropio, proyectos::kSoloLectura);
    {
        Conexion u = conectar("PRUUSU", "Usu12345");
        rechazada(u, quita, {kPropio, fila(kPropio, 2), 10});  // read-only
        rechazada(u, quita, {kAjeno, fila(kAjeno, 3), 10});    // outside the team
    }
    EXPECT_EQ(enTabla(kPropio), 3);
    EXPECT_EQ(enTabla(kAjeno), 3);
    ponEstado(kPropio, proyectos::kPermitido);
    Conexion u = conectar("PRUUSU", "Usu12345");
    rechazada(u, quita, {kPropio, fila(kPropio, 2), 0});
    EXPECT_EQ(quitadas(u, kPropio, fila(kPropio, 3), 10), 0) << "past the retirement row's bound";
    EXPECT_EQ(quitadas(u, kPropio, fila(kPropio, 2), 1), 1);
    EXPECT_EQ(quitadas(u, kPropio, fila(kPropio, 2), 10), 1);
    EXPECT_EQ(quitadas(u, kPropio, fila(kPropio, 2), 10), 0);
    EXPECT_EQ(enTabla(kPropio), 1);
    EXPECT_EQ(enTabla(kAjeno), 3);
    con().ejecuta("DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?", {kPropio});
}

// A replacing load's commit counts the version's former lines through VELMO_LINEAS_ANTERIORES: on the
// table, the lines the journal's view shows numbered before the load, and only for whom may change the
// project.
TEST_F(Miembros, LineasAnterioresSonLasQueVeElDiarioYSoloParaQuienPuedeCambiarElProyecto)
{
    const QString cuenta = QStringLiteral("CALL VELMO_LINEAS_ANTERIORES(?, 2025, 1, ?)");
    // a load of version 1 of project %1 waiting, of its one line %2
    static const char* const kEspera =
        "INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, ID_REGISTRO) "
        "VALUES (%1, 2025, 1, %2, %2, 1, 0)";
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?", {kPropio});
            ejecutaEnDatos(G_Conexion,
                           QStringLiteral("DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO IN (%1, %2)")
                               .arg(kPropio)
                               .arg(kAjeno));
        }
    } limpieza;
    Conexion u = conectar("PRUUSU", "Usu12345");
    // through the journal's view, and through the readers' by account with the version's current load (the
    // fixture's lines are all of load 0, as a version's lines written before the loads were)
    const auto vistas = [&](const QString& diario, long long desde, const QString& mas = {}) {
        return u
            .consulta("SELECT COUNT(*) FROM " + diario + " WHERE ID_PROYECTO = ? AND AGNO = 2025 AND VERSION = 1" +
                          mas + " AND ID < ?",
                      {kPropio, desde})
            .valor(0, 0)
            .toLongLong();
    };
    struct Caso {
        const char* que;
        const char* antes;  // what is written first, in the data database (%2: `fila`)
        long long fila;
        long long desde;
        long long esperadas;
        long long pendientes;  // what the waiting lines' view shows him
    };
    const Caso casos[] = {
        {"every line", "", 0, fila(kPropio, 3) + 1, 3, 0},
        {"only those before the load", "", 0, fila(kPropio, 3), 2, 0},
        {"not those a commit took out",
         "INSERT INTO PRO_ASIENTOS_RETIRADOS (ID_PROYECTO, AGNO, VERSION, ID_HASTA) VALUES (%1, 2025, 1, %2)",
         fila(kPropio, 2), fila(kPropio, 3) + 1, 1, 0},
        {"nor those of a load waiting", kEspera, fila(kPropio, 3), fila(kPropio, 3) + 1, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        if (*c.antes)
            ejecutaEnDatos(con(), QString::fromLatin1(c.antes).arg(kPropio).arg(c.fila));
        EXPECT_EQ(u.consulta(cuenta, {kPropio, c.desde}).valor(0, 0).toLongLong(), c.esperadas);
        EXPECT_EQ(vistas("PRO_CON_DATOS_ASIENTOS", c.desde), c.esperadas);
        EXPECT_EQ(vistas("PRO_CON_DATOS_ASIENTOS_POR_CUENTA", c.desde, " AND TANDA = 0"), c.esperadas);
        EXPECT_EQ(vistas("PRO_CON_DATOS_ASIENTOS_PENDIENTES", c.desde), c.pendientes);
    }
    // a load waiting in a project outside his team: its lines are not his to read
    ejecutaEnDatos(con(), QString::fromLatin1(kEspera).arg(kAjeno).arg(fila(kAjeno, 3)));
    EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {kAjeno})
                  .valor(0, 0)
                  .toLongLong(),
              0);
    rechazada(u, cuenta, {kAjeno, fila(kAjeno, 3) + 1});  // outside the team
    ponEstado(kPropio, proyectos::kSoloLectura);
    Conexion l = conectar("PRUUSU", "Usu12345");
    rechazada(l, cuenta, {kPropio, fila(kPropio, 3) + 1});  // read-only
}
}  // namespace

namespace {

// The member's state in the team, as the project window saves it in the parallel list of states: "Solo
// lectura" reads the project's rows and writes none, "Denegado" reaches none; with his own account, from
// any program. The program's own project lists leave the denied member out too.
TEST_F(Miembros, ElEstadoDelMiembroEnElEquipoLoDecideElServidor)
{
    const auto proyectosDe = [](int usuario) {
        QString lista;
        Dame_Proyectos_Usuario(usuario, lista, -1);
        QVector<QVariant> p = parametrosMiembroProyecto(usuario);
        p << kPropio;
        const bool enCondicion =
            con().consulta("SELECT COUNT(*) FROM USU_PROYECTOS WHERE " + condicionMiembroProyecto() + " AND ID = ?", p)
                .valor(0, 0)
                .toInt() > 0;
        return std::make_pair(lista.split(',').contains(QString::number(kPropio)), enCondicion);
    };
    struct Caso {
        const char* estado;  // set on the card; null: a row written before the states existed, with no list
        long long vistas;
        bool escribe;
    };
    for (const Caso& c : {Caso{"1", 3, false}, Caso{"2", 0, false}, Caso{"0", 3, true}, Caso{nullptr, 3, true}}) {
        SCOPED_TRACE(c.estado ? c.estado : "sin lista");
        if (c.estado)
            ponEstado(kPropio, QString::fromLatin1(c.estado));
        else
            con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS_TIPO = '' WHERE ID = ?", {kPropio});
        Conexion u = conectar("PRUUSU", "Usu12345");
        EXPECT_EQ(vistas(u, kPropio).first, c.vistas);
        const bool listado = c.vistas > 0;
        EXPECT_EQ(proyectosDe(901), std::make_pair(listado, listado));
        const auto intenta = [&](const QString& sql) {
            try {
                return u.ejecuta(sql, {kPropio}) > 0;
            } catch (const ErrorEjecucion&) {
                u.limpiarErrores();
                return false;
            }
        };
        EXPECT_EQ(intenta("UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Leído' WHERE ID_PROYECTO = ?"), c.escribe);
        EXPECT_EQ(intenta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
                          "VALUES (1900160, ?, 2025, 1, 1)"),
                  c.escribe);
        bool cargada = false;
        try {
            cargada = cargar(u, 1900170, {kPropio}, "2") > 0;
        } catch (const ErrorEjecucion&) {
            u.limpiarErrores();
        }
        EXPECT_EQ(cargada, c.escribe);
        EXPECT_EQ(intenta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?"), c.escribe);
        EXPECT_EQ(todas(kPropio), c.escribe ? 0 : 3);
        // The rows as they were, for the next case.
        con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID BETWEEN 1900000 AND 1900999",
                      {kPropio});
        for (int i = 1; i <= 3; ++i)
            con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                          "VALUES (?, ?, 2025, 1, '430', 10.25)",
                          {fila(kPropio, i), kPropio});
    }
}

// A session that wrote a project loses the right as soon as its state turns "Solo lectura", though its
// next statements are of the same project, the same connection and its clock is held where it wrote: the
// triggers test a project once per statement, and what they leave in the session does not carry a write
// into a later one.
TEST_F(Miembros, LaSesionAbiertaPierdeLaEscrituraAlPasarASoloLectura)
{
    ponEstado(kPropio, proyectos::kPermitido);
    Conexion u = conectar("PRUUSU", "Usu12345");
    // the clock two minutes back, kept for the whole session as a user may keep it
    u.ejecuta("SET timestamp = UNIX_TIMESTAMP() - 120");
    ASSERT_EQ(cargar(u, 1900170, {kPropio, kPropio}, "2"), 2);
    ASSERT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Antes' WHERE ID_PROYECTO = ?", {kPropio}), 5);
    ASSERT_EQ(todas(kPropio), 5);

    ponEstado(kPropio, proyectos::kSoloLectura);
    for (const bool relojPropio : {true, false}) {
        SCOPED_TRACE(relojPropio ? "reloj retrasado" : "reloj del servidor");
        if (!relojPropio)
            u.ejecuta("SET timestamp = DEFAULT");
        EXPECT_THROW(cargar(u, 1900180, {kPropio}, "3"), ErrorEjecucion);
        u.limpiarErrores();
        rechazada(u, "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) "
                     "VALUES (1900181, ?, 2025, 1, 1)",
                  {kPropio});
        rechazada(u, "UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Después' WHERE ID_PROYECTO = ?", {kPropio});
        rechazada(u, "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kPropio});
        EXPECT_EQ(todas(kPropio), 5);
        EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS",
                              QStringLiteral("ID_PROYECTO = %1 AND CONCEPTO = 'Antes' AND ID BETWEEN 1900000 AND 1900999")
                                  .arg(kPropio)),
                  5);
    }
}

// The session's clock set ahead (which any account may do, and which fixes the statements' start for the
// whole session) and the session's variables as the user left them carry no write past a demotion: from
// the next statement on, a member set to "Solo lectura" or "Denegado" writes nothing.
TEST_F(Miembros, ElRelojAdelantadoNoConservaLaEscrituraTrasLaDegradacion)
{
    for (const char* estado : {"1", "2"}) {
        SCOPED_TRACE(estado);
        ponEstado(kPropio, proyectos::kPermitido);
        Conexion u = conectar("PRUUSU", "Usu12345");
        u.ejecuta("SET timestamp = UNIX_TIMESTAMP() + 3600");
        ASSERT_EQ(cargar(u, 1900170, {kPropio, kPropio}, "2"), 2);
        ASSERT_EQ(u.ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Antes' WHERE ID_PROYECTO = ?", {kPropio}), 5);
        const QVariant variables = u.consulta("SELECT CONCAT_WS('/', @velmo_escritura)").valor(0, 0);

        ponEstado(kPropio, QString::fromLatin1(estado));
        u.ejecuta("SET @velmo_escritura = NULLIF(?, '')", {variables});
        EXPECT_THROW(cargar(u, 1900180, {kPropio}, "3"), ErrorEjecucion);
        u.limpiarErrores();
        const QString escrituras[] = {
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) VALUES (1900181, ?, 2025, 1, 1)",
            "UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Después' WHERE ID_PROYECTO = ?",
            "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?"};
        for (const QString& sql : escrituras) {
            SCOPED_TRACE(sql.toStdString());
            try {
                EXPECT_EQ(u.ejecuta(sql, {kPropio}), 0);  // a denied member sees no row to change
            } catch (const ErrorEjecucion&) {
                u.limpiarErrores();
            }
        }
        EXPECT_EQ(todas(kPropio), 5);
        EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS",
                              QStringLiteral("ID_PROYECTO = %1 AND CONCEPTO = 'Antes' AND ID BETWEEN 1900000 AND 1900999")
                                  .arg(kPropio)),
                  5);
        con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID IN (1900170, 1900171)");
        con().ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = NULL WHERE ID_PROYECTO = ?", {kPropio});
    }
}

// An import's load proves the member's right once (VELMO_PRUEBA_CARGA) and its rows then pass the journal's
// trigger without the read-only test of each. The proof covers only identifiers his account reserved for
// the project's journal, of a version no other load waits in; it passes only the rows it names written by
// his session, and ends with his right: set to "Solo lectura" during his load, his next statement writes
// nothing, whatever his session sets; nor does a session that comes to have his session's number (as after
// a restart of the server, whose proof rows stay). Changes and deletions keep their test of every row.
TEST_F(Miembros, LaPruebaDeUnaCargaSoloPasaLasFilasDeEsaCargaYAcabaConElDerecho)
{
    const QString prueba = QStringLiteral("CALL VELMO_PRUEBA_CARGA(?, 2025, ?, ?, ?)");
    const auto reserva = [](Conexion& c, int n) {
        const long long hasta = c.consulta("CALL VELMO_RESERVA_IDS(?, 1, ?)",
                                           {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kPropio), n})
                                    .valor(0, 0)
                                    .toLongLong();
        return std::make_pair(hasta - n + 1, hasta);
    };
    const auto sesion = [](Conexion& c) { return c.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong(); };
    const auto suyas = [](long long desde) {
        return contarFilas("PRO_CON_DATOS_ASIENTOS",
                           QStringLiteral("ID_PROYECTO = %1 AND ID BETWEEN %2 AND %3").arg(kPropio).arg(desde).arg(desde + 99));
    };
    // A read-only member from the start: refused with the trigger's words; his rows too.
    ponEstado(kPropio, proyectos::kSoloLectura);
    {
        Conexion u = conectar("PRUUSU", "Usu12345");
        try {
            u.ejecuta(prueba, {kPropio, 1, 1900170, 1900179});
            ADD_FAILURE() << "la prueba de un lector no se rechaza";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains("solo lectura")) << e.error().descripcion.toStdString();
            u.limpiarErrores();
        }
        EXPECT_THROW(cargar(u, 1900170, {kPropio}, "2"), ErrorEjecucion);
        u.limpiarErrores();
        EXPECT_EQ(todas(kPropio), 3);
    }

    // A member who may write: a proof only of identifiers his account reserved, of a version no other
    // load waits in.
    ponEstado(kPropio, proyectos::kPermitido);
    Conexion u = conectar("PRUUSU", "Usu12345");
    const auto [desde, hasta] = reserva(u, 10);
    struct Pedida {
        const char* nombre;
        int version;
        long long desde, hasta;
    };
    // another load's lines waiting in version 99
    ejecutaEnDatos(con(), QStringLiteral("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, "
                                         "ID_HASTA, LINEAS, ID_REGISTRO) VALUES (%1, 2025, 99, %2, %3, 2, 0)")
                              .arg(kPropio)
                              .arg(hasta + 1000)
                              .arg(hasta + 1001));
    for (const Pedida& p : {Pedida{"identificadores sin reservar", 1, hasta + 1, hasta + 2},
                            Pedida{"identificadores de nadie", 1, 1500000001LL, 1500000002LL},
                            Pedida{"rango ampliado", 1, desde, hasta + 5},
                            Pedida{"versión con otra carga pendiente", 99, desde, hasta}}) {
        SCOPED_TRACE(p.nombre);
        rechazada(u, prueba, {kPropio, p.version, p.desde, p.hasta});
    }
    ejecutaEnDatos(con(), QStringLiteral("DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = %1").arg(kPropio));
    u.ejecuta(prueba, {kPropio, 1, desde, hasta});
    ASSERT_EQ(cargar(u, int(desde), {kPropio, kPropio}, "2"), 2);

    // Set to "Solo lectura" during his load: from his next statement on, the proved load's rows are refused
    // too, whatever he sets his session's variables to; so are changes and deletions.
    ponEstado(kPropio, proyectos::kSoloLectura);
    EXPECT_THROW(cargar(u, int(desde) + 2, {kPropio}, "2"), ErrorEjecucion);
    u.limpiarErrores();
    u.ejecuta("SET @velmo_carga = 'x', @velmo_carga_desde = ?, @velmo_carga_hasta = ?, "
              "@velmo_carga_caduca = '2999-01-01 00:00:00'",
              {desde, hasta});
    rechazada(u,
              "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) VALUES (?, ?, 2025, 1, "
              "999999)",
              {desde + 3, kPropio});
    rechazada(u, "UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Después' WHERE ID_PROYECTO = ?", {kPropio});
    rechazada(u, "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kPropio});
    EXPECT_EQ(suyas(desde), 2);

    // the load a line was given (its first identifier for a proved load's line)
    const auto tandaDe = [](long long id) {
        return con()
            .consulta("SELECT TANDA FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? AND ID = ?",
                      {kPropio, id})
            .valor(0, 0)
            .toLongLong();
    };
    // His write right back: the demotion ended the proof, and nothing brings it back; his lines pass by
    // the test of each row, as anyone's unproved lines do.
    ponEstado(kPropio, proyectos::kPermitido);
    ASSERT_EQ(cargar(u, int(desde) + 2, {kPropio}, "2"), 1);
    EXPECT_NE(tandaDe(desde + 2), desde);
    // A proof made again holds for his session alone: another session of his, even one given his
    // session's number and its proof (the server restarted, the proof's row left), gets no load number
    // from it; demoted again, it writes nothing.
    u.ejecuta(prueba, {kPropio, 1, desde, hasta});
    ASSERT_EQ(cargar(u, int(desde) + 3, {kPropio}, "2"), 1);
    EXPECT_EQ(tandaDe(desde + 3), desde);
    {
        Conexion otra = conectar("PRUUSU", "Usu12345");
        ejecutaEnDatos(con(), QStringLiteral("UPDATE VELMO_CARGAS_PROBADAS SET SESION = %1 WHERE SESION = %2")
                                  .arg(sesion(otra))
                                  .arg(sesion(u)));
        ASSERT_EQ(cargar(otra, int(desde) + 4, {kPropio}, "2"), 1);  // passed by the test of the row
        EXPECT_NE(tandaDe(desde + 4), desde);
        ponEstado(kPropio, proyectos::kSoloLectura);
        EXPECT_THROW(cargar(otra, int(desde) + 5, {kPropio}, "2"), ErrorEjecucion);
        otra.limpiarErrores();
    }
    EXPECT_THROW(cargar(u, int(desde) + 6, {kPropio}, "2"), ErrorEjecucion);
    u.limpiarErrores();
    EXPECT_EQ(suyas(desde), 5);
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID BETWEEN ? AND ?",
                  {kPropio, desde, desde + 99});
}

// The view a proved load writes through lets a line name its load only under the writing session's own
// proof, still held, of that line's project, year, version, load and identifier; the journal's trigger
// trusts such a line. Nothing else lets an account name a line's load.
TEST_F(Miembros, LaVistaDeLaCargaSoloPasaLasLineasQueSuSesionProbo)
{
    Conexion u = conectar("PRUUSU", "Usu12345");
    const long long hasta =
        u.consulta("CALL VELMO_RESERVA_IDS(?, 1, 10)", {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kPropio)})
            .valor(0, 0)
            .toLongLong();
    const long long desde = hasta - 9;
    const auto suyas = [&] {
        return contarFilas(
            "PRO_CON_DATOS_ASIENTOS",
            QStringLiteral("ID_PROYECTO = %1 AND ID BETWEEN %2 AND %3").arg(kPropio).arg(desde).arg(hasta));
    };
    const auto refusa = [](Conexion& c, long long id, const QVector<QVariant>& proyectos, long long tanda,
                           int version) {
        EXPECT_THROW(cargarProbadas(c, id, proyectos, tanda, version), ErrorEjecucion);
        c.limpiarErrores();
    };
    {
        SCOPED_TRACE("sin prueba");
        refusa(u, desde, {kPropio}, desde, 1);
    }
    u.ejecuta("CALL VELMO_PRUEBA_CARGA(?, 2025, 1, ?, ?)", {kPropio, desde, hasta});
    struct Caso {
        const char* nombre;
        long long id;
        int proyecto, version;
        long long tanda;
    };
    for (const Caso& c :
         {Caso{"otra carga", desde, kPropio, 1, desde + 1}, Caso{"fuera del rango", hasta + 1, kPropio, 1, desde},
          Caso{"otra versión", desde, kPropio, 2, desde}, Caso{"otro proyecto", desde, kAjeno, 1, desde}}) {
        SCOPED_TRACE(c.nombre);
        refusa(u, c.id, {c.proyecto}, c.tanda, c.version);
    }
    EXPECT_EQ(suyas(), 0);
    // the proved lines pass, with their load; one line of the statement outside the proof stops it whole
    refusa(u, desde, {kPropio, kAjeno}, desde, 1);
    ASSERT_EQ(cargarProbadas(u, desde, {kPropio, kPropio}, desde), 2);
    EXPECT_EQ(con()
                  .consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? "
                            "AND ID BETWEEN ? AND ? AND TANDA = ?",
                            {kPropio, desde, hasta, desde})
                  .valor(0, 0)
                  .toLongLong(),
              2);
    // the readers' view of the load does not write it
    rechazada(u,
              "INSERT INTO PRO_CON_DATOS_ASIENTOS_POR_CUENTA (ID, ID_PROYECTO, AGNO, VERSION, TANDA) VALUES (?, ?, "
              "2025, 1, ?)",
              {desde + 2, kPropio, desde});
    {
        // another session of his, given his session's number and its proof, does not hold the proof's lock
        SCOPED_TRACE("otra sesión con su número");
        Conexion otra = conectar("PRUUSU", "Usu12345");
        const auto sesion = [](Conexion& c) { return c.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong(); };
        ejecutaEnDatos(con(), QStringLiteral("UPDATE VELMO_CARGAS_PROBADAS SET SESION = %1 WHERE SESION = %2")
                                  .arg(sesion(otra))
                                  .arg(sesion(u)));
        refusa(otra, desde + 3, {kPropio}, desde, 1);
        ejecutaEnDatos(con(), QStringLiteral("UPDATE VELMO_CARGAS_PROBADAS SET SESION = %1 WHERE SESION = %2")
                                  .arg(sesion(u))
                                  .arg(sesion(otra)));
    }
    ASSERT_EQ(cargarProbadas(u, desde + 4, {kPropio}, desde), 1);
    // set to "Solo lectura": his next statement writes nothing
    ponEstado(kPropio, proyectos::kSoloLectura);
    {
        SCOPED_TRACE("solo lectura");
        refusa(u, desde + 5, {kPropio}, desde, 1);
    }
    ponEstado(kPropio, proyectos::kPermitido);
    EXPECT_EQ(suyas(), 3);
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID BETWEEN ? AND ?",
                  {kPropio, desde, hasta});
}

// The proof of an administrator's load ends when his account stops being one: read-only in the project's
// team, his next line is refused as any read-only member's.
TEST_F(Miembros, LaPruebaDelAdministradorAcabaAlDejarDeSerlo)
{
    cambiaFicha(kPropio, [](proyectos::Cargado& c) { c.equipo << miembro("902", proyectos::kSoloLectura); });
    Conexion a = conectar("PRUADM", "Adm12345");
    const long long hasta = a.consulta("CALL VELMO_RESERVA_IDS(?, 1, 10)",
                                       {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kPropio)})
                                .valor(0, 0)
                                .toLongLong();
    const long long desde = hasta - 9;
    a.ejecuta("CALL VELMO_PRUEBA_CARGA(?, 2025, 1, ?, ?)", {kPropio, desde, hasta});
    ASSERT_EQ(cargar(a, int(desde), {kPropio}, "2"), 1);
    cuentas_bd::cambiarRol(con(), usuarios::cuentaDe(QStringLiteral("PRUADM")), false);
    EXPECT_THROW(cargar(a, int(desde) + 1, {kPropio}, "2"), ErrorEjecucion);
    a.limpiarErrores();
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS",
                          QStringLiteral("ID_PROYECTO = %1 AND ID BETWEEN %2 AND %3").arg(kPropio).arg(desde).arg(hasta)),
              1);
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID BETWEEN ? AND ?",
                  {kPropio, desde, hasta});
}

// A user whose validity ended: his account is locked by the next login or save of anyone (the routine they
// run), and opens again when a dated row of his is in force; the session he had open changes neither his
// projects, nor their register of open papers, nor takes them to a laptop.
TEST_F(Miembros, ElUsuarioSinVigenciaQuedaFueraDeSuCuentaYDeSusProyectos)
{
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10000, 'S')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    con().ejecuta(
        "UPDATE USU_USUARIOS SET FECHA_INICIO = '2020-01-01', FECHA_FIN = CURDATE() - INTERVAL 1 DAY WHERE ID = 901");
    rechazada(u, "UPDATE USU_PROYECTOS SET DESCRIPCION = 'Otra', MEMO1 = 'x' WHERE ID = ?", {kPropio});
    rechazada(u, "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, USUARIO, REFERENCIA) VALUES (?, 'PRUUSU', 'D1')",
              {kPropio});
    EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM VELMO_SINC_ALCANCE WHERE ID = ?", {kPropio}).valor(0, 0).toInt(), 0);

    Conexion otro = conectar("PRUOTRO", "Otr12345");
    cuentas_bd::aplicarVigencias(otro);
    EXPECT_FALSE(entra("PRUUSU", "Usu12345"));
    EXPECT_TRUE(entra("PRUOTRO", "Otr12345"));
    con().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, INICIALES, NIF, CATEGORIA, ESTADO, PERFIL, FECHA_INICIO, "
        "FECHA_FIN) SELECT ID, CODIGO, NOMBRE, INICIALES, NIF, CATEGORIA, ESTADO, PERFIL, CURDATE(), '2222-12-31' "
        "FROM USU_USUARIOS WHERE ID = 901");
    cuentas_bd::aplicarVigencias(otro);
    EXPECT_TRUE(entra("PRUUSU", "Usu12345"));
}

// What a member may do to the projects' list: hang his project only from one of his own team's (the parent
// goes with it to a laptop), and take identifiers only of his own projects and of tables he writes.
TEST_F(Miembros, ElMiembroNoAlcanzaOtroProyectoNiSusIdentificadores)
{
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10000, 'S')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    rechazada(u, "UPDATE USU_PROYECTOS SET PROYECTO_PADRE = ? WHERE ID = ?", {kAjeno, kPropio});
    EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM VELMO_SINC_ALCANCE WHERE ID = ?", {kAjeno}).valor(0, 0).toInt(), 0);
    rechazada(u, "CALL VELMO_RESERVA_IDS(?, 99999999, 1)", {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kAjeno)});
    rechazada(u, "CALL VELMO_RESERVA_IDS('USU_USUARIOS_COSTE', 99999999, 1)");
    EXPECT_GT(u.consulta("CALL VELMO_RESERVA_IDS(?, 1, 1)", {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kPropio)})
                  .valor(0, 0)
                  .toLongLong(),
              0);
}

// The rows every user reads and each writes in his own name: the firm's print defaults (user 0) and
// another user's parameters are refused to an ordinary account, by statement or by bulk load.
TEST_F(Miembros, CadaUsuarioEscribeSoloSusFilasComunes)
{
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (901, 903)");
            G_Conexion.ejecuta("DELETE FROM USU_IMPRESION_CONFIGURACION WHERE IMP_COD_CONFIGURACION = 'PRUFIRMA'");
        }
    } limpieza;
    con().ejecuta("INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR) VALUES (903, 'PRU', 'suyo')");
    con().ejecuta(
        "INSERT INTO USU_IMPRESION_CONFIGURACION (IMP_USUARIO, IMP_COD_CONFIGURACION) VALUES (0, 'PRUFIRMA')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    rechazada(u, "UPDATE USU_IMPRESION_CONFIGURACION SET IMP_TIPO_LETRA = 'X' WHERE IMP_USUARIO = 0");
    rechazada(u, "UPDATE USU_USUARIOS_PARAMETROS SET VALOR = 'mío' WHERE ID_USUARIO = 903");
    bool cargada = false;
    try {
        bool dada = false;
        cargada = u.cargaMasiva("USU_USUARIOS_PARAMETROS", {"ID_USUARIO", "PARAMETRO", "VALOR"},
                                [&](QVector<QVariant>& f) {
                                    if (dada)
                                        return false;
                                    f = {903, "PRU2", "mío"};
                                    dada = true;
                                    return true;
                                }) > 0;
    } catch (const ErrorEjecucion&) {
        u.limpiarErrores();
    }
    EXPECT_FALSE(cargada);
    EXPECT_EQ(contarFilas("USU_USUARIOS_PARAMETROS", "ID_USUARIO = 903"), 1);
    EXPECT_EQ(u.ejecuta("INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR) VALUES (901, 'PRU', 'x')"),
              1);
    EXPECT_EQ(u.ejecuta("INSERT INTO USU_IMPRESION_CONFIGURACION (IMP_USUARIO, IMP_COD_CONFIGURACION) "
                        "VALUES (901, 'PRUFIRMA')"),
              1);
}

// A code whose capital letter is two letters would name an account that never ties back to its user.
TEST_F(Miembros, CodigoConLetraDeMayusculaDobleSeRechaza)
{
    for (const char* codigo : {"PRUß", "PRUﬀ"}) {
        SCOPED_TRACE(codigo);
        EXPECT_FALSE(cuentas_bd::problemaCodigo(QString::fromUtf8(codigo)).isEmpty());
        rechazada(con(),
                  "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, FECHA_INICIO, FECHA_FIN) "
                  "VALUES (950, ?, 'X', CURDATE(), '2222-12-31')",
                  {QString::fromUtf8(codigo)});
    }
    EXPECT_TRUE(cuentas_bd::problemaCodigo(QStringLiteral("PRU.Ñ-X")).isEmpty());
}

}  // namespace
