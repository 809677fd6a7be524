#pragma once

#include <QString>

// Files in formats this machine has no program to write, built byte by byte for the reading tests.

// A legacy xls (BIFF8 in a compound file): sheet "Datos", A1 "cuenta", B1 1500.25, A2 570, B2 -30.
void writeLegacyXls(const QString& path);

// An OpenDocument spreadsheet: sheet "Balance", A1 "activo", B1 120.5, B2 the formula B1*2.
void writeOds(const QString& path);

// A file of the fixtures folder, written once by fixtures/regenerate.py with LibreOffice.
QString fixture(const char* name);
