#pragma once
// Conditions of the filter: a column of the catalogue, an operator and the value as the user typed it.
// The typed value is checked against the column's type and reaches the statement only as a bound
// parameter; the conditions join with AND and OR by SQL's own precedence, as they are written.
#include "query/catalogo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace filtro {

enum class Operador { Igual, Mayor, Menor, MayorOIgual, MenorOIgual, Distinto, EmpiezaPor, TerminaPor, Contiene };
enum class Enlace { Ninguno, Y, O };  // how a condition joins the ones before it

// The operators as the user picks them, in this order: "Igual" ... "Contiene".
const QStringList& nombresOperadores();
QString nombreOperador(Operador op);
std::optional<Operador> operadorPorNombre(const QString& nombre);
bool esComparacionDeTexto(Operador op);  // the three "like" operators

struct Condicion {
    Enlace enlace = Enlace::Ninguno;
    QString columna;
    Operador operador = Operador::Igual;
    QString valor;  // as typed
    bool operator==(const Condicion&) const = default;
};

inline const QString kMensajeNumero = QStringLiteral("DEBE INTRODUCIR UN NUMERO");
inline const QString kMensajeFecha = QStringLiteral("DEBE DE INTRODUCIR UN FORMATO FECHA DD/MM/AAAA");

// A number typed the Spanish way ("1.234,56", "-0,5", "12", "1.234") as plain decimal text ("1234.56"),
// by the program's one rule for typed numbers (platform/decimal/typed_amount.h); nullopt when it is none.
std::optional<QString> leerNumero(const QString& texto);
// A date typed as dd/mm/yyyy (one-digit day and month allowed); nullopt when it is no real date.
std::optional<QDate> leerFecha(const QString& texto);

// The value ready for the statement, or the message that refuses it (empty when accepted).
struct ValorCondicion {
    QString mensaje;
    QVariant parametro;
    bool comoDecimal = false;  // bound as text and compared as an exact decimal
};
ValorCondicion comprobarValor(TipoCampo tipo, Operador op, const QString& texto);

// The condition as the conditions box shows it: NOMBRE = 'Ana', ID > 5, NOMBRE like '%Ana%'.
QString textoCondicion(const Condicion& c, TipoCampo tipo);

// A condition as the conditions box shows it to the user: the column's caption, the operator's name and the
// value (a text between double quotes; for a column with a value list, `mostrado`, the value's description).
QString textoVisible(const Condicion& c, const ColumnaCatalogo* col, const QString& mostrado = {});
// The conditions one per line, each further line starting with " AND " or " OR ".
QString textoCondiciones(const QVector<Condicion>& condiciones, const Catalogo& cat, const QString& salto);

// The WHERE part with "?" for each value, appending the values to `parametros`. `prefijo` qualifies the
// column names ("A." in a join). Raises ErrorEjecucion 13 for a column not offered or a refused value.
QString sqlCondiciones(const QVector<Condicion>& condiciones, const Catalogo& cat, const QString& prefijo,
                       QVector<QVariant>& parametros);

// Changes of the conditions list as the buttons make them.
void anadirCondicion(QVector<Condicion>& condiciones, Condicion c, Enlace enlace);
void borrarUltimaCondicion(QVector<Condicion>& condiciones);

}  // namespace filtro
