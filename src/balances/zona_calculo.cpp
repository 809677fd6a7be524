#include "balances/zona_calculo.h"

#include "core/conexion.h"
#include "platform/decimal/decimal_value.h"

namespace zona_calculo {

namespace {

const QString kZonaClave = QStringLiteral(
    "COD_PLAN = ? AND COD_PLAN_VERSION = ? AND COD_GRUPO = ? AND COD_BALANCE = ? AND ID_PROYECTO = ? "
    "AND ID_AUDITOR = ?");

QVector<QVariant> zonaClave(const balance_trabajo::ParametrosBalance& p)
{
    return {p.codPlan, p.actual.version, p.codGrupo, p.codBalance, p.idProyectoActual, p.idAuditor};
}

bool zonaDentro(const QVector<hoja_balance::LimitePagina>& limites, int hoja, int fila, int columna)
{
    if (hoja < 1 || hoja >= limites.size() || limites[hoja].Columna_Inicio.isEmpty())
        return false;
    const auto& l = limites[hoja];
    return fila >= l.Fila_Inicio_Calculo && fila <= l.Fila_Fin_Calculo && columna >= 1 && columna <= 8;
}

}  // namespace

int Cargar_Zona_Calculo(Conexion& con, spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
                        const QVector<hoja_balance::LimitePagina>& limites)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT HOJA, FILA, COLUMNA, VALOR FROM PRO_CON_BALANCES_COMENTARIOS WHERE ") +
                         kZonaClave + QStringLiteral(" ORDER BY HOJA, FILA, COLUMNA"),
                     zonaClave(p));
    const QLocale locale = hoja_balance::localeHoja();
    int escritas = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int hoja = rs.Fields(0).toInt();
        const int fila = rs.Fields(1).toInt();
        const auto col = spreadsheet::columnFromLetters(rs.Fields(2).toString().trimmed().toUpper());
        if (!col || hoja > libro.sheetCount() || !zonaDentro(limites, hoja, fila, *col + 1))
            continue;
        const QString valor = rs.Fields(3).toString();
        const spreadsheet::CellRef c{fila - 1, *col};
        if (valor.contains(QLatin1Char('=')))
            libro.setEntry(hoja - 1, c, valor, locale);
        else if (const auto n = decimal_value::toDouble(valor))
            libro.setNumber(hoja - 1, c, *n);
        else
            libro.setText(hoja - 1, c, valor);
        ++escritas;
    }
    return escritas;
}

int guardar(Conexion& con, const spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
            const QVector<hoja_balance::LimitePagina>& limites)
{
    const QLocale locale = hoja_balance::localeHoja();
    Transaccion t(con);
    con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_BALANCES_COMENTARIOS WHERE ") + kZonaClave, zonaClave(p));
    int escritas = 0;
    for (int hoja = 1; hoja < limites.size() && hoja <= libro.sheetCount(); ++hoja) {
        const auto& l = limites[hoja];
        if (l.Columna_Inicio.isEmpty())
            continue;
        for (int fila = l.Fila_Inicio_Calculo; fila <= l.Fila_Fin_Calculo; ++fila) {
            for (int col = 1; col <= 8; ++col) {
                const spreadsheet::CellRef c{fila - 1, col - 1};
                const QString mostrado = libro.displayText(hoja - 1, c, locale);
                if (mostrado.isEmpty())
                    continue;
                const QString valor =
                    libro.hasFormula(hoja - 1, c) ? QLatin1Char('=') + libro.formula(hoja - 1, c) : mostrado;
                con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_BALANCES_COMENTARIOS (ID_PROYECTO, ID_AUDITOR, "
                                           "COD_PLAN, COD_PLAN_VERSION, COD_GRUPO, COD_BALANCE, HOJA, FILA, COLUMNA, "
                                           "VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {p.idProyectoActual, p.idAuditor, p.codPlan, p.actual.version, p.codGrupo, p.codBalance,
                             hoja, fila, hoja_balance::Letra_Columna(col), valor});
                ++escritas;
            }
        }
    }
    t.commit();
    return escritas;
}

}  // namespace zona_calculo
