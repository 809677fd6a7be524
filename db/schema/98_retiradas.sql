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
