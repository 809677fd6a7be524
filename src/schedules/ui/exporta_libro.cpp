#include "schedules/ui/exporta_libro.h"

#include "core/mensajes.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"

#include <QDir>
#include <QFileInfo>

namespace exporta_libro {

QString nombrePropuesto(const QString& carpeta, const QString& codigo)
{
    return QDir::fromNativeSeparators(carpeta) + codigo + QStringLiteral(".xlsx");
}

std::optional<QString> exporta(const spreadsheet::SpreadsheetView& hoja, const QString& propuesto)
{
    const QFileInfo inicio(propuesto);
    const std::optional<QString> ruta = PideFichero(propuesto, QStringLiteral("Libros de Excel (*.xlsx *.xls)"), true,
                                                    inicio.absolutePath(), inicio.fileName());
    if (!ruta)
        return std::nullopt;
    try {
        if (!QDir().mkpath(QFileInfo(*ruta).absolutePath()))
            throw spreadsheet::Error(QStringLiteral("No se puede crear la carpeta ") + QFileInfo(*ruta).absolutePath());
        hoja.write(*ruta);
    } catch (const spreadsheet::Error& e) {
        MsgBox(QStringLiteral("Error al generar el fichero: ") + e.text(), Boton::Aceptar, Icono::Critico);
        return std::nullopt;
    }
    return ruta;
}

}  // namespace exporta_libro
