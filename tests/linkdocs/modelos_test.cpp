#include "linkdocs/datos_vinculados.h"

#include "core/conexion.h"
#include "linkdocs/colocacion.h"
#include "linkdocs/modelos.h"

#include <QTemporaryDir>

class Modelos : public DatosVinculados {
protected:
    modelos::Alta alta(const QString& codigo)
    {
        modelos::Alta a;
        a.codigo = codigo;
        a.proyecto = kProyecto;
        a.referencia = " BV ";
        a.descripcionCorta = "Corta";
        a.descripcion = "Larga";
        a.idFichero = kPlantilla;
        a.inicio = QDate::currentDate();
        a.fin = modelos::kFinAbierto;
        a.nivel = 3;
        return a;
    }
};

// The header's refusals, then a new model (code upper-cased, reference trimmed) and its change, which
// keeps code, reference and template.
TEST_F(Modelos, AltaYModificacion)
{
    modelo("EXISTE");
    auto a = alta(" nuevo");
    struct Caso {
        std::function<void(modelos::Alta&)> cambio;
        bool plantilla;
        const char* texto;
    };
    const Caso casos[] = {
        {[](modelos::Alta& x) { x.codigo = "   "; }, true, "Debe introducir un código de modelo."},
        {[](modelos::Alta&) {}, false, "Debe seleccionar una plantilla."},
        {[](modelos::Alta& x) { x.fin = x.inicio.addDays(-1); }, true,
         "La fecha fin de vigencia debe ser mayor que la de inicio"},
        {[](modelos::Alta& x) { x.codigo = "Existe"; }, true, "El código introducido ya existe registrado en BBDD."},
        {[](modelos::Alta& x) { x.fin = x.inicio; }, true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        modelos::Alta x = a;
        c.cambio(x);
        EXPECT_EQ(modelos::comprobarAlta(con(), x, c.plantilla), QString::fromUtf8(c.texto));
    }
    a.generico = false;
    const int id = modelos::grabarAlta(con(), a);
    auto c = modelos::cargarVigente(con(), id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->codigo, " NUEVO");
    EXPECT_EQ(c->referencia, "BV");
    EXPECT_EQ(c->idProyecto, kProyecto);
    EXPECT_EQ(c->idDocumento, kPlantilla);
    EXPECT_EQ(c->nivel, 3);

    a.modificacion = true;
    a.id = id;
    a.generico = true;
    a.descripcion = "Otra";
    a.nivel = 2;
    a.idFichero = 99;
    EXPECT_EQ(modelos::comprobarAlta(con(), a, true), QString()) << "its own code is no clash";
    modelos::grabarAlta(con(), a);
    c = modelos::cargarVigente(con(), id);
    EXPECT_EQ(c->descripcion, "Otra");
    EXPECT_EQ(c->idProyecto, 0);
    EXPECT_EQ(c->nivel, 2);
    EXPECT_EQ(c->idDocumento, kPlantilla);
    a.id = 9999;
    EXPECT_THROW(modelos::grabarAlta(con(), a), ErrorEjecucion) << "a model gone meanwhile is no success";
}

// A model made on a project document keeps its template where every reader of a model looks: a stored
// file of the installation with the document's bytes.
TEST_F(Modelos, PlantillaDeUnDocumentoDelProyecto)
{
    const QByteArray bytes = libro();
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (3, ?, 'papel.xlsx', ?)",
                  {kProyecto, bytes});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, COD_FICHERO_1) "
        "VALUES (40, ?, 'A.1', 1, 3)",
        {kProyecto});
    const auto doc = modelos::ficheroDeDocumento(con(), kProyecto, 40);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->second, "A.1");
    auto a = alta("DESDE_PAPEL");
    a.idFichero = doc->first;
    a.ficheroDeProyecto = true;
    const auto c = modelos::cargarVigente(con(), modelos::grabarAlta(con(), a));
    const auto f = modelos::leerFichero(con(), *c->idDocumento);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nombre, "papel.xlsx");
    EXPECT_EQ(f->bytes, bytes);
    EXPECT_FALSE(modelos::ficheroDeDocumento(con(), kOtro, 40));
}

// A stored name with folders writes inside the work folder all the same.
TEST_F(Modelos, FicheroEnLaCarpetaDeTrabajo)
{
    QTemporaryDir d;
    const QString ruta = modelos::escribirEnCarpeta(d.path() + "/tmp", {"../../fuera/libro.xlsx", "xyz"});
    EXPECT_EQ(ruta, d.path() + "/tmp/libro.xlsx");
    EXPECT_TRUE(QFile::exists(ruta));
}

// Retirement reads its checks when it runs; the copy carries every assignment, as an ordinary model.
TEST_F(Modelos, BajaYCopia)
{
    const int sistema = modelo("SIS", 5, 1);
    const int alto = modelo("ALTO", 2);
    const int normal = modelo("NORMAL", 5);
    modelo("AJENO", 5, 0, kOtro);
    modelo("CADUCADO");
    con().ejecuta(
        "UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET FECHA_INICIO = CURDATE() + INTERVAL 1 DAY WHERE CODIGO = 'CADUCADO'");
    QStringList codigos;
    for (const auto& c : modelos::listarVigentes(con(), kProyecto))
        codigos << c.codigo;
    EXPECT_EQ(codigos, (QStringList{"ALTO", "NORMAL", "SIS"}));

    EXPECT_TRUE(modelos::estadoBaja(con(), sistema, kProyecto, 3).sistema);
    EXPECT_TRUE(modelos::estadoBaja(con(), alto, kProyecto, 3).sinPermiso);
    EXPECT_FALSE(modelos::estadoBaja(con(), alto, kProyecto, 2).sinPermiso);
    auto b = modelos::estadoBaja(con(), normal, kProyecto, 3);
    EXPECT_TRUE(b.vigente && !b.sinPermiso && !b.sistema && !b.copia && !b.otrosProyectos);
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, ESTADO) "
        "VALUES (?, 'PROYECTO', 'DOCUMENTOS_VINCULADOS', 'NORMAL', 'C')",
        {kProyecto});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, TIPO, CATEGORIA, CODIGO) VALUES (1, ?, 13, 9, ?)",
        {kOtro, normal});
    b = modelos::estadoBaja(con(), normal, kProyecto, 3);
    EXPECT_TRUE(b.copia);
    EXPECT_TRUE(b.otrosProyectos);
    EXPECT_FALSE(modelos::estadoBaja(con(), normal, kOtro, 3).copia);

    asignaciones::grabar(con(), normal, todasLasClases());
    const int copia = modelos::copiar(con(), sistema, "  sis copia ", 4);
    const auto c = modelos::cargarVigente(con(), copia);
    EXPECT_EQ(c->codigo, "sis copia");
    EXPECT_EQ(c->bloqueoSistema, 0);
    EXPECT_EQ(c->nivel, 4);
    const int otra = modelos::copiar(con(), normal, "N2", 4);
    EXPECT_EQ(asignaciones::cargar(con(), otra), todasLasClases());
    EXPECT_TRUE(modelos::codigoUsado(con(), "Sis Copia"));

    EXPECT_TRUE(modelos::retirar(con(), normal));
    EXPECT_FALSE(modelos::retirar(con(), normal));
    EXPECT_FALSE(modelos::cargarVigente(con(), normal));
    EXPECT_FALSE(modelos::estadoBaja(con(), normal, kProyecto, 3).vigente);
}

// BIS numbers: none for a free reference, highest plus one otherwise (a document stored without one has
// BIS 0), documents of every type counting.
TEST_F(Modelos, ColocarEnElArbol)
{
    struct Caso {
        std::vector<QVariant> bis;
        std::optional<int> siguiente;
    };
    const Caso casos[] = {{{}, std::nullopt}, {{0}, 1}, {{0, 1, 3}, 4}, {{QVariant()}, 1}};
    int id = 100;
    for (const Caso& c : casos) {
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS");
        for (const QVariant& b : c.bis)
            con().ejecuta(b.isNull() ? "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO) "
                                       "VALUES (?, ?, 'BV', 1)"
                                     : "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, BIS) "
                                       "VALUES (?, ?, 'BV', 1, ?)",
                          b.isNull() ? QVector<QVariant>{++id, kProyecto} : QVector<QVariant>{++id, kProyecto, b});
        EXPECT_EQ(colocacion::siguienteBis(con(), kProyecto, "BV"), c.siguiente);
    }
    EXPECT_FALSE(colocacion::tieneSinClasificar(con(), kProyecto, 7));
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE, CODIGO_GRUPO, REFERENCIA) "
        "VALUES (5, ?, 'SIN CLASIFICAR', 7, '$%&'), (6, ?, 'Balances', 7, 'B')",
        {kProyecto, kProyecto});
    EXPECT_TRUE(colocacion::tieneSinClasificar(con(), kProyecto, 7));
    EXPECT_FALSE(colocacion::tieneSinClasificar(con(), kProyecto, 8));

    const int m = modelo("O'BAL");
    const colocacion::Modelo mod{m, "O'BAL", "Corta", "B'V", kPlantilla};
    const auto datos = colocacion::datosDocumento(con(), mod, 7);
    EXPECT_EQ(datos.nombre, "O'BAL");
    EXPECT_EQ(colocacion::textoNodo(mod, 2), "[B'V]/B2 - O'BAL");
    EXPECT_EQ(colocacion::textoNodo(mod, 0), "[B'V] - O'BAL");
    const long antes = contarFilas("PRO_DOCUMENTOS_FICHEROS");
    EXPECT_THROW(colocacion::colocar(con(), kProyecto, 99, mod, datos, 0), ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), antes);
    const int doc = colocacion::colocar(con(), kProyecto, 6, mod, datos, 0);
    Recordset rs = con().consulta(
        "SELECT REFERENCIA, BIS, TIPO, NOMBRE, DETALLE, CARPETA, ESTADO, COLOR, CODIGO, "
        "CATEGORIA, IDIOMA, ORIGEN, COD_FICHERO_1, COD_FICHERO_2, ORIGINAL "
        "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
        {doc, kProyecto});
    ASSERT_FALSE(rs.Eof());
    QStringList valores;
    for (int i = 0; i < rs.FieldCount(); ++i)
        valores << rs.Fields(i).toString();
    EXPECT_EQ(valores, (QStringList{"B'V", "0", "13", "O'BAL", "Corta", "6", "0", "0", QString::number(m), "9", "1",
                                    "5", QString::number(kPlantilla), "", "0"}));
}
