-- Spreadsheet import models: option settings and column assignment under a code.

CREATE TABLE IF NOT EXISTS USU_MODELOS_IMPORTACION_CAB (
  CODIGO VARCHAR(25) NOT NULL,
  DESCRIPCION VARCHAR(255) NULL,
  TIPO VARCHAR(20) NULL,
  FILA_UNO VARCHAR(1) NULL,
  FORMATO_NUMEROS VARCHAR(1) NULL,
  FORMATO_FECHAS INT NULL,
  DEBE_HABER_SIGNO SMALLINT NULL DEFAULT 0,
  DEBE_HABER_COLUMNA SMALLINT NULL DEFAULT 0,
  DECIMALES_CTAS SMALLINT NULL DEFAULT 0,
  COMENTARIOS VARCHAR(255) NULL,
  PRIMARY KEY (CODIGO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS USU_MODELOS_IMPORTACION_DET (
  CODIGO VARCHAR(25) NOT NULL,
  ORDEN INT NOT NULL,
  DESCRIPCION VARCHAR(255) NULL,
  CAMPO_ASTOS INT NULL DEFAULT -1,
  PRIMARY KEY (CODIGO, ORDEN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The review's figures of a journal version, gathered by the file load in its one reading of the file
-- (src/imports/resumen_diario.h): header rows 'K' (the accounts were gathered) and 'E' (the entries were
-- gathered, FALTAN the entry numbers missing between the first and the last) at ORDEN 0 and 1, then one
-- row 'C' per account as sent (its debit and credit sums) and one row 'A' per entry that does not balance
-- or carries no amount. Valid only for the register row ID_REGISTRO of PRO_IMPORT_EXPORT.
CREATE TABLE IF NOT EXISTS PRO_RESUMEN_ASIENTOS_IMPORTADOS (
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  ORDEN INT NOT NULL,
  ID_REGISTRO INT NOT NULL,
  CLASE VARCHAR(1) NOT NULL,
  CUENTA VARCHAR(50) NULL,
  NUMERO_ASIENTO INT NULL,
  IMPORTE_DEBE DECIMAL(30,2) NULL,
  IMPORTE_HABER DECIMAL(30,2) NULL,
  SIN_IMPORTES SMALLINT NULL,
  FALTAN BIGINT NULL,
  PRIMARY KEY (ID_PROYECTO, AGNO, VERSION, ORDEN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The journal lines a text import loaded straight into the journal table, still waiting for their review
-- and commit: the lines of version VERSION with identifiers from ID_DESDE to ID_HASTA (LINEAS of them),
-- loaded with the register row ID_REGISTRO of PRO_IMPORT_EXPORT (another load of the version since, from a
-- workbook, makes them stale).
-- The journal's views leave those lines out (the readers see the version as it was until the commit) and
-- PRO_CON_DATOS_ASIENTOS_PENDIENTES shows them alone, to the review. The commit removes this row, with the
-- version's former lines, in one transaction: the lines are written once and never copied.
CREATE TABLE IF NOT EXISTS PRO_ASIENTOS_PENDIENTES (
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  ID_DESDE INT NOT NULL,
  ID_HASTA INT NOT NULL,
  LINEAS BIGINT NOT NULL,
  ID_REGISTRO INT NOT NULL,
  ENTERA TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_PROYECTO, AGNO, VERSION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
-- ENTERA: the load that wrote the mark saw every one of its LINEAS lines committed, each naming its load
-- (TANDA = ID_DESDE); with 0 the review and the commit count them. A load spread over several sessions
-- commits its mark before its parts and sets it once they are all in: a program that ended between leaves 0.
ALTER TABLE PRO_ASIENTOS_PENDIENTES ADD COLUMN IF NOT EXISTS ENTERA TINYINT NOT NULL DEFAULT 0;

-- The journal lines a commit took out of a version: the lines of version VERSION with identifiers up to
-- ID_HASTA are no longer the version's. The journal's views leave them out from the commit on, and they are
-- deleted after it, a few thousand at a time, by the program that committed (by the next commit or import
-- of the project when that program ended first): the commit of a version replaced over the same number
-- writes this row instead of deleting its former lines in the user's wait.
CREATE TABLE IF NOT EXISTS PRO_ASIENTOS_RETIRADOS (
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  ID_HASTA INT NOT NULL,
  PRIMARY KEY (ID_PROYECTO, AGNO, VERSION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The load whose lines are a version's journal now (TANDA of PRO_CON_DATOS_ASIENTOS: the load's first ID),
-- written by the commit of an import's load; a version without a row has its lines of load 0. The lines
-- of another load of the version are a load waiting for its commit or lines the commit of a later one took
-- out (PRO_ASIENTOS_PENDIENTES, PRO_ASIENTOS_RETIRADOS); a read of the version's balances asks for the
-- current load's lines alone and so passes none of them in the journal's account index.
CREATE TABLE IF NOT EXISTS PRO_ASIENTOS_TANDAS (
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  TANDA INT NOT NULL,
  PRIMARY KEY (ID_PROYECTO, AGNO, VERSION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The register row of a journal load over a version that already has one (PRO_IMPORT_EXPORT's layout): it
-- waits here, named by ID_REGISTRO of the load's PRO_ASIENTOS_PENDIENTES row, while the readers still see
-- the version's former lines, and the commit of the load's lines puts it in the register in place of the
-- version's row. A load refused, abandoned or cut short leaves the register describing what the journal
-- holds; the next load of the version, or the version's deletion, takes the row away.
CREATE TABLE IF NOT EXISTS PRO_IMPORT_EXPORT_EN_ESPERA LIKE PRO_IMPORT_EXPORT;

DELIMITER $$

-- A project goes with the journal lines its imports left waiting: the deletion of its journal (which sees
-- only the committed lines) would leave them behind, out of every reader's sight.
CREATE TRIGGER IF NOT EXISTS TD_USU_PROYECTOS_ASIENTOS_PENDIENTES AFTER DELETE ON USU_PROYECTOS FOR EACH ROW
BEGIN
  DELETE J FROM PRO_CON_DATOS_ASIENTOS J
    JOIN PRO_ASIENTOS_PENDIENTES P
      ON P.ID_PROYECTO = J.ID_PROYECTO AND P.AGNO = J.AGNO AND P.VERSION = J.VERSION AND J.ID BETWEEN P.ID_DESDE AND P.ID_HASTA
   WHERE J.ID_PROYECTO = OLD.ID;
  DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = OLD.ID;
END$$

-- and with the lines its commits took out of their versions and that are not deleted yet
CREATE TRIGGER IF NOT EXISTS TD_USU_PROYECTOS_ASIENTOS_RETIRADOS AFTER DELETE ON USU_PROYECTOS FOR EACH ROW
BEGIN
  DELETE J FROM PRO_CON_DATOS_ASIENTOS J
    JOIN PRO_ASIENTOS_RETIRADOS R
      ON R.ID_PROYECTO = J.ID_PROYECTO AND R.AGNO = J.AGNO AND R.VERSION = J.VERSION AND J.ID <= R.ID_HASTA
   WHERE J.ID_PROYECTO = OLD.ID;
  DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = OLD.ID;
END$$

-- and with the record of its versions' current loads
CREATE TRIGGER IF NOT EXISTS TD_USU_PROYECTOS_ASIENTOS_TANDAS AFTER DELETE ON USU_PROYECTOS FOR EACH ROW
BEGIN
  DELETE FROM PRO_ASIENTOS_TANDAS WHERE ID_PROYECTO = OLD.ID;
END$$

-- and with the register rows of its loads still waiting for their commit
CREATE TRIGGER IF NOT EXISTS TD_USU_PROYECTOS_REGISTRO_EN_ESPERA AFTER DELETE ON USU_PROYECTOS FOR EACH ROW
BEGIN
  DELETE FROM PRO_IMPORT_EXPORT_EN_ESPERA WHERE ID_PROYECTO = OLD.ID;
END$$

DELIMITER ;

-- Who is importing into a project now: the session CONEXION of user USUARIO, since INICIO. Written by the
-- import that holds the project's import lock (a server named lock), read by the one that waits for it
-- (which takes the row of the session the server says holds the lock: a row left by a program that ended
-- names a session that holds nothing).
CREATE TABLE IF NOT EXISTS PRO_IMPORTACIONES_EN_CURSO (
  ID_PROYECTO INT NOT NULL,
  CONEXION BIGINT NOT NULL,
  USUARIO VARCHAR(50) NULL,
  INICIO DATETIME NULL,
  PRIMARY KEY (ID_PROYECTO, CONEXION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
