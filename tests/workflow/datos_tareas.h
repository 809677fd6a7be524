#pragma once
// The team of a test project for the task tests: four users of three profile levels, the project's
// team in G_Proyecto and one of them signed in; and a stand-in main window that counts the refreshes
// of its task alert.
#include "core/interfaces/ventana_principal.h"
#include "support/db/base_prueba.h"

#include <QWidget>

#include <functional>

namespace datos_tareas {

inline constexpr int kProyecto = 9901;
inline constexpr int kOtroProyecto = 9902;
// Users: JEFE (level 1, "JF"), ANA (level 5, "AN"), EVA (level 5, "EV"), LUIS (level 8, "LU").
inline const QString kJefe = QStringLiteral("9801");
inline const QString kAna = QStringLiteral("9802");
inline const QString kEva = QStringLiteral("9803");
inline const QString kLuis = QStringLiteral("9804");

void crear(Conexion& con);
void borrar(Conexion& con);
// Signs `id` in and opens the project with its whole team.
void entra(const QString& id);

// One row of PRO_TAREAS of the test project.
void tarea(Conexion& con, const QString& id, const QString& estado, const QString& asignada, const QString& creada,
           const QString& cerrada = {}, int proyecto = kProyecto);

// The project's tasks of the list tests: of every kind, state and assignee, one of a work program, one
// assigned to the level-1 user, and one of another project under an identifier of this one.
void llenaLista(Conexion& con);

// An administrator of the installation made through the users' save (id from 905, code "PRUT..."), with
// the server account his login opens; returns a connection on it. Removed, account and rows, by borrar.
Conexion administrador(int id, const QString& codigo, const QString& nombre);

// Runs `paso` with G_Conexion on the connection of that user.
void como(Conexion& usuario, const std::function<void()>& paso);

}  // namespace datos_tareas

class PrincipalDeTareas : public QWidget, public VentanaPrincipal {
public:
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    void Comprobar_Tareas() override { ++avisos; }
    int avisos = 0;
};

class BaseTareas : public BaseDePrueba {
protected:
    void SetUp() override;
    void TearDown() override;
    PrincipalDeTareas* principal = nullptr;
};
