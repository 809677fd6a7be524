#pragma once
// Stored statements: texts kept by code and validity dates in APP_SQLS, with nested "@SQL_<code>"
// references, completed by placeholder substitution.
#include <QString>

// Values for the placeholders of a stored statement; a caller sets the fields its statement needs.
struct Parametros_SQL {
    QString USUARIO_1;
    QString PASSWORD_1;
    QString FECHA_1;
    QString FECHA_2;
    int AÑO_1 = 0;
    int MES_1 = 0;
    int VERSION_1 = 0;
    int FORMATO_FECHA = 0;
    int NUMERO_1 = 0;
    int NUMERO_2 = 0;
    int NUMERO_3 = 0;
    int NUMERO_4 = 0;
    QString TABLA;
    QString CADENA_1, CADENA_2, CADENA_3, CADENA_4, CADENA_5, CADENA_6, CADENA_7, CADENA_8, CADENA_9;
    long long ID_64 = 0;  // carried for the callers; not a placeholder
    int FACTURACION_1 = 0;
    QString CADENA_PREVIA_1;
    QString TIPOS_LANZADOS_1;
    QString PROYECTO_1;
    QString PLAN_1;
    QString CUENTAS_1;
    QString ASIENTOS_1;
};

// The text of `codigo` valid on `fecha` with its "@SQL_" references expanded; empty when the code has
// no row for the date (with the not-found message unless `silencioso`). `fecha` that is not a date is
// replaced by today's date, handed back in dd/mm/yyyy form. `tipo` is set to 0 and `marca` to true.
// A reference that leads back to a statement being expanded is reported and left empty.
QString Dame_SQL_Maestra(const QString& codigo, int& tipo, bool& marca, QString& fecha, bool silencioso);
QString Dame_SQL_Maestra(const QString& codigo);

// `texto` with its placeholders replaced in one pass: values go in as they are (the stored statements
// carry their own quotes) and are never searched again, so a value holding "@TABLA" or "@USUARIO_1"
// stays as it is. "@USUARIO_1" takes the record's USUARIO_1. A FECHA_1 or FECHA_2 that is not a date
// goes to the handler; when it lets the caller go on, the placeholders that needed it stay unchanged.
QString Reemplaza_Parametros(const QString& texto, const Parametros_SQL& p);
