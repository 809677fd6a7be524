-- The update packages and the companion database. The administrators apply the packages (the update
-- runner) but hold no right there: what a package changes in the tables' structure goes through
-- VELMO_PAQUETE_ESTRUCTURA, which runs with the installation account's rights and takes only what adds to
-- the tables (a new table, new or wider columns, new indexes) of this database, as the server's catalogue
-- shows it on an empty copy first; it refuses whatever drops, renames, empties, narrows, hides, computes or
-- constrains, copies rows, touches the tables of the rights and the accounts, or names a column the
-- declared rights hide from every account.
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

-- For VELMO_PAQUETE_ESTRUCTURA: the kind of a column's type, and its place within the kind (a column moves
-- only up: CHAR to VARCHAR to TEXT, SMALLINT to INT to BIGINT, DATE to DATETIME). A type of no kind here
-- (ENUM, SET, JSON, ...) has none: such a column must stay exactly as it was.
DROP FUNCTION IF EXISTS VELMO_PAQUETE_TIPO$$
CREATE FUNCTION IF NOT EXISTS VELMO_PAQUETE_TIPO(pTipo VARCHAR(64))
RETURNS VARCHAR(20)
DETERMINISTIC NO SQL SQL SECURITY INVOKER
RETURN CASE WHEN LOWER(pTipo) IN ('tinyint', 'smallint', 'mediumint', 'int', 'bigint') THEN 'ENTERO'
            WHEN LOWER(pTipo) = 'decimal' THEN 'DECIMAL'
            WHEN LOWER(pTipo) IN ('float', 'double') THEN 'REAL'
            WHEN LOWER(pTipo) IN ('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext') THEN 'TEXTO'
            WHEN LOWER(pTipo) IN ('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob') THEN 'BINARIO'
            WHEN LOWER(pTipo) IN ('date', 'datetime') THEN 'FECHA'
            WHEN LOWER(pTipo) IN ('time', 'timestamp', 'bit', 'year') THEN LOWER(pTipo) END$$

DROP FUNCTION IF EXISTS VELMO_PAQUETE_RANGO$$
CREATE FUNCTION IF NOT EXISTS VELMO_PAQUETE_RANGO(pTipo VARCHAR(64))
RETURNS INT
DETERMINISTIC NO SQL SQL SECURITY INVOKER
RETURN CASE WHEN LOWER(pTipo) IN ('tinytext', 'text', 'mediumtext', 'longtext') THEN 3
            WHEN LOWER(pTipo) IN ('tinyblob', 'blob', 'mediumblob', 'longblob') THEN 3
            ELSE FIELD(LOWER(pTipo), 'char', 'varchar', 'binary', 'varbinary', 'tinyint', 'smallint', 'mediumint',
                       'int', 'bigint', 'float', 'double', 'date', 'datetime') END$$

-- For VELMO_PAQUETE_ESTRUCTURA: what the server's own catalogue says table `pDespues` of the companion
-- database `pBase` changed against table `pAntes` (NULL: `pDespues` is a new table), in Spanish; NULL when
-- it only adds. Every column of `pAntes` is still there, with the same name, not hidden, not computed,
-- its type the same or wider of the same kind (length, digits before and after the point, fractions of
-- a second never fewer; a type of no kind above exactly the same), its character set, collation and default
-- the same, its NULLs still taken; a new column is plain (not hidden, not computed, no value of its own on
-- change) and, on a table that already exists, takes NULL or has a default (the program's inserts, which do
-- not name it, would fail); no CHECK constraint and no foreign key
-- is added, the table is not versioned and keeps its engine, collation and options; every index is kept
-- as it was, and a new one on a table that had rows is not unique. Every name is a plain one: ASCII letters,
-- digits and _, compared byte by byte (no letter a case-insensitive match takes for one of them).
DROP FUNCTION IF EXISTS VELMO_PAQUETE_DIFERENCIA$$
CREATE FUNCTION IF NOT EXISTS VELMO_PAQUETE_DIFERENCIA(pBase VARCHAR(64), pAntes VARCHAR(64), pDespues VARCHAR(64))
RETURNS TEXT CHARACTER SET utf8mb4
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE vMotivo TEXT CHARACTER SET utf8mb4;
  SET vMotivo = (SELECT CONCAT('no puede quitar, ocultar, estrechar ni cambiar el valor por defecto de la columna ',
                               A.COLUMN_NAME, ' (', A.COLUMN_TYPE,
                               IF(D.COLUMN_NAME IS NULL, ', que desaparece', CONCAT(' pasa a ', D.COLUMN_TYPE,
                                  IF(D.IS_NULLABLE <> A.IS_NULLABLE, CONCAT(' ', IF(D.IS_NULLABLE = 'NO', 'NOT NULL', 'NULL')), ''),
                                  IF(D.EXTRA <> A.EXTRA, CONCAT(' ', D.EXTRA), ''),
                                  IF(D.COLUMN_DEFAULT <=> A.COLUMN_DEFAULT, '',
                                     CONCAT(' DEFAULT ', COALESCE(D.COLUMN_DEFAULT, 'ninguno'))))), ')')
                    FROM information_schema.COLUMNS A
                    LEFT JOIN information_schema.COLUMNS D
                      ON D.TABLE_SCHEMA = pBase AND D.TABLE_NAME = pDespues AND D.COLUMN_NAME = A.COLUMN_NAME
                   WHERE A.TABLE_SCHEMA = pBase AND A.TABLE_NAME = pAntes
                     AND NOT COALESCE(
                             D.COLUMN_NAME IS NOT NULL AND D.EXTRA = A.EXTRA AND D.IS_GENERATED = A.IS_GENERATED
                              AND (A.IS_NULLABLE = 'NO' OR D.IS_NULLABLE = 'YES')
                              AND D.COLUMN_DEFAULT <=> A.COLUMN_DEFAULT
                              AND D.CHARACTER_SET_NAME <=> A.CHARACTER_SET_NAME AND D.COLLATION_NAME <=> A.COLLATION_NAME
                              AND (BINARY D.COLUMN_TYPE = BINARY A.COLUMN_TYPE
                                   OR (VELMO_PAQUETE_TIPO(D.DATA_TYPE) IS NOT NULL
                                       AND VELMO_PAQUETE_TIPO(D.DATA_TYPE) = VELMO_PAQUETE_TIPO(A.DATA_TYPE)
                                       AND COALESCE(VELMO_PAQUETE_RANGO(D.DATA_TYPE), 0) >= COALESCE(VELMO_PAQUETE_RANGO(A.DATA_TYPE), 0)
                                       AND NOT (A.DATA_TYPE IN ('varchar', 'varbinary') AND D.DATA_TYPE IN ('char', 'binary'))
                                       AND COALESCE(D.CHARACTER_MAXIMUM_LENGTH, 0) >= COALESCE(A.CHARACTER_MAXIMUM_LENGTH, 0)
                                       AND COALESCE(D.CHARACTER_OCTET_LENGTH, 0) >= COALESCE(A.CHARACTER_OCTET_LENGTH, 0)
                                       AND COALESCE(D.NUMERIC_SCALE, 0) >= COALESCE(A.NUMERIC_SCALE, 0)
                                       AND COALESCE(D.NUMERIC_PRECISION, 0) - COALESCE(D.NUMERIC_SCALE, 0)
                                           >= COALESCE(A.NUMERIC_PRECISION, 0) - COALESCE(A.NUMERIC_SCALE, 0)
                                       AND COALESCE(D.DATETIME_PRECISION, 0) >= COALESCE(A.DATETIME_PRECISION, 0)
                                       AND (D.COLUMN_TYPE LIKE '%unsigned%') = (A.COLUMN_TYPE LIKE '%unsigned%')
                                       AND (D.COLUMN_TYPE LIKE '%zerofill%') = (A.COLUMN_TYPE LIKE '%zerofill%'))), 0)
                   ORDER BY A.ORDINAL_POSITION LIMIT 1);
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CONCAT('no puede añadir la columna ', D.COLUMN_NAME,
                                 CASE WHEN NOT COALESCE(BINARY D.COLUMN_NAME REGEXP '^[A-Za-z0-9_]+$', 0)
                                        THEN ', cuyo nombre no es de letras, cifras y _'
                                      WHEN D.IS_GENERATED <> 'NEVER' OR NOT (D.EXTRA = '' OR (pAntes IS NULL AND D.EXTRA = 'auto_increment'))
                                        THEN CONCAT(' oculta, calculada o con valor propio (', D.EXTRA, ')')
                                      ELSE ' NOT NULL sin valor por defecto a una tabla que ya existe' END)
                     FROM information_schema.COLUMNS D
                    WHERE D.TABLE_SCHEMA = pBase AND D.TABLE_NAME = pDespues
                      AND NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS A
                                       WHERE A.TABLE_SCHEMA = pBase AND A.TABLE_NAME = pAntes AND A.COLUMN_NAME = D.COLUMN_NAME)
                      AND (NOT COALESCE(BINARY D.COLUMN_NAME REGEXP '^[A-Za-z0-9_]+$', 0) OR D.IS_GENERATED <> 'NEVER'
                           OR NOT (D.EXTRA = '' OR (pAntes IS NULL AND D.EXTRA = 'auto_increment'))
                           OR (pAntes IS NOT NULL AND D.IS_NULLABLE = 'NO' AND D.COLUMN_DEFAULT IS NULL))
                    ORDER BY D.ORDINAL_POSITION LIMIT 1);
  END IF;
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CONCAT('no puede añadir la restricción ', D.CONSTRAINT_NAME, ' (', LEFT(D.CHECK_CLAUSE, 80), ')')
                     FROM information_schema.CHECK_CONSTRAINTS D
                    WHERE D.CONSTRAINT_SCHEMA = pBase AND D.TABLE_NAME = pDespues
                      AND NOT EXISTS (SELECT 1 FROM information_schema.CHECK_CONSTRAINTS A
                                       WHERE A.CONSTRAINT_SCHEMA = pBase AND A.TABLE_NAME = pAntes
                                         AND A.CONSTRAINT_NAME = D.CONSTRAINT_NAME AND A.CHECK_CLAUSE = D.CHECK_CLAUSE)
                    LIMIT 1);
  END IF;
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CONCAT('no puede añadir la clave ajena ', D.CONSTRAINT_NAME)
                     FROM information_schema.REFERENTIAL_CONSTRAINTS D
                    WHERE D.CONSTRAINT_SCHEMA = pBase AND D.TABLE_NAME = pDespues LIMIT 1);
  END IF;
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CASE WHEN D.TABLE_TYPE <> 'BASE TABLE' THEN CONCAT('no puede hacer de la tabla una ', LOWER(D.TABLE_TYPE))
                               WHEN D.ENGINE <> 'InnoDB' THEN CONCAT('no puede guardar la tabla con ', D.ENGINE)
                               WHEN pAntes IS NULL AND LOWER(D.CREATE_OPTIONS) REGEXP 'encrypt|compress|partition|versioning'
                                 THEN CONCAT('no puede crear la tabla con ', D.CREATE_OPTIONS)
                               WHEN A.TABLE_NAME IS NOT NULL AND NOT (D.TABLE_COLLATION <=> A.TABLE_COLLATION
                                                                      AND D.CREATE_OPTIONS <=> A.CREATE_OPTIONS)
                                 THEN CONCAT('no puede cambiar las opciones de la tabla (', COALESCE(D.CREATE_OPTIONS, ''), ' ',
                                             COALESCE(D.TABLE_COLLATION, ''), ')') END
                     FROM information_schema.TABLES D
                     LEFT JOIN information_schema.TABLES A ON A.TABLE_SCHEMA = pBase AND A.TABLE_NAME = pAntes
                    WHERE D.TABLE_SCHEMA = pBase AND D.TABLE_NAME = pDespues);
  END IF;
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CONCAT('no puede quitar ni cambiar el índice ', A.INDEX_NAME)
                     FROM information_schema.STATISTICS A
                    WHERE A.TABLE_SCHEMA = pBase AND A.TABLE_NAME = pAntes
                      AND NOT EXISTS (SELECT 1 FROM information_schema.STATISTICS D
                                       WHERE D.TABLE_SCHEMA = pBase AND D.TABLE_NAME = pDespues AND D.INDEX_NAME = A.INDEX_NAME
                                         AND D.SEQ_IN_INDEX = A.SEQ_IN_INDEX AND D.COLUMN_NAME = A.COLUMN_NAME
                                         AND D.NON_UNIQUE = A.NON_UNIQUE AND D.SUB_PART <=> A.SUB_PART
                                         AND D.INDEX_TYPE = A.INDEX_TYPE AND D.IGNORED = A.IGNORED)
                    LIMIT 1);
  END IF;
  IF vMotivo IS NULL THEN
    SET vMotivo = (SELECT CONCAT('no puede añadir el índice ', D.INDEX_NAME,
                                 IF(D.NON_UNIQUE = 0, ' único a una tabla que ya existe', ' como ignorado o con otro nombre que no es de letras, cifras y _'))
                     FROM information_schema.STATISTICS D
                    WHERE D.TABLE_SCHEMA = pBase AND D.TABLE_NAME = pDespues
                      AND NOT EXISTS (SELECT 1 FROM information_schema.STATISTICS A
                                       WHERE A.TABLE_SCHEMA = pBase AND A.TABLE_NAME = pAntes AND A.INDEX_NAME = D.INDEX_NAME)
                      AND ((D.NON_UNIQUE = 0 AND pAntes IS NOT NULL) OR D.IGNORED <> 'NO'
                           OR NOT COALESCE(BINARY D.INDEX_NAME REGEXP '^[A-Za-z0-9_]+$', 0))
                    LIMIT 1);
  END IF;
  RETURN vMotivo;
END$$

-- For VELMO_PAQUETE_ESTRUCTURA: refuses statement `pMuestra` (as the refusal names it) with `pMotivo`.
DROP PROCEDURE IF EXISTS VELMO_PAQUETE_RECHAZA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_PAQUETE_RECHAZA(IN pMotivo TEXT CHARACTER SET utf8mb4, IN pMuestra TEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE vMensaje VARCHAR(500) CHARACTER SET utf8mb4 DEFAULT
    LEFT(CONCAT('Paquete de actualización: ', pMuestra, ' no se aplica: ', pMotivo, '.'), 500);
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = vMensaje;
END$$

-- Applies statement `pSentencia` of an update package that changes the structure of the tables, in the
-- companion database, when it only adds to them: a new table of this database, new or wider columns, new
-- indexes. Nothing that drops, renames, empties, copies rows, hides or computes columns, refers to other
-- rows or adds constraints; nothing on the tables of the rights and the accounts; no column no account
-- reads. The statement is first checked as text (its kind, its table and every name plain), then proven:
-- it is run on an empty copy of the table (VELMO_PAQUETE_PRUEBA; the new table itself, empty, for a
-- CREATE TABLE) and the server's catalogue of the copy compared with the table (VELMO_PAQUETE_DIFERENCIA);
-- only then on the table, whose catalogue must then be the copy's. One package's statement at a time per
-- database (a named lock of the server, taken before anything that can refuse the statement). Then the views are laid out again and, for a table a package
-- made, its rights and triggers. Every refusal says, in Spanish, which statement and why.
DROP PROCEDURE IF EXISTS VELMO_PAQUETE_ESTRUCTURA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PAQUETE_ESTRUCTURA(IN pSentencia LONGTEXT CHARACTER SET utf8mb4)
SQL SECURITY DEFINER
cuerpo: BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE datos VARCHAR(64) DEFAULT CONCAT(DATABASE(), '_datos');
  DECLARE vOriginal LONGTEXT CHARACTER SET utf8mb4 DEFAULT TRIM(REGEXP_REPLACE(COALESCE(pSentencia, ''), '[[:space:]]+', ' '));
  DECLARE vTexto LONGTEXT CHARACTER SET utf8mb4;
  DECLARE vMuestra TEXT CHARACTER SET utf8mb4;
  DECLARE vCabeza TEXT CHARACTER SET utf8mb4;
  DECLARE vResto LONGTEXT CHARACTER SET utf8mb4;
  DECLARE vTipo CHAR(1);
  DECLARE vTabla VARCHAR(64);
  DECLARE vPrueba VARCHAR(402) CHARACTER SET utf8mb4;
  DECLARE vDestino VARCHAR(402) CHARACTER SET utf8mb4;
  DECLARE vOcultas TEXT CHARACTER SET utf8mb4;
  DECLARE vMotivo TEXT CHARACTER SET utf8mb4;
  DECLARE vCerrojo VARCHAR(64) DEFAULT LEFT(CONCAT('velmo_paquete_', DATABASE()), 64);
  DECLARE vNueva TINYINT DEFAULT 0;
  DECLARE vExiste TINYINT DEFAULT 0;
  DECLARE vTengo TINYINT DEFAULT 0;
  -- Whatever fails below, the failure reaches the caller as it was; once this call holds the lock, the
  -- empty copy (its own: nobody else's statement runs meanwhile) and the lock go first.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF vTengo THEN
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET vSql = CONCAT('DROP TABLE IF EXISTS ', VELMO_NOMBRE_SQL(datos), '.`VELMO_PAQUETE_PRUEBA`');
        EXECUTE IMMEDIATE vSql;
      END;
      DO RELEASE_LOCK(vCerrojo);
    END IF;
    RESIGNAL;
  END;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF RIGHT(DATABASE(), 6) = '_datos' THEN
    EXECUTE IMMEDIATE pSentencia;
    LEAVE cuerpo;
  END IF;
  IF VELMO_ES_ORDINARIO() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Solo un administrador puede aplicar paquetes de actualización.';
  END IF;
  -- One statement of one package at a time in this database, from before anything that can refuse it: two
  -- administrators' packages at once each get the answer to their own statement.
  IF NOT COALESCE(GET_LOCK(vCerrojo, 60), 0) <=> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Otro paquete de actualización se está aplicando a esta base de datos; inténtelo de nuevo al terminar.';
  END IF;
  SET vTengo = 1;
  IF DATABASE() IS NULL OR NOT EXISTS (SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = datos) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'VELMO_PAQUETE_ESTRUCTURA necesita la base de datos en uso y la de sus datos';
  END IF;
  SET vMuestra = CONCAT('«', LEFT(vOriginal, 150), IF(CHAR_LENGTH(vOriginal) > 150, '…', ''), '»');
  IF CHAR_LENGTH(COALESCE(pSentencia, '')) > 20000 THEN
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('tiene ', CHAR_LENGTH(pSentencia), ' caracteres y una sentencia de estructura ',
                                      'de un paquete tiene como mucho 20000'), vMuestra);
  END IF;
  SET vTexto = UPPER(vOriginal);
  -- What it is and on which table, named alone (so a table of this database): a new table, columns added
  -- or changed, a new index.
  IF vTexto REGEXP '^CREATE TABLE (IF NOT EXISTS )?`?[A-Z0-9_]+`? ?[(]' THEN
    SET vTipo = 'T';
    SET vCabeza = REGEXP_SUBSTR(vTexto, '^CREATE TABLE (IF NOT EXISTS )?`?[A-Z0-9_]+`? ?[(]');
    SET vTabla = REGEXP_SUBSTR(REGEXP_REPLACE(vCabeza, '^CREATE TABLE (IF NOT EXISTS )?', ''), '[A-Z0-9_]+');
  ELSEIF vTexto REGEXP '^ALTER TABLE `?[A-Z0-9_]+`? (ADD|MODIFY)[[:>:]]' THEN
    SET vTipo = 'A';
    SET vCabeza = REGEXP_SUBSTR(vTexto, '^ALTER TABLE `?[A-Z0-9_]+`? ');
    SET vTabla = REGEXP_SUBSTR(SUBSTRING(vCabeza, 13), '[A-Z0-9_]+');
  ELSEIF vTexto REGEXP '^CREATE (UNIQUE |FULLTEXT )?INDEX (IF NOT EXISTS )?`?[A-Z0-9_]+`? ON `?[A-Z0-9_]+`? ?[(]' THEN
    SET vTipo = 'I';
    SET vCabeza = REGEXP_SUBSTR(vTexto, '^CREATE (UNIQUE |FULLTEXT )?INDEX (IF NOT EXISTS )?`?[A-Z0-9_]+`? ON `?[A-Z0-9_]+`? ?[(]');
    SET vTabla = REGEXP_SUBSTR(REGEXP_SUBSTR(vCabeza, ' ON `?[A-Z0-9_]+'), '[A-Z0-9_]+$');
  ELSE
    CALL VELMO_PAQUETE_RECHAZA('un paquete solo puede crear tablas e índices y añadir o ampliar columnas', vMuestra);
  END IF;
  SET vResto = SUBSTRING(vOriginal, CHAR_LENGTH(vCabeza) + 1);
  -- The text first. Comments could hide a clause from these checks; every name is a plain one between
  -- backquotes or none; what drops, renames, empties or rebuilds a table, copies rows from another,
  -- computes or hides a column, refers to other rows, constrains them or keeps their history is not adding;
  -- nor is another storage engine.
  IF vTexto REGEXP '/[*]|[*]/|#|--|"|[\\\\]' OR REGEXP_REPLACE(vTexto, '`[A-Z0-9_]+`', '') LIKE '%`%' THEN
    CALL VELMO_PAQUETE_RECHAZA('lleva comentarios, comillas dobles, barras o nombres que no son de letras, cifras y _', vMuestra);
  END IF;
  IF vTexto REGEXP CONCAT('[[:<:]](DROP|RENAME|CHANGE|TRUNCATE|DISCARD|IMPORT|REMOVE|EXCHANGE|PARTITION|PARTITIONING|',
                          'TABLESPACE|DIRECTORY|CONVERT|FORCE|ORDER|IGNORE|IGNORED|REPLACE|TEMPORARY|ONLINE|ALGORITHM|LOCK|',
                          'SELECT|LIKE|AS|GENERATED|VIRTUAL|PERSISTENT|STORED|TRIGGER|VIEW|PROCEDURE|FUNCTION|EVENT|',
                          'DATABASE|SCHEMA|USER|SERVER|INVISIBLE|CHECK|CONSTRAINT|FOREIGN|REFERENCES|SYSTEM|VERSIONING|',
                          'VERSIONED|PERIOD|WITHOUT|ENCRYPTED|ENCRYPTION_KEY_ID|PAGE_COMPRESSED|PAGE_COMPRESSION_LEVEL|',
                          'SEQUENCE|UNION|INSERT_METHOD|CONNECTION|PASSWORD)[[:>:]]')
     OR REGEXP_REPLACE(vTexto, 'ENGINE ?= ?INNODB', '') REGEXP '[[:<:]]ENGINE[[:>:]]'
     OR vTexto REGEXP 'DEFAULT ?[(]'
     OR (vTipo <> 'T' AND vTexto REGEXP '[[:<:]](AUTO_INCREMENT|PRIMARY|UNIQUE)[[:>:]]') THEN
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('un paquete no puede borrar, renombrar, vaciar, ocultar ni calcular columnas, ',
                                      'copiar datos, restringir filas ni guardar su historia'), vMuestra);
  END IF;
  -- The tables of the rights and the accounts: those of the server's own rights (VELMO_...), the users with
  -- their passwords and validity, their costs, the profiles and menu rights, the projects' teams and their
  -- menu rights.
  IF vTabla LIKE 'VELMO\_%' OR vTabla IN ('USU_USUARIOS', 'USU_USUARIOS_COSTE', 'USU_PERFILES', 'USU_PERFILES_MENUS',
                                          'USU_USUARIOS_MENUS', 'USU_PROYECTOS', 'USU_USUARIO_MENU_PROYECTO') THEN
    SET vExiste = EXISTS (SELECT 1 FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = datos AND T.TABLE_NAME = vTabla);
    -- A package that makes one of them if it is missing, from an earlier version, finds it made.
    IF vTipo = 'T' AND vExiste AND vTexto LIKE 'CREATE TABLE IF NOT EXISTS %' THEN
      DO RELEASE_LOCK(vCerrojo);
      LEAVE cuerpo;
    END IF;
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('la tabla ', vTabla, ' guarda derechos o cuentas y solo cambia con la instalación'), vMuestra);
  END IF;
  -- The columns no account reads or writes stay out of every statement.
  SET vOcultas = (SELECT GROUP_CONCAT(UPPER(REPLACE(REPLACE(D.OCULTAS, ' ', ''), ',', '|')) SEPARATOR '|')
                    FROM VELMO_DERECHOS_TABLAS D WHERE COALESCE(D.OCULTAS, '') <> '');
  IF vOcultas IS NOT NULL AND vTexto REGEXP CONCAT('[[:<:]](', vOcultas, ')[[:>:]]') THEN
    CALL VELMO_PAQUETE_RECHAZA('un paquete no puede tocar las columnas reservadas de la base de datos', vMuestra);
  END IF;

  SET vExiste = EXISTS (SELECT 1 FROM information_schema.TABLES T
                         WHERE T.TABLE_SCHEMA = datos AND T.TABLE_NAME = vTabla AND T.TABLE_TYPE = 'BASE TABLE');
  IF vTipo = 'T' AND vExiste THEN
    IF vTexto LIKE 'CREATE TABLE IF NOT EXISTS %' THEN
      DO RELEASE_LOCK(vCerrojo);
      LEAVE cuerpo;
    END IF;
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('la tabla ', vTabla, ' ya existe'), vMuestra);
  END IF;
  IF vTipo <> 'T' AND NOT vExiste THEN
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('no hay tabla ', vTabla, ' en la base de datos'), vMuestra);
  END IF;
  IF vTipo = 'T' AND EXISTS (SELECT 1 FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = DATABASE() AND T.TABLE_NAME = vTabla) THEN
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('la base de datos ya tiene ', vTabla), vMuestra);
  END IF;
  SET vNueva = vTipo = 'T';

  SET vPrueba = CONCAT(VELMO_NOMBRE_SQL(datos), '.`VELMO_PAQUETE_PRUEBA`');
  SET vDestino = CONCAT(VELMO_NOMBRE_SQL(datos), '.', VELMO_NOMBRE_SQL(vTabla));
  EXECUTE IMMEDIATE CONCAT('DROP TABLE IF EXISTS ', vPrueba);
  IF NOT vNueva THEN
    EXECUTE IMMEDIATE CONCAT('CREATE TABLE ', vPrueba, ' LIKE ', vDestino);
  END IF;
  -- The statement on the empty copy: a statement the server itself refuses is refused with its reason.
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      GET DIAGNOSTICS CONDITION 1 vMotivo = MESSAGE_TEXT;
      SET vMotivo = CONCAT('el servidor no la acepta (', LEFT(vMotivo, 200), ')');
    END;
    SET vSql = VELMO_PAQUETE_SOBRE(vTipo, vOriginal, vCabeza, vResto, vPrueba);
    EXECUTE IMMEDIATE vSql;
  END;
  IF vMotivo IS NULL THEN
    SET vMotivo = VELMO_PAQUETE_DIFERENCIA(datos, IF(vNueva, NULL, vTabla), 'VELMO_PAQUETE_PRUEBA');
  END IF;
  IF vMotivo IS NOT NULL THEN
    CALL VELMO_PAQUETE_RECHAZA(vMotivo, vMuestra);
  END IF;
  -- Proven on the copy: now on the table, which must come out as the copy did.
  SET vSql = VELMO_PAQUETE_SOBRE(vTipo, vOriginal, vCabeza, vResto, vDestino);
  EXECUTE IMMEDIATE vSql;
  SET vMotivo = VELMO_PAQUETE_DIFERENCIA(datos, 'VELMO_PAQUETE_PRUEBA', vTabla);
  IF vMotivo IS NOT NULL THEN
    CALL VELMO_PAQUETE_RECHAZA(CONCAT('la tabla no quedó como su copia de prueba: ', vMotivo), vMuestra);
  END IF;
  EXECUTE IMMEDIATE CONCAT('DROP TABLE IF EXISTS ', vPrueba);
  IF vNueva THEN
    SET vSql = CONCAT('INSERT IGNORE INTO ', VELMO_NOMBRE_SQL(datos), '.VELMO_PAQUETES_TABLAS (TABLA) VALUES (?)');
    EXECUTE IMMEDIATE vSql USING vTabla;
  END IF;
  CALL VELMO_INSTALA_VISTAS();
  CALL VELMO_PAQUETE_DERECHOS_TABLA(vTabla);
  SET vTengo = 0;
  DO RELEASE_LOCK(vCerrojo);
END$$

-- For VELMO_PAQUETE_ESTRUCTURA: statement `pOriginal` of kind `pTipo` (T a new table, A a change of a
-- table, I a new index), whose head `pCabeza` names its table and `pResto` follows, written on table
-- `pDestino` (database and table, as SQL names them) instead.
DROP FUNCTION IF EXISTS VELMO_PAQUETE_SOBRE$$
CREATE FUNCTION IF NOT EXISTS VELMO_PAQUETE_SOBRE(pTipo CHAR(1), pOriginal LONGTEXT CHARACTER SET utf8mb4,
                                                  pCabeza TEXT CHARACTER SET utf8mb4, pResto LONGTEXT CHARACTER SET utf8mb4,
                                                  pDestino VARCHAR(402) CHARACTER SET utf8mb4)
RETURNS LONGTEXT CHARACTER SET utf8mb4
DETERMINISTIC NO SQL SQL SECURITY INVOKER
RETURN CASE pTipo
         WHEN 'T' THEN CONCAT('CREATE TABLE ', pDestino, ' (', pResto)
         WHEN 'A' THEN CONCAT('ALTER TABLE ', pDestino, ' ', pResto)
         ELSE CONCAT(LEFT(pOriginal, CHAR_LENGTH(pCabeza) - CHAR_LENGTH(REGEXP_SUBSTR(pCabeza, ' ON `?[A-Z0-9_]+`? ?[(]$'))),
                     ' ON ', pDestino, ' (', pResto) END$$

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
