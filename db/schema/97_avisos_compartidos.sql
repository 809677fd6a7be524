-- Questions that depend on other projects than the user's own. A linked or merged document model is a
-- firm-wide template that projects use through documents made from it; the team views (93_miembros.sql)
-- show a member only the rows of his own projects, so before he changes or retires a model the program
-- asks here which other projects use it. The routine answers with those projects' code and description
-- and nothing else of their rows.
DELIMITER $$

-- The projects other than `pProyecto` whose folder tree holds a document made from model `pModelo`:
-- kind 13 (linked document) or 15 (merged document), any other kind answers nothing. One row per
-- project, CODIGO and DESCRIPCION, by code. Only to whom may change that model: the application's
-- administrators, and an ordinary user in force whose level reaches the model's (VELMO_NIVEL_SESION, as
-- the models' triggers compare them); anyone else is answered nothing, so no account lists the firm's
-- projects by trying model numbers.
DROP PROCEDURE IF EXISTS VELMO_PROYECTOS_CON_MODELO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PROYECTOS_CON_MODELO(
  IN pModelo INT, IN pProyecto INT, IN pTipo INT)
SQL SECURITY DEFINER READS SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  DECLARE vNivel INT DEFAULT VELMO_NIVEL_SESION();
  SET @velmo_modelo_puede = 1;
  IF vNivel IS NOT NULL THEN
    SET @velmo_modelo_puede = 0;
    IF VELMO_USUARIO_SESION() IS NOT NULL AND pTipo IN (13, 15) THEN
      EXECUTE IMMEDIATE CONCAT('SELECT EXISTS (SELECT 1 FROM ', vDatos,
                               IF(pTipo = 13, 'USU_DOCUMENTOS_VINCULADOS_CAB', 'USU_DOCUMENTOS_FUSIONADOS'),
                               ' M WHERE M.ID = ? AND COALESCE(M.NIVEL_USUARIO, 1) >= ?) INTO @velmo_modelo_puede')
        USING pModelo, vNivel;
    END IF;
  END IF;
  EXECUTE IMMEDIATE CONCAT(
    'SELECT P.CODIGO, P.DESCRIPCION FROM ', vDatos, 'USU_PROYECTOS P ',
    'WHERE ? = 1 AND P.ID <> ? AND P.ID IN (SELECT D.ID_PROYECTO FROM ', vDatos, 'PRO_DOCUMENTOS_FICHEROS D ',
    'WHERE D.CODIGO = ? AND D.CATEGORIA = 9 AND D.TIPO = ? AND D.TIPO IN (13, 15)) ',
    'ORDER BY P.CODIGO')
    USING COALESCE(@velmo_modelo_puede, 0), COALESCE(pProyecto, 0), pModelo, pTipo;
  SET @velmo_modelo_puede = NULL;
END$$

DELIMITER ;
