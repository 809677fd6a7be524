#pragma once
// The role of the connected database (central, local or temporary server) and the read-only lock of a
// window whose document or element is a copy here, or that maintains master data on a local server.
//
// The lock itself, which takes the window, is in core/ui/servidor.h.
#include <QColor>
#include <QString>
#include <functional>

// The role read from VELMO_PARAMETROS (TIPO_BASE_DE_DATOS): "SERVIDOR_CENTRAL", "SERVIDOR_LOCAL",
// "SERVIDOR_TEMPORAL" or any other text the parameters hold. Empty until Carga_Servidor_Activo runs.
extern QString G_Servidor_Activo;

// What the main window's server indicator shows for a role: caption, first colour, second colour.
struct IndicadorServidor {
    QString texto;
    QColor primero;
    QColor segundo;
};
IndicadorServidor Indicador_Servidor(const QString& rol);

// The main window installs the function that paints its indicator.
void Pon_Indicador_Servidor(std::function<void(const IndicadorServidor&)> pintar);

// Reads the role into G_Servidor_Activo ("SERVIDOR_CENTRAL" when the row is missing or null) and shows it on
// the indicator. Errors go to the handler under "Carga_Servidor_Activo".
void Carga_Servidor_Activo();

namespace servidor {

struct EstadoDocumento {
    bool encontrado = false;  // the document is in PRO_DOCUMENTOS_FICHEROS of the project
    QString referencia;
    int bis = 0;
    bool copia = false;  // its ownership mark here is "C"
};

// The widget-free part of Comprueba_Estado_Documento_Master, on the global connection and the open project.
// A lead schedule or working balance ("SUM", "BAL") is found by its reference number `idDocumento`, or,
// for a reference in letters (such as "F", whose number is 0), by `referencia` as written.
EstadoDocumento estadoDocumento(const QString& tipo, long long idDocumento, const QString& referencia = {});
// Whether the project element (COD_ELEMENTO, REFERENCIA) of the open project is a copy here; false when
// no project is open.
bool esCopiaElemento(const QString& elemento, const QString& referencia);

}  // namespace servidor
