-- Who saved a record last, for the refusal that names him when a save finds the record changed since the
-- window read it. GRABADO_POR holds the user's code of the session that wrote the row (its account's name
-- before '$'); only the server writes it: whatever a statement or a copy sends is replaced, so no session
-- can put another user's name there. A copy by the synchronisation names the user whose run brought it.

ALTER TABLE USU_CLIENTES ADD COLUMN IF NOT EXISTS GRABADO_POR VARCHAR(80) NULL;
ALTER TABLE USU_AUDITORES ADD COLUMN IF NOT EXISTS GRABADO_POR VARCHAR(80) NULL;
ALTER TABLE PRO_RIESGOS ADD COLUMN IF NOT EXISTS GRABADO_POR VARCHAR(80) NULL;
ALTER TABLE PRO_CONTROLES ADD COLUMN IF NOT EXISTS GRABADO_POR VARCHAR(80) NULL;
ALTER TABLE USU_PROYECTOS ADD COLUMN IF NOT EXISTS GRABADO_POR VARCHAR(80) NULL;

-- A journal entry has no row of its own: the entry windows' last save of each entry is kept here, with the
-- print of the entry's lines it left (HUELLA, hex; empty when the save deleted it). A refusal names the
-- author only while the entry is still as that save left it; a load or a copy since changes the print.
CREATE TABLE IF NOT EXISTS PRO_ASIENTOS_GRABADOS (
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  NUMERO_ASIENTO INT NOT NULL,
  HUELLA VARCHAR(64) NOT NULL,
  GRABADO_POR VARCHAR(80) NULL,
  PRIMARY KEY (ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER $$
-- The two triggers that write GRABADO_POR on table `pTabla` of the database in use, made again.
DROP PROCEDURE IF EXISTS VELMO_AUTOR_ULTIMO_TABLA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_AUTOR_ULTIMO_TABLA(IN pTabla VARCHAR(64))
SQL SECURITY INVOKER
BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE vCuerpo TEXT DEFAULT
    ' FOR EACH ROW SET NEW.GRABADO_POR = LEFT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), ''@'', 1), ''$'', 1), 80)';
  DECLARE vTabla TEXT DEFAULT CONCAT('`', REPLACE(pTabla, '`', '``'), '`');
  DECLARE vIns TEXT DEFAULT CONCAT('`', REPLACE(CONCAT('TG_', pTabla, '_GRABADO_INS'), '`', '``'), '`');
  DECLARE vUpd TEXT DEFAULT CONCAT('`', REPLACE(CONCAT('TG_', pTabla, '_GRABADO_UPD'), '`', '``'), '`');
  SET vSql = CONCAT('DROP TRIGGER IF EXISTS ', vIns);
  EXECUTE IMMEDIATE vSql;
  SET vSql = CONCAT('CREATE TRIGGER ', vIns, ' BEFORE INSERT ON ', vTabla, vCuerpo);
  EXECUTE IMMEDIATE vSql;
  SET vSql = CONCAT('DROP TRIGGER IF EXISTS ', vUpd);
  EXECUTE IMMEDIATE vSql;
  SET vSql = CONCAT('CREATE TRIGGER ', vUpd, ' BEFORE UPDATE ON ', vTabla, vCuerpo);
  EXECUTE IMMEDIATE vSql;
END$$
DELIMITER ;

CALL VELMO_AUTOR_ULTIMO_TABLA('USU_CLIENTES');
CALL VELMO_AUTOR_ULTIMO_TABLA('USU_AUDITORES');
CALL VELMO_AUTOR_ULTIMO_TABLA('PRO_RIESGOS');
CALL VELMO_AUTOR_ULTIMO_TABLA('PRO_CONTROLES');
CALL VELMO_AUTOR_ULTIMO_TABLA('USU_PROYECTOS');
CALL VELMO_AUTOR_ULTIMO_TABLA('PRO_ASIENTOS_GRABADOS');
