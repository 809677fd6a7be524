#include "support/db/base_prueba.h"

#include "core/errores.h"
#include "core/recordset.h"
#include "documents/documento_excel.h"

#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace de = documento_excel;

namespace {

TEST(LetraColumna, CadaColumnaTieneLetras)
{
    const std::pair<int, const char*> casos[] = {{1, "A"},       {26, "Z"},  {27, "AA"},  {52, "AZ"},  {53, "BA"},
                                                 {78, "BZ"},     {79, "CA"}, {100, "CV"}, {702, "ZZ"}, {703, "AAA"},
                                                 {16384, "XFD"}, {0, ""},    {-3, ""}};
    for (const auto& [n, letras] : casos) {
        SCOPED_TRACE(n);
        EXPECT_EQ(de::Dame_Letra_Columna(n), letras);
    }
}

class DocumentoExcel : public BaseDePrueba {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "INSERT INTO PRO_FICHEROS (ID_PROYECTO, ID, NOMBRE, FICHERO) VALUES "
            "(7, 57, 'PAPEL.XLSX', 'antes'), (8, 57, 'OTRO.XLSX', 'ajeno')");
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID = 57");
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
        BaseDePrueba::TearDown();
    }
    static QByteArray guardado(int proyecto)
    {
        return con()
            .consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57 AND ID_PROYECTO = ?", {proyecto})
            .Fields(0)
            .toByteArray();
    }
    QString fichero(const QByteArray& bytes)
    {
        const QString ruta = carpeta.filePath("PAPEL.XLSX");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return ruta;
    }
};

TEST_F(DocumentoExcel, GuardaElFicheroONada)
{
    struct Caso {
        const char* nombre;
        QString proyecto;
        bool hayFichero;
        bool falla;
        QByteArray en7;
    };
    const QByteArray nuevo("nuevo\0con cero", 14);
    const Caso casos[] = {{"grabado", "7", true, false, nuevo},
                          {"sin fichero local", "7", false, true, "antes"},
                          {"fichero de otro proyecto", "9", true, true, "antes"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = 'antes' WHERE ID = 57 AND ID_PROYECTO = 7");
        const QString ruta = c.hayFichero ? fichero(nuevo) : carpeta.filePath("falta.xlsx");
        if (c.falla)
            EXPECT_THROW(de::Graba_Documento_Excel(con(), c.proyecto, "57", ruta), ErrorEjecucion);
        else
            de::Graba_Documento_Excel(con(), c.proyecto, "57", ruta);
        EXPECT_EQ(guardado(7), c.en7);
        EXPECT_EQ(guardado(8), "ajeno");
        EXPECT_FALSE(con().enTransaccion());
    }
}

TEST_F(DocumentoExcel, CeldasReferenciadasSonLasDeEsteFichero)
{
    con().ejecuta(
        "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, FILA_DOC, COL_DOC) VALUES "
        "(7, 'EXC', '57', 1, 12, 3), (7, 'EXC', '57', 2, 4, 100), (7, 'EXC', '58', 1, 1, 1), "
        "(8, 'EXC', '57', 1, 2, 2), (7, 'SUM', '57', 1, 5, 5)");
    EXPECT_EQ(de::Carga_Referencias(con(), "7", "57"), (std::set<de::Celda>{{1, 12, 3}, {2, 4, 100}}));
}

}  // namespace

namespace {

// A write that fails is tried once more; a second failure, or another error, stores nothing.
TEST_F(DocumentoExcel, GuardarReescribeUnaVezSiFallaLaEscritura)
{
    struct Caso {
        const char* nombre;
        std::vector<long> fallos;  // the error of each write, in order, until one succeeds
        int escrituras;
        bool falla;
        QByteArray en7;
    };
    const Caso casos[] = {
        {"sin fallos", {}, 1, false, "escrito"},
        {"un fallo de escritura", {de::kErrorEscrituraLibro}, 2, false, "escrito"},
        {"dos fallos de escritura", {de::kErrorEscrituraLibro, de::kErrorEscrituraLibro}, 2, true, "antes"},
        {"otro error", {errores::kRutaNoValida}, 1, true, "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = 'antes' WHERE ID = 57 AND ID_PROYECTO = 7");
        const QString ruta = carpeta.filePath("PAPEL.XLSX");
        QFile::remove(ruta);
        int escrituras = 0;
        const auto escribe = [&] {
            if (escrituras < int(c.fallos.size()))
                throw ErrorEjecucion(c.fallos[escrituras++], "no se pudo escribir");
            ++escrituras;
            fichero("escrito");
        };
        if (c.falla)
            EXPECT_THROW(de::Graba_Libro(con(), "7", "57", ruta, escribe), ErrorEjecucion);
        else
            de::Graba_Libro(con(), "7", "57", ruta, escribe);
        EXPECT_EQ(escrituras, c.escrituras);
        EXPECT_EQ(guardado(7), c.en7);
    }
}

TEST(TituloImpresion, TextoTrasElGuionQueSigueALaReferencia)
{
    const std::pair<const char*, const char*> casos[] = {
        {"[A.1] - Caja", "Caja"},
        {"[A.1]/B2 - Caja y bancos", "Caja y bancos"},
        {"[A-1] - Arqueo - cierre", "Arqueo - cierre"},  // the reference's own dash is not the separator
        {"[A.1]Caja", "[A.1]Caja"},                      // no dash after the "]"
        {"Caja - arqueo", "arqueo"},                     // no "]": the first dash
        {"  Caja  ", "Caja"},
        {"[A.1] - ", ""},
        {"", ""},
    };
    for (const auto& [nodo, titulo] : casos) {
        SCOPED_TRACE(nodo);
        EXPECT_EQ(de::tituloImpresion(nodo), titulo);
    }
}

TEST_F(DocumentoExcel, TextoDelArbolDelDocumentoQueGuardaElFichero)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, COD_FICHERO_1) "
        "VALUES (571, 7, 'A.5', 2, 7, 'Arqueo de caja', 57), (572, 8, 'Z', 0, 7, 'Ajeno', 57)");
    EXPECT_EQ(de::textoNodoDocumento(con(), "7", "57"), "[A.5]/B2 - Arqueo de caja");
    EXPECT_EQ(de::textoNodoDocumento(con(), "7", "58"), "");
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID IN (571, 572)");
}

}  // namespace
