// The formula bench's child: loads one workbook (its formulas computed as the file is opened), checks every
// value and ends; its exit status says whether they held. A process of its own that links only the
// spreadsheet library, as the reading of a workbook needs, and writes its own peak memory to a file.
//   formula_carga <workbook> <lines> <peak file>
#include "../formula_papel.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const spreadsheet::Workbook b = spreadsheet::loadWorkbook(QString::fromLocal8Bit(argv[1])).workbook;
    const bool right = formula_papel::check(b, QByteArray(argv[2]).toInt());
    formula_papel::writePeak(QString::fromLocal8Bit(argv[3]));
    return right ? 0 : 1;
}
