-- Working and official balances: the stored statements of the line computation and of the official
-- balance files. Every statement filters by project, year and version; the amounts are DECIMAL sums.
-- TOTAL_GRUPOS_1-5_6-7_REG_BAL: GRUPO 1 is the year's result, credit minus debit of groups 6 and 7
-- without the excluded entries (in a balanced journal, the debit minus credit of groups 1 to 5). It
-- names the journal's account index, which holds the entry number and the amounts: left to itself the
-- server reads the whole version's rows by primary key instead (1M lines: 0.72 s against 0.44 s).
-- While an installation keeps this very text, the working balance takes its figure from its own read
-- of the accounts' balances (the program reads the text from this file to know it); an edited text runs.
-- SEL_SALDOS_BALANCE_OFICIAL_*: one row per official code of the plan's accounts (COD_DE for the normal
-- balance, COD_DE_AB for the abridged one) with the debit minus credit of its accounts; @CADENA_1 is
-- 'TODAS' or one code.

DELETE FROM APP_SQLS WHERE PROCESO = 'BALANCES';
INSERT INTO APP_SQLS (CODIGO, SENTENCIA_SQL, PROCESO, ORDEN) VALUES
('TOTAL_GRUPOS_1-5_6-7_REG_BAL',
 'SELECT 1 AS GRUPO, COALESCE(SUM(IMPORTE_HABER) - SUM(IMPORTE_DEBE), 0) AS SALDO FROM PRO_CON_DATOS_ASIENTOS FORCE INDEX (IX_PRO_CON_DATOS_ASIENTOS_CUENTA) WHERE ID_PROYECTO = @PROYECTO_1 AND AGNO = @AÑO_1 AND VERSION = @VERSION_1 AND CUENTA >= ''6'' AND CUENTA < ''8'' AND COALESCE(NUMERO_ASIENTO, -2) NOT IN (@CUENTAS_1)',
 'BALANCES', 1),
('SEL_SALDOS_BALANCE_OFICIAL_NORMAL',
 'SELECT C.COD_DE, SUM(A.IMPORTE_DEBE) - SUM(A.IMPORTE_HABER) AS SALDO FROM PRO_CON_DATOS_ASIENTOS A JOIN PRO_CON_CUENTAS_CONTABLES C ON C.ID_PROYECTO = A.ID_PROYECTO AND C.COD_PLAN = ''@PLAN_1'' AND C.CODIGO = A.CUENTA WHERE A.ID_PROYECTO = @PROYECTO_1 AND A.AGNO = @AÑO_1 AND A.VERSION = @VERSION_1 AND C.COD_DE IS NOT NULL AND C.COD_DE <> '''' AND (''@CADENA_1'' = ''TODAS'' OR C.COD_DE = ''@CADENA_1'') GROUP BY C.COD_DE ORDER BY C.COD_DE',
 'BALANCES', 2),
('SEL_SALDOS_BALANCE_OFICIAL_ABREVIADO',
 'SELECT C.COD_DE_AB AS COD_DE, SUM(A.IMPORTE_DEBE) - SUM(A.IMPORTE_HABER) AS SALDO FROM PRO_CON_DATOS_ASIENTOS A JOIN PRO_CON_CUENTAS_CONTABLES C ON C.ID_PROYECTO = A.ID_PROYECTO AND C.COD_PLAN = ''@PLAN_1'' AND C.CODIGO = A.CUENTA WHERE A.ID_PROYECTO = @PROYECTO_1 AND A.AGNO = @AÑO_1 AND A.VERSION = @VERSION_1 AND C.COD_DE_AB IS NOT NULL AND C.COD_DE_AB <> '''' AND (''@CADENA_1'' = ''TODAS'' OR C.COD_DE_AB = ''@CADENA_1'') GROUP BY C.COD_DE_AB ORDER BY C.COD_DE_AB',
 'BALANCES', 3);
