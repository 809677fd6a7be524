-- Server accounts of application users. Only the routines below create, change, lock and drop them;
-- they run as the installation account (see 90_derechos.sql) and act only on the accounts listed in
-- VELMO_CUENTAS, which are the ones this database made. Every other account of the server is refused,
-- so an application administrator, who may run these routines and nothing else of the kind, cannot
-- reach a superuser or another installation's accounts.
--
-- An account name is the user's code followed by '$' and digits (or the shipped 'Admin'); the code has
-- letters, digits, '_', '.' and '-' only, so no quote or backslash ever reaches a statement; the server
-- keeps names in a 3-byte character set, so a name it would store differently is refused rather than
-- folded onto another user's account.
--
-- Every routine that builds a statement sets sql_mode first: the text QUOTE() makes is read back as a
-- literal only when backslashes escape, whatever mode the routine was made or called in.
--
-- A new password has at least 8 characters; the shipped 'Admin' is the exception, its first password
-- being the installation's setting, which the first login replaces.
CREATE TABLE IF NOT EXISTS VELMO_CUENTAS (
  CUENTA VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  ADMINISTRADOR TINYINT NOT NULL DEFAULT 0,
  CREADA DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (CUENTA)
) ENGINE=InnoDB;
-- CADUCADA: the account was locked because no dated row of its user is in force (VELMO_CUENTAS_VIGENCIA),
-- and opens again when one is.
ALTER TABLE VELMO_CUENTAS ADD COLUMN IF NOT EXISTS CADUCADA TINYINT NOT NULL DEFAULT 0;
-- CLAVE_LENTA: the account's password is of the program's derived form ("V1$" and the base64 of an Argon2id
-- derivation of what the user types), so the digest the server stores costs an Argon2id per guess. Every
-- routine that gives an account a password sets it from the password's form (VELMO_CUENTA_CLAVE_LENTA);
-- accounts of earlier versions hold the typed password itself until their user's next session changes it.
-- Only a marked account's digest is ever handed out (VELMO_CUENTA_AUTENTICACION).
ALTER TABLE VELMO_CUENTAS ADD COLUMN IF NOT EXISTS CLAVE_LENTA TINYINT NOT NULL DEFAULT 0;

DELIMITER $$

DROP FUNCTION IF EXISTS VELMO_CUENTA_CLAVE_LENTA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_CLAVE_LENTA(pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TINYINT
DETERMINISTIC NO SQL SQL SECURITY DEFINER
RETURN COALESCE(pPassword REGEXP '^V1[$][A-Za-z0-9+/]{43}=$', 0)$$

-- Refuses a name the application cannot have made.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_NOMBRE_VALIDO(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  IF pCuenta IS NULL OR CHAR_LENGTH(pCuenta) > 80
     OR NOT (BINARY pCuenta = BINARY 'Admin' OR pCuenta REGEXP '^[[:alnum:]_.-]+[$][0-9]+$')
     OR HEX(CONVERT(pCuenta USING utf8mb3)) <> HEX(CONVERT(pCuenta USING utf8mb4)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nombre de cuenta no válido para un usuario de la aplicación';
  END IF;
END$$

-- Refuses an account this database did not make: it must be listed here, hold one of this database's
-- roles (which only these routines hand out) and hold no right on the server itself. The list alone is
-- not enough, since administrators may write every table of the database.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_DE_LA_APLICACION(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pCuenta);
  IF NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta)
     OR NOT (EXISTS (SELECT 1 FROM mysql.roles_mapping M
                      WHERE M.User = pCuenta AND M.Host = '%'
                        AND M.Role IN (CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO'),
                                       CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR')))
             OR (BINARY pCuenta = BINARY 'Admin'
                 AND EXISTS (SELECT 1 FROM mysql.roles_mapping M
                              WHERE M.User = 'Admin' AND M.Host = '%' AND M.Role = 'VELMO_ADMIN_BASES')
                 AND EXISTS (SELECT 1 FROM mysql.roles_mapping M
                              WHERE M.User = 'VELMO_ADMIN_BASES' AND M.Host = ''
                                AND M.Role = CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'))))
     OR EXISTS (SELECT 1 FROM mysql.global_priv G
                 WHERE G.User = pCuenta AND G.Host = '%'
                   AND COALESCE(JSON_VALUE(G.Priv, '$.access'), 0) <> 0) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta no es de un usuario de la aplicación';
  END IF;
END$$

-- How the server checks a password: ed25519 where the server offers it, else its default.
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_IDENTIFICACION(pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TEXT CHARACTER SET utf8mb4
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  IF pPassword IS NULL OR TRIM(pPassword) = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Una cuenta de la base de datos necesita password';
  END IF;
  IF CHAR_LENGTH(TRIM(pPassword)) < 8 AND NOT BINARY pCuenta = BINARY 'Admin' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La password debe tener al menos 8 caracteres.';
  END IF;
  IF EXISTS (SELECT 1 FROM information_schema.PLUGINS WHERE PLUGIN_NAME = 'ed25519' AND PLUGIN_STATUS = 'ACTIVE') THEN
    RETURN CONCAT(' IDENTIFIED VIA ed25519 USING PASSWORD(', QUOTE(pPassword), ')');
  END IF;
  RETURN CONCAT(' IDENTIFIED BY ', QUOTE(pPassword));
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_PONER_ROL(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pAdministrador TINYINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE rol VARCHAR(200) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()),
                                                IF(pAdministrador, '_ADMINISTRADOR', '_USUARIO')));
  DECLARE otro VARCHAR(200) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()),
                                                 IF(pAdministrador, '_USUARIO', '_ADMINISTRADOR')));
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  BEGIN
    -- Revoking a role the account does not hold is not an error here.
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE ', otro, ' FROM ', QUOTE(pCuenta), '@''%''');
  END;
  EXECUTE IMMEDIATE CONCAT('GRANT ', rol, ' TO ', QUOTE(pCuenta), '@''%''');
  EXECUTE IMMEDIATE CONCAT('SET DEFAULT ROLE ', rol, ' FOR ', QUOTE(pCuenta), '@''%''');
  UPDATE VELMO_CUENTAS SET ADMINISTRADOR = IF(pAdministrador, 1, 0) WHERE CUENTA = pCuenta;
END$$

-- A new account holding only the role of its kind. A name the server already has is refused, never
-- taken over.
DROP PROCEDURE IF EXISTS VELMO_CUENTA_CREAR$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_CREAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pAdministrador TINYINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pCuenta);
  SET identificacion = VELMO_CUENTA_IDENTIFICACION(pCuenta, pPassword);
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta ya existe';
  END IF;
  EXECUTE IMMEDIATE CONCAT('CREATE USER ', QUOTE(pCuenta), '@''%''', identificacion);
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      DELETE FROM VELMO_CUENTAS WHERE CUENTA = pCuenta;
      EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', QUOTE(pCuenta), '@''%''');
      RESIGNAL;
    END;
    INSERT INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR, CLAVE_LENTA)
      VALUES (pCuenta, IF(pAdministrador, 1, 0), VELMO_CUENTA_CLAVE_LENTA(pPassword));
    CALL VELMO_CUENTA_PONER_ROL(pCuenta, pAdministrador);
  END;
END$$

DROP PROCEDURE IF EXISTS VELMO_CUENTA_PASSWORD$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_PASSWORD(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  SET identificacion = VELMO_CUENTA_IDENTIFICACION(pCuenta, pPassword);
  EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(pCuenta), '@''%''', identificacion);
  UPDATE VELMO_CUENTAS SET CLAVE_LENTA = VELMO_CUENTA_CLAVE_LENTA(pPassword) WHERE CUENTA = pCuenta;
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_BLOQUEAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pBloquear TINYINT)
SQL SECURITY DEFINER
BEGIN
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(pCuenta), '@''%''', IF(pBloquear, ' ACCOUNT LOCK', ' ACCOUNT UNLOCK'));
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_RENOMBRAR(IN pDe VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pA VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pDe);
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pA);
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pA) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta ya existe';
  END IF;
  EXECUTE IMMEDIATE CONCAT('RENAME USER ', QUOTE(pDe), '@''%''', ' TO ', QUOTE(pA), '@''%''');
  UPDATE VELMO_CUENTAS SET CUENTA = pA WHERE CUENTA = pDe;
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_ROL(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pAdministrador TINYINT)
SQL SECURITY DEFINER
BEGIN
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  CALL VELMO_CUENTA_PONER_ROL(pCuenta, pAdministrador);
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_BORRAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pCuenta);
  -- A name that is not listed is no error (the account is gone already, or was never made); a listed
  -- one must pass every check before it is dropped.
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta) THEN
    CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
    EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', QUOTE(pCuenta), '@''%''');
    DELETE FROM VELMO_CUENTAS WHERE CUENTA = pCuenta;
  END IF;
END$$

-- A user whose validity has ended keeps no account that opens: every account whose user has no dated row
-- in force today is locked, and opens again once one is (a row added, or its dates changed). Only the locks
-- this routine put are taken off; an account locked for another reason stays locked. The server keeps no
-- calendar of its own for this (its event scheduler may be off): the program's login runs it, whoever logs
-- in, and so does every save of the users' window, so an ended user's account is locked by the first login
-- or save after his last day. The shipped 'Admin' is the set-up's own.
DROP PROCEDURE IF EXISTS VELMO_CUENTAS_VIGENCIA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTAS_VIGENCIA()
SQL SECURITY DEFINER
BEGIN
  DECLARE vCuenta VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
  DECLARE vVigente TINYINT;
  DECLARE vVistas TEXT DEFAULT '';
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  cambios: LOOP
    SET vCuenta = NULL;
    SELECT V.CUENTA, V.VIGENTE INTO vCuenta, vVigente
      FROM (SELECT C.CUENTA, C.CADUCADA,
                   EXISTS (SELECT 1 FROM USU_USUARIOS U
                            WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY SUBSTRING_INDEX(C.CUENTA, '$', 1)
                              AND CURDATE() BETWEEN U.FECHA_INICIO AND U.FECHA_FIN) AS VIGENTE,
                   EXISTS (SELECT 1 FROM USU_USUARIOS U
                            WHERE BINARY UPPER(TRIM(U.CODIGO)) = BINARY SUBSTRING_INDEX(C.CUENTA, '$', 1)) AS USUARIO
              FROM VELMO_CUENTAS C
             WHERE NOT BINARY C.CUENTA = BINARY 'Admin' AND FIND_IN_SET(C.CUENTA, vVistas) = 0) V
     -- Opened again, or locked: an account of no user row at all (the set-up's, before its user is saved)
     -- is no ended user's.
     WHERE (V.VIGENTE = 1 AND V.CADUCADA = 1) OR (V.VIGENTE = 0 AND V.CADUCADA = 0 AND V.USUARIO = 1)
     LIMIT 1;
    IF vCuenta IS NULL THEN
      LEAVE cambios;
    END IF;
    -- Each account once per call, whatever the server answers for it.
    SET vVistas = CONCAT(vVistas, ',', vCuenta);
    BEGIN
      DECLARE vBien TINYINT DEFAULT 1;
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET vBien = 0;
      CALL VELMO_CUENTA_DE_LA_APLICACION(vCuenta);
      -- An account already locked (by an administrator) is left to whoever locked it.
      IF vBien AND NOT vVigente
         AND EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = vCuenta AND G.Host = '%'
                        AND JSON_VALUE(G.Priv, '$.account_locked') = 'true') THEN
        SET vBien = 0;
      END IF;
      IF vBien THEN
        EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(vCuenta), '@''%''', IF(vVigente, ' ACCOUNT UNLOCK', ' ACCOUNT LOCK'));
      END IF;
      IF vBien THEN
        UPDATE VELMO_CUENTAS SET CADUCADA = IF(vVigente, 0, 1) WHERE CUENTA = vCuenta;
      END IF;
    END;
  END LOOP;
END$$

-- The caller's own account and the stored hash of the caller's own user rows. The account is the
-- session's (never a name passed in); the rows are those whose code the account name begins with, in the
-- companion's table (the users' view leaves the hash out).
DROP PROCEDURE IF EXISTS VELMO_CUENTA_PASSWORD_PROPIA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_PASSWORD_PROPIA(IN pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pHash VARCHAR(255) CHARACTER SET utf8mb4)
SQL SECURITY DEFINER
BEGIN
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  DECLARE pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT SUBSTRING_INDEX(USER(), '@', 1);
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  SET identificacion = VELMO_CUENTA_IDENTIFICACION(pCuenta, pPassword);
  EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(pCuenta), '@''%''', identificacion);
  UPDATE VELMO_CUENTAS SET CLAVE_LENTA = VELMO_CUENTA_CLAVE_LENTA(pPassword) WHERE CUENTA = pCuenta;
  IF pHash IS NOT NULL THEN
    EXECUTE IMMEDIATE CONCAT('UPDATE `', DATABASE(), '_datos`.`USU_USUARIOS` SET PASSWORD = ?',
                             ' WHERE BINARY UPPER(TRIM(CODIGO)) = BINARY ?')
      USING pHash, IF(LOCATE('$', pCuenta) > 0, SUBSTRING_INDEX(pCuenta, '$', 1), pCuenta);
  END IF;
END$$

-- The shipped 'Admin' is the one account several databases of one server share: the set-up of each makes
-- it or adopts it. Its default role is VELMO_ADMIN_BASES, which holds the administrator role of every
-- database it serves, so it enters each of them. Run with the set-up's rights (it needs CREATE ROLE and
-- the right to grant the roles). An account locked by an earlier retirement (see VELMO_CUENTA_RETIRAR)
-- serves no database any more: whatever role it kept goes, and it opens again with `pPassword`, the first
-- password of the new database. Rights an older installation gave it of its own go too.
DROP PROCEDURE IF EXISTS VELMO_CUENTA_ADOPTAR$$
CREATE PROCEDURE IF NOT EXISTS VELMO_CUENTA_ADOPTAR(IN pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY INVOKER
BEGIN
  DECLARE rol VARCHAR(200) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'));
  DECLARE bloqueada VARCHAR(10);
  DECLARE roles TEXT;
  DECLARE r VARCHAR(200);
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF DATABASE() IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'VELMO_CUENTA_ADOPTAR necesita una base de datos en uso';
  END IF;
  SELECT COALESCE(JSON_EXTRACT(Priv, '$.account_locked'), 'false') INTO bloqueada
    FROM mysql.global_priv WHERE User = 'Admin' AND Host = '%';
  IF bloqueada IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta Admin no existe en el servidor';
  END IF;
  CREATE ROLE IF NOT EXISTS VELMO_ADMIN_BASES;
  -- The databases' roles it holds, directly (older installations) or through VELMO_ADMIN_BASES.
  SELECT GROUP_CONCAT(DISTINCT Role SEPARATOR ',') INTO roles FROM mysql.roles_mapping
   WHERE ((User = 'Admin' AND Host = '%') OR (User = 'VELMO_ADMIN_BASES' AND Host = ''))
     AND Role REGEXP '^VELMO_[A-Z0-9_]+_(ADMINISTRADOR|USUARIO)$';
  REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'Admin'@'%';
  WHILE roles IS NOT NULL AND roles <> '' DO
    SET r = SUBSTRING_INDEX(roles, ',', 1);
    SET roles = IF(LOCATE(',', roles) > 0, SUBSTRING(roles, LOCATE(',', roles) + 1), '');
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(r), ' FROM VELMO_ADMIN_BASES');
      IF bloqueada <> 'true' AND r REGEXP '_ADMINISTRADOR$' THEN
        EXECUTE IMMEDIATE CONCAT('GRANT ', QUOTE(r), ' TO VELMO_ADMIN_BASES');
      END IF;
    END;
  END WHILE;
  EXECUTE IMMEDIATE CONCAT('GRANT ', rol, ' TO VELMO_ADMIN_BASES');
  GRANT VELMO_ADMIN_BASES TO 'Admin'@'%';
  SET DEFAULT ROLE VELMO_ADMIN_BASES FOR 'Admin'@'%';
  IF bloqueada = 'true' THEN
    SET identificacion = VELMO_CUENTA_IDENTIFICACION('Admin', pPassword);
    EXECUTE IMMEDIATE CONCAT('ALTER USER ''Admin''@''%''', identificacion, ' ACCOUNT UNLOCK');
  END IF;
  INSERT IGNORE INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR) VALUES ('Admin', 1);
  IF bloqueada = 'true' THEN
    UPDATE VELMO_CUENTAS SET CLAVE_LENTA = VELMO_CUENTA_CLAVE_LENTA(pPassword) WHERE CUENTA = 'Admin';
  END IF;
END$$

-- The shipped 'Admin' leaves this database once the installation's own administrator exists: it loses
-- this database's role. While it still serves another database of the server it keeps its password
-- there; once it serves none it gets `pPassword` (one nobody uses) and is locked.
DROP PROCEDURE IF EXISTS VELMO_CUENTA_RETIRAR$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_RETIRAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pPassword VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  SET identificacion = VELMO_CUENTA_IDENTIFICACION(pCuenta, pPassword);
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR')), ' FROM VELMO_ADMIN_BASES');
    EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR')), ' FROM ', QUOTE(pCuenta), '@''%''');
    EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO')), ' FROM ', QUOTE(pCuenta), '@''%''');
  END;
  -- Its row stays: the database made it, and the set-up adopts only an account a database does not list.
  IF NOT EXISTS (SELECT 1 FROM mysql.roles_mapping
                  WHERE ((User = pCuenta AND Host = '%') OR (BINARY pCuenta = BINARY 'Admin' AND User = 'VELMO_ADMIN_BASES' AND Host = ''))
                    AND Role REGEXP '^VELMO_[A-Z0-9_]+_(ADMINISTRADOR|USUARIO)$') THEN
    EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(pCuenta), '@''%''', identificacion, ' ACCOUNT LOCK');
    UPDATE VELMO_CUENTAS SET CLAVE_LENTA = VELMO_CUENTA_CLAVE_LENTA(pPassword) WHERE CUENTA = pCuenta;
  END IF;
END$$

DELIMITER ;

-- Accounts brought from another installation's server by the synchronisation: the server's own
-- authentication of an account goes across as it is stored (no password is ever known or sent).
-- VELMO_CUENTA_AUTENTICACION hands it out for an account of this database, VELMO_CUENTA_COPIAR gives it
-- to the same account here, made when missing, with the role of its kind. Only the authentication kinds
-- these routines make are taken, and the stored text is checked to be the plain digest those kinds keep.
-- Only the digest of a derived password goes out (CLAVE_LENTA): a digest of the typed password itself is a
-- fast guess of it. The copy of such a digest is marked derived in turn.
DELIMITER $$
DROP FUNCTION IF EXISTS VELMO_CUENTA_AUTENTICACION$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_AUTENTICACION(pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TEXT CHARACTER SET utf8mb4
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE resultado TEXT CHARACTER SET utf8mb4;
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  IF BINARY pCuenta = BINARY 'Admin' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta Admin no se copia';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta AND CLAVE_LENTA = 1) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La password de la cuenta es de una versión anterior de VELMO y no se copia';
  END IF;
  SELECT CONCAT(JSON_VALUE(G.Priv, '$.plugin'), ' ', JSON_VALUE(G.Priv, '$.authentication_string'), ' ', C.ADMINISTRADOR)
    INTO resultado
    FROM mysql.global_priv G, VELMO_CUENTAS C
   WHERE G.User = pCuenta AND G.Host = '%' AND C.CUENTA = pCuenta;
  RETURN resultado;
END$$

DROP PROCEDURE IF EXISTS VELMO_CUENTA_COPIAR$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_COPIAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pTipo VARCHAR(64) CHARACTER SET utf8mb4, IN pAutenticacion VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pAdministrador TINYINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE identificacion TEXT CHARACTER SET utf8mb4;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pCuenta);
  IF BINARY pCuenta = BINARY 'Admin' OR pTipo IS NULL OR pTipo NOT IN ('ed25519', 'mysql_native_password')
     OR pAutenticacion IS NULL OR NOT pAutenticacion REGEXP '^[*]?[A-Za-z0-9+/]{16,100}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Identificación de cuenta no válida';
  END IF;
  SET identificacion = CONCAT(' IDENTIFIED VIA ', pTipo, ' USING ', QUOTE(pAutenticacion));
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta) THEN
    CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
    EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(pCuenta), '@''%''', identificacion);
    UPDATE VELMO_CUENTAS SET CLAVE_LENTA = 1 WHERE CUENTA = pCuenta;
    CALL VELMO_CUENTA_PONER_ROL(pCuenta, pAdministrador);
  ELSE
    EXECUTE IMMEDIATE CONCAT('CREATE USER ', QUOTE(pCuenta), '@''%''', identificacion);
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        DELETE FROM VELMO_CUENTAS WHERE CUENTA = pCuenta;
        EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', QUOTE(pCuenta), '@''%''');
        RESIGNAL;
      END;
      INSERT INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR, CLAVE_LENTA) VALUES (pCuenta, IF(pAdministrador, 1, 0), 1);
      CALL VELMO_CUENTA_PONER_ROL(pCuenta, pAdministrador);
    END;
  END IF;
END$$

DELIMITER ;

-- The stored password hashes of USU_USUARIOS, a column no account of the application reads or writes
-- (its OCULTAS in VELMO_DERECHOS_TABLAS: the table's view leaves it out). The server checks a login against
-- the account itself, so the hash is only ever written, by these routines, in the companion's table.
-- VELMO_USUARIO_HASH gives every dated row of user `pId` the hash `pHash`, which must be an Argon2id hash
-- as the program makes them; with `pHash` NULL, the rows without one take the hash the user's other rows
-- hold (a dated row added, or put back, without it). VELMO_USUARIO_HASH_COPIA hands the hash of user `pId`
-- to an administrator's session of another installation's synchronisation, which gives it to
-- VELMO_USUARIO_HASH there: the two databases are on different servers, so the hash crosses through that
-- session, never shown, logged or kept there.
DELIMITER $$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_USUARIO_HASH(IN pId INT, IN pHash VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  DECLARE vTabla VARCHAR(200) DEFAULT CONCAT('`', DATABASE(), '_datos`.`USU_USUARIOS`');
  -- The hash read goes through a variable of the session: it never stays there.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    SET @velmo_hash = NULL;
    RESIGNAL;
  END;
  IF pId IS NULL OR (pHash IS NOT NULL AND NOT pHash REGEXP '^[$]argon2id[$]v=[0-9]+[$]m=[0-9]+,t=[0-9]+,p=[0-9]+[$][A-Za-z0-9+/]+[$][A-Za-z0-9+/]+$') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Password de usuario no válida';
  END IF;
  IF pHash IS NULL THEN
    EXECUTE IMMEDIATE CONCAT('SELECT MAX(PASSWORD) INTO @velmo_hash FROM ', vTabla, ' WHERE ID = ? AND PASSWORD <> ''''') USING pId;
    EXECUTE IMMEDIATE CONCAT('UPDATE ', vTabla, ' SET PASSWORD = ? WHERE ID = ? AND PASSWORD IS NULL AND ? IS NOT NULL')
      USING @velmo_hash, pId, @velmo_hash;
    SET @velmo_hash = NULL;
  ELSE
    EXECUTE IMMEDIATE CONCAT('UPDATE ', vTabla, ' SET PASSWORD = ? WHERE ID = ?') USING pHash, pId;
  END IF;
END$$

CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_USUARIO_HASH_COPIA(IN pId INT, OUT pHash VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    SET @velmo_hash = NULL;
    RESIGNAL;
  END;
  EXECUTE IMMEDIATE CONCAT('SELECT MAX(PASSWORD) INTO @velmo_hash FROM `', DATABASE(), '_datos`.`USU_USUARIOS`',
                           ' WHERE ID = ? AND PASSWORD REGEXP ''^[$]argon2id[$]''') USING pId;
  SET pHash = @velmo_hash;
  SET @velmo_hash = NULL;
END$$
DELIMITER ;

-- What the start's set-up (scripts/base and the program's own) asks of a complete database on this server,
-- with the set-up's rights. VELMO_INSTALACION_SANA: 1 when the server has the installation account and the
-- two roles of this database and its views answer (a copy restored on another server, or the account
-- renamed or changed, has not); the set-up then runs the schema files again, which make them. A database
-- without this function at all (its routines not restored) needs them too.
-- VELMO_REHACE_CUENTAS: the users' accounts this database lists (VELMO_CUENTAS) and the server lacks are
-- made again, each with the role of its kind and a password nobody knows, which an administrator replaces
-- from the users' window; @velmo_cuentas_rehechas names them (NULL when none). The shipped Admin is the
-- set-up's own.
DELIMITER $$
DROP FUNCTION IF EXISTS VELMO_INSTALACION_SANA$$
CREATE FUNCTION IF NOT EXISTS VELMO_INSTALACION_SANA()
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION RETURN 0;
  IF (SELECT COUNT(*) FROM mysql.global_priv WHERE User = 'VELMO_INSTALACION' AND Host = 'localhost')
     + (SELECT COUNT(*) FROM mysql.global_priv
         WHERE Host = '' AND User IN (CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO'),
                                      CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'))) <> 3 THEN
    RETURN 0;
  END IF;
  RETURN (SELECT COUNT(*) FROM VELMO_PARAMETROS) >= 0 AND (SELECT COUNT(*) FROM VELMO_CUENTAS) >= 0;
END$$

DROP PROCEDURE IF EXISTS VELMO_REHACE_CUENTAS$$
CREATE PROCEDURE IF NOT EXISTS VELMO_REHACE_CUENTAS()
SQL SECURITY INVOKER
BEGIN
  DECLARE vCuenta VARCHAR(80) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
  DECLARE vAdministrador TINYINT;
  DECLARE vIdentificacion TEXT CHARACTER SET utf8mb4;
  DECLARE fin INT DEFAULT 0;
  DECLARE faltan CURSOR FOR
    SELECT C.CUENTA, C.ADMINISTRADOR FROM VELMO_CUENTAS C
     WHERE BINARY C.CUENTA <> BINARY 'Admin'
       AND NOT EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = C.CUENTA AND G.Host = '%')
     ORDER BY C.CUENTA;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  SET @velmo_cuentas_rehechas = NULL;
  OPEN faltan;
  recorrido: LOOP
    FETCH faltan INTO vCuenta, vAdministrador;
    IF fin = 1 THEN
      LEAVE recorrido;
    END IF;
    -- Only the names the account routines make reach the statement.
    CALL VELMO_CUENTA_NOMBRE_VALIDO(vCuenta);
    SET vIdentificacion = VELMO_CUENTA_IDENTIFICACION(vCuenta, SHA2(CONCAT(UUID(), RAND(), SYSDATE(6), CONNECTION_ID()), 256));
    -- Its row stays as it was (CLAVE_LENTA too): the digest of a random password is no guess of anyone's.
    EXECUTE IMMEDIATE CONCAT('CREATE USER ', QUOTE(vCuenta), '@''%''', vIdentificacion);
    CALL VELMO_CUENTA_PONER_ROL(vCuenta, vAdministrador);
    SET @velmo_cuentas_rehechas = CONCAT_WS(' ', @velmo_cuentas_rehechas, vCuenta);
  END LOOP;
  CLOSE faltan;
END$$
DELIMITER ;

-- An account of the application's kind that the server holds and this database does not list: another
-- database of this server made it. VELMO_CUENTA_AJENA says why this database may not take it over (NULL when
-- it may): it serves another database of the server that still exists (named), holds rights on the server
-- itself, or is locked. VELMO_CUENTA_ADOPTAR_USUARIO takes it over only on proof that it is the same user's
-- account: `pTipo` and `pAutenticacion` must be the authentication the server stores for it (what the
-- account's own session shows of itself once its password opened it, or what the firm's central server
-- holds for that user), so whoever adopts it knew it already. Its password stays; it loses the roles of
-- the databases that no longer exist, gets the role of its kind here and is listed as this database's,
-- marked derived (CLAVE_LENTA) as `pClaveLenta` says: the proof's digest does not show the password's form.
DELIMITER $$
-- Where an account name stands: 0 the server has no such account, 1 this database lists it, 2 the server
-- holds it and this database does not list it (another database of the server made it).
DROP FUNCTION IF EXISTS VELMO_CUENTA_SITUACION$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_SITUACION(pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta) THEN
    RETURN 1;
  END IF;
  RETURN IF(EXISTS (SELECT 1 FROM mysql.global_priv WHERE User = pCuenta AND Host = '%'), 2, 0);
END$$

DROP FUNCTION IF EXISTS VELMO_CUENTA_AJENA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_AJENA(pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TEXT CHARACTER SET utf8mb4
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE vOtra VARCHAR(64);
  CALL VELMO_CUENTA_NOMBRE_VALIDO(pCuenta);
  IF BINARY pCuenta = BINARY 'Admin' THEN
    RETURN 'es la cuenta Admin del servidor';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mysql.global_priv WHERE User = pCuenta AND Host = '%') THEN
    RETURN 'no existe en el servidor de base de datos';
  END IF;
  IF EXISTS (SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = pCuenta) THEN
    RETURN 'ya es de esta base de datos';
  END IF;
  IF EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = pCuenta AND G.Host = '%'
              AND COALESCE(JSON_VALUE(G.Priv, '$.access'), 0) <> 0) THEN
    RETURN 'tiene derechos sobre el propio servidor de base de datos';
  END IF;
  -- Only the roles of VELMO's databases: any right of its own, on a database, a table, a column or a
  -- routine, as a proxy or through another role, is not one an application user's account holds.
  IF EXISTS (SELECT 1 FROM mysql.db D WHERE D.User = pCuenta)
     OR EXISTS (SELECT 1 FROM mysql.tables_priv T WHERE T.User = pCuenta)
     OR EXISTS (SELECT 1 FROM mysql.columns_priv C WHERE C.User = pCuenta)
     OR EXISTS (SELECT 1 FROM mysql.procs_priv P WHERE P.User = pCuenta)
     OR EXISTS (SELECT 1 FROM mysql.proxies_priv X WHERE X.User = pCuenta)
     OR EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = pCuenta AND G.Host <> '%')
     OR EXISTS (SELECT 1 FROM mysql.roles_mapping M WHERE M.User = pCuenta
                 AND NOT (M.Host = '%' AND BINARY M.Role REGEXP '^VELMO_[A-Z0-9_]+_(ADMINISTRADOR|USUARIO)$'
                          AND M.Admin_option = 'N')) THEN
    RETURN 'tiene derechos que no son los de los usuarios de la aplicación';
  END IF;
  SELECT MIN(S.SCHEMA_NAME) INTO vOtra
    FROM mysql.roles_mapping M, information_schema.SCHEMATA S
   WHERE M.User = pCuenta AND M.Host = '%' AND S.SCHEMA_NAME <> DATABASE()
     AND M.Role IN (CONCAT('VELMO_', UPPER(S.SCHEMA_NAME), '_USUARIO'),
                    CONCAT('VELMO_', UPPER(S.SCHEMA_NAME), '_ADMINISTRADOR'));
  IF vOtra IS NOT NULL THEN
    RETURN CONCAT('la usa la base de datos ', vOtra, ' de este servidor, que sigue existiendo');
  END IF;
  IF EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = pCuenta AND G.Host = '%'
              AND JSON_VALUE(G.Priv, '$.account_locked') = 'true') THEN
    RETURN 'está bloqueada';
  END IF;
  RETURN NULL;
END$$

DROP PROCEDURE IF EXISTS VELMO_CUENTA_ADOPTAR_USUARIO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_ADOPTAR_USUARIO(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pTipo VARCHAR(64) CHARACTER SET utf8mb4, IN pAutenticacion VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN pAdministrador TINYINT, IN pClaveLenta TINYINT)
SQL SECURITY DEFINER
BEGIN
  DECLARE vMotivo TEXT CHARACTER SET utf8mb4 DEFAULT VELMO_CUENTA_AJENA(pCuenta);
  DECLARE vRoles TEXT;
  DECLARE r VARCHAR(200);
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  IF vMotivo IS NOT NULL THEN
    SET vMotivo = CONCAT('La cuenta ', pCuenta, ' ', vMotivo);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = vMotivo;
  END IF;
  IF pTipo IS NULL OR pAutenticacion IS NULL OR pAutenticacion = ''
     OR NOT EXISTS (SELECT 1 FROM mysql.global_priv G WHERE G.User = pCuenta AND G.Host = '%'
                     AND BINARY JSON_VALUE(G.Priv, '$.plugin') = BINARY pTipo
                     AND BINARY JSON_VALUE(G.Priv, '$.authentication_string') = BINARY pAutenticacion) THEN
    SET vMotivo = CONCAT('La cuenta ', pCuenta, ' no abre con la password de este usuario');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = vMotivo;
  END IF;
  -- The roles of databases gone from the server: a database made again under one of their names would
  -- otherwise open to it.
  SELECT GROUP_CONCAT(M.Role SEPARATOR ',') INTO vRoles FROM mysql.roles_mapping M
   WHERE M.User = pCuenta AND M.Host = '%' AND M.Role REGEXP '^VELMO_[A-Z0-9_]+_(ADMINISTRADOR|USUARIO)$';
  WHILE vRoles IS NOT NULL AND vRoles <> '' DO
    SET r = SUBSTRING_INDEX(vRoles, ',', 1);
    SET vRoles = IF(LOCATE(',', vRoles) > 0, SUBSTRING(vRoles, LOCATE(',', vRoles) + 1), '');
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(r), ' FROM ', QUOTE(pCuenta), '@''%''');
    END;
  END WHILE;
  INSERT INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR, CLAVE_LENTA)
    VALUES (pCuenta, IF(pAdministrador, 1, 0), IF(pClaveLenta, 1, 0));
  CALL VELMO_CUENTA_PONER_ROL(pCuenta, pAdministrador);
END$$

-- Undoes an adoption this database made a moment ago (the rest of the same step failed): the account leaves
-- the list and this database's roles, and is otherwise left as it is, never dropped.
DROP PROCEDURE IF EXISTS VELMO_CUENTA_SOLTAR$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_CUENTA_SOLTAR(IN pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
SQL SECURITY DEFINER
BEGIN
  SET sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION';
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  IF BINARY pCuenta = BINARY 'Admin' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La cuenta Admin no se suelta';
  END IF;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR')), ' FROM ', QUOTE(pCuenta), '@''%''');
    EXECUTE IMMEDIATE CONCAT('REVOKE ', QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO')), ' FROM ', QUOTE(pCuenta), '@''%''');
  END;
  DELETE FROM VELMO_CUENTAS WHERE CUENTA = pCuenta;
END$$
DELIMITER ;
