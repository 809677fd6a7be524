#include "dyndocs/marcos_grid.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "dyndocs/consultas_dinamicas.h"

#include <QMap>

namespace marcos_grid {

namespace {

constexpr int kMarcoAltoFila = 400;  // twips of one grid row at the 10-point font, its padding included

int marcoEntero(const QVariant& v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("No coinciden los tipos"));
    return n;
}

// The leading whole number of a text ("300px" gives 300), 0 when there is none.
int marcoNumeroInicial(const QString& t)
{
    int i = 0;
    const QString s = t.trimmed();
    while (i < s.size() && (s[i].isDigit() || (i == 0 && s[i] == u'-')))
        ++i;
    return s.left(i).toInt();
}

struct DefinicionMarco {
    int cols = 0;
    int tamano = 0;
    int filas = 0;
    QString notas, ayudas, tipoCols, altoCab, programacion, cabFilas;
    QMap<int, QString> ayudaCol, tipoCol, valoresCol;
    QMap<int, int> anchoCol;
};

DefinicionMarco marcoLeeDetalle(Conexion& con, const QString& codigo, const QDate& hoy)
{
    DefinicionMarco d;
    Recordset rs = con.consulta(QStringLiteral("SELECT PROPIEDAD, ELEMENTO, APLICA_A, VALOR FROM APP_FRAMES_DETALLE "
                                               "WHERE CODIGO = ? ORDER BY PROPIEDAD, ELEMENTO"),
                                {codigo});
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(3).isNull())
            continue;
        const QString clave = rs.Fields(0).toString();
        const QString aplica = rs.Fields(2).toString();
        const QString valor = rs.Fields(3).toString();
        if (aplica == QLatin1String("GRID")) {
            if (clave == QLatin1String("COLS"))
                d.cols = marcoEntero(valor);
            else if (clave == QLatin1String("NOTAS"))
                d.notas = valor;
            else if (clave == QLatin1String("AYUDAS"))
                d.ayudas = valor;
            else if (clave == QLatin1String("TIPO_COLS"))
                d.tipoCols = valor;
            else if (clave == QLatin1String("ALTO_CAB"))
                d.altoCab = valor;
            else if (clave == QLatin1String("PROGRAMACION"))
                d.programacion = valor;
            else if (clave == QStringLiteral("TAMAÑO_LETRA"))
                d.tamano = marcoEntero(valor);
            else if (clave == QLatin1String("FILAS"))
                d.filas = marcoEntero(valor);
            else if (clave == QLatin1String("CAB_FILAS_COMPACTA"))
                d.cabFilas = valor;
            else if (clave != QLatin1String("FIXED_COLS"))
                MsgBox(QStringLiteral("PROPIEDAD GRID NO DEFINIDA ->") + clave, Boton::Aceptar, Icono::Ninguno,
                       QString());
        } else if (aplica == QLatin1String("COL")) {
            const int k = rs.Fields(1).toInt();
            if (clave == QLatin1String("AYUDA_COL"))
                d.ayudaCol[k] = valor;
            else if (clave == QLatin1String("TIPO_COL"))
                d.tipoCol[k] = valor;
            else if (clave == QLatin1String("VALORES_COL"))
                d.valoresCol[k] = consultas_dinamicas::Dame_Valores_Columna(con, valor, hoy);
            else if (clave == QLatin1String("ANCHO_COL"))
                d.anchoCol[k] = marcoEntero(valor);
            else
                MsgBox(QStringLiteral("NO DEFINIDO DETALLE -> PROPIEDAD para: ") + clave, Boton::Aceptar,
                       Icono::Ninguno, QString());
        } else if (aplica != QLatin1String("FILA")) {
            MsgBox(QStringLiteral("NO DEFINIDO DETALLE -> APLICA_A para:") + aplica, Boton::Aceptar, Icono::Ninguno,
                   QString());
        }
    }
    return d;
}

}  // namespace

QVector<FilaMarco> Busca_Frame(Conexion& con, const QString& tipo, const QDate& hoy)
{
    QVector<FilaMarco> filas;
    Recordset rs = con.consulta(QStringLiteral("SELECT PROPIEDADES, TEXTO, ORDEN FROM APP_FRAMES WHERE TIPO = ? "
                                               "AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY ORDEN"),
                                {tipo, hoy});
    for (; !rs.Eof(); rs.MoveNext())
        filas.push_back({rs.Fields(0), rs.Fields(1), rs.Fields(2).toInt()});
    return filas;
}

std::optional<MallaGrid> Ajusta_Grid_Frame(Conexion& con, const QVector<FilaMarco>& filas, const QDate& hoy)
{
    const QVariant props = filas.isEmpty() ? QVariant() : filas.front().PROPIEDADES;
    DefinicionMarco d;
    const QString primera = props.toString();
    if (!props.isNull() && primera.startsWith(QLatin1String("DETALLE:"))) {
        const QString codigo = Dame_Propiedad(QStringLiteral("DETALLE:"), primera);
        if (!codigo.isEmpty())
            d = marcoLeeDetalle(con, codigo, hoy);
    }
    if (d.cols <= 0) {
        MsgBox(QStringLiteral("GRID sin definir columnas:") + primera, Boton::Aceptar, Icono::Ninguno, QString());
        return std::nullopt;
    }
    const int n = d.cols;
    MallaGrid g;
    g.redimensiona(d.filas > 0 ? d.filas : 1, n + 1);
    g.tamanoLetra = d.tamano ? d.tamano : 10;
    g.notas = d.notas == QLatin1String("S");
    g.programacion = d.programacion;
    g.altoCabecera = d.altoCab.isEmpty() ? 0 : marcoNumeroInicial(d.altoCab);
    int j = 0;
    for (const FilaMarco& f : filas) {
        if (f.TEXTO.isNull())
            continue;
        const QString texto = f.TEXTO.toString();
        if (f.ORDEN < 10) {
            const QStringList cab = texto.split(u'$');
            for (int k = 1; k <= n + 1; ++k)
                g.texto[0][k - 1] = cab.value(k - 1);
        } else {
            ++j;
            g.redimensiona(j + 1, n + 1);  // the lines set the row count, whatever FILAS said
            g.texto[j][0] = texto;
            if (!d.ayudas.isEmpty()) {
                const QString p = f.PROPIEDADES.toString();
                const QString ayuda = p.trimmed().isEmpty() ? d.ayudas : Dame_Propiedad(QStringLiteral("AYUDA:"), p);
                if (!ayuda.isEmpty()) {
                    g.texto[j][n] = ayuda;
                    g.ayudaFila[j] = ayuda;
                }
            }
        }
    }
    if (!d.cabFilas.isEmpty()) {
        const QStringList etiquetas = d.cabFilas.split(u'$');
        for (int r = 1; r < g.filas; ++r)
            g.texto[r][0] = etiquetas.value(r - 1);
    }
    if (g.filas == 1) {
        g.redimensiona(2, n + 1);
        g.texto[1][0] = QStringLiteral("Nueva Fila");
    }
    for (int k = 1; k <= n; ++k) {
        ColumnaMarco& c = g.columna[k];
        c.ayuda = d.ayudaCol.value(k);
        c.ancho = d.anchoCol.value(k);
        c.esAyuda = g.columnaDeAyuda(k);
        if (c.esAyuda)
            continue;
        c.tipo = d.tipoCol.value(k, d.tipoCols.isEmpty() ? QStringLiteral("BOL") : d.tipoCols);
        if (c.tipo == QLatin1String("CBB"))
            c.lista = d.valoresCol.value(k);
    }
    g.columna[0].ancho = d.anchoCol.value(0);
    return g;
}

int altoGrid(const MallaGrid& g)
{
    const int fila = kMarcoAltoFila * g.tamanoLetra / 10;
    int alto = g.altoCabecera > 0 ? g.altoCabecera : fila;
    for (int r = 1; r < g.filas; ++r) {
        const int lineas = 1 + static_cast<int>(g.texto[r][0].size() / 60);
        alto += fila * lineas;
    }
    return alto + 100;
}

bool Carga_Datos_MI_GRID(Conexion& con, const QString& tabla, const QString& proyecto, MallaGrid& g)
{
    if (tabla != QLatin1String("RIESGOS"))
        return false;
    static const QStringList kAserciones{
        QStringLiteral("Existencia"), QStringLiteral("Derechos y obligaciones (Balance) / Acaecimiento (PyG)"),
        QStringLiteral("Integridad"), QStringLiteral("Valoración (Balance) / Medición (PyG)"),
        QStringLiteral("Clasificación y presentación")};
    Recordset rs = con.consulta(QStringLiteral("SELECT TIPO_DE_RIESGO, DESCRIPCION_CORTA, EFECTO, CUENTAS_PARTIDAS, "
                                               "RESPUESTA FROM PRO_RIESGOS WHERE ID_PROYECTO = ? ORDER BY ID"),
                                {proyecto});
    const long n = rs.RecordCount();
    g.redimensiona(static_cast<int>(n) + 2, std::max(g.columnas, 6));
    int r = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++r;
        const QVariant tipo = rs.Fields(0);
        if (!tipo.isNull())
            g.texto[r][1] =
                tipo.toString() == QLatin1String("I") ? QStringLiteral("Inherente") : QStringLiteral("De control");
        g.texto[r][2] = rs.Fields(1).toString();
        const QVariant efecto = rs.Fields(2);
        if (!efecto.isNull())
            g.texto[r][3] = efecto.toString() == QLatin1String("A") ? QStringLiteral("Cuentas anuales (CCAA)")
                                                                    : QStringLiteral("Cuentas específicas de (CCAA)");
        QStringList nombres;
        for (const QString& entrada : rs.Fields(3).toString().split(u'#')) {
            const int codigo = entrada.section(u'$', 4, 4).toInt();
            if (codigo >= 1 && codigo <= 5 && entrada.section(u'$', 4, 4) == QString::number(codigo))
                nombres << kAserciones[codigo - 1];
        }
        g.texto[r][4] = nombres.join(QStringLiteral("; "));
        g.texto[r][5] = rs.Fields(4).toString();
    }
    g.noEditable = true;
    return true;
}

}  // namespace marcos_grid
