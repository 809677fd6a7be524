-- The update packages and the companion database. The administrators apply the packages (the update
-- runner) but hold no right there: what a package changes in the tables' structure goes through
-- VELMO_PAQUETE_ESTRUCTURA, which runs with the installation account's rights and takes only what adds to
-- the tables (a new table, new or wider columns, new indexes) of this database; it refuses whatever drops,
-- renames or empties, copies rows, or names a column the declared rights hide from every account.
--
-- VELMO_PAQUETES_TABLAS lists the tables a package made: their rights as declared (VELMO_DERECHOS_TABLA)
-- and their read-only members' triggers (VELMO_SOLO_LECTURA_TABLA) are laid after each change and at the
-- end of each package (VELMO_PAQUETE_TERMINADO), when the package has declared them. The shipped tables
-- keep the rights the schema files gave them: a declaration an administrator changed is not applied by a
-- package.
CREATE TABLE IF NOT EXISTS VELMO_PAQUETES_TABLAS (
  TABLA VARCHAR(64) NOT NULL,
  FECHA DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (TABLA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_PAQUETES_TABLAS', 'INTERNA');

DELIMITER $$

-- For the update packages' routines: the declared rights and the read-only members' triggers of table
-- `pTabla` when a package made it; nothing for any other table.
DROP PROCEDURE IF EXISTS VELMO_PAQUETE_DERECHOS_TABLA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_PAQUETE_DERECHOS_TABLA(IN pTabla VARCHAR(64))
SQL SECURITY INVOKER
BEGIN
  IF EXISTS (SELECT 1 FROM VELMO_PAQUETES_TABLAS P WHERE P.TABLA = UPPER(pTabla)) THEN
    CALL VELMO_DERECHOS_TABLA(pTabla);
    EXECUTE IMMEDIATE CONCAT('CALL `', DATABASE(), '_datos`.VELMO_SOLO_LECTURA_TABLA(?)') USING pTabla;
  END IF;
END$$

-- Applies statement `pSentencia` of an update package that changes the structure of the tables: in the
-- application's database, after its checks, through the companion's own copy of this routine, which runs
-- it there (only the installation account's routines and the server's administrators reach that copy);
-- then the views are laid out again and, for a table a package made, its rights and triggers.
DROP PROCEDURE IF EXISTS VELMO_PAQUETE_ESTRUCTURA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PAQUETE_ESTRUCTURA(IN pSentencia TEXT CHARACTER SET utf8mb4)
SQL SECURITY DEFINER
cuerpo: BEGIN
  DECLARE datos VARCHAR(64) DEFAULT CONCAT(DATABASE(), '_datos');
  DECLARE vTexto TEXT CHARACTER SET utf8mb4 DEFAULT UPPER(TRIM(REGEXP_REPLACE(COALESCE(pSentencia, ''), '[[:space:]]+', ' ')));
  DECLARE vCabeza TEXT CHARACTER SET utf8mb4;
  DECLARE vTabla VARCHAR(64);
  DECLARE vOcultas TEXT CHARACTER SET utf8mb4;
  DECLARE vNueva TINYINT DEFAULT 0;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF RIGHT(DATABASE(), 6) = '_datos' THEN
    EXECUTE IMMEDIATE pSentencia;
    LEAVE cuerpo;
  END IF;
  IF VELMO_ES_ORDINARIO() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Solo un administrador puede aplicar paquetes de actualización.';
  END IF;
  IF DATABASE() IS NULL OR NOT EXISTS (SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = datos) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'VELMO_PAQUETE_ESTRUCTURA necesita la base de datos en uso y la de sus datos';
  END IF;
  -- What it is and on which table: a new table, columns added or changed, a new index; the table named
  -- alone, so a table of this database.
  SET vCabeza = NULLIF(REGEXP_SUBSTR(vTexto, '^CREATE TABLE (IF NOT EXISTS )?`?[A-Z0-9_]+`? ?[(]'), '');
  IF vCabeza IS NOT NULL THEN
    SET vTabla = REGEXP_SUBSTR(vCabeza, '`?[A-Z0-9_]+`? ?[(]$');
  ELSE
    SET vCabeza = NULLIF(REGEXP_SUBSTR(vTexto, '^ALTER TABLE `?[A-Z0-9_]+`? (ADD|MODIFY)[[:>:]]'), '');
    IF vCabeza IS NOT NULL THEN
      SET vTabla = SUBSTRING(REGEXP_SUBSTR(vCabeza, '^ALTER TABLE `?[A-Z0-9_]+'), 13);
    ELSE
      SET vCabeza = NULLIF(REGEXP_SUBSTR(vTexto, '^CREATE (UNIQUE )?INDEX (IF NOT EXISTS )?`?[A-Z0-9_]+`? ON `?[A-Z0-9_]+`? ?[(]'), '');
      SET vTabla = SUBSTRING(REGEXP_SUBSTR(vCabeza, ' ON `?[A-Z0-9_]+'), 5);
    END IF;
  END IF;
  SET vTabla = REPLACE(REPLACE(REPLACE(vTabla, '`', ''), '(', ''), ' ', '');
  IF vCabeza IS NULL OR COALESCE(vTabla, '') = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Un paquete de actualización solo puede crear tablas e índices y añadir o ampliar columnas.';
  END IF;
  -- Comments could hide a clause from these checks; what drops, renames, empties or rebuilds a table, copies
  -- rows from another or computes a column from others is not adding; nor is another storage engine.
  IF vTexto REGEXP '/[*]|[*]/|#|--|"|[\\\\]'
     OR vTexto REGEXP CONCAT('[[:<:]](DROP|RENAME|CHANGE|TRUNCATE|DISCARD|IMPORT|REMOVE|EXCHANGE|PARTITION|PARTITIONING|',
                             'TABLESPACE|DIRECTORY|CONVERT|FORCE|ORDER|IGNORE|REPLACE|TEMPORARY|ONLINE|ALGORITHM|LOCK|',
                             'SELECT|LIKE|AS|GENERATED|VIRTUAL|PERSISTENT|STORED|TRIGGER|VIEW|PROCEDURE|FUNCTION|EVENT|',
                             'DATABASE|SCHEMA|USER|SERVER)[[:>:]]')
     OR REGEXP_REPLACE(vTexto, 'ENGINE ?= ?INNODB', '') REGEXP '[[:<:]]ENGINE[[:>:]]'
     OR vTexto REGEXP 'REFERENCES `?[A-Z0-9_]+`? ?[.]' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Un paquete de actualización no puede borrar, renombrar ni vaciar tablas o columnas, ni copiar datos de otras tablas.';
  END IF;
  -- The columns no account reads or writes stay out of every statement.
  SET vOcultas = (SELECT GROUP_CONCAT(UPPER(REPLACE(REPLACE(D.OCULTAS, ' ', ''), ',', '|')) SEPARATOR '|')
                    FROM VELMO_DERECHOS_TABLAS D WHERE COALESCE(D.OCULTAS, '') <> '');
  IF vOcultas IS NOT NULL AND vTexto REGEXP CONCAT('[[:<:]](', vOcultas, ')[[:>:]]') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Un paquete de actualización no puede tocar las columnas reservadas de la base de datos.';
  END IF;
  SET vNueva = LEFT(vTexto, 13) = 'CREATE TABLE '
               AND NOT EXISTS (SELECT 1 FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = datos AND T.TABLE_NAME = vTabla);
  EXECUTE IMMEDIATE CONCAT('CALL `', datos, '`.VELMO_PAQUETE_ESTRUCTURA(?)') USING pSentencia;
  IF vNueva THEN
    EXECUTE IMMEDIATE CONCAT('INSERT IGNORE INTO `', datos, '`.VELMO_PAQUETES_TABLAS (TABLA) VALUES (?)') USING vTabla;
  END IF;
  CALL VELMO_INSTALA_VISTAS();
  CALL VELMO_PAQUETE_DERECHOS_TABLA(vTabla);
END$$

-- The end of an update package: the tables packages made get their rights and triggers as now declared (a
-- package declares its new table after making it).
DROP PROCEDURE IF EXISTS VELMO_PAQUETE_TERMINADO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PAQUETE_TERMINADO()
SQL SECURITY DEFINER
BEGIN
  DECLARE tabla VARCHAR(64);
  DECLARE fin INT DEFAULT 0;
  DECLARE tablas CURSOR FOR SELECT P.TABLA FROM VELMO_PAQUETES_TABLAS P ORDER BY P.TABLA;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF VELMO_ES_ORDINARIO() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Solo un administrador puede aplicar paquetes de actualización.';
  END IF;
  IF RIGHT(DATABASE(), 6) <> '_datos' THEN
    OPEN tablas;
    recorrido: LOOP
      FETCH tablas INTO tabla;
      IF fin = 1 THEN
        LEAVE recorrido;
      END IF;
      CALL VELMO_PAQUETE_DERECHOS_TABLA(tabla);
    END LOOP;
    CLOSE tablas;
  END IF;
END$$

DELIMITER ;
