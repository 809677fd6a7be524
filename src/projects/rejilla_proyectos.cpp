#include "projects/rejilla_proyectos.h"

#include "core/conexion.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace rejilla_proyectos {

int iconoEstado(const QVariant& situacion)
{
    const QString s = situacion.isNull() ? QString() : situacion.toString();
    if (s == QLatin1String("S"))
        return 2;
    if (s == QLatin1String("L"))
        return 1;
    if (s == QLatin1String("N"))
        return 3;
    return 0;
}

namespace {

// The name a code stands for, read once per code; empty when no row holds it.
class Nombres {
public:
    explicit Nombres(Conexion& con)
        : con_(con)
    {
    }

    QString de(const QString& campo, const QString& codigo)
    {
        const QString clave = campo + QLatin1Char('\n') + codigo;
        auto it = cache_.constFind(clave);
        if (it != cache_.constEnd())
            return *it;
        return cache_.insert(clave, lee(campo, codigo)).value();
    }

private:
    QString lee(const QString& campo, const QString& codigo)
    {
        if (campo == QLatin1String("CLIENTE")) {
            Recordset rs =
                con_.consulta(QStringLiteral("SELECT NOMBRE, APELLIDOS, RAZON_SOCIAL, TIPO FROM USU_CLIENTES "
                                             "WHERE ID = ?"),
                              {codigo});
            if (rs.Eof())
                return {};
            if (rs.Fields(3).toString() == QLatin1String("S"))
                return rs.Fields(2).toString();
            return rs.Fields(0).toString() + QLatin1Char(' ') + rs.Fields(1).toString();
        }
        // The project window stores a province's CODIGO, so that is what the province is found by.
        const char* sql = campo == QLatin1String("TIPO_TRABAJO")
                              ? "SELECT DESCRIPCION FROM USU_TIPOS_TRABAJO WHERE ID = ?"
                          : campo == QLatin1String("PLAN_CONTABLE_INICIAL")
                              ? "SELECT NOMBRE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO = ? ORDER BY ID_PROYECTO"
                              : "SELECT PROVINCIA FROM USU_PROVINCIAS WHERE CODIGO = ?";
        Recordset rs = con_.consulta(QString::fromLatin1(sql), {codigo});
        return rs.Eof() || rs.Fields(0).isNull() ? QString() : rs.Fields(0).toString();
    }

    Conexion& con_;
    QHash<QString, QString> cache_;
};

QString textoRejillaProyectos(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

}  // namespace

Tabla Carga_Grid(Conexion& con, Recordset& reg, const DescripcionesColumnas& descripciones)
{
    Tabla t;
    QStringList campos;
    for (int i = 0; i < reg.FieldCount(); ++i) {
        const QString campo = reg.Column(i).name;
        campos << campo;
        bool clave = false;
        QString cabecera = Dame_Descripcion_Campo(descripciones, campo, clave);
        if (cabecera == QLatin1String("RAZON_SOCIAL"))
            cabecera = QStringLiteral("Auditor");
        t.cabeceras << cabecera;
        t.ocultas << clave;
    }
    Nombres nombres(con);
    for (; !reg.Eof(); reg.MoveNext()) {
        QVector<Celda> fila;
        for (int i = 0; i < campos.size(); ++i) {
            const QString& campo = campos.at(i);
            const QVariant v = reg.Fields(i);
            if (campo == QLatin1String("SITUACION"))
                fila << Celda{QString(), iconoEstado(v)};
            else if (campo == QLatin1String("CLIENTE") || campo == QLatin1String("TIPO_TRABAJO") ||
                     campo == QLatin1String("PLAN_CONTABLE_INICIAL") || campo == QLatin1String("PROVINCIA"))
                fila << Celda{v.isNull() ? QString() : nombres.de(campo, v.toString())};
            else
                fila << Celda{textoRejillaProyectos(v)};
        }
        t.filas << fila;
    }
    return t;
}

}  // namespace rejilla_proyectos
