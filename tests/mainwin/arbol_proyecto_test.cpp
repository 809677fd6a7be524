#include "support/db/base_prueba.h"

#include "core/documentos_abiertos.h"
#include "datos_arbol.h"
#include "mainwin/arbol_proyecto.h"
#include "mainwin/ficheros_proyecto.h"

#include <QFile>
#include <QTemporaryDir>

using namespace arbol_proyecto;

namespace {

class ArbolProyecto : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        datos_arbol::crear(con());
        for (const IconosTipo& t : iconosTipos(con()))
            imagenes_.anadir(t.tipo);
    }
    void TearDown() override
    {
        datos_arbol::borrar(con());
        BaseDePrueba::TearDown();
    }
    // "key<parent" of every node, in load order.
    QStringList forma()
    {
        QStringList out;
        for (const Nodo& n : cargaArbol(con(), datos_arbol::kProyecto, imagenes_))
            out << n.clave + "<" + n.padre;
        return out;
    }
    QList<int> niveles()
    {
        QList<int> out;
        const auto r = con().consulta(
            "SELECT NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND ID IN (20, 30) "
            "ORDER BY ID",
            {datos_arbol::kProyecto});
        for (long f = 0; f < r.RecordCount(); ++f)
            out << r.valor(f, 0).toInt();
        return out;
    }
    ImagenesTipos imagenes_;
};

TEST_F(ArbolProyecto, ElArbolSigueLasTablas)
{
    const QList<Nodo> nodos = cargaArbol(con(), datos_arbol::kProyecto, imagenes_);
    QHash<QString, Nodo> porClave;
    for (const Nodo& n : nodos)
        porClave.insert(n.clave, n);
    EXPECT_EQ(forma(), QStringList({"C10<", "C11<", "C90<", "C91<", "C20<C10", "C21<C11", "C30<C20", "C40<C90",
                                    "F100<C30", "F101<C20", "F102<", "F103<C21", "F104<C90", "F105<", "F106<"}));
    struct Caso {
        const char* clave;
        const char* texto;
        int imagen;
        std::optional<QColor> color;
        std::optional<bool> cursiva;
    };
    // Pictures: type t is the t-th row, so 2t+3; 999 is the 16th row (second-to-last picture of 36); 103 has
    // tasks (alert 2t+4); a NULL type has none.
    const Caso casos[] = {
        {"C10", "[A] - Activo", 1, {}, {}},
        {"C90", "SIN CLASIFICAR", 3, {}, {}},
        {"C91", "CONFLICTOS", 4, {}, {}},
        {"C30", "[A.1.1] - Arqueo", 2, {}, {}},
        {"F100", "[A.1.1.1] - Arqueo caja", 17, QColor(128, 128, 128), true},
        {"F101", "[A.1.2]/B2 - Acta", 19, QColor(0, 177, 64), false},
        {"F102", "[F.1] - Fisico", 35, {}, false},
        {"F103", "[B.1.1] - Sumaria B", 6, QColor(192, 64, 0), false},
        {"F104", "[N.1] - Nota", 15, QColor(0, 0, 0), false},
        {"F105", "[S.1] - Sin tipo", 0, QColor(192, 64, 0), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        ASSERT_TRUE(porClave.contains(c.clave));
        const Nodo& n = porClave[c.clave];
        EXPECT_EQ(n.texto, c.texto);
        EXPECT_EQ(n.imagen, c.imagen);
        EXPECT_EQ(n.color, c.color);
        EXPECT_EQ(n.cursiva, c.cursiva);
    }
}

TEST_F(ArbolProyecto, MoverCarpetaLlevaTodoSuSubarbol)
{
    // C20 (with C30 and the documents in both) goes under C21, a level-2 folder.
    EXPECT_EQ(moverCarpeta(con(), datos_arbol::kProyecto, 20, 21, 2), Movimiento::Movido);
    EXPECT_EQ(niveles(), QList<int>({3, 4}));
    EXPECT_EQ(forma(), QStringList({"C10<", "C11<", "C90<", "C91<", "C21<C11", "C20<C21", "C30<C20", "C40<C90",
                                    "F100<C30", "F101<C20", "F102<", "F103<C21", "F104<C90", "F105<", "F106<"}));
    // And back to the top level's child: levels follow again.
    EXPECT_EQ(moverCarpeta(con(), datos_arbol::kProyecto, 20, 10, 1), Movimiento::Movido);
    EXPECT_EQ(niveles(), QList<int>({2, 3}));
}

TEST_F(ArbolProyecto, MovimientosRechazadosNoEscribenNada)
{
    struct Caso {
        int carpeta, destino, nivelDestino;
        Movimiento esperado;
    };
    const Caso casos[] = {
        {10, 30, 3, Movimiento::Ciclo},           // into its own subfolder
        {20, 20, 2, Movimiento::Ciclo},           // onto itself
        {20, 21, 8, Movimiento::DemasiadoHondo},  // C30 would fall to level 11
        {20, 4242, 1, Movimiento::NoEncontrado}, {4242, 21, 2, Movimiento::NoEncontrado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta * 10000 + c.destino);
        EXPECT_EQ(moverCarpeta(con(), datos_arbol::kProyecto, c.carpeta, c.destino, c.nivelDestino), c.esperado);
        EXPECT_EQ(niveles(), QList<int>({2, 3}));
        EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9101 AND ID = 20 AND PADRE = 10"), 1);
    }
    EXPECT_TRUE(moverDocumento(con(), datos_arbol::kProyecto, 101, 21));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 101 AND CARPETA = 21"), 1);
    EXPECT_FALSE(moverDocumento(con(), datos_arbol::kProyecto, 101, 4242));
    EXPECT_FALSE(moverDocumento(con(), datos_arbol::kProyecto, 4242, 21));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 101 AND CARPETA = 21"), 1);
}

TEST_F(ArbolProyecto, BorrarDocumentoEsUnaTransaccion)
{
    // The second stored file cannot be deleted: the first one and the row must stay.
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLA_BORRADO BEFORE DELETE ON PRO_FICHEROS FOR EACH ROW "
                   "BEGIN IF OLD.ID = 502 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF; END");
    EXPECT_THROW(borrarDocumento(con(), datos_arbol::kProyecto, 104, "YO"), ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID IN (501, 502)"), 2);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 104"), 1);

    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLA_BORRADO");
    EXPECT_EQ(borrarDocumento(con(), datos_arbol::kProyecto, 104, "YO").fin, Borrado::Borrado);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID IN (501, 502)"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 104"), 0);
    EXPECT_EQ(borrarDocumento(con(), datos_arbol::kProyecto, 104, "YO").fin, Borrado::NoEncontrado);
}

// Two sessions: a paper another user has open is not deleted under him (his save would find it gone),
// nor is one the deleting user has open himself; once closed it goes. A stored file that another document
// also names stays with that document.
TEST_F(ArbolProyecto, BorrarDocumentoRespetaAbiertosYFicherosCompartidos)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    ASSERT_FALSE(documentos_abiertos::registrar(otra, QString::number(datos_arbol::kProyecto), "ANA", 104, "N.1", 0,
                                                "Nota"));
    BorradoDocumento r = borrarDocumento(con(), datos_arbol::kProyecto, 104, "YO");
    EXPECT_EQ(r.fin, Borrado::Abierto);
    EXPECT_EQ(r.rechazo, "El usuario ANA tiene abierto el documento [N.1] - Nota: no se puede borrar hasta que lo "
                         "cierre, o perdería su trabajo.");
    r = borrarDocumento(con(), datos_arbol::kProyecto, 104, "ana");
    EXPECT_EQ(r.fin, Borrado::Abierto);
    EXPECT_EQ(r.rechazo, "Usted tiene abierto el documento [N.1] - Nota: ciérrelo antes de borrarlo.");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 104"), 1);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID IN (501, 502)"), 2);
    otra.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {datos_arbol::kProyecto});
    EXPECT_EQ(borrarDocumento(con(), datos_arbol::kProyecto, 104, "YO").fin, Borrado::Borrado);

    // 100 and 105 both name stored file 500: deleting one leaves it to the other, deleting the last takes it.
    EXPECT_EQ(borrarDocumento(con(), datos_arbol::kProyecto, 105, "YO").fin, Borrado::Borrado);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID = 500"), 1);
    EXPECT_EQ(borrarDocumento(con(), datos_arbol::kProyecto, 100, "YO").fin, Borrado::Borrado);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID = 500"), 0);
}

TEST_F(ArbolProyecto, BorrarCarpetaMiraLaBaseDeDatos)
{
    EXPECT_EQ(borrarCarpeta(con(), datos_arbol::kProyecto, 30), Borrado::TieneHijos);  // holds F100
    EXPECT_EQ(borrarCarpeta(con(), datos_arbol::kProyecto, 20), Borrado::TieneHijos);  // holds C30
    EXPECT_EQ(borrarCarpeta(con(), datos_arbol::kProyecto, 91), Borrado::Borrado);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9101 AND ID = 91"), 0);
    EXPECT_EQ(borrarCarpeta(con(), datos_arbol::kProyecto, 91), Borrado::NoEncontrado);
}

TEST(NombreLocal, ExtensionPorTipoYSinCarpetas)
{
    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"balance", "7", "BALANCE.XLS"},    {"Informe.xlsx", "7", "INFORME.XLSX"},
        {"acta.pdf", "8", "ACTA.PDF"},      {"nota.doc", "6", "NOTA.DOC"},
        {"x.docx", "6", "X.DOCX.DOC"},      {" hoja ", "9", "HOJA"},
        {"   ", "7", "FICHERO_5"},          {"..\\..\\evil.pdf", "8", "EVIL.PDF"},
        {"/etc/passwd", "8", "PASSWD.PDF"}, {"c:autoexec", "12", "AUTOEXEC"},
        {"..", "8", "FICHERO_5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ficheros_proyecto::nombreLocal(c.nombre, c.tipo, 5), c.esperado);
    }
}

TEST_F(ArbolProyecto, CopiaLocalYRecargaAlBlob)
{
    using namespace ficheros_proyecto;
    struct Caso {
        int documento;
        FaltaFichero falta;
    };
    for (const Caso& c : {Caso{4242, FaltaFichero::SinDocumento}, Caso{101, FaltaFichero::SinCodigo},
                          Caso{105, FaltaFichero::SinTipo}, Caso{106, FaltaFichero::SinAlmacenado}}) {
        SCOPED_TRACE(c.documento);
        const auto r = ficheroDocumento(con(), datos_arbol::kProyecto, c.documento);
        ASSERT_TRUE(std::holds_alternative<FaltaFichero>(r));
        EXPECT_EQ(std::get<FaltaFichero>(r), c.falta);
    }

    QTemporaryDir dir;
    const auto r = ficheroDocumento(con(), datos_arbol::kProyecto, 100);
    ASSERT_TRUE(std::holds_alternative<FicheroDocumento>(r));
    const CopiaLocal copia = escribeCopia(con(), datos_arbol::kProyecto, std::get<FicheroDocumento>(r), dir.path());
    EXPECT_TRUE(copia.ruta.startsWith(dir.path()));
    EXPECT_TRUE(copia.ruta.endsWith("/ARQUEO.XLSX"));
    EXPECT_EQ(copia.referencia, "A.1.1.1");
    QFile f(copia.ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), datos_arbol::libro("Arqueo"));
    f.close();

    // Changed on disk, then reloaded: the stored file holds the new bytes, its name unchanged.
    const QByteArray nuevos = datos_arbol::libro("Arqueo revisado");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(nuevos);
    f.close();
    recargaFichero(con(), datos_arbol::kProyecto, 500, copia.ruta);
    EXPECT_EQ(bytesFichero(con(), datos_arbol::kProyecto, 500), nuevos);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID = 500 AND NOMBRE = 'arqueo.xlsx'"), 1);

    // A second open writes over the earlier copy.
    escribeCopia(con(), datos_arbol::kProyecto, std::get<FicheroDocumento>(r), dir.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), nuevos);
    f.close();

    // A missing file or a stored file of another project changes nothing.
    EXPECT_THROW(recargaFichero(con(), datos_arbol::kProyecto, 500, dir.filePath("no-existe")), ErrorEjecucion);
    EXPECT_THROW(recargaFichero(con(), 9102, 500, copia.ruta), ErrorEjecucion);
    EXPECT_EQ(bytesFichero(con(), datos_arbol::kProyecto, 500), nuevos);
}

}  // namespace
