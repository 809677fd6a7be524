#pragma once
// A small library for the work-program tests: group G_TP (read from USU_PROGRAMAS) with programs PA
// (reference P1.A1: title, objectives, header, block "Caja" with procedures 11 and 12, block "Bancos" with
// 21) and PB (reference P1.A2, sharing PA's first four characters: title, header, one block with 11 and
// 12), group G_TQ with a program PA of its own; project 9951 with folders "P1" and "SIN CLASIFICAR"; a
// signed-in user with initials ABC.
#include "programs/biblioteca.h"
#include "programs/generacion.h"
#include "support/db/base_prueba.h"

namespace datos_programas {

inline constexpr int kProyecto = 9951;
inline const QString kUsuario = QStringLiteral("9851");

void crear(Conexion& con);
void borrar(Conexion& con);

// The tree of G_TP for the project, nothing marked.
QVector<programas::FilaPrograma> arbol();
// Marks the procedure as a click on its mark does.
void marcaProc(QVector<programas::FilaPrograma>& filas, const QString& id, int orden);
programas::Contexto contexto();

}  // namespace datos_programas

class BaseProgramas : public BaseDePrueba {
protected:
    void SetUp() override;
    void TearDown() override;
};
