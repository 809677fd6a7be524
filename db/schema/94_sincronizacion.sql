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
    SELECT NOT VELMO_CUENTA_ORDINARIA(CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin)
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
-- what the server kept, or keep what it undid (a journal left with no master, or with two). A run's row is
-- made only by the runs' routines (VELMO_SINC_RESERVA on the server, VELMO_SINC_PENDIENTE on the machine),
-- which tie it to a token of that session alone (VELMO_SINC_FICHAS): a lock of the server's whose name no
-- account of the application reads, held by the session that called the routine until it ends. Another
-- session, the same one after the server restarts, or a session that got the same connection number holds
-- no such lock, so it neither decides that run nor writes as it. An ordinary account turns its own row into
-- the decision ('C', from the server's 'R', or the machine's 'P' once done) only while its session holds the
-- run's token, once; deletes its own rows that decided nothing ('R', 'P'); and anybody's 'R' row of a run
-- whose session has gone (it decides nothing). No row of another user and no decision is touched.
-- Administrators and the accounts the application did not make keep the table as they keep every other. Its
-- class: every user reads the rows of their team's projects; the user role holds the writes (M, with no menu
-- entry that opens them) only for the runs, which the triggers below confine to those rows. A read-only
-- member of the team reads them and starts no run (the runs write as full members only).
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
-- made again under the same name (a laptop made again) is never taken for the one it replaced. Only the
-- installation writes it: no account of the application, its administrators' included.
CREATE TABLE IF NOT EXISTS VELMO_IDENTIDAD_BASE (
  ID INT NOT NULL PRIMARY KEY,
  IDENTIDAD CHAR(36) NOT NULL,
  CREADA DATETIME NOT NULL
);
INSERT IGNORE INTO VELMO_IDENTIDAD_BASE (ID, IDENTIDAD, CREADA) VALUES (1, UUID(), NOW());
-- Its class: every account reads it, none writes it (earlier databases let the administrators).
INSERT INTO VELMO_DERECHOS_CLASES (CLASE, MIEMBRO, AJENO, MINIMO, ADMINISTRADOR, LECTOR, DENEGADO, CADUCADO, REINICIADO) VALUES
  ('INSTALACION', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')
  ON DUPLICATE KEY UPDATE MIEMBRO = VALUES(MIEMBRO), AJENO = VALUES(AJENO), MINIMO = VALUES(MINIMO),
                          ADMINISTRADOR = VALUES(ADMINISTRADOR), LECTOR = VALUES(LECTOR), DENEGADO = VALUES(DENEGADO),
                          CADUCADO = VALUES(CADUCADO), REINICIADO = VALUES(REINICIADO);
INSERT INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_IDENTIDAD_BASE', 'INSTALACION')
  ON DUPLICATE KEY UPDATE CLASE = VALUES(CLASE);

-- The token of each run of this database (above): the name of the lock its session holds. Only the runs'
-- routines write it and no account of the application reads the name.
CREATE TABLE IF NOT EXISTS VELMO_SINC_FICHAS (
  XID VARCHAR(64) NOT NULL,
  FICHA CHAR(59) CHARACTER SET ascii NOT NULL,
  PRIMARY KEY (XID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE, OCULTAS) VALUES ('VELMO_SINC_FICHAS', 'INTERNA', 'FICHA');

DELIMITER $$

-- Whether the session's account is one of the application's users' (listed for this database, or named as
-- the application names them: a code, '$' and digits, or the shipped Admin), administrators included.
DROP FUNCTION IF EXISTS VELMO_CUENTA_DE_USUARIO$$
CREATE FUNCTION IF NOT EXISTS VELMO_CUENTA_DE_USUARIO()
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE vCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    DEFAULT CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin;
  RETURN LOCATE('$', vCuenta) > 0 OR vCuenta = 'Admin'
         OR EXISTS (SELECT 1 FROM VELMO_CUENTAS C WHERE C.CUENTA = vCuenta);
END$$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_IDENTIDAD$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_IDENTIDAD()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La identidad de esta base de datos se fija al crearla: no se puede cambiar.';
END$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_INS$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_INS BEFORE INSERT ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_CUENTA_DE_USUARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_UPD$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_UPD BEFORE UPDATE ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_CUENTA_DE_USUARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_IDENTIDAD_BASE_DEL$$
CREATE TRIGGER TV_VELMO_IDENTIDAD_BASE_DEL BEFORE DELETE ON VELMO_IDENTIDAD_BASE FOR EACH ROW
  IF VELMO_CUENTA_DE_USUARIO() THEN
    CALL VELMO_SIN_DERECHO_IDENTIDAD();
  END IF$$

DROP PROCEDURE IF EXISTS VELMO_SIN_DERECHO_EJECUCIONES$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_EJECUCIONES()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'El registro de las sincronizaciones solo lo escribe cada sincronización al hacerse: no se puede borrar ni cambiar.';
END$$

-- The session that holds the token of run `pXid` (its routine made it, from that session); NULL when none
-- does: a run with no token, or whose session has gone, is over.
DROP FUNCTION IF EXISTS VELMO_SINC_FICHA_PROPIA$$
DROP FUNCTION IF EXISTS VELMO_SINC_VIVA$$
DROP FUNCTION IF EXISTS VELMO_SINC_SESION_DE$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_SESION_DE(pXid VARCHAR(64))
RETURNS BIGINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN (SELECT IS_USED_LOCK(F.FICHA) FROM VELMO_SINC_FICHAS F WHERE F.XID = pXid);
END$$

DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_INS$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_INS BEFORE INSERT ON VELMO_SINC_EJECUCIONES FOR EACH ROW
BEGIN
  IF VELMO_ES_ORDINARIO() THEN
    IF NOT (VELMO_ES_PROPIO(NEW.USUARIO) AND VELMO_SINC_SESION_DE(NEW.XID) <=> CONNECTION_ID()
            AND ((NEW.ESTADO = 'R' AND NEW.SERVIDOR IS NULL) OR (NEW.ESTADO = 'P' AND NEW.SERVIDOR IS NOT NULL))) THEN
      CALL VELMO_SIN_DERECHO_EJECUCIONES();
    END IF;
    IF NOT VELMO_EN_EQUIPO(NEW.ID_PROYECTO) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Su usuario no puede sincronizar aquí este proyecto: es de un proyecto de cuyo equipo no forma parte allí, o en el que solo puede leer.';
    END IF;
    -- Which session ran it, for the recovery's wait: never a proof of anything.
    SET NEW.SESION = CONNECTION_ID();
    SET NEW.FECHA = NOW();
  END IF;
END$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_UPD$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_UPD BEFORE UPDATE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT (VELMO_ES_PROPIO(OLD.USUARIO) AND NEW.ESTADO = 'C'
                                   AND ((OLD.ESTADO = 'P' AND OLD.SERVIDOR IS NOT NULL)
                                        OR (OLD.ESTADO = 'R' AND OLD.SERVIDOR IS NULL))
                                   AND VELMO_SINC_SESION_DE(OLD.XID) <=> CONNECTION_ID()
                                   AND NEW.XID <=> OLD.XID AND NEW.ID_PROYECTO <=> OLD.ID_PROYECTO
                                   AND NEW.SENTIDO <=> OLD.SENTIDO AND NEW.USUARIO <=> OLD.USUARIO
                                   AND NEW.FECHA <=> OLD.FECHA AND NEW.SERVIDOR <=> OLD.SERVIDOR
                                   AND NEW.SESION <=> OLD.SESION) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$
DROP TRIGGER IF EXISTS TV_VELMO_SINC_EJECUCIONES_DEL$$
CREATE TRIGGER TV_VELMO_SINC_EJECUCIONES_DEL BEFORE DELETE ON VELMO_SINC_EJECUCIONES FOR EACH ROW
  IF VELMO_ES_ORDINARIO() AND NOT ((VELMO_ES_PROPIO(OLD.USUARIO) AND (OLD.ESTADO = 'P' OR OLD.ESTADO = 'R'))
                                   OR (OLD.ESTADO = 'R' AND VELMO_SINC_SESION_DE(OLD.XID) IS NULL)) THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF$$

-- A new run's identifier, made here for this session (the caller reads it from the result: one row, XID):
-- the run's row, 'R' until the run sets it to its decision inside the server's branch, and its token. The
-- rows 'R' of runs whose session has gone, and their tokens, go first.
DROP PROCEDURE IF EXISTS VELMO_SINC_RESERVA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_SINC_RESERVA(
  IN pProyecto INT, IN pSentido CHAR(1), IN pUsuario VARCHAR(50))
SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  DECLARE vXid VARCHAR(64) CHARACTER SET utf8mb4;
  IF pProyecto IS NULL OR pSentido IS NULL OR pSentido NOT IN ('E', 'I', 'S') THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF;
  EXECUTE IMMEDIATE CONCAT('DELETE E FROM ', vDatos, 'VELMO_SINC_EJECUCIONES E WHERE E.ESTADO = ''R'' AND NOT EXISTS ',
                           '(SELECT 1 FROM ', vDatos, 'VELMO_SINC_FICHAS F WHERE F.XID = E.XID AND IS_USED_LOCK(F.FICHA) IS NOT NULL)');
  CALL VELMO_SINC_FICHA_NUEVA(vDatos, pProyecto, vXid);
  EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO, ',
                           'SESION) VALUES (?, ?, ?, ?, ''R'', CONNECTION_ID())')
    USING vXid, pProyecto, pSentido, pUsuario;
  SELECT vXid AS XID;
END$$

-- A machine's row of run `pXid` of the server `pServidor`, pending ('P') until the run commits here, and
-- its token on this machine.
DROP PROCEDURE IF EXISTS VELMO_SINC_PENDIENTE$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_SINC_PENDIENTE(
  IN pXid VARCHAR(64), IN pProyecto INT, IN pSentido CHAR(1), IN pUsuario VARCHAR(50), IN pServidor VARCHAR(255))
SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  DECLARE vXid VARCHAR(64) CHARACTER SET utf8mb4 DEFAULT pXid;
  IF pXid IS NULL OR pXid NOT LIKE 'VELMO\_SINC\_%' OR pProyecto IS NULL OR pSentido IS NULL
     OR pSentido NOT IN ('E', 'I', 'S') OR pServidor IS NULL THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF;
  CALL VELMO_SINC_FICHA_NUEVA(vDatos, pProyecto, vXid);
  EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ',
                           'ESTADO, SERVIDOR, SESION) VALUES (?, ?, ?, ?, ''P'', ?, CONNECTION_ID())')
    USING vXid, pProyecto, pSentido, pUsuario, pServidor;
END$$

-- The token of a new run for this session: a lock of a random name, taken now and kept by the session until it
-- ends; `pXid` the run's identifier (made here when empty). The tokens of runs whose session has gone go first.
DROP PROCEDURE IF EXISTS VELMO_SINC_FICHA_NUEVA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_SINC_FICHA_NUEVA(
  IN pDatos VARCHAR(200), IN pProyecto INT, INOUT pXid VARCHAR(64) CHARACTER SET utf8mb4)
SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE vFicha VARCHAR(59) CHARACTER SET ascii DEFAULT CONCAT('velmo_sinc_', LOWER(HEX(RANDOM_BYTES(24))));
  IF COALESCE(pXid, '') = '' THEN
    SET pXid = CONCAT('VELMO_SINC_', pProyecto, '_', LOWER(HEX(RANDOM_BYTES(16))));
  END IF;
  EXECUTE IMMEDIATE CONCAT('DELETE F FROM ', pDatos, 'VELMO_SINC_FICHAS F WHERE IS_USED_LOCK(F.FICHA) IS NULL');
  IF NOT GET_LOCK(vFicha, 0) <=> 1 THEN
    CALL VELMO_SIN_DERECHO_EJECUCIONES();
  END IF;
  EXECUTE IMMEDIATE CONCAT('INSERT INTO ', pDatos, 'VELMO_SINC_FICHAS (XID, FICHA) VALUES (?, ?)') USING pXid, vFicha;
END$$

-- An export gives the master of what it sends back to the server only once the machine that sent it has
-- committed its side too: until then the server's row stays the copy that names that machine and its user as
-- holder, with PENDIENTE the run's identifier, and no import anywhere takes it as master. The machine's own
-- commit, or its next connection to the server once that commit is there, turns the row into the server's
-- master (VELMO_SINC_PENDIENTE_VALIDO tells whose run the mark is).
--
-- Whether `pXid` is an export of project `pProyecto` that the session's own user decided on this database
-- (the server's row of the run, done and naming no server); with `pSesion`, decided by the run this very
-- session holds the token of (a mark is set only inside its run).
DROP FUNCTION IF EXISTS VELMO_SINC_PENDIENTE_VALIDO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_PENDIENTE_VALIDO(pXid VARCHAR(100), pProyecto INT, pSesion TINYINT)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN EXISTS (SELECT 1 FROM VELMO_SINC_EJECUCIONES E
                  WHERE E.XID = pXid AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C' AND E.SERVIDOR IS NULL
                    AND E.SENTIDO = 'E' AND VELMO_ES_PROPIO(E.USUARIO)
                    AND (pSesion = 0 OR VELMO_SINC_SESION_DE(E.XID) <=> CONNECTION_ID()));
END$$

-- The ownership rows (PRO_SINCRONIZACION) are written by the runs alone: an ordinary account writes them only
-- from the session that holds the token of a run of the project in progress, and only as a run does. On the
-- firm's server (the session wrote the run's decision here) a run takes the master from the server for its
-- own user (a row 'M', or a new row, becomes an unmarked copy naming that user as holder), gives back
-- the master its user holds (the copy naming that user keeps naming him, marked PENDIENTE with the run's
-- own identifier: the master is the server's once his machine has committed), keeps a copy its user holds,
-- or records a new element as a copy its user holds, marked or not; it deletes nothing, never writes the
-- server's master itself and never moves a master held by another user or another machine, nor a row
-- another run marked (an administrator gives it back to the server); a project whose rows the server keeps
-- is deleted by an administrator. Outside any run, the user of a marked export (VELMO_SINC_PENDIENTE_VALIDO)
-- turns its rows into the server's master, naming nobody: his machine has committed; and anybody clears a
-- mark that names no export of its holder decided here (VELMO_SINC_MARCA_MUERTA), which no machine will
-- ever commit, leaving the copy as it was. On a machine's own
-- database (its role SERVIDOR_LOCAL, and the session's own row of the run there is done) the run writes
-- this machine's rows as the server decided. VELMO_SINC_EN_CURSO returns 1 (the server's side), 2 (the
-- machine's) or 0 (no run).
DROP FUNCTION IF EXISTS VELMO_SINC_EN_CURSO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_EN_CURSO(pProyecto INT)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  IF EXISTS (SELECT 1 FROM VELMO_SINC_FICHAS F JOIN VELMO_SINC_EJECUCIONES E ON E.XID = F.XID
              WHERE IS_USED_LOCK(F.FICHA) <=> CONNECTION_ID() AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C'
                AND E.SERVIDOR IS NULL AND VELMO_ES_PROPIO(E.USUARIO)) THEN
    RETURN 1;
  END IF;
  IF EXISTS (SELECT 1 FROM VELMO_PARAMETROS P WHERE P.PROPIEDAD = 'TIPO_BASE_DE_DATOS' AND P.VALOR = 'SERVIDOR_LOCAL')
     AND EXISTS (SELECT 1 FROM VELMO_SINC_FICHAS F JOIN VELMO_SINC_EJECUCIONES E ON E.XID = F.XID
                  WHERE IS_USED_LOCK(F.FICHA) <=> CONNECTION_ID() AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C'
                    AND E.SERVIDOR IS NOT NULL AND VELMO_ES_PROPIO(E.USUARIO)) THEN
    RETURN 2;
  END IF;
  RETURN 0;
END$$

-- Whether mark `pXid` of a row of project `pProyecto` held by `pPropietario` names no export of that user
-- decided on this database.
DROP FUNCTION IF EXISTS VELMO_SINC_MARCA_MUERTA$$
CREATE FUNCTION IF NOT EXISTS VELMO_SINC_MARCA_MUERTA(pXid VARCHAR(100), pProyecto INT, pPropietario VARCHAR(50))
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN pXid IS NOT NULL
         AND NOT EXISTS (SELECT 1 FROM VELMO_SINC_EJECUCIONES E
                          WHERE E.XID = pXid AND E.ID_PROYECTO = pProyecto AND E.ESTADO = 'C' AND E.SERVIDOR IS NULL
                            AND E.SENTIDO = 'E'
                            AND BINARY UPPER(TRIM(E.USUARIO)) = BINARY UPPER(TRIM(COALESCE(pPropietario, ''))));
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
       -- A mark of no export: cleared, the row otherwise as it was.
       AND NOT (vClave AND NEW.PENDIENTE IS NULL AND NEW.ESTADO <=> OLD.ESTADO
                AND NEW.PROPIETARIO <=> OLD.PROPIETARIO AND NEW.MAQUINA <=> OLD.MAQUINA
                AND NEW.FECHA_EXPORT_IMPORT <=> OLD.FECHA_EXPORT_IMPORT AND NEW.CARPETA <=> OLD.CARPETA
                AND VELMO_SINC_MARCA_MUERTA(OLD.PENDIENTE, OLD.ID_PROYECTO, OLD.PROPIETARIO))
       AND (vLado = 0
            OR (vLado = 1 AND NOT (
                  vClave AND (OLD.PENDIENTE IS NULL OR OLD.PENDIENTE <=> NEW.PENDIENTE)
                  AND VELMO_SINC_COPIA_PROPIA(NEW.ID_PROYECTO, NEW.ESTADO, NEW.PROPIETARIO, NEW.MAQUINA,
                                              NEW.PENDIENTE)
                  AND ((COALESCE(OLD.ESTADO, 'M') = 'M' AND NEW.PENDIENTE IS NULL)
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
