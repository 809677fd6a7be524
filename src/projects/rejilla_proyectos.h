#pragma once
// What a project list shows for a recordset over USU_PROYECTOS (the standard list, a menu statement or
// the query builder's result): one header per field from the column catalogue, key columns hidden, and
// per cell its text or its state picture. Every list window of projects fills its grid from this.
#include "core/catalogo_columnas.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;
class Recordset;

namespace rejilla_proyectos {

// Pictures of IL_ESTADOS: 1 read-only ("L"), 2 open ("S"), 3 closed ("N"); 0 for none.
int iconoEstado(const QVariant& situacion);

struct Celda {
    QString texto;
    int icono = 0;  // SITUACION cells carry a picture and no text
};

struct Tabla {
    QStringList cabeceras;
    QVector<bool> ocultas;
    QVector<QVector<Celda>> filas;
};

// Reads `reg` from its current record to the end. Headers: the catalogue's caption ("Auditor" for an
// undescribed RAZON_SOCIAL); a column whose catalogue entry is "PK" is hidden, one without an entry is
// shown. Cells: SITUACION as its picture; CLIENTE, TIPO_TRABAJO, PLAN_CONTABLE_INICIAL and PROVINCIA as
// the names they stand for (empty when NULL or unknown), each code looked up once; dates dd/mm/yyyy;
// the rest as text, NULL as "".
Tabla Carga_Grid(Conexion& con, Recordset& reg, const DescripcionesColumnas& descripciones);

}  // namespace rejilla_proyectos
