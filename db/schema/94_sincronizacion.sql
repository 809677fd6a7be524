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
-- AJENA is 1 when the session's account is an application user's account (its name holds '$') that this
-- database did not make: another database of the same server made it (the one this machine had before its
-- database was made again, say). Such an account takes nothing as an administrator would, and the runs
-- refuse it, saying what to do.
CREATE OR REPLACE SQL SECURITY DEFINER VIEW VELMO_SINC_ALCANCE AS
WITH RECURSIVE
  YO (TODO, CODIGO, AJENA) AS (
    SELECT NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS C
                        WHERE C.CUENTA = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin
                          AND C.ADMINISTRADOR = 0)
           AND NOT (LOCATE('$', SUBSTRING_INDEX(USER(), '@', 1)) > 0
                    AND NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS C
                                     WHERE C.CUENTA = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin)),
           CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1) USING utf8mb4) COLLATE utf8mb4_bin,
           LOCATE('$', SUBSTRING_INDEX(USER(), '@', 1)) > 0
             AND NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS C
                              WHERE C.CUENTA = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin)),
  CADENA (ID) AS (
    SELECT P.ID FROM USU_PROYECTOS P, YO
     WHERE YO.TODO OR (P.ID IN (SELECT M.ID_PROYECTO FROM VELMO_MIEMBROS M WHERE M.CODIGO = YO.CODIGO)
                       AND EXISTS (SELECT 1 FROM USU_USUARIOS U WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY YO.CODIGO
                                      AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN))
    UNION
    SELECT P.PROYECTO_PADRE FROM USU_PROYECTOS P JOIN CADENA ON P.ID = CADENA.ID
     WHERE P.PROYECTO_PADRE IS NOT NULL AND P.PROYECTO_PADRE <> 0)
SELECT CADENA.ID, YO.TODO AS ADMINISTRADOR, YO.AJENA AS CUENTA_AJENA FROM YO LEFT JOIN CADENA ON 1 = 1;

-- The record of the synchronisation runs (VELMO_SINC_EJECUCIONES) is written by the runs alone. The server's
-- row of a run (ESTADO 'C', no SERVIDOR) is its decision: a machine's branch left prepared is committed when
-- that row exists and undone when it does not, so a row deleted, changed or made up would undo on the machine
-- what the server kept, or keep what it undid (a journal left with no master, or with two). An ordinary
-- account therefore asks the server for a run's identifier (a row 'R' of its own session, for a project of
-- its team: the trigger makes the identifier) and turns that row into the decision ('C') from the same
-- session, once (or deletes it unused); adds a machine's pending row (ESTADO 'P', naming its server, for its
-- own session) in its own name and sets it to done ('C'), which is never a decision (it names a server); and
-- deletes only its own pending rows. No row of another user and no decision is touched. Administrators and
-- the accounts the application did not make keep the table as they keep every other. Its class: every user
-- reads the rows of their team's projects; the user role holds the writes (M, with no menu entry that opens
-- them) only for the runs, which the triggers below confine to those rows. A read-only member of the team
-- reads them and starts no run (the runs write as full members only).
INSERT INTO VELMO_DERECHOS_CLASES (CLASE, MIEMBRO, AJENO, MINIMO, ADMINISTRADOR, LECTOR, DENEGADO, CADUCADO, REINICIADO) VALUES
  ('SINCRONIZACION', 'SM', '', 'SM', 'SIUDC', 'S', '', '', '')
  ON DUPLICATE KEY UPDATE MIEMBRO = VALUES(MIEMBRO), AJENO = VALUES(AJENO), MINIMO = VALUES(MINIMO),
                          ADMINISTRADOR = VALUES(ADMINISTRADOR), LECTOR = VALUES(LECTOR), DENEGADO = VALUES(DENEGADO),
                          CADUCADO = VALUES(CADUCADO), REINICIADO = VALUES(REINICIADO);

-- The mark of an export not yet committed on the machine that sent it (VELMO_SINC_PENDIENTE_VALIDO below).
ALTER TABLE PRO_SINCRONIZACION ADD COLUMN IF NOT EXISTS PENDIENTE VARCHAR(100) NULL;
ALTER TABLE PRO_SINCRONIZACION ADD INDEX IF NOT EXISTS IX_PRO_SINCRONIZACION_PENDIENTE (PENDIENTE);

-- This database's own identity, made once, the first time the schema runs on it, and kept when the schema
-- runs again: the ownership rows name a machine by its host and database name with it, so that a database
-- made again under the same name (a laptop made again) is never taken for the one it replaced. Nobody
-- but the server's administrators writes it.
CREATE TABLE IF NOT EXISTS VELMO_IDENTIDAD_BASE (
  ID INT NOT NULL PRIMARY KEY,
  IDENTIDAD CHAR(36) NOT NULL,
  CREADA DATETIME NOT NULL
);
INSERT IGNORE INTO VELMO_IDENTIDAD_BASE (ID, IDENTIDAD, CREADA) VALUES (1, UUID(), NOW());
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_IDENTIDAD_BASE', 'LECTURA');

DELIMITER $$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_IDENTIDAD$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_IDENTIDAD()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La identidad de esta base de datos se fija al crearla: no se puede cambiar.';
END$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_INS$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_INS BEFORE INSERT ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_ES_ORDINARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_UPD$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_UPD BEFORE UPDATE ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_ES_ORDINARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_DEL$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_DEL BEFORE DELETE ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_ES_ORDINARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_EJECUCIONES$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_EJECUCIONES()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'El registro de las sincronizaciones solo lo escribe cada sincronización al hacerse: no se puede borrar ni cambiar.';
END$$

DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_INS$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_INS BEFORE INSERT ON VELMO_SINC_EJECUCIONES FOR EACH ROW
BEGIN
  IF NEW.ESTADO = 'R' THEN
    -- A run's identifier, made here for this session.
    IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(NEW.USUARIO) AND VELMO_EN_EQUIPO(NEW.ID_PROYECTO)) THEN
      CALL VELMO_SIN_DERECHO_EJECUCIONES();
    END IF;
    SET NEW.XID = CONCAT('VELMO_SINC_', NEW.ID_PROYECTO, '_', REPLACE(UUID(), '-', ''));
    SET NEW.SESION = CONNECTION_ID();
    SET NEW.SERVIDOR = NULL;
    SET NEW.FECHA = NOW();
  ELSEIF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(NEW.USUARIO) AND NEW.ESTADO = 'P'
                                       AND NEW.SERVIDOR IS NOT NULL AND NEW.SESION <=> CONNECTION_ID()) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF;
END$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_UPD$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_UPD BEFORE UPDATE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(OLD.USUARIO) AND NEW.ESTADO = 'C'
                                   AND ((OLD.ESTADO = 'P' AND OLD.SERVIDOR IS NOT NULL)
                                        OR (OLD.ESTADO = 'R' AND OLD.SERVIDOR IS NULL
                                            AND OLD.SESION <=> CONNECTION_ID()))
                                   AND NEW.XID <=> OLD.XID AND NEW.ID_PROYECTO <=> OLD.ID_PROYECTO
                                   AND NEW.SENTIDO <=> OLD.SENTIDO AND NEW.USUARIO <=> OLD.USUARIO
                                   AND NEW.FECHA <=> OLD.FECHA AND NEW.SERVIDOR <=> OLD.SERVIDOR
                                   AND NEW.SESION <=> OLD.SESION) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_DEL$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_DEL BEFORE DELETE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(OLD.USUARIO) AND (OLD.ESTADO = 'P' OR OLD.ESTADO = 'R')) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$

-- An export gives the master of what it sends back to the server only once the machine that sent it has
-- committed its side too: until then the server's row stays the copy that names that machine and its user as
-- holder, with PENDIENTE the run's identifier, and no import anywhere takes it as master. The machine's own
-- commit, or its next connection to the server once that commit is there, turns the row into the server's
-- master (VELMO_SINC_PENDIENTE_VALIDO tells whose run the mark is).
--
-- Whether `pXid` is an export of project `pProyecto` that the session's own user decided on this database
-- (the server's row of the run, done and naming no server); with `pSesion`, decided from this very session,
-- since this start of the server (a mark is set only inside its run).
DROP FUNCTION IF EXISTS VELMO_SINC_PENDIENTE_VALIDO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_PENDIENTE_VALIDO(pXid VARCHAR(100), pProyecto INT, pSesion TINYINT)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN EXISTS (SELECT 1 FROM VELMO_SINC_EJECUCIONES E
                  WHERE E.XID = pXid AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C' AND E.SERVIDOR IS NULL
                    AND E.SENTIDO = 'E' AND VELMO_ES_PROPIO(E.USUARIO)
                    AND (pSesion = 0 OR (E.SESION = CONNECTION_ID()
                                         AND E.FECHA >= VELMO_ARRANQUE() - INTERVAL 2 SECOND)));
END$$

-- The ownership rows (PRO_SINCRONIZACION) are written by the runs alone: an ordinary account writes them only
-- from the session of a run of the project in progress, since this start of the server, and only as a run
-- does. On the firm's server (the session wrote the run's decision here) a run takes the master from the
-- server for its own user (a row 'M', or a new row, becomes a copy naming that user as holder), gives back
-- the master its user holds (the copy naming that user keeps naming him, marked PENDIENTE with the run's
-- own identifier: the master is the server's once his machine has committed), keeps a copy its user holds,
-- or records a new element as a copy its user holds, marked or not; it deletes nothing, never writes the
-- server's master itself and never moves a master held by another user or another machine, nor a row
-- another run marked (an administrator gives it back to the server); a project whose rows the server keeps
-- is deleted by an administrator. Outside any run, the user of a marked export (VELMO_SINC_PENDIENTE_VALIDO)
-- turns its rows into the server's master, naming nobody: his machine has committed. On a machine's own
-- database (its role SERVIDOR_LOCAL, and the session's own row of the run there is done) the run writes
-- this machine's rows as the server decided. VELMO_SINC_EN_CURSO returns 1 (the server's side), 2 (the
-- machine's) or 0 (no run).
DROP FUNCTION IF EXISTS VELMO_SINC_EN_CURSO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_EN_CURSO(pProyecto INT)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE vArranque DATETIME DEFAULT VELMO_ARRANQUE() - INTERVAL 2 SECOND;
  IF EXISTS (SELECT 1 FROM VELMO_SINC_EJECUCIONES E
              WHERE E.SESION = CONNECTION_ID() AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C'
                AND E.SERVIDOR IS NULL AND E.FECHA >= vArranque AND VELMO_ES_PROPIO(E.USUARIO)) THEN
    RETURN 1;
  END IF;
  IF EXISTS (SELECT 1 FROM VELMO_PARAMETROS P WHERE P.PROPIEDAD = 'TIPO_BASE_DE_DATOS' AND P.VALOR = 'SERVIDOR_LOCAL')
     AND EXISTS (SELECT 1 FROM VELMO_SINC_EJECUCIONES E
                  WHERE E.SESION = CONNECTION_ID() AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C'
                    AND E.SERVIDOR IS NOT NULL AND E.FECHA >= vArranque AND VELMO_ES_PROPIO(E.USUARIO)) THEN
    RETURN 2;
  END IF;
  RETURN 0;
END$$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_PROPIEDAD$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_PROPIEDAD()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Quién tiene el master de cada elemento solo lo cambia la sincronización al hacerse, y solo como ella lo hace: no se puede escribir a mano.';
END$$

-- The row a run's server side may leave: a copy its own user holds from a named machine, unmarked or marked
-- by this session's own export.
DROP FUNCTION IF EXISTS VELMO_SINC_COPIA_PROPIA$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_COPIA_PROPIA(pProyecto INT, pEstado VARCHAR(1), pPropietario VARCHAR(50),
                                                      pMaquina VARCHAR(255), pPendiente VARCHAR(100))
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN pEstado = 'C' AND VELMO_ES_PROPIO(pPropietario) AND pMaquina IS NOT NULL
         AND (pPendiente IS NULL OR VELMO_SINC_PENDIENTE_VALIDO(pPendiente, pProyecto, 1));
END$$

DROP TRIGGER IF EXISTS TV_PRO_SINCRONIZACION_INS$$
CREATE TRIGGER TV_PRO_SINCRONIZACION_INS BEFORE INSERT ON PRO_SINCRONIZACION FOR EACH ROW
BEGIN
  DECLARE vLado TINYINT;
  IF VELMO_ES_ORDINARIO() THEN
    SET vLado = VELMO_SINC_EN_CURSO(NEW.ID_PROYECTO);
    IF vLado = 0
       OR (vLado = 1 AND NOT VELMO_SINC_COPIA_PROPIA(NEW.ID_PROYECTO, NEW.ESTADO, NEW.PROPIETARIO, NEW.MAQUINA,
                                                     NEW.PENDIENTE))
       OR (vLado = 2 AND NEW.PENDIENTE IS NOT NULL) THEN
      CALL VELMO_SIN_DERECHO_PROPIEDAD();
    END IF;
  END IF;
END$$
DROP TRIGGER IF EXISTS TV_PRO_SINCRONIZACION_UPD$$
CREATE TRIGGER TV_PRO_SINCRONIZACION_UPD BEFORE UPDATE ON PRO_SINCRONIZACION FOR EACH ROW
BEGIN
  DECLARE vLado TINYINT;
  DECLARE vClave TINYINT;
  IF VELMO_ES_ORDINARIO() THEN
    SET vClave = NEW.ID_PROYECTO <=> OLD.ID_PROYECTO AND NEW.GRUPO_ELEMENTO <=> OLD.GRUPO_ELEMENTO
                 AND NEW.COD_ELEMENTO <=> OLD.COD_ELEMENTO AND NEW.NOMBRE_ELEMENTO <=> OLD.NOMBRE_ELEMENTO
                 AND NEW.REFERENCIA <=> OLD.REFERENCIA;
    SET vLado = VELMO_SINC_EN_CURSO(OLD.ID_PROYECTO);
    -- The exporting machine has committed: its user turns the marked copy into the server's master.
    IF NOT (vClave AND OLD.PENDIENTE IS NOT NULL AND NEW.PENDIENTE IS NULL AND OLD.ESTADO = 'C'
            AND NEW.ESTADO = 'M' AND NEW.PROPIETARIO IS NULL AND NEW.MAQUINA IS NULL
            AND VELMO_SINC_PENDIENTE_VALIDO(OLD.PENDIENTE, OLD.ID_PROYECTO, 0))
       AND (vLado = 0
            OR (vLado = 1 AND NOT (
                  vClave AND (OLD.PENDIENTE IS NULL OR OLD.PENDIENTE <=> NEW.PENDIENTE)
                  AND VELMO_SINC_COPIA_PROPIA(NEW.ID_PROYECTO, NEW.ESTADO, NEW.PROPIETARIO, NEW.MAQUINA,
                                              NEW.PENDIENTE)
                  AND (COALESCE(OLD.ESTADO, 'M') = 'M'
                       OR (OLD.ESTADO = 'C' AND VELMO_ES_PROPIO(OLD.PROPIETARIO)
                           AND (OLD.MAQUINA IS NULL OR NEW.MAQUINA <=> OLD.MAQUINA OR NEW.PENDIENTE IS NOT NULL)))))
            OR (vLado = 2 AND NEW.PENDIENTE IS NOT NULL AND NOT NEW.PENDIENTE <=> OLD.PENDIENTE)) THEN
      CALL VELMO_SIN_DERECHO_PROPIEDAD();
    END IF;
  END IF;
END$$
DROP TRIGGER IF EXISTS TV_PRO_SINCRONIZACION_DEL$$
CREATE TRIGGER TV_PRO_SINCRONIZACION_DEL BEFORE DELETE ON PRO_SINCRONIZACION FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND VELMO_SINC_EN_CURSO(OLD.ID_PROYECTO) <> 2 THEN
    CALL VELMO_SIN_DERECHO_PROPIEDAD();
  END IF$$

DELIMITER ;
