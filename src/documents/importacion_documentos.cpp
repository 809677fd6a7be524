#include "documents/importacion_documentos.h"

#include "core/conexion.h"
#include "documents/documentos_proyecto.h"
#include "documents/firmas_documento.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace importacion_documentos {

const QString kErrorApertura = QStringLiteral(
    "Error abriendo el fichero, asegurese que el fichero esta en la ubicación indicada y no esta abierto");

namespace {

// A code-list identifier as the row takes it: NULL when none was chosen.
QVariant codigoLista(const QString& id)
{
    const QString t = id.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
}

QString textoLocalizacion(int idFichero)
{
    return QStringLiteral("Error localizando fichero actual en Pro_Documentos_Ficheros (%1)").arg(idFichero);
}

QList<std::pair<QString, QString>> paresDe(const Recordset& r)
{
    QList<std::pair<QString, QString>> l;
    for (long i = 0; i < r.RecordCount(); ++i)
        l.append({r.valor(i, 0).toString(), r.valor(i, 1).toString()});
    return l;
}

}  // namespace

QList<std::pair<QString, QString>> tiposDocumento(Conexion& con, bool conFisico)
{
    return paresDe(
        con.consulta(conFisico ? QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS WHERE ID > 5")
                               : QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS WHERE ID > 5 AND ID < 999")));
}

QList<std::pair<QString, QString>> codigos(Conexion& con, Lista lista)
{
    switch (lista) {
        case Lista::Categorias:
            return paresDe(con.consulta(QStringLiteral("SELECT ID, CATEGORIA FROM APP_DOCUMENTOS_CATEGORIAS")));
        case Lista::Idiomas:
            return paresDe(con.consulta(QStringLiteral("SELECT ID, IDIOMA FROM APP_DOCUMENTOS_IDIOMAS")));
        case Lista::Origenes:
            break;
    }
    return paresDe(con.consulta(QStringLiteral("SELECT ID, ORIGEN FROM APP_DOCUMENTOS_ORIGEN")));
}

QString filtroTipo(Conexion& con, const QString& tipo)
{
    const QString todos = QStringLiteral("Todos los ficheros (*)");
    bool numero = false;
    const long long id = tipo.trimmed().toLongLong(&numero);
    if (!numero)
        return todos;
    const Recordset r =
        con.consulta(QStringLiteral("SELECT TIPO, EXTENSION FROM APP_TIPOS_FICHEROS WHERE ID = ?"), {id});
    const QString ext = r.RecordCount() == 0 ? QString() : r.valor(0, 1).toString().trimmed();
    if (ext.isEmpty() || ext == QLatin1String("*"))
        return todos;
    // Names are case-sensitive here, and ".xls" covers the ".xlsx" of today's workbooks (".doc" ".docx").
    return QStringLiteral("%1 (*.%2* *.%3*)").arg(r.valor(0, 0).toString(), ext.toLower(), ext.toUpper());
}

std::optional<Fichero> leeFichero(const QString& ruta, const QString& nombre)
{
    if (ruta.isEmpty())
        return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Fichero r{nombre.isEmpty() ? QFileInfo(ruta).fileName() : nombre, f.readAll()};
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return r;
}

Resultado guardaDocumento(Conexion& con, int proyecto, const DatosDocumento& d, const std::optional<Fichero>& fichero)
{
    documentos_proyecto::NuevoDocumento n;
    n.referencia = d.referencia;
    n.nombre = d.nombre;
    n.detalle = d.detalle.isNull() ? QString::fromLatin1("") : d.detalle;
    n.tipo = d.tipo;
    n.carpeta = d.carpeta;
    n.codigo = 0;
    n.categoria = codigoLista(d.categoria);
    n.idioma = codigoLista(d.idioma);
    n.origen = codigoLista(d.origen);
    std::optional<documentos_proyecto::FicheroNuevo> nuevo;
    if (fichero)
        nuevo = documentos_proyecto::FicheroNuevo{fichero->nombre, fichero->bytes, 0};

    Transaccion t(con);
    const documentos_proyecto::DocumentoCreado c = documentos_proyecto::creaDocumento(con, proyecto, n, nuevo);
    if (!fichero)
        // A paper points at no stored file: 0, as every reader of COD_FICHERO_1 takes "none".
        con.ejecuta(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = 0 WHERE ID = ? AND ID_PROYECTO = ?"),
            {c.id, proyecto});
    t.commit();
    return Resultado{{}, c.id, c.bis, c.idFichero};
}

Resultado guardaFichero(Conexion& con, int proyecto, const DatosDocumento& d, const QString& ruta,
                        const QString& nombreFichero)
{
    const std::optional<Fichero> f = leeFichero(ruta, nombreFichero);
    if (!f)
        return Resultado{kErrorApertura};
    return guardaDocumento(con, proyecto, d, f);
}

Resultado recargaDocumento(Conexion& con, int proyecto, int idFichero, const DatosDocumento& d, const Fichero& f,
                           const QString& usuario)
{
    Transaccion t(con);
    const Recordset fichero =
        con.consulta(QStringLiteral("SELECT ID FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
                     {idFichero, proyecto});
    if (fichero.RecordCount() == 0)
        return Resultado{QStringLiteral("Error localizando fichero actual en Pro_Ficheros (%1)").arg(idFichero)};
    const Recordset docs =
        con.consulta(QStringLiteral("SELECT ID, BIS, REFERENCIA, ORIGINAL FROM PRO_DOCUMENTOS_FICHEROS "
                                    "WHERE ID_PROYECTO = ? AND COD_FICHERO_1 = ? FOR UPDATE"),
                     {proyecto, idFichero});
    // Checked before the bytes are touched: a stored file shared by two documents, or by none, keeps
    // what it holds.
    if (docs.RecordCount() == 0)
        return Resultado{textoLocalizacion(idFichero)};
    if (docs.RecordCount() > 1)
        return Resultado{textoLocalizacion(idFichero) +
                         QStringLiteral("\nExisten %1 con el mismo COD_FICHERO.").arg(docs.RecordCount())};
    Resultado r{{}, docs.valor(0, 0).toInt(), docs.valor(0, 1).toInt(), idFichero};
    const QString referencia = docs.valor(0, 2).toString();
    if (firmas_documento::esCopia(con, proyecto, referencia, r.bis, docs.valor(0, 3).toInt()))
        return Resultado{QStringLiteral(
            "Este documento es una copia: se recarga en la base de datos que tiene el original. No se ha recargado.")};
    if (const auto otro = firmas_documento::abiertoPorOtro(con, proyecto, referencia, r.bis, usuario))
        return Resultado{
            QStringLiteral("El usuario %1 tiene abierto este documento: no se puede recargar hasta que lo cierre.")
                .arg(*otro)};
    // The reference keeps its bis: one another document of the project already has is refused.
    if (!con.consulta(QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                                     "AND BIS = ? AND ID <> ? LIMIT 1"),
                      {proyecto, d.referencia, r.bis, r.id})
             .Eof())
        return Resultado{QStringLiteral("Ya existe otro documento con la referencia %1 y bis %2: no se ha recargado. "
                                        "Cambie la referencia.")
                             .arg(d.referencia)
                             .arg(r.bis)};

    con.ejecuta(QStringLiteral("UPDATE PRO_FICHEROS SET NOMBRE = ?, FICHERO = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                {f.nombre, f.bytes, idFichero, proyecto});
    con.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET REFERENCIA = ?, TIPO = ?, NOMBRE = ?, DETALLE = '', "
                               "ESTADO = 0, COLOR = 0, CODIGO = 0, ORIGINAL = 0, "
                               "ID_PREPARADO = 0, INI_PREPARADO = NULL, FECHA_PREPARADO = NULL, "
                               "ID_REVISADO = 0, INI_REVISADO = NULL, FECHA_REVISADO = NULL, "
                               "CATEGORIA = COALESCE(?, CATEGORIA), IDIOMA = COALESCE(?, IDIOMA), "
                               "ORIGEN = COALESCE(?, ORIGEN) WHERE ID = ? AND ID_PROYECTO = ?"),
                {d.referencia, d.tipo, d.nombre, codigoLista(d.categoria), codigoLista(d.idioma), codigoLista(d.origen),
                 r.id, proyecto});
    t.commit();
    return r;
}

QString preguntaRecarga(Conexion& con, int proyecto, int documento, const QString& documentoTexto,
                        const QString& nombreFichero)
{
    const firmas_documento::Firmas f = firmas_documento::leeFirmas(con, proyecto, documento);
    const auto firma = [](const char* como, const QString& iniciales, int id, const std::optional<QDate>& fecha) {
        if (id == 0 && iniciales.trimmed().isEmpty())
            return QString();
        QString t = QString::fromUtf8(como) + QStringLiteral(" por ") + iniciales.trimmed();
        if (fecha)
            t += QStringLiteral(" el ") + fecha->toString(QStringLiteral("dd/MM/yyyy"));
        return t;
    };
    QStringList firmas;
    for (const QString& t : {firma("preparado", f.iniPreparado, f.idPreparado, f.fechaPreparado),
                             firma("revisado", f.iniRevisado, f.idRevisado, f.fechaRevisado)})
        if (!t.isEmpty())
            firmas << t;
    QString texto = QStringLiteral(
                        "Se sustituirá el fichero guardado del documento %1 por %2, y el documento "
                        "volverá a quedar sin empezar")
                        .arg(documentoTexto, nombreFichero);
    if (!firmas.isEmpty())
        texto += QStringLiteral(", sin sus firmas (") + firmas.join(QStringLiteral(", ")) + QLatin1Char(')');
    return texto + QStringLiteral(".\n\n¿Desea recargarlo?");
}

}  // namespace importacion_documentos
