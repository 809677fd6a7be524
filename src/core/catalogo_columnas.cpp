#include "core/catalogo_columnas.h"

#include "core/bd_datos.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>

namespace {
constexpr int kFilasDesplegable = 8;

bool esComprimido(const QString& campo)
{
    return campo.toUpper() == QLatin1String("COMPRIMIDO");
}
}  // namespace

namespace catalogo {
QStringList columnasDeLista(const QString& listaColumnas)
{
    QStringList out;
    for (QString c : listaColumnas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        c = c.trimmed();
        if (c.size() >= 2 && (c.front() == QLatin1Char('\'') || c.front() == QLatin1Char('"')) && c.back() == c.front())
            c = c.mid(1, c.size() - 2).trimmed();
        if (!c.isEmpty())
            out << c;
    }
    return out;
}
}  // namespace catalogo

DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QStringList& columnas)
{
    Proceso p(QStringLiteral("Carga_Descripcion_Cabeceras"));
    DescripcionesColumnas out;
    QVector<QVariant> parametros{tabla.toUpper(), G_Usuario.NIVEL};
    QStringList marcas;
    for (const QString& c : columnas) {
        parametros << c.toUpper();
        marcas << QStringLiteral("?");
    }
    if (marcas.isEmpty())
        marcas << QStringLiteral("NULL");  // "in ()" is not SQL; no column asked finds no row
    const QString sql = QStringLiteral("select * from app_columnas where tabla = ? and nivel >= ? and columna in (") +
                        marcas.join(QLatin1Char(',')) + QStringLiteral(") order by orden");
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(sql, error, cursor::adOpenKeyset, cursor::adLockReadOnly, parametros);
    if (error != 0)
        return out;
    if (rs.Eof()) {
        MsgBox(QStringLiteral("Tabla ") + tabla + QStringLiteral(" sin descripciones."), Boton::Aceptar);
        return out;
    }
    for (; !rs.Eof(); rs.MoveNext())
        out.append({rs.Fields(QStringLiteral("COLUMNA")).toString(), rs.Fields(QStringLiteral("DESCRIPCION")).toString(),
                    rs.Fields(QStringLiteral("NIVEL")).toInt(), rs.Fields(QStringLiteral("AYUDA")).toString(),
                    rs.Fields(QStringLiteral("PROPIEDADES")).toString()});
    return out;
}

DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QString& listaColumnas)
{
    return Carga_Descripcion_Cabeceras(tabla, catalogo::columnasDeLista(listaColumnas));
}

QString Dame_Descripcion_Campo(const DescripcionesColumnas& descripciones, const QString& columna, bool& esClave)
{
    for (const DescripcionColumna& d : descripciones) {
        if (d.COLUMNA != columna)
            continue;
        esClave = d.PROPIEDADES == QLatin1String("PK");
        return d.DESCRIPCION.isEmpty() ? columna : d.DESCRIPCION;
    }
    return columna;
}

void Carga_Combo(MultiColumnCombo* combo, Recordset& rs, int)
{
    Proceso p(QStringLiteral("Carga_Combo"));
    Reloj reloj;
    const int campos = rs.FieldCount();
    QStringList cabeceras;
    for (int i = 0; i < campos; ++i) {
        const QString nombre = rs.Column(i).name;
        cabeceras << (esComprimido(nombre) ? QString() : nombre);
    }
    combo->clearRows();  // a reload replaces the earlier list
    combo->setColumns(cabeceras);
    for (int i = 0; i < campos; ++i)
        combo->setColumnHidden(i, esComprimido(rs.Column(i).name));
    const int mostrada = combo->objectName() == QLatin1String("CBB_Tipo_Ctas") ? 0 : 1;
    combo->setDisplayColumn(qMin(mostrada, qMax(0, campos - 1)));
    combo->setBoundColumn(0);
    combo->setColumnWidth(0, 70);
    combo->setColumnWidth(1, 200);

    // A COMPRIMIDO value stays out of its (hidden) cell so that the later columns keep their headers.
    int filas = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++filas) {
        QStringList valores;
        for (int i = 0; i < campos; ++i)
            valores << (esComprimido(rs.Column(i).name) ? QString() : rs.Fields(i).toString().trimmed());
        combo->addRow(valores);
    }
    combo->setMaxDropDownRows(filas <= kFilasDesplegable ? qMax(1, filas) : kFilasDesplegable);
}

bool Pon_Valor_Combo(MultiColumnCombo* combo, const QVariant& valor)
{
    Proceso p(QStringLiteral("Pon_Valor_Combo"));
    const QString texto = valor.toString();
    const int columna = combo->boundColumn();
    for (int r = 0; r < combo->rows(); ++r) {
        if (combo->cell(r, columna) == texto) {
            combo->setCurrentIndex(r);
            return true;
        }
    }
    return combo->selectByKey(texto.trimmed());
}
