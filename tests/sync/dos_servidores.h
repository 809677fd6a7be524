#pragma once
// The synchronisation's tests work on two private servers: this binary's database on the first (G_Conexion,
// the machine's own database) and a database of its own on the second, the server a run reaches, which
// scripts/test starts beside the first (VELMO_TEST2_SOCKET). On the second an application account with
// the administrator role plays the account of an administrator's session.
#include "core/conexion.h"
#include "support/db/base_prueba.h"
#include "sync/contexto.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>

class DosServidores : public BaseDePrueba {
public:
    static void SetUpTestSuite();

    static ParametrosConexion parametrosServidor2(const QString& baseDatos = {});
    static QString servidor2();
    static QString base2();
    // An administrator's account on the second server.
    static QString cuentaSinc();
    static QString passwordSinc();

protected:
    void SetUp() override;
    void TearDown() override;

    // Connection to the second server's database as the synchronisation account.
    static Conexion conectaSinc();
    // As the second server's administrator, on its database.
    static Conexion& admin2();
    // A new connection to this binary's database on the first server.
    static Conexion conectaLocal();
    // Ends a session of server 1 or 2 at once, as a cut link would.
    static void corta(Conexion& sesion, bool servidor2);
    // The sessions cut by the running test (id, on server 2), waited for before its branches are undone.
    static QList<QPair<long long, bool>>& cortadas();
    // A project of id `id` (parent `padre`) on both databases, with a client and, with `usuario`, that user
    // in its team with a menu right.
    static void creaProyecto(int id, int padre = 0, int usuario = 0);
    // Statement on both databases.
    static void enAmbas(const QString& sql, const QVector<QVariant>& p = {});
    // Returns once session `id` of server 1 or 2 has left the server's process list and its storage
    // engine's transactions (its prepared branch, if any, can then be settled from another session),
    // false after `ms` milliseconds.
    static bool esperaFinSesion(long long id, bool servidor2, int ms = 15000);
    // Prepared branches of runs on a connection.
    static QStringList preparadas(Conexion& c);
    // A settings file naming the second server as the central server.
    static QString escribeIni(const QTemporaryDir& dir);

    // The connections of a run in either direction: the server's database through the synchronisation
    // account and a connection of its own to this machine's.
    struct ConexionesEjecucion {
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx(bool importar, int proyecto)
        {
            return {importar ? &servidor : &local, importar ? &local : &servidor, proyecto, importar,
                    QStringLiteral("ANA")};
        }
    };
};
