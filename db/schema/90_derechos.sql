-- Rights on the application database. Accounts never get rights of their own: each holds one of two
-- roles of this database, the user role or the administrator role, as its default role.
--
-- Both roles have rights table by table, as VELMO_DERECHOS_TABLAS (each table's class) and
-- VELMO_DERECHOS_CLASES (what each class lets each kind of account do) declare them; a table not named
-- gets no right for users. The administrator role changes no table's structure itself (the update
-- packages add tables, columns and indexes through a routine that checks them, 96_paquetes.sql), drops
-- nothing and holds no right on the server itself. Classes:
--   PROYECTO   rows of a project: the server's views show and take only the rows of the projects whose
--              team the user is in (93_miembros.sql), and a member whose state there is "Solo lectura"
--              only reads them; the firm's templates among them (project -999) change only for the
--              profiles that keep them.
--   EQUIPO     the projects: read by every user; a project changes only for its team whose profile
--              maintains projects (92_derechos_proyectos.sql); the lowest profile reads it.
--   PERMISOS_PROYECTO  the project-level menu rights: read by every user, changed by the project's
--              team with the projects' windows.
--   REGISTRO   the register of open documents: read by every user, written by a member of the
--              project's team in the user's own name.
--   DATOS      firm-wide rows every user reads and writes.
--   PROPIA     rows of one user (the saved filters): each user reads and writes only those made in
--              their name (the server's view of the table, 93_miembros.sql); nobody else's.
--   MANTENIDA  firm-wide rows every user reads; only the users whose menu rights hold one of the table's
--              MENUS (the windows that keep them) write them (94_derechos_tablas.sql).
--   SEGURIDAD  users read only (users, profiles, menu rights, menus, stored statements, parameters, the
--              messages and pending updates every login reads, the identifier counters).
--   LECTURA    users read only; rows change only when the database is built or updated.
--   CUENTAS    nothing for users (the server accounts; the staff costs, whose salaries only the
--              administrators, who keep them in the costs window, may see).
--   INTERNA    kept by the server's own triggers: administrators read it, nobody writes it.
-- Views of no table are only read. VELMO_INSTALA_DERECHOS applies the declaration to the roles; the
-- database's creation runs it once everything is loaded, and running it again (after an update package
-- adds a table) is harmless.
CREATE TABLE IF NOT EXISTS VELMO_DERECHOS_TABLAS (
  TABLA VARCHAR(64) NOT NULL,
  CLASE VARCHAR(10) NOT NULL,
  PRIMARY KEY (TABLA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- What each class lets each kind of account do, one letter per kind of statement: S reads, I inserts, U
-- changes, D deletes, C loads in bulk. The kinds of account: MIEMBRO, an ordinary user in the team of the
-- row's project whose profile holds the entries that maintain the table; AJENO, the same profile outside
-- that team; MINIMO, a member of the team with the lowest shipped profile; ADMINISTRADOR, an account with
-- the administrator role. Every table of the database is named in VELMO_DERECHOS_TABLAS with its class
-- (94_derechos_tablas.sql); a table not named there gets no right for the users. M stands for I, U, D and C
-- for an account whose menu rights hold one of the table's MENUS ('S'), and for nothing otherwise.
CREATE TABLE IF NOT EXISTS VELMO_DERECHOS_CLASES (
  CLASE VARCHAR(20) NOT NULL,
  MIEMBRO VARCHAR(5) NOT NULL DEFAULT '',
  AJENO VARCHAR(5) NOT NULL DEFAULT '',
  MINIMO VARCHAR(5) NOT NULL DEFAULT '',
  ADMINISTRADOR VARCHAR(5) NOT NULL DEFAULT '',
  PRIMARY KEY (CLASE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The kinds of account a project's team states and the users' validity make, each of the manager's
-- profile: LECTOR, a member whose state in the team is "Solo lectura"; DENEGADO, one whose state is
-- "Denegado"; CADUCADO, a member of the team whose user's validity ended while his session was open (his
-- account is locked for later logins: VELMO_CUENTAS_VIGENCIA); REINICIADO, the maker of the project, out
-- of its team, in a session whose number a session of an earlier start of the server had when it made the
-- project.
ALTER TABLE VELMO_DERECHOS_CLASES ADD COLUMN IF NOT EXISTS LECTOR VARCHAR(5) NOT NULL DEFAULT '';
ALTER TABLE VELMO_DERECHOS_CLASES ADD COLUMN IF NOT EXISTS DENEGADO VARCHAR(5) NOT NULL DEFAULT '';
ALTER TABLE VELMO_DERECHOS_CLASES ADD COLUMN IF NOT EXISTS CADUCADO VARCHAR(5) NOT NULL DEFAULT '';
ALTER TABLE VELMO_DERECHOS_CLASES ADD COLUMN IF NOT EXISTS REINICIADO VARCHAR(5) NOT NULL DEFAULT '';

--   PERSONAL   rows of one user and the firm's (the user's parameters, print configurations, reports):
--              every user reads them; an ordinary user writes only the rows in his own name, the firm's
--              and other users' rows only the administrators (94_derechos_tablas.sql).
INSERT INTO VELMO_DERECHOS_CLASES (CLASE, MIEMBRO, AJENO, MINIMO, ADMINISTRADOR, LECTOR, DENEGADO, CADUCADO, REINICIADO) VALUES
  ('PROYECTO', 'SIUDC', '', 'SIUDC', 'SIUDC', 'S', '', '', ''),
  ('EQUIPO', 'SIUDC', 'SIC', 'S', 'SIUDC', 'SIC', 'SIC', 'S', 'SIC'),
  ('PERMISOS_PROYECTO', 'SIUDC', 'S', 'S', 'SIUDC', 'S', 'S', 'S', 'S'),
  ('REGISTRO', 'SIUDC', 'S', 'SD', 'SIUDC', 'S', 'S', 'S', 'S'),
  ('DATOS', 'SIUDC', 'SIUDC', 'SIUDC', 'SIUDC', 'SIUDC', 'SIUDC', 'SIUDC', 'SIUDC'),
  ('PERSONAL', 'SIUDC', 'S', 'S', 'SIUDC', 'S', 'S', 'S', 'S'),
  ('PROPIA', 'SIUDC', '', '', 'SIUDC', '', '', '', ''),
  ('MANTENIDA', 'SM', 'SM', 'SM', 'SIUDC', 'SM', 'SM', 'S', 'SM'),
  ('SEGURIDAD', 'S', 'S', 'S', 'SIUDC', 'S', 'S', 'S', 'S'),
  ('LECTURA', 'S', 'S', 'S', 'SIUDC', 'S', 'S', 'S', 'S'),
  ('CUENTAS', '', '', '', 'SIUDC', '', '', '', ''),
  ('INTERNA', '', '', '', 'S', '', '', '', '')
  ON DUPLICATE KEY UPDATE MIEMBRO = VALUES(MIEMBRO), AJENO = VALUES(AJENO), MINIMO = VALUES(MINIMO),
                          ADMINISTRADOR = VALUES(ADMINISTRADOR), LECTOR = VALUES(LECTOR), DENEGADO = VALUES(DENEGADO),
                          CADUCADO = VALUES(CADUCADO), REINICIADO = VALUES(REINICIADO);

-- MENUS: the menu entries ('S') that open the writes of a maintained table to a user; OCULTAS: columns no
-- account of the application, administrators included, reads or writes (VELMO_INSTALA_DERECHOS grants the
-- others one by one; routines of the installation account keep them).
ALTER TABLE VELMO_DERECHOS_TABLAS MODIFY CLASE VARCHAR(20) NOT NULL;
ALTER TABLE VELMO_DERECHOS_TABLAS ADD COLUMN IF NOT EXISTS MENUS VARCHAR(100) NULL;
ALTER TABLE VELMO_DERECHOS_TABLAS ADD COLUMN IF NOT EXISTS OCULTAS VARCHAR(200) NULL;
-- Earlier databases gave every table not named the user's full rights.
DELETE FROM VELMO_DERECHOS_TABLAS WHERE TABLA = '*';

INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES
  ('USU_USUARIOS', 'SEGURIDAD'),
  ('USU_PERFILES', 'SEGURIDAD'),
  ('USU_PERFILES_MENUS', 'SEGURIDAD'),
  ('USU_USUARIOS_MENUS', 'SEGURIDAD'),
  ('APP_MENUS', 'SEGURIDAD'),
  ('APP_SQLS', 'SEGURIDAD'),
  ('VELMO_PARAMETROS', 'SEGURIDAD'),
  ('USU_MENSAJES', 'SEGURIDAD'),
  ('APP_ACTUALIZA_MENUS', 'SEGURIDAD'),
  ('VELMO_CONTADORES_ID', 'SEGURIDAD'),
  ('VELMO_DERECHOS_TABLAS', 'LECTURA'),
  ('VELMO_CUENTAS', 'CUENTAS'),
  ('USU_USUARIOS_COSTE', 'CUENTAS');

-- Who holds the identifiers handed out: read only, written by the identifier routine alone.
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_RESERVAS_ID', 'SEGURIDAD');
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_RESERVAS_CUENTA', 'SEGURIDAD');

DELIMITER $$

-- A name (database, table, column, trigger) as a statement built from stored names writes it: between
-- backquotes, a backquote inside it doubled, as the server itself quotes names. Every routine that puts a
-- name it read into a statement's text goes through it, so no name, whoever chose it, ends the quoting.
DROP FUNCTION IF EXISTS VELMO_NOMBRE_SQL$$
CREATE FUNCTION IF NOT EXISTS VELMO_NOMBRE_SQL(pNombre VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci)
RETURNS VARCHAR(402) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci
DETERMINISTIC NO SQL SQL SECURITY INVOKER
RETURN CONCAT('`', REPLACE(pNombre, '`', '``'), '`')$$

-- Moves the identifier counter `pAmbito` by `pCantidad` from at least `pSuelo` and returns the last
-- identifier taken, in one statement (see VELMO_CONTADORES_ID); 0, with the counter as it was, when the
-- move would pass `pTecho`, the last identifier of the counter's range. Users take identifiers only
-- through VELMO_RESERVA_IDS, which holds their floor against the table: a counter set past every
-- identifier would send every request of its table to the search for free runs.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_TOMA_IDS(pAmbito VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, pSuelo BIGINT, pCantidad BIGINT, pTecho BIGINT)
RETURNS BIGINT
NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF pAmbito IS NULL OR NOT pAmbito REGEXP '^[A-Z_][A-Z0-9_]*[*]?(#-?[0-9]+)?$'
     OR pSuelo IS NULL OR pSuelo < 1 OR pSuelo > 2147483647
     OR pCantidad IS NULL OR pCantidad < 1 OR pCantidad > 2147483647
     OR pTecho IS NULL OR pTecho < 1 OR pTecho > 2147483647 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Petición de identificadores no válida';
  END IF;
  IF pSuelo + pCantidad - 1 > pTecho THEN
    RETURN 0;
  END IF;
  -- A move past the last identifier leaves the counter as it was (and LAST_INSERT_ID at 0).
  INSERT INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO)
    VALUES (pAmbito, LAST_INSERT_ID(pSuelo + pCantidad - 1))
    ON DUPLICATE KEY UPDATE ULTIMO =
      IF(GREATEST(ULTIMO + pCantidad, pSuelo + pCantidad - 1) > pTecho, ULTIMO + 0 * LAST_INSERT_ID(0),
         LAST_INSERT_ID(GREATEST(ULTIMO + pCantidad, pSuelo + pCantidad - 1)));
  RETURN LAST_INSERT_ID();
END$$

-- For VELMO_RESERVA_IDS: the first identifier of a gap of `pCantidad` in [`pBase`, `pTecho`] that no row
-- of `pTabla` (written as SQL names it, with its database; its column `pColumna`, rows within `pFiltro`)
-- and no registered run of `pAmbito` holds, into
-- @velmo_hueco_ids (NULL when none). First where one is most likely, each tried through the table's key:
-- the start of the range, past the largest row (`pMaximo`), past the end of each registered run. Only when
-- none of those fits, `pBusqueda`: every gap between the rows and the runs, in order.
-- It runs the statement text it is given with its definer's rights: no role is ever granted it.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_HUECO_IDS(IN pAmbito VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pTabla VARCHAR(200), IN pColumna VARCHAR(20), IN pFiltro TEXT, IN pBase BIGINT, IN pTecho BIGINT, IN pCantidad BIGINT, IN pMaximo BIGINT, IN pBusqueda TEXT)
SQL SECURITY DEFINER
BEGIN
  DECLARE vInicio BIGINT;
  DECLARE vFin TINYINT DEFAULT 0;
  DECLARE candidatos CURSOR FOR
    SELECT C.S FROM (SELECT pBase AS S UNION SELECT pMaximo + 1
                     UNION SELECT R.HASTA + 1 FROM VELMO_RESERVAS_ID R
                      WHERE R.AMBITO = pAmbito AND R.HASTA BETWEEN pBase - 1 AND pTecho - 1) C
     WHERE C.S + pCantidad - 1 <= pTecho
       AND NOT EXISTS (SELECT 1 FROM VELMO_RESERVAS_ID Q
                        WHERE Q.AMBITO = pAmbito AND Q.DESDE <= C.S + pCantidad - 1 AND Q.HASTA >= C.S)
     ORDER BY C.S;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET vFin = 1;
  SET @velmo_hueco_ids = NULL;
  OPEN candidatos;
  recorrido: LOOP
    FETCH candidatos INTO vInicio;
    IF vFin = 1 THEN
      LEAVE recorrido;
    END IF;
    EXECUTE IMMEDIATE CONCAT('SELECT IF(EXISTS(SELECT 1 FROM ', pTabla, ' WHERE `', pColumna, '` BETWEEN ', vInicio,
                             ' AND ', vInicio + pCantidad - 1, pFiltro, '), NULL, ', vInicio, ') INTO @velmo_hueco_ids');
    IF @velmo_hueco_ids IS NOT NULL THEN
      LEAVE recorrido;
    END IF;
  END LOOP;
  CLOSE candidatos;
  IF @velmo_hueco_ids IS NULL THEN
    EXECUTE IMMEDIATE pBusqueda;
  END IF;
END$$

-- For the counter routines: the table of the counter of table `pTabla` whose column `pColumna` holds whole
-- numbers, named with its database (the companion database once the tables moved there, so that every
-- project's rows count whoever calls), or NULL when there is none (a counter of text identifiers). The
-- name is compared as it is first, so the server opens that table only.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_TABLA_CONTADOR(pTabla VARCHAR(64) CHARACTER SET utf8mb4, pColumna VARCHAR(20) CHARACTER SET utf8mb4)
RETURNS VARCHAR(200) CHARACTER SET utf8mb4
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE vNombre VARCHAR(64);
  SELECT MIN(C.TABLE_NAME) INTO vNombre FROM information_schema.COLUMNS C
   WHERE C.TABLE_SCHEMA = DATABASE() AND C.TABLE_NAME = CONVERT(pTabla USING utf8mb3)
     AND BINARY UPPER(C.TABLE_NAME) = BINARY CONVERT(pTabla USING utf8mb3)
     AND C.COLUMN_NAME = pColumna AND C.DATA_TYPE IN ('int', 'bigint', 'mediumint', 'smallint');
  RETURN (SELECT CONCAT(VELMO_NOMBRE_SQL(MIN(T.TABLE_SCHEMA)), '.', VELMO_NOMBRE_SQL(vNombre)) FROM information_schema.TABLES T
           WHERE T.TABLE_SCHEMA IN (DATABASE(), CONCAT(DATABASE(), '_datos')) AND T.TABLE_NAME = vNombre
             AND T.TABLE_TYPE = 'BASE TABLE');
END$$

-- What users call to take identifiers (VELMO_TOMA_IDS itself is the installation's own). The floor a
-- caller names is the table's largest identifier plus one; a floor above the counter moves it for everyone,
-- so such a floor is held against the table itself, read here in the caller's transaction: never higher
-- than what the rows of the counter's table and scope give (the per-project tables within their
-- project, the lower band below 2,000,000, the upper counters from 2,000,000). A counter that names no
-- table of the database is never moved past its own value by a floor.
--
-- Every run handed out is registered with the session that took it (VELMO_RESERVAS_ID). When the counter
-- cannot give the run (its range, or the lower band, is used up: identifiers taken and never stored, or a
-- row stored by hand at the end), the first run of the range that no row holds and no live session's run
-- holds is handed out instead; the runs of sessions that have ended are freed first, checked against the
-- server's list of sessions. Only a range really full is refused. One session at a time per counter
-- takes identifiers (a named lock of the server, held for the call only), so the search never misses a
-- run being taken.
DROP PROCEDURE IF EXISTS VELMO_RESERVA_IDS$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_RESERVA_IDS(IN pAmbito VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pSuelo BIGINT, IN pCantidad BIGINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE vActual BIGINT;
  DECLARE vTabla VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
  -- The table as SQL names it: the companion database holds it (the application's database, a view of it
  -- that shows the caller only the rows of their projects), or, not converted, the application's database.
  DECLARE vTablaSql VARCHAR(200);
  DECLARE vLibre TINYINT;
  DECLARE vBanda TINYINT;
  DECLARE vFiltro TEXT DEFAULT '';
  DECLARE vTecho BIGINT DEFAULT 2147483647;
  DECLARE vBase BIGINT DEFAULT 1;
  DECLARE vDesde BIGINT;
  DECLARE vUltimo BIGINT DEFAULT 0;
  DECLARE vColumna VARCHAR(20);
  DECLARE vContado TINYINT;
  DECLARE vPaso TINYINT;
  DECLARE vDiario TINYINT;
  DECLARE vArranque DATETIME(6);
  DECLARE vBusqueda TEXT;
  DECLARE vProyecto TEXT DEFAULT '';
  DECLARE vPurgar TINYINT DEFAULT 0;
  DECLARE vCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    DEFAULT CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin;
  -- Lock names are at most 64 characters: the database and the counter, hashed.
  DECLARE vCerrojo VARCHAR(64) DEFAULT CONCAT('VELMO_IDS_', MD5(CONCAT(DATABASE(), '.', COALESCE(pAmbito, ''))));
  -- One request takes at most 50,000,000 identifiers (more than the largest import takes at once), so no
  -- single request uses up a table's range.
  IF pAmbito IS NULL OR NOT pAmbito REGEXP '^[A-Z_][A-Z0-9_]*[*]?(#-?[0-9]+)?$' OR pSuelo IS NULL
     OR pCantidad IS NULL OR pCantidad < 1 OR pCantidad > 50000000 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Petición de identificadores no válida';
  END IF;
  -- An ordinary user takes identifiers only for a table his kind of account reads (its declared class:
  -- not the staff costs), and a project's own counter only for a project of his team: the run handed out
  -- tells what the table holds.
  IF VELMO_CUENTA_ORDINARIA(vCuenta) THEN
    IF EXISTS (SELECT 1 FROM VELMO_DERECHOS_TABLAS D JOIN VELMO_DERECHOS_CLASES K ON K.CLASE = D.CLASE
                WHERE D.TABLA = REGEXP_SUBSTR(pAmbito, '^[A-Z_][A-Z0-9_]*')
                  AND CONCAT(K.MIEMBRO, K.AJENO, K.MINIMO) NOT LIKE '%S%')
       OR (LOCATE('#', pAmbito) > 0 AND CAST(SUBSTRING_INDEX(pAmbito, '#', -1) AS SIGNED) > 0
           AND NOT VELMO_EN_EQUIPO(CAST(SUBSTRING_INDEX(pAmbito, '#', -1) AS SIGNED))) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Petición de identificadores no válida';
    END IF;
  END IF;
  IF COALESCE(GET_LOCK(vCerrojo, 30), 0) <> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'El servidor tarda en dar identificadores: pruebe de nuevo';
  END IF;
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      DO RELEASE_LOCK(vCerrojo);
      RESIGNAL;
    END;
    SET vActual = (SELECT ULTIMO FROM VELMO_CONTADORES_ID WHERE AMBITO = pAmbito);
    SET vContado = vActual IS NOT NULL;
    SET vActual = COALESCE(vActual, 0);
    SET vTabla = REGEXP_SUBSTR(pAmbito, '^[A-Z_][A-Z0-9_]*');
    SET vLibre = LOCATE('*', pAmbito) > 0;
    SET vBanda = vTabla NOT IN ('USU_USUARIO_MENU_PROYECTO', 'PRO_CON_DATOS_ASIENTOS', 'PRO_CON_DATOS_ASIENTOS_ESPECIALES');
    SET vColumna = IF(vTabla = 'USU_USUARIO_MENU_PROYECTO', 'ID_PROYECTO', 'ID');
    -- An ordinary user's live sessions hold a bounded share of a counter's identifiers not stored among
    -- them (VELMO_LIMITE_CUENTA): a quarter of the lower band, or 500,000,000 (ten of the largest
    -- requests) of the whole range.
    -- The request is counted first, in one statement; a request that fails after it leaves the count
    -- high, which only sends the account's next request to the count taken again.
    IF VELMO_CUENTA_ORDINARIA(vCuenta) THEN
      INSERT INTO VELMO_RESERVAS_CUENTA (AMBITO, CUENTA, TOMADOS) VALUES (pAmbito, vCuenta, LAST_INSERT_ID(pCantidad))
        ON DUPLICATE KEY UPDATE TOMADOS = LAST_INSERT_ID(TOMADOS + pCantidad);
      IF LAST_INSERT_ID() > IF(vBanda AND NOT vLibre, 500000, 500000000) THEN
        CALL VELMO_LIMITE_CUENTA(pAmbito, vCuenta, pCantidad, IF(vBanda AND NOT vLibre, 500000, 500000000));
      END IF;
    END IF;
    -- A project's journal lines: the floor is the project's largest line ID, whatever the caller names,
    -- read here from the primary key, one step per year and version (the table keeps no index by project
    -- and ID, which every line of a load would pay for). A run always starts above every line of the
    -- project, for every account: a version's current lines are told from the former ones a commit
    -- retired and from a load waiting for its review by their IDs alone (PRO_ASIENTOS_RETIRADOS,
    -- PRO_ASIENTOS_PENDIENTES), so a load given IDs between the version's lines would be hidden by them.
    SET vDiario = vTabla = 'PRO_CON_DATOS_ASIENTOS' AND NOT vLibre AND LOCATE('#', pAmbito) > 0;
    IF vDiario THEN
      SET vTablaSql = VELMO_TABLA_CONTADOR(vTabla, vColumna);
    END IF;
    IF vDiario AND vTablaSql IS NOT NULL THEN
      -- From the last version down, one step of the key each: the version before the one just read, and
      -- its largest ID. (The server's own jumps by a grouped MAX hang on the table's statistics, which a
      -- large load leaves stale for a while.)
      SET @velmo_suelo_ids = 1, @velmo_agno_ids = 2147483648, @velmo_version_ids = 0, @velmo_hay_ids = 1;
      WHILE @velmo_hay_ids > 0 DO
        EXECUTE IMMEDIATE CONCAT('SELECT COUNT(*), MAX(X.AGNO), MAX(X.VERSION), GREATEST(?, COALESCE(MAX(X.ID) + 1, 0))',
                                 ' INTO @velmo_hay_ids, @velmo_agno_ids, @velmo_version_ids, @velmo_suelo_ids',
                                 ' FROM (SELECT AGNO, VERSION, ID FROM ', vTablaSql, ' FORCE INDEX (PRIMARY)',
                                 ' WHERE ID_PROYECTO = ', CAST(SUBSTRING_INDEX(pAmbito, '#', -1) AS SIGNED),
                                 ' AND (AGNO < ? OR (AGNO = ? AND VERSION < ?))',
                                 ' ORDER BY AGNO DESC, VERSION DESC, ID DESC LIMIT 1) X')
          USING @velmo_suelo_ids, @velmo_agno_ids, @velmo_agno_ids, @velmo_version_ids;
      END WHILE;
      SET pSuelo = GREATEST(vActual + 1, @velmo_suelo_ids);
    END IF;
    -- The counter's table is looked up only where its rows or its band matter: a floor above the counter,
    -- or a counter at the end of the lower band or of the whole range. Only a table whose identifier is a
    -- whole number counts (text identifiers take numbers of counters of their own).
    IF vTablaSql IS NULL AND (pSuelo > vActual + 1 OR (vBanda AND NOT vLibre AND vActual + pCantidad > 1999999)
                              OR vActual + pCantidad > 2147483647) THEN
      SET vTablaSql = VELMO_TABLA_CONTADOR(vTabla, vColumna);
    END IF;
    IF vTablaSql IS NOT NULL THEN
      IF LOCATE('#', pAmbito) > 0 THEN
        SET vFiltro = CONCAT(' AND ID_PROYECTO = ', SUBSTRING_INDEX(pAmbito, '#', -1));
      END IF;
      -- The searches for free runs bound the identifiers by the band themselves.
      SET vProyecto = vFiltro;
      IF vBanda AND NOT vLibre THEN
        SET vFiltro = CONCAT(vFiltro, ' AND ID < 2000000');
        SET vTecho = 1999999;
      END IF;
      IF vBanda AND vLibre THEN
        SET vBase = 2000000;
      END IF;
    END IF;

    IF pSuelo > vActual + 1 THEN
      IF vTablaSql IS NULL THEN
        SET pSuelo = vActual + 1;
      ELSE
        -- An ordinary user's request goes on from the counter, at the first run of free identifiers that
        -- holds it: the rows above the counter are stepped over only where they stand in its way. Were the
        -- table's largest identifier the floor, one row a user stores by hand near the end of the range (or
        -- of the lower band) would move the counter there for everyone. Others take the table's largest
        -- identifier as the floor, and step over the rows as users do where no range is left above it.
        -- A counter not kept yet starts above every row, as for everyone else; so does every run of a
        -- project's journal (above).
        SET vPaso = vContado AND VELMO_CUENTA_ORDINARIA(vCuenta) AND NOT vDiario;
        IF NOT vPaso THEN
          IF NOT vDiario THEN
            EXECUTE IMMEDIATE CONCAT('SELECT COALESCE(MAX(`', vColumna, '`), 0) + 1 INTO @velmo_suelo_ids FROM ', vTablaSql,
                                     ' WHERE 1 = 1', vFiltro);
          END IF;
          SET pSuelo = LEAST(pSuelo, GREATEST(vActual + 1, @velmo_suelo_ids, vBase));
          SET vPaso = vContado AND pSuelo + pCantidad - 1 > vTecho;
        END IF;
        IF vPaso THEN
          SET vDesde = GREATEST(vActual + 1, vBase);
          SET @velmo_suelo_ids = NULL;
          IF vDesde + pCantidad - 1 <= vTecho THEN
            EXECUTE IMMEDIATE CONCAT('SELECT IF(EXISTS(SELECT 1 FROM ', vTablaSql, ' WHERE `', vColumna, '` BETWEEN ',
                                     vDesde, ' AND ', vDesde + pCantidad - 1, vFiltro, '), NULL, ', vDesde,
                                     ') INTO @velmo_suelo_ids');
          END IF;
          IF @velmo_suelo_ids IS NULL THEN
            -- Past each row above the counter, in order, until the request fits before the next one.
            EXECUTE IMMEDIATE CONCAT('SELECT MIN(D.DESDE) INTO @velmo_suelo_ids FROM (SELECT A.`', vColumna,
                                     '` + 1 AS DESDE FROM ', vTablaSql, ' A WHERE A.`', vColumna, '` >= ', vDesde, vFiltro,
                                     ' AND A.`', vColumna, '` + ', pCantidad, ' <= ', vTecho,
                                     ' AND NOT EXISTS (SELECT 1 FROM ', vTablaSql, ' B WHERE B.`', vColumna,
                                     '` BETWEEN A.`', vColumna, '` + 1 AND A.`', vColumna, '` + ', pCantidad, vFiltro,
                                     ') ORDER BY A.`', vColumna, '` LIMIT 1) D');
          END IF;
          -- NULL: nothing fits above the counter; the free runs below it are searched.
          SET pSuelo = @velmo_suelo_ids;
        END IF;
      END IF;
    END IF;

    IF pSuelo IS NOT NULL AND GREATEST(pSuelo, vBase) + pCantidad - 1 <= vTecho THEN
      SET vUltimo = VELMO_TOMA_IDS(pAmbito, GREATEST(pSuelo, vBase), pCantidad, vTecho);
    END IF;
    IF vUltimo = 0 AND vTablaSql IS NOT NULL THEN
      -- A gap of `pCantidad` identifiers that no row of the scope and no live session's run holds
      -- (VELMO_HUECO_IDS). The search through every gap: each row and each run counts +1 where it starts
      -- and -1 past its end, and a gap starts where the running count is 0 and lasts to the next point.
      -- The rows are read in the caller's snapshot: rows that a session which ended since stored after
      -- the caller's transaction began are not seen, and their identifiers, were they handed out, are
      -- refused by the table's key on insert (a locking read here would hold the gap against other
      -- sessions' saves).
      -- The runs of sessions that have ended, or of an earlier start of the server, hold nothing: they go
      -- when no gap is left without them (and now and then besides, so the register stays small). Within
      -- one start of the server a session's number is never given again; the list's user is no check (a
      -- session running a routine shows the routine's owner).
      SET vBusqueda = CONCAT(
        'SELECT MIN(E.P) INTO @velmo_hueco_ids FROM (SELECT V.P, ',
        'SUM(V.W) OVER (ORDER BY V.P, V.W ROWS UNBOUNDED PRECEDING) AS OCUPADO, ',
        'LEAD(V.P) OVER (ORDER BY V.P, V.W) AS SIGUIENTE FROM (SELECT ', vBase, ' AS P, 0 AS W ',
        'UNION ALL SELECT A.`', vColumna, '` + K.K, 1 - 2 * K.K FROM ', vTablaSql, ' A ',
        'JOIN (SELECT 0 AS K UNION ALL SELECT 1) K WHERE A.`', vColumna, '` BETWEEN ', vBase, ' AND ', vTecho,
        vProyecto,
        ' UNION ALL SELECT IF(K.K = 0, GREATEST(R.DESDE, ', vBase, '), R.HASTA + 1), 1 - 2 * K.K ',
        'FROM VELMO_RESERVAS_ID R JOIN (SELECT 0 AS K UNION ALL SELECT 1) K WHERE R.AMBITO = ''', pAmbito,
        ''' AND R.HASTA >= ', vBase, ' AND R.DESDE <= ', vTecho,
        ' UNION ALL SELECT ', vTecho + 1, ', 1) V) E WHERE E.OCUPADO = 0 AND E.SIGUIENTE - E.P >= ', pCantidad);
      EXECUTE IMMEDIATE CONCAT('SELECT COALESCE(MAX(`', vColumna, '`), ', vBase - 1, ') INTO @velmo_maximo_ids FROM ',
                               vTablaSql, ' WHERE `', vColumna, '` BETWEEN ', vBase, ' AND ', vTecho, vProyecto);
      CALL VELMO_HUECO_IDS(pAmbito, vTablaSql, vColumna, vProyecto, vBase, vTecho, pCantidad, @velmo_maximo_ids, vBusqueda);
      IF @velmo_hueco_ids IS NULL THEN
        SET vPurgar = 1;
      END IF;
    END IF;
    IF vPurgar OR RAND() < 0.002 THEN
      SELECT NOW(6) - INTERVAL (VARIABLE_VALUE + 1) SECOND INTO vArranque
        FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME';
      DELETE FROM VELMO_RESERVAS_ID
       WHERE MOMENTO < vArranque
          OR CONEXION NOT IN (SELECT P.ID FROM information_schema.PROCESSLIST P);
    END IF;
    IF vPurgar THEN
      CALL VELMO_HUECO_IDS(pAmbito, vTablaSql, vColumna, vProyecto, vBase, vTecho, pCantidad, @velmo_maximo_ids, vBusqueda);
    END IF;
    IF vUltimo = 0 AND vTablaSql IS NOT NULL THEN
      SET vUltimo = COALESCE(@velmo_hueco_ids + pCantidad - 1, 0);
    END IF;
    -- A counter that names no table (the numbers of text identifiers) has no rows to check: once used up,
    -- it hands out a run that no live session's run holds (VELMO_HUECO_CONTADOR).
    IF vUltimo = 0 AND vTablaSql IS NULL THEN
      CALL VELMO_HUECO_CONTADOR(pAmbito, pCantidad);
      SET vUltimo = COALESCE(@velmo_hueco_ids + pCantidad - 1, 0);
    END IF;
    IF vUltimo = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No quedan identificadores';
    END IF;

    -- The run joins the session's run it follows, or is registered on its own.
    UPDATE VELMO_RESERVAS_ID SET HASTA = vUltimo, MOMENTO = NOW(6)
     WHERE AMBITO = pAmbito AND CONEXION = CONNECTION_ID() AND HASTA = vUltimo - pCantidad AND CUENTA = vCuenta;
    IF ROW_COUNT() = 0 THEN
      INSERT INTO VELMO_RESERVAS_ID (AMBITO, CONEXION, DESDE, HASTA, CUENTA, MOMENTO)
        VALUES (pAmbito, CONNECTION_ID(), vUltimo - pCantidad + 1, vUltimo, vCuenta, NOW(6))
        ON DUPLICATE KEY UPDATE HASTA = GREATEST(HASTA, VALUES(HASTA)), MOMENTO = VALUES(MOMENTO);
    END IF;
  END;
  DO RELEASE_LOCK(vCerrojo);
  SELECT vUltimo AS ULTIMO;
END$$

-- For VELMO_RESERVA_IDS, when the count that VELMO_RESERVAS_CUENTA keeps for the ordinary user's account
-- `pCuenta` and the counter `pAmbito`, with the request of `pCantidad`, passes `pLimite`: the count is taken
-- again from the register, of the identifiers the account's live sessions took and the counter's table
-- does not hold, and the request is refused if it still passes. So one user's sessions cannot hold a
-- table's whole range (which would refuse every other save until they end), while what they stored
-- never counts. The runs of the account's sessions that have ended go, and so do the runs the table
-- holds whole (read in the caller's snapshot): nobody needs them kept.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_LIMITE_CUENTA(IN pAmbito VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pCantidad BIGINT, IN pLimite BIGINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE vArranque DATETIME(6);
  DECLARE vTabla VARCHAR(200) DEFAULT REGEXP_SUBSTR(pAmbito, '^[A-Z_][A-Z0-9_]*');
  DECLARE vColumna VARCHAR(20) DEFAULT IF(vTabla = 'USU_USUARIO_MENU_PROYECTO', 'ID_PROYECTO', 'ID');
  DECLARE vUsados TEXT DEFAULT '0';
  DECLARE vDonde TEXT DEFAULT ' FROM VELMO_RESERVAS_ID R WHERE R.AMBITO = ? AND R.CUENTA = ?';
  SELECT NOW(6) - INTERVAL (VARIABLE_VALUE + 1) SECOND INTO vArranque
    FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME';
  DELETE FROM VELMO_RESERVAS_ID
   WHERE AMBITO = pAmbito AND CUENTA = pCuenta
     AND (MOMENTO < vArranque OR CONEXION NOT IN (SELECT P.ID FROM information_schema.PROCESSLIST P));
  -- The identifiers of a run that the table holds: its rows in the run (in the project of the per-project
  -- counters). A counter that names no table holds none.
  SET vTabla = VELMO_TABLA_CONTADOR(vTabla, vColumna);
  IF vTabla IS NOT NULL THEN
    SET vUsados = CONCAT('(SELECT COUNT(DISTINCT T.`', vColumna, '`) FROM ', vTabla, ' T WHERE T.`', vColumna,
                         '` BETWEEN R.DESDE AND R.HASTA',
                         IF(LOCATE('#', pAmbito) > 0, CONCAT(' AND T.ID_PROYECTO = ', SUBSTRING_INDEX(pAmbito, '#', -1)), ''),
                         ')');
    EXECUTE IMMEDIATE CONCAT('DELETE R', vDonde, ' AND ', vUsados, ' = R.HASTA - R.DESDE + 1') USING pAmbito, pCuenta;
  END IF;
  EXECUTE IMMEDIATE CONCAT('SELECT COALESCE(SUM(R.HASTA - R.DESDE + 1 - ', vUsados, '), 0) INTO @velmo_tomados_ids', vDonde)
    USING pAmbito, pCuenta;
  -- The request counted with them, as the caller counts it.
  REPLACE INTO VELMO_RESERVAS_CUENTA (AMBITO, CUENTA, TOMADOS) VALUES (pAmbito, pCuenta, @velmo_tomados_ids + pCantidad);
  IF @velmo_tomados_ids + pCantidad > pLimite THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Sus sesiones abiertas ya tienen reservados demasiados números: cierre el programa, vuelva a entrar y repita';
  END IF;
END$$

-- For VELMO_RESERVA_IDS, for a counter that names no table: the first run of `pCantidad` numbers that no
-- live session's run of `pAmbito` holds, into @velmo_hueco_ids (NULL when none). With no rows to step
-- over, a free run starts at 1 or just past a registered run. The runs of sessions that have ended go
-- first when nothing is free without them.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_HUECO_CONTADOR(IN pAmbito VARCHAR(150) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pCantidad BIGINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE vArranque DATETIME(6);
  DECLARE vVuelta TINYINT DEFAULT 0;
  REPEAT
    SELECT MIN(C.S) INTO @velmo_hueco_ids
      FROM (SELECT 1 AS S UNION SELECT R.HASTA + 1 FROM VELMO_RESERVAS_ID R WHERE R.AMBITO = pAmbito) C
     WHERE C.S + pCantidad - 1 <= 2147483647
       AND NOT EXISTS (SELECT 1 FROM VELMO_RESERVAS_ID Q
                        WHERE Q.AMBITO = pAmbito AND Q.DESDE <= C.S + pCantidad - 1 AND Q.HASTA >= C.S);
    IF @velmo_hueco_ids IS NULL AND vVuelta = 0 THEN
      SELECT NOW(6) - INTERVAL (VARIABLE_VALUE + 1) SECOND INTO vArranque
        FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME';
      DELETE FROM VELMO_RESERVAS_ID
       WHERE AMBITO = pAmbito
         AND (MOMENTO < vArranque OR CONEXION NOT IN (SELECT P.ID FROM information_schema.PROCESSLIST P));
    END IF;
    SET vVuelta = vVuelta + 1;
  UNTIL @velmo_hueco_ids IS NOT NULL OR vVuelta = 2 END REPEAT;
END$$

-- The firm's templates (the rows of the USU_CON_ tables with ID_PROYECTO -999: charts of accounts with
-- their lead schedules, balance models) are kept by the users whose menu rights give them the window
-- that maintains them ('S' on "Gestión de planes contables" or "Configurador de balances"); the server
-- refuses every other user's change, whatever program makes it. The application's administrators and
-- accounts the application did not make (the server's own administrators) are not checked.
-- Called only by the triggers below, it runs with the rights of their definer, the account that built the
-- database: the installation account does not exist yet while the shipped templates are loaded.
DROP FUNCTION IF EXISTS VELMO_PUEDE_MANTENER$$
CREATE FUNCTION IF NOT EXISTS VELMO_PUEDE_MANTENER(pMenu INT)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE vCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT SUBSTRING_INDEX(USER(), '@', 1);
  IF NOT VELMO_CUENTA_ORDINARIA(vCuenta) THEN
    RETURN 1;
  END IF;
  RETURN EXISTS (SELECT 1 FROM USU_USUARIOS U JOIN USU_USUARIOS_MENUS M ON M.ID_USUARIO = U.ID
                  WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY SUBSTRING_INDEX(vCuenta, '$', 1)
                    AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN
                    AND M.ID_MENU = pMenu AND M.VALOR = 'S');
END$$

CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_DERECHO_PLANTILLAS()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Su perfil no tiene permiso para mantener las plantillas de la firma.';
END$$

CREATE TRIGGER IF NOT EXISTS TD_USU_CON_PLANES_CONTABLES_INS BEFORE INSERT ON USU_CON_PLANES_CONTABLES FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_PLANES_CONTABLES_UPD BEFORE UPDATE ON USU_CON_PLANES_CONTABLES FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_PLANES_CONTABLES_DEL BEFORE DELETE ON USU_CON_PLANES_CONTABLES FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_CUENTAS_CONTABLES_INS BEFORE INSERT ON USU_CON_CUENTAS_CONTABLES FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_CUENTAS_CONTABLES_UPD BEFORE UPDATE ON USU_CON_CUENTAS_CONTABLES FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_CUENTAS_CONTABLES_DEL BEFORE DELETE ON USU_CON_CUENTAS_CONTABLES FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_GRUPOS_INS BEFORE INSERT ON USU_CON_SUMARIA_GRUPOS FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_GRUPOS_UPD BEFORE UPDATE ON USU_CON_SUMARIA_GRUPOS FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_GRUPOS_DEL BEFORE DELETE ON USU_CON_SUMARIA_GRUPOS FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_CAB_INS BEFORE INSERT ON USU_CON_SUMARIA_CAB FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_CAB_UPD BEFORE UPDATE ON USU_CON_SUMARIA_CAB FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_CAB_DEL BEFORE DELETE ON USU_CON_SUMARIA_CAB FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_DET_INS BEFORE INSERT ON USU_CON_SUMARIA_DET FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_DET_UPD BEFORE UPDATE ON USU_CON_SUMARIA_DET FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_DET_DEL BEFORE DELETE ON USU_CON_SUMARIA_DET FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_CAB_INS BEFORE INSERT ON USU_CON_SUMARIA_II_CAB FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_CAB_UPD BEFORE UPDATE ON USU_CON_SUMARIA_II_CAB FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_CAB_DEL BEFORE DELETE ON USU_CON_SUMARIA_II_CAB FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_DET_INS BEFORE INSERT ON USU_CON_SUMARIA_II_DET FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_DET_UPD BEFORE UPDATE ON USU_CON_SUMARIA_II_DET FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_SUMARIA_II_DET_DEL BEFORE DELETE ON USU_CON_SUMARIA_II_DET FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30100) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_CAB_INS BEFORE INSERT ON USU_CON_BALANCES_CAB FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_CAB_UPD BEFORE UPDATE ON USU_CON_BALANCES_CAB FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_CAB_DEL BEFORE DELETE ON USU_CON_BALANCES_CAB FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_DET_INS BEFORE INSERT ON USU_CON_BALANCES_DET FOR EACH ROW
  IF NEW.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_DET_UPD BEFORE UPDATE ON USU_CON_BALANCES_DET FOR EACH ROW
  IF (OLD.ID_PROYECTO = -999 OR NEW.ID_PROYECTO = -999) AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$
CREATE TRIGGER IF NOT EXISTS TD_USU_CON_BALANCES_DET_DEL BEFORE DELETE ON USU_CON_BALANCES_DET FOR EACH ROW
  IF OLD.ID_PROYECTO = -999 AND NOT VELMO_PUEDE_MANTENER(30101) THEN CALL VELMO_SIN_DERECHO_PLANTILLAS(); END IF$$

-- The privileges that the letters `pLetras` of VELMO_DERECHOS_CLASES give on table `pTabla` of `pBase`, as a
-- GRANT names them ('' for none). The columns listed in `pOcultas` are out of every privilege: reads,
-- inserts and changes name the other columns one by one, so no account reads or writes those columns
-- (the installation account's routines keep them).
DROP FUNCTION IF EXISTS VELMO_DERECHOS_DE$$
CREATE FUNCTION IF NOT EXISTS VELMO_DERECHOS_DE(pLetras VARCHAR(20), pBase VARCHAR(64), pTabla VARCHAR(64), pOcultas VARCHAR(200))
RETURNS TEXT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE vLista TEXT DEFAULT '';
  DECLARE vColumnas TEXT DEFAULT '';
  IF COALESCE(pOcultas, '') <> '' THEN
    SET vColumnas = (SELECT CONCAT(' (', GROUP_CONCAT(VELMO_NOMBRE_SQL(C.COLUMN_NAME) ORDER BY C.ORDINAL_POSITION), ')')
                       FROM information_schema.COLUMNS C
                      WHERE C.TABLE_SCHEMA = pBase AND C.TABLE_NAME = pTabla
                        AND FIND_IN_SET(UPPER(C.COLUMN_NAME), UPPER(REPLACE(pOcultas, ' ', ''))) = 0);
  END IF;
  IF LOCATE('S', pLetras) > 0 THEN
    SET vLista = CONCAT('SELECT', vColumnas);
  END IF;
  IF LOCATE('M', pLetras) > 0 THEN
    SET pLetras = CONCAT(pLetras, 'IUD');
  END IF;
  IF LOCATE('I', pLetras) > 0 OR LOCATE('C', pLetras) > 0 THEN
    SET vLista = CONCAT_WS(', ', NULLIF(vLista, ''), CONCAT('INSERT', vColumnas));
  END IF;
  IF LOCATE('U', pLetras) > 0 THEN
    SET vLista = CONCAT_WS(', ', NULLIF(vLista, ''), CONCAT('UPDATE', vColumnas));
  END IF;
  IF LOCATE('D', pLetras) > 0 THEN
    SET vLista = CONCAT_WS(', ', NULLIF(vLista, ''), 'DELETE');
  END IF;
  RETURN COALESCE(vLista, '');
END$$

-- The declared rights of table or view `pTabla` of the application's database in use, given to its two
-- roles: what an earlier run gave goes first, so a table moved to a stricter class loses the rest. A view
-- of a table of the companion database takes its table's class; another view is only read; a table not
-- declared gives users nothing and the administrators everything until it is declared.
-- VELMO_INSTALA_DERECHOS runs it for every table, the update packages' routines (96_paquetes.sql) for
-- the tables a package adds or changes.
DROP PROCEDURE IF EXISTS VELMO_DERECHOS_TABLA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_DERECHOS_TABLA(IN pTabla VARCHAR(64))
SQL SECURITY INVOKER
BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE base VARCHAR(64) DEFAULT DATABASE();
  DECLARE datos VARCHAR(64) DEFAULT CONCAT(DATABASE(), '_datos');
  DECLARE rolUsuario VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO'));
  DECLARE rolAdmin VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'));
  DECLARE tabla VARCHAR(64);
  DECLARE tipo VARCHAR(64);
  DECLARE clase VARCHAR(20);
  DECLARE letrasUsuario VARCHAR(20);
  DECLARE letrasAdmin VARCHAR(20);
  DECLARE ocultas VARCHAR(200);
  DECLARE privilegios TEXT;
  DECLARE destino VARCHAR(200);
  -- Read with single values, not SELECT ... INTO: a table that is not there raises no condition the
  -- caller's cursor would take for its own end.
  SET tabla = (SELECT MIN(T.TABLE_NAME) FROM information_schema.TABLES T
                WHERE T.TABLE_SCHEMA = base AND T.TABLE_NAME = pTabla);
  IF tabla IS NOT NULL THEN
    SET tipo = (SELECT IF(T.TABLE_TYPE = 'VIEW' AND EXISTS (SELECT 1 FROM information_schema.TABLES D
                                                             WHERE D.TABLE_SCHEMA = datos AND D.TABLE_NAME = T.TABLE_NAME
                                                               AND D.TABLE_TYPE = 'BASE TABLE'), 'BASE TABLE', T.TABLE_TYPE)
                  FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = base AND T.TABLE_NAME = tabla);
    SET clase = (SELECT D.CLASE FROM VELMO_DERECHOS_TABLAS D WHERE D.TABLA = UPPER(tabla));
    SET ocultas = (SELECT D.OCULTAS FROM VELMO_DERECHOS_TABLAS D WHERE D.TABLA = UPPER(tabla));
    SET letrasUsuario = (SELECT CONCAT(C.MIEMBRO, C.AJENO, C.MINIMO) FROM VELMO_DERECHOS_CLASES C WHERE C.CLASE = clase);
    SET letrasAdmin = (SELECT C.ADMINISTRADOR FROM VELMO_DERECHOS_CLASES C WHERE C.CLASE = clase);
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      SET vSql = CONCAT('REVOKE ALL PRIVILEGES ON ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla), ' FROM ', rolUsuario);
      EXECUTE IMMEDIATE vSql;
    END;
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      SET vSql = CONCAT('REVOKE ALL PRIVILEGES ON ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla), ' FROM ', rolAdmin);
      EXECUTE IMMEDIATE vSql;
    END;
    IF tipo = 'VIEW' THEN
      -- the view an import's load writes through proves each line itself (VELMO_INSTALA_VISTAS)
      SET vSql = CONCAT('GRANT SELECT', IF(UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS_CARGA', ', INSERT', ''), ' ON ',
                        VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla), ' TO ', rolUsuario, ', ', rolAdmin);
      EXECUTE IMMEDIATE vSql;
    ELSEIF clase IS NULL THEN
      SET vSql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla), ' TO ', rolAdmin);
      EXECUTE IMMEDIATE vSql;
    ELSEIF letrasAdmin IS NULL THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Clase de tabla desconocida en VELMO_DERECHOS_TABLAS';
    ELSE
      SET destino = CONCAT(' ON ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla), ' TO ');
      SET privilegios = VELMO_DERECHOS_DE(letrasUsuario, base, tabla, ocultas);
      IF privilegios <> '' THEN
        EXECUTE IMMEDIATE CONCAT('GRANT ', privilegios, destino, rolUsuario);
      END IF;
      SET privilegios = VELMO_DERECHOS_DE(letrasAdmin, base, tabla, ocultas);
      IF privilegios <> '' THEN
        EXECUTE IMMEDIATE CONCAT('GRANT ', privilegios, destino, rolAdmin);
      END IF;
    END IF;
  END IF;
END$$

-- Runs with the rights of whoever builds the database (it needs CREATE USER, GRANT OPTION and the right
-- to create roles). Makes the installation account that owns the account routines: it may create and
-- change server accounts, and it is locked with a password nobody knows, so nobody logs in with it; the
-- routines run with its rights all the same.
DROP PROCEDURE IF EXISTS VELMO_INSTALA_DERECHOS$$
CREATE PROCEDURE IF NOT EXISTS VELMO_INSTALA_DERECHOS()
SQL SECURITY INVOKER
BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE base VARCHAR(64) DEFAULT DATABASE();
  DECLARE rolUsuario VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO'));
  DECLARE rolAdmin VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'));
  DECLARE instalacion VARCHAR(64) DEFAULT '''VELMO_INSTALACION''@''localhost''';
  DECLARE tabla VARCHAR(64);
  DECLARE fin INT DEFAULT 0;
  DECLARE datos VARCHAR(64) DEFAULT CONCAT(DATABASE(), '_datos');
  DECLARE tablas CURSOR FOR SELECT T.TABLE_NAME FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = DATABASE();
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;
  -- The statements below are built with QUOTE(), whose text is a literal only where backslashes escape.
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';

  IF base IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'VELMO_INSTALA_DERECHOS necesita una base de datos en uso';
  END IF;

  EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', instalacion, ' IDENTIFIED BY ',
                           QUOTE(SHA2(CONCAT(UUID(), RAND(), SYSDATE(6), CONNECTION_ID()), 256)),
                           ' ACCOUNT LOCK');
  -- Making accounts, and making a role another account's default (which the server keeps in mysql).
  EXECUTE IMMEDIATE CONCAT('GRANT CREATE USER ON *.* TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, UPDATE ON mysql.* TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, EXECUTE ON `', base, '`.* TO ', instalacion);
  -- The rights of the tables an update package adds or changes, which its routines give to the roles as
  -- declared (VELMO_DERECHOS_TABLA).
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', base, '`.* TO ', instalacion, ' WITH GRANT OPTION');

  EXECUTE IMMEDIATE CONCAT('CREATE ROLE IF NOT EXISTS ', rolUsuario);
  EXECUTE IMMEDIATE CONCAT('CREATE ROLE IF NOT EXISTS ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT ', rolUsuario, ' TO ', instalacion, ' WITH ADMIN OPTION');
  EXECUTE IMMEDIATE CONCAT('GRANT ', rolAdmin, ' TO ', instalacion, ' WITH ADMIN OPTION');

  -- The administrators' rows too are granted table by table below (earlier databases gave them the
  -- whole database): no account reads what no account may read. Nor do they change the structure:
  -- earlier databases let them add tables, columns and indexes themselves, which also let them drop
  -- columns; an update package's changes go through VELMO_PAQUETE_ESTRUCTURA (96_paquetes.sql).
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE SELECT, INSERT, UPDATE, DELETE ON `', base, '`.* FROM ', rolAdmin);
  END;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE CREATE, ALTER, INDEX ON `', base, '`.* FROM ', rolAdmin);
  END;
  EXECUTE IMMEDIATE CONCAT('GRANT SHOW VIEW ON `', base, '`.* TO ', rolAdmin);
  -- The companion database: the views run with the installation account's rights, which also lays out
  -- the views again and changes the tables' structure for an update package (96_paquetes.sql). The
  -- roles hold nothing there: they read and write the rows only through the views, which leave out the
  -- hidden columns; the tables' keys, which the views lack, come from VELMO_CLAVES (VELMO_INSTALA_VISTAS).
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE, ALTER, INDEX, REFERENCES, TRIGGER ON `',
                           datos, '`.* TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT CREATE VIEW, DROP ON `', base, '`.* TO ', instalacion);
  -- The empty copy on which the packages' routine proves a change before making it (96_paquetes.sql): the
  -- one table of the companion database it may drop.
  SET vSql = CONCAT('GRANT CREATE, DROP ON ', VELMO_NOMBRE_SQL(datos), '.`VELMO_PAQUETE_PRUEBA` TO ', instalacion);
  EXECUTE IMMEDIATE vSql;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON `', datos, '`.* FROM ', rolAdmin);
  END;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE REFERENCES ON `', datos, '`.* FROM ', rolUsuario);
  END;
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_INSTALA_VISTAS` TO ', rolAdmin);
  CALL VELMO_INSTALA_VISTAS();

  OPEN tablas;
  recorrido: LOOP
    FETCH tablas INTO tabla;
    IF fin = 1 THEN
      LEAVE recorrido;
    END IF;
    CALL VELMO_DERECHOS_TABLA(tabla);
  END LOOP;
  CLOSE tablas;

  -- What the account routines themselves read and write.
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', base, '`.`VELMO_CUENTAS` TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON `', base, '`.`VELMO_CONTADORES_ID` TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', base, '`.`VELMO_RESERVAS_ID` TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', base, '`.`VELMO_RESERVAS_CUENTA` TO ', instalacion);
  -- The identifier routine frees the runs of sessions that have ended, which it sees in the server's
  -- list of sessions.
  EXECUTE IMMEDIATE CONCAT('GRANT PROCESS ON *.* TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_RESERVA_IDS` TO ', rolUsuario, ', ', rolAdmin);
  -- Earlier databases let the roles move the counters from any floor.
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE EXECUTE ON FUNCTION `', base, '`.`VELMO_TOMA_IDS` FROM ', rolUsuario, ', ', rolAdmin);
  END;

  -- The account routines: administrators run them all, a user only the change of their own password.
  -- Any login applies the users' validity to their accounts (VELMO_CUENTAS_VIGENCIA).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTAS_VIGENCIA` TO ', rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_PASSWORD_PROPIA` TO ',
                           rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_CREAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_PASSWORD` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_BLOQUEAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', base, '`.`VELMO_CUENTA_BLOQUEADA` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_RENOMBRAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_ROL` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_BORRAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_RETIRAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', base, '`.`VELMO_CUENTA_AUTENTICACION` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_COPIAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', base, '`.`VELMO_CUENTA_AJENA` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', base, '`.`VELMO_CUENTA_SITUACION` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_ADOPTAR_USUARIO` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_SOLTAR` TO ', rolAdmin);
  -- The stored password hashes, which no account reads: administrators set them and hand them to the
  -- synchronisation's copy of the users.
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_USUARIO_HASH` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_USUARIO_HASH_COPIA` TO ', rolAdmin);
  -- The template of a new linked-document model, for every user the viewer of those models opens to.
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_PLANTILLA_MODELO` TO ', rolUsuario, ', ', rolAdmin);
  -- Which other projects use a linked or merged document model, for every user (97_avisos_compartidos.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_PROYECTOS_CON_MODELO` TO ', rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_ASIENTOS_RETIRADOS` TO ', rolUsuario, ', ', rolAdmin);
  -- A step of the deletion of retired journal lines, on the journal's table itself (98_retiradas.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_QUITA_RETIRADAS` TO ', rolUsuario, ', ', rolAdmin);
  -- The count of a version's former lines a replacing load's commit takes out (98_retiradas.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_LINEAS_ANTERIORES` TO ', rolUsuario, ', ', rolAdmin);
  -- The proof of an import's load, once for the load instead of the read-only test of every row (93_miembros.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_PRUEBA_CARGA` TO ', rolUsuario, ', ', rolAdmin);
  -- The synchronisation's own rows of a run, made by its routines alone (94_sincronizacion.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_SINC_RESERVA` TO ', rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_SINC_PENDIENTE` TO ', rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', base, '`.`VELMO_SINC_MARCA_MUERTA` TO ', rolUsuario, ', ', rolAdmin);
  -- The update packages' changes of structure, for the administrators (96_paquetes.sql).
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_PAQUETE_ESTRUCTURA` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_PAQUETE_TERMINADO` TO ', rolAdmin);
  -- Where the shipped administrator serves several databases of the server (VELMO_CUENTA_ADOPTAR).
  CREATE ROLE IF NOT EXISTS VELMO_ADMIN_BASES;
END$$

DELIMITER ;
