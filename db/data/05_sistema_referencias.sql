-- The built-in reference system (ID 0) and its folder tree. Every project created from it receives
-- the two system folders "SIN CLASIFICAR" and "CONFLICTOS", both with the reserved reference "$%&".

INSERT IGNORE INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO, DESCRIPCION, FECHA_INICIO, FECHA_FIN) VALUES
  (0, 'VELMO', 'SISTEMA DE REFERENCIAS VELMO', '2008-01-01', '2222-12-31');

INSERT IGNORE INTO APP_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO,
                                            FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL, SISTEMA) VALUES
  (1, 1, 'A', 1, 'PLANIFICACIÓN', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 1, 0, 0),
  (2, 2, 'B', 1, 'CONTROL INTERNO', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 2, 0, 0),
  (3, 3, 'C', 1, 'INMOVILIZADO', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 3, 0, 0),
  (4, 4, 'D', 1, 'INVERSIONES FINANCIERAS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 4, 0, 0),
  (5, 5, 'E', 1, 'EXISTENCIAS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 5, 0, 0),
  (6, 6, 'F', 1, 'DEUDORES', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 6, 0, 0),
  (7, 7, 'G', 1, 'TESORERÍA', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 7, 0, 0),
  (8, 8, 'H', 1, 'FONDOS PROPIOS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 8, 0, 0),
  (9, 9, 'I', 1, 'PROVISIONES', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 9, 0, 0),
  (10, 10, 'J', 1, 'DEUDAS FINANCIERAS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 10, 0, 0),
  (11, 11, 'K', 1, 'ACREEDORES COMERCIALES', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 11, 0, 0),
  (12, 12, 'L', 1, 'ADMINISTRACIONES PÚBLICAS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 12, 0, 0),
  (13, 13, 'M', 1, 'INGRESOS Y GASTOS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 13, 0, 0),
  (14, 14, 'N', 1, 'CONCLUSIONES E INFORME', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 14, 0, 0),
  (15, 9999999, '$%&', 1, 'SIN CLASIFICAR', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 15, 0, 1),
  (16, 9999999, '$%&', 1, 'CONFLICTOS', 0, 0, 0, '2008-01-01', '2222-12-31', 0, 16, 0, 1),
  (17, 1, 'A.1', 2, 'ACEPTACIÓN Y CARTA DE ENCARGO', 0, 0, 0, '2008-01-01', '2222-12-31', 1, 17, 0, 0),
  (18, 2, 'A.2', 2, 'MEMORÁNDUM DE PLANIFICACIÓN', 0, 0, 0, '2008-01-01', '2222-12-31', 1, 18, 0, 0),
  (19, 3, 'A.3', 2, 'IMPORTANCIA RELATIVA', 0, 0, 0, '2008-01-01', '2222-12-31', 1, 19, 0, 0),
  (20, 1, 'N.1', 2, 'CONCLUSIONES', 0, 0, 0, '2008-01-01', '2222-12-31', 14, 20, 0, 0),
  (21, 2, 'N.2', 2, 'INFORME DE AUDITORÍA', 0, 0, 0, '2008-01-01', '2222-12-31', 14, 21, 0, 0);

-- The texts table must hold at least one row on every database (the settings check reads it): the
-- general paragraph, whose observations take an answer.
INSERT IGNORE INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES,
                                                    AFECTADOS, FORMULA, FECHA_INICIO, FECHA_FIN) VALUES
  ('GENERAL', 1, 'T01', 1, 'Observaciones', 'TIPO:CAJATEX', NULL, NULL, '2008-01-01', '2222-12-31');
