// The declared rights of every table (VELMO_DERECHOS_TABLAS, VELMO_DERECHOS_CLASES), walked on the real
// server as the accounts of real users: a member of a project's team, a user of the same profile outside
// it, a member of the lowest profile, an administrator, a member whose state in the team is "Solo lectura",
// one whose state is "Denegado", a member whose validity ended while his session was open, and the
// project's maker out of its team in a session whose number an earlier start of the server gave to the
// session that made it. For every table of the database each kind of
// statement (read, insert, change, delete, bulk load) is tried on a row of that project and what the
// server did is compared with what the declaration says.
#include "core/cuentas_bd.h"
#include "datos_usuarios.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>

namespace {

constexpr int kProyecto = 7700;
// The header of the linked model whose cells are walked: the cells have the project of their header.
constexpr int kCabecera = 7799999;

struct Columna {
    QString nombre;
    QString tipo;  // DATA_TYPE
    QString definicion;  // COLUMN_TYPE
    long long longitud = 0;
    bool clave = false;
};

struct Tabla {
    QString nombre;
    QVector<Columna> columnas;
    QStringList identifican;  // the columns that tell its rows apart
    QString cambiada;  // the column a change sets
    QString padre, columnaPadre, referida;  // the table its rows hang from (a foreign key), if any
    QStringList ocultas;                    // the declared columns no account reads or writes
};

using Fila = std::map<QString, QVariant>;

class DerechosTablas : public UsuariosBase {
protected:
    enum Cuenta { Miembro, Ajeno, Minimo, Administrador, Lector, Denegado, Caducado, Reiniciado };
    static constexpr int kCuentas = 8;
    static constexpr const char* kNombres[] = {"MIEMBRO", "AJENO",    "MINIMO",   "ADMINISTRADOR",
                                               "LECTOR",  "DENEGADO", "CADUCADO", "REINICIADO"};
    static constexpr const char* kCodigos[] = {"PRUMIE", "PRUAJE", "PRUMIN", "PRUADM",
                                               "PRULEC", "PRUDEN", "PRUCAD", "PRUREI"};
    static constexpr int kIds[] = {911, 912, 913, 914, 915, 916, 917, 918};
    // The shipped profiles: a manager (he keeps projects and the firm's templates), the assistant (the
    // lowest), the administrator; the team's other kinds are managers too.
    static constexpr int kPerfiles[] = {4, 4, 7, 2, 4, 4, 4, 4};

    // The team of the walked project, with each permitted user's state as the project window saves them.
    static QString equipo()
    {
        return QString("%1$%2$%3$%4$%5")
            .arg(kIds[Miembro])
            .arg(kIds[Minimo])
            .arg(kIds[Lector])
            .arg(kIds[Denegado])
            .arg(kIds[Caducado]);
    }
    static QString estados() { return QStringLiteral("0$0$1$2$0$"); }

    void SetUp() override
    {
        UsuariosBase::SetUp();
        for (int i = 0; i < kCuentas; ++i) {
            usuarios::Ficha f = ficha(kIds[i], kCodigos[i], "Clave1234");
            f.perfil = kPerfiles[i];
            alta(f);
        }
        con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO) "
                      "VALUES (?, 'PRUDER', ?, ?, ?)",
                      {kProyecto, kIds[Miembro], equipo(), estados()});
        // A model of the lowest level, which every profile may change: the walk tries the team's rights (the
        // models' levels are tried by the linked documents' own tests).
        con().ejecuta("INSERT INTO " + datos("USU_DOCUMENTOS_VINCULADOS_CAB") +
                          " (ID, ID_PROYECTO, CODIGO, NIVEL_USUARIO) VALUES (?, ?, 'PRUDER', 6)",
                      {kCabecera, kProyecto});
    }
    void TearDown() override
    {
        proyectoDeFilas = kProyecto;
        con().ejecuta("DELETE FROM " + datos("USU_DOCUMENTOS_VINCULADOS_CAB") + " WHERE ID = ?", {kCabecera});
        UsuariosBase::TearDown();
    }

    static QString datos(const QString& tabla) { return "`" + nombreBase() + "_datos`.`" + tabla + "`"; }

    // The tables of the database (held in its companion) that no declaration names with a known class.
    static QStringList sinDeclarar()
    {
        const Recordset r = con().consulta(
            "SELECT T.TABLE_NAME FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = ? "
            "AND T.TABLE_TYPE = 'BASE TABLE' AND NOT EXISTS (SELECT 1 FROM VELMO_DERECHOS_TABLAS D "
            "JOIN VELMO_DERECHOS_CLASES C ON C.CLASE = D.CLASE WHERE D.TABLA = UPPER(T.TABLE_NAME)) ORDER BY 1",
            {nombreBase() + "_datos"});
        QStringList out;
        for (long f = 0; f < r.RecordCount(); ++f)
            out << r.valor(f, 0).toString().toUpper();
        return out;
    }

    static QVector<Tabla> tablas()
    {
        const Recordset r = con().consulta(
            "SELECT UPPER(C.TABLE_NAME), C.COLUMN_NAME, C.DATA_TYPE, C.COLUMN_TYPE, "
            "COALESCE(C.CHARACTER_MAXIMUM_LENGTH, 0), C.COLUMN_KEY = 'PRI', C.EXTRA LIKE '%INVISIBLE%' "
            "FROM information_schema.COLUMNS C JOIN information_schema.TABLES T "
            "ON T.TABLE_SCHEMA = C.TABLE_SCHEMA AND T.TABLE_NAME = C.TABLE_NAME "
            "WHERE C.TABLE_SCHEMA = ? AND T.TABLE_TYPE = 'BASE TABLE' AND C.EXTRA NOT LIKE '%GENERATED%' "
            "ORDER BY C.TABLE_NAME, C.ORDINAL_POSITION",
            {nombreBase() + "_datos"});
        QVector<Tabla> out;
        QSet<QString> claveInvisible;
        for (long f = 0; f < r.RecordCount(); ++f) {
            const QString t = r.valor(f, 0).toString();
            if (out.isEmpty() || out.back().nombre != t)
                out.append(Tabla{t, {}, {}, {}, {}, {}, {}, {}});
            if (r.valor(f, 6).toBool()) {
                if (r.valor(f, 5).toBool())
                    claveInvisible.insert(t);
                continue;
            }
            out.back().columnas.append({r.valor(f, 1).toString().toUpper(), r.valor(f, 2).toString().toLower(),
                                        r.valor(f, 3).toString().toLower(), r.valor(f, 4).toLongLong(),
                                        r.valor(f, 5).toBool()});
        }
        const Recordset k = con().consulta(
            "SELECT UPPER(TABLE_NAME), UPPER(COLUMN_NAME), UPPER(REFERENCED_TABLE_NAME), UPPER(REFERENCED_COLUMN_NAME) "
            "FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = ? AND REFERENCED_TABLE_NAME IS NOT NULL",
            {nombreBase() + "_datos"});
        for (long f = 0; f < k.RecordCount(); ++f)
            for (Tabla& t : out)
                if (t.nombre == k.valor(f, 0).toString()) {
                    t.columnaPadre = k.valor(f, 1).toString();
                    t.padre = k.valor(f, 2).toString();
                    t.referida = k.valor(f, 3).toString();
                }
        const Recordset o = con().consulta(
            "SELECT TABLA, UPPER(REPLACE(OCULTAS, ' ', '')) FROM VELMO_DERECHOS_TABLAS WHERE COALESCE(OCULTAS, '') <> "
            "''");
        for (long f = 0; f < o.RecordCount(); ++f)
            for (Tabla& t : out)
                if (t.nombre == o.valor(f, 0).toString())
                    t.ocultas = o.valor(f, 1).toString().split(',');
        static const QSet<QString> auditoria{"USUARIO", "FEULTMOD"};
        for (Tabla& t : out) {
            for (const Columna& c : t.columnas)
                if (c.clave && !claveInvisible.contains(t.nombre))
                    t.identifican << c.nombre;
            // A key the rows cannot name: every column a row is written with tells it apart.
            if (t.identifican.isEmpty())
                for (const Columna& c : t.columnas)
                    if (!auditoria.contains(c.nombre) && c.tipo != "double" && c.tipo != "float")
                        t.identifican << c.nombre;
            for (const Columna& c : t.columnas)
                if (!c.clave && !esDeProyecto(t, c.nombre) && !auditoria.contains(c.nombre) &&
                    !t.ocultas.contains(c.nombre)) {
                    t.cambiada = c.nombre;
                    break;
                }
            if (t.cambiada.isEmpty())
                for (const Columna& c : t.columnas)
                    if (!esDeProyecto(t, c.nombre) && !auditoria.contains(c.nombre)) {
                        t.cambiada = c.nombre;
                        break;
                    }
        }
        return out;
    }

    static bool esDeProyecto(const Tabla& t, const QString& columna)
    {
        // A table whose rows the project alone tells apart is walked with rows of their own.
        if (t.nombre == "VELMO_PROYECTOS_NUEVOS")
            return false;
        if (t.nombre == "PRO_TAREAS")
            return columna == "PROYECTO";
        if (t.nombre == "USU_PROYECTOS" || t.nombre == "USU_DOCUMENTOS_VINCULADOS_DET")
            return columna == "ID";
        return columna == "ID_PROYECTO";
    }

    // The project the walk's rows name: the walked one, or a number no project has.
    static inline int proyectoDeFilas = kProyecto;

    // Row `k` of table `t`, every column with a value of its type that no other row of the walk has; the
    // project's columns name the walked project (row 1 of the projects is that project, its team included).
    static Fila fila(const Tabla& t, int k)
    {
        Fila f;
        for (const Columna& c : t.columnas) {
            QVariant v;
            if (esDeProyecto(t, c.nombre)) {
                v = t.nombre == "USU_DOCUMENTOS_VINCULADOS_DET" ? kCabecera
                                                                : proyectoDeFilas + (t.nombre == "USU_PROYECTOS" ? k - 1 : 0);
            } else if (t.nombre == "USU_PROYECTOS" && (c.nombre == "SOCIO" || c.nombre == "GERENTE" ||
                                                          c.nombre == "JEFE_EQUIPO")) {
                v = c.nombre == "SOCIO" && k == 1 ? kIds[Miembro] : 0;
            } else if (t.nombre == "USU_PROYECTOS" && c.nombre == "PROYECTO_PADRE") {
                v = 0;  // no parent: a member hangs a project only from one of his own team's
            } else if (t.nombre == "USU_PROYECTOS" && c.nombre == "USUARIOS_PERMITIDOS") {
                v = k == 1 ? equipo() : QString();
            } else if (t.nombre == "USU_PROYECTOS" && c.nombre == "USUARIOS_PERMITIDOS_TIPO") {
                v = k == 1 ? estados() : QString();
            } else if (t.nombre == "VELMO_DERECHOS_TABLAS" && c.nombre == "OCULTAS") {
                v = QVariant();  // which columns nobody reads is the schema's own (ColumnasOcultasNadieLasLeeNiEscribe)
            } else if ((t.nombre == "USU_INFORMES" || t.nombre == "USU_INFORMES_GRUPOS") && c.nombre == "USUARIO") {
                v = QString::fromLatin1(kCodigos[Miembro]);  // the member's own report
            } else if ((t.nombre == "USU_USUARIOS_PARAMETROS" && c.nombre == "ID_USUARIO") ||
                       (t.nombre == "USU_IMPRESION_CONFIGURACION" && c.nombre == "IMP_USUARIO")) {
                v = kIds[Miembro];  // the member's own row
            } else if (t.nombre == "PRO_DOCUMENTOS_ABIERTOS" && c.nombre == "USUARIO") {
                v = QString::fromLatin1(kCodigos[Miembro]);
            } else if (t.nombre == "USU_FILTROS_GUARDADOS" && c.nombre == "USUARIO_CREACION") {
                v = kIds[Miembro];  // the member's own filter
            } else if (c.tipo == "int" || c.tipo == "bigint" || c.tipo == "mediumint") {
                v = 7700000 + k;
            } else if (c.tipo == "smallint") {
                v = 30000 + k;
            } else if (c.tipo == "tinyint") {
                v = 100 + k;
            } else if (c.tipo == "decimal" || c.tipo == "double" || c.tipo == "float") {
                v = k;
            } else if (c.tipo == "date") {
                v = QDate(2020, 1, k);
            } else if (c.tipo == "datetime" || c.tipo == "timestamp") {
                v = QDateTime(QDate(2020, 1, k), QTime(10, 0));
            } else if (c.tipo == "enum" || c.tipo == "set") {
                static const QRegularExpression valores("'([^']*)'");
                QStringList lista;
                for (auto m = valores.globalMatch(c.definicion); m.hasNext();)
                    lista << m.next().captured(1);
                v = lista.isEmpty() ? QString() : lista[(k - 1) % lista.size()];
            } else if (c.longitud == 1) {
                v = QString::number(k);
            } else {
                v = QStringLiteral("P%1").arg(k);
            }
            f[c.nombre] = v;
        }
        return f;
    }

    static QString donde(const Tabla& t, const Fila& f, QVector<QVariant>& valores)
    {
        QStringList partes;
        for (const QString& c : t.identifican) {
            partes << "`" + c + "` = ?";
            valores << f.at(c);
        }
        return partes.join(" AND ");
    }

    // The row as the server holds it (read with the server's own administrator).
    static bool hay(const Tabla& t, const Fila& f)
    {
        QVector<QVariant> v;
        const QString w = donde(t, f, v);
        return con().consulta("SELECT COUNT(*) FROM " + datos(t.nombre) + " WHERE " + w, v).valor(0, 0).toInt() > 0;
    }
    static void quita(const Tabla& t, const Fila& f)
    {
        QVector<QVariant> v;
        const QString w = donde(t, f, v);
        con().ejecuta("DELETE FROM " + datos(t.nombre) + " WHERE " + w, v);
    }
    // The row's insert; an account's leaves out the columns no account writes, as the application does.
    static QString insercion(const Tabla& t, const QString& destino, QVector<QVariant>& v, const Fila& f,
                             bool deCuenta = true)
    {
        QStringList cols, marcas;
        for (const Columna& c : t.columnas) {
            if (deCuenta && t.ocultas.contains(c.nombre))
                continue;
            cols << "`" + c.nombre + "`";
            marcas << "?";
            v << f.at(c.nombre);
        }
        return "INSERT INTO " + destino + " (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")";
    }
    static void pon(const Tabla& t, const Fila& f)
    {
        quita(t, f);
        QVector<QVariant> v;
        con().ejecuta(insercion(t, datos(t.nombre), v, f, false), v);
    }

    // Runs `paso` as `u`; a refusal of the server is "not done".
    static void intenta(Conexion& u, const std::function<void()>& paso)
    {
        try {
            paso();
        } catch (const ErrorEjecucion&) {
            u.limpiarErrores();
        }
    }

    // What account `u` did to table `t`, as the letters of VELMO_DERECHOS_CLASES.
    static QString hecho(Conexion& u, const Tabla& t)
    {
        QString letras;
        const Fila r1 = fila(t, 1), r2 = fila(t, 2), r3 = fila(t, 3);
        Fila cambiada = r1;
        cambiada[t.cambiada] = fila(t, 4).at(t.cambiada);
        pon(t, r1);

        bool visto = false;
        intenta(u, [&] {
            QVector<QVariant> v;
            const QString w = donde(t, r1, v);
            visto = u.consulta("SELECT COUNT(*) FROM " + t.nombre + " WHERE " + w, v).valor(0, 0).toInt() > 0;
        });
        if (visto)
            letras += 'S';

        intenta(u, [&] {
            QVector<QVariant> v;
            const QString sql = insercion(t, t.nombre, v, r2);
            u.ejecuta(sql, v);
        });
        if (hay(t, r2))
            letras += 'I';
        quita(t, r2);

        intenta(u, [&] {
            QVector<QVariant> v{cambiada.at(t.cambiada)};
            const QString w = donde(t, r1, v);
            u.ejecuta("UPDATE " + t.nombre + " SET `" + t.cambiada + "` = ? WHERE " + w, v);
        });
        {
            QVector<QVariant> v{cambiada.at(t.cambiada)};
            const QString w = donde(t, cambiada, v);
            if (con().consulta("SELECT COUNT(*) FROM " + datos(t.nombre) + " WHERE `" + t.cambiada + "` = ? AND " + w,
                               v)
                    .valor(0, 0)
                    .toInt() > 0)
                letras += 'U';
        }
        quita(t, cambiada);
        pon(t, r1);

        intenta(u, [&] {
            QVector<QVariant> v;
            const QString w = donde(t, r1, v);
            u.ejecuta("DELETE FROM " + t.nombre + " WHERE " + w, v);
        });
        if (!hay(t, r1))
            letras += 'D';
        pon(t, r1);

        intenta(u, [&] {
            QStringList cols;
            for (const Columna& c : t.columnas)
                if (!t.ocultas.contains(c.nombre))
                    cols << c.nombre;
            bool dada = false;
            u.cargaMasiva(t.nombre, cols, [&](QVector<QVariant>& salida) {
                if (dada)
                    return false;
                for (const QString& c : cols)
                    salida << r3.at(c);
                dada = true;
                return true;
            });
        });
        if (hay(t, r3))
            letras += 'C';
        quita(t, r3);
        if (t.nombre == "USU_PROYECTOS")
            pon(t, r1);
        else
            quita(t, r1);
        return letras;
    }

    // The rows of the table the rows of `t` hang from, put by the server's own administrator while it lives.
    struct Padres {
        QVector<std::pair<Tabla, Fila>> filas;
        Padres(const Tabla& t, const QVector<Tabla>& todas)
        {
            if (!t.padre.isEmpty())
                for (const Tabla& p : todas)
                    if (p.nombre == t.padre)
                        for (int k = 1; k <= 4; ++k) {
                            Fila f = fila(p, k);
                            f[t.referida] = fila(t, k).at(t.columnaPadre);
                            pon(p, f);
                            filas.append({p, f});
                        }
        }
        ~Padres()
        {
            for (const auto& [p, f] : filas)
                quita(p, f);
        }
    };

    // Walks the tables `elegida` picks: for each, with the rows it hangs from, `paso` once the walk's first
    // row is taken from the server's own administrator (the walked project's row stays); a table whose row
    // is not taken is named in `diferencias`. How many were walked.
    static int recorre(QStringList& diferencias, const std::function<bool(const QString&)>& elegida,
                       const std::function<void(const Tabla&)>& paso)
    {
        int recorridas = 0;
        const QVector<Tabla> todas = tablas();
        for (const Tabla& t : todas) {
            if (!elegida(t.nombre))
                continue;
            SCOPED_TRACE(t.nombre.toStdString());
            const Padres padres(t, todas);
            try {
                pon(t, fila(t, 1));
                if (t.nombre != "USU_PROYECTOS")
                    quita(t, fila(t, 1));
            } catch (const ErrorEjecucion& e) {
                diferencias << t.nombre + ": la fila de prueba no se guarda: " + e.error().descripcion;
                con().limpiarErrores();
                continue;
            }
            ++recorridas;
            paso(t);
        }
        return recorridas;
    }

    // The walked project, made by the maker's account in a session of an earlier start of the server whose
    // number is `sesion` (what a restart leaves: the maker's row, and session numbers that start again).
    static void hechoPorSesionAnterior(long long sesion)
    {
        con().ejecuta("REPLACE INTO " + datos("VELMO_PROYECTOS_NUEVOS") +
                          " (ID_PROYECTO, CODIGO, CONEXION, ARRANQUE) SELECT ?, ?, ?, VELMO_ARRANQUE() - INTERVAL 1 DAY",
                      {kProyecto, QString::fromLatin1(kCodigos[Reiniciado]), sesion});
    }

    // What the declaration lets account `cuenta` do on `tabla`: its class's letters, M standing for the
    // writes when the account's menu rights hold one of the table's entries.
    static QString declarado(const QString& tabla, int cuenta)
    {
        const Recordset r = con().consulta(QString("SELECT C.%1, COALESCE(D.MENUS, '') FROM VELMO_DERECHOS_TABLAS D "
                                                   "JOIN VELMO_DERECHOS_CLASES C ON C.CLASE = D.CLASE WHERE D.TABLA = ?")
                                               .arg(kNombres[cuenta]),
                                           {tabla});
        QString letras = r.valor(0, 0).toString();
        if (letras.contains('M')) {
            letras.remove('M');
            const bool tiene =
                con()
                    .consulta("SELECT COUNT(*) FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ? AND VALOR = 'S' AND "
                              "FIND_IN_SET(ID_MENU, REPLACE(?, ' ', '')) > 0",
                              {kIds[cuenta], r.valor(0, 1)})
                    .valor(0, 0)
                    .toInt() > 0;
            if (tiene)
                letras += "IUDC";
        }
        QString orden;
        for (const QChar c : QStringLiteral("SIUDC"))
            if (letras.contains(c))
                orden += c;
        return orden;
    }
};

// A table the schema gains without a declaration is found (and gets nothing for the users).
TEST_F(DerechosTablas, TablaSinClaseDeclaradaSeDetecta)
{
    EXPECT_TRUE(sinDeclarar().isEmpty()) << sinDeclarar().join(", ").toStdString();
    con().ejecuta("CREATE TABLE " + datos("PRU_SIN_CLASE") + " (ID INT PRIMARY KEY)");
    struct Limpieza {
        ~Limpieza() { G_Conexion.ejecuta("DROP TABLE IF EXISTS " + datos("PRU_SIN_CLASE")); }
    } limpieza;
    EXPECT_EQ(sinDeclarar(), QStringList{"PRU_SIN_CLASE"});
}

// The columns declared hidden (the users' stored password hashes) are out of every statement of every
// account, the administrator's included, whatever the table's class lets it do with the other columns.
TEST_F(DerechosTablas, ColumnasOcultasNadieLasLeeNiEscribe)
{
    Conexion cuentas[kCuentas];
    for (int i = 0; i < kCuentas; ++i)
        cuentas[i] = conectar(kCodigos[i], "Clave1234");
    QStringList ocultas;
    for (const Tabla& t : tablas())
        for (const QString& c : t.ocultas) {
            ocultas << t.nombre + "." + c;
            const QString clave = t.identifican.value(0);
            const QStringList sentencias = {
                "SELECT `" + c + "` FROM " + t.nombre,
                "SELECT COUNT(*) FROM " + t.nombre + " WHERE `" + c + "` IS NOT NULL",
                "UPDATE " + t.nombre + " SET `" + c + "` = NULL WHERE 1 = 0",
                // A condition on the column would tell its value by the rows a change matches.
                "UPDATE " + t.nombre + " SET `" + clave + "` = `" + clave + "` WHERE `" + c + "` IS NULL",
                "DELETE FROM " + t.nombre + " WHERE 1 = 0 AND `" + c + "` IS NULL",
                "INSERT INTO " + t.nombre + " (`" + c + "`) SELECT NULL FROM DUAL WHERE 1 = 0",
            };
            for (int i = 0; i < kCuentas; ++i)
                for (const QString& sql : sentencias) {
                    bool rechazada = false;
                    try {
                        cuentas[i].ejecuta(sql);
                    } catch (const ErrorEjecucion&) {
                        cuentas[i].limpiarErrores();
                        rechazada = true;
                    }
                    EXPECT_TRUE(rechazada) << kNombres[i] << ": " << sql.toStdString();
                }
        }
    EXPECT_TRUE(ocultas.contains("USU_USUARIOS.PASSWORD")) << ocultas.join(", ").toStdString();
}

TEST_F(DerechosTablas, CadaTablaComoDeclaraSuClase)
{
    ASSERT_TRUE(sinDeclarar().isEmpty()) << sinDeclarar().join(", ").toStdString();
    Conexion cuentas[kCuentas];
    for (int i = 0; i < kCuentas; ++i)
        cuentas[i] = conectar(kCodigos[i], "Clave1234");
    // The ended member logged in while his validity lasted; it ends with his session open.
    con().ejecuta("UPDATE USU_USUARIOS SET FECHA_INICIO = '2020-01-01', FECHA_FIN = CURDATE() - INTERVAL 1 DAY "
                  "WHERE ID = ?",
                  {kIds[Caducado]});
    const long long sesionReiniciada = cuentas[Reiniciado].consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
    QStringList diferencias;
    const int tablasRecorridas = recorre(diferencias, [](const QString&) { return true; }, [&](const Tabla& t) {
        for (int i = 0; i < kCuentas; ++i) {
            if (i == Reiniciado)
                hechoPorSesionAnterior(sesionReiniciada);
            const QString esperado = declarado(t.nombre, i);
            const QString real = hecho(cuentas[i], t);
            if (real != esperado)
                diferencias << QString("%1 %2: declarado '%3', hecho '%4'").arg(t.nombre, kNombres[i], esperado, real);
        }
    });
    EXPECT_GT(tablasRecorridas, 100);
    EXPECT_TRUE(diferencias.isEmpty()) << diferencias.join("\n").toStdString();
}

// Rows of no project are read by every account: only an administrator (or the server's own accounts)
// writes them. No ordinary account, whatever its place in the project's team, inserts, changes, deletes or
// loads one in any table of the projects' rows (a linked model's cells: of a header of no project).
TEST_F(DerechosTablas, FilasDeNingunProyectoSoloLasEscribeUnAdministrador)
{
    Conexion cuentas[kCuentas];
    for (int i = 0; i < kCuentas; ++i)
        cuentas[i] = conectar(kCodigos[i], "Clave1234");
    proyectoDeFilas = -1;
    con().ejecuta("UPDATE " + datos("USU_DOCUMENTOS_VINCULADOS_CAB") + " SET ID_PROYECTO = -1 WHERE ID = ?", {kCabecera});
    QSet<QString> deProyectos;
    const Recordset r = con().consulta("SELECT TABLA FROM VELMO_DERECHOS_TABLAS WHERE CLASE = 'PROYECTO'");
    for (long f = 0; f < r.RecordCount(); ++f)
        deProyectos.insert(r.valor(f, 0).toString());
    QStringList diferencias;
    const int tablasRecorridas =
        recorre(diferencias, [&](const QString& t) { return deProyectos.contains(t); }, [&](const Tabla& t) {
            for (int i = 0; i < kCuentas; ++i) {
                const QString real = hecho(cuentas[i], t);
                const QString escrito = QString(real).remove('S');
                if (i == Administrador ? real != declarado(t.nombre, i) : !escrito.isEmpty())
                    diferencias << QString("%1 %2: hecho '%3'").arg(t.nombre, kNombres[i], real);
            }
        });
    EXPECT_GT(tablasRecorridas, 40);
    EXPECT_TRUE(diferencias.isEmpty()) << diferencias.join("\n").toStdString();
}

// The maker of a project counts as one of its team in the session that made it, and in no later one: a
// session of a later start of the server with the same number changes neither the project nor its team.
TEST_F(DerechosTablas, ElCreadorSoloEnLaSesionQueLoHizo)
{
    Conexion u = conectar(kCodigos[Reiniciado], "Clave1234");
    const long long sesion = u.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
    con().ejecuta("REPLACE INTO " + datos("VELMO_PROYECTOS_NUEVOS") +
                      " (ID_PROYECTO, CODIGO, CONEXION, ARRANQUE) SELECT ?, ?, ?, VELMO_ARRANQUE()",
                  {kProyecto, QString::fromLatin1(kCodigos[Reiniciado]), sesion});
    EXPECT_EQ(u.ejecuta("UPDATE USU_PROYECTOS SET DESCRIPCION = 'Hecho en esta sesión' WHERE ID = ?", {kProyecto}), 1);
    hechoPorSesionAnterior(sesion);
    for (const char* sql : {"UPDATE USU_PROYECTOS SET DESCRIPCION = 'Otra' WHERE ID = ?",
                            "UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '918' WHERE ID = ?"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(u.ejecuta(sql, {kProyecto}), ErrorEjecucion);
        u.limpiarErrores();
    }
    EXPECT_EQ(con().consulta("SELECT DESCRIPCION FROM USU_PROYECTOS WHERE ID = ?", {kProyecto}).valor(0, 0).toString(),
              QStringLiteral("Hecho en esta sesión"));
}

}  // namespace
