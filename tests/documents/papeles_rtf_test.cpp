#include "datos_papeles_rtf.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "documents/papeles_rtf.h"

namespace {

namespace pr = papeles_rtf;

pr::NuevoPapel nuevo(const QString& nombre, const QString& referencia, const QString& carpeta = {})
{
    pr::NuevoPapel p;
    p.nombre = nombre;
    p.referencia = referencia;
    p.carpeta = carpeta;
    return p;
}

class PapelesRtf : public PapelesDePrueba {
protected:
    void SetUp() override
    {
        PapelesDePrueba::SetUp();
        mensajes::limpiar();
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
        PapelesDePrueba::TearDown();
    }
};

TEST(ListaEnlaces, SoloTareasPuntosYReferenciasEnSuOrden)
{
    struct Caso {
        QVariant guardada;
        QStringList leida;
    };
    const Caso casos[] = {
        {QVariant(), {}},
        {QString(), {}},
        {QStringLiteral("TAR-1|7|1#REF: EXC-57#PTO-3|7|2"), {"TAR-1|7|1", "REF: EXC-57", "PTO-3|7|2"}},
        {QStringLiteral("XYZ-1#REF: RTF_EDIT-A.1"), {"REF: RTF_EDIT-A.1"}},
        {QStringLiteral("#TAR-1|7|1##tar-2"), {"TAR-1|7|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardada.toString().toStdString());
        EXPECT_EQ(pr::leeEnlaces(c.guardada), c.leida);
        EXPECT_EQ(pr::leeEnlaces(pr::uneEnlaces(c.leida)), c.leida);
    }
}

TEST(ListaEnlaces, DosMomentosNuncaDanElMismoIdentificador)
{
    // Written without widths, 01:11:01 and 11:01:01 of the same day read the same.
    const QDate dia(2010, 3, 4);
    const QString a = pr::identificadorTarea("TAR", 1, "12", QDateTime(dia, QTime(1, 11, 1)));
    const QString b = pr::identificadorTarea("TAR", 1, "12", QDateTime(dia, QTime(11, 1, 1)));
    EXPECT_NE(a, b);
    EXPECT_EQ(pr::identificadorTarea("PTO", 3, "12", QDateTime(dia, QTime(9, 5, 7))), "PTO-3|12|09050704032010");
}

TEST_F(PapelesRtf, LosRechazosNoEscribenNada)
{
    documento(40, "D", 0, kCarpetaA);
    const long plantillas = contarFilas("USU_FICHEROS");
    struct Caso {
        const char* nombre;
        const char* referencia;
        const char* carpeta;
        const char* mensaje;
        bool foco;
    };
    const Caso casos[] = {
        {"", "A.1", "10", "Debe de indicar nombre y referencia", false},
        {"Memoria", "", "10", "Debe de indicar nombre y referencia", false},
        {"Memoria", "A.1", "", "Debe de indicar una carpeta destino correcta", false},
        {"Memoria", "A.1", "40", "Debe de indicar una carpeta destino correcta", false},  // a document, not a folder
        {"Memoria", "A/1", "10", "Carácter '/' no permitido.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        pr::NuevoPapel p = nuevo(c.nombre, c.referencia, c.carpeta);
        p.rtf = "{\\rtf1 x}";
        const pr::PapelCreado r = pr::guardaEnProyecto(con(), kProyecto, p);
        EXPECT_EQ(r.rechazo.mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r.rechazo.focoReferencia, c.foco);
    }
    EXPECT_EQ(contarFilas("PRO_FICHEROS"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), 1);
    EXPECT_EQ(pr::guardaComoPlantilla(con(), nuevo("Memoria", "A/1")).rechazo.mensaje,
              QString::fromUtf8("Carácter '/' no permitido."));
    EXPECT_EQ(contarFilas("USU_FICHEROS"), plantillas);
}

TEST_F(PapelesRtf, NuevoPapelConBisFicheroYEnlaces)
{
    documento(40, "A.1", 0, kCarpetaA);
    documento(41, "A.1", 2, kCarpetaA);
    pr::NuevoPapel p = nuevo("Memoria", "A.1", "10");
    p.categoria = 2;
    p.enlaces = {"TAR-1|7|01020304052010", "REF: EXC-57"};
    p.rtf = "{\\rtf1 hola}";
    const pr::PapelCreado r = pr::guardaEnProyecto(con(), kProyecto, p);
    ASSERT_TRUE(r.rechazo.mensaje.isEmpty());
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Ya existe un documento con esta referencia, se le insertara con referencia BIS"});
    EXPECT_EQ(r.documento.bis, 3);
    EXPECT_EQ(r.textoNodo, "[A.1]/B3 - Memoria");
    const Recordset d = con().consulta(
        "SELECT d.TIPO, d.CARPETA, d.IDDOC_DINAMICO, d.CATEGORIA, f.NOMBRE, f.FICHERO FROM PRO_DOCUMENTOS_FICHEROS d "
        "JOIN PRO_FICHEROS f ON f.ID = d.COD_FICHERO_1 AND f.ID_PROYECTO = d.ID_PROYECTO WHERE d.ID = ?",
        {r.documento.id});
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.valor(0, 0).toInt(), 12);
    EXPECT_EQ(d.valor(0, 1).toInt(), kCarpetaA);
    EXPECT_EQ(d.valor(0, 2).toString(), "TAR-1|7|01020304052010#REF: EXC-57");
    EXPECT_EQ(d.valor(0, 3).toInt(), 2);
    EXPECT_EQ(d.valor(0, 4).toString(), "Memoria(RTF_EDIT).Rtf");
    EXPECT_EQ(d.valor(0, 5).toByteArray(), p.rtf);

    mensajes::limpiar();
    const pr::PapelCreado sinEnlaces = pr::guardaEnProyecto(con(), kProyecto, nuevo("Otro", "B.1", "10"));
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(sinEnlaces.textoNodo, "[B.1] - Otro");
    EXPECT_TRUE(enlacesGuardados(sinEnlaces.documento.id).isNull());
}

TEST_F(PapelesRtf, PlantillaGeneralConSuFichero)
{
    pr::NuevoPapel p = nuevo("Carta", "CT.1", "10");
    p.categoria = 3;
    p.idioma = 1;
    p.origen = 1;
    p.enlaces = {"TAR-1|7|01020304052010"};
    p.rtf = "{\\rtf1 plantilla}";
    const pr::PlantillaCreada r = pr::guardaComoPlantilla(con(), p);
    ASSERT_TRUE(r.rechazo.mensaje.isEmpty());
    const Recordset t = con().consulta(
        "SELECT d.REFERENCIA, d.NOMBRE, d.TIPO_DOC, d.CATEGORIA, d.ACTIVO, f.NOMBRE, f.FICHERO FROM USU_DOCUMENTOS d "
        "JOIN USU_FICHEROS f ON f.ID = d.COD_FICHERO WHERE d.ID = ?",
        {r.id});
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.valor(0, 0).toString(), "CT.1");
    EXPECT_EQ(t.valor(0, 1).toString(), "Carta");
    EXPECT_EQ(t.valor(0, 2).toInt(), pr::kTipoRtf);
    EXPECT_EQ(t.valor(0, 3).toInt(), 3);
    EXPECT_EQ(t.valor(0, 4).toInt(), 1);
    EXPECT_EQ(t.valor(0, 5).toString(), "Carta(RTF_EDIT).Rtf");
    EXPECT_EQ(t.valor(0, 6).toByteArray(), p.rtf);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), 0) << "a template is no document of the project";
}

TEST_F(PapelesRtf, GrabarSobreElOriginal)
{
    papel(50, "C.1", 5, "{\\rtf1 antes}", QStringLiteral("TAR-1|7|1"));
    EXPECT_TRUE(pr::guardaSobreOriginal(con(), kProyecto, 50, "{\\rtf1 despues}", {}).isEmpty());
    EXPECT_EQ(fichero(5), "{\\rtf1 despues}");
    EXPECT_EQ(enlacesGuardados(50).toString(), "");

    // A link list too long for its column fails after the file was written: neither is kept.
    const QStringList largo{"REF: EXC-" + QString(2100, 'x')};
    EXPECT_THROW(pr::guardaSobreOriginal(con(), kProyecto, 50, "{\\rtf1 perdido}", largo), ErrorEjecucion);
    EXPECT_EQ(fichero(5), "{\\rtf1 despues}");

    // A copy here is never written over.
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (?, 'DOC', '50', 'C.1/0', 'C')",
        {kProyecto});
    EXPECT_FALSE(pr::guardaSobreOriginal(con(), kProyecto, 50, "{\\rtf1 copia}", {}).isEmpty());
    EXPECT_EQ(fichero(5), "{\\rtf1 despues}");

    documento(51, "C.2", 0, kCarpetaA, pr::kTipoRtf);  // no stored file
    EXPECT_FALSE(pr::guardaSobreOriginal(con(), kProyecto, 51, "{\\rtf1 x}", {}).isEmpty());
    EXPECT_FALSE(pr::guardaSobreOriginal(con(), kProyecto, 99, "{\\rtf1 x}", {}).isEmpty());
    EXPECT_EQ(contarFilas("PRO_FICHEROS"), 1);
}

TEST_F(PapelesRtf, CarpetasSinLasDelSistemaYConLosPadresPrimero)
{
    carpeta(20, 3, 21, "A.1.1", "Nieta");  // stored before its parents
    carpeta(21, 2, 10, "A.1", "Hija");
    carpeta(22, 2, 1, "S.1", "Bajo sin clasificar");
    carpeta(23, 1, 0, "B", "Pasivo");
    carpeta(24, 1, 0, "X", "De otro proyecto", kSistema, 8);
    QStringList r;
    for (const pr::NodoCarpeta& n : pr::carpetasProyecto(con(), kProyecto))
        r << n.padre + ">" + n.clave + ": " + n.texto;
    EXPECT_EQ(r, (QStringList{">C10: [A] - Activo", ">C23: [B] - Pasivo", "C10>C21: [A.1] - Hija",
                              "C21>C20: [A.1.1] - Nieta"}));
}

TEST_F(PapelesRtf, ElOtroExtremoDeUnaReferencia)
{
    auto fila = [](int hoja, const QString& ref, int col, const QVariant& referencia) {
        con().ejecuta(
            "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, COL_DOC, REFERENCIA) "
            "VALUES (?, 'RTF_EDIT', ?, ?, ?, ?)",
            {kProyecto, ref, hoja, col, referencia});
    };
    fila(60, "REF: EXC-57", 1, "1$RTF_EDIT$A$60$0$1$A$$%2$EXC$x$1$2$3$57$9");
    fila(61, "REF: RTF_EDIT-A", 2, "1$RTF_EDIT$A$60$0$1$A$$%2$RTF_EDIT$B$61$0$2$B$");
    fila(62, "REF: EXC-1", 2, QVariant());
    EXPECT_EQ(pr::extremoLejano(con(), kProyecto, 60, "REF: EXC-57"), QString("2$EXC$x$1$2$3$57$9"));
    EXPECT_EQ(pr::extremoLejano(con(), kProyecto, 61, "REF: RTF_EDIT-A"), QString("1$RTF_EDIT$A$60$0$1$A$$"));
    EXPECT_EQ(pr::extremoLejano(con(), kProyecto, 62, "REF: EXC-1"), std::nullopt);
    EXPECT_EQ(pr::extremoLejano(con(), kProyecto, 60, "REF: EXC-58"), std::nullopt);
    EXPECT_EQ(mensajes::textos(), (QStringList{"Referencia nula.", "Sin referencia."}));
}

}  // namespace
