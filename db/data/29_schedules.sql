-- Lead schedules: the stored statement of the balances of a schedule's accounts for one data source.
-- One row per schedule account, block and entry mark: the signed total (debit minus credit) of the
-- source's entries that belong to the schedule's account, leaving out the source's regularisation and
-- closing entries (in the read @CADENA_8 below); the program leaves out the proposed entries by their mark.
-- An entry belongs to the longest account of its block that starts its code: with 430 and 4300 in one
-- block, 4300 holds the 4300... entries and 430 the other 430... ones, so the block counts each entry once.
-- The schedule code (@CADENA_1) names the second-level blocks placed under it when it is a first-level
-- schedule (documents are made per first-level schedule), else its own blocks. The program fills the text
-- values as quoted literals of the connection (@PLAN_1, @CADENA_1, @CADENA_2 and the account lists
-- @CADENA_6 and @CADENA_7) and the identifiers as numbers, so the statement carries no quotes of its own.
-- @CADENA_8 is the program's read of the source's entries (CUENTA, MARCA, SALDO): one grouped read per
-- schedule account, its code as a quoted constant prefix, joined by UNION ALL; each reads its range of the
-- journal's account index (left to itself the server reads the whole version by primary key) grouped by
-- mark alone, and leaves out the entries of the longer schedule accounts that start with it, so that every
-- entry reaches the match below once, under the longest schedule account that starts its code.

DELETE FROM APP_SQLS WHERE PROCESO = 'SUMARIAS';

INSERT INTO APP_SQLS (CODIGO, SENTENCIA_SQL, PROCESO, ORDEN) VALUES
('SEL_SALDOS_CUENTAS_SUMARIAS_TODAS',
 'SELECT D.CUENTA, D.BLOQUE, S.MARCA, SUM(S.SALDO) AS TOTAL_SALDO FROM (@CADENA_8) S JOIN PRO_CON_SUMARIA_II_DET D ON LEFT(S.CUENTA, CHAR_LENGTH(D.CUENTA)) = D.CUENTA WHERE D.ID_PROYECTO = @CADENA_4 AND D.COD_PLAN = @PLAN_1 AND D.COD_GRUPO = @CADENA_2 AND D.CUENTA <> '''' AND D.CUENTA IN (@CADENA_6, @CADENA_7) AND (EXISTS (SELECT 1 FROM PRO_CON_SUMARIA_DET T WHERE T.ID_PROYECTO = D.ID_PROYECTO AND T.COD_PLAN = D.COD_PLAN AND T.COD_GRUPO = D.COD_GRUPO AND T.COD_SUM_I = @CADENA_1 AND T.COD_SUM_II = D.CODIGO AND T.BLOQUE = D.BLOQUE) OR (D.CODIGO = @CADENA_1 AND NOT EXISTS (SELECT 1 FROM PRO_CON_SUMARIA_DET T WHERE T.ID_PROYECTO = D.ID_PROYECTO AND T.COD_PLAN = D.COD_PLAN AND T.COD_GRUPO = D.COD_GRUPO AND T.COD_SUM_I = @CADENA_1))) AND NOT EXISTS (SELECT 1 FROM PRO_CON_SUMARIA_II_DET L WHERE L.ID_PROYECTO = D.ID_PROYECTO AND L.COD_PLAN = D.COD_PLAN AND L.COD_GRUPO = D.COD_GRUPO AND L.CODIGO = D.CODIGO AND L.BLOQUE = D.BLOQUE AND CHAR_LENGTH(L.CUENTA) > CHAR_LENGTH(D.CUENTA) AND LEFT(S.CUENTA, CHAR_LENGTH(L.CUENTA)) = L.CUENTA) GROUP BY D.CUENTA, D.BLOQUE, S.MARCA ORDER BY D.CUENTA, D.BLOQUE, S.MARCA',
 'SUMARIAS', 1);
