#include "startup/componentes.h"

#include "core/errores.h"
#include "core/mensajes.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sql.h>
#include <sqlext.h>

namespace componentes {

namespace {
QString driverConfigurado()
{
    return QProcessEnvironment::systemEnvironment().value("VELMO_ODBC_DRIVER", "MariaDB Unicode");
}
}  // namespace

QStringList driversOdbc()
{
    QStringList out;
    SQLHENV env = SQL_NULL_HENV;
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS)
        return out;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR nombre[256];
    SQLCHAR atributos[1024];
    SQLSMALLINT ln = 0, la = 0;
    SQLUSMALLINT direccion = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direccion, nombre, sizeof nombre, &ln, atributos, sizeof atributos, &la))) {
        out << QString::fromUtf8(reinterpret_cast<char*>(nombre));
        direccion = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

QStringList faltan()
{
    QStringList f;
    const QString driver = driverConfigurado();
    // A driver named by its library path needs no registration.
    if (!driver.startsWith('/') && !driversOdbc().contains(driver))
        f << QStringLiteral("El controlador ODBC \"%1\" (paquete odbc-mariadb)").arg(driver);
    for (const char* herramienta : {"mariadb", "mariadb-dump"})
        if (QStandardPaths::findExecutable(herramienta).isEmpty())
            f << QStringLiteral("El programa %1 (paquete mariadb-client)").arg(herramienta);
    return f;
}

}  // namespace componentes

void Comprobar_MSINET()
{
    const QStringList f = componentes::faltan();
    if (f.isEmpty())
        return;
    const bool sinDriver = f.front().startsWith(QStringLiteral("El controlador ODBC"));
    MsgBox(QStringLiteral("Faltan en este equipo componentes que VELMO necesita:\r\n\r\n") + f.join("\r\n") +
               QStringLiteral("\r\n\r\nInstálelos antes de continuar (scripts/setup los instala)."),
           QMessageBox::Ok, sinDriver ? Icono::Critico : Icono::Exclamacion);
    if (sinDriver)
        Fin_Programa();
}
