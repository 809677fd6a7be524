#include "linkdocs/fusionados.h"

#include "core/conexion.h"
#include "core/tipos_documento.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace fusionados {

QString nombreLibro(const QString& nombre)
{
    QString n = QFileInfo(QString(nombre).replace(u'\\', u'/')).fileName().trimmed();
    static const QRegularExpression kLibro(QStringLiteral("\\.xlsx?$"), QRegularExpression::CaseInsensitiveOption);
    n.remove(kLibro);
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("libro");
    return n + QStringLiteral(".xlsx");
}

QString nombreDatos(Conexion& con, int fusionadoOrigen, const QString& plantilla)
{
    QString nombre = plantilla;
    if (fusionadoOrigen != 0) {
        Recordset rs = con.consulta(QStringLiteral("SELECT FICHERO_DATOS FROM USU_DOCUMENTOS_FUSIONADOS WHERE ID = ?"),
                                    {fusionadoOrigen});
        if (!rs.Eof() && !rs.Fields(0).isNull() && !rs.Fields(0).toString().trimmed().isEmpty())
            nombre = rs.Fields(0).toString();
    }
    return nombreLibro(nombre);
}

QString textoFusionado(const QString& datos, const QString& plantilla)
{
    return datos == plantilla ? datos : datos + QStringLiteral("    (ORG:") + plantilla + u')';
}

bool esPrograma(const QByteArray& bytes, const QString& nombre)
{
    return !tipos_documento::conocido(bytes, nombre);
}

}  // namespace fusionados
