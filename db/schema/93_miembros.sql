-- Who may see a project's rows, held by the server. The tables live in the companion database
-- `<base>_datos`; the application's database holds, under each table's own name, a view of it that runs
-- with the rights of the installation account (VELMO_INSTALA_VISTAS). A view of a table with ID_PROYECTO
-- (the tasks: PROYECTO) shows, and takes with its check option, only the rows of the projects whose team
-- the session's user is in (partner, manager, team leader or one of the permitted users of USU_PROYECTOS),
-- the rows of no project (the firm's templates, -999; a task of project 0) and, for the application's
-- administrators and the accounts the
-- application did not make, every row. The project-level menu rights stay whole: the project windows
-- give them to any project, and their triggers already say who may change them. So does the register of
-- open documents: the login frees a user's own stale entries in a project they may have left since.
--
-- VELMO_MIEMBROS lists each project's team by user code (the account's name up to '$'), kept by the
-- triggers below as the teams and the users change, so the views read it once per statement. A member
-- listed in the project's permitted users counts with his state there (USUARIOS_PERMITIDOS_TIPO, the same
-- position of the parallel '$' list): "Denegado" ('2') leaves him out of the team, so he reaches none of
-- the project's rows; "Solo lectura" ('1') puts him in with LECTURA 1: he reads the project's rows and the
-- triggers of VELMO_INSTALA_SOLO_LECTURA refuse his writes. The partner, the manager and the team leader
-- are always in with every right.
CREATE TABLE IF NOT EXISTS VELMO_MIEMBROS (
  CODIGO VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  ID_PROYECTO INT NOT NULL,
  LECTURA TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (CODIGO, ID_PROYECTO),
  KEY IX_VELMO_MIEMBROS_PROYECTO (ID_PROYECTO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
ALTER TABLE VELMO_MIEMBROS ADD COLUMN IF NOT EXISTS LECTURA TINYINT NOT NULL DEFAULT 0;

INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_MIEMBROS', 'CUENTAS');

DELIMITER $$

-- Lays the team rows again for project `pProyecto` and user code `pCodigo` (NULL: every one).
DROP PROCEDURE IF EXISTS VELMO_MIEMBROS_PONER$$
CREATE PROCEDURE IF NOT EXISTS VELMO_MIEMBROS_PONER(IN pProyecto INT, IN pCodigo VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY INVOKER
BEGIN
  DELETE FROM VELMO_MIEMBROS
   WHERE (pProyecto IS NULL OR ID_PROYECTO = pProyecto) AND (pCodigo IS NULL OR CODIGO = pCodigo);
  INSERT INTO VELMO_MIEMBROS (CODIGO, ID_PROYECTO, LECTURA)
    SELECT E.CODIGO, E.ID, MIN(E.ESTADO)
      FROM (SELECT UPPER(TRIM(U.CODIGO)) AS CODIGO, P.ID,
                   CASE WHEN U.ID IN (P.SOCIO, P.GERENTE, P.JEFE_EQUIPO) THEN 0
                        ELSE VELMO_ESTADO_EN_LISTA(U.ID, P.USUARIOS_PERMITIDOS, P.USUARIOS_PERMITIDOS_TIPO) END AS ESTADO
              FROM USU_PROYECTOS P
              JOIN USU_USUARIOS U
                ON U.ID IN (P.SOCIO, P.GERENTE, P.JEFE_EQUIPO)
                   OR FIND_IN_SET(U.ID, REPLACE(REPLACE(P.USUARIOS_PERMITIDOS, ' ', ''), '$', ',')) > 0
             WHERE (pProyecto IS NULL OR P.ID = pProyecto)
               AND (pCodigo IS NULL OR UPPER(TRIM(U.CODIGO)) = pCodigo)) E
     WHERE E.ESTADO < 2
     GROUP BY E.CODIGO, E.ID;
END$$

-- The state of user `pUsuario` in a project's permitted users `pLista` with their states `pTipos` (the
-- parallel '$' lists of USU_PROYECTOS): 0 "Permitido", 1 "Solo lectura", 2 "Denegado" or not listed. A row
-- with no list of states at all, written before the states existed, lets every listed user in (0); in a
-- list, a position that is missing or holds anything else is the least access (2), never full access.
DROP FUNCTION IF EXISTS VELMO_ESTADO_EN_LISTA$$
CREATE FUNCTION IF NOT EXISTS VELMO_ESTADO_EN_LISTA(pUsuario INT, pLista TEXT, pTipos TEXT)
RETURNS TINYINT
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE vPosicion INT DEFAULT FIND_IN_SET(pUsuario, REPLACE(REPLACE(COALESCE(pLista, ''), ' ', ''), '$', ','));
  DECLARE vEstado VARCHAR(20);
  IF pUsuario IS NULL OR vPosicion = 0 THEN
    RETURN 2;
  END IF;
  SET vEstado = TRIM(SUBSTRING_INDEX(SUBSTRING_INDEX(CONCAT(COALESCE(pTipos, ''), REPEAT('$', vPosicion)), '$',
                                                     vPosicion), '$', -1));
  IF TRIM(COALESCE(pTipos, '')) = '' THEN
    RETURN 0;
  END IF;
  RETURN CASE vEstado WHEN '0' THEN 0 WHEN '1' THEN 1 ELSE 2 END;
END$$

CREATE TRIGGER IF NOT EXISTS TM_USU_PROYECTOS_MIEMBROS_INS AFTER INSERT ON USU_PROYECTOS FOR EACH ROW
  CALL VELMO_MIEMBROS_PONER(NEW.ID, NULL)$$
DROP TRIGGER IF EXISTS TM_USU_PROYECTOS_MIEMBROS_UPD$$
CREATE TRIGGER IF NOT EXISTS TM_USU_PROYECTOS_MIEMBROS_UPD AFTER UPDATE ON USU_PROYECTOS FOR EACH ROW
BEGIN
  IF NOT (OLD.ID <=> NEW.ID) OR NOT (OLD.SOCIO <=> NEW.SOCIO) OR NOT (OLD.GERENTE <=> NEW.GERENTE)
     OR NOT (OLD.JEFE_EQUIPO <=> NEW.JEFE_EQUIPO) OR NOT (OLD.USUARIOS_PERMITIDOS <=> NEW.USUARIOS_PERMITIDOS)
     OR NOT (OLD.USUARIOS_PERMITIDOS_TIPO <=> NEW.USUARIOS_PERMITIDOS_TIPO) THEN
    IF NOT (OLD.ID <=> NEW.ID) THEN
      DELETE FROM VELMO_MIEMBROS WHERE ID_PROYECTO = OLD.ID;
    END IF;
    CALL VELMO_MIEMBROS_PONER(NEW.ID, NULL);
  END IF;
END$$
CREATE TRIGGER IF NOT EXISTS TM_USU_PROYECTOS_MIEMBROS_DEL AFTER DELETE ON USU_PROYECTOS FOR EACH ROW
  DELETE FROM VELMO_MIEMBROS WHERE ID_PROYECTO = OLD.ID$$

CREATE TRIGGER IF NOT EXISTS TM_USU_USUARIOS_MIEMBROS_INS AFTER INSERT ON USU_USUARIOS FOR EACH ROW
  CALL VELMO_MIEMBROS_PONER(NULL, UPPER(TRIM(NEW.CODIGO)))$$
CREATE TRIGGER IF NOT EXISTS TM_USU_USUARIOS_MIEMBROS_UPD AFTER UPDATE ON USU_USUARIOS FOR EACH ROW
BEGIN
  IF NOT (OLD.ID <=> NEW.ID) OR NOT (UPPER(TRIM(OLD.CODIGO)) <=> UPPER(TRIM(NEW.CODIGO))) THEN
    CALL VELMO_MIEMBROS_PONER(NULL, UPPER(TRIM(OLD.CODIGO)));
    CALL VELMO_MIEMBROS_PONER(NULL, UPPER(TRIM(NEW.CODIGO)));
  END IF;
END$$
CREATE TRIGGER IF NOT EXISTS TM_USU_USUARIOS_MIEMBROS_DEL AFTER DELETE ON USU_USUARIOS FOR EACH ROW
  CALL VELMO_MIEMBROS_PONER(NULL, UPPER(TRIM(OLD.CODIGO)))$$

-- Makes, in the application's database, the view of every table of the companion database (again after
-- an update package changes a table: a view keeps the columns its table had when it was made). The views
-- and this routine run with the installation account's rights (VELMO_INSTALA_DERECHOS calls it once that
-- account exists). A table the application's database holds itself is left as it is.
DROP PROCEDURE IF EXISTS VELMO_INSTALA_VISTAS$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_INSTALA_VISTAS()
SQL SECURITY DEFINER
BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE base VARCHAR(64) DEFAULT DATABASE();
  DECLARE datos VARCHAR(64) DEFAULT CONCAT(DATABASE(), '_datos');
  DECLARE tabla VARCHAR(64);
  DECLARE deProyecto VARCHAR(64);
  DECLARE filtro TEXT;
  DECLARE filtroDiario TEXT;
  -- The journal lines an import left waiting for their commit (PRO_ASIENTOS_PENDIENTES): what leaves them
  -- out of the journal's views, and what shows them alone.
  DECLARE sinPendientes TEXT DEFAULT '';
  DECLARE pendientes TEXT DEFAULT NULL;
  -- The same, read by the keys of the line's own version alone: what the view written through asks.
  DECLARE sinPendientesPorClave TEXT DEFAULT '';
  DECLARE retiradas TEXT;
  -- For the readers by account: the version's retirement row and its mark, joined by their keys (see below).
  DECLARE retiradasPorCuenta TEXT DEFAULT '';
  DECLARE pendientesPorCuenta TEXT DEFAULT '';
  DECLARE pendientesSolas TEXT DEFAULT NULL;
  DECLARE filtroCabecera TEXT;
  DECLARE filtroPropio TEXT;
  DECLARE filtroTareas TEXT;
  DECLARE sinLimite TEXT;
  -- The session's account, as text.
  DECLARE yoCuenta TEXT DEFAULT 'CONVERT(SUBSTRING_INDEX(USER(), ''@'', 1) USING utf8mb4) COLLATE utf8mb4_bin';
  -- The session's user identifiers while one of the user's dated rows is in force and this database lists
  -- the account, as text.
  DECLARE yoUsuario TEXT DEFAULT CONCAT(
    'SELECT CAST(U.ID AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_unicode_ci FROM `', CONCAT(DATABASE(), '_datos'), '`.USU_USUARIOS U',
    ' WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), ''@'', 1), ''$'', 1) USING utf8mb4)',
    ' AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN',
    ' AND EXISTS (SELECT 1 FROM `', CONCAT(DATABASE(), '_datos'), '`.VELMO_CUENTAS C WHERE C.CUENTA = ', yoCuenta, ')');
  DECLARE columnas TEXT;
  DECLARE columnasDiario TEXT;
  DECLARE columnaTanda TEXT DEFAULT '';
  DECLARE fin INT DEFAULT 0;
  -- The columns the declared rights keep from every account ("TABLA.COLUMNA", from the OCULTAS of
  -- VELMO_DERECHOS_TABLAS): no view shows them, so no statement of an account names them; the installation
  -- account's routines keep them in the companion's tables.
  DECLARE ocultas TEXT DEFAULT '';
  -- Each table with its columns, read in one pass over the companion's catalogue. An invisible column (a
  -- table's own row order) stays out, as `*` leaves it out of the table: copies by column name never
  -- carry it.
  DECLARE tablas CURSOR FOR
    SELECT C.TABLE_NAME,
           CASE WHEN UPPER(C.TABLE_NAME) IN ('USU_USUARIO_MENU_PROYECTO', 'PRO_DOCUMENTOS_ABIERTOS', 'VELMO_MIEMBROS',
                                             'VELMO_PROYECTOS_NUEVOS') THEN NULL
                -- A linked model's cells have the project of their header.
                WHEN UPPER(C.TABLE_NAME) = 'USU_DOCUMENTOS_VINCULADOS_DET' THEN 'CABECERA'
                -- A saved filter is its maker's own.
                WHEN UPPER(C.TABLE_NAME) = 'USU_FILTROS_GUARDADOS' THEN 'PROPIO'
                WHEN MAX(UPPER(C.COLUMN_NAME) = 'ID_PROYECTO') THEN 'ID_PROYECTO'
                -- The tasks name their project PROYECTO; 0 is a task raised with no project open.
                WHEN UPPER(C.TABLE_NAME) = 'PRO_TAREAS' AND MAX(UPPER(C.COLUMN_NAME) = 'PROYECTO') THEN 'PROYECTO' END,
           GROUP_CONCAT(VELMO_NOMBRE_SQL(C.COLUMN_NAME) ORDER BY C.ORDINAL_POSITION SEPARATOR ', ')
      FROM information_schema.COLUMNS C
      JOIN information_schema.TABLES T ON T.TABLE_SCHEMA = C.TABLE_SCHEMA AND T.TABLE_NAME = C.TABLE_NAME
     WHERE C.TABLE_SCHEMA = datos AND T.TABLE_TYPE = 'BASE TABLE' AND C.EXTRA NOT LIKE '%INVISIBLE%'
       AND UPPER(C.TABLE_NAME) <> 'VELMO_PAQUETE_PRUEBA'
       AND FIND_IN_SET(CONCAT(UPPER(C.TABLE_NAME), '.', UPPER(C.COLUMN_NAME)), ocultas) = 0
       AND NOT EXISTS (SELECT 1 FROM information_schema.TABLES A
                        WHERE A.TABLE_SCHEMA = base AND A.TABLE_NAME = C.TABLE_NAME AND A.TABLE_TYPE = 'BASE TABLE')
     GROUP BY C.TABLE_NAME;
  -- The views it made of tables an update package has since removed.
  DECLARE huerfanas CURSOR FOR
    SELECT V.TABLE_NAME FROM information_schema.VIEWS V
     WHERE V.TABLE_SCHEMA = base AND V.DEFINER = 'VELMO_INSTALACION@localhost'
       AND NOT EXISTS (SELECT 1 FROM information_schema.TABLES T
                        WHERE T.TABLE_SCHEMA = datos AND T.TABLE_NAME = V.TABLE_NAME AND T.TABLE_TYPE = 'BASE TABLE');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF base IS NULL OR NOT EXISTS (SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = datos) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'VELMO_INSTALA_VISTAS necesita la base de datos en uso y la de sus datos';
  END IF;
  IF EXISTS (SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = datos AND TABLE_NAME = 'VELMO_DERECHOS_TABLAS') THEN
    EXECUTE IMMEDIATE CONCAT('SELECT COALESCE(GROUP_CONCAT(CONCAT(UPPER(TABLA), ''.'', REPLACE(UPPER(REPLACE(OCULTAS, '' '', '''')), '','', ',
                             'CONCAT('','', UPPER(TABLA), ''.''))) SEPARATOR '',''), '''') INTO @velmo_ocultas FROM `', datos,
                             '`.VELMO_DERECHOS_TABLAS WHERE COALESCE(OCULTAS, '''') <> ''''');
    SET ocultas = @velmo_ocultas;
  END IF;
  -- The session's account and user code, read once per statement (neither refers to the row). A member
  -- counts only while one of his user's dated rows is in force today: a user whose validity has ended no
  -- longer reaches his projects' rows with his account, though the team still names him.
  -- {COLUMNA} is the table's project column, {DESDE} the first number a project has (a linked or merged
  -- model of project 0 is the firm's, for every project). {CIERRE} closes what a table that takes its
  -- project from another table's row opens.
  -- {MAS} is what a table's view asks besides: the journal's leaves out the lines waiting for a commit.
  -- What lets an account past a view's test of the rows: that it goes unrestricted (VELMO_ES_ORDINARIO).
  SET sinLimite = CONCAT(' OR ', VELMO_SIN_LIMITE_TEXTO(CONCAT('`', datos, '`.'), yoCuenta), ')');
  SET filtro = CONCAT(
    ' WHERE (`{COLUMNA}` IS NULL OR `{COLUMNA}` < {DESDE}',
    ' OR `{COLUMNA}` IN (SELECT M.ID_PROYECTO FROM `', datos, '`.VELMO_MIEMBROS M',
    ' WHERE M.CODIGO = CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), ''@'', 1), ''$'', 1) USING utf8mb4) COLLATE utf8mb4_bin',
    ' AND EXISTS (SELECT 1 FROM `', datos, '`.USU_USUARIOS U WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY M.CODIGO',
    ' AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN)',
    ' AND EXISTS (SELECT 1 FROM `', datos, '`.VELMO_CUENTAS C WHERE C.CUENTA = ', yoCuenta, ')){CIERRE}',
    sinLimite, '{MAS} WITH CASCADED CHECK OPTION');
  -- One look-up of each bound per version read, not one per line (the server keeps a correlated
  -- subquery's result for the same values), and the account index still covers the balances' read.
  IF EXISTS (SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = datos AND UPPER(TABLE_NAME) = 'PRO_ASIENTOS_PENDIENTES') THEN
    SET pendientes = CONCAT(
      '`PRO_CON_DATOS_ASIENTOS`.`ID` BETWEEN',
      ' COALESCE((SELECT P.ID_DESDE FROM `', datos, '`.`PRO_ASIENTOS_PENDIENTES` P',
      ' WHERE P.ID_PROYECTO = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO` AND P.AGNO = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
      ' AND P.VERSION = `PRO_CON_DATOS_ASIENTOS`.`VERSION`), 1) AND',
      ' COALESCE((SELECT P.ID_HASTA FROM `', datos, '`.`PRO_ASIENTOS_PENDIENTES` P',
      ' WHERE P.ID_PROYECTO = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO` AND P.AGNO = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
      ' AND P.VERSION = `PRO_CON_DATOS_ASIENTOS`.`VERSION`), 0)');
    -- For the readers (the journal read by account, which nothing writes through): with no line waiting
    -- anywhere (most of the time) the first test, read once per statement, spares every line the others.
    -- Else the mark of the line's version is joined by its key: a read of one version (every reader names
    -- it) reads that mark once, before the lines, and tests each line against its range as values. Tested
    -- by sub-queries in the line's condition, every line of a version with a load waiting paid look-ups of
    -- its own: its balances took more than three times as long while the load waited for its review.
    SET sinPendientes = CONCAT(' AND (NOT EXISTS (SELECT 1 FROM `', datos, '`.`PRO_ASIENTOS_PENDIENTES`)',
                               ' OR `VELMO_PENDIENTES`.`VELMO_DESDE` IS NULL OR `PRO_CON_DATOS_ASIENTOS`.`ID`',
                               ' NOT BETWEEN `VELMO_PENDIENTES`.`VELMO_DESDE` AND `VELMO_PENDIENTES`.`VELMO_HASTA`)');
    -- The waiting lines' own view (the review, the synchronisation of a version waiting for its review, the
    -- project's deletion) joins the mark the same way, as the only lines it shows are in its range: a read
    -- of one version reads its mark once. Tested by sub-queries in the line's condition, every line paid
    -- two look-ups, and a count of a large load waiting for its review took nearly twice as long.
    SET pendientesSolas = CONCAT(' JOIN (SELECT P.ID_PROYECTO AS VELMO_PROYECTO, P.AGNO AS VELMO_AGNO,',
      ' P.VERSION AS VELMO_VERSION, P.ID_DESDE AS VELMO_DESDE, P.ID_HASTA AS VELMO_HASTA',
      ' FROM `', datos, '`.`PRO_ASIENTOS_PENDIENTES` P) `VELMO_PENDIENTES`',
      ' ON `VELMO_PENDIENTES`.`VELMO_PROYECTO` = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO`',
      ' AND `VELMO_PENDIENTES`.`VELMO_AGNO` = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
      ' AND `VELMO_PENDIENTES`.`VELMO_VERSION` = `PRO_CON_DATOS_ASIENTOS`.`VERSION`');
    SET pendientesPorCuenta = CONCAT(' LEFT', pendientesSolas);
    -- For the journal's view, which the loads and commits write through: the line's own version's mark,
    -- looked up by its key, the only mark such a statement reads and locks (none when the version has
    -- none: the writers read in READ COMMITTED, which locks no gap). The first look-up, kept by the server
    -- for the same version, spares a line of a version with no mark the two below.
    SET sinPendientesPorClave = CONCAT(' AND ((SELECT 1 FROM `', datos, '`.`PRO_ASIENTOS_PENDIENTES` P',
                                       ' WHERE P.ID_PROYECTO = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO`',
                                       ' AND P.AGNO = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
                                       ' AND P.VERSION = `PRO_CON_DATOS_ASIENTOS`.`VERSION`) IS NULL',
                                       ' OR NOT ', pendientes, ')');
  END IF;
  -- The lines a commit took out of their version (PRO_ASIENTOS_RETIRADOS) until they are deleted: left out
  -- of the journal's views. For the readers as above, with no such line anywhere, or none in the line's
  -- version, the first tests spare every line the look-up; the journal's view looks up the version's row
  -- alone.
  IF EXISTS (SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = datos AND UPPER(TABLE_NAME) = 'PRO_ASIENTOS_RETIRADOS') THEN
    SET retiradas = CONCAT(' `PRO_CON_DATOS_ASIENTOS`.`ID` >',
      ' COALESCE((SELECT R.ID_HASTA FROM `', datos, '`.`PRO_ASIENTOS_RETIRADOS` R',
      ' WHERE R.ID_PROYECTO = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO` AND R.AGNO = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
      ' AND R.VERSION = `PRO_CON_DATOS_ASIENTOS`.`VERSION`), 0)');
    -- The readers by account join the retirement row of the line's version by its key, as its mark above:
    -- tested by a sub-query in the line's condition, every line of a version with retired lines paid two
    -- look-ups, and its balances took more than three times as long until the deletion ended. The joins'
    -- columns are named apart from the journal's, which the view's rule names alone.
    SET sinPendientes = CONCAT(sinPendientes,
      ' AND (NOT EXISTS (SELECT 1 FROM `', datos, '`.`PRO_ASIENTOS_RETIRADOS`)',
      ' OR `VELMO_RETIRADAS`.`VELMO_HASTA` IS NULL OR `PRO_CON_DATOS_ASIENTOS`.`ID` > `VELMO_RETIRADAS`.`VELMO_HASTA`)');
    SET retiradasPorCuenta = CONCAT(' LEFT JOIN (SELECT R.ID_PROYECTO AS VELMO_PROYECTO, R.AGNO AS VELMO_AGNO,',
      ' R.VERSION AS VELMO_VERSION, R.ID_HASTA AS VELMO_HASTA FROM `', datos, '`.`PRO_ASIENTOS_RETIRADOS` R) `VELMO_RETIRADAS`',
      ' ON `VELMO_RETIRADAS`.`VELMO_PROYECTO` = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO`',
      ' AND `VELMO_RETIRADAS`.`VELMO_AGNO` = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
      ' AND `VELMO_RETIRADAS`.`VELMO_VERSION` = `PRO_CON_DATOS_ASIENTOS`.`VERSION`');
    SET sinPendientesPorClave = CONCAT(sinPendientesPorClave, ' AND', retiradas);
  END IF;
  -- The cells of a linked model: those of the headers the same rule shows.
  SET filtroCabecera = REPLACE(REPLACE(REPLACE(REPLACE(filtro, ' WHERE (',
                                                       CONCAT(' WHERE (`ID` IN (SELECT H.ID FROM `', datos,
                                                              '`.USU_DOCUMENTOS_VINCULADOS_CAB H WHERE ')),
                                               '`{COLUMNA}`', 'H.ID_PROYECTO'), '{CIERRE}', ')'), '{MAS}', '');
  SET filtro = REPLACE(filtro, '{CIERRE}', '');
  -- A task of no project (0) is its maker's or the user's it is given to, no one else's.
  SET filtroTareas = REPLACE(REPLACE(REPLACE(filtro, '{COLUMNA}', 'PROYECTO'), '{DESDE}', '1'), '{MAS}', '');
  SET filtroTareas = REPLACE(filtroTareas, ' WHERE (`PROYECTO` IS NULL OR `PROYECTO` < 1',
    CONCAT(' WHERE (((`PROYECTO` IS NULL OR `PROYECTO` < 1) AND (TRIM(`CREADA_POR`) IN (', yoUsuario, ')',
           ' OR TRIM(`ASIGNADA_A`) IN (', yoUsuario, ')))'));
  -- The rows a user made (USUARIO_CREACION, the user's identifier), for an ordinary account.
  SET filtroPropio = CONCAT(
    ' WHERE (`USUARIO_CREACION` IN (SELECT U.ID FROM `', datos, '`.USU_USUARIOS U',
    ' WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), ''@'', 1), ''$'', 1) USING utf8mb4))',
    sinLimite, '{MAS} WITH CASCADED CHECK OPTION');
  SET filtroPropio = REPLACE(filtroPropio, '{MAS}', '');
  OPEN tablas;
  recorrido: LOOP
    FETCH tablas INTO tabla, deProyecto, columnas;
    IF fin = 1 THEN
      LEAVE recorrido;
    END IF;
    SET vSql = CONCAT('CREATE OR REPLACE ALGORITHM = MERGE DEFINER = ''VELMO_INSTALACION''@''localhost''',
                             ' SQL SECURITY DEFINER VIEW ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla),
                             ' AS SELECT ', columnas, ' FROM ', VELMO_NOMBRE_SQL(datos), '.', VELMO_NOMBRE_SQL(tabla),
                             CASE WHEN deProyecto IS NULL THEN ''
                                  WHEN deProyecto = 'CABECERA' THEN REPLACE(filtroCabecera, '{DESDE}', '1')
                                  WHEN deProyecto = 'PROPIO' THEN filtroPropio
                                  WHEN deProyecto = 'PROYECTO' THEN filtroTareas
                                  ELSE REPLACE(REPLACE(REPLACE(filtro, '{COLUMNA}', deProyecto), '{DESDE}',
                                                       IF(deProyecto = 'PROYECTO' OR UPPER(tabla) IN
                                                          ('USU_DOCUMENTOS_VINCULADOS_CAB', 'USU_DOCUMENTOS_FUSIONADOS'), '1', '0')),
                                               '{MAS}', IF(UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS', sinPendientesPorClave, '')) END);
    EXECUTE IMMEDIATE vSql;
    IF UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS' THEN
      SET columnasDiario = columnas;
      SET filtroDiario = REPLACE(REPLACE(filtro, '{COLUMNA}', 'ID_PROYECTO'), '{DESDE}', '0');
    END IF;
  END LOOP;
  CLOSE tablas;
  SET fin = 0;
  OPEN huerfanas;
  sobrantes: LOOP
    FETCH huerfanas INTO tabla;
    IF fin = 1 THEN
      LEAVE sobrantes;
    END IF;
    SET vSql = CONCAT('DROP VIEW IF EXISTS ', VELMO_NOMBRE_SQL(base), '.', VELMO_NOMBRE_SQL(tabla));
    EXECUTE IMMEDIATE vSql;
  END LOOP;
  CLOSE huerfanas;
  -- The journal as the lead schedules' balances read it, by account: the same rows, held to the journal's
  -- account index, which covers that read. The server would otherwise read a large project whole through
  -- the primary key wherever a schedule account's lines are much of it (it guesses a project's lines from
  -- the table's average), and a view takes no index hint from the statement that reads it. It shows each
  -- line's load (TANDA), which the index has before the account: a read that asks for the version's
  -- current load (PRO_ASIENTOS_TANDAS) reads that load's lines alone. Nothing writes through it: joined
  -- to the marks and retirement rows, it takes no write at all.
  IF columnasDiario IS NOT NULL AND EXISTS (SELECT 1 FROM information_schema.STATISTICS S
                                             WHERE S.TABLE_SCHEMA = datos AND UPPER(S.TABLE_NAME) = 'PRO_CON_DATOS_ASIENTOS'
                                               AND UPPER(S.INDEX_NAME) = 'IX_PRO_CON_DATOS_ASIENTOS_CUENTA') THEN
    SET columnaTanda = IF(EXISTS (SELECT 1 FROM information_schema.COLUMNS C
                                   WHERE C.TABLE_SCHEMA = datos AND UPPER(C.TABLE_NAME) = 'PRO_CON_DATOS_ASIENTOS'
                                     AND UPPER(C.COLUMN_NAME) = 'TANDA'), ', `TANDA`', '');
    EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE ALGORITHM = MERGE DEFINER = ''VELMO_INSTALACION''@''localhost''',
                             ' SQL SECURITY DEFINER VIEW `', base, '`.`PRO_CON_DATOS_ASIENTOS_POR_CUENTA` AS SELECT ',
                             columnasDiario, columnaTanda,
                             ' FROM `', datos, '`.`PRO_CON_DATOS_ASIENTOS`',
                             ' FORCE INDEX (IX_PRO_CON_DATOS_ASIENTOS_CUENTA)', pendientesPorCuenta, retiradasPorCuenta,
                             REPLACE(REPLACE(filtroDiario, '{MAS}', sinPendientes), ' WITH CASCADED CHECK OPTION', ''));
    -- The accounts of each load of a version, as the trial balance splits its read among its readers.
    -- Only the project's rule tests the rows: a test of the line's identifier (the waiting and retired
    -- lines) would make the server read every line, where the account index gives it each account of a
    -- load from one jump. The waiting and retired lines are loads of their own; the accounts of those
    -- are what a member reads of them through the waiting lines' view and read before.
    IF columnaTanda <> '' THEN
      EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE DEFINER = ''VELMO_INSTALACION''@''localhost''',
                               ' SQL SECURITY DEFINER VIEW `', base, '`.`PRO_CON_DATOS_ASIENTOS_CUENTAS` AS',
                               ' SELECT DISTINCT `ID_PROYECTO`, `AGNO`, `VERSION`, `TANDA`, `CUENTA`',
                               ' FROM `', datos, '`.`PRO_CON_DATOS_ASIENTOS`',
                               REPLACE(REPLACE(filtroDiario, '{MAS}', ''), ' WITH CASCADED CHECK OPTION', ''));
    END IF;
  END IF;
  -- Where an import's load writes its lines: each line names its load (TANDA, the load's first
  -- identifier) and passes only under a proof of the writing session (VELMO_PRUEBA_CARGA) that still holds
  -- its lock, for the line's version, load and identifier. The check is made here, for each line by the
  -- proof's key, within the statement; the journal's insert trigger then takes a line that names its load
  -- as proved and spares it its own statements. No other view that accounts may write shows TANDA.
  IF columnasDiario IS NOT NULL
     AND EXISTS (SELECT 1 FROM information_schema.COLUMNS C
                  WHERE C.TABLE_SCHEMA = datos AND UPPER(C.TABLE_NAME) = 'PRO_CON_DATOS_ASIENTOS'
                    AND UPPER(C.COLUMN_NAME) = 'TANDA')
     AND EXISTS (SELECT 1 FROM information_schema.TABLES
                  WHERE TABLE_SCHEMA = datos AND UPPER(TABLE_NAME) = 'VELMO_CARGAS_PROBADAS') THEN
    EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE ALGORITHM = MERGE DEFINER = ''VELMO_INSTALACION''@''localhost''',
                             ' SQL SECURITY DEFINER VIEW `', base, '`.`PRO_CON_DATOS_ASIENTOS_CARGA` AS SELECT ',
                             columnasDiario, ', `TANDA` FROM `', datos, '`.`PRO_CON_DATOS_ASIENTOS`',
                             ' WHERE EXISTS (SELECT 1 FROM `', datos, '`.`VELMO_CARGAS_PROBADAS` P',
                             ' WHERE P.SESION = CONNECTION_ID()',
                             ' AND P.ID_PROYECTO = `PRO_CON_DATOS_ASIENTOS`.`ID_PROYECTO`',
                             ' AND P.AGNO = `PRO_CON_DATOS_ASIENTOS`.`AGNO`',
                             ' AND P.VERSION = `PRO_CON_DATOS_ASIENTOS`.`VERSION`',
                             ' AND P.ID_DESDE = `PRO_CON_DATOS_ASIENTOS`.`TANDA`',
                             ' AND `PRO_CON_DATOS_ASIENTOS`.`ID` BETWEEN P.ID_DESDE AND P.ID_HASTA',
                             ' AND IS_USED_LOCK(P.CERROJO) = CONNECTION_ID()) WITH CASCADED CHECK OPTION');
  END IF;
  -- The lines waiting for their commit, alone: what the review of an imported version reads.
  IF columnasDiario IS NOT NULL AND pendientesSolas IS NOT NULL THEN
    EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE ALGORITHM = MERGE DEFINER = ''VELMO_INSTALACION''@''localhost''',
                             ' SQL SECURITY DEFINER VIEW `', base, '`.`PRO_CON_DATOS_ASIENTOS_PENDIENTES` AS SELECT ',
                             columnasDiario, ' FROM `', datos, '`.`PRO_CON_DATOS_ASIENTOS`', pendientesSolas,
                             REPLACE(REPLACE(filtroDiario, '{MAS}', ' AND `PRO_CON_DATOS_ASIENTOS`.`ID` BETWEEN'
                                             ' `VELMO_PENDIENTES`.`VELMO_DESDE` AND `VELMO_PENDIENTES`.`VELMO_HASTA`'),
                                     ' WITH CASCADED CHECK OPTION', ''));
  END IF;
  -- The tables' keys, which their views lack and the users may not read in the companion's catalogue.
  EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE DEFINER = ''VELMO_INSTALACION''@''localhost'' SQL SECURITY DEFINER',
                           ' VIEW `', base, '`.VELMO_CLAVES AS SELECT UPPER(K.TABLE_NAME) AS TABLA,',
                           ' K.COLUMN_NAME AS COLUMNA, K.ORDINAL_POSITION AS ORDEN',
                           ' FROM information_schema.KEY_COLUMN_USAGE K WHERE K.TABLE_SCHEMA = ', QUOTE(datos),
                           ' AND K.CONSTRAINT_NAME = ''PRIMARY''');
  EXECUTE IMMEDIATE CONCAT('CALL `', datos, '`.VELMO_MIEMBROS_PONER(NULL, NULL)');
END$$

DELIMITER ;

-- The key of the proofs of an import's load (VELMO_PRUEBA_CARGA), made once per database; only the
-- installation account reads it.
CREATE TABLE IF NOT EXISTS VELMO_CARGA_CLAVE (
  ID TINYINT NOT NULL,
  CLAVE CHAR(64) CHARACTER SET ascii NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT IGNORE INTO VELMO_CARGA_CLAVE (ID, CLAVE) VALUES (1, HEX(RANDOM_BYTES(32)));
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE, OCULTAS) VALUES ('VELMO_CARGA_CLAVE', 'INTERNA', 'CLAVE');

-- The proofs of imports' loads (VELMO_PRUEBA_CARGA), one per session that loads: written by that routine
-- alone, read by the journal's insert trigger. A row names the session (SESION), the account and user code
-- that proved, the project, year and version, and the identifiers, which the account reserved for the
-- load. It holds only while its session holds the server's named lock CERROJO, whose name is drawn at
-- random when the proof is made and is read by no account of the application: the lock goes with the
-- session and with the server's start, so neither a later session given the same number nor one of a
-- later start of the server can hold it.
CREATE TABLE IF NOT EXISTS VELMO_CARGAS_PROBADAS (
  SESION BIGINT UNSIGNED NOT NULL,
  CUENTA VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  CODIGO VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  ID_PROYECTO INT NOT NULL,
  AGNO INT NOT NULL,
  VERSION INT NOT NULL,
  ID_DESDE BIGINT NOT NULL,
  ID_HASTA BIGINT NOT NULL,
  CERROJO VARCHAR(64) CHARACTER SET ascii NOT NULL,
  PRIMARY KEY (SESION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
ALTER TABLE VELMO_CARGAS_PROBADAS ADD INDEX IF NOT EXISTS IX_VELMO_CARGAS_PROBADAS_MIEMBRO (CODIGO, ID_PROYECTO);
ALTER TABLE VELMO_CARGAS_PROBADAS ADD INDEX IF NOT EXISTS IX_VELMO_CARGAS_PROBADAS_CUENTA (CUENTA);
INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE, OCULTAS) VALUES ('VELMO_CARGAS_PROBADAS', 'INTERNA', 'CERROJO');

-- A proof lasts only while the right that made it stands: any change of the account's row (made an
-- administrator or no longer one, listed or no longer listed, locked), and any team row of its user in its
-- project rewritten or removed (its state changed, taken out of the team, the team laid again), removes it
-- in the same transaction. The journal's trigger reads the proof with a lock, so the change waits for a
-- load that is writing under it and the load's next statement finds no proof; a write right given back
-- makes no proof again: the next load proves anew.
DELIMITER $$
DROP TRIGGER IF EXISTS TP_VELMO_CUENTAS_PRUEBAS_INS$$
CREATE TRIGGER TP_VELMO_CUENTAS_PRUEBAS_INS AFTER INSERT ON VELMO_CUENTAS FOR EACH ROW
  DELETE FROM VELMO_CARGAS_PROBADAS WHERE CUENTA = NEW.CUENTA$$
DROP TRIGGER IF EXISTS TP_VELMO_CUENTAS_PRUEBAS_UPD$$
CREATE TRIGGER TP_VELMO_CUENTAS_PRUEBAS_UPD AFTER UPDATE ON VELMO_CUENTAS FOR EACH ROW
  IF NOT (BINARY OLD.CUENTA <=> BINARY NEW.CUENTA) OR NOT (OLD.ADMINISTRADOR <=> NEW.ADMINISTRADOR)
     OR NOT (OLD.CADUCADA <=> NEW.CADUCADA) THEN
    DELETE FROM VELMO_CARGAS_PROBADAS WHERE CUENTA IN (OLD.CUENTA, NEW.CUENTA);
  END IF$$
DROP TRIGGER IF EXISTS TP_VELMO_CUENTAS_PRUEBAS_DEL$$
CREATE TRIGGER TP_VELMO_CUENTAS_PRUEBAS_DEL AFTER DELETE ON VELMO_CUENTAS FOR EACH ROW
  DELETE FROM VELMO_CARGAS_PROBADAS WHERE CUENTA = OLD.CUENTA$$
DROP TRIGGER IF EXISTS TP_VELMO_MIEMBROS_PRUEBAS_UPD$$
CREATE TRIGGER TP_VELMO_MIEMBROS_PRUEBAS_UPD AFTER UPDATE ON VELMO_MIEMBROS FOR EACH ROW
  DELETE FROM VELMO_CARGAS_PROBADAS WHERE CODIGO = OLD.CODIGO AND ID_PROYECTO = OLD.ID_PROYECTO$$
DROP TRIGGER IF EXISTS TP_VELMO_MIEMBROS_PRUEBAS_DEL$$
CREATE TRIGGER TP_VELMO_MIEMBROS_PRUEBAS_DEL AFTER DELETE ON VELMO_MIEMBROS FOR EACH ROW
  DELETE FROM VELMO_CARGAS_PROBADAS WHERE CODIGO = OLD.CODIGO AND ID_PROYECTO = OLD.ID_PROYECTO$$
DELIMITER ;

DELIMITER $$

-- The writes of a member whose state in a project is "Solo lectura" (LECTURA 1 in VELMO_MIEMBROS): every
-- table of the projects' rows (class PROYECTO of VELMO_DERECHOS_TABLAS) gets triggers that refuse, inside
-- the statement, an insert, change or delete of a row of such a project by that member's account, whatever
-- program sends it; he still reads them through the views. The application's administrators and accounts
-- it did not make are not checked. The test reads one key of VELMO_MIEMBROS (the session's code and the
-- row's project) for every row; the account is looked up only for a member who is read-only there. A linked model's cells take the project of their header. Run by
-- whoever builds the database, in the companion database (which holds the tables), again at every
-- conversion: a table added since gets its triggers.
-- The same triggers refuse an ordinary account any row of no project (VELMO_SIN_PROYECTO_TEXTO): every
-- account reads those, so one written by any user would reach all of them.
DROP PROCEDURE IF EXISTS VELMO_INSTALA_SOLO_LECTURA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_INSTALA_SOLO_LECTURA()
SQL SECURITY INVOKER
BEGIN
  DECLARE tabla VARCHAR(64);
  DECLARE fin INT DEFAULT 0;
  DECLARE tablas CURSOR FOR
    SELECT T.TABLE_NAME FROM information_schema.TABLES T
      JOIN VELMO_DERECHOS_TABLAS D ON D.TABLA = UPPER(T.TABLE_NAME) AND D.CLASE = 'PROYECTO'
     WHERE T.TABLE_SCHEMA = DATABASE() AND T.TABLE_TYPE = 'BASE TABLE';
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;
  -- Where the tables are still the application database's own (a database of an earlier version, before
  -- its conversion moves them), nothing: the conversion runs the files again in the companion.
  IF DATABASE() IS NOT NULL AND RIGHT(DATABASE(), 6) = '_datos' THEN
    OPEN tablas;
    recorrido: LOOP
      FETCH tablas INTO tabla;
      IF fin = 1 THEN
        LEAVE recorrido;
      END IF;
      CALL VELMO_SOLO_LECTURA_TABLA(tabla);
    END LOOP;
    CLOSE tablas;
  END IF;
END$$

-- The read-only members' triggers of one table `pTabla` of the companion database in use, made again: a
-- table of the projects' rows (class PROYECTO) that has its project column gets them, any other table
-- loses them. VELMO_INSTALA_SOLO_LECTURA runs it for every such table, the update packages' routines
-- (96_paquetes.sql) for the tables a package adds or changes.
DROP PROCEDURE IF EXISTS VELMO_SOLO_LECTURA_TABLA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SOLO_LECTURA_TABLA(IN pTabla VARCHAR(64))
SQL SECURITY INVOKER
BEGIN
  DECLARE vSql LONGTEXT CHARACTER SET utf8mb4;
  DECLARE tabla VARCHAR(64);
  DECLARE columna VARCHAR(64) DEFAULT CASE UPPER(pTabla) WHEN 'USU_DOCUMENTOS_VINCULADOS_DET' THEN 'ID'
                                                         WHEN 'PRO_TAREAS' THEN 'PROYECTO' ELSE 'ID_PROYECTO' END;
  DECLARE viejo TEXT;
  DECLARE nuevo TEXT;
  DECLARE clave VARCHAR(64);
  DECLARE alta TEXT;  -- the insert trigger's body
  DECLARE tanda TEXT;  -- the journal's: what gives a line its load
  -- Read with single values: a table that is not there raises no condition the caller's cursor would take
  -- for its own end.
  SET tabla = (SELECT MIN(T.TABLE_NAME) FROM information_schema.TABLES T
                WHERE T.TABLE_SCHEMA = DATABASE() AND T.TABLE_NAME = pTabla AND T.TABLE_TYPE = 'BASE TABLE');
  IF tabla IS NOT NULL AND RIGHT(DATABASE(), 6) = '_datos' THEN
    SET vSql = CONCAT('DROP TRIGGER IF EXISTS ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_INS')));
    EXECUTE IMMEDIATE vSql;
    SET vSql = CONCAT('DROP TRIGGER IF EXISTS ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_UPD')));
    EXECUTE IMMEDIATE vSql;
    SET vSql = CONCAT('DROP TRIGGER IF EXISTS ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_DEL')));
    EXECUTE IMMEDIATE vSql;
    IF EXISTS (SELECT 1 FROM VELMO_DERECHOS_TABLAS D WHERE D.TABLA = UPPER(tabla) AND D.CLASE = 'PROYECTO')
       AND EXISTS (SELECT 1 FROM information_schema.COLUMNS C
                    WHERE C.TABLE_SCHEMA = DATABASE() AND C.TABLE_NAME = tabla AND UPPER(C.COLUMN_NAME) = columna) THEN
      SET viejo = VELMO_SOLO_LECTURA_TEXTO(tabla, columna, 'OLD');
      SET nuevo = VELMO_SOLO_LECTURA_TEXTO(tabla, columna, 'NEW');
      SET viejo = CONCAT('IF ', VELMO_SIN_PROYECTO_TEXTO(tabla, columna, 'OLD'), ' THEN CALL VELMO_FILA_SIN_PROYECTO();',
                         ' ELSEIF ', viejo, ' THEN CALL VELMO_SIN_ESCRITURA(); END IF');
      SET nuevo = CONCAT('IF ', VELMO_SIN_PROYECTO_TEXTO(tabla, columna, 'NEW'), ' THEN CALL VELMO_FILA_SIN_PROYECTO();',
                         ' ELSEIF ', nuevo, ' THEN CALL VELMO_SIN_ESCRITURA(); END IF');
      -- The journal's rows of an import's load that VELMO_PRUEBA_CARGA proved for this session pass
      -- without the test, while the proof holds (VELMO_CARGA_PROBADA_TEXTO).
      SET clave = IF(EXISTS (SELECT 1 FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = DATABASE()
                                AND T.TABLE_NAME = 'VELMO_CARGAS_PROBADAS'), 'VELMO_CARGAS_PROBADAS', NULL);
      -- The journal's line gets its load (TANDA): a proven load's line that of its proof (the load's first
      -- ID, the same for every session of the load), without a look-up; any other line that of the load
      -- waiting in its version whose range holds its ID, else its version's current load. A line moved to
      -- another version (or ID) is of that version's.
      SET tanda = IF(UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS'
                     AND EXISTS (SELECT 1 FROM information_schema.COLUMNS C
                                  WHERE C.TABLE_SCHEMA = DATABASE() AND C.TABLE_NAME = tabla AND UPPER(C.COLUMN_NAME) = 'TANDA'),
                     CONCAT('SET NEW.TANDA = COALESCE((SELECT P.ID_DESDE FROM PRO_ASIENTOS_PENDIENTES P',
                            ' WHERE P.ID_PROYECTO = NEW.ID_PROYECTO AND P.AGNO = NEW.AGNO AND P.VERSION = NEW.VERSION',
                            ' AND NEW.ID BETWEEN P.ID_DESDE AND P.ID_HASTA),',
                            ' (SELECT T.TANDA FROM PRO_ASIENTOS_TANDAS T WHERE T.ID_PROYECTO = NEW.ID_PROYECTO',
                            ' AND T.AGNO = NEW.AGNO AND T.VERSION = NEW.VERSION), 0)'),
                     NULL);
      -- A line that already names its load (TANDA) came through the load's view, whose check proves it
      -- for the session within the statement (VELMO_INSTALA_VISTAS); the accounts write TANDA through no
      -- other view, and the table itself only the installation's routines write.
      SET alta = CASE WHEN UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS' AND clave IS NOT NULL AND tanda IS NOT NULL
                        THEN CONCAT('IF NEW.TANDA = 0 THEN SET NEW.TANDA = COALESCE(', VELMO_CARGA_PROBADA_TEXTO(), ', 0);',
                                    ' IF NEW.TANDA = 0 THEN ', nuevo, '; ', tanda, '; END IF; END IF')
                      WHEN UPPER(tabla) = 'PRO_CON_DATOS_ASIENTOS' AND clave IS NOT NULL
                        THEN CONCAT('IF ', VELMO_CARGA_PROBADA_TEXTO(), ' IS NULL THEN ', nuevo, '; END IF')
                      WHEN tanda IS NOT NULL THEN CONCAT('BEGIN ', nuevo, '; ', tanda, '; END')
                      ELSE nuevo END;
      SET vSql = CONCAT('CREATE TRIGGER ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_INS')), ' BEFORE INSERT ON ',
                               VELMO_NOMBRE_SQL(tabla), ' FOR EACH ROW ', alta);
      EXECUTE IMMEDIATE vSql;
      SET vSql = CONCAT('CREATE TRIGGER ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_UPD')), ' BEFORE UPDATE ON ',
                               VELMO_NOMBRE_SQL(tabla), ' FOR EACH ROW BEGIN ', viejo, '; ', nuevo, '; ',
                               IF(tanda IS NULL, '',
                                  CONCAT('IF NOT (NEW.ID_PROYECTO <=> OLD.ID_PROYECTO AND NEW.AGNO <=> OLD.AGNO',
                                         ' AND NEW.VERSION <=> OLD.VERSION AND NEW.ID <=> OLD.ID) THEN ', tanda,
                                         '; ELSE SET NEW.TANDA = OLD.TANDA; END IF; ')),
                               'END');
      EXECUTE IMMEDIATE vSql;
      SET vSql = CONCAT('CREATE TRIGGER ', VELMO_NOMBRE_SQL(CONCAT('TL_', tabla, '_DEL')), ' BEFORE DELETE ON ',
                               VELMO_NOMBRE_SQL(tabla), ' FOR EACH ROW ', viejo);
      EXECUTE IMMEDIATE vSql;
    END IF;
  END IF;
END$$

-- For VELMO_INSTALA_SOLO_LECTURA: the test, as a trigger of table `pTabla` writes it, that row `pFila`
-- (OLD or NEW) belongs to a project in which the session's user is a read-only member.
DROP FUNCTION IF EXISTS VELMO_SOLO_LECTURA_TEXTO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SOLO_LECTURA_TEXTO(pTabla VARCHAR(64), pColumna VARCHAR(64), pFila VARCHAR(3))
RETURNS TEXT
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  RETURN CONCAT('(EXISTS (SELECT 1 FROM VELMO_MIEMBROS M WHERE M.LECTURA = 1',
                ' AND M.CODIGO = CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), ''@'', 1), ''$'', 1) USING utf8mb4) COLLATE utf8mb4_bin',
                ' AND M.ID_PROYECTO = ',
                IF(UPPER(pTabla) = 'USU_DOCUMENTOS_VINCULADOS_DET',
                   CONCAT('(SELECT H.ID_PROYECTO FROM USU_DOCUMENTOS_VINCULADOS_CAB H WHERE H.ID = ', pFila, '.',
                          VELMO_NOMBRE_SQL(pColumna), ')'),
                   CONCAT(pFila, '.', VELMO_NOMBRE_SQL(pColumna))),
                ') AND VELMO_ES_ORDINARIO())');
END$$

-- For VELMO_INSTALA_SOLO_LECTURA: the test, as a trigger of table `pTabla` writes it, that row `pFila` (OLD
-- or NEW) is of no project and the session's account is an ordinary one. A project's number is 1 or more;
-- the only others an ordinary user writes are those the program gives rows of no project, listed here: the
-- accounting templates (-999, whose own triggers ask for the menu right that keeps them), the scratch lines
-- of the connection's write check (-999 in the imported journal, rolled back), the firm's linked and merged
-- models (0) and a task raised with no project open (0). Anything else, NULL included, is refused. A linked
-- model's cells take the project of their header (none when it is missing).
DROP FUNCTION IF EXISTS VELMO_SIN_PROYECTO_TEXTO$$
CREATE FUNCTION IF NOT EXISTS VELMO_SIN_PROYECTO_TEXTO(pTabla VARCHAR(64), pColumna VARCHAR(64), pFila VARCHAR(3))
RETURNS TEXT
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE vProyecto TEXT DEFAULT IF(UPPER(pTabla) = 'USU_DOCUMENTOS_VINCULADOS_DET',
                                    CONCAT('(SELECT H.ID_PROYECTO FROM USU_DOCUMENTOS_VINCULADOS_CAB H WHERE H.ID = ',
                                           pFila, '.', VELMO_NOMBRE_SQL(pColumna), ')'),
                                    CONCAT(pFila, '.', VELMO_NOMBRE_SQL(pColumna)));
  DECLARE vFirma VARCHAR(10) DEFAULT CASE
    WHEN UPPER(pTabla) LIKE 'USU\_CON\_%' OR UPPER(pTabla) = 'PRO_DATOS_ASIENTOS_IMPORTADOS' THEN '-999'
    WHEN UPPER(pTabla) IN ('USU_DOCUMENTOS_VINCULADOS_CAB', 'USU_DOCUMENTOS_VINCULADOS_DET',
                           'USU_DOCUMENTOS_FUSIONADOS', 'PRO_TAREAS') THEN '0' END;
  RETURN CONCAT('(COALESCE(', vProyecto, ' < 1', IF(vFirma IS NULL, '', CONCAT(' AND ', vProyecto, ' <> ', vFirma)),
                ', 1) AND VELMO_ES_ORDINARIO())');
END$$

DROP PROCEDURE IF EXISTS VELMO_FILA_SIN_PROYECTO$$
CREATE PROCEDURE IF NOT EXISTS VELMO_FILA_SIN_PROYECTO()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Estos datos han de ser de un proyecto: no se ha grabado nada.';
END$$

-- The proof of an import's load (VELMO_PRUEBA_CARGA), as the journal's insert trigger reads it: the load's
-- first identifier when the row is of the project, year and version the session's proof names, its ID in
-- the proof's range and the session still holds the proof's lock; NULL otherwise. The proof's row exists
-- only while the account that proved keeps its right to write the project (the triggers of the accounts
-- and the teams remove it), so the row's own right is not read again. Nothing the session sets is read:
-- its variables, clock and number prove nothing alone.
DROP FUNCTION IF EXISTS VELMO_CARGA_PROBADA_TEXTO$$
CREATE FUNCTION IF NOT EXISTS VELMO_CARGA_PROBADA_TEXTO()
RETURNS TEXT
DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  RETURN CONCAT('(SELECT P.ID_DESDE FROM VELMO_CARGAS_PROBADAS P WHERE P.SESION = CONNECTION_ID()',
                ' AND P.ID_PROYECTO = NEW.ID_PROYECTO AND P.AGNO = NEW.AGNO AND P.VERSION = NEW.VERSION',
                ' AND NEW.ID BETWEEN P.ID_DESDE AND P.ID_HASTA AND IS_USED_LOCK(P.CERROJO) = CONNECTION_ID())');
END$$

-- The right of the session's user to write the journal lines of one import's load, proved once for the
-- whole load instead of by the trigger for every row: version `pVersion` of year `pAgno` of project
-- `pProyecto`, lines with IDs `pDesde` to `pHasta`. Accepted for an account that is not an ordinary one
-- (an administrator, the server's own), or a member of the project's team with every right, for
-- identifiers the account reserved for the project's journal in a session still open (VELMO_RESERVA_IDS),
-- and for a version that no other load waits in for its review; a read-only member or one out of the team
-- is refused as the trigger would refuse each row of the first, and any other request is refused. The proof
-- (VELMO_CARGAS_PROBADAS) passes only the rows it names written by this session, while the session holds
-- its lock and the account its right: a member set to "Solo lectura" or taken out of the team writes
-- nothing more from his next statement on. Any proof the session had goes first, also when this one is
-- refused; called with NULL values it only does that (the load has ended).
DROP PROCEDURE IF EXISTS VELMO_PRUEBA_CARGA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PRUEBA_CARGA(
  IN pProyecto INT, IN pAgno INT, IN pVersion INT, IN pDesde BIGINT, IN pHasta BIGINT)
SQL SECURITY DEFINER MODIFIES SQL DATA
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', IF(RIGHT(DATABASE(), 6) = '_datos', DATABASE(),
                                                      CONCAT(DATABASE(), '_datos')), '`.');
  DECLARE vCuenta VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    DEFAULT CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING utf8mb4) COLLATE utf8mb4_bin;
  DECLARE vCodigo VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    DEFAULT CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1) USING utf8mb4) COLLATE utf8mb4_bin;
  DECLARE vCerrojo VARCHAR(64) CHARACTER SET ascii;
  -- The session's earlier proof, and those of sessions whose lock is gone (ended, or of an earlier start
  -- of the server): read first and deleted by their key alone, so no other session's row is waited for.
  SET @velmo_carga_lector = NULL, @velmo_carga_muertas = NULL;
  EXECUTE IMMEDIATE CONCAT('SELECT MIN(IF(P.SESION = CONNECTION_ID(), P.CERROJO, NULL)),',
                           ' GROUP_CONCAT(IF(P.SESION = CONNECTION_ID(), NULL, P.SESION))',
                           ' INTO @velmo_carga_lector, @velmo_carga_muertas FROM ', vDatos, 'VELMO_CARGAS_PROBADAS P',
                           ' WHERE P.SESION = CONNECTION_ID() OR NOT (IS_USED_LOCK(P.CERROJO) <=> P.SESION)');
  IF @velmo_carga_lector IS NOT NULL THEN
    IF IS_USED_LOCK(@velmo_carga_lector) = CONNECTION_ID() THEN
      DO RELEASE_LOCK(@velmo_carga_lector);
    END IF;
    EXECUTE IMMEDIATE CONCAT('DELETE FROM ', vDatos, 'VELMO_CARGAS_PROBADAS WHERE SESION = ?') USING CONNECTION_ID();
  END IF;
  IF @velmo_carga_muertas IS NOT NULL AND @velmo_carga_muertas REGEXP '^[0-9]+(,[0-9]+)*$' THEN
    EXECUTE IMMEDIATE CONCAT('DELETE FROM ', vDatos, 'VELMO_CARGAS_PROBADAS WHERE SESION IN (',
                             @velmo_carga_muertas, ')');
  END IF;
  SET @velmo_carga_lector = NULL, @velmo_carga_muertas = NULL;
  IF pProyecto IS NOT NULL AND pAgno IS NOT NULL AND pVersion IS NOT NULL AND pDesde IS NOT NULL
     AND pHasta IS NOT NULL THEN
    -- An ordinary account of the application must be of the team with every right.
    IF VELMO_CUENTA_ORDINARIA(vCuenta) THEN
      SET @velmo_carga_lector = NULL;
      EXECUTE IMMEDIATE CONCAT('SELECT MIN(M.LECTURA) INTO @velmo_carga_lector FROM ', vDatos,
                               'VELMO_MIEMBROS M WHERE M.CODIGO = ? AND M.ID_PROYECTO = ?')
        USING vCodigo, pProyecto;
      IF @velmo_carga_lector IS NULL OR @velmo_carga_lector <> 0 THEN
        SET @velmo_carga_lector = NULL;
        CALL VELMO_SIN_ESCRITURA();
      END IF;
    END IF;
    -- identifiers this account reserved for the project's journal, in a session of this start of the
    -- server that is still open
    SET @velmo_carga_lector = NULL;
    EXECUTE IMMEDIATE CONCAT(
      'SELECT EXISTS (SELECT 1 FROM VELMO_RESERVAS_ID R',
      ' WHERE R.AMBITO = CONCAT(''PRO_CON_DATOS_ASIENTOS#'', ?) AND R.CUENTA = ? AND R.DESDE <= ? AND R.HASTA >= ?',
      ' AND ? <= ? AND R.MOMENTO >= (SELECT NOW(6) - INTERVAL (G.VARIABLE_VALUE + 2) SECOND',
      ' FROM information_schema.GLOBAL_STATUS G WHERE G.VARIABLE_NAME = ''UPTIME'')',
      ' AND R.CONEXION IN (SELECT L.ID FROM information_schema.PROCESSLIST L)) INTO @velmo_carga_lector')
      USING pProyecto, vCuenta, pDesde, pHasta, pDesde, pHasta;
    IF @velmo_carga_lector <> 1 THEN
      SET @velmo_carga_lector = NULL;
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La carga no es de identificadores reservados para ella: no se ha grabado nada.';
    END IF;
    -- no other load waits in the version for its review
    SET @velmo_carga_lector = NULL;
    EXECUTE IMMEDIATE CONCAT('SELECT EXISTS (SELECT 1 FROM ', vDatos, 'PRO_ASIENTOS_PENDIENTES P',
                             ' WHERE P.ID_PROYECTO = ? AND P.AGNO = ? AND P.VERSION = ? AND P.ID_DESDE <> ?)',
                             ' INTO @velmo_carga_lector')
      USING pProyecto, pAgno, pVersion, pDesde;
    IF @velmo_carga_lector <> 0 THEN
      SET @velmo_carga_lector = NULL;
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Otra importación de esta versión espera su revisión: no se ha grabado nada.';
    END IF;
    SET @velmo_carga_lector = NULL;
    SET vCerrojo = LEFT(CONCAT('velmo_carga_', SHA2(CONCAT_WS('/', HEX(RANDOM_BYTES(32)), CONNECTION_ID()), 256)), 64);
    IF COALESCE(GET_LOCK(vCerrojo, 0), 0) <> 1 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No se ha podido preparar la carga: pruebe de nuevo.';
    END IF;
    EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'VELMO_CARGAS_PROBADAS',
                             ' (SESION, CUENTA, CODIGO, ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, CERROJO)',
                             ' VALUES (CONNECTION_ID(), ?, ?, ?, ?, ?, ?, ?, ?)')
      USING vCuenta, vCodigo, pProyecto, pAgno, pVersion, pDesde, pHasta, vCerrojo;
  END IF;
END$$

-- The test is made for every row, from the server's own rows: a pass that a row's test left for the next
-- rows of the same statement would have to tell one statement from the next, and nothing a trigger reads
-- cheaply does so beyond the session's reach (the statement's start is the session's clock, which any
-- account sets; its variables and connection number are the session's too). A member set to "Solo lectura"
-- writes nothing from his next statement on.
DROP FUNCTION IF EXISTS VELMO_SOLO_LECTURA_CACHE$$

DROP PROCEDURE IF EXISTS VELMO_SIN_ESCRITURA$$
CREATE PROCEDURE IF NOT EXISTS VELMO_SIN_ESCRITURA()
BEGIN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Su acceso a este proyecto es de solo lectura: no puede cambiar sus datos.';
END$$

-- A project goes only with its rows, and an ordinary user reaches the rows of their team's projects alone:
-- the deletion of another team's project, whatever program sends it, would leave its rows behind.
DROP TRIGGER IF EXISTS TD_USU_PROYECTOS_MIEMBRO_DEL$$
CREATE TRIGGER IF NOT EXISTS TD_USU_PROYECTOS_MIEMBRO_DEL BEFORE DELETE ON USU_PROYECTOS FOR EACH ROW
  IF VELMO_ES_ORDINARIO()
     AND NOT EXISTS (SELECT 1 FROM VELMO_MIEMBROS M
                      WHERE M.ID_PROYECTO = OLD.ID AND M.LECTURA = 0
                        AND M.CODIGO = CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1) USING utf8mb4) COLLATE utf8mb4_bin) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Usted no pertenece al equipo de este proyecto. Solo su equipo o un administrador pueden modificarlo o borrarlo.';
  END IF$$

DELIMITER ;
