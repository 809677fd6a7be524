-- Installation parameters of a new database.
INSERT IGNORE INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('VERSION_BD', '1.0.65');
-- A new installation's database is the firm's own, so it is the central one; the synchronisation's role
-- dialogue makes a laptop's copy local.
INSERT IGNORE INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', 'SERVIDOR_CENTRAL');
INSERT IGNORE INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('MODO_FUNCIONAMIENTO', 'VELMO');
