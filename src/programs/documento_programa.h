#pragma once
// One work program of a project as a printed document: its title, introduction and objectives, the points
// brought from the planning memorandum, and the procedures by block with who did each and when, its
// reference and its resolution, taken from the procedure's task. Only the sections the project has taken
// (PRO_PROGRAMAS_SEL) appear. Stored rich text reaches the document as its plain text.
#include <QString>
#include <QVector>

class Conexion;

namespace impresion {
class TrabajoImpresion;
}

namespace programas {

struct PuntoMemorandum {
    QString numero;
    QString punto;
    QString conclusion;
};

struct ElementoTabla {
    bool bloque = false;
    QString numero;  // "1." ... across the blocks; empty for a block
    QString texto;
    QString iniciales;  // of whoever closed the task
    QString fecha;      // the done date, dd/mm/yyyy
    QString referencia;
    QString resolucion;
};

struct DocumentoPrograma {
    QString titulo;
    QString introduccion;
    QString objetivos;
    QString cabecera;  // heading of the procedure column
    QString conclusionBloque;
    QString conclusionPrograma;  // held, not printed
    QString pie;                 // held, not printed
    QVector<PuntoMemorandum> memorandum;
    QVector<ElementoTabla> tabla;
};

// The program `id` of group `grupo` as project `proyecto` has taken it, in section order.
DocumentoPrograma leePrograma(Conexion& con, int proyecto, const QString& grupo, const QString& id);

// Writes the program into the started job, from its current position.
void pintaPrograma(impresion::TrabajoImpresion& trabajo, const DocumentoPrograma& d);

}  // namespace programas
