#!/usr/bin/env python3
"""Writes the working-paper templates shipped with the installation (spreadsheets and rich-text letters)
into db/data/10_plantillas.sql: each file as a stored-file row (its bytes as a hexadecimal literal) and
its catalogue row, filed in a folder of the built-in reference system.

    db/fuentes/genera_plantillas.py"""
import io
import os
import zipfile
from xml.sax.saxutils import escape

AQUI = os.path.dirname(os.path.abspath(__file__))
SALIDA = os.path.join(AQUI, '..', 'data', '10_plantillas.sql')
FECHA_ZIP = (2024, 1, 1, 0, 0, 0)  # fixed, so that the bytes do not change from one run to the next


def columna(n):
    s = ''
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def xlsx(hoja, anchos, filas):
    """A workbook of one sheet. `filas` is a list of rows; a cell is None, a number, a text, ('b', text)
    for a bold heading, or ('f', formula) for a formula shown as an amount."""
    textos, indice = [], {}

    def texto(t):
        if t not in indice:
            indice[t] = len(textos)
            textos.append(t)
        return indice[t]

    xml_filas = []
    for r, fila in enumerate(filas, start=1):
        celdas = []
        for c, v in enumerate(fila):
            if v is None:
                continue
            ref = '%s%d' % (columna(c), r)
            if isinstance(v, tuple) and v[0] == 'b':
                celdas.append('<c r="%s" t="s" s="1"><v>%d</v></c>' % (ref, texto(v[1])))
            elif isinstance(v, tuple) and v[0] == 'f':
                celdas.append('<c r="%s" s="2"><f>%s</f></c>' % (ref, escape(v[1])))
            elif isinstance(v, (int, float)):
                celdas.append('<c r="%s" s="2"><v>%s</v></c>' % (ref, v))
            else:
                celdas.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, texto(v)))
        xml_filas.append('<row r="%d">%s</row>' % (r, ''.join(celdas)))
    cols = ''.join('<col min="%d" max="%d" width="%s" customWidth="1"/>' % (i, i, w)
                   for i, w in enumerate(anchos, start=1))
    ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    nsr = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    partes = {
        '[Content_Types].xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '</Types>',
        '_rels/.rels':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>',
        'xl/workbook.xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>'
            % (ns, nsr, escape(hoja)),
        'xl/_rels/workbook.xml.rels':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
            '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            '</Relationships>',
        'xl/styles.xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<styleSheet xmlns="%s">'
            '<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>'
            '<fonts count="2"><font><sz val="10"/><name val="Verdana"/></font>'
            '<font><b/><sz val="10"/><name val="Verdana"/></font></fonts>'
            '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
            '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
            '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
            '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
            '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
            '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
            '</styleSheet>' % ns,
        'xl/worksheets/sheet1.xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="%s"><cols>%s</cols><sheetData>%s</sheetData></worksheet>' % (ns, cols, ''.join(xml_filas)),
    }
    partes['xl/sharedStrings.xml'] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
        % (ns, len(textos), len(textos), ''.join('<si><t xml:space="preserve">%s</t></si>' % escape(t) for t in textos)))
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:
        for nombre in ['[Content_Types].xml', '_rels/.rels', 'xl/workbook.xml', 'xl/_rels/workbook.xml.rels',
                       'xl/styles.xml', 'xl/sharedStrings.xml', 'xl/worksheets/sheet1.xml']:
            z.writestr(zipfile.ZipInfo(nombre, FECHA_ZIP), partes[nombre].encode('utf-8'))
    return buf.getvalue()


def rtf(titulo, parrafos):
    def cod(t):
        out = []
        for ch in t:
            if ch in '\\{}':
                out.append('\\' + ch)
            elif ord(ch) < 128:
                out.append(ch)
            else:
                out.append("\\'%02x" % ch.encode('cp1252')[0])
        return ''.join(out)
    cuerpo = ['{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}}\\f0\\fs20',
              '\\pard\\qc\\b\\fs24 %s\\b0\\fs20\\par\\pard\\par' % cod(titulo)]
    for p in parrafos:
        cuerpo.append('\\pard\\qj %s\\par\\par' % cod(p))
    cuerpo.append('}')
    return '\n'.join(cuerpo).encode('ascii')


def plantillas():
    ajustes = xlsx('Ajustes', [10, 12, 40, 16, 16, 16], [
        [('b', 'RESUMEN DE AJUSTES Y RECLASIFICACIONES PROPUESTOS')],
        ['Cliente:', None, None, 'Ejercicio:'],
        [],
        [('b', 'Nº'), ('b', 'Cuenta'), ('b', 'Descripción'), ('b', 'Debe'), ('b', 'Haber'), ('b', 'Efecto en resultado')],
        *[[i] for i in range(1, 16)],
        [None, None, ('b', 'TOTALES'), ('f', 'SUM(D5:D19)'), ('f', 'SUM(E5:E19)'), ('f', 'SUM(F5:F19)')],
        [None, None, 'Diferencia (debe - haber)', ('f', 'D20-E20')],
        [],
        ['Importancia relativa para el trabajo:', None, None, 0],
        ['Ajustes no registrados sobre la importancia relativa (%):', None, None, ('f', 'IF(D23=0,0,ABS(F20)/D23*100)')],
    ])
    circularizacion = xlsx('Confirmaciones', [12, 34, 16, 12, 16, 16, 30], [
        [('b', 'CONFIRMACIÓN DE SALDOS DE CLIENTES: CONTROL DE RESPUESTAS')],
        ['Cliente:', None, None, 'Fecha de cierre:'],
        [],
        [('b', 'Cuenta'), ('b', 'Nombre'), ('b', 'Saldo contable'), ('b', 'Fecha envío'), ('b', 'Saldo confirmado'),
         ('b', 'Diferencia'), ('b', 'Explicación / procedimiento alternativo')],
        *[[None, None, None, None, None, ('f', 'C%d-E%d' % (r, r))] for r in range(5, 25)],
        [None, ('b', 'TOTALES'), ('f', 'SUM(C5:C24)'), None, ('f', 'SUM(E5:E24)'), ('f', 'SUM(F5:F24)')],
        [None, 'Saldo total de clientes según balance', 0],
        [None, 'Cobertura de la muestra (%)', ('f', 'IF(C26=0,0,C25/C26*100)')],
    ])
    conciliacion = xlsx('Conciliación', [40, 18, 18], [
        [('b', 'CONCILIACIÓN BANCARIA')],
        ['Entidad y cuenta:'],
        ['Fecha de cierre:'],
        [],
        ['Saldo según extracto bancario', 0],
        ['(-) Cheques y pagos en tránsito', 0],
        ['(+) Ingresos en tránsito', 0],
        ['(+/-) Otras partidas en conciliación', 0],
        [('b', 'Saldo conciliado'), ('f', 'B5-B6+B7+B8')],
        ['Saldo según contabilidad', 0],
        [('b', 'Diferencia'), ('f', 'B9-B10')],
    ])
    encargo = rtf('CARTA DE ENCARGO DE AUDITORÍA', [
        'A la atención del órgano de administración de [SOCIEDAD]:',
        'Nos complace confirmar mediante esta carta que aceptamos el encargo de auditar las cuentas anuales de '
        '[SOCIEDAD], que comprenden el balance a [FECHA DE CIERRE], la cuenta de pérdidas y ganancias, el estado de '
        'cambios en el patrimonio neto, el estado de flujos de efectivo y la memoria correspondientes al ejercicio '
        'terminado en dicha fecha.',
        'El objetivo de la auditoría es obtener una seguridad razonable de que las cuentas anuales en su conjunto '
        'están libres de incorrección material, debida a fraude o error, y emitir un informe que contenga nuestra '
        'opinión. Realizaremos la auditoría de conformidad con la normativa reguladora de la actividad de auditoría '
        'de cuentas vigente en España.',
        'La formulación de las cuentas anuales, el control interno que la dirección considere necesario y el acceso '
        'a toda la información relevante son responsabilidad del órgano de administración, que nos facilitará una '
        'carta de manifestaciones al término del trabajo.',
        'Honorarios: [IMPORTE] euros, más los impuestos aplicables. Plazo de entrega del informe: [FECHA].',
        'Les rogamos que firmen y nos devuelvan una copia de esta carta en señal de conformidad.',
        'Por el auditor: ____________________        Por la sociedad: ____________________',
    ])
    manifestaciones = rtf('CARTA DE MANIFESTACIONES', [
        'Esta carta se emite en relación con su auditoría de las cuentas anuales de [SOCIEDAD] correspondientes al '
        'ejercicio terminado el [FECHA DE CIERRE]. Confirmamos, a nuestro leal saber y entender:',
        '1. Que hemos cumplido nuestra responsabilidad de formular las cuentas anuales de acuerdo con el marco de '
        'información financiera aplicable, y que expresan la imagen fiel del patrimonio, de la situación financiera y '
        'de los resultados de la sociedad.',
        '2. Que les hemos facilitado toda la información y el acceso a las personas que nos han solicitado, y que '
        'todas las transacciones han sido registradas y reflejadas en las cuentas anuales.',
        '3. Que les hemos comunicado todos los casos de fraude o indicios de fraude, los incumplimientos de normas, '
        'los litigios y reclamaciones y las transacciones con partes vinculadas de que tenemos conocimiento.',
        '4. Que los hechos posteriores al cierre que requieren ajuste o revelación han sido ajustados o revelados.',
        '5. Que los efectos de las incorrecciones no corregidas, cuyo resumen se adjunta, no son materiales, ni '
        'individualmente ni en su conjunto, para las cuentas anuales.',
        'Lugar y fecha: ____________________        Firma del órgano de administración: ____________________',
    ])
    # id, reference, name, detail, type (7 spreadsheet, 12 rich text), folder, category, file name, bytes
    return [
        (1101, 'A.1.2', 'CARTA DE ENCARGO', 'Modelo de carta de encargo de auditoría', 12, 17, 6, 'carta_encargo.rtf', encargo),
        (1102, 'F.1', 'CONFIRMACIÓN DE SALDOS DE CLIENTES', 'Control de respuestas a las confirmaciones de clientes', 7, 6, 3,
         'confirmacion_clientes.xlsx', circularizacion),
        (1103, 'G.1', 'CONCILIACIÓN BANCARIA', 'Conciliación del saldo bancario con el contable', 7, 7, 3,
         'conciliacion_bancaria.xlsx', conciliacion),
        (1104, 'N.1.2', 'RESUMEN DE AJUSTES Y RECLASIFICACIONES', 'Ajustes propuestos y su efecto frente a la importancia relativa',
         7, 20, 4, 'resumen_ajustes.xlsx', ajustes),
        (1105, 'N.1.3', 'CARTA DE MANIFESTACIONES', 'Modelo de carta de manifestaciones de la dirección', 12, 20, 4,
         'carta_manifestaciones.rtf', manifestaciones),
    ]


def q(t):
    return "'" + t.replace("'", "''") + "'"


def main():
    filas = plantillas()
    s = ['-- Working-paper templates shipped with the installation: two letters (rich text) and three spreadsheets,',
         '-- each a stored file (its bytes as a hexadecimal literal) and a catalogue row filed in a folder of the',
         '-- built-in reference system. Generated by db/fuentes/genera_plantillas.py, which holds their contents.',
         '']
    s.append('INSERT IGNORE INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES')
    s.append(',\n'.join("  (%d, %s, X'%s')" % (f[0], q(f[7]), f[8].hex().upper()) for f in filas) + ';')
    s.append('')
    s.append('INSERT IGNORE INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, DETALLE, TIPO_DOC, COD_FICHERO, CARPETA, '
             'CATEGORIA, IDIOMA, ORIGEN, ACTIVO, ESTADO, SISTEMA, IDDOC_DINAMICO, ORDEN, DESCRIPCION) VALUES')
    s.append(',\n'.join('  (%d, %s, %s, %s, %d, %d, %d, %d, 1, 1, 1, 0, 1, NULL, 2, %s)'
                        % (f[0], q(f[1]), q(f[2]), q(f[3]), f[4], f[0], f[5], f[6], q(f[3])) for f in filas) + ';')
    with open(SALIDA, 'w', encoding='utf-8') as out:
        out.write('\n'.join(s) + '\n')


if __name__ == '__main__':
    main()
