-- The application menu: menu types (level 0), buttons (level 1) and the entries that open windows (level 2).
-- Codes: one digit per type, two more digits per level. Type 4 (administration) works without the project
-- choice; type 5 "DOCUMENTOS" is special and its first button shows the open project's folder tree.
-- Every shipped entry is a general one (PROYECTO 0): granted per user, so that a new installation's
-- administrator reaches every window; an installation may turn entries into project entries.

INSERT IGNORE INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, PROYECTO, FORMULARIO, PARAMETROS, ESPECIAL, DEFECTO, VERSION) VALUES
  (1, 'PROYECTOS', 0, 0, 0, 0, NULL, NULL, NULL, 1, 1),
  (2, 'CONTABILIDAD', 0, 0, 0, 0, NULL, NULL, NULL, 1, 1),
  (3, 'PLANTILLAS', 0, 0, 0, 0, NULL, NULL, NULL, 1, 1),
  (4, 'ADMINISTRACIÓN', 0, 0, 0, 0, NULL, NULL, NULL, 1, 1),
  (5, 'DOCUMENTOS', 0, 0, 0, 0, NULL, NULL, 1, 1, 1),

  (100, 'Proyectos', 1, 1, 0, 0, NULL, NULL, NULL, 1, 1),
  (101, 'Tareas', 1, 1, 1, 0, NULL, NULL, NULL, 1, 1),
  (102, 'Riesgos y controles', 1, 1, 2, 0, NULL, NULL, NULL, 1, 1),
  (200, 'Datos contables', 1, 2, 0, 0, NULL, NULL, NULL, 1, 1),
  (201, 'Planes y balances', 1, 2, 1, 0, NULL, NULL, NULL, 1, 1),
  (202, 'Documentos vinculados', 1, 2, 2, 0, NULL, NULL, NULL, 1, 1),
  (300, 'Sistemas de referencias y documentos', 1, 3, 0, 0, NULL, NULL, NULL, 1, 1),
  (301, 'Modelos contables', 1, 3, 1, 0, NULL, NULL, NULL, 1, 1),
  (400, 'Usuarios', 1, 4, 0, 0, NULL, NULL, NULL, 1, 1),
  (401, 'Clientes y auditores', 1, 4, 1, 0, NULL, NULL, NULL, 1, 1),
  (402, 'Sistema', 1, 4, 2, 0, NULL, NULL, NULL, 1, 1),
  (500, 'Documentos del proyecto', 1, 5, 0, 0, NULL, NULL, 1, 1, 1),
  (501, 'Consultas de documentos', 1, 5, 1, 0, NULL, NULL, NULL, 1, 1),

  (10000, 'Gestión de proyectos', 2, 100, 0, 0, 'NARO_FR_GESTION_PROYECTOS', NULL, NULL, 1, 1),
  (10001, 'Alta de proyecto', 2, 100, 1, 0, 'NARO_FR_ALTA_PROYECTO', NULL, NULL, 1, 1),
  (10002, 'Proyecto activo', 2, 100, 2, 0, 'NARO_FR_ALTA_PROYECTO', 'ABRIR_ACTIVO', NULL, 1, 1),
  (10003, 'Horas por proyecto', 2, 100, 3, 0, 'NARO_FR_HORAS_PROY', NULL, NULL, 1, 1),
  (10100, 'Gestión de tareas', 2, 101, 0, 0, 'NARO_FR_GESTION_TAREAS', NULL, NULL, 1, 1),
  (10101, 'Programas de trabajo', 2, 101, 1, 0, 'NARO_FR_LANZA_PROGRAMAS', NULL, NULL, 1, 1),
  (10200, 'Riesgos', 2, 102, 0, 0, 'NARO_FR_CONSULTA_RIESGOS', NULL, NULL, 1, 1),
  (10201, 'Controles', 2, 102, 1, 0, 'NARO_FR_CONSULTA_CONTROLES', NULL, NULL, 1, 1),

  (20000, 'Visor contable', 2, 200, 0, 0, 'NARO_FR_VISOR', NULL, NULL, 1, 1),
  (20001, 'Importador de datos', 2, 200, 1, 0, 'NARO_FR_IMPORTADOR', NULL, NULL, 1, 1),
  (20002, 'Importador de datos desde Excel', 2, 200, 2, 0, 'NARO_FR_EXCEL_IMPORTA_V2', NULL, NULL, 1, 1),
  (20003, 'Importador de datos de OBX', 2, 200, 3, 0, 'NARO_FR_IMPORTA_OBX', NULL, NULL, 1, 1),
  (20100, 'Plan contable del proyecto', 2, 201, 0, 0, 'NARO_FR_PLANES_CONTABLES', 'PROYECTO', NULL, 1, 1),
  (20101, 'Generador de balances y sumarias', 2, 201, 1, 0, 'NARO_FR_BALANCES_PARAMETROS', NULL, NULL, 1, 1),
  (20102, 'Configurador de balances del proyecto', 2, 201, 2, 0, 'NARO_FR_CONFIGURA_BALANCES', 'PROYECTO', NULL, 1, 1),
  (20103, 'Generador de balances oficiales', 2, 201, 3, 0, 'NARO_FR_BALANCES_OFICIALES', NULL, NULL, 1, 1),
  (20104, 'Balance oficial desde saldos de cuentas', 2, 201, 4, 0, 'NARO_FR_BALANCES_GENERAR', NULL, NULL, 1, 1),
  (20200, 'Visor de documentos vinculados', 2, 202, 0, 0, 'NARO_FR_DOC_VINCULADOS_VISOR', NULL, NULL, 1, 1),
  (20201, 'Visor de documentos fusionados', 2, 202, 1, 0, 'NARO_FR_DOC_FUSIONADOS_VISOR', NULL, NULL, 1, 1),

  (30000, 'Sistemas de referencias', 2, 300, 0, 0, 'NARO_FR_ALTA_SIS_REF', NULL, NULL, 1, 1),
  (30001, 'Gestión documentos', 2, 300, 1, 0, 'NARO_FR_GESTION_DOCUMENTOS', NULL, NULL, 1, 1),
  (30100, 'Gestión de planes contables', 2, 301, 0, 0, 'NARO_FR_PLANES_CONTABLES', NULL, NULL, 1, 1),
  (30101, 'Configurador de balances', 2, 301, 1, 0, 'NARO_FR_CONFIGURA_BALANCES', NULL, NULL, 1, 1),

  (40000, 'Mantenimiento de usuarios', 2, 400, 0, 0, 'NARO_FR_USUARIOS', NULL, NULL, 1, 1),
  (40001, 'Perfiles - permisos', 2, 400, 1, 0, 'NARO_FR_PERFILES_PERMISOS', NULL, NULL, 1, 1),
  (40002, 'Mantenimiento de menús', 2, 400, 2, 0, 'NARO_FR_MANTE_MENUS', NULL, NULL, 1, 1),
  (40003, 'Costes', 2, 400, 3, 0, 'NARO_FR_COSTES', NULL, NULL, 1, 1),
  (40100, 'Gestión de clientes', 2, 401, 0, 0, 'NARO_FR_CLIENTES', NULL, NULL, 1, 1),
  (40101, 'Gestión de auditores', 2, 401, 1, 0, 'NARO_FR_AUDITORES', NULL, NULL, 1, 1),
  (40102, 'Logotipos de auditores', 2, 401, 2, 0, 'NARO_FR_LOGOTIPOS', NULL, NULL, 1, 1),
  (40103, 'Tasa auditoria', 2, 401, 3, 0, 'NARO_FR_TASA_AUDITORIA', NULL, NULL, 1, 1),
  (40200, 'Mantenimiento de tablas maestras', 2, 402, 0, 0, 'NARO_FR_MANT', NULL, NULL, 1, 1),
  (40201, 'Importador / Exportador de proyectos', 2, 402, 1, 0, 'NARO_FR_SINCRONIZAR', NULL, NULL, 1, 1),
  (40202, 'Copias de seguridad', 2, 402, 2, 0, 'NARO_FR_BACKUPS', NULL, NULL, 1, 1),

  (50100, 'Gestión de documentos del proyecto', 2, 501, 0, 0, 'NARO_FR_GESTION_DOC_PROY', NULL, NULL, 1, 1),
  (50101, 'Sistema de referencia', 2, 501, 1, 0, 'NARO_FR_CONSULTA_DOCUMENTOS', NULL, NULL, 1, 1),
  (50102, 'Estructura de datos de proyecto', 2, 501, 2, 0, 'NARO_FR_IMPRESION_ESTRUCTURA', NULL, NULL, 1, 1);

-- Profile rights: both administrator profiles get every entry; the others every entry but administration,
-- save the synchronisation window (with its parents), with which every auditor brings the projects of his
-- teams to his laptop and back; the firm's templates (type 3: reference systems, document templates, plans
-- and balance models) only to the profiles of levels 1 to 3, the ones that may save and delete template
-- plans (partner, manager). Projects are made and their teams set by every profile but the lowest, the
-- assistant, who sees the open project's window read-only.
INSERT IGNORE INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR)
  SELECT P.ID, M.CODIGO, 'S' FROM USU_PERFILES P, APP_MENUS M WHERE P.ID IN (1, 2);
INSERT IGNORE INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR)
  SELECT P.ID, M.CODIGO,
         CASE WHEN M.CODIGO IN (4, 402, 40201) THEN 'S' WHEN LEFT(M.CODIGO, 1) = '4' THEN 'N'
              WHEN LEFT(M.CODIGO, 1) = '3' AND P.NIVEL > 3 THEN 'N'
              WHEN M.CODIGO IN (10000, 10001) AND P.NIVEL > 5 THEN 'N'
              WHEN M.CODIGO = 10002 AND P.NIVEL > 5 THEN 'L' ELSE 'S' END
    FROM USU_PERFILES P, APP_MENUS M WHERE P.ID IN (3, 4, 5, 6, 7);

-- The shipped administrator's own rights (the menu reads the user's rights, not the profile's).
INSERT IGNORE INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR)
  SELECT 1, M.CODIGO, 'S' FROM APP_MENUS M;
