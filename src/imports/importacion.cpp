#include "imports/importacion.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "platform/decimal/typed_amount.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace importacion {

namespace {

const QString kLongFija = QStringLiteral("LONG_FIJA");
const QString kSepTab = QStringLiteral("SEP_TAB");

QString texto(const QVariant& v, const QString& siNulo = {})
{
    return v.isValid() && !v.isNull() ? v.toString() : siNulo;
}

QString cabeceraNoHallada(const QString& primera, const QString& tipo, const QString& codigo)
{
    return primera + "\r\n\r\nTipo   : " + tipo + "\r\nModelo : " + codigo + "\r\n";
}

// The c-th piece (from 0) of a record cut at tabs; empty past the last one.
QString pieza(const QString& registro, int c)
{
    int inicio = 0;
    for (int i = 0; i < c; ++i) {
        inicio = registro.indexOf('\t', inicio);
        if (inicio < 0)
            return {};
        ++inicio;
    }
    const int fin = registro.indexOf('\t', inicio);
    return registro.mid(inicio, fin < 0 ? -1 : fin - inicio);
}

// The raw value of each field of a record as the layout cuts it (untrimmed).
QStringList valores(const Modelo& m, const QString& registro)
{
    QStringList out;
    out.reserve(m.campos.size());
    int p = 0;
    for (int c = 0; c < m.campos.size(); ++c) {
        if (m.tipoFichero == kLongFija) {
            out << registro.mid(p, m.campos[c].TAMAGNO);
            p += m.campos[c].TAMAGNO;
        } else {
            out << pieza(registro, c);
        }
    }
    return out;
}

// Number under the check's lenient reading: either format, as the locale's test would accept.
bool pareceNumero(const QString& v)
{
    return !numeroExacto(v, FormatoNumeros::ComaDecimal).isEmpty() ||
           !numeroExacto(v, FormatoNumeros::PuntoDecimal).isEmpty();
}

bool pareceFecha(const QString& v)
{
    const QString t = v.trimmed();
    for (const char* f : {"d/M/yyyy", "d-M-yyyy", "d.M.yyyy", "d/M/yy", "yyyy-MM-dd"})
        if (QDate::fromString(t, QString::fromLatin1(f)).isValid())
            return true;
    return false;
}

const char16_t kAlto1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

int Modelo::anchura() const
{
    int w = 0;
    for (const auto& c : campos)
        w += c.TAMAGNO;
    return w;
}

QString decodificaWindows1252(const QByteArray& bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* o = s.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *o++ = (b >= 0x80 && b < 0xA0) ? QChar(kAlto1252[b - 0x80]) : QChar(b);
    }
    return s;
}

struct LectorRegistros::Impl {
    QFile f;
    QByteArray buf;
    int pos = 0;
    bool fin = false;
    bool rellena()
    {
        if (fin)
            return false;
        buf = buf.mid(pos);
        pos = 0;
        const QByteArray mas = f.read(1 << 20);
        if (mas.isEmpty()) {
            fin = true;
            return false;
        }
        buf += mas;
        return true;
    }
};

LectorRegistros::LectorRegistros(const QString& ruta) : d_(new Impl)
{
    d_->f.setFileName(ruta);
    d_->f.open(QIODevice::ReadOnly);
}

LectorRegistros::~LectorRegistros() { delete d_; }

bool LectorRegistros::abierto() const { return d_->f.isOpen(); }

bool LectorRegistros::siguiente(QString& registro, QByteArray* bruto)
{
    if (!abierto())
        return false;
    for (;;) {
        int i = d_->pos;
        const int n = d_->buf.size();
        while (i < n && d_->buf[i] != '\r' && d_->buf[i] != '\n')
            ++i;
        if (i < n && !(d_->buf[i] == '\r' && i + 1 == n && !d_->fin)) {
            const QByteArray linea = d_->buf.mid(d_->pos, i - d_->pos);
            int salto = 1;
            if (d_->buf[i] == '\r' && i + 1 < n && d_->buf[i + 1] == '\n')
                salto = 2;
            leidos_ += linea.size() + salto;
            d_->pos = i + salto;
            registro = decodificaWindows1252(linea);
            if (bruto)
                *bruto = linea;
            return true;
        }
        if (!d_->rellena()) {
            if (d_->pos >= d_->buf.size())
                return false;
            if (i < n)
                continue;  // a CR that ends the file: now known to stand alone
            const QByteArray linea = d_->buf.mid(d_->pos);
            d_->pos = d_->buf.size();
            leidos_ += linea.size();
            registro = decodificaWindows1252(linea);
            if (bruto)
                *bruto = linea;
            return true;
        }
    }
}

qint64 cuentaRegistros(const QString& ruta)
{
    LectorRegistros l(ruta);
    qint64 n = 0;
    QString r;
    while (l.siguiente(r))
        ++n;
    return n;
}

QString numeroExacto(const QString& valor, FormatoNumeros formato)
{
    QString v = valor.trimmed();
    if (formato == FormatoNumeros::PuntoDecimal) {
        for (QChar& ch : v)
            ch = ch == '.' ? QChar(',') : ch == ',' ? QChar('.') : ch;
    }
    const auto plano = decimal::plainFromTyped(v);
    return plano ? *plano : QString();
}

QDate fechaSegunMascara(const QString& valor, const QString& mascara)
{
    const int y = mascara.indexOf("YYYY"), m = mascara.indexOf("MM"), d = mascara.indexOf("DD");
    if (y < 0 || m < 0 || d < 0)
        return {};
    const QString v = valor.trimmed();
    const auto num = [&](int desde, int largo, int& out) {
        const QString s = v.mid(desde, largo);
        bool ok = s.size() == largo;
        for (QChar ch : s)
            ok = ok && ch.isDigit();
        out = ok ? s.toInt() : -1;
        return ok;
    };
    int yy, mm, dd;
    if (!num(y, 4, yy) || !num(m, 2, mm) || !num(d, 2, dd))
        return {};
    return QDate(yy, mm, dd);
}

Modelo leeModelo(Conexion& con, const QString& tipo, const QString& codigo)
{
    Modelo m;
    m.codigo = codigo;
    Recordset cab = con.consulta("SELECT * FROM APP_MODELOS_IMPORTADOS_CAB WHERE CODIGO_MODULO = ?", {codigo});
    if (cab.Eof())
        throw ErrorImportacion(cabeceraNoHallada(
            "No se ha localizado la estructura en el fichero de cabecera de la importacion.", tipo, codigo));
    m.tipo = texto(cab.Fields("TIPO"));
    m.tablaDestino = texto(cab.Fields("TABLA_DESTINO")).trimmed().toUpper();
    m.tipoFichero = texto(cab.Fields("TIPO_FICHERO"));
    Recordset det = con.consulta(
        "SELECT * FROM APP_MODELOS_IMPORTADOS_DET WHERE CODIGO_MODULO = ? ORDER BY N_ORDEN", {codigo});
    if (det.Eof())
        throw ErrorImportacion(cabeceraNoHallada(
            "No se ha localizado la estructura en el fichero de detalle de la importacion.", tipo, codigo));
    if (m.tipoFichero != kLongFija && m.tipoFichero != kSepTab)
        throw ErrorImportacion("Estructura de fichero no implementada: " + m.tipoFichero);
    // The load writes into a staging table only, whatever the model row says.
    if (m.tablaDestino != kTablaAsientos && m.tablaDestino != kTablaCuentas)
        throw ErrorImportacion("Datos de importacion incorrectos (TB)");
    for (int k = 1; !det.Eof(); det.MoveNext(), ++k) {
        CampoModelo c;
        c.DESCRIPCION = texto(det.Fields("DESCRIPCION"), "Sin descripción").trimmed();
        c.TIPO = texto(det.Fields("TIPO"), "Sin tipo");
        if (m.tipoFichero == kLongFija) {
            if (det.Fields("TAMAGNO").isNull())
                throw ErrorImportacion("Descripción erronea del campo en tabla de detalle.El campo: " +
                                       QString::number(k) + " no tiene descrito tamaño.");
            c.TAMAGNO = det.Fields("TAMAGNO").toInt();
        }
        c.DECIMALES = static_cast<short>(det.Fields("DECIMALES").toInt());
        c.OBLIGATORIO = det.Fields("OBLIGATORIO").toInt() == 1;
        c.RANGOS = texto(det.Fields("RANGOS"));
        c.VALORES_POSIBLES = texto(det.Fields("VALORES_POSIBLES"));
        c.CAMPO_DESTINO = texto(det.Fields("CAMPO_DESTINO"));
        if (c.TIPO == "FECHA" && !c.CAMPO_DESTINO.isEmpty() &&
            (!c.VALORES_POSIBLES.contains("YYYY") || !c.VALORES_POSIBLES.contains("MM") ||
             !c.VALORES_POSIBLES.contains("DD")))
            throw ErrorImportacion("Descripción erronea del campo en tabla de detalle.El campo: " +
                                   QString::number(k) + " no tiene máscara de fecha.");
        m.campos << c;
    }
    return m;
}

Comprobacion comprobarFichero(const Modelo& m, const QString& ruta, Progreso& progreso)
{
    Comprobacion out;
    const qint64 total = cuentaRegistros(ruta);
    LectorRegistros lector(ruta);
    if (!lector.abierto())
        throw ErrorImportacion("No se puede abrir el fichero o no se tiene permitido el acceso as mismo.");
    progreso.inicio("Comprobando fichero", total);
    const int w = m.anchura();
    QString reg;
    qint64 r = 0;
    while (lector.siguiente(reg)) {
        ++r;
        if (r % 1024 == 0)
            progreso.avanza(r);
        const QString n = QString::number(r);
        if (m.tipoFichero == kLongFija && reg.size() != w) {
            out.criticos << "Error en el registro (" + n + "). El registro no cumple la longitud esperada. (" +
                                QString::number(reg.size()) + " de " + QString::number(w) +
                                " esperados. ). No se estudiará. ";
            out.correcto = false;
            continue;
        }
        const QStringList v = valores(m, reg);
        for (int c = 0; c < m.campos.size(); ++c) {
            const CampoModelo& f = m.campos[c];
            const QString& x = v[c];
            const bool texto = f.TIPO == "CARACTER" || f.TIPO == "CADENA";
            if (!texto && f.TIPO != "NUMERO" && f.TIPO != "FECHA") {
                out.criticos << "Tipo de campo erroneo en tabla de detalle:" + f.TIPO +
                                    "Importación finalizada. Modelo erroneo.";
                out.correcto = false;
                progreso.fin();
                out.registros = r;
                return out;
            }
            if (f.OBLIGATORIO && x.trimmed().isEmpty()) {
                out.criticos << "Error en registro (" + n + "). Falta valor obligatorio en el campo: '" +
                                    f.DESCRIPCION + "'";
                out.correcto = false;
                break;
            }
            if (f.TIPO == "NUMERO" && !pareceNumero(x)) {
                out.posibles << "Posible error en registro (" + n + "). Valor no numérico en el campo: '" +
                                    f.DESCRIPCION + "'";
                break;
            }
            if (f.TIPO == "FECHA" && !pareceFecha(x)) {
                const QString t = x.trimmed();
                if (t.size() != 8 || !fechaSegunMascara(t, "YYYYMMDD").isValid()) {
                    out.posibles << "Posible error en registro (" + n + "). Fecha erronea en el campo: '" +
                                        f.DESCRIPCION + "'";
                    break;
                }
            }
            if (f.CAMPO_DESTINO == "CUENTA" && x.trimmed().size() < 5) {
                out.posibles << "Posible error en registro (" + n +
                                    "). Longitud de cuenta menor de 5 dígitos: '" + f.DESCRIPCION + "'";
                break;
            }
        }
    }
    out.registros = r;
    progreso.fin();
    return out;
}

int ultimaVersion(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    Recordset rs = con.consulta("SELECT MAX(VERSION) AS VERSION FROM PRO_IMPORT_EXPORT "
                                "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ?",
                                {proyecto, tipo, agno});
    return rs.Eof() ? 0 : rs.Fields("VERSION").toInt();
}

int versionOperativa(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    Recordset rs = con.consulta("SELECT MAX(VERSION) AS VERSION FROM PRO_IMPORT_EXPORT "
                                "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND OPERATIVA = 1",
                                {proyecto, tipo, agno});
    return rs.Eof() ? 0 : rs.Fields("VERSION").toInt();
}

namespace {

struct Columna {
    QString nombre;
    QString tipo;    // information_schema DATA_TYPE
    int campo = -1;  // model field that fills it
};

enum class Clase { Entero, Decimal, Fecha, Texto };

Clase claseDe(const QString& t)
{
    if (t == "int" || t == "smallint" || t == "bigint" || t == "tinyint" || t == "mediumint")
        return Clase::Entero;
    if (t == "decimal" || t == "double" || t == "float")
        return Clase::Decimal;
    if (t == "date" || t == "datetime" || t == "timestamp")
        return Clase::Fecha;
    return Clase::Texto;
}

// Turns one record into its staging row: the values of the model's fields by the field rules, faults
// to `mensajes`. Returns false when the record has a critical fault.
struct Conversor {
    const Modelo& m;
    const ParametrosCarga& p;
    QList<Columna> columnas;
    int version = 0;
    qint64 noCriticos = 0;

    bool convierte(const QString& reg, qint64 n, QVector<QVariant>& fila, QList<Linea>* mensajes)
    {
        const QStringList crudos = valores(m, reg);
        bool critico = false;
        fila.resize(columnas.size());
        const auto msg = [&](const QString& t, bool roja) {
            if (mensajes)
                mensajes->append({t, roja});
        };
        for (int i = 0; i < columnas.size(); ++i) {
            const Columna& col = columnas[i];
            QVariant& out = fila[i];
            const QString nombre = col.nombre;
            if (nombre == "ID") {
                out = QVariant();  // set by the caller
            } else if (nombre == "ID_PROYECTO") {
                out = p.proyecto;
            } else if (nombre == "MANUAL") {
                out = QStringLiteral("N");
            } else if (nombre == "VERSION") {
                out = version;
            } else if (nombre == "AGNO") {
                out = p.fechaDatos.year();
            } else if (nombre == "MARCA") {
                out = QStringLiteral("NOR");
            } else if (col.campo >= 0) {
                const CampoModelo& f = m.campos[col.campo];
                const QString v = crudos[col.campo].trimmed();
                const QString pre = "(" + QString::number(n) + ")(" + nombre + ")";
                if (nombre == "CUENTA" && v.size() < 5) {
                    msg(pre + ") ERROR CRÍTICO: Longitud de la cuenta menor de 5 dígitos. '" + v +
                            "' . El registro NO se grabará.",
                        true);
                    critico = true;
                    continue;
                }
                if (f.TIPO == "NUMERO") {
                    const QString x = numeroExacto(v, p.formato);
                    if (!x.isEmpty()) {
                        out = x;
                    } else if (f.OBLIGATORIO) {
                        msg(pre + ") ERROR CRÍTICO: Número erroneo. '" + v + "' . El registro NO se grabará.", true);
                        critico = true;
                    } else {
                        if (nombre != "NUMERO_FACTURA")
                            msg(nombre + " Valor: '" + v + "'", false);
                        msg(pre + ") Número erroneo.'" + v + "' . Se cambia el valor a cero y continua.", false);
                        ++noCriticos;
                        out = QStringLiteral("0");
                    }
                } else if (f.TIPO == "FECHA") {
                    const QDate d = fechaSegunMascara(v, f.VALORES_POSIBLES);
                    if (d.isValid()) {
                        out = d;
                    } else if (f.OBLIGATORIO) {
                        msg(pre + ") ERROR CRÍTICO: Fecha erronea. El registro NO se grabará.", true);
                        critico = true;
                    } else {
                        msg(pre + ") Fecha erronea. Formato admitido: " + f.VALORES_POSIBLES +
                                ". Se cambia el valor a nulo y continua.",
                            false);
                        ++noCriticos;
                        out = QVariant();
                    }
                } else {
                    if (f.TIPO == "CADENA" && f.OBLIGATORIO && v.isEmpty()) {
                        msg(pre + ")  ERROR CRÍTICO: Campo obligatorio sin datos. El registro NO se grabará", true);
                        critico = true;
                    }
                    out = v;
                }
            } else {
                switch (claseDe(col.tipo)) {
                case Clase::Entero:
                case Clase::Decimal: out = QStringLiteral("0"); break;
                case Clase::Fecha: out = QVariant(); break;
                case Clase::Texto: out = QString(); break;
                }
            }
        }
        return !critico;
    }
};

}  // namespace

ResultadoCarga cargarFichero(Conexion& con, const Modelo& m, const ParametrosCarga& p, Progreso& progreso)
{
    ResultadoCarga res;
    if (!p.fechaDatos.isValid())
        throw ErrorImportacion("Seleccione la fecha de los datos.");
    if (!QFileInfo::exists(p.ruta))
        throw ErrorImportacion("Falta el fichero seleccioando o no se encuentra en la ubicacion indicada.");
    const bool cuentas = m.tipo == "CUENTAS";
    const int agno = p.fechaDatos.year();

    Conversor conv{m, p, {}, 0, 0};
    Recordset cols = con.consulta("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION",
                                  {m.tablaDestino});
    QStringList nombres;
    for (; !cols.Eof(); cols.MoveNext()) {
        Columna c{cols.Fields(0).toString().toUpper(), cols.Fields(1).toString().toLower(), -1};
        for (int k = 0; k < m.campos.size(); ++k)
            if (!m.campos[k].CAMPO_DESTINO.isEmpty() && m.campos[k].CAMPO_DESTINO == c.nombre) {
                c.campo = k;
                break;
            }
        nombres << c.nombre;
        conv.columnas << c;
    }
    const int colId = nombres.indexOf("ID");

    // First reading: every record validated, rejected ones copied to the log; nothing is written.
    const qint64 total = cuentaRegistros(p.ruta);
    res.lineas = total;
    QFile log(p.rutaRechazados);
    const bool conLog = !p.rutaRechazados.isEmpty() && log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    {
        LectorRegistros lector(p.ruta);
        progreso.inicio("Leyendo datos del fichero", total);
        QString reg;
        QByteArray bruto;
        QVector<QVariant> fila;
        qint64 n = 0;
        while (lector.siguiente(reg, &bruto)) {
            ++n;
            if ((n & 1023) == 0)
                progreso.avanza(n);
            if (reg.trimmed().isEmpty()) {
                res.mensajes << Linea{"(" + QString::number(n) +
                                          ")(ERROR EL REGISTRO ESTA NO CONTIENE DATOS ). El registro NO se grabará ",
                                      false};
                continue;
            }
            if (conv.convierte(reg, n, fila, &res.mensajes)) {
                ++res.aceptados;
            } else {
                ++res.criticos;
                if (conLog)
                    log.write(bruto + "\r\n");
            }
        }
    }
    log.close();
    res.noCriticos = conv.noCriticos;
    if (res.criticos > 0) {
        res.mensajes << Linea{"Se ha producido " + QString::number(res.criticos) +
                                  " errores críticos. No se importarán los datos",
                              true};
        progreso.fin();
        return res;
    }
    if (res.noCriticos > 50 && (!p.confirmarNoCriticos || !p.confirmarNoCriticos(res.noCriticos))) {
        res.mensajes << Linea{"Importación cancelada por el usuario", false};
        progreso.fin();
        return res;
    }

    // Second reading, in one transaction: old rows of the version out, the records in, the register row.
    Transaccion t(con);
    int version = p.versionSobrescrita;
    if (version <= 0) {
        // Locks the register's rows of the year so two sessions never number the same version.
        Recordset rs = con.consulta("SELECT MAX(VERSION) AS VERSION FROM PRO_IMPORT_EXPORT "
                                    "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? FOR UPDATE",
                                    {p.proyecto, m.tipo, agno});
        version = (rs.Eof() ? 0 : rs.Fields("VERSION").toInt()) + 1;
    } else {
        con.ejecuta("DELETE FROM " + m.tablaDestino + " WHERE ID_PROYECTO = ? AND VERSION = ? AND AGNO = ?",
                    {p.proyecto, version, agno});
    }
    conv.version = version;
    qint64 siguienteId =
        res.aceptados > 0
            ? identificadores::reservaRango(con, m.tablaDestino, QString(), false, static_cast<int>(res.aceptados))
            : 0;
    progreso.inicio("Grabando datos en base de datos...", total);
    LectorRegistros lector(p.ruta);
    qint64 n = 0;
    const qint64 cargadas = con.cargaMasiva(m.tablaDestino, nombres, [&](QVector<QVariant>& fila) {
        QString reg;
        while (lector.siguiente(reg)) {
            ++n;
            if ((n & 1023) == 0)
                progreso.avanza(n);
            if (reg.trimmed().isEmpty())
                continue;
            if (!conv.convierte(reg, n, fila, nullptr))
                throw ErrorImportacion("El fichero ha cambiado durante la importación.");
            if (colId >= 0)
                fila[colId] = siguienteId++;
            return true;
        }
        return false;
    });
    if (cargadas != res.aceptados)
        throw ErrorImportacion("Se han cargado " + QString::number(cargadas) + " de " +
                               QString::number(res.aceptados) + " registros. No se importarán los datos");

    con.ejecuta("DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND VERSION = ?",
                {p.proyecto, m.tipo, agno, version});
    const bool operativa = cuentas || p.operativa;
    if (operativa && !cuentas)
        con.ejecuta("UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 0 "
                    "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND OPERATIVA = 1",
                    {p.proyecto, m.tipo, agno});
    const QFileInfo fi(p.ruta);
    const QString ruta = p.ruta.trimmed();
    const int corte = std::max(ruta.lastIndexOf('\\'), ruta.lastIndexOf('/'));
    const QString desc = p.descripcion.trimmed();
    con.ejecuta("INSERT INTO PRO_IMPORT_EXPORT (ID, IMPORTADO_POR, DESCRIPCION, PATH, FICHERO, TIPO, AGNO, "
                "FECHA_DATOS, FECHA, ESTADO, TAMAGNO, REGISTROS, RECHAZADOS, NO_CRITICOS, FECHA_FICHERO, ES, "
                "VERSION, ID_PROYECTO, OPERATIVA) VALUES (?,?,?,?,?,?,?,?,?,1,?,?,0,?,?,'E',?,?,?)",
                {identificadores::siguienteId(con, "PRO_IMPORT_EXPORT", QString(), true), p.importadoPor.left(20),
                 desc.isEmpty() ? QVariant() : QVariant(desc), ruta.left(corte + 1), ruta.mid(corte + 1), m.tipo,
                 agno, p.fechaDatos, QDate::currentDate(), fi.size(), total, res.noCriticos, fi.lastModified(),
                 version, p.proyecto, operativa ? 1 : 0});
    t.commit();
    progreso.fin();
    res.version = version;
    res.cargado = true;
    res.mensajes << Linea{"Fichero Importado correctamente", false};
    return res;
}

}  // namespace importacion
