-- Synchronisation between databases: element ownership (master/copy) per database, the
-- element tree of the synchronisation window and the tables of each element.

-- One ownership row per element and database; the folder does not take part in the identity
-- (a state change of a document updates the row whatever folder it recorded). PROPIETARIO and MAQUINA name
-- who holds the element's master now: the user and the machine (its database's host and name), both NULL
-- when the server's own database holds it.
CREATE TABLE IF NOT EXISTS PRO_SINCRONIZACION (
  ID_PROYECTO INT NOT NULL,
  GRUPO_ELEMENTO VARCHAR(50) NOT NULL,
  COD_ELEMENTO VARCHAR(50) NOT NULL,
  NOMBRE_ELEMENTO VARCHAR(255) NOT NULL DEFAULT '',
  REFERENCIA VARCHAR(255) NOT NULL DEFAULT '',
  ESTADO VARCHAR(1) NULL,
  PROPIETARIO VARCHAR(50) NULL,
  FECHA_EXPORT_IMPORT DATE NULL,
  CARPETA INT NULL DEFAULT 0,
  MAQUINA VARCHAR(255) NULL,
  PRIMARY KEY (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA),
  KEY IX_PRO_SINCRONIZACION_ELEMENTO (ID_PROYECTO, COD_ELEMENTO, REFERENCIA),
  KEY IX_PRO_SINCRONIZACION_REFERENCIA (ID_PROYECTO, REFERENCIA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

ALTER TABLE PRO_SINCRONIZACION ADD COLUMN IF NOT EXISTS MAQUINA VARCHAR(255) NULL AFTER CARPETA;

CREATE TABLE IF NOT EXISTS APP_ARBOL_IMP_EXP (
  COD_GRUPO VARCHAR(50) NOT NULL,
  DESC_GRUPO VARCHAR(255) NULL,
  COD_ELEMENTO VARCHAR(50) NOT NULL,
  ORDEN INT NOT NULL DEFAULT 0,
  PRIMARY KEY (COD_GRUPO, COD_ELEMENTO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS APP_ARBOL_IMP_EXP_TABLAS (
  COD_ELEMENTO VARCHAR(50) NOT NULL,
  DESCRIPCION VARCHAR(255) NULL,
  NOMBRE_TABLA VARCHAR(64) NOT NULL,
  PRIMARY KEY (COD_ELEMENTO, NOMBRE_TABLA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per synchronisation run in both databases. The run's identifier is the server's: the run asks for
-- it through the runs' routine there (VELMO_SINC_RESERVA, 94_sincronizacion.sql), which makes the run's row
-- (ESTADO 'R', the identifier made by the server) tied to the run's session alone, and sets that row to 'C'
-- (the decision; it names no SERVIDOR) inside the server's branch, which is committed in one phase: the
-- decision exists exactly when the server committed the run. This machine's row is written (ESTADO 'P', by
-- VELMO_SINC_PENDIENTE) before the run's two-server transaction opens, naming the server (SERVIDOR: its
-- instance and database) and the run's session here (SESION), and set to 'C' once the run is committed here. A branch of this
-- machine left prepared is committed when the server has the decision and rolled back when it has not; a 'P'
-- row whose session has gone and whose branch is not prepared is a run that stopped before its prepare, and
-- goes.
CREATE TABLE IF NOT EXISTS VELMO_SINC_EJECUCIONES (
  XID VARCHAR(64) NOT NULL,
  ID_PROYECTO INT NOT NULL,
  SENTIDO CHAR(1) NOT NULL,
  USUARIO VARCHAR(50) NULL,
  FECHA DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  ESTADO CHAR(1) NOT NULL DEFAULT 'P',
  SERVIDOR VARCHAR(255) NULL,
  SESION BIGINT NULL,
  PRIMARY KEY (XID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

ALTER TABLE VELMO_SINC_EJECUCIONES ADD COLUMN IF NOT EXISTS SERVIDOR VARCHAR(255) NULL;
ALTER TABLE VELMO_SINC_EJECUCIONES ADD COLUMN IF NOT EXISTS SESION BIGINT NULL;

