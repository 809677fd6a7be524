-- What a machine may take from this database when it synchronises, decided here from the session's real
-- user (the account's name up to '$'), never from what the machine says of itself.
--
-- VELMO_SINC_ALCANCE: the projects the session's user takes to a machine: every project for the
-- application's administrators and the accounts the application did not make (as the project views of
-- VELMO_INSTALA_VISTAS let them see every row), otherwise, while one of the user's dated rows is in force,
-- the projects whose team the user is in ("Denegado" leaves him out of it), each with
-- its chain of parent projects (a project reaches a machine with its whole chain). ADMINISTRADOR is 1 on
-- every row when the session sees every project (and may write every table); one row with ID NULL says it
-- for a database without projects of the user. Its definer is the account that builds the database (the
-- installation account's views are those of the companion's tables, which VELMO_INSTALA_VISTAS keeps).
-- Made again as it stands whenever the schema files run again (a restored database).
CREATE OR REPLACE SQL SECURITY DEFINER VIEW VELMO_SINC_ALCANCE AS
WITH RECURSIVE
  YO (TODO, CODIGO) AS (
    SELECT NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS C
                        WHERE C.CUENTA = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin
                          AND C.ADMINISTRADOR = 0),
           CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1) USING utf8mb4) COLLATE utf8mb4_bin),
  CADENA (ID) AS (
    SELECT P.ID FROM USU_PROYECTOS P, YO
     WHERE YO.TODO OR (P.ID IN (SELECT M.ID_PROYECTO FROM VELMO_MIEMBROS M WHERE M.CODIGO = YO.CODIGO)
                       AND EXISTS (SELECT 1 FROM USU_USUARIOS U WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY YO.CODIGO
                                      AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN))
    UNION
    SELECT P.PROYECTO_PADRE FROM USU_PROYECTOS P JOIN CADENA ON P.ID = CADENA.ID
     WHERE P.PROYECTO_PADRE IS NOT NULL AND P.PROYECTO_PADRE <> 0)
SELECT CADENA.ID, YO.TODO AS ADMINISTRADOR FROM YO LEFT JOIN CADENA ON 1 = 1;

-- The record of the synchronisation runs (VELMO_SINC_EJECUCIONES) is written by the runs alone. The server's
-- row of a run is its decision: a machine's branch left prepared is committed when that row exists and
-- undone when it does not, so a row deleted or changed would undo on the machine what the server kept (a
-- journal left with no master, or with two). An ordinary account therefore only adds rows in its own
-- name, sets its own pending row (ESTADO 'P') to done ('C') and nothing else of it, and deletes only its
-- own pending rows; no row of another user and no decision is touched. Administrators and the accounts the
-- application did not make keep the table as they keep every other.
-- Its class: every user reads the rows of their team's projects; the user role holds the writes (M, with
-- no menu entry that opens them) only for the runs, which the triggers below confine to those rows.
-- A read-only member of the team reads them and starts no run (the runs write as full members only).
INSERT INTO VELMO_DERECHOS_CLASES (CLASE, MIEMBRO, AJENO, MINIMO, ADMINISTRADOR, LECTOR, DENEGADO, CADUCADO, REINICIADO) VALUES
  ('SINCRONIZACION', 'SM', '', 'SM', 'SIUDC', 'S', '', '', '')
  ON DUPLICATE KEY UPDATE MIEMBRO = VALUES(MIEMBRO), AJENO = VALUES(AJENO), MINIMO = VALUES(MINIMO),
                          ADMINISTRADOR = VALUES(ADMINISTRADOR), LECTOR = VALUES(LECTOR), DENEGADO = VALUES(DENEGADO),
                          CADUCADO = VALUES(CADUCADO), REINICIADO = VALUES(REINICIADO);

DELIMITER $$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_EJECUCIONES$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_EJECUCIONES()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'El registro de las sincronizaciones solo lo escribe cada sincronización al hacerse: no se puede borrar ni cambiar.';
END$$

DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_INS$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_INS BEFORE INSERT ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT VELMO_ES_PROPIO(NEW.USUARIO) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_UPD$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_UPD BEFORE UPDATE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(OLD.USUARIO) AND OLD.ESTADO = 'P' AND NEW.ESTADO = 'C'
                                   AND NEW.XID <=> OLD.XID AND NEW.ID_PROYECTO <=> OLD.ID_PROYECTO
                                   AND NEW.SENTIDO <=> OLD.SENTIDO AND NEW.USUARIO <=> OLD.USUARIO
                                   AND NEW.FECHA <=> OLD.FECHA AND NEW.SERVIDOR <=> OLD.SERVIDOR
                                   AND NEW.SESION <=> OLD.SESION) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_DEL$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_DEL BEFORE DELETE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(OLD.USUARIO) AND OLD.ESTADO = 'P') THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$

DELIMITER ;
