-- Record states, profiles, staff code tables and the shipped administrator.

INSERT IGNORE INTO APP_ESTADOS (ID, CODIGO, DESCRIPCION) VALUES
  (1, '1', 'ACTIVO'),
  (2, '2', 'INACTIVO'),
  (3, '3', 'BAJA');

-- Profile 1 is the shipped administrator's; profile 2 is given to the administrator created at first run.
INSERT IGNORE INTO USU_PERFILES (CODIGO, NIVEL, ID, DESCRIPCION, COMENTARIO, SISTEMA) VALUES
  ('1', 1, 1, 'ADMINISTRADOR DEL SISTEMA', 'Administrador suministrado con la aplicación', 1),
  ('2', 1, 2, 'ADMINISTRADOR', 'Administrador de la instalación', 1),
  ('3', 2, 3, 'SOCIO', 'Socio de auditoría', 0),
  ('4', 3, 4, 'GERENTE', 'Gerente de auditoría', 0),
  ('5', 4, 5, 'JEFE DE EQUIPO', 'Jefe de equipo', 0),
  ('6', 5, 6, 'AUDITOR', 'Auditor', 0),
  ('7', 6, 7, 'AYUDANTE', 'Ayudante de auditoría', 0);

-- Category 7 is the one the first-run set-up gives to the new administrator.
INSERT IGNORE INTO USU_CATEGORIAS (CODIGO, DESCRIPCION, ID) VALUES
  ('SOC', 'SOCIO', 1),
  ('GER', 'GERENTE', 2),
  ('JEQ', 'JEFE DE EQUIPO', 3),
  ('SEN', 'AUDITOR SENIOR', 4),
  ('ASI', 'AUDITOR ASISTENTE', 5),
  ('BEC', 'BECARIO', 6),
  ('ADM', 'ADMINISTRACIÓN', 7);

INSERT IGNORE INTO USU_CENTROS (CODIGO, DESCRIPCION, ID) VALUES
  ('CEN', 'OFICINA CENTRAL', 1);

INSERT IGNORE INTO USU_DEPARTAMENTOS (CODIGO, DESCRIPCION, ID) VALUES
  ('AUD', 'AUDITORÍA', 1),
  ('ADM', 'ADMINISTRACIÓN', 2);

INSERT IGNORE INTO USU_VINCULOS_CONTRACTUALES (CODIGO, DESCRIPCION, ID) VALUES
  ('IND', 'CONTRATO INDEFINIDO', 1),
  ('TMP', 'CONTRATO TEMPORAL', 2),
  ('PRA', 'CONTRATO EN PRÁCTICAS', 3),
  ('SOC', 'SOCIO', 4),
  ('EXT', 'COLABORADOR EXTERNO', 5);

-- The shipped administrator. PASSWORD stays NULL: the set-up stores the hash of the initial password
-- and creates the database account.
INSERT IGNORE INTO USU_USUARIOS (ID, CODIGO, PASSWORD, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, NIF,
                                 CATEGORIA, ESTADO, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES
  (1, 'Admin', NULL, 'ADMINISTRADOR', 'VELMO', '', 'ADM', '0', 7, 1, 1, '2000-01-01', '2222-12-31');
