#pragma once
// Rows a project save needs: three team users (901 partner profile, 902 and 903), a client and an
// auditor (901), two project-level menu entries granted at user level (901: both, one with "L"; 902:
// one; 903: none), the template plan "PRU_PLAN" with one row in each of its nine tables and two
// dynamic-document templates of the built-in system (one filed under folder "A", one under a folder
// the built-in tree does not have). TearDown removes them and every project row the test wrote.
#include "projects/alta_proyecto.h"
#include "support/db/base_prueba.h"

#include <QSet>

class BaseProyectos : public BaseDePrueba {
public:
    using BaseDePrueba::contarFilas;

protected:
    void SetUp() override;
    void TearDown() override;

    // A new project of the built-in system and PRU_PLAN, audited year 2009, without team.
    static alta_proyecto::Alta altaNueva(const QString& codigo);
    static proyectos::Miembro miembro(const QString& id, const QString& estado);
    // ID_MENU of the project rights of a user in a project, in order.
    static QSet<int> menusDe(int proyecto, const QString& usuario);
    static QString campo(const QString& sql, const QVector<QVariant>& params = {});
    // For window tests: scripted message boxes, no menu parameter, no selected and no open project.
    static void sesionDeVentana();
};
