#pragma once
// Composing the filter's SELECT and running it. The statement names only catalogue columns checked
// against the table; every typed value is a bound parameter.
#include "core/recordset.h"
#include "query/catalogo.h"
#include "query/condiciones.h"
#include "query/globales_filtro.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace filtro {

// The whole query the window puts together.
struct Filtro {
    QStringList mostrar;  // shown columns, in display order
    QStringList orden;    // sort columns, first sorting first; always ascending
    QVector<Condicion> condiciones;
};

struct Consulta {
    QString sql;
    QVector<QVariant> parametros;
    DescripcionesColumnas descripciones;  // one per result column, in order
};

// The statement as text, for showing: " SELECT * FROM T WHERE A = 1 AND B = 'x' ORDER BY C, D".
QString textoConsulta(const Catalogo& cat, const Filtro& f);

// The statement Launch opens: the key columns, then the shown columns, the conditions and the sort.
// For the projects table with the auditor shown, the auditor's company name takes the place of its
// identifier (a left join, so a project without auditor keeps its row) and sorting by it sorts by name.
// Raises ErrorEjecucion 13 for a column that is not offered or a value its column refuses.
Consulta consultaFinal(const Catalogo& cat, const Filtro& f);

// Opens the final statement; on success the recordset is open and G_Descripciones_Columnas describes
// its columns. A failure goes to the error handler; when it lets the caller go on the recordset is closed
// and the descriptions are left as they were.
Recordset lanzar(const Catalogo& cat, const Filtro& f);

}  // namespace filtro
