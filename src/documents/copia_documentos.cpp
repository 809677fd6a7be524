#include "documents/copia_documentos.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"

namespace copia_documentos {

namespace {

const QString kSinAcceso =
    QStringLiteral("No pertenece al equipo del proyecto elegido: no puede copiar sus documentos.");

QVariant textoRecortado(const QVariant& v)
{
    return v.isNull() ? QString::fromLatin1("") : v.toString().trimmed();
}

struct CarpetaDestino {
    int id = 0;
    QString referencia;
};

// Where a copied dynamic document goes in the target project: the folder with the source folder's ID and
// reference, else the first with that reference, else "SIN CLASIFICAR", else the source folder's ID.
int carpetaEquivalente(const QList<CarpetaDestino>& carpetas, int sinClasificar, int idOrigen,
                       const QVariant& referenciaOrigen)
{
    if (!referenciaOrigen.isNull()) {
        const QString ref = referenciaOrigen.toString();
        int primera = 0;
        for (const CarpetaDestino& c : carpetas) {
            if (c.referencia != ref)
                continue;
            if (c.id == idOrigen)
                return c.id;
            if (primera == 0)
                primera = c.id;
        }
        if (primera != 0)
            return primera;
    }
    return sinClasificar != 0 ? sinClasificar : idOrigen;
}

}  // namespace

QList<ProyectoOrigen> proyectosUsuario(Conexion& con, int usuario)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT ID, CODIGO, DESCRIPCION FROM USU_PROYECTOS WHERE ") + condicionMiembroProyecto(),
        parametrosMiembroProyecto(usuario));
    QList<ProyectoOrigen> lista;
    for (long i = 0; i < r.RecordCount(); ++i)
        lista.append({r.valor(i, 0).toInt(), r.valor(i, 1).toString(), r.valor(i, 2).toString()});
    return lista;
}

bool esMiembro(Conexion& con, int proyecto, int usuario)
{
    QVector<QVariant> p{proyecto};
    p += parametrosMiembroProyecto(usuario);
    return con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE ID = ? AND ") + condicionMiembroProyecto(),
                        p)
               .RecordCount() > 0;
}

QList<std::pair<int, QString>> tiposCopiables(Conexion& con)
{
    const Recordset r = con.consulta(QStringLiteral(
        "SELECT ID, TIPO FROM APP_TIPOS_FICHEROS WHERE ID > 5 AND ID < 999 AND NOT (TIPO <=> 'DOCUMENTO TIPO 14')"));
    QList<std::pair<int, QString>> tipos;
    for (long i = 0; i < r.RecordCount(); ++i)
        tipos.append({r.valor(i, 0).toInt(), r.valor(i, 1).toString()});
    tipos.append({kTipoDinamicos, kTextoDinamicos});
    return tipos;
}

QList<QVector<QVariant>> documentosOrigen(Conexion& con, const Filtro& f)
{
    if (!esMiembro(con, f.proyecto, f.usuario))
        return {};
    QString sql = QStringLiteral(
        "SELECT A.ID, A.REFERENCIA, A.NOMBRE, B.TIPO, C.NOMBRE, A.DETALLE, A.COD_FICHERO_1, A.CATEGORIA, A.ORIGEN, "
        "A.IDIOMA FROM PRO_DOCUMENTOS_FICHEROS A, APP_TIPOS_FICHEROS B, PRO_DOCUMENTOS_CARPETAS C "
        "WHERE A.ID_PROYECTO = ? AND C.ID_PROYECTO = ? AND A.TIPO = ? AND A.TIPO = B.ID AND A.CARPETA = C.ID");
    QVector<QVariant> p{f.proyecto, f.proyecto, f.tipo};
    if (f.tipo != kTipoDinamicos) {
        const std::pair<const char*, int> filtros[] = {
            {" AND A.CATEGORIA = ?", f.categoria}, {" AND A.IDIOMA = ?", f.idioma}, {" AND A.ORIGEN = ?", f.origen}};
        for (const auto& [condicion, valor] : filtros)
            if (valor != -1) {
                sql += QLatin1String(condicion);
                p.append(valor);
            }
    }
    const Recordset r = con.consulta(sql, p);
    QList<QVector<QVariant>> filas;
    for (long i = 0; i < r.RecordCount(); ++i) {
        QVector<QVariant> fila;
        for (int c = 0; c < r.FieldCount(); ++c)
            fila.append(r.valor(i, c));
        filas.append(fila);
    }
    return filas;
}

Copia copiaDocumento(Conexion& con, int destino, int usuario, int origen, int documento,
                     const importacion_documentos::DatosDocumento& d)
{
    Copia c;
    if (!esMiembro(con, origen, usuario)) {
        c.rechazo = kSinAcceso;
        return c;
    }
    const Recordset fuente = con.consulta(
        QStringLiteral("SELECT COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
        {documento, origen});
    if (fuente.RecordCount() == 0) {
        c.rechazo = QStringLiteral("Seleccione un documento a insertar de un proyecto");
        return c;
    }
    const int codFichero = fuente.valor(0, 0).toInt();
    const QString noLocalizado = QStringLiteral(
                                     "No se ha podido localizar el fichero en la base de datos\n\n"
                                     "(Proyecto: %1 Fichero:%2)")
                                     .arg(origen)
                                     .arg(codFichero);

    Transaccion t(con);
    c.documento = importacion_documentos::guardaDocumento(con, destino, d, std::nullopt);
    if (codFichero > 0) {
        const int idFichero =
            identificadores::siguienteId(con, QStringLiteral("PRO_FICHEROS"), QString::number(destino), true);
        // Copied on the server: the bytes never pass through a file or this program.
        if (con.ejecuta(
                QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) "
                               "SELECT ?, ?, NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                {idFichero, destino, codFichero, origen}) != 1) {
            c.rechazo = noLocalizado;
            c.critico = true;
            c.documento = {};
            return c;  // the transaction takes the new row back
        }
        con.ejecuta(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {idFichero, c.documento.id, destino});
        c.documento.idFichero = idFichero;
    }
    t.commit();
    return c;
}

bool tieneDinamicos(Conexion& con, int proyecto)
{
    return con.consulta(
                  QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE TIPO = 2 AND ID_PROYECTO = ? LIMIT 1"),
                  {proyecto})
               .RecordCount() > 0;
}

CopiaDinamicos copiaDinamicos(Conexion& con, int destino, int origen, int usuario)
{
    CopiaDinamicos r;
    if (origen == destino) {
        r.rechazo = QStringLiteral(
            "El proyecto elegido es el proyecto abierto: elija otro proyecto para copiar sus "
            "documentos dinámicos.");
        return r;
    }
    if (!esMiembro(con, origen, usuario)) {
        r.rechazo = kSinAcceso;
        return r;
    }
    // A dynamic document someone has open would be replaced under him, and his answers saved into nothing.
    const Recordset abiertos = con.consulta(
        QStringLiteral(
            "SELECT A.USUARIO, A.REFERENCIA, A.BIS, D.NOMBRE FROM PRO_DOCUMENTOS_ABIERTOS A "
            "JOIN PRO_DOCUMENTOS_FICHEROS D ON D.ID_PROYECTO = A.ID_PROYECTO AND D.REFERENCIA = A.REFERENCIA "
            "AND D.BIS = A.BIS WHERE A.ID_PROYECTO = ? AND D.TIPO = 2 ORDER BY A.REFERENCIA, A.BIS"),
        {destino});
    if (abiertos.RecordCount() > 0) {
        r.rechazo =
            QStringLiteral(
                "%1 tiene abierto el documento dinámico %2 de este proyecto: no se copiarán los documentos "
                "dinámicos hasta que se cierre.")
                .arg(abiertos.valor(0, 0).toString().trimmed(),
                     nodos_proyecto::textoDocumento(abiertos.valor(0, 1), abiertos.valor(0, 2), abiertos.valor(0, 3)));
        return r;
    }
    const Recordset carpetas = con.consulta(
        QStringLiteral("SELECT ID, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? ORDER BY ID"),
        {destino});
    if (carpetas.RecordCount() == 0) {
        r.rechazo = QStringLiteral(
            "No se generarán los documentos dinamicos. No existe sistema de referencia en este proyecto.");
        return r;
    }
    QList<CarpetaDestino> destinos;
    int sinClasificar = 0;
    for (long i = 0; i < carpetas.RecordCount(); ++i) {
        destinos.append({carpetas.valor(i, 0).toInt(), carpetas.valor(i, 1).toString()});
        if (sinClasificar == 0 && carpetas.valor(i, 1).toString() == nodos_proyecto::kReferenciaSistema &&
            carpetas.valor(i, 2).toString() == nodos_proyecto::kSinClasificar)
            sinClasificar = carpetas.valor(i, 0).toInt();
    }

    Transaccion t(con);
    con.ejecuta(QStringLiteral("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?"), {destino});
    con.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE TIPO = 2 AND ID_PROYECTO = ?"), {destino});
    const Recordset fuentes = con.consulta(
        QStringLiteral("SELECT A.NOMBRE, A.DETALLE, A.REFERENCIA, A.CODIGO, A.IDDOC_DINAMICO, A.CARPETA, C.REFERENCIA "
                       "FROM PRO_DOCUMENTOS_FICHEROS A LEFT JOIN PRO_DOCUMENTOS_CARPETAS C "
                       "ON C.ID = A.CARPETA AND C.ID_PROYECTO = A.ID_PROYECTO "
                       "WHERE A.TIPO = 2 AND A.ID_PROYECTO = ? ORDER BY A.ID"),
        {origen});
    const int n = static_cast<int>(fuentes.RecordCount());
    if (n > 0) {
        const int primero = identificadores::reservaRango(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"),
                                                          QString::number(destino), true, n);
        for (int i = 0; i < n; ++i) {
            const int carpeta =
                carpetaEquivalente(destinos, sinClasificar, fuentes.valor(i, 5).toInt(), fuentes.valor(i, 6));
            con.ejecuta(
                QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, NOMBRE, DETALLE, REFERENCIA, "
                               "CODIGO, IDDOC_DINAMICO, COLOR, ORIGINAL, TIPO, CARPETA) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 2, ?)"),
                {primero + i, destino, textoRecortado(fuentes.valor(i, 0)), textoRecortado(fuentes.valor(i, 1)),
                 textoRecortado(fuentes.valor(i, 2)), fuentes.valor(i, 3), textoRecortado(fuentes.valor(i, 4)),
                 carpeta});
        }
    }
    r.documentos = n;
    r.respuestas = static_cast<int>(con.ejecuta(
        QStringLiteral("INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, "
                       "PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN) "
                       "SELECT ?, TRIM(VERSION), TRIM(DOCUMENTO), PARRAFO, TRIM(OBJETO), TRIM(PROPIEDAD), "
                       "TRIM(ORDEN_PROPIEDAD), VALOR, TRIM(CODIGO), ORDEN "
                       "FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?"),
        {destino, origen}));
    t.commit();
    return r;
}

}  // namespace copia_documentos
