#pragma once
// The role of the connected database (central, local or temporary server) and the read-only lock of a
// window whose document or element is a copy here, or that maintains master data on a local server.
//
// The lock is a property of the window: it disables the window's editing controls by name (see
// Bloquea_Ventana) and never enables anything again.
#include <QColor>
#include <QString>
#include <functional>

class QWidget;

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

// Finds the reference and bis of a document of the open project by its kind ("EXC": the stored file,
// "SUM"/"BAL": the reference number, "RTF"/"DIN"/"PRO-TAR": the document's ID; any other kind: no
// lookup) and hands them back in `referencia` and `bis` (unchanged when the document is not found). When
// the document's ownership mark in PRO_SINCRONIZACION is "C" (a copy here) the window is locked and the
// result is False. With `bloqueoForzado` nothing is read and the window is locked; the result is True.
// `nombre` is not used. Errors go to the handler under "Comprueba_Estado_Documento_Master".
bool Comprueba_Estado_Documento_Master(QWidget* ventana, const QString& tipo, long long idDocumento,
                                       const QString& nombre, QString& referencia, int& bis, bool bloqueoForzado);

// Locks the window and returns True when the project element (COD_ELEMENTO, REFERENCIA) of the open
// project is a copy here; False (reading nothing) when no project is open.
bool Bloqueo_Pantalla_Copia_Master(QWidget* ventana, const QString& elemento, const QString& referencia);

// Locks the window when the installation works on the local server.
void Bloqueo_Pantalla_Servidor_Local(QWidget* ventana);

// The lock: disables every control whose name (in upper case) is in the lock list, shows IMG_BLOQUEO,
// disables button 0 (in NARO_FR_EDITOR_RTF) or 1 (elsewhere) of the toolbar TB_BARRA and makes the
// rich-text box RTF read-only. Other controls are left as they are.
void Bloquea_Ventana(QWidget* ventana);

namespace servidor {

struct EstadoDocumento {
    bool encontrado = false;  // the document is in PRO_DOCUMENTOS_FICHEROS of the project
    QString referencia;
    int bis = 0;
    bool copia = false;       // its ownership mark here is "C"
};

// The widget-free part of Comprueba_Estado_Documento_Master, on the global connection and the open project.
EstadoDocumento estadoDocumento(const QString& tipo, long long idDocumento);

}  // namespace servidor
