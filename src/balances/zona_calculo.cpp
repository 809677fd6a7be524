#include "balances/zona_calculo.h"

#include "core/conexion.h"
#include "schedules/comentarios_sumaria.h"

namespace zona_calculo {

namespace {

const QString kZonaClave = QStringLiteral(
    "COD_PLAN = ? AND COD_PLAN_VERSION = ? AND COD_GRUPO = ? AND COD_BALANCE = ? AND ID_PROYECTO = ? "
    "AND ID_AUDITOR = ?");

QVector<QVariant> zonaClave(const balance_trabajo::ParametrosBalance& p)
{
    return {p.codPlan, p.actual.version, p.codGrupo, p.codBalance, p.idProyectoActual, p.idAuditor};
}

}  // namespace

bool dentro(const QVector<hoja_balance::LimitePagina>& limites, int hoja, int fila, int columna)
{
    if (hoja < 1 || hoja >= limites.size() || limites[hoja].Columna_Inicio.isEmpty())
        return false;
    const auto& l = limites[hoja];
    return fila >= l.Fila_Inicio_Calculo && fila <= l.Fila_Fin_Calculo && columna >= 1 && columna <= 8;
}

int Cargar_Zona_Calculo(Conexion& con, spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
                        const QVector<hoja_balance::LimitePagina>& limites)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT HOJA, FILA, COLUMNA, VALOR FROM PRO_CON_BALANCES_COMENTARIOS WHERE ") +
                         kZonaClave + QStringLiteral(" ORDER BY HOJA, FILA, COLUMNA"),
                     zonaClave(p));
    int escritas = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int hoja = rs.Fields(0).toInt();
        const int fila = rs.Fields(1).toInt();
        const auto col = spreadsheet::columnFromLetters(rs.Fields(2).toString().trimmed().toUpper());
        if (!col || hoja > libro.sheetCount() || !dentro(limites, hoja, fila, *col + 1))
            continue;
        comentarios_sumaria::ponValorGuardado(libro, hoja - 1, {fila - 1, *col}, rs.Fields(3).toString());
        ++escritas;
    }
    return escritas;
}

int guardar(Conexion& con, const spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
            const QVector<hoja_balance::LimitePagina>& limites)
{
    Transaccion t(con);
    con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_BALANCES_COMENTARIOS WHERE ") + kZonaClave, zonaClave(p));
    int escritas = 0;
    for (int hoja = 1; hoja < limites.size() && hoja <= libro.sheetCount(); ++hoja) {
        const auto& l = limites[hoja];
        if (l.Columna_Inicio.isEmpty())
            continue;
        for (int fila = l.Fila_Inicio_Calculo; fila <= l.Fila_Fin_Calculo; ++fila) {
            for (int col = 1; col <= 8; ++col) {
                const QString valor = comentarios_sumaria::valorGuardado(libro, hoja - 1, {fila - 1, col - 1});
                if (valor.isEmpty())
                    continue;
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
