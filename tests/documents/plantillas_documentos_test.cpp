#include "datos_sistemas.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "documents/plantillas_documentos.h"

#include <QFile>
#include <QTemporaryDir>

namespace pd = plantillas_documentos;

namespace {

class Plantillas : public SistemasDePrueba {
protected:
    void SetUp() override
    {
        SistemasDePrueba::SetUp();
        // A new database holds the shipped templates; every test counts only the rows it makes.
        vaciar();
        s1 = sistemaVacio("S1");
        s2 = sistemaVacio("S2");
        carpeta(s1, 4001, 1, 0, "R", "Raiz uno");
        carpeta(s2, 4002, 1, 0, "R", "Raiz dos");
        sistemas = pd::sistemasVigentes(con());
    }
    void TearDown() override
    {
        vaciar();
        SistemasDePrueba::TearDown();
    }
    void vaciar()
    {
        for (const char* t :
             {"USU_DOCUMENTOS", "USU_FICHEROS", "USU_DOCUMENTOS_SISTEMAS", "USU_DOCUMENTOS_VINCULADOS_CAB"})
            con().ejecuta(QString("DELETE FROM ") + t);
    }
    QString escribir(const QString& nombre, const QByteArray& datos)
    {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return ruta;
    }
    pd::Plantilla nueva(const QString& referencia, const QString& ruta = "x.xlsx")
    {
        pd::Plantilla p;
        p.nombre = "Plantilla " + referencia;
        p.referencia = referencia;
        p.tipoDoc = 6;
        p.ficheroVisible = true;
        p.textoFichero = ruta;
        for (const auto& s : sistemas)
            p.colocaciones.push_back({s.descripcion, {}, {}, {}, {}, s.id, std::nullopt});
        return p;
    }
    static QByteArray binario()
    {
        QByteArray b;
        for (int i = 0; i < 512; ++i)
            b.append(char(i % 256));
        return b;
    }
    pd::Grabada grabarNueva(const QString& referencia)
    {
        return pd::grabar(con(), nueva(referencia), pd::FicheroPlantilla{referencia + ".xlsx", binario()});
    }
    QTemporaryDir dir;
    int s1 = 0;
    int s2 = 0;
    std::vector<pd::SistemaVigente> sistemas;
};

TEST_F(Plantillas, FicherosGuardadosSeLeenConLosMismosBytesYNombre)
{
    const std::pair<const char*, QByteArray> ficheros[] = {
        {"balance.xlsx", QByteArray("PK\x03\x04", 4) + binario()},
        {"carta.rtf", QByteArray("{\\rtf1\\ansi Carta de encargo \\'e1\\par}")},
        {"informe.pdf", QByteArray("%PDF-1.4\n") + binario() + QByteArray("\n%%EOF\n")},
    };
    for (const auto& [nombre, datos] : ficheros) {
        SCOPED_TRACE(nombre);
        const auto leido = pd::leerFichero(escribir(nombre, datos));
        ASSERT_TRUE(leido);
        const auto g = pd::grabar(con(), nueva(nombre), *leido);
        ASSERT_TRUE(g.idFichero);
        const auto p = pd::cargar(con(), g.idPlantilla, sistemas);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->textoFichero, nombre);
        const Recordset rs = con().consulta(
            "SELECT F.NOMBRE, F.FICHERO FROM USU_DOCUMENTOS D JOIN USU_FICHEROS F "
            "ON F.ID = D.COD_FICHERO WHERE D.ID = ?",
            {g.idPlantilla});
        EXPECT_EQ(rs.Fields("FICHERO").toByteArray(), datos);
        EXPECT_EQ(rs.Fields("NOMBRE").toString(), nombre);
    }
    // A name that comes with a folder is stored bare: readers write it to disk as it stands.
    for (const char* conCarpeta : {"../../etc/modelo.xlsx", "C:\\Plantillas\\modelo.xlsx"}) {
        SCOPED_TRACE(conCarpeta);
        const auto g = pd::grabar(con(), nueva(conCarpeta), pd::FicheroPlantilla{conCarpeta, "x"});
        EXPECT_EQ(con().consulta("SELECT NOMBRE FROM USU_FICHEROS WHERE ID = ?", {*g.idFichero}).Fields(0),
                  "modelo.xlsx");
    }
    EXPECT_FALSE(pd::leerFichero(dir.filePath("no-existe.pdf")));
    EXPECT_FALSE(pd::leerFichero(escribir("vacio.rtf", {})));
}

TEST_F(Plantillas, DosGrabadosDejanUnaColocacionPorSistemaYLaColocacionSinCarpetaConservaSusTextos)
{
    pd::Plantilla p = nueva("A1");
    p.colocaciones[0] = {"Sistema S1", "Nombre en S1", "S1-A1", "Detalle", "[R] - Raiz uno", s1, 4001};
    p.colocaciones[1] = {"Sistema S2", "Sin carpeta", "S2-A1", "Detalle dos", {}, s2, std::nullopt};
    const auto g = pd::grabar(con(), p, pd::FicheroPlantilla{"a.xlsx", binario()});

    auto cargada = pd::cargar(con(), g.idPlantilla, sistemas);
    ASSERT_TRUE(cargada);
    ASSERT_EQ(cargada->colocaciones.size(), 2u);
    EXPECT_EQ(cargada->colocaciones[0].carpeta, "[R] - Raiz uno");
    EXPECT_EQ(cargada->colocaciones[1].nombre, "Sin carpeta");
    EXPECT_EQ(cargada->colocaciones[1].referencia, "S2-A1");
    EXPECT_EQ(pd::comprobar(con(), *cargada), "");
    pd::grabar(con(), *cargada, std::nullopt);

    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_SISTEMAS"), 2);
    const Recordset rs = con().consulta(
        "SELECT NOMBRE, REFERENCIA, DETALLE, ID_CARPETA FROM USU_DOCUMENTOS_SISTEMAS "
        "WHERE ID_SISTEMA = ?",
        {s2});
    EXPECT_EQ(rs.Fields("NOMBRE"), "Sin carpeta");
    EXPECT_EQ(rs.Fields("REFERENCIA"), "S2-A1");
    EXPECT_EQ(rs.Fields("DETALLE"), "Detalle dos");
    EXPECT_TRUE(rs.Fields("ID_CARPETA").isNull());
}

TEST_F(Plantillas, PlantillaYFicheroSeApuntanAunqueOtraSesionInserteEntreMedias)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    pd::Grabada g;
    {
        Transaccion abierta(con());
        g = grabarNueva("A1");
        // Another session stores a file while ours is not committed, and one far above the usual numbers.
        otra.ejecuta("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (2500000, 'ajeno.rtf', 'x')");
        pd::grabar(otra, nueva("B1"), pd::FicheroPlantilla{"ajeno2.rtf", "y"});
        abierta.commit();
    }
    const Recordset rs = con().consulta(
        "SELECT F.NOMBRE FROM USU_DOCUMENTOS D JOIN USU_FICHEROS F ON F.ID = D.COD_FICHERO "
        "WHERE D.ID = ?",
        {g.idPlantilla});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("NOMBRE"), "A1.xlsx");
    EXPECT_EQ(con().consulta("SELECT COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?", {g.idPlantilla}).Fields(0).toInt(),
              *g.idFichero);
}

TEST_F(Plantillas, UnFalloEnLasColocacionesNoDejaNadaDelGrabado)
{
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER T_PRUEBA_FALLO BEFORE INSERT ON USU_DOCUMENTOS_SISTEMAS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'");
    EXPECT_THROW(grabarNueva("A1"), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER T_PRUEBA_FALLO");
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS"), 0);
    EXPECT_EQ(contarFilas("USU_FICHEROS"), 0);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_SISTEMAS"), 0);
}

TEST_F(Plantillas, RegrabarSinElegirFicheroConservaBytesYNombre)
{
    const auto g = grabarNueva("A1");
    auto p = pd::cargar(con(), g.idPlantilla, sistemas);
    ASSERT_TRUE(p);
    p->detalle.clear();  // an empty detail keeps the stored one
    p->nombre = "Otro nombre";
    const auto otra = pd::grabar(con(), *p, std::nullopt);
    EXPECT_EQ(otra.idFichero, g.idFichero);
    const Recordset rs = con().consulta("SELECT NOMBRE, FICHERO FROM USU_FICHEROS");
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("NOMBRE"), "A1.xlsx");
    EXPECT_EQ(rs.Fields("FICHERO").toByteArray(), binario());

    // A file chosen later, in the template read again after that save, replaces the same row in place.
    p = pd::cargar(con(), g.idPlantilla, sistemas);
    ASSERT_TRUE(p);
    pd::grabar(con(), *p, pd::FicheroPlantilla{"nuevo.rtf", "{\\rtf1}"});
    const Recordset despues = con().consulta("SELECT ID, NOMBRE FROM USU_FICHEROS");
    EXPECT_EQ(despues.RecordCount(), 1);
    EXPECT_EQ(despues.Fields("ID").toInt(), *g.idFichero);
    EXPECT_EQ(despues.Fields("NOMBRE"), "nuevo.rtf");
}

TEST_F(Plantillas, Validacion)
{
    const auto previa = grabarNueva("A'1");
    pd::Plantilla colocada = nueva("P1");
    colocada.colocaciones[0].referencia = "S1'X";
    colocada.colocaciones[1].referencia = "S2'Y";
    const auto otraColocada = pd::grabar(con(), colocada, pd::FicheroPlantilla{"p.xlsx", "p"});
    carpeta(s2, 4003, 1, 0, "Q", "De S2");
    con().ejecuta(
        "INSERT INTO APP_DOCUMENTOS_CARPETAS (ID, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, PADRE, CLAVE) "
        "VALUES (1001, 'G', 1, 'Otro grupo', 5, 0, 1001)");

    struct Caso {
        const char* descripcion;
        std::function<void(pd::Plantilla&)> cambio;
        QString mensaje;
    };
    const Caso casos[] = {
        {"all good", [](pd::Plantilla&) {}, ""},
        {"reference with an apostrophe taken", [](pd::Plantilla& p) { p.referencia = "A'1"; },
         "Esa referencia ya se ha empleado en el sistema VELMO"},
        {"taken reference before a slash and no name",
         [](pd::Plantilla& p) {
             p.referencia = "A'1";
             p.nombre.clear();
         },
         "Esa referencia ya se ha empleado en el sistema VELMO"},
        {"slash before no name",
         [](pd::Plantilla& p) {
             p.referencia = "A/1";
             p.nombre.clear();
         },
         "Carácter '/' no permitido."},
        {"no name before brackets",
         [](pd::Plantilla& p) {
             p.referencia = "[A";
             p.nombre.clear();
         },
         "Debe indicar al menos un nombre para el sistema Velmo"},
        {"bracket", [](pd::Plantilla& p) { p.referencia = "A]"; },
         "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias"},
        {"no type", [](pd::Plantilla& p) { p.tipoDoc.reset(); }, "Debe de indicar un tipo de archivo"},
        {"no file", [](pd::Plantilla& p) { p.textoFichero.clear(); },
         "Al seleccionar un fichero externo de Velmo debe indicar el fichero"},
        {"folder typed", [](pd::Plantilla& p) { p.textoCarpeta = "A mano"; },
         "Carpeta de sistema Velmo erronea, vuelva a seleccionar"},
        {"folder of another group",
         [](pd::Plantilla& p) {
             p.carpeta = 1001;
             p.textoCarpeta = "x";
         },
         "Carpeta de sistema Velmo seleccionada erronea"},
        {"folder gone", [](pd::Plantilla& p) { p.carpeta = 999999; }, "Carpeta de sistema Velmo seleccionada erronea"},
        {"placement reference with an apostrophe taken in S1",
         [](pd::Plantilla& p) { p.colocaciones[0].referencia = "S1'X"; },
         "Ya existe la referencia S1'X en el sistema Sistema S1"},
        {"the same reference in another system is free",
         [](pd::Plantilla& p) { p.colocaciones[1].referencia = "S1'X"; }, ""},
        {"a reference clash in a later row before a folder fault in an earlier one",
         [](pd::Plantilla& p) {
             p.colocaciones[0].carpeta = "[R] - escrita";
             p.colocaciones[1].referencia = "S2'Y";
         },
         "Ya existe la referencia S2'Y en el sistema Sistema S2"},
        {"folder text without folder", [](pd::Plantilla& p) { p.colocaciones[0].carpeta = "[R] - Raiz uno"; },
         "Carpeta erronea en el sistema Sistema S1, seleccionela de la estructura"},
        {"folder renamed after the pick",
         [](pd::Plantilla& p) {
             p.colocaciones[0].carpeta = "[R] - Antes";
             p.colocaciones[0].idCarpeta = 4001;
         },
         "Carpeta erronea en el sistema Sistema S1, seleccionela de la estructura"},
        {"folder of another system",
         [](pd::Plantilla& p) {
             p.colocaciones[0].carpeta = "[Q] - De S2";
             p.colocaciones[0].idCarpeta = 4003;
         },
         "Carpeta inexistente en ese sistema (Sistema S1)"},
        {"folder picked right",
         [](pd::Plantilla& p) {
             p.colocaciones[0].carpeta = "[R] - Raiz uno";
             p.colocaciones[0].idCarpeta = 4001;
             p.carpeta = 17;
             p.textoCarpeta = "ACEPTACIÓN Y CARTA DE ENCARGO";
         },
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descripcion);
        pd::Plantilla p = nueva("N1");
        c.cambio(p);
        EXPECT_EQ(pd::comprobar(con(), p).toStdString(), c.mensaje.toStdString());
    }
    // Stored templates never clash with themselves, their own reference or their own placements.
    for (const int id : {previa.idPlantilla, otraColocada.idPlantilla}) {
        const auto p = pd::cargar(con(), id, sistemas);
        ASSERT_TRUE(p);
        EXPECT_EQ(pd::comprobar(con(), *p), "");
    }
}

TEST_F(Plantillas, Borrado)
{
    struct Caso {
        const char* descripcion;
        QVariant sistema;
        bool conFichero;
        bool conModelo;
        QList<Boton> respuestas;
        bool fallaAlBorrarPlantilla;
        bool borrada;
        QStringList mensajes;
    };
    const QString p1 = "¿Esta seguro de que desea borrar esta plantilla?";
    const QString p2 = "Se borrara definitivamente, ¿Esta seguro?";
    const Boton si = Boton::Si;
    const Boton no = Boton::No;
    const Caso casos[] = {
        {"built-in", 1, true, false, {}, false, false, {"No se pueden borrar documentos del sistema"}},
        {"of the installation", QVariant(), true, false, {si, si}, false, true, {p1, p2}},
        {"SISTEMA 0", 0, true, false, {si, si}, false, true, {p1, p2}},
        {"No at the first question", QVariant(), true, false, {no}, false, false, {p1}},
        {"No at the second question", QVariant(), true, false, {si, no}, false, false, {p1, p2}},
        {"used by a model",
         QVariant(),
         true,
         true,
         {si, si},
         false,
         false,
         {p1, p2, "Esta plantilla tiene documentos vinculados"}},
        {"no stored file", QVariant(), false, false, {si, si}, false, true, {p1, p2}},
        {"the second delete fails", QVariant(), true, false, {si, si}, true, false, {p1, p2, "Error de borrado"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descripcion);
        mensajes::limpiar();
        const auto g = c.conFichero ? grabarNueva("A1") : pd::grabar(con(), nueva("A1"), std::nullopt);
        con().ejecuta("UPDATE USU_DOCUMENTOS SET SISTEMA = ?", {c.sistema});
        if (c.conModelo)
            con().ejecuta(
                "INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (ID, CODIGO, ID_DOCUMENTO, FECHA_INICIO, NIVEL_USUARIO) "
                "VALUES (1, 'M1', ?, '2008-01-01', 9)",
                {*g.idFichero});
        if (c.fallaAlBorrarPlantilla)
            ejecutaEnDatos(con(),
                           "CREATE TRIGGER T_PRUEBA_FALLO BEFORE DELETE ON USU_DOCUMENTOS FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'");
        for (const Boton b : c.respuestas)
            mensajes::responder(b);

        EXPECT_EQ(pd::borrar(con(), g.idPlantilla, 1), c.borrada);

        if (c.fallaAlBorrarPlantilla)
            ejecutaEnDatos(con(), "DROP TRIGGER T_PRUEBA_FALLO");
        EXPECT_EQ(mensajes::textos(), c.mensajes);
        EXPECT_EQ(contarFilas("USU_DOCUMENTOS"), c.borrada ? 0 : 1);
        EXPECT_EQ(contarFilas("USU_FICHEROS"), c.borrada || !c.conFichero ? 0 : 1);
        EXPECT_EQ(contarFilas("USU_DOCUMENTOS_SISTEMAS"), 2);  // placements stay
        for (const char* t :
             {"USU_DOCUMENTOS", "USU_FICHEROS", "USU_DOCUMENTOS_SISTEMAS", "USU_DOCUMENTOS_VINCULADOS_CAB"})
            con().ejecuta(QString("DELETE FROM ") + t);
    }
    mensajes::limpiar();
    EXPECT_FALSE(pd::borrar(con(), 424242, 1));
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

}  // namespace
