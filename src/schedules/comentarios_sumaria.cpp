#include "schedules/comentarios_sumaria.h"

#include "core/conexion.h"
#include "platform/decimal/decimal_value.h"
#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/workbook.h"

namespace comentarios_sumaria {

namespace {

const QString kCondicionComentarios = QStringLiteral(
    " WHERE COD_PLAN = ? AND COD_PLAN_VERSION = ? AND COD_GRUPO = ? AND COD_SUM = ? AND ID_PROYECTO = ? AND "
    "ID_AUDITOR = ?");

QVector<QVariant> parametrosClave(const Clave& k)
{
    return {k.plan, k.version, k.grupo, k.sumaria, k.proyecto, k.auditor};
}

void anadeCelda(const spreadsheet::Workbook& b, int hoja, int fila, int columna, std::vector<Celda>& out)
{
    const QString valor = valorGuardado(b, hoja, {fila - 1, columna - 1});
    if (valor.isEmpty())
        return;
    out.push_back({hoja + 1, fila, hoja_sumaria::Dame_Letra_Columna(columna), valor});
}

}  // namespace

QLocale localeComentarios()
{
    return QLocale(QLocale::Spanish, QLocale::Spain);
}

QString valorGuardado(const spreadsheet::Workbook& b, int hoja, spreadsheet::CellRef c)
{
    if (b.hasFormula(hoja, c))
        return QStringLiteral("=") + b.formula(hoja, c);
    const spreadsheet::CellValue v = b.value(hoja, c);
    switch (v.kind) {
        case spreadsheet::CellKind::Empty:
            return {};
        case spreadsheet::CellKind::Number:
            // The shortest text that reads back as the same double: the shown rounding never reaches it.
            return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
        case spreadsheet::CellKind::Text:
        case spreadsheet::CellKind::Error:
            return v.text;
        case spreadsheet::CellKind::Boolean:
            break;
    }
    return b.displayText(hoja, c, localeComentarios());
}

void ponValorGuardado(spreadsheet::Workbook& b, int hoja, spreadsheet::CellRef ref, const QString& valor)
{
    if (valor.startsWith(QLatin1Char('='))) {
        try {
            b.setFormula(hoja, ref, valor.mid(1));
            return;
        } catch (const spreadsheet::Error&) {
            // A formula the engine cannot read is kept as the text the user saved.
        }
    } else if (const std::optional<double> n = decimal_value::toDouble(valor.trimmed()); n) {
        b.setNumber(hoja, ref, *n);
        return;
    }
    b.setText(hoja, ref, valor);
}

std::vector<Celda> leer(Conexion& con, const Clave& clave)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT HOJA, FILA, COLUMNA, VALOR FROM PRO_CON_SUMARIAS_COMENTARIOS") + kCondicionComentarios,
        parametrosClave(clave));
    std::vector<Celda> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toString(), rs.Fields(3).toString()});
    return out;
}

void Cargar_Zona_Calculo(spreadsheet::Workbook& b, const std::vector<Celda>& celdas)
{
    for (const Celda& c : celdas) {
        const std::optional<int> col = spreadsheet::columnFromLetters(c.columna);
        if (c.hoja < 1 || c.hoja > b.sheetCount() || c.fila < 1 || !col)
            continue;
        ponValorGuardado(b, c.hoja - 1, {c.fila - 1, *col}, c.valor);
    }
}

std::vector<Celda> celdasAGuardar(const spreadsheet::Workbook& b, const hoja_sumaria::Geometria& g)
{
    std::vector<Celda> out;
    for (int hoja = 0; hoja < b.sheetCount(); ++hoja) {
        for (int fila = g.Fila_Inicio_Zona; fila <= g.Fila_Fin_Zona; ++fila)
            for (int col = 1; col <= 11; ++col)
                anadeCelda(b, hoja, fila, col, out);
        for (int fila = g.Fila_Cabecera; fila < g.Fila_Inicio_Zona; ++fila)
            for (int col : {3, 4, 9})
                anadeCelda(b, hoja, fila, col, out);
    }
    return out;
}

void guardar(Conexion& con, const Clave& clave, const std::vector<Celda>& celdas)
{
    Reintenta_Transaccion(con, [&] {
        con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_SUMARIAS_COMENTARIOS") + kCondicionComentarios,
                    parametrosClave(clave));
        for (const Celda& c : celdas)
            con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_SUMARIAS_COMENTARIOS (ID_PROYECTO, ID_AUDITOR, COD_PLAN, "
                                       "COD_PLAN_VERSION, COD_GRUPO, COD_SUM, HOJA, FILA, COLUMNA, VALOR) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {clave.proyecto, clave.auditor, clave.plan, clave.version, clave.grupo, clave.sumaria, c.hoja,
                         c.fila, c.columna, c.valor});
    });
}

}  // namespace comentarios_sumaria
