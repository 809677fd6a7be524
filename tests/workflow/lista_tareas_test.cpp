#include "workflow/tasks/lista_tareas.h"
#include "workflow/tasks/cambios_tareas.h"

#include "core/conexion.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "datos_tareas.h"

#include <QHash>

#include <algorithm>

using namespace datos_tareas;

namespace {

class ListaTareas : public BaseTareas {
protected:
    void SetUp() override
    {
        BaseTareas::SetUp();
        llenaLista(con());
    }

    QStringList ids(const tareas::FiltrosLista& f)
    {
        Recordset rs = tareas::consultaLista(con(), G_Proyecto.ID, f,
                                             tareas::asignadosVisibles(G_Proyecto.Usuarios, G_Usuario.NIVEL));
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields("ID").toString();
        if (f.modo != QLatin1String("PRO"))
            std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(ListaTareas, FiltrosComoTabla)
{
    struct Caso {
        const char* nombre;
        QString usuario;
        tareas::FiltrosLista filtros;
        QStringList esperadas;
    };
    const auto con_ = [](auto cambia) {
        tareas::FiltrosLista f;
        cambia(f);
        return f;
    };
    const QStringList todasAna{"ALE_1", "PTO_1", "PTO_2", "TAR(P1&001)", "TAR_1", "TAR_2", "TAR_3"};
    const Caso casos[] = {
        {"sin filtros", kAna, {}, todasAna},
        {"nivel 1 ve todas", kJefe, {}, {"ALE_1", "PTO_1", "PTO_2", "TAR(P1&001)", "TAR_1", "TAR_2", "TAR_3", "TAR_4"}},
        {"nivel 8: las suyas y sin asignar", kLuis, {}, {"PTO_1", "PTO_2", "TAR(P1&001)", "TAR_2"}},
        {"asignada", kAna, con_([](auto& f) { f.asignada = kLuis; }), {"TAR(P1&001)", "TAR_2"}},
        {"asignada vacía es sin filtro", kAna, con_([](auto& f) { f.asignada = ""; }), todasAna},
        {"creada por código",
         kAna,
         con_([](auto& f) { f.creadaPor = "ANA"; }),
         {"ALE_1", "TAR(P1&001)", "TAR_2", "TAR_3"}},
        {"no cerradas",
         kAna,
         con_([](auto& f) { f.estado = "N"; }),
         {"ALE_1", "PTO_1", "PTO_2", "TAR(P1&001)", "TAR_1", "TAR_2"}},
        {"cerradas", kAna, con_([](auto& f) { f.estado = "C"; }), {"TAR_3"}},
        {"prioridad", kAna, con_([](auto& f) { f.prioridad = "A"; }), {"PTO_1"}},
        {"tipo puntos", kAna, con_([](auto& f) { f.tipo = "PTOS"; }), {"PTO_1", "PTO_2"}},
        {"tipo alertas", kAna, con_([](auto& f) { f.tipo = "ALERTA"; }), {"ALE_1"}},
        {"modo TAR ignora el tipo",
         kAna,
         con_([](auto& f) {
             f.modo = "TAR";
             f.tipo = "PTOS";
         }),
         {"TAR(P1&001)", "TAR_1", "TAR_2", "TAR_3"}},
        {"modo PRO: las del programa",
         kAna,
         con_([](auto& f) {
             f.modo = "PRO";
             f.grupoPrograma = "G1";
             f.idPrograma = "P1";
         }),
         {"TAR(P1&001)"}},
        {"modo PRO de otro programa",
         kAna,
         con_([](auto& f) {
             f.modo = "PRO";
             f.grupoPrograma = "G1";
             f.idPrograma = "P2";
         }),
         {}},
        {"valor con comilla", kAna, con_([](auto& f) { f.estado = "A' OR '1'='1"; }), {}},
        {"una sola", kAna, con_([](auto& f) { f.soloId = "PTO_2"; }), {"PTO_2"}},
    };
    for (const Caso& c : casos) {
        entra(c.usuario);
        EXPECT_EQ(ids(c.filtros), c.esperadas) << c.nombre;
    }
}

// A generated task stays in its program's list whatever its title becomes: the list goes by the program
// key the generation wrote, not by the title the user may edit or empty.
TEST_F(ListaTareas, LaTareaDelProgramaSigueEnSuListaConOtroTitulo)
{
    entra(kAna);
    tareas::FiltrosLista f;
    f.modo = "PRO";
    f.grupoPrograma = "G1";
    f.idPrograma = "P1";
    for (const char* titulo : {"Arqueo de caja revisado", ""}) {
        con().ejecuta("UPDATE PRO_TAREAS SET NOMBRE = ? WHERE ID = 'TAR(P1&001)'", {QString::fromUtf8(titulo)});
        EXPECT_EQ(ids(f), QStringList{"TAR(P1&001)"}) << titulo;
    }
}

// The rows as the list shows them, and its counters.
TEST_F(ListaTareas, FilasYContadores)
{
    Recordset rs = tareas::consultaLista(con(), G_Proyecto.ID, {}, tareas::asignadosVisibles(G_Proyecto.Usuarios, 5));
    const QVector<tareas::FilaLista> filas = tareas::filasLista(con(), rs, false, {});
    const auto fila = [&](const QString& id) {
        return *std::find_if(filas.begin(), filas.end(), [&](const auto& f) { return f.id == id; });
    };
    EXPECT_EQ(fila("PTO_1").tipo, "PUN");
    EXPECT_EQ(fila("ALE_1").tipo, "ALE");
    EXPECT_EQ(fila("TAR(P1&001)").tipo, "PRO");
    EXPECT_EQ(fila("TAR(P1&001)").nombre, "P1");
    EXPECT_EQ(fila("TAR_1").asignada, "(AN) Ana Núñez Prueba");
    EXPECT_EQ(fila("PTO_1").creada, "(EV) Eva Vidal Prueba") << "a creator stored by initials";
    EXPECT_TRUE(fila("PTO_1").sinAsignar);
    EXPECT_TRUE(fila("PTO_2").sinAsignar);
    EXPECT_EQ(fila("PTO_2").asignada, "");
    EXPECT_EQ(fila("TAR_3").colorEstado, QColor(0, 128, 128));
    EXPECT_EQ(fila("TAR_2").colorEstado, QColor(255, 128, 0));
    EXPECT_EQ(fila("PTO_1").colorPrioridad, QColor(255, 0, 0));
    EXPECT_EQ(fila("TAR_1").descripcion, "Hacer TAR_1\r\n\r\n");
    const tareas::Contadores c = tareas::cuenta(filas);
    EXPECT_EQ(c.total, 7);
    EXPECT_EQ(c.sinAsignar, 2);
    EXPECT_EQ(c.abiertas, 6);

    Recordset ri = tareas::consultaLista(con(), G_Proyecto.ID, {}, tareas::asignadosVisibles(G_Proyecto.Usuarios, 5));
    for (const auto& f : tareas::filasLista(con(), ri, true, {})) {
        EXPECT_FALSE(f.asignada.contains(' ')) << f.asignada.toStdString();
        if (f.id == QLatin1String("TAR_1")) {
            EXPECT_EQ(f.creada, "(JF)");
        }
    }
}

// A work program's task is named by its program's title (the shipped library's programs included); a
// program without a title row keeps its code. Its key is never shown.
TEST_F(ListaTareas, TareaDeProgramaConElTituloDelPrograma)
{
    const QString clave = QStringLiteral("G_PRO_VELMO&PT_TESORERIA&011");
    tarea(con(), "TAR(PT_TESORERIA&011)", "A", kLuis, kAna);
    con().ejecuta("UPDATE PRO_TAREAS SET PROGRAMA = ?, NOMBRE = ? WHERE ID = 'TAR(PT_TESORERIA&011)'", {clave, clave});
    const QString titulo = con()
                               .consulta("SELECT DESCRIPCION FROM APP_PROGRAMAS WHERE COD_GRUPO = 'G_PRO_VELMO' AND "
                                         "ID = 'PT_TESORERIA' AND TIPO = 'TITULO'")
                               .valor(0, 0)
                               .toString();
    ASSERT_FALSE(titulo.isEmpty());
    Recordset rs = tareas::consultaLista(con(), G_Proyecto.ID, {}, tareas::asignadosVisibles(G_Proyecto.Usuarios, 5));
    QHash<QString, QString> nombres;
    for (const auto& f : tareas::filasLista(con(), rs, false, {}))
        nombres.insert(f.id, f.nombre);
    EXPECT_EQ(nombres.value("TAR(PT_TESORERIA&011)"), titulo);
    EXPECT_EQ(nombres.value("TAR(P1&001)"), "P1");
}

// Bulk changes on several rows: each function changes the rows whose state allows it and that the user
// may change; rows of another project never change.
TEST_F(ListaTareas, CambiosEnBloque)
{
    const auto estado = [&](const QString& id, int proyecto = kProyecto) {
        return con().consulta(
            "SELECT ESTADO, ASIGNADA_A, CERRADA_POR, FECHA_REALIZADA, FECHA_CIERRE FROM PRO_TAREAS "
            "WHERE PROYECTO = ? AND ID = ?",
            {proyecto, id});
    };
    const QStringList seleccion{"TAR_1", "TAR_2", "TAR_3", "PTO_2"};
    // Ana (level 5) may close what she or a level-8 user created: not TAR_1, created by the level-1 user.
    EXPECT_EQ(tareas::tareasPosibles(con(), G_Proyecto.ID, seleccion, tareas::Funcion::MarcaCerradas, G_Usuario),
              QStringList({"PTO_2", "TAR_2", "TAR_3"}));
    const QDate hoy(2026, 12, 14);
    EXPECT_EQ(tareas::aplicaFuncion(con(), G_Proyecto.ID, {"PTO_2", "TAR_2", "TAR_3"}, tareas::Funcion::MarcaCerradas,
                                    {}, hoy, kAna),
              2);
    Recordset r = estado("TAR_2");
    EXPECT_EQ(r.Fields("ESTADO").toString(), "C");
    EXPECT_EQ(r.Fields("CERRADA_POR").toString(), kAna) << "a bulk close records who closed";
    EXPECT_EQ(r.Fields("FECHA_REALIZADA").toDate(), QDate(2026, 2, 1)) << "the done date stays";
    EXPECT_EQ(estado("TAR_3").Fields("FECHA_CIERRE").toDate(), QDate(2026, 3, 1)) << "already closed: untouched";
    EXPECT_EQ(estado("TAR_1").Fields("ESTADO").toString(), "A");

    // Reopening closed rows: back to done with a done date, to open without; Ana may reopen what she
    // closed, not what Eva (her own level) closed.
    EXPECT_EQ(tareas::tareasPosibles(con(), G_Proyecto.ID, {"PTO_2", "TAR_2", "TAR_3"}, tareas::Funcion::ReabreCerradas,
                                     G_Usuario),
              QStringList({"PTO_2", "TAR_2"}));
    tareas::aplicaFuncion(con(), G_Proyecto.ID, {"PTO_2", "TAR_2"}, tareas::Funcion::ReabreCerradas, {}, {}, {});
    EXPECT_EQ(estado("TAR_2").Fields("ESTADO").toString(), "R");
    EXPECT_EQ(estado("PTO_2").Fields("ESTADO").toString(), "A");
    EXPECT_TRUE(estado("PTO_2").Fields("FECHA_CIERRE").isNull());
    EXPECT_EQ(estado("PTO_2").Fields("CERRADA_POR").toString(), "");

    // Assigning changes open rows only; unassigning stores empty text.
    EXPECT_EQ(tareas::aplicaFuncion(con(), G_Proyecto.ID, seleccion, tareas::Funcion::Asignar, kEva, {}, {}), 2);
    EXPECT_EQ(estado("TAR_1").Fields("ASIGNADA_A").toString(), kEva);
    EXPECT_EQ(estado("TAR_2").Fields("ASIGNADA_A").toString(), kLuis);
    tareas::aplicaFuncion(con(), G_Proyecto.ID, {"TAR_1"}, tareas::Funcion::Asignar, tareas::kDesasignar, {}, {});
    EXPECT_FALSE(estado("TAR_1").Fields("ASIGNADA_A").isNull());
    EXPECT_EQ(estado("TAR_1").Fields("ASIGNADA_A").toString(), "");
    EXPECT_EQ(estado("TAR_1", kOtroProyecto).Fields("ASIGNADA_A").toString(), kAna);

    // Marking done and reopening done rows; the permission reads only this project's rows.
    EXPECT_EQ(
        tareas::aplicaFuncion(con(), G_Proyecto.ID, {"TAR_1", "TAR_2"}, tareas::Funcion::MarcaRealizadas, {}, hoy, {}),
        1);
    EXPECT_EQ(estado("TAR_1").Fields("FECHA_REALIZADA").toDate(), hoy);
    tareas::aplicaFuncion(con(), G_Proyecto.ID, {"TAR_1"}, tareas::Funcion::ReabreRealizadas, {}, {}, {});
    EXPECT_TRUE(estado("TAR_1").Fields("FECHA_REALIZADA").isNull());
    EXPECT_EQ(estado("TAR_1").Fields("ESTADO").toString(), "A");
    entra(kLuis);
    con().ejecuta("UPDATE PRO_TAREAS SET CREADA_POR = ? WHERE PROYECTO = ? AND ID = 'TAR_1'", {kLuis, kOtroProyecto});
    EXPECT_TRUE(
        tareas::tareasPosibles(con(), G_Proyecto.ID, {"TAR_1"}, tareas::Funcion::MarcaCerradas, G_Usuario).isEmpty())
        << "another project's row with the same identifier grants nothing";
}

}  // namespace
