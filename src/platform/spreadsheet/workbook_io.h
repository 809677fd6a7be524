#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>

namespace spreadsheet {

struct LoadResult {
    Workbook workbook;
    // How a legacy .xls was read, and why the computation of its formulas stopped if it did (their cells
    // then show the results the file stored); empty otherwise.
    QString note;
};

// Reads an xlsx, ods, csv or legacy xls file, recognised by its content rather than its name, and computes
// every formula. A legacy xls goes through LibreOffice when it is installed (everything it converts) and is
// otherwise read as values only; `note` says which. Raises Error when the file cannot be read.
LoadResult loadWorkbook(const QString& path);

// Writes the whole workbook as an xlsx file, whatever the name's extension: values, formulas with their
// computed results, formats, column widths, row heights, merged ranges, print areas and page set-up.
// Raises Error when the file cannot be written.
void saveWorkbook(const Workbook& book, const QString& path);

// The two routes of a legacy xls, open to tests. `convertWithOffice` returns the path of the converted xlsx
// in `outDir`, or an empty string when no LibreOffice is installed.
QString convertWithOffice(const QString& path, const QString& outDir);
// Raises Error when the legacy xls at `path` is damaged or cut short: a compound file whose allocation
// table, directory or workbook stream reach beyond its end, or that holds no workbook stream. Run before
// either route, so that a damaged file is named as such rather than read as whatever is left.
void checkLegacyXls(const QString& path);
Workbook readXlsValues(const QString& path);

// Reads an xlsx, ods or csv file through orcus; `kind` is "xlsx", "ods" or "csv".
Workbook readWithOrcus(const QString& path, const QString& kind);

}  // namespace spreadsheet
