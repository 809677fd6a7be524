#include "core/ui/combos.h"

#include "core/errores.h"
#include "core/recordset.h"
#include "core/reloj.h"
#include "platform/widgets/multi_column_combo.h"

#include <QHash>

namespace {
constexpr int kFilasDesplegable = 8;

bool esComprimido(const QString& campo)
{
    return campo.toUpper() == QLatin1String("COMPRIMIDO");
}
}  // namespace

// A list's header in users' words: a field named in capitals ("DESCRIPCION_CORTA") reads "Descripción
// corta"; a name the statement gives in users' words is kept; a field without a name of words (an
// expression such as "1") is not headed. "ID" stays as the key's usual header.
QString cabeceraDeCampo(const QString& campo)
{
    static const QHash<QString, QString> palabras = {
        {QStringLiteral("AGNO"), QStringLiteral("año")},           {QStringLiteral("CATEGORIA"), QStringLiteral("categoría")},
        {QStringLiteral("COD"), QStringLiteral("código")},         {QStringLiteral("CODIGO"), QStringLiteral("código")},
        {QStringLiteral("DESCRIPCION"), QStringLiteral("descripción")}, {QStringLiteral("NUMERO"), QStringLiteral("número")},
        {QStringLiteral("RAZON"), QStringLiteral("razón")},        {QStringLiteral("TELEFONO"), QStringLiteral("teléfono")},
        {QStringLiteral("VERSION"), QStringLiteral("versión")},
    };
    bool letras = false;
    for (const QChar c : campo) {
        if (c.isLower())
            return campo;
        letras = letras || c.isLetter();
    }
    if (!letras)
        return {};
    if (campo == QLatin1String("ID"))
        return campo;
    QStringList texto;
    for (const QString& p : campo.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        texto << palabras.value(p, p.toLower());
    QString cabecera = texto.join(QLatin1Char(' '));
    if (!cabecera.isEmpty())
        cabecera[0] = cabecera[0].toUpper();
    return cabecera;
}

void Carga_Combo(MultiColumnCombo* combo, Recordset& rs, int)
{
    Proceso p(QStringLiteral("Carga_Combo"));
    Reloj reloj;
    const int campos = rs.FieldCount();
    QStringList cabeceras;
    for (int i = 0; i < campos; ++i) {
        const QString nombre = rs.Column(i).name;
        cabeceras << (esComprimido(nombre) ? QString() : cabeceraDeCampo(nombre));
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
