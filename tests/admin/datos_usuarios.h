#pragma once
// Users fixture shared by the user tests: ids from 900 up, codes "PRU..." and the accounts they make,
// and two ordinary profiles of their own (kPerfil, kOtroPerfil) without rights, all removed after each test.
#include "admin/usuarios.h"
#include "support/db/base_prueba.h"

#include <functional>

class UsuariosBase : public BaseDePrueba {
public:
    static constexpr int kPerfil = 96;
    static constexpr int kOtroPerfil = 97;

protected:
    void SetUp() override;
    void TearDown() override;

    // A complete panel for a new user `id` with code `codigo` (profile kPerfil, category 4, state 1).
    static usuarios::Ficha ficha(int id, const QString& codigo, const QString& password = QStringLiteral("Clave1234"));
    // Creates the user through the save and returns its row in force.
    static usuarios::FilaActual alta(const usuarios::Ficha& f);
    // Writes a dated row directly (no account), for history cases.
    static void fila(int id, const QString& codigo, const QDate& inicio, const QDate& fin, int categoria);
    // True when the account logs in with what the user types.
    static bool entra(const QString& codigo, const QString& password);
    // A connection opened as the user (the login's account and password).
    static Conexion conectar(const QString& codigo, const QString& password);
    // An administrator of the installation (profile 2) `id` with code `codigo`, made through the save;
    // returns a connection on his own account.
    static Conexion administrador(int id, const QString& codigo);
    // Runs `paso` with G_Conexion on that user's connection.
    static void como(Conexion& usuario, const std::function<void()>& paso);
    // The stored hashes of the rows of user `id`, oldest row first, read by the server's own administrator
    // in the companion's table (the users' view leaves them out).
    static QStringList hashes(int id);
};
