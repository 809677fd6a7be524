-- Ledger viewer: an account's lines in entry order (the ledger of one account, and the entries that
-- touch it) straight from the index, without sorting the account's lines.
CREATE INDEX IF NOT EXISTS IX_PRO_CON_DATOS_ASIENTOS_CUENTA_ASIENTO
  ON PRO_CON_DATOS_ASIENTOS (ID_PROYECTO, AGNO, VERSION, CUENTA, NUMERO_ASIENTO);
