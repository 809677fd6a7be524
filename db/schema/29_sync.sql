-- Synchronisation between databases: element ownership (master/copy) per database, the
-- element tree of the synchronisation window and the tables of each element.

-- One ownership row per element and database; the folder does not take part in the identity
-- (a state change of a document updates the row whatever folder it recorded).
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
  PRIMARY KEY (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA),
  KEY IX_PRO_SINCRONIZACION_ELEMENTO (ID_PROYECTO, COD_ELEMENTO, REFERENCIA),
  KEY IX_PRO_SINCRONIZACION_REFERENCIA (ID_PROYECTO, REFERENCIA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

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

-- One row per synchronisation run in both databases. The origin's row is written (ESTADO 'P') before the
-- run's two-server transaction opens and set to 'C' inside it, so it is the run's decision: a destination
-- branch left prepared (the link or the program went between the two commits) is committed when the
-- origin's row says 'C', rolled back when it says 'P', and left to its own origin when there is none.
CREATE TABLE IF NOT EXISTS VELMO_SINC_EJECUCIONES (
  XID VARCHAR(64) NOT NULL,
  ID_PROYECTO INT NOT NULL,
  SENTIDO CHAR(1) NOT NULL,
  USUARIO VARCHAR(50) NULL,
  FECHA DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  ESTADO CHAR(1) NOT NULL DEFAULT 'P',
  PRIMARY KEY (XID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
