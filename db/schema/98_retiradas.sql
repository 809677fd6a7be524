-- The journal lines a commit took out of their version and that are not deleted yet
-- (PRO_ASIENTOS_RETIRADOS): the journal's views hide them from every account, so what counts a project's
-- rows before it goes (the project's deletion) asks here. The routine answers with one number, the lines
-- of that project, and nothing of the lines themselves; a project outside the caller's team counts 0 (the
-- retirement rows are read through their own view, which shows a member his team's projects alone).
DELIMITER $$

DROP PROCEDURE IF EXISTS VELMO_ASIENTOS_RETIRADOS$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_ASIENTOS_RETIRADOS(IN pProyecto INT)
SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE vBase VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', LEFT(DATABASE(), CHAR_LENGTH(DATABASE()) - 6),
                                                     DATABASE()), '`.');
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  EXECUTE IMMEDIATE CONCAT(
    'SELECT COUNT(*) FROM ', vBase, 'PRO_ASIENTOS_RETIRADOS R ',
    'JOIN ', vDatos, 'PRO_CON_DATOS_ASIENTOS J ',
    'ON J.ID_PROYECTO = R.ID_PROYECTO AND J.AGNO = R.AGNO AND J.VERSION = R.VERSION AND J.ID <= R.ID_HASTA ',
    'WHERE R.ID_PROYECTO = ?')
    USING COALESCE(pProyecto, 0);
END$$

DELIMITER ;

DELIMITER $$

-- Refuses, with the team's rule (VELMO_FUERA_DEL_EQUIPO), a caller who may not change project `pProyecto`
-- (VELMO_EN_EQUIPO: its team with every right, or an administrator): the routines below act on the
-- journal's table itself for him, past the view's checks.
DROP PROCEDURE IF EXISTS VELMO_EXIGE_EQUIPO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_EXIGE_EQUIPO(IN pProyecto INT)
SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(410) DEFAULT CONCAT(VELMO_NOMBRE_SQL(IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                                 CONCAT(DATABASE(), '_datos'))), '.');
  SET @velmo_exige_equipo = NULL;
  EXECUTE IMMEDIATE CONCAT('SELECT ', vDatos, 'VELMO_EN_EQUIPO(?) INTO @velmo_exige_equipo') USING pProyecto;
  IF COALESCE(@velmo_exige_equipo, 0) = 0 THEN
    SET @velmo_exige_equipo = NULL;
    CALL VELMO_FUERA_DEL_EQUIPO();
  END IF;
  SET @velmo_exige_equipo = NULL;
END$$

-- One step of the deletion of a version's retired lines: of version `pVersion` of year `pAgno` of project
-- `pProyecto`, the lines with identifiers up to `pHasta`, `pCuantas` at most, deleted from the journal's
-- table itself (through the journal's view every deleted line would pay the view's checks, a fifth of the
-- deletion's cost). Only while the version's row of PRO_ASIENTOS_RETIRADOS covers `pHasta` (those lines are
-- no reader's), and only for a caller who may change the project (VELMO_EN_EQUIPO: its team with every
-- right, or an administrator), who could delete them through the view all the same. Returns the number of
-- lines deleted, in the caller's transaction.
DROP PROCEDURE IF EXISTS VELMO_QUITA_RETIRADAS$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_QUITA_RETIRADAS(
  IN pProyecto INT, IN pAgno INT, IN pVersion INT, IN pHasta INT, IN pCuantas INT)
SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(410) DEFAULT CONCAT(VELMO_NOMBRE_SQL(IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                                 CONCAT(DATABASE(), '_datos'))), '.');
  IF pProyecto IS NULL OR pAgno IS NULL OR pVersion IS NULL OR pHasta IS NULL OR pCuantas IS NULL
     OR pCuantas < 1 OR pCuantas > 100000 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Petición de borrado de líneas retiradas no válida';
  END IF;
  CALL VELMO_EXIGE_EQUIPO(pProyecto);
  SET @velmo_quita_retiradas = NULL;
  EXECUTE IMMEDIATE CONCAT('SELECT COALESCE((SELECT R.ID_HASTA >= ? FROM ', vDatos, 'PRO_ASIENTOS_RETIRADOS R',
                           ' WHERE R.ID_PROYECTO = ? AND R.AGNO = ? AND R.VERSION = ? LOCK IN SHARE MODE), 0)',
                           ' INTO @velmo_quita_retiradas')
    USING pHasta, pProyecto, pAgno, pVersion;
  IF @velmo_quita_retiradas = 1 THEN
    EXECUTE IMMEDIATE CONCAT('DELETE FROM ', vDatos, 'PRO_CON_DATOS_ASIENTOS',
                             ' WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND ID <= ? LIMIT ', pCuantas)
      USING pProyecto, pAgno, pVersion, pHasta;
    SELECT ROW_COUNT() AS BORRADAS;
  ELSE
    SELECT 0 AS BORRADAS;
  END IF;
  SET @velmo_quita_retiradas = NULL;
END$$

DELIMITER ;

DELIMITER $$

-- The lines of version `pVersion` of year `pAgno` of project `pProyecto` numbered before `pDesde` that the
-- journal's readers see (neither taken out by an earlier commit nor of a load waiting for its review): the
-- former lines a replacing load's commit takes out, and says it took out. Counted on the journal's table by
-- its key: through the journal's view every line pays the view's checks, and while the server has not yet
-- purged a version's deleted lines it may read the whole version by its entry index instead. Only for a
-- caller who may change the project (VELMO_EN_EQUIPO), who sees the same lines through the view.
DROP PROCEDURE IF EXISTS VELMO_LINEAS_ANTERIORES$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_LINEAS_ANTERIORES(
  IN pProyecto INT, IN pAgno INT, IN pVersion INT, IN pDesde INT)
SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(410) DEFAULT CONCAT(VELMO_NOMBRE_SQL(IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                                 CONCAT(DATABASE(), '_datos'))), '.');
  IF pProyecto IS NULL OR pAgno IS NULL OR pVersion IS NULL OR pDesde IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Petición de recuento de líneas anteriores no válida';
  END IF;
  CALL VELMO_EXIGE_EQUIPO(pProyecto);
  -- the version's bound of lines taken out, and the range of a load waiting in it (one row each at most)
  EXECUTE IMMEDIATE CONCAT('SELECT COALESCE((SELECT R.ID_HASTA FROM ', vDatos, 'PRO_ASIENTOS_RETIRADOS R',
                           ' WHERE R.ID_PROYECTO = ? AND R.AGNO = ? AND R.VERSION = ?), 0),',
                           ' COALESCE((SELECT P.ID_DESDE FROM ', vDatos, 'PRO_ASIENTOS_PENDIENTES P',
                           ' WHERE P.ID_PROYECTO = ? AND P.AGNO = ? AND P.VERSION = ?), 0),',
                           ' COALESCE((SELECT P.ID_HASTA FROM ', vDatos, 'PRO_ASIENTOS_PENDIENTES P',
                           ' WHERE P.ID_PROYECTO = ? AND P.AGNO = ? AND P.VERSION = ?), -1)',
                           ' INTO @velmo_retiradas_hasta, @velmo_pendientes_desde, @velmo_pendientes_hasta')
    USING pProyecto, pAgno, pVersion, pProyecto, pAgno, pVersion, pProyecto, pAgno, pVersion;
  EXECUTE IMMEDIATE CONCAT('SELECT COUNT(*) INTO @velmo_lineas_anteriores FROM ', vDatos,
                           'PRO_CON_DATOS_ASIENTOS J FORCE INDEX (PRIMARY)',
                           ' WHERE J.ID_PROYECTO = ? AND J.AGNO = ? AND J.VERSION = ? AND J.ID < ? AND J.ID > ?',
                           ' AND J.ID NOT BETWEEN ? AND ?')
    USING pProyecto, pAgno, pVersion, pDesde, @velmo_retiradas_hasta, @velmo_pendientes_desde, @velmo_pendientes_hasta;
  SELECT @velmo_lineas_anteriores AS LINEAS;
  SET @velmo_lineas_anteriores = NULL, @velmo_retiradas_hasta = NULL, @velmo_pendientes_desde = NULL,
      @velmo_pendientes_hasta = NULL;
END$$

DELIMITER ;
