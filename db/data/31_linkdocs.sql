-- Linked documents: the stored statement of the balance of one lead-schedule block for one data set.
-- It returns one row per entry mark (MARCA, TOTAL_SALDO = debit minus credit); the program adds the rows up
-- and leaves out the proposed entries (AJP, REP), the lines without a mark and, without adjustments, REC.
-- The block's accounts come as two lists of quoted literals: @CADENA_6 the codes of three characters, the
-- major accounts, which cover the auxiliary accounts of the open project's plan (@CADENA_4, @PLAN_1) whose
-- parent they are, as the major-account values of a linked document do; @CADENA_7 the longer codes, which
-- are auxiliary accounts themselves. The block's accounts are gathered first (an account named both ways
-- counts once) and the journal is read through its account index for those accounts only. Left out: the opening
-- entry whose number is @CADENA_9, the lines marked @CADENA_PREVIA_1 and the entries listed in @CUENTAS_1
-- (whole numbers); 'TODAS' names none. The program fills every text as a literal quoted for the
-- connection and every identifier as a number, so the statement carries no quotes around placeholders.

DELETE FROM APP_SQLS WHERE PROCESO = 'DOCUMENTOS_VINCULADOS';

INSERT INTO APP_SQLS (CODIGO, SENTENCIA_SQL, PROCESO, ORDEN) VALUES
('SEL_SALDOS_CUENTAS_SUMARIAS_UNA',
 'SELECT A.MARCA, SUM(A.IMPORTE_DEBE - A.IMPORTE_HABER) AS TOTAL_SALDO FROM (SELECT C.CODIGO AS CUENTA FROM PRO_CON_CUENTAS_CONTABLES C WHERE C.ID_PROYECTO = @CADENA_4 AND C.COD_PLAN = @PLAN_1 AND C.CLASE_CTA = ''A'' AND C.CTA_PADRE IN (@CADENA_6) UNION SELECT D.CUENTA FROM PRO_CON_SUMARIA_II_DET D WHERE D.ID_PROYECTO = @CADENA_4 AND D.COD_PLAN = @PLAN_1 AND D.COD_GRUPO = @CADENA_2 AND D.CODIGO = @CADENA_1 AND D.BLOQUE = @CADENA_8 AND D.CUENTA IN (@CADENA_7)) K JOIN PRO_CON_DATOS_ASIENTOS A ON A.ID_PROYECTO = @PROYECTO_1 AND A.AGNO = @AÑO_1 AND A.VERSION = @VERSION_1 AND A.CUENTA = K.CUENTA WHERE (@CADENA_9 = ''TODAS'' OR COALESCE(A.NUMERO_ASIENTO, -2) <> @CADENA_9) AND (A.MARCA IS NULL OR A.MARCA <> @CADENA_PREVIA_1) AND COALESCE(A.NUMERO_ASIENTO, -2) NOT IN (@CUENTAS_1) GROUP BY A.MARCA ORDER BY A.MARCA',
 'DOCUMENTOS_VINCULADOS', 1);
