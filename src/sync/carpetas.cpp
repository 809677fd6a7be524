#include "sync/carpetas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "sync/propiedad.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace sinc {
namespace {

bool mismaCarpeta(const Nodo_Carpeta& a, const Nodo_Carpeta& b)
{
    return a.REFERENCIA == b.REFERENCIA && a.NOMBRE == b.NOMBRE && a.NIVEL == b.NIVEL;
}

const Nodo_Carpeta* carpetaDeOrigen(const ListaCarpetas& origen, int id)
{
    for (const Nodo_Carpeta& f : origen)
        if (f.ID_Origen == id)
            return &f;
    return nullptr;
}

// Column names of the document table come from the server's own description of the origin row.
QString nombreColumna(const QString& n)
{
    QString c = n;
    c.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + c + QLatin1Char('`');
}

// The document's row at the origin; none for an identifier that is not a whole number (the server would
// otherwise read the number it starts with).
Recordset documentoEnOrigen(const Contexto& ctx, const QString& columnas, const QString& idDocumento)
{
    bool ok = false;
    const int id = idDocumento.trimmed().toInt(&ok);
    return ctx.origen->consulta(QStringLiteral("SELECT ") + columnas +
                                    QStringLiteral(" FROM PRO_DOCUMENTOS_FICHEROS "
                                                   "WHERE ID_PROYECTO = ? AND ID = ?"),
                                {ctx.proyecto, ok ? QVariant(id) : QVariant()});
}

}  // namespace

ReasignacionPadres Reasigna_Padres_a_Carpetas(const Contexto& ctx, const ListaCarpetas& origen,
                                              const ListaCarpetas& destino)
{
    ReasignacionPadres r;
    for (const Nodo_Carpeta& l : destino) {
        if (!l.creada || l.PADRE == 0)
            continue;  // read from the destination, or a top folder
        // Without a counterpart the folder goes to the top rather than under whatever destination folder
        // happens to carry the origin parent's number.
        const Nodo_Carpeta* padre = carpetaDeOrigen(origen, l.PADRE);
        const int nuevo = padre ? padre->ID_Destino : 0;
        if (nuevo == 0)
            r.sinPadre.push_back(l.ID_Destino);
        ctx.destino->ejecuta(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET PADRE = ? WHERE ID_PROYECTO = ? AND ID = ?"),
            {nuevo, ctx.proyecto, l.ID_Destino});
    }
    return r;
}

void Crea_Carpeta_En_Destino(const Contexto& ctx, Nodo_Carpeta& carpeta, ListaCarpetas& destino)
{
    const Recordset p =
        ctx.origen->consulta(QStringLiteral("SELECT ID_SISTEMA_REF FROM USU_PROYECTOS WHERE ID = ?"), {ctx.proyecto});
    if (p.Eof())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Error en sistema de referencias"));
    const int sistema = p.Fields(0).toInt();
    const int id = ctx.destino
                       ->consulta(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM PRO_DOCUMENTOS_CARPETAS "
                                                 "WHERE ID_PROYECTO = ?"),
                                  {ctx.proyecto})
                       .Fields(0)
                       .toInt();
    ctx.destino->ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE, COLOR, PADRE, "
                       "CLAVE, ORDEN, ORIGINAL, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN) "
                       "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, ?, ?)"),
        {id, ctx.proyecto, carpeta.REFERENCIA, carpeta.NIVEL, carpeta.NOMBRE, carpeta.PADRE, id, carpeta.ORDEN, sistema,
         QDate(2008, 1, 1), QDate(2222, 12, 31)});
    carpeta.ID_Destino = id;
    Nodo_Carpeta creada = carpeta;
    creada.creada = true;
    destino.push_back(creada);
}

void Carga_Estructuras_Arboles(Contexto& ctx)
{
    const auto lee = [&](Conexion& c, bool esOrigen) {
        ListaCarpetas l;
        const Recordset r =
            c.consulta(QStringLiteral("SELECT ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, PADRE FROM PRO_DOCUMENTOS_CARPETAS "
                                      "WHERE ID_PROYECTO = ? ORDER BY ID, ORDEN, NIVEL"),
                       {ctx.proyecto});
        for (long i = 0; i < r.RecordCount(); ++i) {
            Nodo_Carpeta n;
            (esOrigen ? n.ID_Origen : n.ID_Destino) = r.valor(i, 0).toInt();
            n.ORDEN = r.valor(i, 1).toInt();
            n.REFERENCIA = r.valor(i, 2).toString();  // null reads as ""
            n.NIVEL = r.valor(i, 3).toInt();
            n.NOMBRE = r.valor(i, 4).toString();
            n.PADRE = r.valor(i, 5).toInt();
            l.push_back(n);
        }
        return l;
    };
    ctx.carpetasOrigen = lee(*ctx.origen, true);
    ctx.carpetasDestino = lee(*ctx.destino, false);
    for (Nodo_Carpeta& o : ctx.carpetasOrigen) {
        // One destination folder per origin folder: two origin folders alike keep two destination folders,
        // so a later run finds each document where the first one put it.
        const auto par = std::find_if(ctx.carpetasDestino.begin(), ctx.carpetasDestino.end(),
                                      [&](const Nodo_Carpeta& d) { return d.ID_Origen == 0 && mismaCarpeta(o, d); });
        if (par != ctx.carpetasDestino.end()) {
            o.ID_Destino = par->ID_Destino;
            par->ID_Origen = o.ID_Origen;
        } else {
            if (ctx.aviso)
                ctx.aviso(QStringLiteral("Creando carpeta: ") + o.NOMBRE);
            Crea_Carpeta_En_Destino(ctx, o, ctx.carpetasDestino);
        }
    }
    if (ctx.aviso)
        ctx.aviso(QString());
    if (!Reasigna_Padres_a_Carpetas(ctx, ctx.carpetasOrigen, ctx.carpetasDestino).correcta())
        MsgBox(QStringLiteral("Error reasignado padres a las carpetas"), Boton::Aceptar, Icono::Critico);
}

DocumentoOrigen Busca_Carpeta_En_Donde_Se_Encuentra(const Contexto& ctx, const FilaElemento& fila,
                                                    const ListaCarpetas& destino, const QString& idDocumento)
{
    DocumentoOrigen d;
    const Recordset r = documentoEnOrigen(
        ctx, QStringLiteral("DETALLE, CARPETA, NOMBRE, IDDOC_DINAMICO, COD_FICHERO_1, REFERENCIA"), idDocumento);
    if (!r.Eof()) {
        d.encontrado = true;
        d.carpetaOrigen = r.Fields(QStringLiteral("CARPETA")).toInt();
        const auto texto = [](const QVariant& v) { return v.isNull() ? QStringLiteral("0") : v.toString(); };
        if (fila.grupoElemento == QLatin1String("GRUPO_PROGRAMAS_TAREAS")) {
            d.texto = texto(r.Fields(QStringLiteral("DETALLE")));
            d.nombre = texto(r.Fields(QStringLiteral("NOMBRE")));
        } else {
            d.texto = texto(r.Fields(QStringLiteral("NOMBRE")));
        }
        d.idDinamico = r.Fields(QStringLiteral("IDDOC_DINAMICO")).toString();
        d.codFichero = r.Fields(QStringLiteral("COD_FICHERO_1")).toInt();
    }
    if (d.carpetaOrigen == 0)
        return d;  // no folder: none at the destination either
    QSet<int> pares;
    for (const Nodo_Carpeta& l : destino)
        if (l.ID_Origen == d.carpetaOrigen && l.ID_Destino != 0)
            pares.insert(l.ID_Destino);
    if (pares.size() == 1)
        d.carpetaDestino = *pares.begin();
    d.carpetaAmbigua = pares.size() > 1;
    return d;
}

namespace {

// The first bis above `bis` that no document of the destination project holds with `referencia`: a copy
// never takes the reference and bis of another paper there.
int bisLibre(const Contexto& ctx, const QVariant& referencia, int bis)
{
    const Recordset usados = ctx.destino->consulta(
        QStringLiteral("SELECT DISTINCT BIS FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA <=> ? "
                       "AND BIS > ? ORDER BY BIS"),
        {ctx.proyecto, referencia, bis});
    int libre = bis + 1;
    for (long i = 0; i < usados.RecordCount() && usados.valor(i, 0).toInt() == libre; ++i)
        ++libre;
    return libre;
}

}  // namespace

DocumentoCreado Crea_Archivo_En_Carpeta(const Contexto& ctx, const FilaElemento& fila, const QString& idDocumento,
                                        int carpeta, int codFichero, bool siguienteBis)
{
    DocumentoCreado d;
    const Recordset o = documentoEnOrigen(ctx, QStringLiteral("*"), idDocumento);
    if (o.Eof())
        return d;  // gone from the origin: nothing to copy
    const int bis = o.Fields(QStringLiteral("BIS")).toInt();
    d.clave = o.Fields(QStringLiteral("REFERENCIA")).toString() + QLatin1Char('/') + QString::number(bis);
    d.id = Dame_Max_Id_Sinc(ctx, 'D', QStringLiteral("PRO_DOCUMENTOS_FICHEROS"));
    if (fila.codigoElemento == QLatin1String("TAREAS_PROGRAMAS")) {
        d.codFichero = 0;  // a work program's document has no stored file of its own
    } else if (o.Fields(QStringLiteral("TIPO")).toInt() == 15) {
        const QVariant propio = o.Fields(QStringLiteral("COD_FICHERO_1"));
        d.codFichero = propio.isNull() ? codFichero : propio.toInt();
    } else {
        d.codFichero = Dame_Max_Id_Sinc(ctx, 'D', QStringLiteral("PRO_FICHEROS"));
    }
    // The reference and bis are taken from their own columns, so a reference holding "/" stays whole.
    QStringList columnas;
    QStringList marcas;
    QVector<QVariant> valores;
    for (int i = 0; i < o.FieldCount(); ++i) {
        const QString n = o.Column(i).name.toUpper();
        QVariant v = o.Fields(i);
        if (n == QLatin1String("ID"))
            v = d.id;
        else if (n == QLatin1String("BIS"))
            v = siguienteBis ? bisLibre(ctx, o.Fields(QStringLiteral("REFERENCIA")), bis) : bis;
        else if (n == QLatin1String("CARPETA"))
            v = carpeta;
        else if (n == QLatin1String("COD_FICHERO_1"))
            v = d.codFichero;
        columnas << nombreColumna(o.Column(i).name);
        marcas << QStringLiteral("?");
        valores << v;
    }
    ctx.destino->ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (%1) VALUES (%2)")
                             .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                         valores);
    d.creado = true;
    return d;
}

QString Dame_Descripcion_Actual(Conexion& c, int proyecto, const QString& agno, int version)
{
    const Recordset r =
        c.consulta(QStringLiteral("SELECT DESCRIPCION_ACTUAL FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS "
                                  "WHERE ID_PROYECTO = ? AND AGNO_ACTUAL = ? AND VERSION_ACTUAL = ? AND ACTIVO = 1"),
                   {proyecto, agno, version});
    return r.Eof() ? QString() : r.Fields(0).toString();
}

}  // namespace sinc
