#include "ledger/asientos.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "imports/asientos_pendientes.h"
#include "imports/cuadre_asiento.h"
#include "platform/decimal/decimal_value.h"
#include "platform/decimal/typed_amount.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr long kAsientosDatoNoValido = 5;

ErrorEjecucion asientosNoValido(const QString& texto)
{
    return ErrorEjecucion(kAsientosDatoNoValido, texto);
}

QVariant asientosTextoONulo(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QString asientosTextoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The stored lines of an entry, every column, as leeAsiento shows them and the print covers them.
const QString kAsientosLectura = QStringLiteral(
    "SELECT CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, CONTRAPARTIDA, NUMERO_FACTURA, MARCA, FECHA, MANUAL, ID, "
    "NUMERO_DOCUMENTO FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? "
    "AND NUMERO_ASIENTO = ?");

}  // namespace

namespace asientos {

const QVector<TipoAsiento>& tiposAsiento()
{
    static const QVector<TipoAsiento> tipos{
        {QStringLiteral("NOR"), QStringLiteral("Normal")},
        {QStringLiteral("AJP"), QStringLiteral("Ajuste propuesto")},
        {QStringLiteral("AJU"), QStringLiteral("Ajuste pasado")},
        {QStringLiteral("REP"), QStringLiteral("Reclasificación propuesta")},
        {QStringLiteral("REC"), QStringLiteral("Reclasificación pasada")},
        {QStringLiteral("APE"), QStringLiteral("Apertura")},
    };
    return tipos;
}

bool esAjuste(const QString& marca)
{
    return marca == u"AJU" || marca == u"AJP" || marca == u"REC" || marca == u"REP";
}

bool esPropuesto(const QString& marca)
{
    return marca == u"AJP" || marca == u"REP";
}

QString tablaDeTipo(const QString& marca)
{
    for (const auto& t : tiposAsiento())
        if (t.codigo == marca)
            return kTablaAsientos;
    if (marca == u"REG" || marca == u"CIE")
        return kTablaEspeciales;
    return {};
}

std::optional<qint64> leeImporte(const QString& texto)
{
    const auto plano = decimal::plainFromTyped(texto);
    if (!plano)
        return std::nullopt;
    const qsizetype punto = plano->indexOf(u'.');
    if (punto >= 0 && plano->size() - punto - 1 > 2)
        return std::nullopt;
    return decimal::scaledFromTyped(texto, 2);
}

QString muestraImporte(qint64 centimos)
{
    return decimal_value::formatScaled(centimos, 2, 2, true);
}

bool importeVacioOCero(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return true;
    const auto c = leeImporte(texto);
    return c && *c == 0;
}

bool FilaAsiento::enBlanco() const
{
    for (const QString* t : {&cuenta, &descripcion, &concepto, &debe, &haber, &contrapartida, &factura})
        if (!t->trimmed().isEmpty())
            return false;
    return true;
}

Totales totales(const QVector<FilaAsiento>& filas)
{
    Totales t;
    for (const auto& f : filas) {
        t.debe += leeImporte(f.debe).value_or(0);
        t.haber += leeImporte(f.haber).value_or(0);
    }
    return t;
}

Comprobacion Comprobar_Datos_Grabar(QVector<FilaAsiento>& filas, bool hayVersion, const QString& marca)
{
    Comprobacion r;
    for (qsizetype i = filas.size() - 1; i >= 0; --i)
        if (filas[i].enBlanco()) {
            filas.removeAt(i);
            r.quitadas.append(static_cast<int>(i));
        }
    if (!hayVersion) {
        MsgBox(QStringLiteral("Seleccione procedencia de datos para poder dar de alta asientos"));
        return r;
    }
    const Totales t = totales(filas);
    if (!cuadre_asiento::cuadra(t.debe, t.haber) && esAjuste(marca)) {
        MsgBox(QStringLiteral("El asiento está descuadrado: el debe suma %1 y el haber %2.\n\n"
                              "Un asiento de ajuste o de reclasificación no se graba descuadrado.")
                   .arg(muestraImporte(t.debe), muestraImporte(t.haber)),
               Boton::Aceptar, Icono::Exclamacion);
        return r;
    }
    if (!cuadre_asiento::cuadra(t.debe, t.haber) &&
        MsgBox(QStringLiteral("El asiento está descuadrado.\n\n¿Desea grabar el asiento estando descuadrado?"),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return r;
    if (!filas.isEmpty()) {
        const FilaAsiento& u = filas.back();
        if (u.cuenta.trimmed().isEmpty() && u.concepto.trimmed().isEmpty() && importeVacioOCero(u.debe) &&
            importeVacioOCero(u.haber)) {
            r.quitadas.append(static_cast<int>(filas.size() - 1));
            filas.removeLast();
        }
    }
    for (const auto& f : filas) {
        QString falta;
        if (f.cuenta.trimmed().isEmpty())
            falta = QStringLiteral("El código de cuenta es obligatorio");
        else if (f.concepto.trimmed().isEmpty())
            falta = QStringLiteral("El concepto es obligatorio");
        else if (importeVacioOCero(f.debe) && importeVacioOCero(f.haber))
            falta = QStringLiteral("El apunte tiene que tener importe al debe o al haber");
        else
            for (const QString* importe : {&f.debe, &f.haber})
                if (falta.isEmpty() && !importe->trimmed().isEmpty() && !leeImporte(*importe))
                    falta = QStringLiteral("El importe del apunte no es válido: ") + *importe;
        if (!falta.isEmpty()) {
            MsgBox(falta);
            return r;
        }
    }
    r.valido = true;
    return r;
}

QVector<Linea> lineasDeFilas(const QVector<FilaAsiento>& filas)
{
    QVector<Linea> lineas;
    for (const auto& f : filas) {
        if (f.cuenta.trimmed().isEmpty())
            continue;
        const auto importe = [](const QString& t) -> qint64 {
            if (t.trimmed().isEmpty())
                return 0;
            const auto c = leeImporte(t);
            if (!c)
                throw asientosNoValido(QStringLiteral("Importe no válido: \"%1\"").arg(t));
            return *c;
        };
        lineas.append({f.cuenta.trimmed(), f.concepto, importe(f.debe), importe(f.haber), f.contrapartida.trimmed(),
                       f.factura.trimmed()});
    }
    return lineas;
}

namespace {

// Largest entry number of a version over both tables. With `bloqueo` each table is read as it is
// committed now (a locking read), not as the transaction's first snapshot saw it. Each table is read
// from its largest number down through the entry index: the journals' views test each line, which keeps
// the server from taking MAX() from the index, and a version of a large journal would be read whole.
int asientosMayorNumero(Conexion& con, const Version& v, bool bloqueo)
{
    const QVector<QVariant> clave{v.proyecto, v.agno, v.version};
    const auto mayor = [](const Recordset& r) {
        return r.RecordCount() == 0 || r.valor(0, 0).isNull() ? 0 : r.valor(0, 0).toInt();
    };
    const QString deTabla = QStringLiteral(
        "SELECT NUMERO_ASIENTO FROM %1 WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? "
        "AND NUMERO_ASIENTO IS NOT NULL ORDER BY NUMERO_ASIENTO DESC LIMIT 1");
    if (bloqueo) {
        int n = 0;
        for (const QString& tabla : {kTablaAsientos, kTablaEspeciales})
            n = std::max(n, mayor(con.consulta(deTabla.arg(tabla) + QStringLiteral(" LOCK IN SHARE MODE"), clave)));
        return n;
    }
    return mayor(con.consulta(QStringLiteral("SELECT MAX(NUMERO_ASIENTO) AS MAX_ASIENTO FROM ((") +
                                  deTabla.arg(kTablaAsientos) + QStringLiteral(") UNION ALL (") +
                                  deTabla.arg(kTablaEspeciales) +
                                  QStringLiteral(")) H"),
                              clave + clave));
}

void asientosInsertaLineas(Conexion& con, const QString& tabla, const Asiento& a, int numero)
{
    if (a.lineas.isEmpty())
        return;
    int id = identificadores::reservaRango(con, tabla, QString::number(a.version.proyecto), true,
                                           static_cast<int>(a.lineas.size()));
    const QString sql = QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(tabla, columnasSinId());
    for (const Linea& l : a.lineas)
        con.ejecuta(
            sql, {id++, a.version.proyecto, a.version.agno, a.version.version, numero, a.fecha, l.cuenta, l.concepto,
                  decimal_value::scaledToText(l.debe, 2), decimal_value::scaledToText(l.haber, 2), QStringLiteral("S"),
                  a.marca, asientosTextoONulo(l.contrapartida), asientosTextoONulo(l.factura), QVariant()});
}

}  // namespace

const QString& columnasSinId()
{
    static const QString columnas = QStringLiteral(
        "ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, "
        "MARCA, CONTRAPARTIDA, NUMERO_FACTURA, NUMERO_DOCUMENTO");
    return columnas;
}

QDate fechaPropuesta(const QString& fechaDatos, const QString& cierre, const QDate& hoy)
{
    for (const QString& t : {fechaDatos, cierre}) {
        const QDate d = QDate::fromString(t.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            return d;
    }
    return hoy;
}

int Dame_Numero_Asiento(Conexion& con, const Version& v)
{
    return asientosMayorNumero(con, v, false) + 1;
}

QVector<VersionListada> versionesDiario(Conexion& con, int proyecto)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT DESCRIPCION, FICHERO, VERSION, AGNO, FECHA_DATOS, ID FROM PRO_IMPORT_EXPORT WHERE "
                       "ID_PROYECTO = ? AND TIPO IN ('DIARIO') AND ID IS NOT NULL ORDER BY AGNO, FICHERO, Version"),
        {proyecto});
    QVector<VersionListada> versiones;
    for (long f = 0; f < r.RecordCount(); ++f) {
        const QDate fecha = r.valor(f, 4).toDate();
        versiones.append({asientosTextoDe(r.valor(f, 0).isNull() ? r.valor(f, 1) : r.valor(f, 0)),
                          asientosTextoDe(r.valor(f, 2)), asientosTextoDe(r.valor(f, 3)),
                          fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                          asientosTextoDe(r.valor(f, 5))});
    }
    return versiones;
}

void bloqueaVersion(Conexion& con, const Version& v)
{
    const Recordset r = con.consulta(QStringLiteral("SELECT ID FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND "
                                                    "TIPO = 'DIARIO' AND AGNO = ? AND VERSION = ? FOR UPDATE"),
                                     {v.proyecto, v.agno, v.version});
    if (r.RecordCount() == 0)
        throw asientosNoValido(
            QStringLiteral("No existe la versión de datos %1 del año %2").arg(v.version).arg(v.agno));
}

QString importacionPendiente(Conexion& con, const Version& v)
{
    const auto p = asientos_pendientes::de(con, v.proyecto, v.agno, v.version, false);
    if (!p || !p->vigentes)
        return {};
    return QStringLiteral(
               "La versión %1 del año %2 tiene una importación pendiente de revisar: al confirmar la "
               "revisión se sustituyen todos sus asientos por los importados, también los que se graben "
               "ahora.\n\nRevise la importación antes de grabar asientos en esta versión.")
        .arg(v.version)
        .arg(v.agno);
}

AsientoCambiado::AsientoCambiado(int numero, bool borrado, const QString& quien)
    : ErrorEjecucion(kAsientosDatoNoValido,
                     (borrado ? QStringLiteral("%1 ha borrado el asiento %2 después de que usted lo abriera.")
                              : QStringLiteral("%1 ha grabado cambios en el asiento %2 después de que usted "
                                               "lo abriera."))
                             .arg(quien)
                             .arg(numero) +
                         QStringLiteral("\r\n\r\nNo se ha grabado nada, para no sustituir su trabajo. Cierre la "
                                        "ventana y vuelva a abrir el asiento desde el visor para ver cómo ha "
                                        "quedado."))
{
}

namespace {

const QString kAsientosGrabados = QStringLiteral(
    "FROM PRO_ASIENTOS_GRABADOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND NUMERO_ASIENTO = ?");

// Within the save's transaction: locks the entry's stored lines and raises AsientoCambiado unless they are
// still those whose print is `leido`. The refusal names who saved the entry last when the entry is still as
// his save left it.
void asientosCompruebaLeido(Conexion& con, const Version& v, int numero, const QByteArray& leido)
{
    const QByteArray actual = huellaFilas(
        con.consulta(kAsientosLectura + QStringLiteral(" FOR UPDATE"), {v.proyecto, v.agno, v.version, numero}));
    if (actual == leido)
        return;
    const Recordset r = con.consulta(QStringLiteral("SELECT HUELLA, ") + QString::fromLatin1(kColumnaAutor) + u' ' +
                                         kAsientosGrabados + QStringLiteral(" FOR UPDATE"),
                                     {v.proyecto, v.agno, v.version, numero});
    const bool suya = r.RecordCount() > 0 && r.valor(0, 0).toString() == QString::fromLatin1(actual.toHex());
    throw AsientoCambiado(numero, actual.isEmpty(),
                          suya ? autorDelCambio(con, r.valor(0, 1)) : QStringLiteral("Otro usuario"));
}

// Within the save's transaction, after it wrote entry `numero`: what the entry is now, for the refusal of a
// later save over a stale copy (the server writes who saved it).
void asientosAnotaGrabado(Conexion& con, const Version& v, int numero)
{
    const QByteArray ahora =
        huellaFilas(con.consulta(kAsientosLectura, {v.proyecto, v.agno, v.version, numero}));
    con.ejecuta(QStringLiteral("INSERT INTO PRO_ASIENTOS_GRABADOS (ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, "
                               "HUELLA) VALUES (?, ?, ?, ?, ?) ON DUPLICATE KEY UPDATE HUELLA = VALUES(HUELLA)"),
                {v.proyecto, v.agno, v.version, numero, QString::fromLatin1(ahora.toHex())});
}

}  // namespace

int Graba_Asiento(Conexion& con, const Asiento& a)
{
    const QString tabla = tablaDeTipo(a.marca);
    if (tabla.isEmpty())
        throw asientosNoValido(QStringLiteral("Tipo de asiento no válido: \"%1\"").arg(a.marca));
    if (a.version.agno < 2000 || a.version.agno > 3000)
        throw asientosNoValido(QStringLiteral("El año del fichero de datos es erroneo:%1").arg(a.version.agno));
    if (!a.fecha.isValid())
        throw asientosNoValido(QStringLiteral("La fecha del asiento no es válida"));
    int numero = a.numero;
    Reintenta_Transaccion(con, [&] {
        // The lock comes first, so the reads below see every entry committed before it was granted.
        bloqueaVersion(con, a.version);
        if (const QString pendiente = importacionPendiente(con, a.version); !pendiente.isEmpty())
            throw asientosNoValido(pendiente);
        if (a.numero == -1) {
            numero = asientosMayorNumero(con, a.version, true) + 1;
        } else {
            // Designated as regularisation or closing entry since it was opened: its number is taken there.
            if (con.consulta(
                       QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? "
                                      "AND AGNO = ? AND VERSION = ? AND NUMERO_ASIENTO = ?"),
                       {a.version.proyecto, a.version.agno, a.version.version, a.numero})
                    .valor(0, 0)
                    .toInt() > 0)
                throw asientosNoValido(QStringLiteral("El asiento %1 es un asiento especial").arg(a.numero));
            asientosCompruebaLeido(con, a.version, a.numero, a.leido);
            con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND "
                                       "VERSION = ? AND NUMERO_ASIENTO = ?"),
                        {a.version.proyecto, a.version.agno, a.version.version, a.numero});
        }
        asientosInsertaLineas(con, tabla, a, numero);
        if (tabla == kTablaAsientos)
            asientosAnotaGrabado(con, a.version, numero);
    });
    return numero;
}

long long cambiaTipo(Conexion& con, const Version& v, int numero, const QString& marca,
                     const std::optional<QByteArray>& leido)
{
    if (tablaDeTipo(marca) != kTablaAsientos)
        throw asientosNoValido(QStringLiteral("Tipo de asiento no válido: \"%1\"").arg(marca));
    long long filas = 0;
    Reintenta_Transaccion(con, [&] {
        if (leido)
            asientosCompruebaLeido(con, v, numero, *leido);
        filas = con.ejecuta(QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET MARCA = ? WHERE ID_PROYECTO = ? AND "
                                           "AGNO = ? AND VERSION = ? AND NUMERO_ASIENTO = ?"),
                            {marca, v.proyecto, v.agno, v.version, numero});
        asientosAnotaGrabado(con, v, numero);
    });
    return filas;
}

long long eliminaAsiento(Conexion& con, const Version& v, int numero, const std::optional<QByteArray>& leido)
{
    long long filas = 0;
    Reintenta_Transaccion(con, [&] {
        if (leido)
            asientosCompruebaLeido(con, v, numero, *leido);
        filas = con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? "
                                           "AND VERSION = ? AND NUMERO_ASIENTO = ?"),
                            {v.proyecto, v.agno, v.version, numero});
        asientosAnotaGrabado(con, v, numero);
    });
    return filas;
}

std::optional<AsientoLeido> leeAsiento(Conexion& con, const Version& v, int numero)
{
    const Recordset r = con.consulta(kAsientosLectura, {v.proyecto, v.agno, v.version, numero});
    if (r.RecordCount() == 0)
        return std::nullopt;
    AsientoLeido a;
    for (long f = 0; f < r.RecordCount(); ++f) {
        const auto importe = [&](int c) {
            return muestraImporte(decimal_value::toScaled(r.valor(f, c), 2).value_or(0));
        };
        a.filas.append({asientosTextoDe(r.valor(f, 0)), QString(), asientosTextoDe(r.valor(f, 1)), importe(2),
                        importe(3), asientosTextoDe(r.valor(f, 4)), asientosTextoDe(r.valor(f, 5))});
        a.marca = asientosTextoDe(r.valor(f, 6));
        a.fecha = r.valor(f, 7).toDate();
        const QString manual = asientosTextoDe(r.valor(f, 8)).trimmed();
        a.manual = manual == u"S" ? manual : QStringLiteral("N");
    }
    a.huella = huellaFilas(r);
    return a;
}

}  // namespace asientos
