-- Whether the server holds an account of the application locked (ACCOUNT LOCK: a user deactivated, or one
-- whose validity has ended), for the users' window, whose administrators read nothing of the server's own
-- tables. A block by too many wrong passwords in a row lives only in the server's memory: the program asks
-- the server itself (mariadb::blockedByPasswordErrors). VELMO_CUENTA_BLOQUEAR unlocks both.
DELIMITER $$
DROP FUNCTION IF EXISTS VELMO_CUENTA_BLOQUEADA$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' FUNCTION IF NOT EXISTS VELMO_CUENTA_BLOQUEADA(pCuenta VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  CALL VELMO_CUENTA_DE_LA_APLICACION(pCuenta);
  RETURN (SELECT COALESCE(JSON_EXTRACT(G.Priv, '$.account_locked'), 'false') = 'true'
            FROM mysql.global_priv G WHERE G.User = pCuenta AND G.Host = '%');
END$$
DELIMITER ;
