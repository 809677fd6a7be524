#pragma once
// The project's lead-schedule documents (one per schedule of the plan's default group, type 1, reference
// = the schedule code) and its working-balance document (type 3, reference "4100"): rows of
// PRO_DOCUMENTOS_FICHEROS without content, which the main window opens in the windows that compute them.
#include "printing/impresion_hojas.h"

#include <QString>
#include <QStringList>

class Conexion;

namespace generacion_documentos {

inline constexpr int kTipoSumaria = 1;
inline constexpr int kTipoBalance = 3;
inline const QString kReferenciaBalance = QStringLiteral("4100");

// True when every major account ('M') of the plan lies in a level-II schedule of `grupo`.
bool Todas_Las_Ctas_Asignadas(Conexion& con, int proyecto, const QString& plan, const QString& grupo);

// The codes of the lead schedules of `grupo` in the project (null codes left out), in code order.
QStringList sumariasDelGrupo(Conexion& con, int proyecto, const QString& grupo);

// Folder of a new lead-schedule document: the folder whose reference is the longest leading part of the
// code; of the working balance: the folder "41". Else the project's system folder "SIN CLASIFICAR", else 0.
int carpetaSumaria(Conexion& con, int proyecto, const QString& codigo);
int carpetaBalance(Conexion& con, int proyecto);

struct Resumen {
    int creados = 0;
    int reiniciados = 0;
};

// The names (else the references) of the existing documents that generar would set back to state 0, those
// worked on, the working balance first and then in the order of `sumarias`.
QStringList aReiniciar(Conexion& con, int proyecto, const QStringList& sumarias);

// Creates the missing documents (identifiers from the core allocator, BIS 0, state 0) and sets back to
// state 0, with the prepared and reviewed sign-off cleared, the existing ones that had been worked on; the
// working balance first, then every code of `sumarias`. Nothing else of an existing document changes. One
// transaction: a failure leaves no document of this run written. Raises ErrorEjecucion.
Resumen generar(Conexion& con, int proyecto, const QStringList& sumarias);

// The reference and the prepared and reviewed sign-off (initials, dd/mm/yyyy dates) of the schedule's
// document (reference and bis), for the printed frame; only the reference when the project has no such row.
impresion::FirmasDocumento firmasDocumento(Conexion& con, int proyecto, const QString& referencia, int bis,
                                           int tipo = kTipoSumaria);

}  // namespace generacion_documentos
