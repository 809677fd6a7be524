#pragma once
// What the benchmarks that run on the private server do first: find it and build their own database.
#include "core/conexion.h"
#include "core/esquema.h"

#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

namespace base_bench {

// The private server's socket, as `scripts/db start` prints it into VELMO_TEST_SOCKET; the benchmark
// ends with a message when it is not set.
inline QString socket()
{
    const QString s = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    if (s.isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        std::exit(2);
    }
    return s;
}

// A connection as the server's administrator to `base`, built from db/ anew, or kept as it is when
// `reutilizar` and it exists already.
inline Conexion abrirBase(const QString& socket, const QString& base, bool reutilizar = false)
{
    {
        Conexion admin;
        admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
        const bool existe =
            admin.consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {base})
                .valor(0, 0)
                .toInt() > 0;
        if (existe && !reutilizar)
            esquema::Borra_Base_Datos(admin, base);
        if (!existe || !reutilizar)
            esquema::Crea_Base_Datos(admin, base);
    }
    Conexion c;
    c.abrir(Parametros_Conexion(socket, {}, "root", {}, base));
    return c;
}

// Empties table `tabla` of the VELMO database `c` uses: the table itself lives in the companion
// database, under a view of its name here, and a view cannot be truncated.
inline void vaciaTabla(Conexion& c, const QString& tabla)
{
    const QString base = c.consulta("SELECT DATABASE()").valor(0, 0).toString();
    c.ejecuta(QStringLiteral("TRUNCATE TABLE `%1`.`%2`").arg(esquema::baseDeDatos(base), tabla));
}

}  // namespace base_bench
