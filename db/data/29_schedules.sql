-- Lead schedules: the stored statement of the balances of a schedule's accounts for one data source.
-- One row per schedule account, block and entry mark: the signed total (debit minus credit) of the
-- source's entries whose account starts with the schedule's account, leaving out the source's
-- regularisation and closing entries (@CUENTAS_1, whole numbers). The program fills the text values as
-- quoted literals of the connection (@PLAN_1, @CADENA_1, @CADENA_2 and the account lists @CADENA_6 and
-- @CADENA_7) and the identifiers as numbers, so the statement carries no quotes of its own. @CADENA_8 is
-- the program's condition on A.CUENTA, one LIKE of a quoted constant prefix per schedule account. The
-- journal is read once, first (STRAIGHT_JOIN), each entry matched against the schedule's few accounts:
-- with the schedule first the server would read the whole version once per account; the prefixes let
-- it read only those accounts' entries through the account index when they are few.

DELETE FROM APP_SQLS WHERE PROCESO = 'SUMARIAS';

INSERT INTO APP_SQLS (CODIGO, SENTENCIA_SQL, PROCESO, ORDEN) VALUES
('SEL_SALDOS_CUENTAS_SUMARIAS_TODAS',
 'SELECT D.CUENTA, D.BLOQUE, A.MARCA, SUM(A.IMPORTE_DEBE - A.IMPORTE_HABER) AS TOTAL_SALDO FROM PRO_CON_DATOS_ASIENTOS A STRAIGHT_JOIN PRO_CON_SUMARIA_II_DET D ON LEFT(A.CUENTA, CHAR_LENGTH(D.CUENTA)) = D.CUENTA WHERE A.ID_PROYECTO = @PROYECTO_1 AND A.AGNO = @AÑO_1 AND A.VERSION = @VERSION_1 AND (@CADENA_8) AND D.ID_PROYECTO = @CADENA_4 AND D.COD_PLAN = @PLAN_1 AND D.COD_GRUPO = @CADENA_2 AND D.CODIGO = @CADENA_1 AND D.CUENTA IN (@CADENA_6, @CADENA_7) AND COALESCE(A.NUMERO_ASIENTO, -2) NOT IN (@CUENTAS_1) GROUP BY D.CUENTA, D.BLOQUE, A.MARCA ORDER BY D.CUENTA, D.BLOQUE, A.MARCA',
 'SUMARIAS', 1);
