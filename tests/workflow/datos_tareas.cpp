#include "datos_tareas.h"

#include "admin/administradores_prueba.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"

#include <QDate>

void registrarVentanas_workflow();

namespace datos_tareas {

namespace {
struct UsuarioPrueba {
    const char* id;
    const char* codigo;
    const char* nombre;
    const char* apellido;
    const char* iniciales;
    int perfil;
    int nivel;
};
const UsuarioPrueba kUsuarios[] = {{"9801", "JEFE", "Juan", "Ferrer", "JF", 9701, 1},
                                   {"9802", "ANA", "Ana", "Núñez", "AN", 9702, 5},
                                   {"9803", "EVA", "Eva", "Vidal", "EV", 9702, 5},
                                   {"9804", "LUIS", "Luis", "Ureña", "LU", 9703, 8}};
}  // namespace

void crear(Conexion& con)
{
    borrar(con);
    con.ejecuta(
        "INSERT INTO USU_PERFILES (CODIGO, NIVEL, ID) VALUES ('TP1', 1, 9701), ('TP5', 5, 9702), "
        "('TP8', 8, 9703)");
    for (const UsuarioPrueba& u : kUsuarios)
        con.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, PERFIL, "
            "FECHA_INICIO) VALUES (?, ?, ?, ?, 'Prueba', ?, ?, '2000-01-01')",
            {u.id, u.codigo, QString::fromUtf8(u.nombre), QString::fromUtf8(u.apellido), u.iniciales, u.perfil});
}

void borrar(Conexion& con)
{
    administradores_prueba::retira(con, 905, 909);
    con.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO IN (9901, 9902)");
    con.ejecuta("DELETE FROM USU_USUARIOS WHERE ID BETWEEN 9801 AND 9804");
    con.ejecuta("DELETE FROM USU_PERFILES WHERE ID BETWEEN 9701 AND 9703");
}

Conexion administrador(int id, const QString& codigo, const QString& nombre)
{
    return administradores_prueba::alta(id, codigo, nombre);
}

void como(Conexion& usuario, const std::function<void()>& paso)
{
    std::swap(G_Conexion, usuario);
    paso();
    std::swap(G_Conexion, usuario);
}

void entra(const QString& id)
{
    Limpia_Variable_G_Proyecto();
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Nombre_Cliente = QStringLiteral("Cliente de prueba");
    for (const UsuarioPrueba& u : kUsuarios) {
        CLS_USUARIO& m =
            G_Proyecto.Usuarios.Add(u.codigo, {}, QString::fromUtf8(u.nombre), QString::number(u.perfil), u.nivel, {},
                                    QString::fromUtf8(u.apellido), QStringLiteral("Prueba"), u.iniciales, u.id);
        if (m.ID == id)
            G_Usuario = m;
    }
}

void tarea(Conexion& con, const QString& id, const QString& estado, const QString& asignada, const QString& creada,
           const QString& cerrada, int proyecto)
{
    con.ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, DESCRIPCION, ESTADO, PRIORIDAD, ASIGNADA_A, CREADA_POR, "
        "CERRADA_POR, FECHA_APERTURA, FECHA_REALIZADA, FECHA_CIERRE) VALUES (?, ?, ?, ?, 'M', ?, ?, ?, "
        "'2026-01-10', ?, ?)",
        {proyecto, id, QStringLiteral("Hacer ") + id, estado, asignada.isNull() ? QVariant() : QVariant(asignada),
         creada, cerrada,
         estado != QLatin1String("A") ? QVariant(QDate(2026, 2, 1)) : QVariant(QMetaType(QMetaType::QDate)),
         estado == QLatin1String("C") ? QVariant(QDate(2026, 3, 1)) : QVariant(QMetaType(QMetaType::QDate))});
}

void llenaLista(Conexion& con)
{
    tarea(con, "TAR_1", "A", kAna, kJefe);
    tarea(con, "TAR_2", "R", kLuis, kAna);
    tarea(con, "TAR_3", "C", kEva, kAna, kEva);
    tarea(con, "PTO_1", "A", QString(), kEva);
    tarea(con, "PTO_2", "A", QStringLiteral(""), kLuis);
    tarea(con, "TAR_4", "A", kJefe, kJefe);
    tarea(con, "ALE_1", "A", kAna, kAna);
    tarea(con, "TAR(P1&001)", "A", kLuis, kAna);
    tarea(con, "TAR_1", "A", kAna, kAna, {}, kOtroProyecto);
    con.ejecuta("UPDATE PRO_TAREAS SET PRIORIDAD = 'A' WHERE ID = 'PTO_1'");
    con.ejecuta("UPDATE PRO_TAREAS SET PROGRAMA = 'G1&P1&001', NOMBRE = 'G1&P1&001' WHERE ID = 'TAR(P1&001)'");
    // The creator stored by initials, as older rows have it.
    con.ejecuta("UPDATE PRO_TAREAS SET CREADA_POR = 'EV' WHERE ID = 'PTO_1'");
}

}  // namespace datos_tareas

void BaseTareas::SetUp()
{
    BaseDePrueba::SetUp();
    registrarVentanas_workflow();
    datos_tareas::crear(con());
    datos_tareas::entra(datos_tareas::kAna);
    principal = new PrincipalDeTareas;
    WindowRegistry::instance().track(principal, QStringLiteral("NARO_FR_MENU"));
}

void BaseTareas::TearDown()
{
    for (const char* n : {"NARO_FR_TAREAS", "NARO_FR_GESTION_TAREAS", "NARO_FR_ASIGNA_TAREAS", "NARO_FR_IMPRESION"})
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(QString::fromLatin1(n)))
            delete w;
    delete principal;
    datos_tareas::borrar(con());
    BaseDePrueba::TearDown();
}
