#!/usr/bin/env python3
"""Writes the shipped general chart of accounts (2007) as installation data: the template plan with its
accounts, two lead-schedule arrangements (by audit area, the default, and by the chart's own groups and
subgroups), the official balance codes of every account for the normal and the abridged files, and the
working-balance model laid on the audit-area schedules.

    db/fuentes/genera_plan.py        (rewrites db/data/07_plan_general_2007.sql and 08_balance_2007.sql)

The account and subgroup names are in cuentas_pgc2007.txt and subgrupos_pgc2007.txt; what each account
feeds is in the tables below, by the longest code prefix that names it."""
import os

AQUI = os.path.dirname(os.path.abspath(__file__))
DATOS = os.path.join(AQUI, '..', 'data')
PLAN = 'PGC2007'
GRUPO = 'G_2007_GENERAL_S1'
GRUPO_CUADRO = 'G_2007_CUADRO'
MODELO = '2007_BALANCE_TRABAJO_VELMO'


def lee(nombre):
    filas = []
    with open(os.path.join(AQUI, nombre), encoding='utf-8') as f:
        for linea in f:
            linea = linea.rstrip('\n')
            if not linea or linea.startswith('#'):
                continue
            codigo, descripcion = linea.split('|', 1)
            filas.append((codigo, descripcion))
    return filas


# Audit-area lead schedules: code, description and blocks (number, description). The letters are the
# shipped reference system's folders of the same areas.
SUMARIAS = [
    ('C', 'INMOVILIZADO', [(1, 'Inmovilizado intangible'), (2, 'Inmovilizado material'),
                           (3, 'Inversiones inmobiliarias'), (4, 'Activos no corrientes mantenidos para la venta')]),
    ('D', 'INVERSIONES FINANCIERAS', [(1, 'Inversiones en empresas del grupo y asociadas a largo plazo'),
                                      (2, 'Inversiones financieras a largo plazo'),
                                      (3, 'Inversiones en empresas del grupo y asociadas a corto plazo'),
                                      (4, 'Inversiones financieras a corto plazo')]),
    ('E', 'EXISTENCIAS', [(1, 'Existencias')]),
    ('F', 'DEUDORES', [(1, 'Clientes por ventas y prestaciones de servicios'), (2, 'Otros deudores'),
                       (3, 'Periodificaciones a corto plazo')]),
    ('G', 'TESORERÍA', [(1, 'Efectivo y otros activos líquidos equivalentes')]),
    ('H', 'FONDOS PROPIOS', [(1, 'Capital'), (2, 'Prima de emisión'), (3, 'Reservas'),
                             (4, 'Acciones y participaciones en patrimonio propias'),
                             (5, 'Resultados de ejercicios anteriores'), (6, 'Otras aportaciones de socios'),
                             (7, 'Resultado del ejercicio'), (8, 'Dividendo a cuenta'),
                             (9, 'Otros instrumentos de patrimonio neto'), (10, 'Ajustes por cambios de valor'),
                             (11, 'Subvenciones, donaciones y legados recibidos'),
                             (12, 'Ingresos y gastos imputados al patrimonio neto')]),
    ('I', 'PROVISIONES', [(1, 'Provisiones a largo plazo'), (2, 'Provisiones a corto plazo')]),
    ('J', 'DEUDAS FINANCIERAS', [(1, 'Deudas a largo plazo'),
                                 (2, 'Deudas con empresas del grupo y asociadas a largo plazo'),
                                 (3, 'Deudas a corto plazo'),
                                 (4, 'Deudas con empresas del grupo y asociadas a corto plazo'),
                                 (5, 'Deuda con características especiales')]),
    ('K', 'ACREEDORES COMERCIALES', [(1, 'Proveedores'), (2, 'Otros acreedores'), (3, 'Personal'),
                                     (4, 'Anticipos de clientes'), (5, 'Periodificaciones a corto plazo')]),
    ('L', 'ADMINISTRACIONES PÚBLICAS', [(1, 'Activos por impuesto diferido'),
                                        (2, 'Administraciones Públicas deudoras'),
                                        (3, 'Pasivos por impuesto diferido'),
                                        (4, 'Administraciones Públicas acreedoras')]),
    ('M', 'INGRESOS Y GASTOS', [(1, 'Importe neto de la cifra de negocios'),
                                (2, 'Variación de existencias de productos terminados y en curso de fabricación'),
                                (3, 'Trabajos realizados por la empresa para su activo'), (4, 'Aprovisionamientos'),
                                (5, 'Otros ingresos de explotación'), (6, 'Gastos de personal'),
                                (7, 'Otros gastos de explotación'), (8, 'Amortización del inmovilizado'),
                                (9, 'Imputación de subvenciones de inmovilizado no financiero y otras'),
                                (10, 'Excesos de provisiones'),
                                (11, 'Deterioro y resultado por enajenaciones del inmovilizado'),
                                (12, 'Ingresos financieros'), (13, 'Gastos financieros'),
                                (14, 'Variación de valor razonable en instrumentos financieros'),
                                (15, 'Diferencias de cambio'),
                                (16, 'Deterioro y resultado por enajenaciones de instrumentos financieros'),
                                (17, 'Impuestos sobre beneficios'), (18, 'Otros resultados')]),
]

# Prefix -> (schedule, block). Every three-digit account lies in exactly one block.
BLOQUES = {
    '10': ('H', 1), '108': ('H', 4), '109': ('H', 4), '110': ('H', 2), '111': ('H', 9), '11': ('H', 3),
    '118': ('H', 6), '12': ('H', 5), '129': ('H', 7), '13': ('H', 11), '133': ('H', 10), '134': ('H', 10),
    '135': ('H', 10), '136': ('H', 10), '137': ('H', 10), '14': ('I', 1), '15': ('J', 5), '16': ('J', 2),
    '17': ('J', 1), '18': ('J', 1), '19': ('J', 5),
    '20': ('C', 1), '21': ('C', 2), '22': ('C', 3), '23': ('C', 2), '24': ('D', 1), '25': ('D', 2),
    '26': ('D', 2), '280': ('C', 1), '281': ('C', 2), '282': ('C', 3), '290': ('C', 1), '291': ('C', 2),
    '292': ('C', 3), '293': ('D', 1), '294': ('D', 1), '295': ('D', 1), '296': ('D', 2), '297': ('D', 2),
    '298': ('D', 2),
    '3': ('E', 1), '40': ('K', 1), '407': ('E', 1), '41': ('K', 2), '43': ('F', 1), '438': ('K', 4),
    '44': ('F', 2), '460': ('F', 2), '46': ('K', 3), '47': ('L', 2), '474': ('L', 1), '475': ('L', 4),
    '476': ('L', 4), '477': ('L', 4), '479': ('L', 3), '480': ('F', 3), '485': ('K', 5), '49': ('F', 1),
    '499': ('I', 2),
    '50': ('J', 3), '502': ('J', 5), '507': ('J', 5), '51': ('J', 4), '52': ('J', 3), '526': ('J', 3),
    '529': ('I', 2), '53': ('D', 3), '54': ('D', 4), '544': ('F', 2), '55': ('D', 4), '553': ('J', 3),
    '556': ('J', 3), '557': ('H', 8), '558': ('F', 2), '56': ('J', 3), '565': ('D', 4), '566': ('D', 4),
    '567': ('F', 3), '568': ('K', 5), '57': ('G', 1), '58': ('C', 4), '59': ('D', 4), '593': ('D', 3),
    '594': ('D', 3), '595': ('D', 3), '599': ('C', 4),
    '60': ('M', 4), '61': ('M', 4), '62': ('M', 7), '63': ('M', 7), '630': ('M', 17), '633': ('M', 17),
    '638': ('M', 17), '64': ('M', 6), '65': ('M', 7), '66': ('M', 13), '663': ('M', 14), '666': ('M', 16),
    '667': ('M', 16), '668': ('M', 15), '67': ('M', 11), '673': ('M', 16), '675': ('M', 16), '678': ('M', 18),
    '68': ('M', 8), '69': ('M', 11), '693': ('M', 4), '694': ('M', 7), '695': ('M', 7), '696': ('M', 16),
    '697': ('M', 16), '698': ('M', 16), '699': ('M', 16),
    '70': ('M', 1), '71': ('M', 2), '73': ('M', 3), '74': ('M', 5), '746': ('M', 9), '75': ('M', 5),
    '76': ('M', 12), '763': ('M', 14), '766': ('M', 16), '768': ('M', 15), '77': ('M', 11), '773': ('M', 16),
    '774': ('M', 18), '775': ('M', 16), '778': ('M', 18), '79': ('M', 11), '793': ('M', 4), '794': ('M', 7),
    '795': ('M', 10), '796': ('M', 16), '797': ('M', 16), '798': ('M', 16), '799': ('M', 16),
    '8': ('H', 12), '9': ('H', 12),
}

# Prefix -> official code of the normal balance and profit and loss (depósito de cuentas, 2007 format).
NORMAL = {
    '100': 21110, '101': 21110, '102': 21110, '103': 21120, '104': 21120, '108': 21400, '109': 21400,
    '110': 21200, '111': 21900, '112': 21310, '114': 21310, '113': 21320, '115': 21320, '119': 21320,
    '118': 21600, '120': 21510, '121': 21520, '129': 21700, '130': 23000, '131': 23000, '132': 23000,
    '133': 22100, '134': 22200, '135': 22400, '136': 22300, '137': 22500,
    '140': 31110, '145': 31120, '146': 31130, '14': 31140, '15': 31700, '16': 31300,
    '170': 31220, '174': 31230, '176': 31240, '177': 31210, '178': 31210, '179': 31210, '17': 31250,
    '18': 31250, '181': 31500, '19': 32350, '195': 31700, '197': 31700, '199': 31700,
    '200': 11160, '201': 11110, '202': 11120, '203': 11130, '204': 11140, '205': 11160, '206': 11150,
    '209': 11160, '210': 11210, '211': 11210, '21': 11220, '220': 11310, '221': 11320, '23': 11230,
    '240': 11410, '249': 11410, '241': 11430, '242': 11420, '250': 11510, '259': 11510, '251': 11530,
    '252': 11520, '253': 11520, '254': 11520, '255': 11540, '257': 11550, '258': 11550, '26': 11550,
    '280': 11160, '281': 11220, '2811': 11210, '282': 11320, '290': 11160, '291': 11220, '2910': 11210,
    '2911': 11210, '292': 11320, '293': 11410,
    '294': 11430, '295': 11420, '296': 11510, '297': 11530, '298': 11520,
    '30': 12210, '31': 12220, '32': 12220, '33': 12230, '34': 12230, '35': 12240, '36': 12250,
    '390': 12210, '391': 12220, '392': 12220, '393': 12230, '394': 12230, '395': 12240, '396': 12250,
    '40': 32510, '403': 32520, '404': 32520, '405': 32520, '407': 12260, '41': 32530,
    '43': 12310, '433': 12320, '434': 12320, '438': 32570, '44': 12330, '460': 12340, '46': 32540,
    '47': 12360, '4709': 12350, '474': 11600, '475': 32560, '4752': 32550, '476': 32560, '477': 32560,
    '479': 31400, '480': 12600, '485': 32600, '490': 12310, '493': 12320, '499': 32200,
    '50': 32310, '502': 32700, '507': 32700, '509': 32350, '51': 32400, '520': 32320, '527': 32320,
    '524': 32330, '52': 32350, '529': 32200, '530': 12410, '539': 12410, '531': 12430, '533': 12430,
    '532': 12420, '534': 12420, '535': 12420, '540': 12510, '549': 12510, '541': 12530, '546': 12530,
    '542': 12520, '543': 12520, '545': 12520, '547': 12520, '544': 12340, '548': 12550, '55': 12550,
    '553': 32350, '556': 32350, '557': 21800, '558': 12370, '559': 12540, '56': 32350, '565': 12550,
    '566': 12550, '567': 12600, '568': 32600, '57': 12710, '576': 12720, '58': 12100, '585': 32100,
    '586': 32100, '587': 32100, '588': 32100, '589': 32100, '593': 12410, '594': 12430, '595': 12420,
    '596': 12510, '597': 12530, '598': 12520, '599': 12100,
    '600': 40410, '606': 40410, '608': 40410, '609': 40410, '610': 40410, '601': 40420, '602': 40420,
    '611': 40420, '612': 40420, '607': 40430, '62': 40710, '63': 40720, '630': 41900, '633': 41900,
    '638': 41900, '640': 40610, '641': 40610, '64': 40620, '644': 40630, '645': 40630, '650': 40730,
    '65': 40740, '66': 41520, '660': 41530, '663': 41600, '666': 41820, '667': 41820, '668': 41700,
    '67': 41120, '673': 41820, '675': 41820, '678': 41300, '68': 40800, '69': 41110, '693': 40440,
    '694': 40730, '695': 40730, '696': 41810, '697': 41810, '698': 41810, '699': 41810,
    '70': 40110, '705': 40120, '71': 40200, '73': 40300, '740': 40520, '747': 40520, '746': 40900,
    '75': 40510, '760': 41410, '76': 41420, '763': 41600, '766': 41820, '768': 41700, '77': 41120,
    '773': 41820, '774': 41200, '775': 41820, '778': 41300, '79': 41110, '793': 40440, '794': 40730,
    '795': 41000, '7954': 40730, '796': 41810, '797': 41810, '798': 41810, '799': 41810,
}

# Accounts whose credit balance goes to another line than their debit balance: prefix -> (code of the
# normal file, code of the abridged file) for a credit balance.
ACREEDORAS = {
    '551': (32350, 32300), '552': (32350, 32300), '554': (32350, 32300), '555': (32350, 32300),
    '559': (32340, 32300), '572': (32320, 32300), '573': (32320, 32300), '574': (32320, 32300),
    '575': (32320, 32300),
}


def abreviado(codigo):
    """The abridged files give the balance sheet by roman numeral (the equity adjustments as one line) and
    the profit and loss account by its numbered lines."""
    if codigo is None:
        return None
    if 22000 <= codigo < 23000:
        return 22000
    return codigo // 100 * 100


def busca(tabla, codigo):
    for n in range(len(codigo), 0, -1):
        if codigo[:n] in tabla:
            return tabla[codigo[:n]]
    return None


# Account type and expected sign: prefix -> (type, sign); 1 debit, -1 credit, 2 either.
NATURALEZA = {
    '1': ('P', -1), '103': ('P', 1), '104': ('P', 1), '108': ('P', 1), '109': ('P', 1), '121': ('P', 1),
    '129': ('P', 2), '133': ('P', 2), '134': ('P', 2), '135': ('P', 2), '136': ('P', 2), '153': ('P', 1),
    '154': ('P', 1), '192': ('P', 1), '197': ('P', 1),
    '2': ('A', 1), '249': ('A', -1), '259': ('A', -1), '28': ('A', -1), '29': ('A', -1),
    '3': ('A', 1), '39': ('A', -1),
    '4': ('P', -1), '407': ('A', 1), '43': ('A', 1), '437': ('P', -1), '438': ('P', -1), '44': ('A', 1),
    '460': ('A', 1), '470': ('A', 1), '471': ('A', 1), '472': ('A', 1), '473': ('A', 1), '474': ('A', 1),
    '480': ('A', 1), '49': ('A', -1), '499': ('P', -1),
    '5': ('P', -1), '53': ('A', 1), '539': ('A', -1), '54': ('A', 1), '549': ('A', -1), '55': ('A', 2),
    '556': ('P', -1), '557': ('P', 1), '558': ('A', 1), '565': ('A', 1), '566': ('A', 1), '567': ('A', 1),
    '57': ('A', 1), '58': ('A', 1), '585': ('P', -1), '586': ('P', -1), '587': ('P', -1), '588': ('P', -1),
    '589': ('P', -1), '59': ('A', -1),
    '6': ('G', 1), '606': ('G', -1), '608': ('G', -1), '609': ('G', -1), '61': ('G', 2), '636': ('G', -1),
    '638': ('G', -1), '639': ('G', -1),
    '7': ('I', -1), '706': ('I', 1), '708': ('I', 1), '709': ('I', 1), '71': ('I', 2),
    '8': ('G', 1), '9': ('I', -1),
}


def q(texto):
    return "'" + texto.replace("'", "''") + "'"


def n(valor):
    return 'NULL' if valor is None else q(str(valor))


def cuentas_sql(cuentas):
    filas = []
    for codigo, descripcion in cuentas:
        if len(codigo) < 3:
            continue
        padre = codigo[:3]
        clase = 'M' if len(codigo) == 3 else 'A'
        de = busca(NORMAL, codigo) if not codigo.startswith(('8', '9')) else None
        ac, ac_ab = busca(ACREEDORAS, codigo) or (de, abreviado(de))
        tipo, signo = busca(NATURALEZA, codigo)
        filas.append('  (%s, -999, %s, %s, %s, %s, %s, %s, %s, %s, NULL, %s, %d, 0, 0, 0)' % (
            q(PLAN), q(padre), q(codigo), q(clase), q(descripcion), n(de), n(ac), n(abreviado(de)), n(ac_ab),
            q(tipo), signo))
    return filas


def escribe(nombre, texto):
    with open(os.path.join(DATOS, nombre), 'w', encoding='utf-8') as f:
        f.write(texto)


def plan():
    cuentas = lee('cuentas_pgc2007.txt')
    grupos = [(c, d) for c, d in cuentas if len(c) == 1]
    subgrupos = lee('subgrupos_pgc2007.txt')
    mayores = [c for c, _ in cuentas if len(c) == 3]
    for c in mayores:
        if busca(BLOQUES, c) is None:
            raise SystemExit('sin bloque: ' + c)
        if busca(NATURALEZA, c) is None:
            raise SystemExit('sin naturaleza: ' + c)
        if not c.startswith(('8', '9')) and busca(NORMAL, c) is None:
            raise SystemExit('sin código oficial: ' + c)
    s = []
    s.append('-- The general chart of accounts (2007) as the installation\'s template plan "%s": its accounts of three\n'
             '-- digits (ledger accounts) and the four-digit subaccounts the official balance tells apart (auxiliary\n'
             '-- accounts under their three-digit account), each with its official balance codes for the normal and\n'
             '-- the abridged files (COD_DE, COD_DE_AB; COD_AC and COD_AC_AB for a credit balance where it goes to\n'
             '-- another line), its type and its expected sign. Two arrangements into lead schedules: by audit area\n'
             '-- ("%s", the default: one first-level schedule per area, holding the second-level schedule of the\n'
             '-- same code, whose blocks are the lines of the balance), and by the chart\'s own groups and subgroups\n'
             '-- ("%s": one schedule per group, one block per subgroup). The plan is locked by the product: a\n'
             '-- firm copies it to make its own. Generated by db/fuentes/genera_plan.py from the lists beside it.\n'
             % (PLAN, GRUPO, GRUPO_CUADRO))
    s.append("INSERT IGNORE INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, "
             "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES\n  (%s, '2007', 'PLAN GENERAL DE CONTABILIDAD 2007', -999, 0, 0, 1);\n"
             % q(PLAN))
    s.append('INSERT IGNORE INTO USU_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, '
             'DESCRIPCION, COD_DE, COD_AC, COD_DE_AB, COD_AC_AB, COD_AYUDA, TIPO_CTA, SALDO_ESPERADO, '
             'BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES\n' + ',\n'.join(cuentas_sql(cuentas)) + ';\n')
    s.append("INSERT IGNORE INTO USU_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES\n"
             "  (%s, -999, %s, 1),\n  (%s, -999, %s, 0);\n" % (q(PLAN), q(GRUPO), q(PLAN), q(GRUPO_CUADRO)))
    cab, det, iicab, iidet = [], [], [], []
    for codigo, descripcion, bloques in SUMARIAS:
        cab.append('  (%s, -999, %s, %s, %s)' % (q(PLAN), q(GRUPO), q(codigo), q(descripcion)))
        for b, d in bloques:
            iicab.append('  (%s, -999, %s, %s, %s, %d)' % (q(PLAN), q(GRUPO), q(codigo), q(d), b))
            det.append('  (%s, -999, %s, %s, %s, %d)' % (q(PLAN), q(GRUPO), q(codigo), q(codigo), b))
    usados = set()
    for c in mayores:
        sumaria, bloque = busca(BLOQUES, c)
        usados.add((sumaria, bloque))
        iidet.append('  (%s, -999, %s, %s, %d, %s)' % (q(PLAN), q(GRUPO), q(sumaria), bloque, q(c)))
    for codigo, descripcion in grupos:
        cab.append('  (%s, -999, %s, %s, %s)' % (q(PLAN), q(GRUPO_CUADRO), q(codigo), q(descripcion.upper())))
    for codigo, descripcion in subgrupos:
        iicab.append('  (%s, -999, %s, %s, %s, %d)' % (q(PLAN), q(GRUPO_CUADRO), q(codigo[0]), q(descripcion),
                                                       int(codigo)))
        det.append('  (%s, -999, %s, %s, %s, %d)' % (q(PLAN), q(GRUPO_CUADRO), q(codigo[0]), q(codigo[0]),
                                                     int(codigo)))
    sub = {c for c, _ in subgrupos}
    for c in mayores:
        if c[:2] not in sub:
            raise SystemExit('sin subgrupo: ' + c)
        iidet.append('  (%s, -999, %s, %s, %d, %s)' % (q(PLAN), q(GRUPO_CUADRO), q(c[0]), int(c[:2]), q(c)))
    s.append('INSERT IGNORE INTO USU_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) VALUES\n'
             + ',\n'.join(cab) + ';\n')
    s.append('INSERT IGNORE INTO USU_CON_SUMARIA_II_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, '
             'BLOQUE) VALUES\n' + ',\n'.join(iicab) + ';\n')
    s.append('INSERT IGNORE INTO USU_CON_SUMARIA_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, '
             'BLOQUE) VALUES\n' + ',\n'.join(det) + ';\n')
    s.append('INSERT IGNORE INTO USU_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, '
             'CUENTA) VALUES\n' + ',\n'.join(iidet) + ';\n')
    escribe('07_plan_general_2007.sql', '\n'.join(s))
    for codigo, _, bloques in SUMARIAS:
        for b, _ in bloques:
            if (codigo, b) not in usados:
                raise SystemExit('bloque vacío: %s %d' % (codigo, b))


# Working-balance model: page, side, and its lines in order: (level, text, block or formula). A block is
# (schedule, block); 'PYG' is the year's result; a formula names earlier entries of the same list by
# their tag (the first element of a tagged tuple) and is written with the lines' keys.
BALANCE = [
    (1, 1, [
        ('ANC', 1, 'A) ACTIVO NO CORRIENTE', '+c1+c2+c3+d1+d2+l1'),
        ('c1', 3, 'I. Inmovilizado intangible', ('C', 1)),
        ('c2', 3, 'II. Inmovilizado material', ('C', 2)),
        ('c3', 3, 'III. Inversiones inmobiliarias', ('C', 3)),
        ('d1', 3, 'IV. Inversiones en empresas del grupo y asociadas a largo plazo', ('D', 1)),
        ('d2', 3, 'V. Inversiones financieras a largo plazo', ('D', 2)),
        ('l1', 3, 'VI. Activos por impuesto diferido', ('L', 1)),
        ('AC', 1, 'B) ACTIVO CORRIENTE', '+c4+e1+DEU+d3+d4+f3+g1'),
        ('c4', 3, 'I. Activos no corrientes mantenidos para la venta', ('C', 4)),
        ('e1', 3, 'II. Existencias', ('E', 1)),
        ('DEU', 2, 'III. Deudores comerciales y otras cuentas a cobrar', '+f1+f2+l2'),
        ('f1', 3, '1. Clientes por ventas y prestaciones de servicios', ('F', 1)),
        ('f2', 3, '2. Otros deudores', ('F', 2)),
        ('l2', 3, '3. Administraciones Públicas deudoras', ('L', 2)),
        ('d3', 3, 'IV. Inversiones en empresas del grupo y asociadas a corto plazo', ('D', 3)),
        ('d4', 3, 'V. Inversiones financieras a corto plazo', ('D', 4)),
        ('f3', 3, 'VI. Periodificaciones a corto plazo', ('F', 3)),
        ('g1', 3, 'VII. Efectivo y otros activos líquidos equivalentes', ('G', 1)),
        ('TA', 2, 'TOTAL ACTIVO (A + B)', '+ANC+AC'),
    ]),
    (1, 2, [
        ('PN', 1, 'A) PATRIMONIO NETO', '+FP+h10+h11'),
        ('FP', 2, 'A-1) Fondos propios', '+h1+h2+h3+h4+h5+h6+h7+h8+h9'),
        ('h1', 3, 'I. Capital', ('H', 1)),
        ('h2', 3, 'II. Prima de emisión', ('H', 2)),
        ('h3', 3, 'III. Reservas', ('H', 3)),
        ('h4', 3, 'IV. (Acciones y participaciones en patrimonio propias)', ('H', 4)),
        ('h5', 3, 'V. Resultados de ejercicios anteriores', ('H', 5)),
        ('h6', 3, 'VI. Otras aportaciones de socios', ('H', 6)),
        ('h7', 3, 'VII. Resultado del ejercicio', 'PYG'),
        ('h8', 3, 'VIII. (Dividendo a cuenta)', ('H', 8)),
        ('h9', 3, 'IX. Otros instrumentos de patrimonio neto', ('H', 9)),
        ('h10', 3, 'A-2) Ajustes por cambios de valor', ('H', 10)),
        ('h11', 3, 'A-3) Subvenciones, donaciones y legados recibidos', ('H', 11)),
        ('PNC', 1, 'B) PASIVO NO CORRIENTE', '+i1+j1+j2+l3+j5'),
        ('i1', 3, 'I. Provisiones a largo plazo', ('I', 1)),
        ('j1', 3, 'II. Deudas a largo plazo', ('J', 1)),
        ('j2', 3, 'III. Deudas con empresas del grupo y asociadas a largo plazo', ('J', 2)),
        ('l3', 3, 'IV. Pasivos por impuesto diferido', ('L', 3)),
        ('j5', 3, 'V. Deuda con características especiales', ('J', 5)),
        ('PC', 1, 'C) PASIVO CORRIENTE', '+i2+j3+j4+ACR+k5'),
        ('i2', 3, 'I. Provisiones a corto plazo', ('I', 2)),
        ('j3', 3, 'II. Deudas a corto plazo', ('J', 3)),
        ('j4', 3, 'III. Deudas con empresas del grupo y asociadas a corto plazo', ('J', 4)),
        ('ACR', 2, 'IV. Acreedores comerciales y otras cuentas a pagar', '+k1+k2+k3+l4+k4'),
        ('k1', 3, '1. Proveedores', ('K', 1)),
        ('k2', 3, '2. Otros acreedores', ('K', 2)),
        ('k3', 3, '3. Personal (remuneraciones pendientes de pago)', ('K', 3)),
        ('l4', 3, '4. Administraciones Públicas acreedoras', ('L', 4)),
        ('k4', 3, '5. Anticipos de clientes', ('K', 4)),
        ('k5', 3, 'V. Periodificaciones a corto plazo', ('K', 5)),
        ('TP', 2, 'TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)', '+PN+PNC+PC'),
    ]),
    (2, 1, [
        ('m1', 3, '1. Importe neto de la cifra de negocios', ('M', 1)),
        ('m2', 3, '2. Variación de existencias de productos terminados y en curso de fabricación', ('M', 2)),
        ('m3', 3, '3. Trabajos realizados por la empresa para su activo', ('M', 3)),
        ('m4', 3, '4. Aprovisionamientos', ('M', 4)),
        ('m5', 3, '5. Otros ingresos de explotación', ('M', 5)),
        ('m6', 3, '6. Gastos de personal', ('M', 6)),
        ('m7', 3, '7. Otros gastos de explotación', ('M', 7)),
        ('m8', 3, '8. Amortización del inmovilizado', ('M', 8)),
        ('m9', 3, '9. Imputación de subvenciones de inmovilizado no financiero y otras', ('M', 9)),
        ('m10', 3, '10. Excesos de provisiones', ('M', 10)),
        ('m11', 3, '11. Deterioro y resultado por enajenaciones del inmovilizado', ('M', 11)),
        ('m18', 3, '12. Otros resultados', ('M', 18)),
        ('RE', 2, 'A.1) RESULTADO DE EXPLOTACIÓN', '+m1+m2+m3+m4+m5+m6+m7+m8+m9+m10+m11+m18'),
        ('m12', 3, '13. Ingresos financieros', ('M', 12)),
        ('m13', 3, '14. Gastos financieros', ('M', 13)),
        ('m14', 3, '15. Variación de valor razonable en instrumentos financieros', ('M', 14)),
        ('m15', 3, '16. Diferencias de cambio', ('M', 15)),
        ('m16', 3, '17. Deterioro y resultado por enajenaciones de instrumentos financieros', ('M', 16)),
        ('RF', 2, 'A.2) RESULTADO FINANCIERO', '+m12+m13+m14+m15+m16'),
        ('RAI', 2, 'A.3) RESULTADO ANTES DE IMPUESTOS (A.1 + A.2)', '+RE+RF'),
        ('m17', 3, '18. Impuestos sobre beneficios', ('M', 17)),
        ('RES', 2, 'A.4) RESULTADO DEL EJERCICIO (A.3 + 18)', '+RAI+m17'),
    ]),
]


def terminos(fuente):
    partes = fuente.replace('-', ' -').replace('+', ' +').split()
    return [(-1 if p[0] == '-' else 1, p[1:]) for p in partes]


def modelo():
    claves = {}
    filas = []
    fuentes = {}
    for pagina, lado, lineas in BALANCE:
        for i, (etiqueta, _, _, fuente) in enumerate(lineas, start=1):
            claves[etiqueta] = '%d%d%02d' % (pagina, lado, i)
            fuentes[etiqueta] = fuente

    # The sheet shows amounts on lines of levels 2 to 4 only (0 and 1 are headings), and a total reads
    # the detail lines' amounts: every total is written over its detail lines, a term that is itself a
    # total opened into its own terms with its sign.
    def hojas(fuente, signo=1):
        r = []
        for s, etiqueta in terminos(fuente):
            f = fuentes[etiqueta]
            if isinstance(f, str) and f != 'PYG':
                r += hojas(f, signo * s)
            else:
                r.append((signo * s, etiqueta))
        return r
    for pagina, lado, lineas in BALANCE:
        for i, (etiqueta, nivel, texto, fuente) in enumerate(lineas, start=1):
            sumaria, bloque, formula, pyg = None, 0, None, 0
            if fuente == 'PYG':
                sumaria, bloque, pyg = 'H', 7, 1
            elif isinstance(fuente, tuple):
                sumaria, bloque = fuente
            else:
                formula = ''.join(('-' if sg < 0 else '+') + claves[e] for sg, e in hojas(fuente)).lstrip('+')
            filas.append('  (%s, -999, %s, %s, %s, %s, %d, %s, %d, %d, %s, %d, %s, NULL, %d)' % (
                q(PLAN), q(GRUPO), q(MODELO), q('%02d' % i), n(sumaria), bloque, q(texto), pagina, lado,
                q(claves[etiqueta]), nivel, n(formula), pyg))
    s = ['-- The working-balance model of the general chart of accounts (2007): the balance sheet (page 1, assets\n'
         '-- on the left, equity and liabilities on the right) and the profit and loss account (page 2), each\n'
         '-- detail line a block of the audit-area lead schedules of "%s", the totals formulas over the\n'
         '-- lines\' keys. A system model: a firm saves it under another code to change it. Generated by\n'
         '-- db/fuentes/genera_plan.py.\n' % GRUPO,
         "INSERT IGNORE INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO, DESCRIPCION, "
         "BLOQUEO_SISTEMA, COMPRIMIDO) VALUES\n  (%s, -999, %s, %s, 'BTS', 1, 'BALANCE DE TRABAJO PGC 2007', 1, 0);\n"
         % (q(PLAN), q(GRUPO), q(MODELO)),
         'INSERT IGNORE INTO USU_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, SUMARIA_II, '
         'BLOQUE, DESCRIPCION, PAGINA, LADO, CONCATENADO, NIVEL, FORMULA, CONDICION, CTA_PYG) VALUES\n'
         + ',\n'.join(filas) + ';\n']
    escribe('08_balance_2007.sql', '\n'.join(s))


if __name__ == '__main__':
    plan()
    modelo()
