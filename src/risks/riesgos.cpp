#include "risks/riesgos.h"

#include "core/huella_filas.h"

#include <algorithm>

namespace riesgos {

namespace {

// Characters of the private-use area stand for a typed "$" or "#" inside a stored cell: no keyboard
// gives them, and the separators of the stored grid never meet them.
const QChar kDolarGuardado(0xE024);
const QChar kAlmohadillaGuardada(0xE023);

const char* const kManifestaciones[] = {"Existencia", "Derechos y obligaciones (Balance) / Acaecimiento", "Integridad",
                                        "Valoración (Balance / Medición (PyG)", "Clasificación y presentación"};

QString guardaCelda(QString t)
{
    t = t.trimmed();
    t.replace(QLatin1Char('$'), kDolarGuardado);
    t.replace(QLatin1Char('#'), kAlmohadillaGuardada);
    return t;
}

QString leeCelda(QString t)
{
    t.replace(kDolarGuardado, QLatin1Char('$'));
    t.replace(kAlmohadillaGuardada, QLatin1Char('#'));
    return t;
}

QString texto(const Recordset& rs, const char* columna)
{
    const QVariant v = rs.Fields(QString::fromLatin1(columna));
    return v.isNull() ? QString() : v.toString();
}

const char* tablaDe(Registro r)
{
    return r == Registro::Riesgo ? "PRO_RIESGOS" : "PRO_CONTROLES";
}

// The column of PRO_RIESGOS_CONTROLES that holds a record of that kind.
const char* columnaEnlace(Registro r)
{
    return r == Registro::Riesgo ? "ID_RIESGO" : "ID_CONTROL";
}

Registro otro(Registro r)
{
    return r == Registro::Riesgo ? Registro::Control : Registro::Riesgo;
}

// The identifiers of a "$"-list that can name a record; any other field names none.
QVector<int> identificadores(const QString& lista)
{
    QVector<int> ids;
    for (const QString& campo : camposLista(lista)) {
        bool ok = false;
        const int id = campo.trimmed().toInt(&ok);
        if (ok && id > 0)
            ids << id;
    }
    return ids;
}

QVariant nuloSiVacio(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Replaces the links of record `id` with one row per identifier of `lista`, inside the caller's
// transaction.
void reescribeVinculos(Conexion& con, int proyecto, Registro de, int id, const QString& lista)
{
    const QString propia = QString::fromLatin1(columnaEnlace(de));
    const QString ajena = QString::fromLatin1(columnaEnlace(otro(de)));
    con.ejecuta(QStringLiteral("DELETE FROM PRO_RIESGOS_CONTROLES WHERE ID_PROYECTO = ? AND %1 = ?").arg(propia),
                {proyecto, id});
    const QString alta =
        QStringLiteral("INSERT INTO PRO_RIESGOS_CONTROLES (ID_PROYECTO, %1, %2) VALUES (?, ?, ?)").arg(propia, ajena);
    for (const int otroId : identificadores(lista))
        con.ejecuta(alta, {proyecto, id, otroId});
}

// The print of record `id`: its row as read (`fila`, every column of its table) and its links, read here
// (`bloquear` locks them for the caller's transaction); empty when the row is not there.
QByteArray huellaRegistro(Conexion& con, int proyecto, Registro de, int id, const Recordset& fila, bool bloquear)
{
    const QByteArray deFila = huellaFilas(fila);
    if (deFila.isEmpty())
        return {};
    // The links by the records they join: a save of the record at the other end writes its links again
    // under new row identifiers, which changes nothing of this record.
    return deFila + huellaFilas(con.consulta(QStringLiteral("SELECT ID_RIESGO, ID_CONTROL FROM PRO_RIESGOS_CONTROLES "
                                                            "WHERE ID_PROYECTO = ? AND %1 = ?")
                                                     .arg(QString::fromLatin1(columnaEnlace(de))) +
                                                 (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                                             {proyecto, id}));
}

// The row to write: a new one (its generated identifier) or the existing one, locked with its links for
// this transaction; nothing when that one is gone. An existing row read with print `leida` must still be
// as read, else RegistroCambiado.
std::optional<int> filaAEscribir(Conexion& con, int proyecto, Registro de, int id, const QByteArray& leida)
{
    const QString tabla = QString::fromLatin1(tablaDe(de));
    if (id == 0) {
        con.ejecuta(QStringLiteral("INSERT INTO %1 (ID_PROYECTO) VALUES (?)").arg(tabla), {proyecto});
        return con.consulta(QStringLiteral("SELECT LAST_INSERT_ID()")).valor(0, 0).toInt();
    }
    const Recordset fila = con.consulta(
        QStringLiteral("SELECT * FROM %1 WHERE ID_PROYECTO = ? AND ID = ? FOR UPDATE").arg(tabla), {proyecto, id});
    const QByteArray actual = huellaRegistro(con, proyecto, de, id, fila, true);
    if (!leida.isEmpty() && actual != leida) {
        const bool riesgo = de == Registro::Riesgo;
        const QString este = riesgo ? QStringLiteral("este riesgo") : QStringLiteral("este control");
        if (actual.isEmpty())
            throw RegistroCambiado(QStringLiteral("Otro usuario ha borrado %1 después de que usted lo abriera.\n\nNo "
                                                  "se ha grabado nada. Copie lo que necesite de esta ventana antes "
                                                  "de cerrarla.")
                                       .arg(este));
        throw RegistroCambiado(
            QStringLiteral("%1 ha grabado cambios en %2, o en sus vínculos, después de que usted lo "
                           "abriera.\n\nNo se ha grabado nada, para no sustituir lo que grabó el otro usuario. "
                           "Copie lo que necesite de esta ventana, ciérrela y vuelva a abrir %3 para ver cómo ha "
                           "quedado.")
                .arg(leida.startsWith(huellaFilas(fila)) ? QStringLiteral("Otro usuario") : autorDeFila(con, fila),
                     este, riesgo ? QStringLiteral("el riesgo") : QStringLiteral("el control")));
    }
    if (actual.isEmpty())
        return std::nullopt;
    return id;
}

bool rejillaConDatos(const Rejilla& r)
{
    for (const QStringList& fila : r)
        for (const QString& celda : fila)
            if (!celda.isEmpty())
                return true;
    return false;
}

}  // namespace

RegistroCambiado::RegistroCambiado(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString())
{
}

Rejilla rejillaVacia(int columnas)
{
    QStringList fila;
    for (int c = 0; c < columnas; ++c)
        fila << QString();
    return Rejilla(kFilasRejilla, fila);
}

QString escribeRejilla(const Rejilla& filas, int columnas)
{
    QStringList partes;
    for (int i = 0; i < kFilasRejilla; ++i) {
        QString fila = QString::number(i + 1);
        for (int c = 0; c < columnas; ++c)
            fila += QLatin1Char('$') + guardaCelda(i < filas.size() ? filas[i].value(c) : QString());
        partes << fila;
    }
    return partes.join(QLatin1Char('#'));
}

Rejilla leeRejilla(const QString& valor, int columnas)
{
    Rejilla r = rejillaVacia(columnas);
    if (valor.isEmpty())
        return r;
    const QStringList campos = valor.split(QLatin1Char('#'));
    for (int i = 0; i < campos.size() && i < kFilasRejilla; ++i) {
        const QStringList celdas = campos[i].split(QLatin1Char('$'));
        for (int c = 0; c < columnas; ++c)
            r[i][c] = leeCelda(celdas.value(c + 1));
    }
    return r;
}

QString listaDolares(const QStringList& ids)
{
    QString lista;
    for (const QString& id : ids)
        lista += QLatin1Char('$') + id + QLatin1Char('$');
    return lista;
}

QStringList camposLista(const QString& lista)
{
    return lista.split(QLatin1Char('$'), Qt::SkipEmptyParts);
}

QString textoManifestacion(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.toInt(&ok);
    if (ok && n >= 1 && n <= 5 && codigo == QString::number(n))
        return QString::fromUtf8(kManifestaciones[n - 1]);
    return codigo;
}

QString codigoManifestacion(const QString& texto)
{
    for (int i = 0; i < 5; ++i)
        if (texto == QString::fromUtf8(kManifestaciones[i]))
            return QString::number(i + 1);
    return texto;
}

QString listaManifestaciones()
{
    QStringList items;
    for (int i = 0; i < 5; ++i)
        items << QStringLiteral("#%1;").arg(i + 1) + QString::fromUtf8(kManifestaciones[i]);
    return items.join(QLatin1Char('|'));
}

QString textoTipoRiesgo(const QVariant& tipo)
{
    return tipo.toString() == QLatin1String("I") ? QStringLiteral("Inherente") : QStringLiteral("De control");
}

QString textoEfecto(const QVariant& efecto)
{
    return efecto.toString() == QLatin1String("A") ? QStringLiteral("Cuentas anuales (CCAA)")
                                                   : QStringLiteral("Cuentas específicas de (CCAA)");
}

std::optional<Riesgo> leeRiesgo(Conexion& con, int proyecto, int id)
{
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT * FROM PRO_RIESGOS WHERE ID_PROYECTO = ? AND ID = ?"), {proyecto, id});
    if (rs.Eof())
        return std::nullopt;
    Riesgo r;
    r.id = id;
    r.descripcionCorta = texto(rs, "DESCRIPCION_CORTA");
    r.descripcion = texto(rs, "DESCRIPCION");
    for (int i = 0; i < 4; ++i)
        r.referencias[i] = texto(rs, QStringLiteral("REFERENCIA_%1").arg(i + 1).toLatin1().constData());
    // Letters are read leniently: anything but the first answer counts as the other one.
    r.tipo = texto(rs, "TIPO_DE_RIESGO") == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("C");
    r.irregularidad = texto(rs, "IRREGULARIDAD") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    r.efecto = texto(rs, "EFECTO") == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("E");
    r.magnitud = std::clamp(rs.Fields(QStringLiteral("MAGNITUD")).toInt(), 1, 4);
    const QString p = texto(rs, "PROBABILIDAD");
    r.probabilidad = p == QLatin1String("S") || p == QLatin1String("P") ? p : QStringLiteral("N");
    const QString e = texto(rs, "EVALUACION");
    r.evaluacion = e == QLatin1String("A") || e == QLatin1String("C") ? e : QString();
    r.comentario = texto(rs, "COMENTARIO_EVALUACION");
    const QVariant ce = rs.Fields(QStringLiteral("CONSIDERACION_ESPECIAL"));
    if (!ce.isNull())
        r.consideracion = ce.toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    r.respuesta = texto(rs, "RESPUESTA");
    r.huella = huellaRegistro(con, proyecto, Registro::Riesgo, id, rs, false);
    r.cuentas = leeRejilla(texto(rs, "CUENTAS_PARTIDAS"), kColumnasCuentas);
    return r;
}

std::optional<Control> leeControl(Conexion& con, int proyecto, int id)
{
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT * FROM PRO_CONTROLES WHERE ID_PROYECTO = ? AND ID = ?"), {proyecto, id});
    if (rs.Eof())
        return std::nullopt;
    Control c;
    c.id = id;
    c.descripcionCorta = texto(rs, "DESCRIPCION_CORTA");
    c.descripcion = texto(rs, "DESCRIPCION");
    for (int i = 0; i < 4; ++i)
        c.referencias[i] = texto(rs, QStringLiteral("REFERENCIA_%1").arg(i + 1).toLatin1().constData());
    c.areas = leeRejilla(texto(rs, "AREAS"), kColumnasAreas);
    c.huella = huellaRegistro(con, proyecto, Registro::Control, id, rs, false);
    return c;
}

Vinculos vinculosDe(Conexion& con, int proyecto, Registro de, int id)
{
    const QString propia = QString::fromLatin1(columnaEnlace(de));
    const QString ajena = QString::fromLatin1(columnaEnlace(otro(de)));
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT %1 FROM PRO_RIESGOS_CONTROLES WHERE ID_PROYECTO = ? AND %2 = ? ORDER BY ID")
                         .arg(ajena, propia),
                     {proyecto, id});
    QStringList ids;
    for (long f = 0; f < rs.RecordCount(); ++f)
        if (!rs.valor(f, 0).isNull())
            ids << rs.valor(f, 0).toString();
    Vinculos v;
    v.lista = listaDolares(ids);
    v.descripciones = descripcionesDe(con, proyecto, otro(de), v.lista);
    return v;
}

QStringList descripcionesDe(Conexion& con, int proyecto, Registro de, const QString& lista)
{
    const QVector<int> ids = identificadores(lista);
    if (ids.isEmpty())
        return {};
    QVector<QVariant> parametros{proyecto};
    QStringList marcas;
    for (const int id : ids) {
        parametros << id;
        marcas << QStringLiteral("?");
    }
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT DESCRIPCION_CORTA FROM %1 WHERE ID_PROYECTO = ? AND ID IN (%2) ORDER BY ID")
                         .arg(QString::fromLatin1(tablaDe(de)), marcas.join(QLatin1Char(','))),
                     parametros);
    QStringList d;
    for (long f = 0; f < rs.RecordCount(); ++f)
        d << rs.valor(f, 0).toString().trimmed();
    return d;
}

QString faltanDatos(const Riesgo& r)
{
    QString e;
    if (r.descripcionCorta.trimmed().isEmpty())
        e = QStringLiteral("El campo 'Descripción corta' es obligatorio\n");
    if (r.descripcion.trimmed().isEmpty())
        e += QStringLiteral("El campo 'Descripción' es obligatorio\n\n");
    if (!rejillaConDatos(r.cuentas))
        e += QStringLiteral("No ha seleccionado ningún area");
    return e;
}

QString faltanDatos(const Control& c)
{
    QString e;
    if (c.descripcionCorta.trimmed().isEmpty())
        e = QStringLiteral("El campo 'Descipción corta' es obligatorio\n");
    if (c.descripcion.trimmed().isEmpty())
        e += QStringLiteral("El campo 'Descipción' es obligatorio\n\n");
    if (!rejillaConDatos(c.areas))
        e += QStringLiteral("No ha seleccionado ningún area");
    return e;
}

std::optional<int> grabaRiesgo(Conexion& con, int proyecto, const Riesgo& r, bool conConsideracion,
                               const QString& lista)
{
    Transaccion t(con);
    const std::optional<int> id = filaAEscribir(con, proyecto, Registro::Riesgo, r.id, r.huella);
    if (!id)
        return std::nullopt;
    QVector<QVariant> valores{r.descripcionCorta, r.descripcion};
    for (const QString& ref : r.referencias)
        valores << ref;
    valores << r.tipo << r.irregularidad << r.efecto << r.magnitud << r.probabilidad << r.evaluacion
            << nuloSiVacio(r.comentario.trimmed()) << nuloSiVacio(r.respuesta.trimmed())
            << escribeRejilla(r.cuentas, kColumnasCuentas);
    QString sql = QStringLiteral(
        "UPDATE PRO_RIESGOS SET DESCRIPCION_CORTA = ?, DESCRIPCION = ?, REFERENCIA_1 = ?, REFERENCIA_2 = ?, "
        "REFERENCIA_3 = ?, REFERENCIA_4 = ?, TIPO_DE_RIESGO = ?, IRREGULARIDAD = ?, EFECTO = ?, MAGNITUD = ?, "
        "PROBABILIDAD = ?, EVALUACION = ?, COMENTARIO_EVALUACION = ?, RESPUESTA = ?, CUENTAS_PARTIDAS = ?");
    if (conConsideracion) {
        sql += QStringLiteral(", CONSIDERACION_ESPECIAL = ?");
        valores << r.consideracion.value_or(QStringLiteral("N"));
    }
    sql += QStringLiteral(" WHERE ID_PROYECTO = ? AND ID = ?");
    valores << proyecto << *id;
    con.ejecuta(sql, valores);
    reescribeVinculos(con, proyecto, Registro::Riesgo, *id, lista);
    t.commit();
    return id;
}

std::optional<int> grabaControl(Conexion& con, int proyecto, const Control& c, const QString& lista)
{
    Transaccion t(con);
    const std::optional<int> id = filaAEscribir(con, proyecto, Registro::Control, c.id, c.huella);
    if (!id)
        return std::nullopt;
    QVector<QVariant> valores{c.descripcionCorta, c.descripcion};
    for (const QString& ref : c.referencias)
        valores << ref;
    valores << escribeRejilla(c.areas, kColumnasAreas) << proyecto << *id;
    con.ejecuta(QStringLiteral("UPDATE PRO_CONTROLES SET DESCRIPCION_CORTA = ?, DESCRIPCION = ?, REFERENCIA_1 = ?, "
                               "REFERENCIA_2 = ?, REFERENCIA_3 = ?, REFERENCIA_4 = ?, AREAS = ? "
                               "WHERE ID_PROYECTO = ? AND ID = ?"),
                valores);
    reescribeVinculos(con, proyecto, Registro::Control, *id, lista);
    t.commit();
    return id;
}

long long borra(Conexion& con, int proyecto, Registro de, int id)
{
    Transaccion t(con);
    const long long n = con.ejecuta(
        QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO = ? AND ID = ?").arg(QString::fromLatin1(tablaDe(de))),
        {proyecto, id});
    con.ejecuta(QStringLiteral("DELETE FROM PRO_RIESGOS_CONTROLES WHERE ID_PROYECTO = ? AND %1 = ?")
                    .arg(QString::fromLatin1(columnaEnlace(de))),
                {proyecto, id});
    t.commit();
    return n;
}

QVector<QVector<QVariant>> filasLista(Conexion& con, int proyecto, Registro de)
{
    Recordset r = con.consulta(
        QStringLiteral("SELECT * FROM %1 WHERE ID_PROYECTO = ? ORDER BY ID").arg(QString::fromLatin1(tablaDe(de))),
        {proyecto});
    QVector<QVector<QVariant>> filas;
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
        QVector<QVariant> f{r.Fields(QStringLiteral("ID")).toString(), QString(), texto(r, "DESCRIPCION_CORTA")};
        if (de == Registro::Riesgo) {
            f << textoTipoRiesgo(r.Fields(QStringLiteral("TIPO_DE_RIESGO")))
              << textoEfecto(r.Fields(QStringLiteral("EFECTO"))) << texto(r, "MAGNITUD");
        } else {
            for (int i = 1; i <= 4; ++i)
                f << texto(r, QStringLiteral("REFERENCIA_%1").arg(i).toLatin1().constData());
        }
        filas << f;
    }
    return filas;
}

}  // namespace riesgos
