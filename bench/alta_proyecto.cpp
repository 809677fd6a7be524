// Time of a project save: a new project from a 2,000-folder reference system and a 5,000-account
// template plan with 30 team members, each holding 20 project-level menu entries.
//   VELMO_TEST_SOCKET=... build/bench/alta_proyecto
// Ours (alta_proyecto::grabar, committed, then the project removed) and the reference (the same building
// steps as row-at-a-time statements: a count and an insert per member and entry, one insert per ledger
// slot, the copies as literal statements; rolled back) alternate, five times each. Every run's rows are
// counted. Prints min and median of each and alta_proyecto=<our median in seconds>.
#include "projects/alta_proyecto.h"
#include "base_bench.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "medidas.h"

#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCarpetas = 2000;
constexpr int kCuentas = 5000;
constexpr int kMiembros = 30;
constexpr int kEntradas = 20;
constexpr int kSistema = 50;

void preparar(Conexion& c)
{
    c.ejecuta(
        "INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO, DESCRIPCION, FECHA_INICIO, FECHA_FIN) "
        "VALUES (?, 'BENCH', 'SISTEMA BENCH', '2008-01-01', '2222-12-31')",
        {kSistema});
    for (int i = 1; i <= kCarpetas; i += 500) {
        QStringList filas;
        for (int j = i; j < i + 500; ++j)
            filas << QString("(%1, %1, 'R%1', %2, 'CARPETA %1', 0, 0, %3, '2008-01-01', '2222-12-31', %4, %1, 0, 0)")
                         .arg(j)
                         .arg(j <= 100 ? 1 : 2)
                         .arg(kSistema)
                         .arg(j <= 100 ? 0 : (j % 100) + 1);
        c.ejecuta(
            "INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, "
            "FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL, SISTEMA) VALUES " +
            filas.join(','));
    }
    c.ejecuta(
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, "
        "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES ('BENCH', '2007', 'PLAN BENCH', -999, 0, 0, 0)");
    for (int i = 0; i < kCuentas; i += 1000) {
        QStringList filas;
        for (int j = i; j < i + 1000; ++j)
            filas << QString("('BENCH', -999, '', '%1', 'A', 'CUENTA %1', 0)").arg(100000 + j);
        c.ejecuta(
            "INSERT INTO USU_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
            "DESCRIPCION, BLOQUEO_PROYECTO) VALUES " +
            filas.join(','));
    }
    QStringList menus, usuarios, derechos;
    for (int e = 0; e < kEntradas; ++e)
        menus << QString("(%1, 'ENTRADA %1', 2, 0, %1, 1)").arg(98000 + e);
    c.ejecuta("INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, PROYECTO) VALUES " + menus.join(','));
    for (int u = 0; u < kMiembros; ++u) {
        usuarios << QString("(%1, 'B%1', 'Bench', 'Uno', 1, 1, 3, '2000-01-01', '2222-12-31')").arg(800 + u);
        for (int e = 0; e < kEntradas; ++e)
            derechos << QString("(%1, %2, 'S')").arg(800 + u).arg(98000 + e);
    }
    c.ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, CATEGORIA, ESTADO, PERFIL, FECHA_INICIO, "
        "FECHA_FIN) VALUES " +
        usuarios.join(','));
    c.ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES " + derechos.join(','));
    c.ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (1, 'C', 'S', 'CLIENTE', '2000-01-01', '2222-12-31')");
    c.ejecuta(
        "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (1, 'A', 'S', 'AUDITOR', '2000-01-01', '2222-12-31')");
}

alta_proyecto::Alta alta(int n)
{
    alta_proyecto::Alta a;
    a.ficha.codigo = QString("BENCH%1").arg(n);
    a.ficha.cliente = "1";
    a.ficha.auditor = "1";
    a.ficha.estado = "0";
    a.ficha.ejercicioAuditado = "2009";
    a.ficha.planContable = "BENCH";
    a.ficha.sistemaRef = QString::number(kSistema);
    a.ficha.padre = "0";
    a.importadoPor = "BENCH";
    for (int u = 0; u < kMiembros; ++u)
        a.equipo << proyectos::Miembro{QString::number(800 + u), "Bench Uno", "SOCIO", "0", "3"};
    return a;
}

long long cuenta(Conexion& c, const QString& tabla, int proyecto)
{
    return c.consulta("SELECT COUNT(*) FROM " + tabla + " WHERE ID_PROYECTO = ?", {proyecto}).Fields(0).toLongLong();
}

bool comprueba(Conexion& c, int p, const char* lado)
{
    const long long carpetas = cuenta(c, "PRO_DOCUMENTOS_CARPETAS", p),
                    cuentas = cuenta(c, "PRO_CON_CUENTAS_CONTABLES", p),
                    derechos = cuenta(c, "USU_USUARIO_MENU_PROYECTO", p), versiones = cuenta(c, "PRO_IMPORT_EXPORT", p);
    if (carpetas == kCarpetas && cuentas == kCuentas && derechos == kMiembros * kEntradas && versiones == 4)
        return true;
    std::fprintf(stderr, "%s: carpetas %lld, cuentas %lld, derechos %lld, versiones %lld\n", lado, carpetas, cuentas,
                 derechos, versiones);
    return false;
}

void borra(Conexion& c, int p)
{
    for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES",
                          "USU_USUARIO_MENU_PROYECTO", "PRO_IMPORT_EXPORT"})
        c.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(t), {p});
    c.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {p});
    identificadores::liberarReservas(c);
}

// The same building steps as literal statements run one row at a time, as a straightforward save does.
int referencia(Conexion& c, int n)
{
    const int p = 100000 + n;
    const QString id = QString::number(p);
    c.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, AUDITOR, EJERCICIO_AUDITADO, PLAN_CONTABLE_INICIAL, "
        "ID_SISTEMA_REF, PROYECTO_PADRE) VALUES (" +
        id + ", 'REF" + QString::number(n) + "', 1, 1, 2009, 'BENCH', 50, 0)");
    c.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, "
        "CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL, SISTEMA, USUARIO, FEULTMOD) SELECT ID, " +
        id +
        ", ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, "
        "ORIGINAL, SISTEMA, USUARIO, FEULTMOD FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = 50");
    c.ejecuta("INSERT INTO PRO_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, "
              "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA, USUARIO, FEULTMOD) SELECT codigo, agno, nombre, " +
              id +
              ", bloqueo_usu_todos, 1, bloqueo_sistema, usuario, feultmod FROM USU_CON_PLANES_CONTABLES "
              "WHERE CODIGO = 'BENCH' AND ID_PROYECTO = -999");
    c.ejecuta("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
              "DESCRIPCION, COD_DE, COD_AC, COD_DE_AB, COD_AC_AB, COD_AYUDA, TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, "
              "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA, USUARIO, FEULTMOD) SELECT cod_plan, " +
              id +
              ", cta_padre, codigo, clase_cta, descripcion, cod_de, cod_ac, cod_de_ab, cod_ac_ab, cod_ayuda, tipo_cta, "
              "saldo_esperado, bloqueo_usu_todos, 1, bloqueo_sistema, usuario, feultmod FROM USU_CON_CUENTAS_CONTABLES "
              "WHERE COD_PLAN = 'BENCH' AND ID_PROYECTO = -999");
    for (int v = 0; v < 4; ++v)
        c.ejecuta(QString("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, OPERATIVA) "
                          "VALUES (%1, %2, 'DIARIO', %3, %4, %5)")
                      .arg(900000 + n * 4 + v)
                      .arg(p)
                      .arg(2009 - v % 2)
                      .arg(v / 2 + 1)
                      .arg(v < 2 ? 1 : 0));
    for (int u = 0; u < kMiembros; ++u) {
        const QString usuario = QString::number(800 + u);
        Recordset entradas = c.consulta(
            "select B.ID_MENU AS MENU From USU_usuarios_menus B, app_menus A Where "
            "A.CODIGO = B.ID_MENU AND A.PROYECTO = 1 AND ID_usuario = '" +
            usuario + "' And (valor = 'S' or valor = 'L')");
        for (; !entradas.Eof(); entradas.MoveNext()) {
            const QString menu = entradas.Fields(0).toString();
            if (c.consulta("SELECT COUNT(*) AS CONTADOR FROM usu_usuario_menu_proyecto WHERE ID_PROYECTO = " + id +
                           " AND ID_USUARIO = '" + usuario + "' AND ID_MENU = " + menu)
                    .Fields(0)
                    .toInt() == 0)
                c.ejecuta("Insert into usu_usuario_menu_proyecto (ID_USUARIO, ID_MENU, ID_PROYECTO) Values ('" +
                          usuario + "', " + menu + ", " + id + " )");
        }
    }
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString socket = base_bench::socket();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion(true);
    const QString base = "velmo_bench_alta_proyecto";
    Conexion c = base_bench::abrirBase(socket, base);
    preparar(c);

    std::vector<double> nuestros, referencias;
    for (int n = 0; n < 5; ++n) {
        QElapsedTimer t;
        t.start();
        const alta_proyecto::Resultado r = alta_proyecto::grabar(c, alta(n));
        nuestros.push_back(t.nsecsElapsed() / 1e9);
        if (r.fin != alta_proyecto::Fin::Grabado || !comprueba(c, r.id, "nuestro")) {
            std::fprintf(stderr, "el alta no se ha grabado: %s\n", qPrintable(mensajes::textos().join(" | ")));
            return 1;
        }
        borra(c, r.id);

        c.BeginTrans();
        t.restart();
        const int p = referencia(c, n);
        referencias.push_back(t.nsecsElapsed() / 1e9);
        const bool bien = comprueba(c, p, "referencia");
        c.RollbackTrans();
        if (!bien)
            return 1;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("nuestro: min %.3f s, mediana %.3f s; referencia: min %.3f s, mediana %.3f s; memoria pico %ld KB\n",
                medidas::minimo(nuestros), medidas::mediana(nuestros), medidas::minimo(referencias),
                medidas::mediana(referencias), uso.ru_maxrss);
    std::printf("alta_proyecto=%.3f\n", medidas::mediana(nuestros));
    c.ejecuta("DROP DATABASE `" + base + "`");
    return 0;
}
