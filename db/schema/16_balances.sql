-- Working balances: a block's balance and the result line sum the journal of one project, year and
-- version by account; with the amounts (and the entry number the result leaves out) in the index, those
-- sums read the index alone instead of one table row per journal line.
CREATE INDEX IF NOT EXISTS IX_PRO_CON_DATOS_ASIENTOS_SALDOS
  ON PRO_CON_DATOS_ASIENTOS (ID_PROYECTO, AGNO, VERSION, CUENTA, NUMERO_ASIENTO, IMPORTE_DEBE, IMPORTE_HABER);
