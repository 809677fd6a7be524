#include "documents/papeles_rtf.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/recordset.h"
#include "documents/plantillas_documentos.h"

#include <QHash>
#include <QSet>

namespace papeles_rtf {

namespace {

bool enlaceConocido(const QString& item)
{
    const QString tipo = item.left(3);
    return tipo == QLatin1String("TAR") || tipo == QLatin1String("PTO") || tipo == QLatin1String("REF");
}

}  // namespace

QStringList leeEnlaces(const QVariant& lista)
{
    QStringList r;
    if (lista.isNull())
        return r;
    for (const QString& item : lista.toString().split(u'#'))
        if (enlaceConocido(item))
            r << item;
    return r;
}

QString uneEnlaces(const QStringList& enlaces)
{
    return enlaces.join(u'#');
}

QString identificadorTarea(const QString& prefijo, int numero, const QString& proyecto, const QDateTime& momento)
{
    return prefijo + u'-' + QString::number(numero) + u'|' + proyecto + u'|' +
           momento.toString(QStringLiteral("HHmmssddMMyyyy"));
}

std::optional<PapelGuardado> leePapel(Conexion& con, int proyecto, int id)
{
    const Recordset doc = con.consulta(
        QStringLiteral("SELECT COD_FICHERO_1, IDDOC_DINAMICO, REFERENCIA, BIS, NOMBRE FROM PRO_DOCUMENTOS_FICHEROS "
                       "WHERE ID = ? AND ID_PROYECTO = ?"),
        {id, proyecto});
    if (doc.RecordCount() == 0)
        return std::nullopt;
    PapelGuardado p;
    p.enlaces = leeEnlaces(doc.valor(0, 1));
    p.referencia = doc.valor(0, 2).toString();
    p.bis = doc.valor(0, 3).toInt();
    p.nombre = doc.valor(0, 4).toString();
    const Recordset f =
        con.consulta(QStringLiteral("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                     {doc.valor(0, 0), proyecto});
    if (f.RecordCount() > 0) {
        p.conFichero = true;
        p.rtf = f.valor(0, 0).toByteArray();
    }
    return p;
}

QString guardaSobreOriginal(Conexion& con, int proyecto, int id, const QByteArray& rtf, const QStringList& enlaces)
{
    Transaccion t(con);
    const Recordset doc =
        con.consulta(QStringLiteral("SELECT COD_FICHERO_1, REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS "
                                    "WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
                     {id, proyecto});
    if (doc.RecordCount() == 0)
        return QStringLiteral("El documento ya no existe en el proyecto: no se ha grabado.");
    const Recordset copia = con.consulta(
        QStringLiteral("SELECT 1 FROM PRO_SINCRONIZACION WHERE REFERENCIA = ? AND ID_PROYECTO = ? AND ESTADO = 'C'"),
        {doc.valor(0, 1).toString() + u'/' + QString::number(doc.valor(0, 2).toInt()), proyecto});
    if (copia.RecordCount() > 0)
        return QStringLiteral("El documento es una copia: no se puede grabar sobre el original.");
    const long long filas =
        con.ejecuta(QStringLiteral("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                    {rtf, doc.valor(0, 0), proyecto});
    const Recordset hay = con.consulta(QStringLiteral("SELECT 1 FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                                       {doc.valor(0, 0), proyecto});
    if (filas == 0 && hay.RecordCount() == 0)
        return QStringLiteral("El documento no tiene fichero guardado: no se ha grabado.");
    con.ejecuta(
        QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET IDDOC_DINAMICO = ? WHERE ID = ? AND ID_PROYECTO = ?"),
        {uneEnlaces(enlaces), id, proyecto});
    t.commit();
    return {};
}

Rechazo compruebaPapel(Conexion& con, int proyecto, const NuevoPapel& p, bool conCarpeta)
{
    if (p.nombre.isEmpty() || p.referencia.isEmpty())
        return {QStringLiteral("Debe de indicar nombre y referencia")};
    if (conCarpeta) {
        bool ok = false;
        const int carpeta = p.carpeta.toInt(&ok);
        const bool existe =
            ok && con.consulta(QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ?"),
                               {carpeta, proyecto})
                          .RecordCount() > 0;
        if (!existe)
            return {QStringLiteral("Debe de indicar una carpeta destino correcta")};
    }
    if (p.referencia.contains(u'/'))
        return {QStringLiteral("Carácter '/' no permitido."), true};
    return {};
}

PapelCreado guardaEnProyecto(Conexion& con, int proyecto, const NuevoPapel& p)
{
    PapelCreado r;
    r.rechazo = compruebaPapel(con, proyecto, p, true);
    if (!r.rechazo.mensaje.isEmpty())
        return r;
    if (documentos_proyecto::mayorBis(con, proyecto, p.referencia)) {
        r.conBis = true;
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia, se le insertara con referencia BIS"));
    }
    documentos_proyecto::NuevoDocumento d;
    d.referencia = p.referencia;
    d.nombre = p.nombre;
    d.tipo = p.tipo;
    d.carpeta = p.carpeta.toInt();
    d.codigo = 0;
    d.categoria = p.categoria;
    d.idioma = p.idioma;
    d.origen = p.origen;
    if (!p.enlaces.isEmpty())
        d.iddocDinamico = uneEnlaces(p.enlaces);
    std::optional<documentos_proyecto::FicheroNuevo> fichero;
    if (p.tipo != nodos_proyecto::kTipoFisico)
        fichero = documentos_proyecto::FicheroNuevo{p.nombre + kSufijoFichero, p.rtf, 0};
    r.documento = documentos_proyecto::creaDocumento(con, proyecto, d, fichero);
    r.conBis = r.documento.bis > 0;  // the bis the transaction gave, not the look before it
    r.textoNodo = nodos_proyecto::textoDocumento(p.referencia, r.documento.bis, p.nombre);
    return r;
}

PlantillaCreada guardaComoPlantilla(Conexion& con, const NuevoPapel& p)
{
    PlantillaCreada r;
    r.rechazo = compruebaPapel(con, 0, p, false);
    if (!r.rechazo.mensaje.isEmpty())
        return r;
    plantillas_documentos::Plantilla t;
    t.nombre = p.nombre;
    t.referencia = p.referencia;
    t.tipoDoc = p.tipo;
    if (p.categoria.isValid())
        t.categoria = p.categoria.toInt();
    if (p.idioma.isValid())
        t.idioma = p.idioma.toInt();
    if (p.origen.isValid())
        t.origen = p.origen.toInt();
    t.activo = true;
    r.id =
        plantillas_documentos::grabar(con, t, plantillas_documentos::FicheroPlantilla{p.nombre + kSufijoFichero, p.rtf})
            .idPlantilla;
    return r;
}

QList<NodoCarpeta> carpetasProyecto(Conexion& con, int proyecto)
{
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT ID, CLAVE, PADRE, NIVEL, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
                                    "WHERE ID_PROYECTO = ? ORDER BY NIVEL, ID"),
                     {proyecto});
    // PADRE names a first-level parent by its ID and a deeper one by its CLAVE.
    QHash<QString, QString> nodoDeClave;  // "n<NIVEL>:<ID or CLAVE>" -> node key
    QList<NodoCarpeta> r;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        const int nivel = rs.valor(i, 3).toInt();
        const QString id = rs.valor(i, 0).toString();
        const QString propia = nivel <= 1 ? id : rs.valor(i, 1).toString();
        if (rs.valor(i, 4).toString() == nodos_proyecto::kReferenciaSistema)
            continue;
        NodoCarpeta n;
        n.clave = u'C' + id;
        n.texto = u'[' + rs.valor(i, 4).toString() + QStringLiteral("] - ") + rs.valor(i, 5).toString();
        if (nivel > 1) {
            n.padre = nodoDeClave.value(QStringLiteral("n%1:%2").arg(nivel - 1).arg(rs.valor(i, 2).toString()));
            if (n.padre.isEmpty())
                continue;  // under a system folder, or its parent is gone
        }
        nodoDeClave.insert(QStringLiteral("n%1:%2").arg(nivel).arg(propia), n.clave);
        r << n;
    }
    return r;
}

QList<std::pair<QString, QString>> lista(Conexion& con, Lista l)
{
    QString sql;
    switch (l) {
        case Lista::Tipos:
            sql = QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS WHERE ID > 5 ORDER BY ID");
            break;
        case Lista::Categorias:
            sql = QStringLiteral("SELECT ID, CATEGORIA FROM APP_DOCUMENTOS_CATEGORIAS ORDER BY ID");
            break;
        case Lista::Idiomas:
            sql = QStringLiteral("SELECT ID, IDIOMA FROM APP_DOCUMENTOS_IDIOMAS ORDER BY ID");
            break;
        case Lista::Origenes:
            sql = QStringLiteral("SELECT ID, ORIGEN FROM APP_DOCUMENTOS_ORIGEN ORDER BY ID");
            break;
    }
    const Recordset rs = con.consulta(sql);
    QList<std::pair<QString, QString>> r;
    for (int i = 0; i < rs.RecordCount(); ++i)
        r.append({rs.valor(i, 0).toString().trimmed(), rs.valor(i, 1).toString().trimmed()});
    return r;
}

std::optional<QString> extremoLejano(Conexion& con, int proyecto, int id, const QString& enlace)
{
    const Recordset rs = con.consulta(
        QStringLiteral(
            "SELECT REFERENCIA, COL_DOC FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ? AND TIPO_DOC = 'RTF_EDIT' "
            "AND HOJA_DOC = ? AND REF_DOC = ?"),
        {proyecto, id, enlace});
    if (rs.RecordCount() == 0) {
        MsgBox(QStringLiteral("Sin referencia."));
        return std::nullopt;
    }
    if (rs.valor(0, 0).isNull()) {
        MsgBox(QStringLiteral("Referencia nula."));
        return std::nullopt;
    }
    const QString referencia = rs.valor(0, 0).toString();
    return rs.valor(0, 1).toInt() == 1 ? referencia.section(u'%', 1) : referencia.section(u'%', 0, 0);
}

void borraTarea(Conexion& con, int proyecto, const QString& enlace)
{
    con.ejecuta(QStringLiteral("DELETE FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?"), {proyecto, enlace});
}

bool existeTarea(Conexion& con, int proyecto, const QString& enlace)
{
    return con.consulta(QStringLiteral("SELECT 1 FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?"), {proyecto, enlace})
               .RecordCount() > 0;
}

OrigenRtf& origenPendiente()
{
    static OrigenRtf o;
    return o;
}

}  // namespace papeles_rtf
