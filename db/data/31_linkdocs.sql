-- Linked documents keep no stored statement: the lead-schedule values of an evaluation come from the one
-- grouped read of each data set's journal that the account values use (src/linkdocs/saldos_vinculados.h),
-- under the same rule of which lines count. The statement earlier installations shipped goes.

DELETE FROM APP_SQLS WHERE PROCESO = 'DOCUMENTOS_VINCULADOS';
