-- The templates of linked-document models. Every user whose menu rights open the linked documents' viewer
-- creates models there: a model made on a project's document gets a copy of its template among the firm's
-- stored files (USU_FICHEROS), and saving a model as a new template adds that template to the firm's
-- catalogue (USU_DOCUMENTOS). Both tables are otherwise written only by the profiles that keep the firm's
-- templates (their triggers, 94_derechos_tablas.sql). VELMO_PLANTILLA_MODELO adds the new rows for such a
-- user and nothing else: a new stored file, and a new catalogue entry of a model's template when asked;
-- it changes or removes no existing row.
--
-- While it runs, its session holds a row of VELMO_ALTAS_MODELO, which lets the two tables' triggers take
-- its rows. The row is written and removed inside the caller's transaction, which the routine requires: it
-- never outlives the call, not even a server that stops half-way, so no later session that gets the same
-- connection number finds it.
CREATE TABLE IF NOT EXISTS VELMO_ALTAS_MODELO (
  CONEXION BIGINT UNSIGNED NOT NULL,
  PRIMARY KEY (CONEXION)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('VELMO_ALTAS_MODELO', 'INTERNA');

DELIMITER $$

-- The session is inside VELMO_PLANTILLA_MODELO.
DROP FUNCTION IF EXISTS VELMO_ALTA_DE_MODELO$$
CREATE FUNCTION IF NOT EXISTS VELMO_ALTA_DE_MODELO()
RETURNS TINYINT
NOT DETERMINISTIC READS SQL DATA SQL SECURITY INVOKER
BEGIN
  RETURN EXISTS (SELECT 1 FROM VELMO_ALTAS_MODELO WHERE CONEXION = CONNECTION_ID());
END$$

-- Adds stored file `pFichero` (name and content) and, when `pDocumento` is given, the catalogue's entry of
-- a linked-document template for it (reference, name, description). The identifiers come from the
-- caller's reservation; one already used is refused by the table's key.
DROP PROCEDURE IF EXISTS VELMO_PLANTILLA_MODELO$$
CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS VELMO_PLANTILLA_MODELO(
  IN pFichero INT, IN pNombre VARCHAR(255) CHARACTER SET utf8mb4, IN pContenido LONGBLOB,
  IN pDocumento INT, IN pReferencia VARCHAR(100) CHARACTER SET utf8mb4,
  IN pDescripcion VARCHAR(1000) CHARACTER SET utf8mb4)
SQL SECURITY DEFINER
BEGIN
  DECLARE vDatos VARCHAR(200) DEFAULT CONCAT('`', DATABASE(), '_datos`.');
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    EXECUTE IMMEDIATE CONCAT('DELETE FROM ', vDatos, 'VELMO_ALTAS_MODELO WHERE CONEXION = ?') USING CONNECTION_ID();
    RESIGNAL;
  END;
  IF VELMO_ES_ORDINARIO()
     AND NOT EXISTS (SELECT 1 FROM USU_USUARIOS_MENUS M
                      WHERE M.ID_USUARIO = VELMO_USUARIO_SESION() AND M.ID_MENU = 20200 AND M.VALOR = 'S') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Su perfil no tiene permiso para crear modelos de documentos vinculados.';
  END IF;
  IF @@in_transaction = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'La plantilla de un modelo se guarda dentro de una transacción.';
  END IF;
  IF pFichero IS NULL OR (pDocumento IS NOT NULL AND pReferencia IS NULL) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Faltan datos de la plantilla del modelo.';
  END IF;
  EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'VELMO_ALTAS_MODELO (CONEXION) VALUES (?)') USING CONNECTION_ID();
  EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, ?, ?)')
    USING pFichero, pNombre, pContenido;
  IF pDocumento IS NOT NULL THEN
    EXECUTE IMMEDIATE CONCAT('INSERT INTO ', vDatos, 'USU_DOCUMENTOS (ID, ORIGEN, IDIOMA, CATEGORIA, REFERENCIA, ',
                             'TIPO_DOC, NOMBRE, DETALLE, DESCRIPCION, CARPETA, ESTADO, COD_FICHERO, ACTIVO) ',
                             'VALUES (?, 5, 1, 9, ?, 7, ?, ?, ?, 0, 0, ?, 1)')
      USING pDocumento, pReferencia, pNombre, pDescripcion, pDescripcion, pFichero;
  END IF;
  EXECUTE IMMEDIATE CONCAT('DELETE FROM ', vDatos, 'VELMO_ALTAS_MODELO WHERE CONEXION = ?') USING CONNECTION_ID();
END$$

DELIMITER ;
