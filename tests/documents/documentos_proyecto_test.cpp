#include "datos_proyecto.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/recordset.h"
#include "documents/documentos_proyecto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace dp = documentos_proyecto;

namespace {

class DocumentosProyecto : public ProyectoDePrueba {
protected:
    static dp::Plantilla filaLista(int id, const QString& referencia, const QString& tipo)
    {
        return {tipo, QString::number(id), referencia, "Plantilla " + referencia, "Detalle " + referencia, "2", "1",
                "1"};
    }
    static dp::Insercion inserta(const dp::Plantilla& p, const QString& categoria = dp::kCategoriaPlantilla)
    {
        return dp::insertaPlantilla(con(), kProyecto, kSistema, kCarpetaA, p, categoria);
    }
    static long documentos() { return contarFilas("PRO_DOCUMENTOS_FICHEROS"); }
    static long ficheros() { return contarFilas("PRO_FICHEROS"); }
};

TEST_F(DocumentosProyecto, AnadirCarpetaCompruebaEnOrdenYGuardaFilaCompleta)
{
    carpeta(20, 1, 0, "B", "Otro sistema", 0);  // reference "B" in code group 0 only
    carpeta(30, 8, 10, "H8", "Octavo nivel");
    carpeta(31, 9, 30, "H9", "Noveno nivel");
    using N = std::optional<dp::NodoElegido>;
    const N raiz;
    const N enA = dp::NodoElegido{"C10", 1, 1};
    struct Caso {
        const char* nombreCaso;
        N elegido;
        dp::NuevaCarpeta c;
        QString rechazo;
        QString fila;  // "NIVEL|PADRE|CODIGO_GRUPO|ORDEN|REFERENCIA|NOMBRE" of the new folder
    };
    const Caso casos[] = {
        {"nivel 9 antes que los campos",
         dp::NodoElegido{"C31", 9, 2},
         {"", "", ""},
         "No puede crear mas de nueve niveles de carpetas",
         {}},
        {"referencia en blanco", raiz, {"   ", "N", "1"}, "La referencia es obligatoria", {}},
        {"nombre vacio", raiz, {"X1", "", "1"}, "El nombre es obligatorio", {}},
        {"orden en blanco", raiz, {"X1", "N", "  "}, "El orden es obligatorio", {}},
        {"orden con letras", raiz, {"X1", "N", "uno"}, "El orden tiene que ser numérico", {}},
        {"referencia usada en el sistema",
         enA,
         {"A", "N", "1"},
         "Esa referencia ya esta en uso en este sistema, indique otra",
         {}},
        {"referencia reservada ya usada",
         raiz,
         {"$%&", "N", "1"},
         "Esa referencia ya esta en uso en este sistema, indique otra",
         {}},
        {"corchetes",
         raiz,
         {"X[1]", "N", "1"},
         "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias",
         {}},
        {"dentro de un documento",
         dp::NodoElegido{"F5", 2, 15},
         {"X1", "N", "1"},
         "No puede crear una carpeta dentro de un fichero",
         {}},
        {"comilla en la referencia", raiz, {"O'B", "Comilla", "4"}, {}, "1|0|3|4|O'B|Comilla"},
        {"misma referencia en otro sistema", enA, {"B", "Bajo A", "2"}, {}, "2|10|3|2|B|Bajo A"},
        {"bajo el octavo nivel", dp::NodoElegido{"C30", 8, 2}, {" Z ", "Hondo", "-3"}, {}, "9|30|3|-3| Z |Hondo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombreCaso);
        const long antes = contarFilas("PRO_DOCUMENTOS_CARPETAS");
        const dp::CarpetaAnadida r = dp::anadeCarpeta(con(), kProyecto, c.c, c.elegido);
        EXPECT_EQ(r.rechazo, c.rechazo);
        if (!c.rechazo.isEmpty()) {
            EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS"), antes);
            continue;
        }
        EXPECT_EQ(r.id, 32 + (antes - 6)) << "the project's largest ID plus one";
        EXPECT_EQ(filaCarpeta(r.id), QString("%1|").arg(r.id) + c.fila.section('|', 0, 1) + QString("|%1|").arg(r.id) +
                                         c.fila.section('|', 2));
    }
}

TEST_F(DocumentosProyecto, PrimeraCarpetaDeUnProyectoVacioEsLaDos)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, ID_SISTEMA_REF) VALUES (8, 'P8', 0)");
    const dp::CarpetaAnadida r = dp::anadeCarpeta(con(), 8, {"R", "Primera", "1"}, std::nullopt);
    ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_EQ(r.id, 2);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 8 AND ID = 2 AND CLAVE = 2 AND NIVEL = 1"), 1);
}

TEST_F(DocumentosProyecto, InsertarLaMismaPlantillaDaBisConsecutivosYCopiaLosBytes)
{
    QTemporaryDir exportacion;
    G_Path_Exportacion = exportacion.path() + "/";
    const QByteArray bytes = binario(5000);
    plantilla(100, "B1", 7, bytes, "  hoja.xlsx ");
    for (int esperado = 0; esperado < 3; ++esperado) {
        SCOPED_TRACE(esperado);
        const dp::Insercion r = inserta(filaLista(100, "B1", "EXCEL"));
        ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
        EXPECT_EQ(r.documento.bis, esperado);
        EXPECT_EQ(r.avisoBis, esperado > 0);
        const Recordset d = con().consulta(
            "SELECT D.CARPETA, D.TIPO, D.CODIGO, D.CATEGORIA, D.ESTADO, D.ORIGINAL, F.NOMBRE, F.FICHERO "
            "FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_FICHEROS F ON F.ID = D.COD_FICHERO_1 AND F.ID_PROYECTO = "
            "D.ID_PROYECTO "
            "WHERE D.ID = ? AND D.ID_PROYECTO = ?",
            {r.documento.id, kProyecto});
        ASSERT_EQ(d.RecordCount(), 1);
        EXPECT_EQ(d.valor(0, 0).toInt(), kCarpetaA);
        EXPECT_EQ(d.valor(0, 1).toInt(), 7);
        EXPECT_EQ(d.valor(0, 2).toInt(), 100);
        EXPECT_EQ(d.valor(0, 3).toInt(), 2) << "the template's own category";
        EXPECT_EQ(d.valor(0, 4).toInt(), 0);
        EXPECT_EQ(d.valor(0, 5).toInt(), 0);
        EXPECT_EQ(d.valor(0, 6).toString(), "hoja.xlsx");
        EXPECT_EQ(d.valor(0, 7).toByteArray(), bytes);
    }
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 7"), 3) << "one stored file per document";
    EXPECT_TRUE(QDir(exportacion.path()).isEmpty()) << "the copy never passes through the export folder";
}

TEST_F(DocumentosProyecto, NuevoDocumentoConSusBytesParaOtrosSubsistemas)
{
    documento(40, "L1", 4, kCarpetaA);
    dp::NuevoDocumento d;
    d.referencia = "L1";
    d.nombre = "Vinculado";
    d.tipo = 13;
    d.carpeta = kCarpetaA;
    const QByteArray bytes = binario(3000);
    const dp::DocumentoCreado a = dp::creaDocumento(con(), kProyecto, d, dp::FicheroNuevo{"v.xlsx", bytes, 0});
    d.referencia = "L2";
    const dp::DocumentoCreado b = dp::creaDocumento(con(), kProyecto, d, std::nullopt);
    EXPECT_EQ(a.bis, 5) << "the largest bis of the reference plus one";
    EXPECT_EQ(b.bis, 0);
    EXPECT_EQ(b.idFichero, 0);
    const auto leido = dp::leeFichero(con(), kProyecto, a.idFichero);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->bytes, bytes);
    EXPECT_EQ(leido->nombre, "v.xlsx");
    EXPECT_EQ(
        contarFilas("PRO_DOCUMENTOS_FICHEROS",
                    QString("ID = %1 AND COD_FICHERO_2 IS NULL AND COD_FICHERO_1 = %2").arg(a.id).arg(a.idFichero)),
        1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", QString("ID = %1 AND COD_FICHERO_1 IS NULL").arg(b.id)), 1);
    EXPECT_FALSE(dp::leeFichero(con(), 8, a.idFichero)) << "a stored file belongs to its project";
}

TEST_F(DocumentosProyecto, CategoriaElegidaSustituyeALaDeLaPlantilla)
{
    plantilla(100, "B1", 7, binario());
    const dp::Insercion r = inserta(filaLista(100, "B1", "EXCEL"), "5");
    ASSERT_TRUE(r.rechazo.isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "CATEGORIA = 5"), 1);
}

TEST_F(DocumentosProyecto, RechazosDeLaInsercionNoEscribenNada)
{
    plantilla(100, "B1", 7, binario());
    plantilla(101, "D1", 2, binario());
    plantilla(102, "N1", 7, binario(), "   ");
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO) VALUES (103, 'S1', 'Sin', 7, -1)");
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO) VALUES (104, 'S2', 'Sin', 7, 999)");
    documento(40, "D2", 0, kCarpetaA, 8);
    struct Caso {
        dp::Plantilla p;
        QString rechazo;
    };
    const Caso casos[] = {
        {filaLista(100, "B1", "NO EXISTE"), "Error en tipos de fichero"},
        {filaLista(999, "D9", "DINAMICO"), "Error de documentos dinamicos en la tabla de documentos de aplicación"},
        {filaLista(101, "D2", "DINAMICO"),
         "Este documento dinamico ya esta insertado, no se puede insertar el mismo documento dinamico dos veces."},
        {filaLista(103, "S1", "EXCEL"), "Error codigo de fichero en documentos de aplicación"},
        {filaLista(104, "S2", "EXCEL"), "Error en fichero fisico"},
        {filaLista(102, "N1", "EXCEL"), "Error codigo de fichero en documentos de aplicación (6)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rechazo.toStdString());
        EXPECT_EQ(inserta(c.p).rechazo, c.rechazo);
        EXPECT_EQ(documentos(), 1);
        EXPECT_EQ(ficheros(), 0);
    }
    // A dynamic template with a new reference goes in once, then is refused.
    EXPECT_EQ(inserta(filaLista(101, "D1", "DINAMICO")).documento.bis, 0);
    EXPECT_FALSE(inserta(filaLista(101, "D1", "DINAMICO")).rechazo.isEmpty());
    EXPECT_EQ(documentos(), 2);

    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = 1");
    EXPECT_EQ(inserta(filaLista(100, "B1", "EXCEL")).rechazo,
              "Error en el sistema de referencia de este proyecto, no se pueden agregar documentos");
    EXPECT_EQ(documentos(), 2);
}

TEST_F(DocumentosProyecto, FalloAlEscribirElDocumentoNoDejaFicheroGuardado)
{
    plantilla(100, "B1", 7, binario());
    dp::Plantilla p = filaLista(100, "B1", "EXCEL");
    p.nombre = QString(300, 'n');  // longer than the document's NOMBRE: the row cannot be stored
    EXPECT_THROW(inserta(p), ErrorEjecucion);
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(ficheros(), 0);
}

TEST_F(DocumentosProyecto, GuardarCarpetaRenumeraSusDocumentosEnElOrdenDado)
{
    documento(50, "R1", 0, kCarpetaA, 6, 1);
    documento(51, "R2", 0, kCarpetaA, 6, 2);
    documento(52, "R3", 3, kCarpetaA, 6, 3);
    documento(53, "R4", 0, 0, 6, 9);  // another folder: untouched
    const dp::PropiedadesCarpeta c = dp::leeCarpeta(con(), kProyecto, kCarpetaA);
    ASSERT_EQ(c.documentos.size(), 3);
    EXPECT_EQ(c.documentos[2].texto, "[R3]/B3 - Doc 52");
    const dp::Guardado g = dp::guardaCarpeta(con(), kProyecto, kCarpetaA, "Activo corriente", "A", "x", {52, 50, 51});
    ASSERT_TRUE(g.rechazo.isEmpty());
    EXPECT_EQ(g.texto, "[A] - Activo corriente");
    const Recordset r = con().consulta("SELECT ID, ORDEN FROM PRO_DOCUMENTOS_FICHEROS ORDER BY ID");
    QStringList ordenes;
    for (long f = 0; f < r.RecordCount(); ++f)
        ordenes << r.valor(f, 0).toString() + ":" + r.valor(f, 1).toString();
    EXPECT_EQ(ordenes, QStringList({"50:1", "51:2", "52:0", "53:9"}));
    EXPECT_EQ(filaCarpeta(kCarpetaA), "10|1|0|10|3|10|A|Activo corriente") << "an order that is not a number is kept";
}

TEST_F(DocumentosProyecto, RechazosDePropiedades)
{
    carpeta(20, 1, 0, "B", "Otra", 0);
    documento(60, "R", 0, kCarpetaA);
    documento(61, "R", 1, kCarpetaA);
    documento(62, "R", 2, kCarpetaA);
    const QString doble =
        "La referencia de la carpeta ya existe en el proyecto.\n\n"
        "Cambie la referencia, no se admiten carpetas con referencias duplicadas.\n\n";
    EXPECT_EQ(dp::guardaCarpeta(con(), kProyecto, kCarpetaA, "N", "B", "1", {}).rechazo, doble)
        << "a reference of another code group counts";
    EXPECT_EQ(dp::guardaCarpeta(con(), kProyecto, 1, "SIN CLASIFICAR", "$%&", "1", {}).rechazo, doble);
    const dp::Guardado barra = dp::guardaCarpeta(con(), kProyecto, kCarpetaA, "", "A/1", "1", {});
    EXPECT_EQ(barra.rechazo, "Carácter '/' no permitido.");
    EXPECT_TRUE(barra.focoReferencia);
    EXPECT_EQ(dp::guardaDocumento(con(), kProyecto, 62, "", "R", "2", "", {}, {}).rechazo,
              "El nombre y la referencia son campos obligatorios");
    // Moving bis 2 onto 0: the proposal leaves the document's own bis out.
    EXPECT_EQ(dp::guardaDocumento(con(), kProyecto, 62, "Doc", "R", "0", "", {}, {}).rechazo,
              "La referencia y bis ya existe en el proyecto.\n\nCambie la referencia o asigne un bis diferente.\n\n"
              "El siguiente número de bis disponible para esta referencia es : 2");
    EXPECT_EQ(dp::guardaDocumento(con(), kProyecto, 62, "Doc", "R", "99999999999", "", {}, {}).rechazo,
              "El bis tiene que ser numérico");
    const dp::Guardado bien = dp::guardaDocumento(con(), kProyecto, 62, "Nuevo", "R", "70000", "3", 4, {});
    ASSERT_TRUE(bien.rechazo.isEmpty());
    EXPECT_EQ(bien.texto, "[R]/B70000 - Nuevo");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 62 AND BIS = 70000 AND ORDEN = 3 AND CATEGORIA = 4"), 1);
}

TEST_F(DocumentosProyecto, MarcaMaestroCopiaSoloLaCambiaLaSincronizacion)
{
    struct Caso {
        int original;
        const char* estado;  // nullptr: no synchronisation row
        int guardado;
    };
    const Caso casos[] = {{0, nullptr, 0}, {1, nullptr, 1}, {0, "M", 0}, {1, "M", 0}, {0, "C", 1}, {1, "C", 1}};
    int id = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.original).arg(c.estado ? c.estado : "-").toStdString());
        ++id;
        const QString ref = "S" + QString::number(id);
        documento(id, ref, 1, kCarpetaA, 6, 0, c.original);
        if (c.estado)
            con().ejecuta(
                "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
                "VALUES (?, 'DOC', ?, ?, ?)",
                {kProyecto, id, ref + "/1", c.estado});
        const dp::PropiedadesDocumento d = dp::leeDocumentoPropio(con(), kProyecto, id);
        EXPECT_EQ(d.cursiva, c.guardado == 1);
        ASSERT_TRUE(
            dp::guardaDocumento(con(), kProyecto, id, d.nombre, d.referencia, d.bis, d.orden, d.categoria, d.marca)
                .rechazo.isEmpty());
        EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", QString("ID = %1 AND ORIGINAL = %2").arg(id).arg(c.guardado)),
                  1);
    }
    // Without a row the stored mark is never touched, a NULL one included.
    EXPECT_EQ(dp::marcaSincronizada(std::nullopt), std::nullopt);
    EXPECT_EQ(dp::marcaSincronizada(QString("C")), 1);
    EXPECT_EQ(dp::marcaSincronizada(QString("")), 0);
}

// The preview of a template writes its stored file only when it is a document of the kind its type names;
// anything else is refused with the file's name and why, and no earlier copy is left to open.
TEST_F(DocumentosProyecto, VistaPreviaSoloDeDocumentos)
{
    QTemporaryDir dir;
    plantilla(201, "P1", 8, "%PDF-1.7\n%%EOF\n", "informe.pdf");
    plantilla(202, "P2", 8, "MZ\x90\0programa", "informe.pdf");
    const dp::Previa bien = dp::escribePrevia(con(), "PDF", "201", "Informe", dir.path());
    EXPECT_TRUE(bien.error.isEmpty()) << bien.error.toStdString();
    EXPECT_EQ(bien.ruta, dir.filePath("Informe.PDF"));

    const dp::Previa mal = dp::escribePrevia(con(), "PDF", "202", "Informe", dir.path());
    EXPECT_EQ(mal.error,
              "El fichero \"Informe.PDF\" no se abre: su contenido no es un documento del tipo que indica su nombre.");
    EXPECT_TRUE(mal.ruta.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("Informe.PDF")));
}

TEST(NombreSeguro, SoloQuedaLaUltimaParte)
{
    const std::pair<const char*, const char*> casos[] = {{"informe.pdf", "informe.pdf"},
                                                         {"../../etc/passwd", "passwd"},
                                                         {"C:\\tmp\\a.xlsx", "a.xlsx"},
                                                         {"..", ""},
                                                         {"carpeta/", ""},
                                                         {" con blancos .doc", " con blancos .doc"}};
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(dp::nombreSeguro(entrada), salida) << entrada;
}

}  // namespace
