#include "datos_dinamicos.h"

namespace datos_dinamicos {

void crear(Conexion& con)
{
    borrar(con);
    const QString plantilla = QStringLiteral(
        "INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS "
        "(DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES, AFECTADOS, FORMULA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant nulo;
    const QVector<QVector<QVariant>> filas{
        {kDocumento, 1, "A", 1, "¿Existe inventario físico?", "TIPO:CAJACHECK", "1", "DEFECTO:1"},
        {kDocumento, 1, "A", 2, "Explique el recuento", "TIPO:CAJATEX", nulo, nulo},
        {kDocumento, 1, "B", 1, "Cuestionario", "TIPO:CAJAFRAME:FR_T1", nulo, nulo},
        {kDocumento, 1, "C", 1, "Datos previos", "TIPO:@DATOS=Z01-1*Z03-1", nulo, nulo},
        {kDocumento, 1, "D", 1, "Sólo si procede", "TIPO:@SI=Z02-1*@DATOS=Z01-1", nulo, nulo},
        {kDocumento, 1, "E", 1, "Equipo", "TIPO:@EQUIPO_TRABAJO", nulo, nulo},
        {kDocumento, 1, "F", 1, nulo, "TIPO:CAJACHECK", nulo, nulo},
        {kDocumento, 1, "G", 1, "Observaciones finales", nulo, nulo, nulo},
        {kDocumento, 2, "H", 1, "¿Otro párrafo?", "TIPO:CAJACHECK", nulo, nulo},
    };
    for (const auto& f : filas)
        con.ejecuta(plantilla, f);
    // The default look of titles and answer boxes is the shipped one (APP_PROPIEDADES).
    con.ejecuta(
        "INSERT INTO APP_FRAMES (TIPO, ORDEN, PROPIEDADES, TEXTO) VALUES "
        "('FR_T1', 1, 'DETALLE:DFR_T1', 'Pregunta$Sí$Importe$Opción$Ayuda'), "
        "('FR_T1', 10, NULL, 'Línea uno'), ('FR_T1', 20, 'AYUDA:ayuda dos', 'Línea dos')");
    con.ejecuta(
        "INSERT INTO APP_FRAMES_DETALLE (CODIGO, PROPIEDAD, ELEMENTO, APLICA_A, VALOR) VALUES "
        "('DFR_T1', 'COLS', 0, 'GRID', '4'), ('DFR_T1', 'NOTAS', 0, 'GRID', 'S'), "
        "('DFR_T1', 'AYUDAS', 0, 'GRID', 'ayuda general'), ('DFR_T1', 'FIXED_COLS', 0, 'GRID', '1'), "
        "('DFR_T1', 'TIPO_COL', 2, 'COL', 'IMP'), ('DFR_T1', 'TIPO_COL', 3, 'COL', 'CBB'), "
        "('DFR_T1', 'VALORES_COL', 3, 'COL', 'L_T1'), ('DFR_T1', 'ANCHO_COL', 1, 'COL', NULL)");
    con.ejecuta(
        "INSERT INTO APP_VALORES_Y_CONSTANTES (GRUPO, ORDEN, CODIGO, DESCRIPCION) VALUES "
        "('L_T1', 1, 'S', 'Sí'), ('L_T1', 2, 'N', NULL), ('L_T1', 3, NULL, 'nada'), "
        "('L_T1', 4, 'V', 'Vencido')");
    con.ejecuta("UPDATE APP_VALORES_Y_CONSTANTES SET FECHA_FIN = '2020-01-01' WHERE GRUPO = 'L_T1' AND ORDEN = 4");
    // A materiality programme: amounts in column 2, the tick in 4, the result in 6; column 3 takes one tick.
    con.ejecuta(
        "INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES) "
        "VALUES ('TREL', 1, 'M', 1, 'Importancia relativa', 'TIPO:CAJAFRAME:FR_T2')");
    QStringList lineas{"('FR_T2', 1, 'DETALLE:DFR_T2', 'Base$Ref$Importe$Una$Elegida$Otro$Resultado$Ayuda')"};
    for (int i = 1; i <= 8; ++i)
        lineas << QStringLiteral("('FR_T2', %1, NULL, 'Base %2')").arg(i * 10).arg(i);
    con.ejecuta("INSERT INTO APP_FRAMES (TIPO, ORDEN, PROPIEDADES, TEXTO) VALUES " + lineas.join(','));
    con.ejecuta(
        "INSERT INTO APP_FRAMES_DETALLE (CODIGO, PROPIEDAD, ELEMENTO, APLICA_A, VALOR) VALUES "
        "('DFR_T2', 'COLS', 0, 'GRID', '7'), ('DFR_T2', 'PROGRAMACION', 0, 'GRID', 'RELATIVO'), "
        "('DFR_T2', 'TIPO_COLS', 0, 'GRID', 'STR'), ('DFR_T2', 'TIPO_COL', 3, 'COL', 'OPT'), "
        "('DFR_T2', 'NOTAS', 0, 'GRID', 'S'), ('DFR_T2', 'AYUDAS', 0, 'GRID', '99001'), "
        "('DFR_T2', 'AYUDA_COL', 2, 'COL', '99001')");
    con.ejecuta("INSERT INTO APP_AYUDAS_APLICACION (ID, TEXTO) VALUES (99001, ?)",
                {QStringLiteral("{\\rtf1\\ansi Ayuda de la base}")});
    con.ejecuta(
        "INSERT INTO APP_AFECTADOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, CAMPO_AFECTADO, "
        "ORDEN_AFECTADO_INI, ORDEN_AFECTADO_FIN, FORMA_AFECTAR) VALUES (?, 1, 'A', 1, 'A', 2, NULL, 'S')",
        {kDocumento});
    con.ejecuta(
        "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, "
        "PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN) VALUES "
        "(?, '1', 'OTRO', 1, 'RTF_1', 'TextRTF', '1', 'valor previo', 'Z01', 1), "
        "(?, '1', 'OTRO', 1, 'CK_1', 'Value', '2', 'N', 'Z02', 1)",
        {kProyecto, kProyecto});
}

void borrar(Conexion& con)
{
    con.ejecuta("DELETE FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS WHERE DOCUMENTO LIKE 'T%'");
    con.ejecuta("DELETE FROM APP_FRAMES WHERE TIPO LIKE 'FR\\_T%'");
    con.ejecuta("DELETE FROM APP_FRAMES_DETALLE WHERE CODIGO LIKE 'DFR\\_T%'");
    con.ejecuta("DELETE FROM APP_VALORES_Y_CONSTANTES WHERE GRUPO LIKE 'L\\_T%'");
    con.ejecuta("DELETE FROM APP_AFECTADOS_DINAMICOS WHERE DOCUMENTO LIKE 'T%'");
    con.ejecuta("DELETE FROM APP_AYUDAS_APLICACION WHERE ID = 99001");
    con.ejecuta("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_RIESGOS WHERE ID_PROYECTO = ?", {kProyecto});
}

}  // namespace datos_dinamicos
