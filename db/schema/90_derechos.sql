-- Rights on the application database. Accounts never get rights of their own: each holds one of two
-- roles of this database, the user role or the administrator role, as its default role.
--
-- The administrator role reads and writes every table of the database and may add tables and columns
-- (the update packages do), but drops nothing and holds no right on the server itself. The user role
-- has rights table by table, as VELMO_DERECHOS_TABLAS says; the row '*' covers every table not named.
-- Classes, for the user role:
--   DATOS      reads and writes rows (no structure, no routines).
--   SEGURIDAD  reads only (users, profiles, menu rights, menus, stored statements, parameters).
--   LECTURA    reads only; rows change only when the database is built or updated.
--   CUENTAS    nothing.
-- Views are only read. VELMO_INSTALA_DERECHOS applies the table to the roles; the database's creation
-- runs it once everything is loaded, and running it again (after an update package adds a table) is
-- harmless.
CREATE TABLE IF NOT EXISTS VELMO_DERECHOS_TABLAS (
  TABLA VARCHAR(64) NOT NULL,
  CLASE VARCHAR(10) NOT NULL,
  PRIMARY KEY (TABLA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES
  ('*', 'DATOS'),
  ('USU_USUARIOS', 'SEGURIDAD'),
  ('USU_PERFILES', 'SEGURIDAD'),
  ('USU_PERFILES_MENUS', 'SEGURIDAD'),
  ('USU_USUARIOS_MENUS', 'SEGURIDAD'),
  ('APP_MENUS', 'SEGURIDAD'),
  ('APP_SQLS', 'SEGURIDAD'),
  ('VELMO_PARAMETROS', 'SEGURIDAD'),
  ('VELMO_DERECHOS_TABLAS', 'LECTURA'),
  ('VELMO_CUENTAS', 'CUENTAS');

DELIMITER $$

-- Runs with the rights of whoever builds the database (it needs CREATE USER, GRANT OPTION and the right
-- to create roles). Makes the installation account that owns the account routines: it may create and
-- change server accounts, and it is locked with a password nobody knows, so nobody logs in with it; the
-- routines run with its rights all the same.
CREATE PROCEDURE IF NOT EXISTS VELMO_INSTALA_DERECHOS()
SQL SECURITY INVOKER
BEGIN
  DECLARE base VARCHAR(64) DEFAULT DATABASE();
  DECLARE rolUsuario VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_USUARIO'));
  DECLARE rolAdmin VARCHAR(128) DEFAULT QUOTE(CONCAT('VELMO_', UPPER(DATABASE()), '_ADMINISTRADOR'));
  DECLARE instalacion VARCHAR(64) DEFAULT '''VELMO_INSTALACION''@''localhost''';
  DECLARE tabla VARCHAR(64);
  DECLARE tipo VARCHAR(64);
  DECLARE clase VARCHAR(10);
  DECLARE destino VARCHAR(200);
  DECLARE fin INT DEFAULT 0;
  DECLARE tablas CURSOR FOR
    SELECT T.TABLE_NAME, T.TABLE_TYPE,
           COALESCE((SELECT D.CLASE FROM VELMO_DERECHOS_TABLAS D WHERE D.TABLA = UPPER(T.TABLE_NAME)),
                    (SELECT D.CLASE FROM VELMO_DERECHOS_TABLAS D WHERE D.TABLA = '*'))
      FROM information_schema.TABLES T WHERE T.TABLE_SCHEMA = DATABASE();
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fin = 1;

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

  EXECUTE IMMEDIATE CONCAT('CREATE ROLE IF NOT EXISTS ', rolUsuario);
  EXECUTE IMMEDIATE CONCAT('CREATE ROLE IF NOT EXISTS ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT ', rolUsuario, ' TO ', instalacion, ' WITH ADMIN OPTION');
  EXECUTE IMMEDIATE CONCAT('GRANT ', rolAdmin, ' TO ', instalacion, ' WITH ADMIN OPTION');

  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, SHOW VIEW ON `', base,
                           '`.* TO ', rolAdmin);

  OPEN tablas;
  recorrido: LOOP
    FETCH tablas INTO tabla, tipo, clase;
    IF fin = 1 THEN
      LEAVE recorrido;
    END IF;
    SET destino = CONCAT(' ON `', base, '`.`', tabla, '` TO ', rolUsuario);
    IF tipo = 'VIEW' OR clase IN ('LECTURA', 'SEGURIDAD') THEN
      EXECUTE IMMEDIATE CONCAT('GRANT SELECT', destino);
    ELSEIF clase = 'DATOS' THEN
      EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE', destino);
    ELSEIF clase <> 'CUENTAS' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Clase de tabla desconocida en VELMO_DERECHOS_TABLAS';
    END IF;
  END LOOP;
  CLOSE tablas;

  -- What the account routines themselves read and write.
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', base, '`.`VELMO_CUENTAS` TO ', instalacion);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, UPDATE ON `', base, '`.`USU_USUARIOS` TO ', instalacion);

  -- The account routines: administrators run them all, a user only the change of their own password.
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_PASSWORD_PROPIA` TO ',
                           rolUsuario, ', ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_CREAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_PASSWORD` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_BLOQUEAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_RENOMBRAR` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_ROL` TO ', rolAdmin);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE `', base, '`.`VELMO_CUENTA_BORRAR` TO ', rolAdmin);
END$$

DELIMITER ;
