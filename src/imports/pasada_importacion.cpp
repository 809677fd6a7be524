// The reading of an import file: the check against the model and the load pass, alone or together in
// one reading. Each record is cut into fields on its bytes, tested and converted once; the rows the load
// accepts stream into the staging table while the file is still being read.
#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/asientos_pendientes.h"
#include "imports/campos_registro.h"
#include "imports/importacion.h"
#include "imports/resumen_diario.h"
#include "platform/decimal/decimal_value.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace importacion {

namespace {

using campos::Trozo;

// Past this many non-critical messages the user is asked whether the import goes on.
constexpr qint64 kNoCriticosSinPregunta = 50;
// The most records a part of a spread load takes to read at a time; a part that has sent its own records
// takes half of what another part has not taken yet, so the parts end at most this many records apart.
constexpr qint64 kTomadasDeUnaVez = 1000;

enum class ClaseCampo { Texto, Numero, Fecha, Otra };

struct PlanCampo {
    ClaseCampo clase = ClaseCampo::Otra;
    bool obligatorio = false;
    bool cuenta = false;  // CAMPO_DESTINO "CUENTA": the length test of the check
    bool cadena = false;  // "CADENA": an obligatory one may not be empty in the load
    int ancho = 0;
    int posAgno = -1, posMes = -1, posDia = -1;  // of the date mask
};

enum class FuenteColumna { Id, Fijo, Campo };

struct PlanColumna {
    QString nombre;
    FuenteColumna fuente = FuenteColumna::Fijo;
    int campo = -1;
    QVariant fijo;         // the fixed value, or the default of the column's kind
    bool cuenta = false;   // CUENTA: at least 5 characters
    bool factura = false;  // NUMERO_FACTURA: a bad number has no value line
    // What the column holds: a text of at most `largo` characters (0: any), a whole number between
    // `minimo` and `maximo`, or a decimal of `enteros` whole digits and `decimales` decimals at most.
    qint64 largo = 0;
    bool entero = false;
    qint64 minimo = 0, maximo = 0;
    bool decimal = false;
    int enteros = 0, decimales = 0;
};

// Whether the plain number `plano` ("-1234.50") fits the column; a value that does not would be cut,
// rounded or refused by the server.
bool pasadaCabeNumero(const PlanColumna& c, QByteArrayView plano)
{
    if (!c.entero && !c.decimal)
        return c.largo == 0 || plano.size() <= c.largo;
    const bool negativo = plano.startsWith('-');
    const QByteArrayView sinSigno = negativo ? plano.sliced(1) : plano;
    const qsizetype punto = sinSigno.indexOf('.');
    const QByteArrayView parteEntera = punto < 0 ? sinSigno : sinSigno.first(punto);
    QByteArrayView fraccion = punto < 0 ? QByteArrayView() : sinSigno.sliced(punto + 1);
    while (fraccion.endsWith('0'))
        fraccion.chop(1);
    if (c.decimal)
        return fraccion.size() <= c.decimales && (parteEntera == "0" || parteEntera.size() <= c.enteros);
    if (!fraccion.isEmpty() || parteEntera.size() > 18)
        return false;
    const qint64 v = (negativo ? -1 : 1) * parteEntera.toLongLong();
    return v >= c.minimo && v <= c.maximo;
}

QVariant pasadaDefecto(const QString& tipoSql)
{
    static const QStringList numeros = {"int",       "smallint", "bigint", "tinyint",
                                        "mediumint", "decimal",  "double", "float"};
    if (numeros.contains(tipoSql))
        return QByteArray("0");
    if (tipoSql == "date" || tipoSql == "datetime" || tipoSql == "timestamp")
        return QVariant();
    return QByteArray("");
}

// Number under the check's lenient reading: either format, as the locale's test would accept.
bool pasadaPareceNumero(Trozo v)
{
    if (campos::numeroSimple(v, ',', nullptr) || campos::numeroSimple(v, '.', nullptr))
        return true;
    const QString t = campos::texto(v);
    return !numeroExacto(t, FormatoNumeros::ComaDecimal).isEmpty() ||
           !numeroExacto(t, FormatoNumeros::PuntoDecimal).isEmpty();
}

bool pasadaPareceFecha(Trozo v)
{
    // compact year-month-day dates are taken whatever the locale says
    if (campos::fechaDiaMesAgno(v) || (v.n == 8 && campos::fechaMascara(v, 0, 4, 6, nullptr)))
        return true;
    const QString t = campos::texto(v);
    for (const char* f : {"d/M/yyyy", "d-M-yyyy", "d.M.yyyy", "d/M/yy", "yyyy-MM-dd"})
        if (QDate::fromString(t, QString::fromLatin1(f)).isValid())
            return true;
    return false;
}

// A message list keeps its first kMensajesGuardados lines and counts the rest, so a file of faults of any
// size is checked in bounded memory.
template <class Lista, class Texto>
void anade(Lista& lista, qint64& omitidos, Texto&& texto)
{
    if (lista.size() < kMensajesGuardados)
        lista.append(std::forward<Texto>(texto));
    else
        ++omitidos;
}

QString pasadaOmitidos(qint64 n)
{
    return "... y " + decimal_value::formatCount(n) + " mensajes más que no se listan.";
}

class Pasada {
public:
    Pasada(const Modelo& m, const ParametrosCarga* p)
        : m_(m),
          p_(p)
    {
        fijo_ = m.tipoFichero == QLatin1String("LONG_FIJA");
        for (const CampoModelo& c : m.campos) {
            PlanCampo f;
            f.clase = c.TIPO == "CARACTER" || c.TIPO == "CADENA" ? ClaseCampo::Texto
                      : c.TIPO == "NUMERO"                       ? ClaseCampo::Numero
                      : c.TIPO == "FECHA"                        ? ClaseCampo::Fecha
                                                                 : ClaseCampo::Otra;
            f.obligatorio = c.OBLIGATORIO;
            f.cuenta = c.CAMPO_DESTINO == "CUENTA";
            f.cadena = c.TIPO == "CADENA";
            f.ancho = c.TAMAGNO;
            f.posAgno = c.VALORES_POSIBLES.indexOf("YYYY");
            f.posMes = c.VALORES_POSIBLES.indexOf("MM");
            f.posDia = c.VALORES_POSIBLES.indexOf("DD");
            campos_.push_back(f);
        }
        crudos_.resize(campos_.size());
        formato_ = p && p->formato == FormatoNumeros::PuntoDecimal ? '.' : ',';
        otroFormato_ = formato_ == '.' ? FormatoNumeros::ComaDecimal : FormatoNumeros::PuntoDecimal;
        largoMaximo_ = std::max<qsizetype>(kLargoMaximoRegistro, m.anchura());
    }

    // The longest record the model allows to be read: a longer one is one fault, and only this much of
    // it is kept in memory.
    qsizetype largoMaximo() const { return largoMaximo_; }

    // The columns of the table the rows go to (`tabla`), in order, each with where its value comes from.
    void columnas(Conexion& con, const QString& tabla)
    {
        Recordset cols = con.consulta(
            "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, COLUMN_TYPE "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
            "ORDER BY ORDINAL_POSITION",
            {tabla});
        for (; !cols.Eof(); cols.MoveNext()) {
            PlanColumna c;
            c.nombre = cols.Fields(0).toString().toUpper();
            const QString tipo = cols.Fields(1).toString().toLower();
            c.largo = cols.Fields(2).isNull() ? 0 : cols.Fields(2).toLongLong();
            const bool sinSigno = cols.Fields(5).toString().contains("unsigned", Qt::CaseInsensitive);
            const int bits = tipo == "tinyint"     ? 8
                             : tipo == "smallint"  ? 16
                             : tipo == "mediumint" ? 24
                             : tipo == "int"       ? 32
                             : tipo == "bigint"    ? 63
                                                   : 0;
            if (bits > 0) {
                c.entero = true;
                const int b = sinSigno && bits < 63 ? bits : bits - 1;
                c.maximo = (qint64(1) << b) - 1;
                c.minimo = sinSigno ? 0 : -c.maximo - 1;
            } else if (tipo == "decimal") {
                c.decimal = true;
                c.decimales = cols.Fields(4).toInt();
                c.enteros = cols.Fields(3).toInt() - c.decimales;
            }
            if (c.nombre == "ID")
                c.fuente = FuenteColumna::Id;
            else if (c.nombre == "ID_PROYECTO")
                c.fijo = p_->proyecto;
            else if (c.nombre == "MANUAL")
                c.fijo = QByteArray("N");
            else if (c.nombre == "AGNO")
                c.fijo = p_->fechaDatos.year();
            else if (c.nombre == "MARCA")
                c.fijo = QByteArray("NOR");
            else if (c.nombre != "VERSION") {
                for (int k = 0; k < m_.campos.size() && c.campo < 0; ++k)
                    if (!m_.campos[k].CAMPO_DESTINO.isEmpty() && m_.campos[k].CAMPO_DESTINO == c.nombre)
                        c.campo = k;
                if (c.campo >= 0)
                    c.fuente = FuenteColumna::Campo;
                else
                    c.fijo = pasadaDefecto(cols.Fields(1).toString().toLower());
            }
            c.cuenta = c.nombre == "CUENTA";
            c.factura = c.nombre == "NUMERO_FACTURA";
            nombres_ << c.nombre;
            columnas_.push_back(c);
        }
    }
    const QStringList& nombres() const { return nombres_; }
    void fijaVersion(int version)
    {
        for (PlanColumna& c : columnas_)
            if (c.nombre == "VERSION")
                c.fijo = version;
    }

    // Cuts the record into the model's fields, untrimmed.
    void corta(const char* l, qsizetype n)
    {
        if (fijo_) {
            qsizetype pos = 0;
            for (size_t c = 0; c < campos_.size(); ++c) {
                const qsizetype desde = std::min(pos, n);
                crudos_[c] = {l + desde, std::min<qsizetype>(campos_[c].ancho, n - desde)};
                pos += campos_[c].ancho;
            }
            return;
        }
        const char* p = l;
        const char* const fin = l + n;
        sinTabulador_ = !std::memchr(l, '\t', n);
        if (sinTabulador_ && !separadorVisto_)
            for (const char sep : {';', ',', '|'})
                if (!separadorVisto_ && std::memchr(l, sep, n))
                    separadorVisto_ = sep;
        comillas_.resize(0);
        if (comillas_.capacity() < n)
            comillas_.reserve(n);
        for (size_t c = 0; c < campos_.size(); ++c) {
            if (!p) {
                crudos_[c] = {fin, 0};
                continue;
            }
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', fin - p));
            crudos_[c] = sinComillas({p, (tab ? tab : fin) - p});
            p = tab ? tab + 1 : nullptr;
        }
    }

    // A value a spreadsheet or an accounting program wrote in double quotes ("1.234,56", "Pago ""A""")
    // is the text inside them, each doubled quote one quote.
    Trozo sinComillas(Trozo v)
    {
        const Trozo t = campos::recorta(v);
        if (t.n < 2 || t.p[0] != '"' || t.p[t.n - 1] != '"')
            return v;
        const Trozo dentro{t.p + 1, t.n - 2};
        if (!std::memchr(dentro.p, '"', dentro.n))
            return dentro;
        // `corta` reserved the record's length: the buffer never moves, earlier values stay put
        const qsizetype desde = comillas_.size();
        for (qsizetype i = 0; i < dentro.n; ++i) {
            comillas_ += dentro.p[i];
            if (dentro.p[i] == '"' && i + 1 < dentro.n && dentro.p[i + 1] == '"')
                ++i;
        }
        return {comillas_.constData() + desde, comillas_.size() - desde};
    }

    enum class Veredicto { Bien, Critico, ModeloErroneo };

    // The check of one record: at most one message, the first problem found.
    Veredicto comprueba(qint64 r, qint64 largo, bool cortado, Comprobacion& out)
    {
        const QString n = QString::number(r);
        const int w = m_.anchura();
        if (cortado && !fijo_) {
            anade(out.criticos, out.criticosOmitidos,
                  "Error en el registro (" + n + "). El registro supera la longitud máxima admitida. (" +
                      QString::number(largo) + " de " + QString::number(largoMaximo()) +
                      " como máximo. ). No se estudiará. ");
            return Veredicto::Critico;
        }
        if (fijo_ && largo != w) {
            anade(out.criticos, out.criticosOmitidos,
                  "Error en el registro (" + n + "). El registro no cumple la longitud esperada. (" +
                      QString::number(largo) + " de " + QString::number(w) + " esperados. ). No se estudiará. ");
            return Veredicto::Critico;
        }
        for (size_t c = 0; c < campos_.size(); ++c) {
            const PlanCampo& f = campos_[c];
            const QString& descripcion = m_.campos[int(c)].DESCRIPCION;
            const Trozo v = campos::recorta(crudos_[c]);
            if (f.clase == ClaseCampo::Otra) {
                anade(out.criticos, out.criticosOmitidos,
                      "Tipo de campo erroneo en tabla de detalle:" + m_.campos[int(c)].TIPO +
                          "Importación finalizada. Modelo erroneo.");
                return Veredicto::ModeloErroneo;
            }
            if (f.obligatorio && v.n == 0) {
                anade(out.criticos, out.criticosOmitidos,
                      "Error en registro (" + n + "). Falta valor obligatorio en el campo: '" + descripcion + "'");
                return Veredicto::Critico;
            }
            if (f.clase == ClaseCampo::Numero && !pasadaPareceNumero(v)) {
                anade(out.posibles, out.posiblesOmitidos,
                      "Posible error en registro (" + n + "). Valor no numérico en el campo: '" + descripcion + "'");
                return Veredicto::Bien;
            }
            if (f.clase == ClaseCampo::Fecha && !pasadaPareceFecha(v)) {
                anade(out.posibles, out.posiblesOmitidos,
                      "Posible error en registro (" + n + "). Fecha erronea en el campo: '" + descripcion + "'");
                return Veredicto::Bien;
            }
            if (f.cuenta && v.n < 5) {
                anade(out.posibles, out.posiblesOmitidos,
                      "Posible error en registro (" + n + "). Longitud de cuenta menor de 5 dígitos: '" + descripcion +
                          "'");
                return Veredicto::Bien;
            }
        }
        return Veredicto::Bien;
    }

    // The staging row of one record by the field rules, every fault to `mensajes`; false when the record
    // has a critical fault. The row's text values point into the record and into this object's buffer:
    // they hold until the next record.
    bool convierte(qint64 n, qsizetype largo, QVector<QVariant>& fila, ResultadoCarga& rc)
    {
        almacen_.resize(0);  // keeps the allocation
        // nothing below grows the buffer past this, so the values that point into it stay put
        const qsizetype cabe = 3 * largo + 16 * qsizetype(campos_.size()) + 64;
        if (almacen_.capacity() < cabe)
            almacen_.reserve(cabe);
        bool critico = false;
        if (!fijo_ && campos_.size() > 1)
            ++(sinTabulador_ ? registrosSinTabulador : registrosConTabulador);
        fila.resize(columnas_.size());
        for (size_t i = 0; i < columnas_.size(); ++i) {
            const PlanColumna& col = columnas_[i];
            QVariant& out = fila[int(i)];
            if (col.fuente != FuenteColumna::Campo) {
                out = col.fijo;
                continue;
            }
            const PlanCampo& f = campos_[col.campo];
            const Trozo v = campos::recorta(crudos_[col.campo]);
            const auto prefijo = [&] { return "(" + QString::number(n) + ")(" + col.nombre + ")"; };
            if (col.cuenta && v.n < 5) {
                anade(rc.mensajes, rc.mensajesOmitidos,
                      Linea{prefijo() + ") ERROR CRÍTICO: Longitud de la cuenta menor de 5 dígitos. '" +
                                campos::texto(v) + "' . El registro NO se grabará.",
                            true});
                critico = true;
                continue;
            }
            const qsizetype desde = almacen_.size();
            if (f.clase == ClaseCampo::Numero) {
                bool ok = campos::numeroSimple(v, formato_, &almacen_);
                if (!ok) {
                    const QString x = numeroExacto(campos::texto(v), p_->formato);
                    ok = !x.isEmpty();
                    almacen_ += x.toLatin1();
                }
                if (ok && !pasadaCabeNumero(col, QByteArrayView(almacen_).sliced(desde))) {
                    // cut, rounded or refused by the server if sent: a whole number with decimals, an amount
                    // with more decimals than cents, a number too large for its column
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") ERROR CRÍTICO: Número que no cabe en la columna (" +
                                    (col.entero    ? QStringLiteral("un número entero")
                                     : col.decimal ? QStringLiteral("%1 cifras enteras y %2 decimales como máximo")
                                                         .arg(col.enteros)
                                                         .arg(col.decimales)
                                                   : QStringLiteral("%1 caracteres como máximo").arg(col.largo)) +
                                    "). '" + campos::texto(v) + "' . El registro NO se grabará.",
                                true});
                    critico = true;
                } else if (ok) {
                    out = QByteArray::fromRawData(almacen_.constData() + desde, almacen_.size() - desde);
                } else if (!numeroExacto(campos::texto(v), otroFormato_).isEmpty()) {
                    // a number only in the other decimal format: the file was written with the other
                    // separator, and reading it as the chosen one would load a wrong amount or a zero
                    anade(
                        rc.mensajes, rc.mensajesOmitidos,
                        Linea{prefijo() + ") ERROR CRÍTICO: Número con el separador decimal contrario al elegido. '" +
                                  campos::texto(v) + "' . Compruebe el formato de números. El registro NO se grabará.",
                              true});
                    critico = true;
                    ++otroSeparador;
                } else if (f.obligatorio) {
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") ERROR CRÍTICO: Número erroneo. '" + campos::texto(v) +
                                    "' . El registro NO se grabará.",
                                true});
                    critico = true;
                } else {
                    if (!col.factura)
                        anade(rc.mensajes, rc.mensajesOmitidos,
                              Linea{col.nombre + " Valor: '" + campos::texto(v) + "'", false});
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") Número erroneo.'" + campos::texto(v) +
                                    "' . Se cambia el valor a cero y continua.",
                                false});
                    ++noCriticos;
                    out = QByteArray("0");
                }
            } else if (f.clase == ClaseCampo::Fecha) {
                if (campos::fechaMascara(v, f.posAgno, f.posMes, f.posDia, &almacen_)) {
                    out = QByteArray::fromRawData(almacen_.constData() + desde, almacen_.size() - desde);
                } else if (f.obligatorio) {
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") ERROR CRÍTICO: Fecha erronea. El registro NO se grabará.", true});
                    critico = true;
                    // a date, but not laid out as the model's mask says ("3/2/2009", "2009-02-03")
                    if (pasadaPareceFecha(v) && mascaraOtraFecha.isEmpty())
                        mascaraOtraFecha = m_.campos[col.campo].VALORES_POSIBLES;
                } else {
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") Fecha erronea. Formato admitido: " +
                                    m_.campos[col.campo].VALORES_POSIBLES + ". Se cambia el valor a nulo y continua.",
                                false});
                    ++noCriticos;
                    out = QVariant();
                }
            } else {
                if (f.cadena && f.obligatorio && v.n == 0) {
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ")  ERROR CRÍTICO: Campo obligatorio sin datos. El registro NO se grabará",
                                true});
                    critico = true;
                }
                if (col.largo > 0 && v.n > col.largo) {
                    anade(rc.mensajes, rc.mensajesOmitidos,
                          Linea{prefijo() + ") ERROR CRÍTICO: El texto tiene " + QString::number(v.n) +
                                    " caracteres y la columna admite " + QString::number(col.largo) +
                                    ". El registro NO se grabará.",
                                true});
                    critico = true;
                } else if (campos::esAscii(v)) {
                    out = QByteArray::fromRawData(v.p, v.n);
                } else {
                    campos::aUtf8(v, almacen_);
                    out = QByteArray::fromRawData(almacen_.constData() + desde, almacen_.size() - desde);
                }
            }
        }
        return !critico;
    }

    qint64 noCriticos = 0;
    qint64 otroSeparador = 0;  // numbers refused because they read only in the other decimal format
    QString mascaraOtraFecha;  // of the first obligatory date refused for being written another way
    // Records of a tab-separated model with and without a tab in them, and the first other separator
    // seen in one without.
    qint64 registrosSinTabulador = 0, registrosConTabulador = 0;
    char separador() const { return separadorVisto_; }
    // No number or date field of the record just cut holds a digit: a row of column titles.
    bool sinCifras() const
    {
        for (size_t c = 0; c < campos_.size(); ++c)
            if (campos_[c].clase == ClaseCampo::Numero || campos_[c].clase == ClaseCampo::Fecha)
                for (qsizetype i = 0; i < crudos_[c].n; ++i)
                    if (crudos_[c].p[i] >= '0' && crudos_[c].p[i] <= '9')
                        return false;
        return true;
    }

private:
    const Modelo& m_;
    const ParametrosCarga* p_;
    bool fijo_ = false;
    char formato_ = ',';
    FormatoNumeros otroFormato_ = FormatoNumeros::PuntoDecimal;
    qsizetype largoMaximo_ = 0;
    std::vector<PlanCampo> campos_;
    std::vector<Trozo> crudos_;
    std::vector<PlanColumna> columnas_;
    QStringList nombres_;
    QByteArray almacen_;
    QByteArray comillas_;  // the values of the record that were in quotes, without them
    bool sinTabulador_ = false;
    char separadorVisto_ = 0;
};

bool pasadaEnBlanco(const char* l, qsizetype n)
{
    return campos::recorta({l, n}).n == 0;
}

// The rows of a large journal loaded by several sessions at once, each on its own thread and connection
// (the same account), each in its own open transaction. Each part starts on a contiguous part of the
// file's records, whose identifiers are the same part of the reserved ones; a part that has sent its
// records goes on with the back half of those another part has not read yet, so a part the server or the
// machine holds back does not keep the user waiting for its whole share. Each part reads and converts its
// own records; the main session's reading of the whole file gives the messages, counts and log. Each
// part's session proves the user's right to write the load's lines once (asientos_pendientes::pruebaCarga)
// before its rows go; the proof covers the load's whole range. A part's row is the same as the one
// session's load would send: records before the part's are read past, counting the blank ones (they take
// no identifier). Nothing is committed until `confirma`; destroyed before that, every part is rolled back.
class CargaRepartida {
public:
    CargaRepartida(Conexion& con, const Pasada& plantilla, const QString& ruta, const QString& destino, int colId,
                   qint64 primerId, qint64 registros, int sesiones, int proyecto, int agno, int version)
        : ruta_(ruta),
          destino_(destino),
          colId_(colId),
          primerId_(primerId),
          registros_(registros),
          proyecto_(proyecto),
          agno_(agno),
          version_(version)
    {
        // a sixteenth of a part, at most kTomadasDeUnaVez: what is left to the slowest part at the end
        tomadasDeUnaVez_ = std::clamp<qint64>(registros / (qint64(sesiones) * 16), 1, kTomadasDeUnaVez);
        // the connections first, on this thread: a failure to open one ends here, before any row
        for (int k = 0; k < sesiones; ++k) {
            auto parte = std::make_unique<Parte>();
            parte->desde = 1 + registros * k / sesiones;
            parte->hasta = registros * (k + 1) / sesiones;
            parte->tomadas = parte->desde - 1;
            parte->con = con.otra();
            parte->pas.emplace(plantilla);  // on this thread: the main reading changes its own meanwhile
            partes_.push_back(std::move(parte));
        }
        for (auto& parte : partes_)
            parte->hilo = std::thread([this, p = parte.get()] { corre(*p); });
    }
    ~CargaRepartida() { termina(false); }
    CargaRepartida(const CargaRepartida&) = delete;
    CargaRepartida& operator=(const CargaRepartida&) = delete;

    // The rows the parts have sent so far.
    qint64 enviadas() const { return enviadas_.load(); }
    // Ends every part's reading early (the main reading found the file will not be imported).
    void para() { parar_ = true; }

    // Waits until every part has loaded its rows or failed, telling `progreso` the rows sent (Cancelado
    // when the user stops: the parts are stopped and rolled back as this object goes). The first failed
    // part's error, in the parts' order, or nothing; and the rows written.
    std::exception_ptr espera(Progreso& progreso, qint64& cargadas)
    {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            const bool todas = std::all_of(partes_.begin(), partes_.end(), [](const auto& p) { return p->cargada; });
            if (todas)
                break;
            cv_.wait_for(l, std::chrono::milliseconds(100));
            l.unlock();
            try {
                progreso.avanza(enviadas());
            } catch (...) {
                parar_ = true;
                throw;
            }
            l.lock();
        }
        cargadas = 0;
        for (const auto& p : partes_) {
            if (p->fallo)
                return p->fallo;
            cargadas += p->cargadas;
        }
        return nullptr;
    }

    // Commits every part, in order (after the main session's commit of the mark that covers them all).
    // False when one could not commit: the mark then names more lines than the journal holds.
    bool confirma() { return termina(true); }
    // Every part wrote its lines under its proof, each naming the load.
    bool probadas() const
    {
        return std::all_of(partes_.begin(), partes_.end(), [](const auto& p) { return p->probada; });
    }

private:
    // Where a part's reading stands: the records read, the blank ones among them and the byte the next one
    // starts at (-1: another part may not start there).
    struct Sitio {
        qint64 registro = 0, enBlanco = 0, byte = -1;
    };
    struct Parte {
        qint64 desde = 0, hasta = 0;  // its records, counted from 1 (`hasta` under m_)
        Conexion con;
        std::optional<Pasada> pas;
        std::thread hilo;
        bool probada = false;    // its session proved the load: its rows name it
        bool cargada = false;    // its rows are sent, or it failed
        qint64 cargadas = 0;
        std::exception_ptr fallo;
        int decision = 0;  // 1 commit, -1 roll back
        bool confirmada = false;
        // Under m_: the records it has taken to read, up to `hasta` (the end of its records, which another
        // part may take the back of), and where its reading stood when it last took some.
        qint64 tomadas = 0;
        Sitio sitio;
    };

    // Takes up to tomadasDeUnaVez_ more records of part `p`, whose reading stands at `sitio`; the record it
    // may read to.
    qint64 toma(Parte& p, const Sitio& sitio)
    {
        std::lock_guard<std::mutex> l(m_);
        p.sitio = sitio;
        p.tomadas = std::min(p.hasta, std::max(p.tomadas, sitio.registro + tomadasDeUnaVez_));
        return p.tomadas;
    }

    // Gives part `p`, whose records are all sent, the back half of the records that the part with the most
    // left to take has not taken yet, when they are worth a session's statement going on: the first of them
    // and where that part's reading last stood before them (on a file read as UTF-16 it stands nowhere);
    // nothing when no part has so many left.
    std::optional<std::pair<qint64, Sitio>> releva(Parte& p)
    {
        std::lock_guard<std::mutex> l(m_);
        Parte* otra = nullptr;
        for (auto& q : partes_)
            if (q.get() != &p && q->sitio.byte >= 0 && (!otra || q->hasta - q->tomadas > otra->hasta - otra->tomadas))
                otra = q.get();
        if (!otra || otra->hasta - otra->tomadas < 2 * tomadasDeUnaVez_)
            return std::nullopt;
        const qint64 mitad = otra->tomadas + (otra->hasta - otra->tomadas) / 2;
        p.hasta = otra->hasta;
        p.tomadas = mitad;
        p.sitio.byte = -1;  // no part takes from it until it has read past the records up to its own
        otra->hasta = mitad;
        return std::pair{mitad + 1, otra->sitio};
    }

    void corre(Parte& p)
    {
        bool abierta = false;
        try {
            // the journal's check of each row reads the waiting marks with shared locks; in READ COMMITTED
            // they lock no gap, so the main session can still write this load's mark before the parts commit
            p.con.ejecuta("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
            const bool probada =
                proyecto_ > 0 && asientos_pendientes::pruebaCarga(p.con, proyecto_, agno_, version_, primerId_,
                                                                  primerId_ + registros_ - 1);
            p.probada = probada;
            p.con.BeginTrans();
            abierta = true;
            LectorRegistros lector(ruta_);
            Pasada& pas = *p.pas;
            lector.limitaLargo(pas.largoMaximo());
            ResultadoCarga fuera;  // the main reading gives the messages
            const char* l = nullptr;
            qsizetype largo = 0;
            qint64 r = 0, enBlanco = 0;  // the records read, and the blank ones among them
            // Reads past the records up to record `hasta`, counting the blank ones (they take no identifier).
            const auto pasaHasta = [&](qint64 hasta) {
                while (r < hasta && !parar_ && lector.siguienteBruto(l, largo)) {
                    ++r;
                    if (lector.largoCortado() < 0 && pasadaEnBlanco(l, largo))
                        ++enBlanco;
                }
                return r == hasta;
            };
            pasaHasta(p.desde - 1);
            qint64 id = primerId_ + (r - enBlanco);
            qint64 limite = toma(p, {r, enBlanco, lector.posicion()});
            const QString destino = asientos_pendientes::destinoDeCarga(destino_, probada);
            const QStringList columnas = asientos_pendientes::columnasDeCarga(pas.nombres(), probada);
            p.cargadas = p.con.cargaMasiva(destino, columnas, [&](QVector<QVariant>& fila) {
                for (;;) {
                    while (!parar_ && r < limite && lector.siguienteBruto(l, largo)) {
                        ++r;
                        // a record the one session would not send ends the part: the main reading refuses
                        // the file
                        if (lector.largoCortado() >= 0)
                            return false;
                        if (pasadaEnBlanco(l, largo)) {
                            ++enBlanco;
                            continue;
                        }
                        pas.corta(l, largo);
                        if (!pas.convierte(r, largo, fila, fuera))
                            return false;
                        fuera.mensajes.clear();
                        if (colId_ >= 0)
                            fila[colId_] = id++;
                        if (probada)
                            fila << primerId_;
                        ++enviadas_;
                        return true;
                    }
                    // stopped, or the file ended before the records counted: the load's count refuses it
                    if (parar_ || r < limite)
                        return false;
                    limite = toma(p, {r, enBlanco, lector.posicion()});
                    if (limite > r)
                        continue;
                    // its own records all sent: the back half of the records another part has yet to send
                    const auto relevo = releva(p);
                    if (!relevo)
                        return false;
                    const auto& [desde, sitio] = *relevo;
                    lector.situa(sitio.byte);
                    r = sitio.registro;
                    enBlanco = sitio.enBlanco;
                    if (!pasaHasta(desde - 1))
                        return false;
                    id = primerId_ + (r - enBlanco);
                    limite = toma(p, {r, enBlanco, lector.posicion()});
                }
            });
        } catch (...) {
            p.fallo = std::current_exception();
            parar_ = true;
        }
        std::unique_lock<std::mutex> l(m_);
        p.cargada = true;
        cv_.notify_all();
        cv_.wait(l, [&] { return p.decision != 0; });
        const bool confirmar = p.decision > 0 && !p.fallo;
        l.unlock();
        bool hecha = false;
        if (abierta) {
            try {
                if (confirmar) {
                    p.con.CommitTrans();
                    hecha = true;
                } else {
                    p.con.RollbackTrans();
                }
            } catch (...) {
            }
        }
        p.con.cerrar();
        l.lock();
        p.confirmada = hecha;
    }

    bool termina(bool confirmar)
    {
        if (terminada_)
            return false;
        terminada_ = true;
        if (!confirmar)
            parar_ = true;
        bool todas = true;
        for (auto& p : partes_) {
            {
                std::lock_guard<std::mutex> l(m_);
                p->decision = confirmar ? 1 : -1;
                cv_.notify_all();
            }
            // one after the other: a part commits once the one before it has
            p->hilo.join();
            todas = todas && p->confirmada;
        }
        return todas;
    }

    QString ruta_, destino_;
    int colId_ = -1;
    qint64 primerId_ = 0, registros_ = 0;
    int proyecto_ = 0, agno_ = 0, version_ = 0;  // the journal version loaded (0: not the journal)
    std::vector<std::unique_ptr<Parte>> partes_;
    std::atomic<bool> parar_{false};
    std::atomic<qint64> enviadas_{0};
    std::mutex m_;
    std::condition_variable cv_;
    bool terminada_ = false;
    // The records a part takes to read at a time: what another part may not take from it.
    qint64 tomadasDeUnaVez_ = 1;
};

// One reading of an import file, shared by the check alone, the load alone and the two together, in its
// steps: the load prepared (the project held, the version chosen, the identifiers reserved), the records
// read and sent, the lists closed, the file refused or registered, and the load committed.
class LecturaFichero {
public:
    LecturaFichero(Conexion* con, const Modelo& m, const ParametrosCarga* p, bool comprobar, Progreso& progreso,
                   LectorRegistros& lector)
        : con_(con),
          m_(m),
          p_(p),
          progreso_(progreso),
          lector_(lector),
          total_(lector.cuenta()),
          pas_(m, p),
          alDiario_(con && m.tipo == QLatin1String("DIARIO") && m.tablaDestino == kTablaAsientos),
          // A journal goes straight into the journal table, its lines waiting there for the review and the
          // commit (asientos_pendientes.h); an account list into its staging table.
          destino_(alDiario_ ? asientos_pendientes::kDiario : m.tablaDestino),
          comprobando_(comprobar),
          cargando_(con != nullptr),
          enviando_(cargando_)
    {
        lector_.limitaLargo(pas_.largoMaximo());
    }

    ResultadoImportacion lee()
    {
        if (con_)
            preparaCarga();
        empiezaEnvio();
        qint64 cargadas = envia();
        // The file is read whole while the parts of a spread load may still be writing: a file that goes
        // on being imported gets its register row and review figures now, in the load's transaction, off
        // the wait for the parts (a part that fails rolls them back with the rest). A file whose
        // non-critical messages the user is asked about is registered after his answer, as one session's.
        std::optional<int> registro;
        if (repartida_ && ch_.correcto && !rechazable() && pas_.noCriticos <= kNoCriticosSinPregunta)
            registro = registra(rc_.aceptados);
        const std::exception_ptr falloParte = esperaPartes(cargadas);
        cierraListas();
        if (!con_)
            return res_;
        if (!ch_.correcto) {
            res_.carga = ResultadoCarga();  // the load of a failed check did not count; the log stays as it was
            return res_;
        }
        if (conLog_)
            log_.commit();
        if (rechazaFichero())
            return res_;
        if (falloParte)
            std::rethrow_exception(falloParte);
        if (rc_.noCriticos > kNoCriticosSinPregunta &&
            (!p_->confirmarNoCriticos || !p_->confirmarNoCriticos(rc_.noCriticos))) {
            rc_.mensajes << Linea{"Importación cancelada por el usuario", false};
            return res_;
        }
        if (cargadas != rc_.aceptados)
            throw ErrorImportacion("Se han cargado " + decimal_value::formatCount(cargadas) + " de " +
                                   decimal_value::formatCount(rc_.aceptados) + " registros. No se importarán los datos");
        if (!registro)
            registro = registra(cargadas);
        const int agno = p_->fechaDatos.year();
        marcaCarga(agno, *registro, cargadas);
        confirma(agno);
        rc_.version = version_;
        rc_.sesiones = sesiones_;
        rc_.cargado = true;
        rc_.mensajes << Linea{"Fichero Importado correctamente", false};
        return res_;
    }

private:
    // The project held, the version chosen and its former rows out (inside the load's transaction), the
    // identifiers of every record reserved.
    void preparaCarga()
    {
        Conexion& con = *con_;
        pas_.columnas(con, destino_);
        rc_.lineas = total_;
        if (!p_->rutaRechazados.isEmpty()) {
            log_.setFileName(p_->rutaRechazados);
            conLog_ = log_.open(QIODevice::WriteOnly);
        }
        const int agno = p_->fechaDatos.year();
        enCurso_.emplace(con, p_->proyecto, p_->importadoPor, progreso_);
        // what an import of the project that did not end left waiting goes first, on its own: it is no
        // part of any version and would keep this load from being spread
        if (alDiario_) {
            asientos_pendientes::quitaRestos(con, p_->proyecto, agno);
            // and the lines a commit retired that a program which ended left undeleted
            asientos_pendientes::quitaRetiradasAparte(con, p_->proyecto);
        }
        aislamiento_.emplace(con);
        // Old rows of the version out, the records in, the register row: one transaction.
        t_.emplace(con);
        eligeVersion(agno);
        // the lines an earlier load of the version left waiting go too (a version whose register row was
        // deleted since may have left some); its committed lines stay until this load's are committed.
        // A large journal is loaded by several sessions at once (CargaRepartida) when no line waits: each
        // part's rows are checked against the version's waiting mark, which the part's load keeps locked,
        // so this session could not take an earlier mark off until the parts had committed.
        if (alDiario_ && total_ > 0 && !asientos_pendientes::de(con, p_->proyecto, agno, version_, false))
            sesiones_ = asientos_pendientes::sesionesDeCarga(con, total_);
        if (alDiario_)
            asientos_pendientes::descarta(con, p_->proyecto, agno, version_);
        pas_.fijaVersion(version_);
        // One range for every record the file can hold: the connection is busy with the load meanwhile.
        // The journal's lines are numbered as the journal's own (per project), so that none of them meets
        // a line the version or a hand-typed entry already holds.
        if (total_ > 0)
            siguienteId_ = primerId_ =
                alDiario_ ? identificadores::reservaRango(con, destino_, QString::number(p_->proyecto), true,
                                                          static_cast<int>(total_))
                          : identificadores::reservaRango(con, m_.tablaDestino, QString(), false,
                                                          static_cast<int>(total_));
    }

    // The version the rows go to: a new one, or the one replaced, whose rows of the staging table go.
    void eligeVersion(int agno)
    {
        Conexion& con = *con_;
        // An account list always replaces version 1 of its year: that is the version the plan update reads.
        version_ = m_.tipo == QLatin1String("CUENTAS") ? 1 : p_->versionSobrescrita;
        if (version_ <= 0) {
            version_ = reservaVersion(con, p_->proyecto, m_.tipo, agno);
            return;
        }
        // the version's register row describes the lines the readers see until this load's are committed
        registroEnEspera_ = alDiario_ && registrada(con, p_->proyecto, agno, version_);
        // Another user's load of the version waiting for its review is neither discarded nor replaced: the
        // replace is refused, naming it (this import holds the project, so no load of it is running).
        if (alDiario_) {
            const QString ajena =
                asientos_pendientes::ajenaEnRevision(con, p_->proyecto, agno, version_, p_->importadoPor);
            if (!ajena.isEmpty())
                throw ErrorImportacion(ajena);
        }
        con.ejecuta("DELETE FROM " + m_.tablaDestino + " WHERE ID_PROYECTO = ? AND VERSION = ? AND AGNO = ?",
                    {p_->proyecto, version_, agno});
    }

    // The progress started, the columns the review's figures come from found, the parts of a spread load
    // started.
    void empiezaEnvio()
    {
        progreso_.inicio(con_ ? QStringLiteral("Grabando datos en base de datos...")
                              : QStringLiteral("Comprobando fichero"),
                         total_);
        colId_ = pas_.nombres().indexOf("ID");
        // A journal's review figures are gathered from the rows as they are sent.
        colAsiento_ = pas_.nombres().indexOf("NUMERO_ASIENTO");
        colCuenta_ = pas_.nombres().indexOf("CUENTA");
        colDebe_ = pas_.nombres().indexOf("IMPORTE_DEBE");
        colHaber_ = pas_.nombres().indexOf("IMPORTE_HABER");
        if (con_ && m_.tipo == QLatin1String("DIARIO") && m_.tablaDestino == kTablaAsientos && colAsiento_ >= 0 &&
            colCuenta_ >= 0 && colDebe_ >= 0 && colHaber_ >= 0)
            resumen_.emplace();
        // the parts start loading while this session reads the whole file for its messages and figures
        if (sesiones_ > 1)
            repartida_.emplace(*con_, pas_, p_->ruta, destino_, colId_, primerId_, total_, sesiones_,
                               alDiario_ ? p_->proyecto : 0, p_->fechaDatos.year(), version_);
    }

    // Reads records up to the next row to send (true, in `fila`) or to the end of the file.
    bool avanza(QVector<QVariant>* fila)
    {
        const char* l;
        qsizetype largo;
        while ((comprobando_ || cargando_) && lector_.siguienteBruto(l, largo)) {
            ++r_;
            if ((r_ & 1023) == 0)
                progreso_.avanza(repartida_ ? repartida_->enviadas() : r_);
            pas_.corta(l, largo);
            const qint64 cortado = lector_.largoCortado();  // the whole length of a record cut short
            // A blank line holds no record: the check passes over it (a client's program often ends its
            // file with one) and the load lists it as holding no data.
            const bool enBlanco = cortado < 0 && pasadaEnBlanco(l, largo);
            if (comprobando_ && !enBlanco) {
                const auto v = pas_.comprueba(r_, cortado >= 0 ? cortado : largo, cortado >= 0, ch_);
                if (v != Pasada::Veredicto::Bien) {
                    ch_.correcto = false;
                    // the load of a failed check does not count: stop converting, end the load statement
                    const bool parar = enviando_ && fila;
                    cargando_ = enviando_ = false;
                    comprobando_ = v == Pasada::Veredicto::Critico;
                    if (parar)
                        return false;
                    continue;
                }
            }
            if (!cargando_)
                continue;
            if (enBlanco) {
                anade(rc_.mensajes, rc_.mensajesOmitidos,
                      Linea{"(" + QString::number(r_) +
                                ")(ERROR EL REGISTRO ESTA NO CONTIENE DATOS ). El registro NO se grabará ",
                            false});
                continue;
            }
            QVector<QVariant>& salida = enviando_ && fila ? *fila : descarte_;
            bool aceptado = false;
            if (cortado >= 0)
                anade(rc_.mensajes, rc_.mensajesOmitidos,
                      Linea{"(" + QString::number(r_) +
                                ") ERROR CRÍTICO: El registro supera la longitud máxima admitida (" +
                                QString::number(cortado) + " de " + QString::number(pas_.largoMaximo()) +
                                " como máximo). El registro NO se grabará.",
                            true});
            else
                aceptado = pas_.convierte(r_, largo, salida, rc_);
            if (!aceptado) {
                ++rc_.criticos;
                if (r_ == 1)
                    primeraTitulos_ = pas_.sinCifras();
                const bool parar = enviando_ && fila;  // the load statement ends; the reading goes on
                enviando_ = false;
                if (conLog_) {
                    log_.write(l, largo);
                    log_.write("\r\n", 2);
                }
                if (parar)
                    return false;
                continue;
            }
            ++rc_.aceptados;
            if (repartida_ && enviando_ && resumen_)
                resumen_->linea(descarte_.at(colAsiento_), descarte_.at(colCuenta_), descarte_.at(colDebe_),
                                descarte_.at(colHaber_));
            if (enviando_ && fila) {
                if (colId_ >= 0)
                    (*fila)[colId_] = siguienteId_++;
                if (resumen_)
                    resumen_->linea(fila->at(colAsiento_), fila->at(colCuenta_), fila->at(colDebe_),
                                    fila->at(colHaber_));
                return true;
            }
        }
        return false;
    }

    // The rows of a load by this session alone sent while the file is read, then the rest of the file
    // read; the rows this session wrote.
    qint64 envia()
    {
        qint64 cargadas = 0;
        if (con_ && !repartida_) {
            // the journal's lines of one session: the right proved once for them, taken off the session after
            std::optional<asientos_pendientes::PruebaCarga> prueba;
            if (alDiario_ && total_ > 0)
                prueba.emplace(*con_, p_->proyecto, p_->fechaDatos.year(), version_, primerId_, primerId_ + total_ - 1);
            const bool probada = prueba && prueba->probada();
            probada_ = probada;
            cargadas = con_->cargaMasiva(asientos_pendientes::destinoDeCarga(destino_, probada),
                                         asientos_pendientes::columnasDeCarga(pas_.nombres(), probada),
                                         [&](QVector<QVariant>& fila) {
                                             if (!avanza(&fila))
                                                 return false;
                                             if (probada)
                                                 fila << primerId_;
                                             return true;
                                         });
        }
        while (avanza(nullptr)) {
        }
        return cargadas;
    }

    // The parts' rows, once every part has sent them (the file goes on being imported only without
    // faults): the first part's fault, if any.
    std::exception_ptr esperaPartes(qint64& cargadas)
    {
        if (!repartida_)
            return nullptr;
        if (ch_.correcto && rc_.criticos == 0)
            return repartida_->espera(progreso_, cargadas);
        repartida_->para();
        return nullptr;
    }

    // The counts of the reading and the lists' last lines.
    void cierraListas()
    {
        ch_.registros = r_;
        rc_.noCriticos = pas_.noCriticos;
        if (ch_.criticosOmitidos > 0)
            ch_.criticos << pasadaOmitidos(ch_.criticosOmitidos);
        if (ch_.posiblesOmitidos > 0)
            ch_.posibles << pasadaOmitidos(ch_.posiblesOmitidos);
        if (rc_.mensajesOmitidos > 0)
            rc_.mensajes << Linea{pasadaOmitidos(rc_.mensajesOmitidos), false};
        progreso_.fin();
    }

    // A file with refused records, or whose records have no tab and another separator in them (every
    // record would go whole into its first field: an account list "430000001;Cliente" into the account).
    bool rechazable() const { return rc_.criticos > 0 || (sinTabuladores() && pas_.separador()); }
    bool sinTabuladores() const { return pas_.registrosSinTabulador > 0 && pas_.registrosConTabulador == 0; }

    // A file rechazable() is refused, with what made its records fail in words the user can act on. True when
    // refused.
    bool rechazaFichero()
    {
        if (!rechazable())
            return false;
        rc_.mensajes << Linea{rc_.criticos > 0 ? erroresCriticos(rc_.criticos) + ". No se importarán los datos"
                                               : QStringLiteral("No se importarán los datos"),
                              true};
        if (pas_.otroSeparador > 0)
            rc_.motivos << kOtroSeparador;
        if (sinTabuladores())
            rc_.motivos << kSinTabuladores.arg(
                pas_.separador() ? QString(" (los separa '%1')").arg(QChar::fromLatin1(pas_.separador())) : QString());
        if (!pas_.mascaraOtraFecha.isEmpty())
            rc_.motivos << kOtraFecha.arg(pas_.mascaraOtraFecha);
        if (primeraTitulos_ && rc_.criticos == 1)
            rc_.motivos << kFilaTitulos;
        for (const QString& motivo : rc_.motivos)
            rc_.mensajes << Linea{motivo, true};
        rc_.otroSeparador = pas_.otroSeparador > 0;
        return true;
    }

    // The version's register row and the review's figures of a file read whole, for `lineas` lines, in
    // the load's transaction; the register row.
    int registra(qint64 lineas)
    {
        Conexion& con = *con_;
        const QFileInfo fi(p_->ruta);
        const QString camino = p_->ruta.trimmed();
        const int corte = std::max(camino.lastIndexOf('\\'), camino.lastIndexOf('/'));
        RegistroVersion reg;
        reg.proyecto = p_->proyecto;
        reg.tipo = m_.tipo;
        reg.agno = p_->fechaDatos.year();
        reg.version = version_;
        reg.importadoPor = p_->importadoPor;
        reg.descripcion = p_->descripcion;
        reg.carpeta = camino.left(corte + 1);
        reg.fichero = camino.mid(corte + 1);
        reg.fechaDatos = p_->fechaDatos;
        reg.fechaFichero = fi.lastModified();
        reg.tamagno = lector_.tamagno();
        reg.registros = total_;
        reg.noCriticos = pas_.noCriticos;
        reg.operativa = m_.tipo == "CUENTAS" || p_->operativa;
        const int registro = registraVersion(con, reg, registroEnEspera_ && lineas > 0);
        if (resumen_)
            resumen_->graba(con, p_->proyecto, reg.agno, version_, registro);
        return registro;
    }

    // The waiting mark of the `cargadas` lines written, for the register row `registro`, in the load's
    // transaction: from its commit on, the readers leave the lines out until the version's commit.
    void marcaCarga(int agno, int registro, qint64 cargadas)
    {
        if (alDiario_ && cargadas > 0)
            asientos_pendientes::marca(
                *con_, p_->proyecto, agno, version_,
                // the lines of one session commit with their mark
                {primerId_, primerId_ + total_ - 1, cargadas, registro, false, !repartida_ && probada_});
    }

    // The load's transaction committed, then the parts'; a part that could not commit takes the mark and
    // its lines away (the committed version stays) and the file is not imported.
    void confirma(int agno)
    {
        // The mark first, covering every part; then the parts. A commit of the version waits on this lock
        // until the parts are in, and refuses a version whose parts never came (the program ended between).
        std::optional<asientos_pendientes::CerrojoVersion> cerrojo;
        if (repartida_) {
            cerrojo.emplace(*con_, p_->proyecto, agno, version_, asientos_pendientes::kEsperaCerrojo);
            if (!cerrojo->tomado())
                throw ErrorImportacion(asientos_pendientes::kVersionOcupada.arg(version_).arg(agno));
        }
        t_->commit();
        if (repartida_ && !repartida_->confirma()) {
            // the mark names lines a part could not commit: its lines and the mark go, the committed version stays
            Transaccion quita(*con_);
            asientos_pendientes::descarta(*con_, p_->proyecto, agno, version_);
            if (resumen_)
                resumen_diario::borra(*con_, p_->proyecto, agno, version_);
            quita.commit();
            throw ErrorImportacion(QStringLiteral("No se han podido grabar todas las líneas del fichero. No se "
                                                  "importarán los datos"));
        }
        // Every part is in, each line naming the load, and a commit of the version still waits on the lock:
        // the mark says so, and the review and the commit do not count the lines again. A mark left without
        // it (the program ended first, the statement failed) is counted as before.
        if (repartida_ && alDiario_ && repartida_->probadas()) {
            try {
                asientos_pendientes::marcaEntera(*con_, p_->proyecto, agno, version_, primerId_);
            } catch (const ErrorEjecucion&) {
                con_->limpiarErrores();
            }
        }
    }

    Conexion* con_;
    const Modelo& m_;
    const ParametrosCarga* p_;
    Progreso& progreso_;
    LectorRegistros& lector_;
    ResultadoImportacion res_;
    Comprobacion& ch_ = res_.comprobacion;
    ResultadoCarga& rc_ = res_.carga;
    const qint64 total_;
    Pasada pas_;
    const bool alDiario_;
    const QString destino_;
    int sesiones_ = 1;  // that load the rows
    // One import of the project at a time, held until the last part has committed; the transaction
    // locks no gap, so imports of other projects never wait on it.
    std::optional<asientos_pendientes::ImportacionDeProyecto> enCurso_;
    std::optional<asientos_pendientes::AislamientoDeCarga> aislamiento_;
    std::optional<Transaccion> t_;
    QSaveFile log_;
    bool conLog_ = false;
    qint64 siguienteId_ = 0, primerId_ = 0;
    int version_ = 0;
    bool registroEnEspera_ = false;
    int colId_ = -1, colAsiento_ = -1, colCuenta_ = -1, colDebe_ = -1, colHaber_ = -1;
    std::optional<resumen_diario::Acumulador> resumen_;
    std::optional<CargaRepartida> repartida_;
    bool probada_ = false;  // this session's load proved: its rows name their load
    bool primeraTitulos_ = false;  // the first record was refused, and reads as a row of column titles
    bool comprobando_;             // a wrong field kind ends the check and the reading
    bool cargando_;
    bool enviando_;  // rows still go to the server: nothing refused so far
    QVector<QVariant> descarte_;
    qint64 r_ = 0;
};

// The reading shared by the check alone, the load alone and the two together.
ResultadoImportacion pasada(Conexion* con, const Modelo& m, const ParametrosCarga* p, bool comprobar,
                            Progreso& progreso)
{
    if (con) {
        if (!p->fechaDatos.isValid())
            throw ErrorImportacion("Seleccione la fecha de los datos.");
        if (!QFileInfo::exists(p->ruta))
            throw ErrorImportacion("Falta el fichero seleccioando o no se encuentra en la ubicacion indicada.");
    }
    LectorRegistros lector(p->ruta);
    if (lector.especial())
        throw ErrorImportacion(kNoEsFicheroNormal);
    if (!lector.abierto())
        throw ErrorImportacion("No se puede abrir el fichero o no se tiene permitido el acceso as mismo.");
    return LecturaFichero(con, m, p, comprobar, progreso, lector).lee();
}
}  // namespace

Comprobacion comprobarFichero(const Modelo& m, const QString& ruta, Progreso& progreso)
{
    ParametrosCarga p;
    p.ruta = ruta;
    return pasada(nullptr, m, &p, true, progreso).comprobacion;
}

ResultadoCarga cargarFichero(Conexion& con, const Modelo& m, const ParametrosCarga& p, Progreso& progreso)
{
    return pasada(&con, m, &p, false, progreso).carga;
}

ResultadoImportacion importarFichero(Conexion& con, const Modelo& m, const ParametrosCarga& p, Progreso& progreso)
{
    return pasada(&con, m, &p, true, progreso);
}

}  // namespace importacion
