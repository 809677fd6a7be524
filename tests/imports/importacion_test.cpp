#include "fichero_prueba.h"
#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/asientos_pendientes.h"
#include "imports/campos_registro.h"
#include "imports/importacion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace importacion;

namespace {

constexpr int kProyecto_importacion = 4101;

// Journal: tab-separated, date as DD/MM/YYYY, two amounts; fixed width: entry 5, date 8 (YYYYMMDD),
// account 9, concept 20, debit 12, credit 12.
class Importacion : public BaseDePrueba, public FicherosDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        con().ejecuta(
            "INSERT INTO APP_MODELOS_IMPORTADOS_CAB VALUES "
            "('T_SEP','x','DIARIO','PRO_DATOS_ASIENTOS_IMPORTADOS','SEP_TAB'),"
            "('T_FIJ','x','DIARIO','PRO_DATOS_ASIENTOS_IMPORTADOS','LONG_FIJA'),"
            "('T_CTA','x','CUENTAS','PRO_DATOS_CUENTAS_IMPORTADAS','SEP_TAB'),"
            "('T_MAL','x','DIARIO','USU_USUARIOS','SEP_TAB')");
        for (const char* cod : {"T_SEP", "T_FIJ"}) {
            const bool fij = QString(cod) == "T_FIJ";
            con().ejecuta(
                "INSERT INTO APP_MODELOS_IMPORTADOS_DET (CODIGO_MODULO, N_ORDEN, DESCRIPCION, TIPO, "
                "TAMAGNO, OBLIGATORIO, VALORES_POSIBLES, CAMPO_DESTINO) VALUES "
                "(?,1,'Asiento','NUMERO',5,1,NULL,'NUMERO_ASIENTO'),"
                "(?,2,'Fecha','FECHA',8,1,?,'FECHA'),"
                "(?,3,'Cuenta','CADENA',9,1,NULL,'CUENTA'),"
                "(?,4,'Concepto','CADENA',20,0,NULL,'CONCEPTO'),"
                "(?,5,'Debe','NUMERO',12,0,NULL,'IMPORTE_DEBE'),"
                "(?,6,'Haber','NUMERO',12,0,NULL,'IMPORTE_HABER')",
                {cod, cod, fij ? "YYYYMMDD" : "DD/MM/YYYY", cod, cod, cod, cod});
        }
        con().ejecuta(
            "INSERT INTO APP_MODELOS_IMPORTADOS_DET (CODIGO_MODULO, N_ORDEN, DESCRIPCION, TIPO, "
            "OBLIGATORIO, CAMPO_DESTINO) VALUES ('T_CTA',1,'Cuenta','CADENA',1,'CUENTA'),"
            "('T_CTA',2,'Titulo','CADENA',0,'TITULO'),('T_MAL',1,'Cuenta','CADENA',1,'CUENTA')");
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    void limpia()
    {
        con().ejecuta("DELETE FROM APP_MODELOS_IMPORTADOS_CAB WHERE CODIGO_MODULO LIKE 'T\\_%'");
        con().ejecuta("DELETE FROM APP_MODELOS_IMPORTADOS_DET WHERE CODIGO_MODULO LIKE 'T\\_%'");
        borraProyecto(kProyecto_importacion,
                      {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_IMPORT_EXPORT"});
    }
    ParametrosCarga parametros(const QString& ruta) { return parametrosDe(kProyecto_importacion, ruta, "Ana Prueba"); }
    static QString estadoStaging()
    {
        return filasTexto(
                   "SELECT VERSION, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, "
                   "MANUAL, MARCA FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? ORDER BY VERSION, ID",
                   {kProyecto_importacion}, '|')
            .join('\n');
    }
    static QString registro()
    {
        QStringList out;
        Recordset rs = con().consulta(
            "SELECT TIPO, AGNO, VERSION, OPERATIVA, REGISTROS, FICHERO FROM "
            "PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY TIPO, VERSION",
            {kProyecto_importacion});
        for (; !rs.Eof(); rs.MoveNext())
            out << QString("%1 %2 v%3 op%4 r%5")
                       .arg(rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(),
                            rs.Fields(3).toString(), rs.Fields(4).toString());
        return out.join(';');
    }
    ResultadoCarga importa(const QString& modelo, const QByteArray& bytes, ParametrosCarga* ajuste = nullptr)
    {
        const Modelo m = leeModelo(con(), "DIARIO", modelo);
        ParametrosCarga p = ajuste ? *ajuste : parametros({});
        p.ruta = fichero(bytes);
        return cargarFichero(con(), m, p, sinProgreso());
    }
};

QByteArray cp1252(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += c.unicode() == 0x20AC ? char(0x80) : char(c.unicode());
    return b;
}

// Text as UTF-16 little-endian bytes.
QByteArray utf16Le(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

TEST(Lectura, RegistrosTerminanEnCrOCrLfYSeDecodificanEnWindows1252)
{
    QTemporaryDir d;
    struct Caso {
        QByteArray bytes;
        QStringList registros;
    } casos[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"Espa\xF1"
         "a \x80 \xE1",
         {QString::fromUtf8("España € á")}},
        {"a\nb\n", {"a", "b"}},
        // a CR LF split by the reader's 1 MB pieces is one line end
        {QByteArray((1 << 20) - 1, 'x') + "\r\ny", {QString((1 << 20) - 1, 'x'), "y"}},
        {QByteArray((1 << 20) - 1, 'x') + "\r", {QString((1 << 20) - 1, 'x')}},
        // UTF-8, with its byte order mark or reading as UTF-8 throughout; a Windows-1252 file stays so
        // even where a record of it reads as UTF-8 (an accented capital before a symbol)
        {"\xEF\xBB\xBF"
         "1\tPe\xC3\xB1"
         "a \xE2\x82\xAC\r\n\xC3\xB1\r\n",
         {"1\tPeña €", QString::fromUtf8("ñ")}},
        {"PAGAR\xC9\xA0\r\nA\xD1O", {QString::fromUtf8("PAGARÉ\u00A0"), QString::fromUtf8("AÑO")}},
        // characters Windows-1252 lacks become '?'
        {"\xCE\xA9 \xF0\x9F\x98\x80", {"? ?"}},
        // UTF-16 in either byte order, a CR LF split by the reader's pieces, a character outside the
        // basic plane
        {QByteArray("\xFF\xFE", 2) + utf16Le(QString((1 << 20) - 1, 'x') + "\r\n\u00F1\U0001F600"),
         {QString((1 << 20) - 1, 'x'), QString::fromUtf8("ñ?")}},
        {QByteArray("\xFE\xFF\0a\0\r\0\n\x20\xAC", 10), {"a", QString::fromUtf8("€")}},
        // the end-of-file mark of DOS-era programs is no record
        {"a\r\nb\r\n\x1A", {"a", "b"}},
        {"a\r\nb\x1A", {"a", "b"}},
    };
    for (const auto& c : casos) {
        const QString ruta = d.filePath("x");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.bytes);
        f.close();
        LectorRegistros l(ruta);
        QStringList leidos;
        QString r;
        while (l.siguiente(r))
            leidos << r;
        EXPECT_EQ(leidos, c.registros) << c.bytes.left(40).toStdString();
        EXPECT_EQ(cuentaRegistros(ruta), c.registros.size()) << c.bytes.left(40).toStdString();
    }
}

// The record's plain amounts and dates are read on its bytes; they must give what the full readings give.
TEST(Numeros, FormasSimplesLeidasSobreLosBytesCoincidenConLaLecturaCompleta)
{
    const char* valores[] = {"0",        "007",    "-0",  "-0,00", "+5",
                             "00,5",     "-12,50", "1,",  ",5",    "-,5",
                             "1.234,56", "12.5",   "1 2", "--1",   "9999999999999999999,99"};
    for (const auto f : {FormatoNumeros::ComaDecimal, FormatoNumeros::PuntoDecimal})
        for (const char* v : valores) {
            SCOPED_TRACE(v);
            QByteArray rapido;
            const bool ok =
                campos::numeroSimple({v, qsizetype(qstrlen(v))}, f == FormatoNumeros::ComaDecimal ? ',' : '.', &rapido);
            const QString completo = numeroExacto(v, f);
            if (ok)
                EXPECT_EQ(QString::fromLatin1(rapido), completo);
            else
                EXPECT_TRUE(rapido.isEmpty());
        }
    const char* fechas[] = {"31/12/2009", "1/2/2009",   "29/02/2009",  "29.02.2008", "31-12-2009",
                            "31/12/09",   "31/12-2009", "31/12/20091", "00/12/2009", "/12/2009"};
    for (const char* f : fechas) {
        SCOPED_TRACE(f);
        bool completa = false;
        for (const char* formato : {"d/M/yyyy", "d-M-yyyy", "d.M.yyyy"})
            completa = completa || QDate::fromString(f, formato).isValid();
        EXPECT_EQ(campos::fechaDiaMesAgno({f, qsizetype(qstrlen(f))}), completa);
    }
}

TEST(Numeros, ElFormatoElegidoDecideYLosImportesSonExactos)
{
    struct Caso {
        const char* valor;
        FormatoNumeros f;
        const char* esperado;
    } casos[] = {
        {"1.234,56", FormatoNumeros::ComaDecimal, "1234.56"},
        {"1,234.56", FormatoNumeros::PuntoDecimal, "1234.56"},
        {"0,10", FormatoNumeros::ComaDecimal, "0.10"},
        {"-12,5", FormatoNumeros::ComaDecimal, "-12.5"},
        // a point-decimal file read as comma-decimal is refused rather than scaled by a hundred
        {"1234.56", FormatoNumeros::ComaDecimal, ""},
        {"12,34", FormatoNumeros::PuntoDecimal, ""},
        {"abc", FormatoNumeros::ComaDecimal, ""},
        {"", FormatoNumeros::PuntoDecimal, ""},
        // negatives as printed ledgers show them, and the euro sign
        {"1.234,56-", FormatoNumeros::ComaDecimal, "-1234.56"},
        {"(1,234.56)", FormatoNumeros::PuntoDecimal, "-1234.56"},
        {"1.234,56 €", FormatoNumeros::ComaDecimal, "1234.56"},
        {"€-5,00", FormatoNumeros::ComaDecimal, "-5.00"},
        {"-", FormatoNumeros::ComaDecimal, ""},
        {"(-5)", FormatoNumeros::ComaDecimal, ""},
        {"5--", FormatoNumeros::ComaDecimal, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(numeroExacto(c.valor, c.f), QString(c.esperado)) << c.valor;
}

TEST(Fechas, PosicionesDeLaMascaraYCalendario)
{
    EXPECT_EQ(fechaSegunMascara("31/12/2009", "DD/MM/YYYY"), QDate(2009, 12, 31));
    EXPECT_EQ(fechaSegunMascara("20081231", "YYYYMMDD"), QDate(2008, 12, 31));
    EXPECT_FALSE(fechaSegunMascara("20081331", "YYYYMMDD").isValid());
    EXPECT_FALSE(fechaSegunMascara("30/02/2009", "DD/MM/YYYY").isValid());
    EXPECT_FALSE(fechaSegunMascara("3/12/2009", "DD/MM/YYYY").isValid());
}

TEST_F(Importacion, ErroresDelModeloSeRechazanAntesDeLeer)
{
    con().ejecuta("UPDATE APP_MODELOS_IMPORTADOS_DET SET TAMAGNO = NULL WHERE CODIGO_MODULO = 'T_FIJ' AND N_ORDEN = 3");
    struct Caso {
        const char* modelo;
        const char* texto;
    } casos[] = {
        {"T_NADA", "No se ha localizado la estructura en el fichero de cabecera"},
        {"T_FIJ", "El campo: 3 no tiene descrito tamaño."},
        {"T_MAL", "Datos de importacion incorrectos (TB)"},
    };
    for (const auto& c : casos) {
        try {
            leeModelo(con(), "DIARIO", c.modelo);
            ADD_FAILURE() << c.modelo;
        } catch (const ErrorImportacion& e) {
            EXPECT_TRUE(e.texto().contains(c.texto)) << e.texto().toStdString();
        }
    }
}

TEST_F(Importacion, ComprobacionDaUnMensajePorRegistroConLineaYCampo)
{
    const Modelo fij = leeModelo(con(), "DIARIO", "T_FIJ");
    const Modelo sep = leeModelo(con(), "DIARIO", "T_SEP");
    const QByteArray bueno = "    120091231430000001Factura uno         000000100,00000000000,00";
    const QString rf = fichero(bueno + "\r\n" + bueno.left(30) + "\r\n" + bueno + "\r\n");
    Comprobacion c = comprobarFichero(fij, rf, sinProgreso());
    EXPECT_FALSE(c.correcto);
    EXPECT_EQ(c.criticos, QStringList{"Error en el registro (2). El registro no cumple la longitud esperada. "
                                      "(30 de 66 esperados. ). No se estudiará. "});

    // record 1: missing obligatory account and a bad amount: only the first; record 2: short account
    const QString rs = fichero(
        "1\t31/12/2009\t\tx\tabc\r\n2\t31/12/2009\t4300\tx\t1,00\t0\r\n"
        "3\t32/12/2009\t430000001\r\n");
    c = comprobarFichero(sep, rs, sinProgreso());
    EXPECT_FALSE(c.correcto);
    EXPECT_EQ(c.criticos, QStringList{"Error en registro (1). Falta valor obligatorio en el campo: 'Cuenta'"});
    EXPECT_EQ(c.posibles, (QStringList{"Posible error en registro (2). Longitud de cuenta menor de 5 dígitos: 'Cuenta'",
                                       "Posible error en registro (3). Fecha erronea en el campo: 'Fecha'"}));
}

TEST_F(Importacion, FicherosLimpiosSeCarganAlCentimoEnAmbosFormatosYFinales)
{
    const QByteArray sep =
        cp1252(QString::fromUtf8("1\t31/12/2009\t430000001\tFactura año \"1\"|a\\b\t1.234,56\t0\r\n"
                                 "1\t31/12/2009\t700000001\tVenta señal\t0\t1.234,56\r\n"));
    ResultadoCarga r = importa("T_SEP", sep);
    ASSERT_TRUE(r.cargado);
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(estadoStaging(), QString::fromUtf8("1|1|2009-12-31|430000001|Factura año \"1\"|a\\b|1234.56|0.00|N|NOR\n"
                                                 "1|1|2009-12-31|700000001|Venta señal|0.00|1234.56|N|NOR"));
    EXPECT_EQ(registro(), "DIARIO 2009 v1 op0 r2");

    QByteArray fij =
        "    220091231572000001Cobro               000000050,10000000000,00\r"
        "    220091231430000001Cobro               000000000,00000000050,10\r";
    ParametrosCarga p = parametros({});
    p.operativa = true;
    r = importa("T_FIJ", fij, &p);
    ASSERT_TRUE(r.cargado);
    EXPECT_EQ(r.version, 2);
    const Recordset tot = con().consulta(
        "SELECT SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
        "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND VERSION = 2",
        {kProyecto_importacion});
    EXPECT_EQ(tot.Fields(0).toString() + "/" + tot.Fields(1).toString(), "50.10/50.10");
    EXPECT_EQ(registro(), "DIARIO 2009 v1 op0 r2;DIARIO 2009 v2 op1 r2");
}

TEST_F(Importacion, RegistrosDanadosSeListanSeAnotanYNoSeEscribeNada)
{
    importa("T_SEP", "1\t31/12/2009\t430000001\tx\t1\t0\r\n");
    const QString antes = estadoStaging() + registro();
    struct Caso {
        QByteArray linea;
        const char* mensaje;
    } casos[] = {
        {"2\t31/12/2009\t4300\tx\t1\t0",
         "(1)(CUENTA)) ERROR CRÍTICO: Longitud de la cuenta menor de 5 dígitos. '4300'"},
        {"Asiento\tFecha\tCuenta\tConcepto\tDebe\tHaber",
         "(1)(NUMERO_ASIENTO)) ERROR CRÍTICO: Número erroneo. 'Asiento'"},
        {"2\t31/13/2009\t430000001\tx\t1\t0", "(1)(FECHA)) ERROR CRÍTICO: Fecha erronea."},
        // an amount written with the other decimal separator is refused, never loaded as a zero
        {"2\t31/12/2009\t430000001\tx\t1234.56\t0",
         "(1)(IMPORTE_DEBE)) ERROR CRÍTICO: Número con el separador decimal contrario al elegido. '1234.56'"},
        {"2\t31/12/2009\t430000001\tx\tabc\t0", ""},  // an optional amount that is no number: repaired
    };
    for (const auto& c : casos) {
        const ResultadoCarga r = importa("T_SEP", c.linea + "\r\n");
        if (!*c.mensaje) {
            EXPECT_TRUE(r.cargado);
            EXPECT_EQ(r.noCriticos, 1);
            asientos_pendientes::descarta(con(), kProyecto_importacion, 2009, 2);
            con().ejecuta("DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND VERSION = 2",
                          {kProyecto_importacion});
            continue;
        }
        EXPECT_FALSE(r.cargado);
        EXPECT_EQ(r.criticos, 1);
        bool hallado = false;
        for (const auto& l : r.mensajes)
            hallado = hallado || l.texto.startsWith(QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(hallado) << c.mensaje;
        QFile log(dir_.filePath("rechazados.log"));
        log.open(QIODevice::ReadOnly);
        EXPECT_EQ(log.readAll(), c.linea + "\r\n");
        EXPECT_EQ(estadoStaging() + registro(), antes);
    }
}

TEST_F(Importacion, SobrescrituraFallidaDejaIntactaLaVersionAnterior)
{
    for (int i = 0; i < 3; ++i)
        importa("T_SEP", "1\t31/12/2009\t430000001\tx\t1\t0\r\n");
    const QString antes = estadoStaging() + registro();
    // the server refuses the new data: the load fails inside the transaction
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLO_IMPORTACION BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR "
                   "EACH ROW BEGIN IF NEW.CONCEPTO = 'falla' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                   "'fallo provocado'; END IF; END");
    ParametrosCarga p = parametros({});
    p.versionSobrescrita = 3;
    EXPECT_THROW(importa("T_SEP", "9\t31/12/2009\t430000009\tfalla\t5\t0\r\n", &p), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_IMPORTACION");
    EXPECT_EQ(estadoStaging() + registro(), antes);

    const ResultadoCarga r = importa("T_SEP", "9\t31/12/2009\t430000009\ty\t5\t0\r\n", &p);
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(
        contarFilas("PRO_CON_DATOS_ASIENTOS_PENDIENTES",
                    QString("ID_PROYECTO = %1 AND VERSION = 3 AND CUENTA = '430000009'").arg(kProyecto_importacion)),
        1);
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS_PENDIENTES",
                          QString("ID_PROYECTO = %1 AND VERSION = 3").arg(kProyecto_importacion)),
              1);
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1 AND VERSION = 3").arg(kProyecto_importacion)),
              1);
}

TEST_F(Importacion, MuchosDefectosReparadosPreguntanAntes)
{
    QByteArray datos;
    for (int i = 0; i < 51; ++i)
        datos += "1\t31/12/2009\t430000001\tx\tzz\t0\r\n";
    ParametrosCarga p = parametros({});
    qint64 preguntado = -1;
    p.confirmarNoCriticos = [&](qint64 n) {
        preguntado = n;
        return false;
    };
    const ResultadoCarga r = importa("T_SEP", datos, &p);
    EXPECT_EQ(preguntado, 51);
    EXPECT_FALSE(r.cargado);
    EXPECT_EQ(registro(), "");
}

TEST_F(Importacion, CancelarAMitadDeCargaNoEscribeNada)
{
    CancelaAlGrabar corta;
    QByteArray datos;
    for (int i = 0; i < 3000; ++i)
        datos += "1\t31/12/2009\t430000001\tx\t1\t0\r\n";
    const Modelo m = leeModelo(con(), "DIARIO", "T_SEP");
    ParametrosCarga p = parametros(fichero(datos));
    EXPECT_THROW(cargarFichero(con(), m, p, corta), Cancelado);
    EXPECT_EQ(estadoStaging() + registro(), "");
}

// The importer's one reading: check and load together.
TEST_F(Importacion, UnaLecturaCargaAmbosFormatosComoLosTieneElFichero)
{
    struct Caso {
        const char* modelo;
        QByteArray datos;
    } casos[] = {
        {"T_SEP", cp1252(QString::fromUtf8("7\t31/12/2009\t430000001\tCompañía\t0010,05\t0\r\n"
                                           "7\t31/12/2009\t700000001\tCompañía\t0\t10,05\r\n"))},
        {"T_FIJ", cp1252(QString::fromUtf8("    720091231430000001Compañía            000000010,05000000000,00\r"
                                           "    720091231700000001Compañía            000000000,00000000010,05\r"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        const Modelo m = leeModelo(con(), "DIARIO", c.modelo);
        const ResultadoImportacion r = importarFichero(con(), m, parametros(fichero(c.datos)), sinProgreso());
        EXPECT_TRUE(r.comprobacion.correcto);
        ASSERT_TRUE(r.carga.cargado);
        EXPECT_EQ(r.carga.lineas, 2);
        EXPECT_EQ(filasTexto("SELECT NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM "
                             "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND VERSION = ? ORDER BY ID",
                             {kProyecto_importacion, r.carga.version}, '|'),
                  (QStringList{QString::fromUtf8("7|2009-12-31|430000001|Compañía|10.05|0.00"),
                               QString::fromUtf8("7|2009-12-31|700000001|Compañía|0.00|10.05")}));
    }
}

// A refused record deep in a large file ends what is sent to the server; the reading goes on to the end,
// so every fault is listed and logged, and the version before stays as it was.
TEST_F(Importacion, UnaLecturaDejaDeEnviarAlPrimerRechazoYListaCadaDefecto)
{
    importa("T_SEP", "1\t31/12/2009\t430000001\tx\t1\t0\r\n");
    const QString antes = estadoStaging() + registro();
    QByteArray datos;
    for (int i = 1; i <= 5000; ++i)
        datos += i == 1500   ? QByteArray("2\t31/12/2009\t4300\tx\t1\t0\r\n")
                 : i == 4990 ? QByteArray("2\t31/13/2009\t430000001\tx\t1\t0\r\n")
                             : QByteArray("2\t31/12/2009\t430000001\tx\t1\t0\r\n");
    ParametrosCarga p = parametros(fichero(datos));
    p.versionSobrescrita = 1;
    const ResultadoImportacion r = importarFichero(con(), leeModelo(con(), "DIARIO", "T_SEP"), p, sinProgreso());
    EXPECT_TRUE(r.comprobacion.correcto);
    EXPECT_FALSE(r.carga.cargado);
    EXPECT_EQ(r.carga.criticos, 2);
    EXPECT_EQ(r.carga.aceptados, 4998);
    QStringList criticos;
    for (const auto& l : r.carga.mensajes)
        if (l.roja)
            criticos << (l.texto.startsWith('(') ? l.texto.section(')', 0, 1) + ")" : l.texto);
    EXPECT_EQ(criticos, (QStringList{"(1500)(CUENTA)", "(4990)(FECHA)",
                                     "Se han producido 2 errores críticos. No se "
                                     "importarán los datos"}));
    QFile log(p.rutaRechazados);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "2\t31/12/2009\t4300\tx\t1\t0\r\n2\t31/13/2009\t430000001\tx\t1\t0\r\n");
    EXPECT_EQ(estadoStaging() + registro(), antes);
}

// A failed check is the whole answer: the load's rows are rolled back and the last rejection log stays.
TEST_F(Importacion, UnaLecturaConComprobacionFallidaNoEscribeYGuardaElUltimoRegistro)
{
    ParametrosCarga p = parametros({});
    {
        QFile log(p.rutaRechazados);
        log.open(QIODevice::WriteOnly);
        log.write("anterior\r\n");
    }
    const QByteArray bueno = "    120091231430000001Factura uno         000000100,00000000000,00";
    QByteArray datos;
    for (int i = 0; i < 3000; ++i)
        datos += (i == 2000 ? bueno.left(30) : bueno) + "\r\n";
    p.ruta = fichero(datos);
    const ResultadoImportacion r = importarFichero(con(), leeModelo(con(), "DIARIO", "T_FIJ"), p, sinProgreso());
    EXPECT_FALSE(r.comprobacion.correcto);
    EXPECT_EQ(r.comprobacion.criticos, QStringList{"Error en el registro (2001). El registro no cumple la longitud "
                                                   "esperada. (30 de 66 esperados. ). No se estudiará. "});
    EXPECT_EQ(r.comprobacion.registros, 3000);
    EXPECT_FALSE(r.carga.cargado);
    EXPECT_EQ(estadoStaging() + registro(), "");
    QFile log(p.rutaRechazados);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "anterior\r\n");
}

// What other areas write into the register and the staging table, as they write it: a new project's
// standard register row (year as text, reviewed, operative) and the settings editor's write check.
TEST_F(Importacion, FilasQueEscribenOtrasAreasSeTomanComoPropias)
{
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (id, importado_por, descripcion, tipo, agno, fecha, estado, tamagno, "
        "registros, rechazados, no_criticos, fecha_fichero, es, version, id_proyecto, operativa, revisado, "
        "asto_apertura, asto_regularizacion, asto_cierre, fecha_datos) VALUES (941001, 'Alta', 'Estándar', "
        "'DIARIO', '2009', '2009-12-31', 1, 0, 0, 0, 0, NULL, 'E', 1, ?, 1, 'SI', -1, -1, -1, '2009-12-31')",
        {kProyecto_importacion});
    EXPECT_EQ(versionOperativa(con(), kProyecto_importacion, "DIARIO", 2009), 1);
    ParametrosCarga p = parametros({});
    p.operativa = true;
    const ResultadoCarga r = importa("T_SEP", "1\t31/12/2009\t430000001\tx\t1\t0\r\n", &p);
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(registro(), "DIARIO 2009 v1 op0 r0;DIARIO 2009 v2 op1 r1");

    for (int i = 1; i <= 50; ++i)
        con().ejecuta(
            "INSERT INTO PRO_DATOS_ASIENTOS_IMPORTADOS (ID_PROYECTO, ID, VERSION, AGNO, NUMERO_ASIENTO, FECHA, "
            "CUENTA) VALUES (-999, ?, 1, 2008, ?, '2008-01-01', ?)",
            {i, i, QString::number(i)});
    EXPECT_EQ(con().ejecuta("DELETE FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = -999"), 50);
}

}  // namespace
