#pragma once
// The imported-data versions of a project (the register PRO_IMPORT_EXPORT, kept by the ledger import) and
// of its parent projects, with the live number of journal rows of each version, as the data-source and
// file-generator windows list them in their version grid.
#include <QDate>
#include <QList>
#include <QString>

inline const QString kTipoImportacionTodos = QStringLiteral("TODOS");

struct VersionImportada {
    int ID_PROYECTO = 0;
    int PROYECTO_PADRE = 0;  // the parent of the project the version belongs to; 0 when none
    QString PLAN_CONTABLE;
    int AGNO = 0;
    int VERSION = 0;
    qint64 REGISTROS = 0;  // journal rows of that project, year and version now in PRO_CON_DATOS_ASIENTOS
    int RECHAZADOS = 0;
    QString DESCRIPCION;
    QDate FECHA_CIERRE;  // the register's FECHA_DATOS
};

// The imported ("E") versions of one project of the import type ("TODOS": every type), by year. `padre`
// receives the project's parent when it has versions and a parent other than 0; otherwise it is left as
// it was. A failed read goes to the error handler under "Carga_Grid_Plan_Versiones_Padre" and gives an
// empty list when the handler lets the caller go on.
QList<VersionImportada> Carga_Grid_Plan_Versiones_Padre(int idProyecto, int& padre, const QString& tipo);

namespace versiones {
// The versions to list for `idProyecto`: its own, then, with `incluirPadres`, those of its parent, of that
// project's parent and so on. The climb stops at a project without versions, at a parent that is
// `idProyectoActual`, and at a project already listed (a parent chain that loops). Versions of projects
// other than `idProyectoActual` appear only when they still have journal rows.
QList<VersionImportada> listar(int idProyecto, const QString& tipo, bool incluirPadres, int idProyectoActual);
}  // namespace versiones
