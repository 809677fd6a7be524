#!/usr/bin/env python3
"""Writes the seeds of the workbook fuzz targets from the test fixtures: each xlsx and ods both as the
file itself and as the target's list of parts ("@@ name" lines between \\x01 separators), and a few csv."""
import glob
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', '..', '..', 'tests', 'platform', 'spreadsheet', 'fixtures')


def main():
    for kind in ('xlsx', 'ods'):
        out = os.path.join(HERE, 'seeds', kind)
        os.makedirs(out, exist_ok=True)
        for path in sorted(glob.glob(os.path.join(FIXTURES, '*.' + kind))):
            name = os.path.basename(path)
            data = open(path, 'rb').read()
            if len(data) <= 65536:
                open(os.path.join(out, name), 'wb').write(data)
            try:
                with zipfile.ZipFile(path) as z:
                    parts = b''.join(b'\x01@@ ' + i.filename.encode() + b'\n' + z.read(i) for i in z.infolist())
            except Exception:
                continue
            if len(parts) <= 65536:
                open(os.path.join(out, name + '.parts'), 'wb').write(parts)
    out = os.path.join(HERE, 'seeds', 'csv')
    os.makedirs(out, exist_ok=True)
    samples = {
        'saldos.csv': 'cuenta,saldo\n570,1500.25\n572,-30\n',
        'comillas.csv': '"a,b","c""d"\n"línea\nsegunda",1e308\n,,,\n',
        'punto_coma.csv': 'cuenta;saldo\r\n570;1.500,25\r\n',
    }
    for name, text in samples.items():
        open(os.path.join(out, name), 'w').write(text)


if __name__ == '__main__':
    main()
