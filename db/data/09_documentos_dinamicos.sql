-- Dynamic documents shipped with the installation: the engagement acceptance questionnaire (document
-- 1001), the materiality planning (1002, on the materiality grid) and the going-concern checklist (1003),
-- with every row they use: the paragraph templates, the default look of titles and answer boxes, the
-- grid frames and their definitions, the value lists of their drop-down columns, the help texts and the
-- rules by which a check box switches lines of its paragraph on and off. The catalogue rows file each
-- document in its folder of the built-in reference system, so that a project created from it receives
-- them. Document codes are whole numbers (the catalogue keeps them as such).

-- Default look: titles in bold navy, answer boxes white with a border, both in Verdana 9.
INSERT IGNORE INTO APP_PROPIEDADES (TIPO, ORDEN, PROPIEDAD, VALOR) VALUES
  ('CAJATEX', 1, 'FontName', 'Verdana'),
  ('CAJATEX', 2, 'FontSize', '9'),
  ('CAJATEX', 3, 'FontBold', 'False'),
  ('CAJATEX', 4, 'ForeColor', '16711680'),
  ('CAJATEX', 5, 'BackColor', '16777215'),
  ('CAJATEX', 6, 'BorderStyle', '1'),
  ('CAJATIT', 1, 'FontName', 'Verdana'),
  ('CAJATIT', 2, 'FontSize', '9'),
  ('CAJATIT', 3, 'FontBold', 'True'),
  ('CAJATIT', 4, 'ForeColor', '8388608');

INSERT IGNORE INTO APP_VALORES_Y_CONSTANTES (GRUPO, ORDEN, CODIGO, DESCRIPCION) VALUES
  ('SI_NO_NA', 1, 'S', 'Sí'),
  ('SI_NO_NA', 2, 'N', 'No'),
  ('SI_NO_NA', 3, 'NA', 'No aplica'),
  ('NIVEL_RIESGO', 1, 'B', 'Bajo'),
  ('NIVEL_RIESGO', 2, 'M', 'Medio'),
  ('NIVEL_RIESGO', 3, 'A', 'Alto');

INSERT IGNORE INTO APP_AYUDAS_APLICACION (ID, TEXTO) VALUES
  (1001, 'Conteste cada pregunta con Sí, No o No aplica. Toda respuesta que suponga una amenaza a la independencia debe explicarse en el comentario, con la salvaguarda aplicada o la razón por la que no existe.'),
  (1002, 'Amenazas a la independencia: interés propio (intereses financieros, honorarios relevantes o pendientes), autorrevisión (servicios distintos de la auditoría sobre la información auditada), abogacía, familiaridad (relaciones personales, antigüedad del equipo) e intimidación.'),
  (1003, 'Valore el riesgo como Bajo, Medio o Alto. Un riesgo Alto sin respuesta documentada impide aceptar o continuar el encargo.'),
  (1004, 'Bases habituales: la cifra de negocio y el beneficio de las actividades ordinarias. Marque en la columna "Elegida" la base que se toma; el importe resultante se calcula con la escala de la firma.'),
  (1005, 'Importe de la base tomado de las cuentas anuales del ejercicio o, en la planificación, de los estados financieros provisionales o del presupuesto.'),
  (1006, 'Indicadores financieros: patrimonio neto negativo, fondo de maniobra negativo, pérdidas recurrentes, flujos de explotación negativos, préstamos vencidos sin perspectiva de renovación o dificultades para pagar a los acreedores.'),
  (1007, 'Indicadores operativos y otros: pérdida de clientes, proveedores o personal clave, litigios o reclamaciones relevantes, cambios normativos adversos o incumplimientos de requisitos de capital.');

-- Grid frames: the first row names the definition and carries the headings; rows from ORDEN 10 are lines.
INSERT IGNORE INTO APP_FRAMES (TIPO, ORDEN, PROPIEDADES, TEXTO) VALUES
  ('FR_ACEPTACION_INDEPENDENCIA', 1, 'DETALLE:DFR_ACEPTACION_INDEPENDENCIA', 'Pregunta$Respuesta$Comentario$Ayuda'),
  ('FR_ACEPTACION_INDEPENDENCIA', 10, NULL, '¿Tiene algún miembro del equipo intereses financieros en el cliente?'),
  ('FR_ACEPTACION_INDEPENDENCIA', 20, NULL, '¿Existen relaciones familiares o personales estrechas con la dirección del cliente?'),
  ('FR_ACEPTACION_INDEPENDENCIA', 30, NULL, '¿Se prestan al cliente servicios distintos de la auditoría que afecten a la información auditada?'),
  ('FR_ACEPTACION_INDEPENDENCIA', 40, NULL, '¿Superan los honorarios del cliente el límite de concentración de la firma?'),
  ('FR_ACEPTACION_INDEPENDENCIA', 50, 'AYUDA:1002', '¿Supera la antigüedad del socio firmante el plazo de rotación?'),
  ('FR_ACEPTACION_INDEPENDENCIA', 60, NULL, '¿Hay honorarios de ejercicios anteriores pendientes de cobro?'),
  ('FR_ACEPTACION_RIESGOS', 1, 'DETALLE:DFR_ACEPTACION_RIESGOS', 'Aspecto$Riesgo$Comentario$Ayuda'),
  ('FR_ACEPTACION_RIESGOS', 10, NULL, 'Integridad de la propiedad y de la dirección'),
  ('FR_ACEPTACION_RIESGOS', 20, NULL, 'Situación financiera y continuidad del cliente'),
  ('FR_ACEPTACION_RIESGOS', 30, NULL, 'Complejidad del sector y de las operaciones'),
  ('FR_ACEPTACION_RIESGOS', 40, NULL, 'Limitaciones al alcance previstas'),
  ('FR_ACEPTACION_RIESGOS', 50, NULL, 'Competencia, tiempo y recursos del equipo para el encargo'),
  ('FR_IMPORTANCIA_RELATIVA', 1, 'DETALLE:DFR_IMPORTANCIA_RELATIVA', 'Base$Fuente$Importe$Criterio$Elegida$Observaciones$Importancia relativa$Ayuda'),
  ('FR_IMPORTANCIA_RELATIVA', 10, NULL, 'Cifra de negocio'),
  ('FR_IMPORTANCIA_RELATIVA', 20, NULL, 'Total activo'),
  ('FR_IMPORTANCIA_RELATIVA', 30, NULL, 'Beneficio de las actividades ordinarias'),
  ('FR_IMPORTANCIA_RELATIVA', 40, NULL, 'Patrimonio neto'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 1, 'DETALLE:DFR_EMPRESA_FUNCIONAMIENTO', 'Indicador$Existe$Comentario$Ayuda'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 10, NULL, 'Patrimonio neto negativo o inferior a la mitad del capital'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 20, NULL, 'Fondo de maniobra negativo'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 30, NULL, 'Pérdidas de explotación recurrentes'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 40, NULL, 'Flujos de efectivo de explotación negativos'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 50, NULL, 'Deudas vencidas o incapacidad de renovar la financiación'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 60, 'AYUDA:1007', 'Pérdida de clientes, proveedores o personal clave'),
  ('FR_EMPRESA_FUNCIONAMIENTO', 70, 'AYUDA:1007', 'Litigios o reclamaciones que la entidad no podría atender');

INSERT IGNORE INTO APP_FRAMES_DETALLE (CODIGO, PROPIEDAD, ELEMENTO, APLICA_A, VALOR) VALUES
  ('DFR_ACEPTACION_INDEPENDENCIA', 'COLS', 0, 'GRID', '3'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'NOTAS', 0, 'GRID', 'S'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'AYUDAS', 0, 'GRID', '1001'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'TIPO_COL', 1, 'COL', 'CBB'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'VALORES_COL', 1, 'COL', 'SI_NO_NA'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'TIPO_COL', 2, 'COL', 'STR'),
  ('DFR_ACEPTACION_INDEPENDENCIA', 'AYUDA_COL', 1, 'COL', '1001'),
  ('DFR_ACEPTACION_RIESGOS', 'COLS', 0, 'GRID', '3'),
  ('DFR_ACEPTACION_RIESGOS', 'NOTAS', 0, 'GRID', 'S'),
  ('DFR_ACEPTACION_RIESGOS', 'AYUDAS', 0, 'GRID', '1003'),
  ('DFR_ACEPTACION_RIESGOS', 'TIPO_COL', 1, 'COL', 'CBB'),
  ('DFR_ACEPTACION_RIESGOS', 'VALORES_COL', 1, 'COL', 'NIVEL_RIESGO'),
  ('DFR_ACEPTACION_RIESGOS', 'TIPO_COL', 2, 'COL', 'STR'),
  ('DFR_IMPORTANCIA_RELATIVA', 'COLS', 0, 'GRID', '7'),
  ('DFR_IMPORTANCIA_RELATIVA', 'NOTAS', 0, 'GRID', 'S'),
  ('DFR_IMPORTANCIA_RELATIVA', 'PROGRAMACION', 0, 'GRID', 'RELATIVO'),
  ('DFR_IMPORTANCIA_RELATIVA', 'AYUDAS', 0, 'GRID', '1004'),
  ('DFR_IMPORTANCIA_RELATIVA', 'TIPO_COLS', 0, 'GRID', 'STR'),
  ('DFR_IMPORTANCIA_RELATIVA', 'TIPO_COL', 2, 'COL', 'IMP'),
  ('DFR_IMPORTANCIA_RELATIVA', 'TIPO_COL', 4, 'COL', 'OPT'),
  ('DFR_IMPORTANCIA_RELATIVA', 'TIPO_COL', 6, 'COL', 'IMP'),
  ('DFR_IMPORTANCIA_RELATIVA', 'AYUDA_COL', 2, 'COL', '1005'),
  ('DFR_IMPORTANCIA_RELATIVA', 'AYUDA_COL', 4, 'COL', '1004'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'COLS', 0, 'GRID', '3'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'NOTAS', 0, 'GRID', 'S'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'AYUDAS', 0, 'GRID', '1006'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'TIPO_COL', 1, 'COL', 'CBB'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'VALORES_COL', 1, 'COL', 'SI_NO_NA'),
  ('DFR_EMPRESA_FUNCIONAMIENTO', 'TIPO_COL', 2, 'COL', 'STR');

-- Paragraph templates: one row per line, in CODIGO and ORDEN order within a paragraph.
INSERT IGNORE INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES, AFECTADOS, FORMULA) VALUES
  ('1001', 1, 'A', 1, 'DATOS DEL ENCARGO', 'TIPO:CAJATIT', NULL, NULL),
  ('1001', 1, 'A', 2, 'Cliente', 'TIPO:@NOMBRE_CLIENTE', NULL, NULL),
  ('1001', 1, 'A', 3, 'Ejercicio auditado', 'TIPO:@EJERCICIO_AUDITADO', NULL, NULL),
  ('1001', 1, 'A', 4, 'Equipo de trabajo', 'TIPO:@EQUIPO_TRABAJO', NULL, NULL),
  ('1001', 1, 'B', 1, '¿Es el primer ejercicio en que se audita a este cliente?', 'TIPO:CAJACHECK', '1', 'DEFECTO:0'),
  ('1001', 1, 'B', 2, 'Comunicación con el auditor anterior: fecha, respuesta y conclusiones', 'TIPO:CAJATEX', NULL, NULL),
  ('1001', 1, 'B', 3, '¿Se han revisado los papeles de trabajo del auditor anterior sobre los saldos de apertura?', 'TIPO:CAJACHECK', NULL, NULL),
  ('1001', 1, 'C', 1, 'Naturaleza del encargo, marco de información financiera y plazos acordados', 'TIPO:CAJATEX', NULL, NULL),
  ('1001', 2, 'A', 1, 'INDEPENDENCIA', 'TIPO:CAJATIT', NULL, NULL),
  ('1001', 2, 'A', 2, 'Cuestionario de independencia del equipo y de la firma', 'TIPO:CAJAFRAME:FR_ACEPTACION_INDEPENDENCIA', NULL, NULL),
  ('1001', 2, 'B', 1, '¿Existe alguna amenaza a la independencia sin una salvaguarda suficiente?', 'TIPO:CAJACHECK', '1', 'DEFECTO:0'),
  ('1001', 2, 'B', 2, 'Describa la amenaza y la decisión adoptada', 'TIPO:CAJATEX', NULL, NULL),
  ('1001', 3, 'A', 1, 'VALORACIÓN DEL CLIENTE Y DEL ENCARGO', 'TIPO:CAJATIT', NULL, NULL),
  ('1001', 3, 'A', 2, 'Riesgos del cliente y del encargo', 'TIPO:CAJAFRAME:FR_ACEPTACION_RIESGOS', NULL, NULL),
  ('1001', 3, 'B', 1, 'Conclusión sobre la aceptación o continuidad del encargo', 'TIPO:CAJATEX', NULL, NULL),
  ('1001', 3, 'C', 1, 'Se acepta el encargo', 'TIPO:CAJACHECK', NULL, 'DEFECTO:0'),
  ('1002', 1, 'A', 1, 'IMPORTANCIA RELATIVA DE PLANIFICACIÓN', 'TIPO:CAJATIT', NULL, NULL),
  ('1002', 1, 'A', 2, 'Cálculo de la importancia relativa sobre las bases del ejercicio', 'TIPO:CAJAFRAME:FR_IMPORTANCIA_RELATIVA', NULL, NULL),
  ('1002', 1, 'B', 1, 'Importancia relativa para la ejecución del trabajo (error tolerable) y umbral de errores claramente insignificantes', 'TIPO:CAJATEX', NULL, NULL),
  ('1002', 1, 'C', 1, 'Justificación de la base y del porcentaje elegidos', 'TIPO:CAJATEX', NULL, NULL),
  ('1002', 2, 'A', 1, 'REVISIÓN DURANTE EL TRABAJO', 'TIPO:CAJATIT', NULL, NULL),
  ('1002', 2, 'B', 1, '¿Se ha modificado la importancia relativa durante la ejecución del trabajo?', 'TIPO:CAJACHECK', '1', 'DEFECTO:0'),
  ('1002', 2, 'B', 2, 'Nuevo importe, motivo del cambio y efecto en el alcance de las pruebas', 'TIPO:CAJATEX', NULL, NULL),
  ('1003', 1, 'A', 1, 'INDICADORES SOBRE LA CONTINUIDAD', 'TIPO:CAJATIT', NULL, NULL),
  ('1003', 1, 'A', 2, 'Hechos o condiciones que pueden generar dudas sobre la continuidad', 'TIPO:CAJAFRAME:FR_EMPRESA_FUNCIONAMIENTO', NULL, NULL),
  ('1003', 1, 'B', 1, '¿Existen dudas significativas sobre la capacidad de la entidad para continuar como empresa en funcionamiento?', 'TIPO:CAJACHECK', '1', 'DEFECTO:0'),
  ('1003', 1, 'B', 2, 'Planes de la dirección para afrontar la situación y evaluación del auditor', 'TIPO:CAJATEX', NULL, NULL),
  ('1003', 1, 'B', 3, '¿Revela la memoria adecuadamente la incertidumbre material?', 'TIPO:CAJACHECK', NULL, NULL),
  ('1003', 1, 'B', 4, 'Efecto en el informe de auditoría', 'TIPO:CAJATEX', NULL, NULL),
  ('1003', 2, 'A', 1, 'CONCLUSIÓN', 'TIPO:CAJATIT', NULL, NULL),
  ('1003', 2, 'B', 1, 'Conclusión sobre la aplicación del principio de empresa en funcionamiento', 'TIPO:CAJATEX', NULL, NULL);

-- A ticked question switches on the lines that explain it; unticked, they are greyed out and not printed.
INSERT IGNORE INTO APP_AFECTADOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, CAMPO_AFECTADO, ORDEN_AFECTADO_INI, ORDEN_AFECTADO_FIN, FORMA_AFECTAR) VALUES
  ('1001', 1, 'B', 1, 'B', 2, 3, 'S'),
  ('1001', 2, 'B', 1, 'B', 2, NULL, 'S'),
  ('1002', 2, 'B', 1, 'B', 2, NULL, 'S'),
  ('1003', 1, 'B', 1, 'B', 2, 4, 'S');

-- The catalogue: each document in its folder of the built-in reference system (SISTEMA is the system's
-- number plus one; CARPETA a folder of that system).
INSERT IGNORE INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, DETALLE, TIPO_DOC, COD_FICHERO, CARPETA, CATEGORIA, IDIOMA,
                                   ORIGEN, ACTIVO, ESTADO, SISTEMA, IDDOC_DINAMICO, ORDEN, DESCRIPCION) VALUES
  (1001, 'A.1.1', 'CUESTIONARIO DE ACEPTACIÓN Y CONTINUIDAD DEL ENCARGO', 'Independencia, integridad del cliente y recursos del encargo', 2, NULL, 17, 1, 1, 1, 1, 0, 1, 1001, 1, 'Cuestionario de aceptación y continuidad del encargo'),
  (1002, 'A.3.1', 'PLANIFICACIÓN DE LA IMPORTANCIA RELATIVA', 'Bases, cálculo y revisión de la importancia relativa', 2, NULL, 19, 1, 1, 1, 1, 0, 1, 1002, 1, 'Planificación de la importancia relativa'),
  (1003, 'N.1.1', 'EMPRESA EN FUNCIONAMIENTO', 'Indicadores, planes de la dirección y conclusión', 2, NULL, 20, 4, 1, 1, 1, 0, 1, 1003, 1, 'Lista de comprobación de empresa en funcionamiento');
