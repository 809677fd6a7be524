-- Core tables: installation parameters, stored statements, column catalogue,
-- open-document registry and the messages table.

CREATE TABLE IF NOT EXISTS VELMO_PARAMETROS (
  PROPIEDAD VARCHAR(100) NOT NULL,
  VALOR VARCHAR(255) NULL,
  PRIMARY KEY (PROPIEDAD)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The mark INSTALACION_COMPLETA (written last when the database is built) tells a finished database from
-- one whose building was cut short, which the start may build again: an application account (the shipped
-- Admin or a user's CODE$n) can neither delete it nor rename it away. The server's administrator still can.
DELIMITER $$
CREATE TRIGGER IF NOT EXISTS TP_VELMO_PARAMETROS_MARCA_DEL BEFORE DELETE ON VELMO_PARAMETROS FOR EACH ROW
BEGIN
  IF OLD.PROPIEDAD = 'INSTALACION_COMPLETA'
     AND (SUBSTRING_INDEX(USER(), '@', 1) = 'Admin' OR SUBSTRING_INDEX(USER(), '@', 1) REGEXP '^[[:alnum:]_.-]+[$][0-9]+$') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La marca de instalación completa de la base de datos no se puede borrar.';
  END IF;
END$$
CREATE TRIGGER IF NOT EXISTS TP_VELMO_PARAMETROS_MARCA_UPD BEFORE UPDATE ON VELMO_PARAMETROS FOR EACH ROW
BEGIN
  IF OLD.PROPIEDAD = 'INSTALACION_COMPLETA' AND NOT (NEW.PROPIEDAD <=> OLD.PROPIEDAD)
     AND (SUBSTRING_INDEX(USER(), '@', 1) = 'Admin' OR SUBSTRING_INDEX(USER(), '@', 1) REGEXP '^[[:alnum:]_.-]+[$][0-9]+$') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La marca de instalación completa de la base de datos no se puede borrar.';
  END IF;
END$$
DELIMITER ;

-- The last identifier handed out per table (and project, for the per-project tables). Not transactional:
-- a change is kept at the end of its statement, whatever becomes of the transaction around it, so an
-- allocation never waits for another session's save and a rolled-back save never hands its identifiers
-- back (nor does a savepoint of the save see the table). Should a crash lose a change, the allocation
-- still starts above every stored identifier.
CREATE TABLE IF NOT EXISTS VELMO_CONTADORES_ID (
  AMBITO VARCHAR(150) NOT NULL,
  ULTIMO BIGINT NOT NULL,
  PRIMARY KEY (AMBITO)
) ENGINE=Aria TRANSACTIONAL=0 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- Surrogate key: two rows valid for one code on one date are reported at run time, so they must be storable.
CREATE TABLE IF NOT EXISTS APP_SQLS (
  ID INT NOT NULL AUTO_INCREMENT,
  CODIGO VARCHAR(100) NOT NULL,
  FECHA_INICIO DATE NOT NULL DEFAULT '1900-01-01',
  FECHA_FIN DATE NOT NULL DEFAULT '2222-12-31',
  SENTENCIA_SQL MEDIUMTEXT NULL,
  PROCESO VARCHAR(100) NULL,
  ORDEN INT NULL,
  PRIMARY KEY (ID),
  KEY IX_APP_SQLS_CODIGO (CODIGO, FECHA_INICIO, FECHA_FIN),
  KEY IX_APP_SQLS_PROCESO (PROCESO, ORDEN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Column catalogue: captions, levels and key marks of the columns the list windows show.
CREATE TABLE IF NOT EXISTS APP_COLUMNAS (
  TABLA VARCHAR(64) NOT NULL,
  COLUMNA VARCHAR(64) NOT NULL,
  DESCRIPCION VARCHAR(100) NOT NULL,
  NIVEL INT NOT NULL DEFAULT 10,
  AYUDA VARCHAR(255) NOT NULL DEFAULT '',
  PROPIEDADES VARCHAR(100) NULL,
  ORDEN INT NOT NULL DEFAULT 0,
  TABLA_RELACION VARCHAR(255) NULL,
  PRIMARY KEY (TABLA, COLUMNA),
  KEY IX_APP_COLUMNAS_ORDEN (TABLA, ORDEN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One registration per document: the key closes the race of two users registering the same paper at once.
-- USUARIO is the holder's user code, not an audit column, so no trigger rewrites it.
CREATE TABLE IF NOT EXISTS PRO_DOCUMENTOS_ABIERTOS (
  ID_PROYECTO INT NOT NULL,
  ID_DOCUMENTO INT NULL,
  REFERENCIA VARCHAR(100) NOT NULL DEFAULT '',
  BIS INT NOT NULL DEFAULT 0,
  NOMBRE_DOC VARCHAR(255) NULL,
  USUARIO VARCHAR(100) NULL,
  FEULTMOD DATETIME NULL,
  PRIMARY KEY (ID_PROYECTO, REFERENCIA, BIS),
  KEY IX_PRO_DOCUMENTOS_ABIERTOS_USUARIO (ID_PROYECTO, USUARIO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Messages to every program on this database ('DETENER_TODOS' stops them).
-- USUARIO holds the writing account and its host, which can exceed 45 characters: widened to 255.
CREATE TABLE IF NOT EXISTS usu_mensajes (
  ID_MENSAJE VARCHAR(25) NOT NULL COMMENT 'Id de mensaje',
  TITULO_MENSAJE VARCHAR(100) NOT NULL COMMENT 'Titulo del mensaje',
  TEXTO_MENSAJE VARCHAR(1000) NOT NULL DEFAULT ' ' COMMENT 'Texto del mensaje',
  ACCION VARCHAR(30) NOT NULL DEFAULT '' COMMENT 'Acción que tiene que realizar',
  FECHA_LIMITE DATETIME DEFAULT NULL COMMENT 'Fecha limite para realizar la acción',
  TIEMPO_AVISO INT DEFAULT NULL COMMENT 'Tiempo de refresco del mensaje',
  SISTEMA SMALLINT DEFAULT 0,
  USUARIO VARCHAR(255) DEFAULT NULL,
  FEULTMOD DATETIME DEFAULT NULL,
  PRIMARY KEY USING BTREE (ID_MENSAJE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER $$
CREATE TRIGGER IF NOT EXISTS TF_usu_mensajes_BEF_INS BEFORE INSERT ON usu_mensajes FOR EACH ROW SET NEW.USUARIO = case when length(substr(user() from 1 for (instr(user(),'$')-1))) = 0 then user() else CONCAT(substr(user() from 1 for (instr(user(),'$')-1)),substr(user() from instr(user(),'@') for length(user()))) end, NEW.FEULTMOD = SYSDATE()$$
CREATE TRIGGER IF NOT EXISTS TF_usu_mensajes_BEF_UPD BEFORE UPDATE ON usu_mensajes FOR EACH ROW SET NEW.USUARIO = case when length(substr(user() from 1 for (instr(user(),'$')-1))) = 0 then user() else CONCAT(substr(user() from 1 for (instr(user(),'$')-1)),substr(user() from instr(user(),'@') for length(user()))) end, NEW.FEULTMOD = SYSDATE()$$
DELIMITER ;

-- Who holds the identifiers of VELMO_CONTADORES_ID handed out: each run taken, with the session that took
-- it (CONNECTION_ID(), its account, and when the run was last extended). Once a counter has reached the
-- end of its range, a request is served from a run that no row of the table holds and that no live
-- session's run holds; a session that has ended holds nothing. Not transactional, as the counters: a run
-- stays registered whatever becomes of the transaction that took it.
CREATE TABLE IF NOT EXISTS VELMO_RESERVAS_ID (
  AMBITO VARCHAR(150) NOT NULL,
  CONEXION BIGINT UNSIGNED NOT NULL,
  DESDE BIGINT NOT NULL,
  HASTA BIGINT NOT NULL,
  CUENTA VARCHAR(200) NOT NULL,
  MOMENTO DATETIME(6) NOT NULL,
  PRIMARY KEY (AMBITO, CONEXION, DESDE),
  KEY IX_VELMO_RESERVAS_ID_HASTA (AMBITO, CONEXION, HASTA)
) ENGINE=Aria TRANSACTIONAL=0 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- How many identifiers of each counter the runs of an ordinary user's account hold (VELMO_RESERVAS_ID), as
-- the identifier routine counts them to bound that share: raised with each run taken, and counted again
-- from the register, without the runs of sessions that have ended, only when a request would pass the
-- bound. Not transactional, as the register.
CREATE TABLE IF NOT EXISTS VELMO_RESERVAS_CUENTA (
  AMBITO VARCHAR(150) NOT NULL,
  CUENTA VARCHAR(200) NOT NULL,
  TOMADOS BIGINT NOT NULL,
  PRIMARY KEY (AMBITO, CUENTA)
) ENGINE=Aria TRANSACTIONAL=0 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
