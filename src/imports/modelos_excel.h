#pragma once
// Import models of the spreadsheet import: under a code, the window's options and the target field of
// each sheet column (USU_MODELOS_IMPORTACION_CAB and _DET). Models belong to the installation.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Conexion;

namespace modelos_excel {

constexpr int kLargoCodigo = 25;

struct Columna {
    QString descripcion;  // the column's name in the assignment grid
    int campo = -1;       // the target field key; -1 "No aplica"
};

struct Modelo {
    QString codigo;
    QString descripcion;
    QString tipo;               // "DIARIO" or "SUBCUENTAS"
    bool filaUno = false;       // FILA_UNO "S"
    bool puntoDecimal = false;  // FORMATO_NUMEROS "1"
    int formatoFechas = 1;
    bool signo = false;
    bool columnaDH = false;
    bool decimalesCtas = false;
    QList<Columna> columnas;  // ORDEN 1 onwards
};

// The code as it is stored: trimmed and in upper case.
QString normalizaCodigo(const QString& texto);

// The codes of the models of kind `tipo`, in order.
QStringList lista(Conexion& con, const QString& tipo);

bool existe(Conexion& con, const QString& codigo);

// The model `codigo`: nullopt when it has no header row; its columns empty when it has no detail rows.
// Null columns read as the window's defaults.
std::optional<Modelo> lee(Conexion& con, const QString& codigo);

// Writes `m` under its code (normalised), replacing a model of that code: the old header and rows go
// and the new ones come in one transaction, so a failed save leaves the old model whole. An empty
// description is stored as "Modelo de importación: " and the code; a column without a target as -1.
void guarda(Conexion& con, const Modelo& m);

// Removes the model's header and rows in one transaction.
void elimina(Conexion& con, const QString& codigo);

}  // namespace modelos_excel
