// Import files as a client's accounting program writes them, read through the shipped import models,
// and files no import should ever hang on or fill the memory with.
#include "fichero_prueba.h"
#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/progreso.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "platform/decimal/decimal_value.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <ctime>

using namespace importacion;

namespace {

constexpr int kProyecto_ficheroscliente = 4107;

struct Apunte {
    int asiento;
    const char* cuenta;
    const char* concepto;
    qint64 debe, haber;  // cents
};

// An amount as the exporting program writes it: no grouping, two decimals after `separador`.
QByteArray importeCliente(qint64 centimos, char separador)
{
    const QByteArray signo = centimos < 0 ? "-" : "";
    const qint64 a = centimos < 0 ? -centimos : centimos;
    return signo + QByteArray::number(a / 100) + separador + QByteArray::number(a % 100).rightJustified(2, '0');
}

// The journal in the layout of a shipped model: "SEP_TAB" tab-separated with DD/MM/YYYY dates,
// "LONG_FIJA" fixed width (entry 6, date 8, account 12, concept 40, debit 15, credit 15, document 10)
// with amounts right-aligned; CR LF line ends.
QByteArray diarioCliente(const QString& modelo, char separador, const QList<Apunte>& apuntes)
{
    QByteArray out;
    for (const Apunte& a : apuntes) {
        const QByteArray debe = importeCliente(a.debe, separador), haber = importeCliente(a.haber, separador);
        if (modelo == "SEP_TAB")
            out += QByteArray::number(a.asiento) + "\t31/12/2009\t" + a.cuenta + '\t' + a.concepto + '\t' + debe +
                   '\t' + haber + "\tD" + QByteArray::number(a.asiento);
        else
            out += QByteArray::number(a.asiento).rightJustified(6, ' ') + "20091231" +
                   QByteArray(a.cuenta).leftJustified(12, ' ') + QByteArray(a.concepto).leftJustified(40, ' ') +
                   debe.rightJustified(15, ' ') + haber.rightJustified(15, ' ') +
                   ("D" + QByteArray::number(a.asiento)).leftJustified(10, ' ');
        out += "\r\n";
    }
    return out;
}

class FicherosCliente : public BaseDePrueba, public FicherosDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        borraProyecto(kProyecto_ficheroscliente, {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_RESUMEN_ASIENTOS_IMPORTADOS",
                                                  "PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_IMPORT_EXPORT",
                                                  "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES"});
    }
    ParametrosCarga parametros(const QString& ruta) { return parametrosDe(kProyecto_ficheroscliente, ruta, "Cliente"); }
};

// A journal written with one decimal separator and imported with the other is refused with the reason,
// never loaded as zeros or as amounts a hundred times too large; with the right choice it loads to the cent.
TEST_F(FicherosCliente, SeparadorDecimalDebeSerElDelFichero)
{
    const QList<Apunte> apuntes = {
        {1, "430000001", "Factura 1", 123456, 0}, {1, "700000001", "Venta 1", 0, 123456},
        {2, "572000001", "Cobro", 98765, 0},      {2, "430000001", "Cobro", 0, 98765},
        {3, "600000001", "Compra", 5, 0},         {3, "400000001", "Compra", 0, 5},
    };
    qint64 debe = 0;
    for (const Apunte& a : apuntes)
        debe += a.debe;
    struct Caso {
        const char* modelo;
        char separador;
        FormatoNumeros elegido;
        bool carga;
    } casos[] = {
        {"SEP_TAB", '.', FormatoNumeros::ComaDecimal, false},  {"LONG_FIJA", '.', FormatoNumeros::ComaDecimal, false},
        {"SEP_TAB", ',', FormatoNumeros::PuntoDecimal, false}, {"LONG_FIJA", ',', FormatoNumeros::PuntoDecimal, false},
        {"SEP_TAB", '.', FormatoNumeros::PuntoDecimal, true},  {"LONG_FIJA", ',', FormatoNumeros::ComaDecimal, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.separador);
        limpia();
        const Modelo m = leeModelo(con(), "DIARIO", c.modelo);
        ParametrosCarga p = parametros(fichero(diarioCliente(c.modelo, c.separador, apuntes)));
        p.formato = c.elegido;
        const ResultadoImportacion r = importarFichero(con(), m, p, sinProgreso());
        EXPECT_TRUE(r.comprobacion.correcto);
        EXPECT_EQ(r.carga.cargado, c.carga);
        if (!c.carga) {
            EXPECT_EQ(r.carga.criticos, apuntes.size());
            EXPECT_TRUE(r.carga.otroSeparador);
            EXPECT_EQ(r.carga.mensajes.last().texto, kOtroSeparador);
            EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                                 {kProyecto_ficheroscliente}),
                      QStringList{"0"});
            continue;
        }
        EXPECT_EQ(
            filasTexto("SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                       "WHERE ID_PROYECTO = ?",
                       {kProyecto_ficheroscliente}),
            QStringList{QString::number(apuntes.size()) + " " + importeCliente(debe, '.') + " " +
                        importeCliente(debe, '.')});
    }
}

// Lines with what client files carry: accented letters and the euro sign in the concepts, amounts over a
// thousand and over a million, negative amounts, zero amounts, days and months of one and two digits.
const QList<ApunteCliente> kApuntesCliente = {
    {1, {2009, 1, 2}, "430000001", "Factura nº 1 Muñoz", 123456, 0},
    {1, {2009, 1, 2}, "700000001", "Venta €", 0, 123456},
    {2, {2009, 3, 15}, "572000001", "Cobro Peña", 98765, 0},
    {2, {2009, 3, 15}, "430000001", "Cobro", 0, 98765},
    {3, {2009, 12, 31}, "600000001", "Abono compra", -5000, 0},
    {3, {2009, 12, 31}, "400000001", "Abono", 0, -5000},
    {4, {2009, 10, 9}, "629000001", "Gastos año", 123456789, 0},
    {4, {2009, 10, 9}, "572000001", "Pago", 0, 123456789},
};

enum class Codificacion { Windows1252, Utf8, Utf8ConBom, Utf16ConBom };
enum class EstiloImporte { Simple, Miles, MilesEntreComillas, VacioSiCero, SignoDetras, Parentesis, Euro };

// How a client's program writes the journal: encoding, line ends, amounts and dates.
struct EstiloFichero {
    const char* nombre;
    const char* modelo;  // "SEP_TAB" or "LONG_FIJA"
    Codificacion codificacion;
    const char* finLinea;
    bool ultimaSinFin;
    int blancasAlFinal;
    EstiloImporte importe;
    const char* fecha;     // the QDate format of the dates of a tab-separated file
    char separador;        // between fields of a tab-separated file
    QString rechazo = {};  // the line that says why the load refused the file; empty: it loads
    bool titulos = false;  // a first line with the columns' titles
    bool finDos = false;   // the end-of-file mark (Ctrl-Z) after the last line
};

QByteArray importeEstilo(qint64 centimos, EstiloImporte e)
{
    if (centimos == 0 && e == EstiloImporte::VacioSiCero)
        return "";
    const qint64 a = centimos < 0 ? -centimos : centimos;
    QByteArray entera = QByteArray::number(a / 100);
    if (e == EstiloImporte::Miles || e == EstiloImporte::MilesEntreComillas)
        for (qsizetype i = entera.size() - 3; i > 0; i -= 3)
            entera.insert(i, '.');
    QByteArray v = entera + ',' + QByteArray::number(a % 100).rightJustified(2, '0');
    if (e == EstiloImporte::Euro)
        v += " \xE2\x82\xAC";  // the euro sign, in UTF-8 as the rest of the text here
    if (centimos < 0)
        v = e == EstiloImporte::SignoDetras ? v + '-' : e == EstiloImporte::Parentesis ? '(' + v + ')' : '-' + v;
    return e == EstiloImporte::MilesEntreComillas ? '"' + v + '"' : v;
}

QByteArray codifica(const QString& texto, Codificacion c)
{
    switch (c) {
        case Codificacion::Windows1252: {
            QByteArray out;
            for (QChar ch : texto)
                out += ch == QChar(0x20AC) ? char(0x80) : char(ch.unicode());
            return out;
        }
        case Codificacion::Utf8:
            return texto.toUtf8();
        case Codificacion::Utf8ConBom:
            return "\xEF\xBB\xBF" + texto.toUtf8();
        case Codificacion::Utf16ConBom: {
            QByteArray out("\xFF\xFE", 2);
            for (QChar ch : texto) {
                out += char(ch.unicode() & 0xFF);
                out += char(ch.unicode() >> 8);
            }
            return out;
        }
    }
    return {};
}

QByteArray ficheroEstilo(const EstiloFichero& e, const QList<ApunteCliente>& apuntes)
{
    const QString fin = QString::fromLatin1(e.finLinea);
    QString out = e.titulos ? "Asiento\tFecha\tCuenta\tConcepto\tDebe\tHaber\tDocumento" + fin : QString();
    for (qsizetype i = 0; i < apuntes.size(); ++i) {
        const ApunteCliente& a = apuntes[i];
        const QString debe = QString::fromUtf8(importeEstilo(a.debe, e.importe)),
                      haber = QString::fromUtf8(importeEstilo(a.haber, e.importe));
        if (QLatin1String(e.modelo) == "SEP_TAB") {
            const QChar s = QChar::fromLatin1(e.separador);
            out += QString::number(a.asiento) + s + a.fecha.toString(e.fecha) + s + a.cuenta + s +
                   QString::fromUtf8(a.concepto) + s + debe + s + haber + s +
                   (e.importe == EstiloImporte::VacioSiCero ? QString() : "D" + QString::number(a.asiento));
        } else {
            out += QString::number(a.asiento).rightJustified(6, ' ') + a.fecha.toString("yyyyMMdd") +
                   QString::fromLatin1(a.cuenta).leftJustified(12, ' ') +
                   QString::fromUtf8(a.concepto).leftJustified(40, ' ') + debe.rightJustified(15, ' ') +
                   haber.rightJustified(15, ' ') + ("D" + QString::number(a.asiento)).leftJustified(10, ' ');
        }
        if (i + 1 < apuntes.size() || !e.ultimaSinFin)
            out += fin;
    }
    for (int i = 0; i < e.blancasAlFinal; ++i)
        out += fin;
    if (e.finDos)
        out += QChar(0x1A);
    return codifica(out, e.codificacion);
}

QString centimos(qint64 c)
{
    return QString::fromLatin1(importeCliente(c, '.'));
}

// Journals written the ways clients' programs write them load, and commit, line by line to the cent with
// their concepts as written; the review's journal is the file's.
TEST_F(FicherosCliente, DiariosDelClienteSeCarganYConfirmanAlCentimo)
{
    using C = Codificacion;
    using I = EstiloImporte;
    const QString otraFecha = kOtraFecha.arg("DD/MM/YYYY");
    const EstiloFichero estilos[] = {
        {"Windows-1252, CR LF", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Simple, "dd/MM/yyyy", '\t'},
        {"UTF-8 con BOM", "SEP_TAB", C::Utf8ConBom, "\r\n", false, 0, I::Simple, "dd/MM/yyyy", '\t'},
        {"UTF-8 sin BOM, LF", "SEP_TAB", C::Utf8, "\n", false, 0, I::Simple, "dd/MM/yyyy", '\t'},
        {"UTF-16 con BOM", "SEP_TAB", C::Utf16ConBom, "\r\n", false, 0, I::Simple, "dd/MM/yyyy", '\t'},
        {"última línea sin fin", "SEP_TAB", C::Windows1252, "\r\n", true, 0, I::Simple, "dd/MM/yyyy", '\t'},
        {"líneas en blanco al final", "SEP_TAB", C::Windows1252, "\r\n", false, 2, I::Simple, "dd/MM/yyyy", '\t'},
        {"miles con punto", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Miles, "dd/MM/yyyy", '\t'},
        {"importes entre comillas", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::MilesEntreComillas, "dd/MM/yyyy",
         '\t'},
        {"ceros en blanco", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::VacioSiCero, "dd/MM/yyyy", '\t'},
        {"signo detrás", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::SignoDetras, "dd/MM/yyyy", '\t'},
        {"negativos entre paréntesis", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Parentesis, "dd/MM/yyyy", '\t'},
        {"con el símbolo del euro", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Euro, "dd/MM/yyyy", '\t'},
        {"fin de fichero DOS",
         "SEP_TAB",
         C::Windows1252,
         "\r\n",
         false,
         0,
         I::Simple,
         "dd/MM/yyyy",
         '\t',
         {},
         false,
         true},
        {"fin de fichero DOS tras la última línea sin fin",
         "LONG_FIJA",
         C::Windows1252,
         "\r\n",
         true,
         0,
         I::Simple,
         "",
         0,
         {},
         false,
         true},
        {"fila de títulos", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Simple, "dd/MM/yyyy", '\t', kFilaTitulos,
         true},
        {"fechas d/M/yyyy", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Simple, "d/M/yyyy", '\t', otraFecha},
        {"fechas d/M/yy", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Simple, "d/M/yy", '\t', otraFecha},
        {"fechas yyyy-MM-dd", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Simple, "yyyy-MM-dd", '\t', otraFecha},
        {"punto y coma", "SEP_TAB", C::Windows1252, "\r\n", false, 0, I::Miles, "dd/MM/yyyy", ';',
         kSinTabuladores.arg(" (los separa ';')")},
        {"comas", "SEP_TAB", C::Utf8, "\n", false, 0, I::Simple, "dd/MM/yyyy", ',',
         kSinTabuladores.arg(" (los separa ',')")},
        {"ancho fijo Windows-1252", "LONG_FIJA", C::Windows1252, "\r\n", false, 0, I::Simple, "", 0},
        {"ancho fijo UTF-8 con BOM", "LONG_FIJA", C::Utf8ConBom, "\r\n", false, 0, I::Simple, "", 0},
        {"ancho fijo, blanca al final", "LONG_FIJA", C::Windows1252, "\r\n", false, 1, I::Miles, "", 0},
    };
    QStringList esperadas;
    qint64 debe = 0, haber = 0;
    for (const ApunteCliente& a : kApuntesCliente) {
        esperadas << QString::number(a.asiento) + "|" + a.fecha.toString("yyyy-MM-dd") + "|" + a.cuenta + "|" +
                         QString::fromUtf8(a.concepto) + "|" + centimos(a.debe) + "|" + centimos(a.haber);
        debe += a.debe;
        haber += a.haber;
    }
    for (const EstiloFichero& e : estilos) {
        SCOPED_TRACE(e.nombre);
        limpia();
        const Modelo m = leeModelo(con(), "DIARIO", e.modelo);
        const ResultadoImportacion r =
            importarFichero(con(), m, parametros(fichero(ficheroEstilo(e, kApuntesCliente))), sinProgreso());
        EXPECT_TRUE(r.comprobacion.correcto) << r.comprobacion.criticos.join('\n').toStdString();
        QStringList mensajes;
        for (const Linea& l : r.carga.mensajes)
            mensajes << l.texto;
        if (!e.rechazo.isEmpty()) {
            // refused whole, and the last line says why in the user's terms
            EXPECT_FALSE(r.carga.cargado);
            EXPECT_EQ(mensajes.value(mensajes.size() - 1), e.rechazo) << mensajes.join('\n').toStdString();
            EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                                 {kProyecto_ficheroscliente}),
                      QStringList{"0"});
            continue;
        }
        EXPECT_TRUE(r.carga.cargado) << mensajes.join('\n').toStdString();
        QList<Linea> log;
        if (!r.carga.cargado ||
            !revision_asientos::grabarAsientos(con(), {kProyecto_ficheroscliente, 2009, r.carga.version}, {}, log)) {
            ADD_FAILURE() << "no se ha grabado";
            continue;
        }
        EXPECT_EQ(filasTexto("SELECT NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM "
                             "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? ORDER BY ID",
                             {kProyecto_ficheroscliente}, '|'),
                  esperadas);
        EXPECT_EQ(filasTexto("SELECT SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS WHERE "
                             "ID_PROYECTO = ?",
                             {kProyecto_ficheroscliente}),
                  QStringList{centimos(debe) + " " + centimos(haber)});
    }
}

// A second account list of the year replaces the first as version 1, the one the plan update reads.
TEST_F(FicherosCliente, CadaListaDeCuentasDeUnAnioEsLaVersionUno)
{
    const Modelo m = leeModelo(con(), "CUENTAS", "CUENTAS");
    for (const QByteArray& lista : {QByteArray("430000001\tCliente uno\r\n"),
                                    QByteArray("430000001\tCliente uno\r\n430000002\tCliente dos\r\n")}) {
        const ResultadoImportacion r = importarFichero(con(), m, parametros(fichero(lista)), sinProgreso());
        ASSERT_TRUE(r.carga.cargado);
        EXPECT_EQ(r.carga.version, 1);
    }
    EXPECT_EQ(filasTexto("SELECT TIPO, VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?",
                         {kProyecto_ficheroscliente}),
              QStringList{"CUENTAS 1 1"});
    EXPECT_EQ(
        filasTexto("SELECT VERSION, CUENTA FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ? ORDER BY CUENTA",
                   {kProyecto_ficheroscliente}),
        (QStringList{"1 430000001", "1 430000002"}));
}

// A value the staging column cannot hold as it stands (it would be cut, rounded or refused by the server)
// refuses its record with the record, the column and the reason; nothing is loaded.
TEST_F(FicherosCliente, ValoresQueNoCabenEnLasColumnasRechazanSuRegistro)
{
    const QByteArray bueno = "1\t31/12/2009\t430000001\tCobro\t1,00\t0,00\tD1\r\n";
    struct Caso {
        QByteArray linea;
        QString mensaje;
    } casos[] = {
        {"2\t31/12/2009\t430000001\t" + QByteArray(256, 'c') + "\t1,00\t0,00\tD2\r\n",
         "(2)(CONCEPTO)) ERROR CRÍTICO: El texto tiene 256 caracteres y la columna admite 255. El registro NO se "
         "grabará."},
        {"2\t31/12/2009\t" + QByteArray(51, '4') + "\tx\t1,00\t0,00\tD2\r\n",
         "(2)(CUENTA)) ERROR CRÍTICO: El texto tiene 51 caracteres y la columna admite 50. El registro NO se grabará."},
        {"2\t31/12/2009\t430000001\tx\t1,005\t0,00\tD2\r\n",
         "(2)(IMPORTE_DEBE)) ERROR CRÍTICO: Número que no cabe en la columna (16 cifras enteras y 2 decimales como "
         "máximo). '1,005' . El registro NO se grabará."},
        {"2\t31/12/2009\t430000001\tx\t12.345.678.901.234.567,00\t0,00\tD2\r\n",
         "(2)(IMPORTE_DEBE)) ERROR CRÍTICO: Número que no cabe en la columna (16 cifras enteras y 2 decimales como "
         "máximo). '12.345.678.901.234.567,00' . El registro NO se grabará."},
        {"2,5\t31/12/2009\t430000001\tx\t1,00\t0,00\tD2\r\n",
         "(2)(NUMERO_ASIENTO)) ERROR CRÍTICO: Número que no cabe en la columna (un número entero). '2,5' . El "
         "registro NO se grabará."},
        {"2147483648\t31/12/2009\t430000001\tx\t1,00\t0,00\tD2\r\n",
         "(2)(NUMERO_ASIENTO)) ERROR CRÍTICO: Número que no cabe en la columna (un número entero). '2147483648' . El "
         "registro NO se grabará."},
    };
    const Modelo m = leeModelo(con(), "DIARIO", "SEP_TAB");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        limpia();
        const ResultadoImportacion r = importarFichero(con(), m, parametros(fichero(bueno + c.linea)), sinProgreso());
        EXPECT_FALSE(r.carga.cargado);
        EXPECT_EQ(r.carga.criticos, 1);
        EXPECT_EQ(r.carga.mensajes.value(0).texto, c.mensaje);
        EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                             {kProyecto_ficheroscliente}),
                  QStringList{"0"});
    }
    // at the limits, every value goes in as written
    const QByteArray limites = "2147483647\t31/12/2009\t" + QByteArray(50, '4') + "\t" + QByteArray(255, 'c') +
                               "\t9.999.999.999.999.999,99\t" + "-9.999.999.999.999.999,990\tD\r\n";
    limpia();
    ASSERT_TRUE(importarFichero(con(), m, parametros(fichero(limites)), sinProgreso()).carga.cargado);
    EXPECT_EQ(filasTexto("SELECT NUMERO_ASIENTO, LENGTH(CUENTA), LENGTH(CONCEPTO), IMPORTE_DEBE, IMPORTE_HABER FROM "
                         "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                         {kProyecto_ficheroscliente}),
              QStringList{"2147483647 50 255 9999999999999999.99 -9999999999999999.99"});
}

// Account lists as clients' programs write them load as the file has them: codes as written (a leading
// zero kept), titles with their accents, commas and quotes.
TEST_F(FicherosCliente, ListasDeCuentasDelClienteSeCarganTalCual)
{
    const QList<std::pair<const char*, const char*>> cuentas = {
        {"430000001", "Muñoz García, José"},
        {"400000001", "Proveedor \"El Águila\""},
        {"572000001", "Caja €"},
        {"0001234567", "Código con cero delante"},
    };
    struct Caso {
        const char* nombre;
        Codificacion codificacion;
        const char* finLinea;
        bool comillas;  // every title in double quotes, its own quotes doubled
        bool ultimaSinFin;
        int blancasAlFinal;
    } casos[] = {
        {"Windows-1252, CR LF", Codificacion::Windows1252, "\r\n", false, false, 0},
        {"UTF-8 con BOM, títulos entre comillas", Codificacion::Utf8ConBom, "\r\n", true, false, 1},
        {"UTF-8, LF, última sin fin", Codificacion::Utf8, "\n", false, true, 0},
        {"UTF-16 con BOM, blancas al final", Codificacion::Utf16ConBom, "\r\n", true, false, 2},
        {"Windows-1252, CR", Codificacion::Windows1252, "\r", true, true, 0},
    };
    QStringList esperadas;
    for (const auto& [cuenta, titulo] : cuentas)
        esperadas << QString::fromUtf8(cuenta) + "|" + QString::fromUtf8(titulo);
    const Modelo m = leeModelo(con(), "CUENTAS", "CUENTAS");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpia();
        QString texto;
        for (qsizetype i = 0; i < cuentas.size(); ++i) {
            QString titulo = QString::fromUtf8(cuentas[i].second);
            if (c.comillas)
                titulo = '"' + titulo.replace("\"", "\"\"") + '"';
            texto += QString::fromUtf8(cuentas[i].first) + '\t' + titulo;
            if (i + 1 < cuentas.size() || !c.ultimaSinFin)
                texto += QString::fromLatin1(c.finLinea);
        }
        for (int i = 0; i < c.blancasAlFinal; ++i)
            texto += QString::fromLatin1(c.finLinea);
        const ResultadoImportacion r =
            importarFichero(con(), m, parametros(fichero(codifica(texto, c.codificacion))), sinProgreso());
        EXPECT_TRUE(r.comprobacion.correcto) << r.comprobacion.criticos.join('\n').toStdString();
        EXPECT_TRUE(r.carga.cargado);
        EXPECT_EQ(filasTexto("SELECT CUENTA, TITULO FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ? AND "
                             "VERSION = 1 ORDER BY ID",
                             {kProyecto_ficheroscliente}, '|'),
                  esperadas);
    }
    // a list of codes alone has no tab and loads; one separated by semicolons would put code and title into
    // the account, and is refused with the reason
    struct Lista {
        QByteArray bytes;
        QStringList cuentas;  // empty: refused
    } listas[] = {
        {"430000001\r\n430000002\r\n", {"430000001|", "430000002|"}},
        {"430000001;Cliente uno\r\n430000002;Cliente dos\r\n", {}},
    };
    for (const Lista& l : listas) {
        SCOPED_TRACE(l.bytes.toStdString());
        limpia();
        const ResultadoImportacion r = importarFichero(con(), m, parametros(fichero(l.bytes)), sinProgreso());
        EXPECT_EQ(r.carga.cargado, !l.cuentas.isEmpty());
        EXPECT_EQ(r.carga.motivos,
                  l.cuentas.isEmpty() ? QStringList{kSinTabuladores.arg(" (los separa ';')")} : QStringList());
        EXPECT_EQ(
            filasTexto("SELECT CUENTA, TITULO FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ? ORDER BY ID",
                       {kProyecto_ficheroscliente}, '|'),
            l.cuentas);
    }
}

// The process's peak resident memory (kB), and a fresh start for it.
qint64 ficherosPicoKb()
{
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
void ficherosReiniciaPico()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The processor time this thread has used, in ms.
qint64 ficherosCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Files made to hang or to exhaust an import: each ends soon, in bounded memory, with a message.
TEST_F(FicherosCliente, FicherosHostilesTerminanConMensajeEnMemoriaAcotada)
{
    const QString fifo = dir_.filePath("tuberia");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray sinFinales(64 << 20, 'x');
    QByteArray malas;
    while (malas.size() < (21 << 20))
        malas += "1\t31/12/2009\t4300\tCorta\t1,00\t0,00\r\n";  // a possible fault in the check, refused by the load
    const qint64 lineasMalas = malas.size() / qsizetype(qstrlen("1\t31/12/2009\t4300\tCorta\t1,00\t0,00\r\n"));
    struct Caso {
        const char* nombre;
        QString ruta;
        const char* modelo;
        QString mensaje;  // the refusal, or the start of the first fault listed
    } casos[] = {
        {"/dev/zero", "/dev/zero", "SEP_TAB", kNoEsFicheroNormal},
        {"tubería sin escritor", fifo, "SEP_TAB", kNoEsFicheroNormal},
        {"carpeta", dir_.path(), "SEP_TAB", kNoEsFicheroNormal},
        {"sin finales de línea", fichero(sinFinales), "SEP_TAB",
         "Error en el registro (1). El registro supera la longitud máxima admitida. (67108864 de 65536"},
        {"ancho fijo sin finales de línea", fichero(sinFinales), "LONG_FIJA",
         "Error en el registro (1). El registro no cumple la longitud esperada. (67108864 de 106"},
        {"21 MB de líneas rechazadas", fichero(malas), "SEP_TAB", "(1)(CUENTA)) ERROR CRÍTICO"},
    };
    sinFinales.clear();
    malas.clear();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpia();
        const Modelo m = leeModelo(con(), "DIARIO", c.modelo);
        ficherosReiniciaPico();
        const qint64 antes = ficherosPicoKb();
        // the work is this thread's: its processor time does not grow with the machine's load
        const qint64 cpuAntes = ficherosCpuMs();
        QString primero;
        ResultadoImportacion r;
        try {
            r = importarFichero(con(), m, parametros(c.ruta), sinProgreso());
            primero =
                !r.comprobacion.criticos.isEmpty() ? r.comprobacion.criticos.first() : r.carga.mensajes.value(0).texto;
        } catch (const ErrorImportacion& e) {
            primero = e.texto();
        }
        EXPECT_LT(ficherosCpuMs() - cpuAntes, 5000);
        EXPECT_LT(ficherosPicoKb() - antes, 500 * 1024);
        EXPECT_TRUE(primero.startsWith(c.mensaje)) << primero.toStdString();
        EXPECT_FALSE(r.carga.cargado);
        if (QString(c.nombre).startsWith("21 MB")) {
            // the first faults are kept, the rest counted and said
            EXPECT_EQ(r.carga.criticos, lineasMalas);
            EXPECT_EQ(r.comprobacion.posibles.size(), kMensajesGuardados + 1);
            EXPECT_EQ(r.comprobacion.posiblesOmitidos, lineasMalas - kMensajesGuardados);
            EXPECT_EQ(r.comprobacion.posibles.last(), "... y " +
                                                          decimal_value::formatCount(lineasMalas - kMensajesGuardados) +
                                                          " mensajes más que no se listan.");
            // counts with thousands points, in words that agree with the count
            QStringList rojas;
            for (const auto& l : r.carga.mensajes)
                if (l.roja && !l.texto.startsWith('('))
                    rojas << l.texto;
            EXPECT_EQ(rojas, QStringList{"Se han producido " + decimal_value::formatCount(lineasMalas) +
                                         " errores críticos. No se importarán los datos"});
            EXPECT_LE(r.carga.mensajes.size(), kMensajesGuardados + 2);
        }
    }
}

}  // namespace
