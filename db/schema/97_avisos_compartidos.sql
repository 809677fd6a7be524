-- Questions that depend on other projects than the user's own. A linked or merged document model is a
-- firm-wide template that projects use through documents made from it; the team views (93_miembros.sql)
-- show a member only the rows of his own projects, so before he changes or retires a model the program
-- asks here which other projects use it. The routine answers with those projects' code and description
-- and nothing else of their rows.
DELIMITER $$

-- The projects other than `pProyecto` whose folder tree holds a document made from model `pModelo`:
-- kind 13 (linked document) or 15 (merged document), any other kind answers nothing. One row per
-- project, CODIGO and DESCRIPCION, by code.
DROP PROCEDURE IF EXISTS VELMO_PROYECTOS_CON_MODELO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PROYECTOS_CON_MODELO(
  IN pModelo INT, IN pProyecto INT, IN pTipo INT)
SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  EXECUTE IMMEDIATE CONCAT(
    'SELECT P.CODIGO, P.DESCRIPCION FROM ', vDatos, 'USU_PROYECTOS P ',
    'WHERE P.ID <> ? AND P.ID IN (SELECT D.ID_PROYECTO FROM ', vDatos, 'PRO_DOCUMENTOS_FICHEROS D ',
    'WHERE D.CODIGO = ? AND D.CATEGORIA = 9 AND D.TIPO = ? AND D.TIPO IN (13, 15)) ',
    'ORDER BY P.CODIGO')
    USING COALESCE(pProyecto, 0), pModelo, pTipo;
END$$

DELIMITER ;
