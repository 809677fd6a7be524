#include "datos_proyecto.h"

#include "core/errores.h"
#include "core/recordset.h"
#include "documents/copia_documentos.h"

namespace cd = copia_documentos;
namespace imp = importacion_documentos;

namespace {

// Project 7 (open, from the fixture) and two others: 8, where user 50 is a permitted user, with folders
// "A" (10, as in 7) and "B" (11, which 7 lacks); and 9, where he is not.
class CopiaDocumentos : public ProyectoDePrueba {
protected:
    static constexpr int kUsuario = 50;
    static constexpr int kOrigen = 8;
    static constexpr int kAjeno = 9;

    void SetUp() override
    {
        ProyectoDePrueba::SetUp();
        proyecto(kOrigen, {}, {}, {}, "3$50$7");
        proyecto(kAjeno, 5, {}, {}, "150$501");
        carpeta(kCarpetaA, 1, 0, "A", "Activo", kSistema, kOrigen);
        carpeta(11, 1, 0, "B", "Bancos", kSistema, kOrigen);
        carpeta(kCarpetaA, 1, 0, "A", "Activo", kSistema, kAjeno);
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS");
        ProyectoDePrueba::TearDown();
    }
    static void proyecto(int id, const QVariant& socio, const QVariant& gerente, const QVariant& jefe,
                         const QVariant& permitidos)
    {
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, ID_SISTEMA_REF, SOCIO, GERENTE, JEFE_EQUIPO, "
            "USUARIOS_PERMITIDOS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, QString("P%1").arg(id), QString("Proyecto %1").arg(id), kSistema, socio, gerente, jefe, permitidos});
    }
    static void conFichero(int proyecto, int documento, int idFichero, const QByteArray& bytes, const QString& nombre)
    {
        con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, ?, ?)",
                      {idFichero, proyecto, nombre, bytes});
        con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = ? WHERE ID = ? AND ID_PROYECTO = ?",
                      {idFichero, documento, proyecto});
    }
    static void dinamico(int proyecto, int id, const QString& codigo, int carpeta, const QString& nombre,
                         const QString& referencia)
    {
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, IDDOC_DINAMICO, NOMBRE, "
            "CARPETA, ESTADO, COLOR, ORIGINAL, INI_PREPARADO, ID_PREPARADO, FECHA_PREPARADO) "
            "VALUES (?, ?, ?, 2, ?, ?, ?, 4, 3, 1, 'XX', 9, '2025-01-02')",
            {id, proyecto, referencia, codigo, nombre, carpeta});
    }
    static void respuesta(int proyecto, const QString& version, const QString& documento, const QString& objeto,
                          const QVariant& valor)
    {
        con().ejecuta(
            "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, "
            "PROPIEDAD, VALOR, CODIGO) VALUES (?, ?, ?, 1, ?, 'VALUE', ?, ' C ')",
            {proyecto, version, documento, objeto, valor});
    }
    // One line per row, sorted: the project's dynamic documents and answers as text.
    static QStringList dinamicosDe(int proyecto)
    {
        QStringList s;
        const Recordset d = con().consulta(
            "SELECT REFERENCIA, NOMBRE, IDDOC_DINAMICO, CARPETA, ESTADO, COLOR, ORIGINAL, INI_PREPARADO, ID_PREPARADO, "
            "FECHA_PREPARADO FROM PRO_DOCUMENTOS_FICHEROS WHERE TIPO = 2 AND ID_PROYECTO = ? ORDER BY ID",
            {proyecto});
        for (long i = 0; i < d.RecordCount(); ++i) {
            QStringList f;
            for (int c = 0; c < d.FieldCount(); ++c)
                f << (d.valor(i, c).isNull() ? "null" : d.valor(i, c).toString());
            s << "D|" + f.join('|');
        }
        const Recordset r = con().consulta(
            "SELECT VERSION, DOCUMENTO, OBJETO, VALOR, CODIGO FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = "
            "? "
            "ORDER BY VERSION, DOCUMENTO, OBJETO",
            {proyecto});
        for (long i = 0; i < r.RecordCount(); ++i) {
            QStringList f;
            for (int c = 0; c < r.FieldCount(); ++c)
                f << (r.valor(i, c).isNull() ? "null" : "<" + r.valor(i, c).toString() + ">");
            s << "R|" + f.join('|');
        }
        return s;
    }
    static imp::DatosDocumento datos(const QString& referencia, const QString& nombre, int tipo = 6)
    {
        imp::DatosDocumento d;
        d.referencia = referencia;
        d.nombre = nombre;
        d.detalle = "Detalle de " + nombre;
        d.tipo = tipo;
        d.carpeta = kCarpetaA;
        return d;
    }
};

TEST_F(CopiaDocumentos, MiembroPorSuPapelOPorLaListaExacta)
{
    struct Caso {
        int id;
        QVariant socio, gerente, jefe, permitidos;
        bool miembro;
    };
    const QVariant nulo;
    const Caso casos[] = {
        {20, kUsuario, nulo, nulo, nulo, true},
        {21, nulo, kUsuario, nulo, nulo, true},
        {22, nulo, nulo, kUsuario, nulo, true},
        {23, nulo, nulo, nulo, "50", true},
        {24, nulo, nulo, nulo, "1$50", true},
        {25, nulo, nulo, nulo, "150$505$5", false},
        {26, nulo, nulo, nulo, nulo, false},
        {27, kUsuario, kUsuario, nulo, "50$50", true},
        {28, 1, 2, 3, "", false},
    };
    for (const Caso& c : casos)
        proyecto(c.id, c.socio, c.gerente, c.jefe, c.permitidos);
    QList<int> listados;
    for (const cd::ProyectoOrigen& p : cd::proyectosUsuario(con(), kUsuario))
        listados << p.id;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(cd::esMiembro(con(), c.id, kUsuario), c.miembro);
        EXPECT_EQ(listados.count(c.id), c.miembro ? 1 : 0) << "each project once";
    }
    EXPECT_TRUE(listados.contains(kOrigen));
    EXPECT_FALSE(listados.contains(kAjeno));
}

TEST_F(CopiaDocumentos, TiposCopiablesConDinamicosAlFinal)
{
    QStringList tipos;
    for (const auto& [id, nombre] : cd::tiposCopiables(con()))
        tipos << QString::number(id);
    EXPECT_FALSE(tipos.contains("14"));
    EXPECT_FALSE(tipos.contains("999"));
    EXPECT_FALSE(tipos.contains("5"));
    EXPECT_TRUE(tipos.contains("7"));
    EXPECT_EQ(tipos.last(), "2");
}

// A document of a project the user works on, with its stored file; the same from a project he does not
// work on, and one whose stored file has gone.
TEST_F(CopiaDocumentos, CopiaUnDocumentoSoloDeSusProyectos)
{
    documento(30, "P1", 0, kCarpetaA, 7, 0, 0, kOrigen);
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 4, INI_REVISADO = 'ZZ', ID_REVISADO = 3, "
        "FECHA_REVISADO = '2025-03-01', ORIGINAL = 1, COD_FICHERO_2 = 4 WHERE ID = 30");
    const QByteArray hoja = binario(70000);
    conFichero(kOrigen, 30, 4, hoja, "sumaria.xlsx");
    documento(31, "P2", 0, kCarpetaA, 7, 0, 0, kOrigen);
    conFichero(kOrigen, 31, 5, "x", "falta.xlsx");
    con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID = 5 AND ID_PROYECTO = ?", {kOrigen});
    documento(32, "P3", 0, kCarpetaA, 999, 0, 0, kOrigen);
    documento(40, "Q1", 0, kCarpetaA, 7, 0, 0, kAjeno);
    conFichero(kAjeno, 40, 1, "secreto", "ajeno.xlsx");
    documento(41, "P1", 0, kCarpetaA, 7);  // the reference is taken in the open project

    const auto antes = [] {
        return contarFilas("PRO_DOCUMENTOS_FICHEROS", QString("ID_PROYECTO = %1").arg(kProyecto));
    };
    const long filas = antes();
    const cd::Copia ajena = cd::copiaDocumento(con(), kProyecto, kUsuario, kAjeno, 40, datos("Q1", "Ajeno"));
    EXPECT_EQ(ajena.rechazo, "No pertenece al equipo del proyecto elegido: no puede copiar sus documentos.");
    const cd::Copia falta = cd::copiaDocumento(con(), kProyecto, kUsuario, kOrigen, 31, datos("P2", "Sin fichero"));
    EXPECT_EQ(falta.rechazo, "No se ha podido localizar el fichero en la base de datos\n\n(Proyecto: 8 Fichero:5)");
    EXPECT_TRUE(falta.critico);
    const cd::Copia otroProyecto = cd::copiaDocumento(con(), kProyecto, kUsuario, kOrigen, 40, datos("Q1", "Mal"));
    EXPECT_FALSE(otroProyecto.rechazo.isEmpty()) << "a document is copied only from the project named";
    EXPECT_EQ(antes(), filas);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", QString("ID_PROYECTO = %1").arg(kProyecto)), 0);
    EXPECT_TRUE(cd::documentosOrigen(con(), {kUsuario, kAjeno, 7}).isEmpty());

    imp::DatosDocumento d = datos("P1", "Sumaria copiada", 7);
    d.categoria = "4";
    const cd::Copia r = cd::copiaDocumento(con(), kProyecto, kUsuario, kOrigen, 30, d);
    ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_EQ(r.documento.bis, 1);
    const Recordset fila = con().consulta(
        "SELECT REFERENCIA, NOMBRE, DETALLE, CARPETA, ESTADO, ORIGINAL, INI_REVISADO, ID_REVISADO, FECHA_REVISADO, "
        "COD_FICHERO_1, COD_FICHERO_2, CATEGORIA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
        {r.documento.id, kProyecto});
    ASSERT_EQ(fila.RecordCount(), 1);
    EXPECT_EQ(fila.valor(0, 2).toString(), "Detalle de Sumaria copiada");
    EXPECT_EQ(fila.valor(0, 4).toInt(), 0);
    EXPECT_EQ(fila.valor(0, 5).toInt(), 0);
    EXPECT_TRUE(fila.valor(0, 6).isNull());
    EXPECT_EQ(fila.valor(0, 7).toInt(), 0);
    EXPECT_TRUE(fila.valor(0, 8).isNull());
    EXPECT_EQ(fila.valor(0, 9).toInt(), r.documento.idFichero);
    EXPECT_TRUE(fila.valor(0, 10).isNull());
    EXPECT_EQ(fila.valor(0, 11).toInt(), 4);
    const Recordset fichero =
        con().consulta("SELECT NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
                       {r.documento.idFichero, kProyecto});
    ASSERT_EQ(fichero.RecordCount(), 1);
    EXPECT_EQ(fichero.valor(0, 0).toString(), "sumaria.xlsx");
    EXPECT_EQ(fichero.valor(0, 1).toByteArray(), hoja);

    const cd::Copia papel = cd::copiaDocumento(con(), kProyecto, kUsuario, kOrigen, 32, datos("P3", "Papel", 999));
    ASSERT_TRUE(papel.rechazo.isEmpty());
    EXPECT_EQ(papel.documento.idFichero, 0);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", QString("ID_PROYECTO = %1").arg(kProyecto)), 1);
}

TEST_F(CopiaDocumentos, ListaDeOrigenPorTipoYFiltros)
{
    documento(30, "P1", 0, kCarpetaA, 7, 0, 0, kOrigen);
    documento(31, "P2", 0, 11, 7, 0, 0, kOrigen);
    documento(32, "P3", 0, 99, 7, 0, 0, kOrigen);  // a folder the project lacks: not listed
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET CATEGORIA = 3 WHERE ID = 31");
    dinamico(kOrigen, 33, "D1", kCarpetaA, "Dinamico", "DD");
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET CATEGORIA = 1 WHERE ID = 33");
    const auto ids = [](const cd::Filtro& f) {
        QStringList s;
        for (const auto& fila : cd::documentosOrigen(con(), f))
            s << fila[0].toString() + ":" + fila[4].toString();
        s.sort();
        return s.join(',');
    };
    EXPECT_EQ(ids({kUsuario, kOrigen, 7}), "30:Activo,31:Bancos");
    EXPECT_EQ(ids({kUsuario, kOrigen, 7, 3}), "31:Bancos");
    EXPECT_EQ(ids({kUsuario, kOrigen, 2, 3}), "33:Activo") << "the code lists do not hide dynamic documents";
}

// Project 8's dynamic documents replace 7's: trimmed texts, answers of every version, VALOR exactly,
// folders by reference, no sign-off.
TEST_F(CopiaDocumentos, DinamicosDeOtroProyectoSustituyenLosPropios)
{
    dinamico(kProyecto, 50, "VIEJO", kCarpetaA, "Viejo", "V");
    respuesta(kProyecto, "1", "VIEJO", "T1", "antiguo");
    documento(51, "N", 0, kCarpetaA, 6);  // not dynamic: stays
    dinamico(kOrigen, 60, " D1 ", kCarpetaA, "  Cuestionario  ", " C1 ");
    dinamico(kOrigen, 61, "D2", 11, "Memoria", "M1");
    respuesta(kOrigen, "1", "D1", "T1", "  con blancos  ");
    respuesta(kOrigen, "2", "D1", "T1", QVariant());
    respuesta(kOrigen, "1", "HUERFANO", "T9", "sin documento");
    const QStringList origenAntes = dinamicosDe(kOrigen);

    struct Caso {
        const char* nombreCaso;
        int origen;
        QString rechazo;
    };
    const Caso rechazos[] = {
        {"el mismo proyecto", kProyecto,
         "El proyecto elegido es el proyecto abierto: elija otro proyecto para copiar sus documentos dinámicos."},
        {"proyecto ajeno", kAjeno, "No pertenece al equipo del proyecto elegido: no puede copiar sus documentos."},
    };
    const QStringList propiosAntes = dinamicosDe(kProyecto);
    for (const Caso& c : rechazos) {
        SCOPED_TRACE(c.nombreCaso);
        EXPECT_EQ(cd::copiaDinamicos(con(), kProyecto, c.origen, kUsuario).rechazo, c.rechazo);
        EXPECT_EQ(dinamicosDe(kProyecto), propiosAntes);
    }

    // One of the documents it would replace is open in someone's editor.
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO) "
        "VALUES (?, 'V', 0, 'Viejo', 'PRU902')",
        {kProyecto});
    EXPECT_EQ(cd::copiaDinamicos(con(), kProyecto, kOrigen, kUsuario).rechazo,
              "PRU902 tiene abierto el documento dinámico [V] - Viejo de este proyecto: no se copiarán los documentos "
              "dinámicos hasta que se cierre.");
    EXPECT_EQ(dinamicosDe(kProyecto), propiosAntes);
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {kProyecto});

    const cd::CopiaDinamicos r = cd::copiaDinamicos(con(), kProyecto, kOrigen, kUsuario);
    ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_EQ(r.documentos, 2);
    EXPECT_EQ(r.respuestas, 3);
    const QStringList esperado{
        "D|C1|Cuestionario|D1|10|0|0|0|null|0|null",  // folder "A" has the same ID in both
        "D|M1|Memoria|D2|1|0|0|0|null|0|null",        // "B" is not in 7: "SIN CLASIFICAR"
        "R|<1>|<D1>|<T1>|<  con blancos  >|<C>",
        "R|<1>|<HUERFANO>|<T9>|<sin documento>|<C>",
        "R|<2>|<D1>|<T1>|null|<C>",
    };
    EXPECT_EQ(dinamicosDe(kProyecto), esperado);
    EXPECT_EQ(dinamicosDe(kOrigen), origenAntes);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 51"), 1);
    const Recordset ids = con().consulta(
        "SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE TIPO = 2 AND ID_PROYECTO = ? ORDER BY ID", {kProyecto});
    ASSERT_EQ(ids.RecordCount(), 2);
    EXPECT_GT(ids.valor(0, 0).toInt(), 61) << "new IDs over the whole table";
    EXPECT_EQ(ids.valor(1, 0).toInt(), ids.valor(0, 0).toInt() + 1);
}

TEST_F(CopiaDocumentos, DinamicosNoTocanNadaSiFallanOFaltanCarpetas)
{
    dinamico(kProyecto, 50, "VIEJO", kCarpetaA, "Viejo", "V");
    respuesta(kProyecto, "1", "VIEJO", "T1", "antiguo");
    dinamico(kOrigen, 60, "D1", kCarpetaA, "Uno", "C1");
    // Two answers that are one once trimmed: the second insert breaks the table's key.
    respuesta(kOrigen, "1", "D1", "T1", "a");
    respuesta(kOrigen, "1", " D1", "T1", "b");
    const QStringList antes = dinamicosDe(kProyecto);
    EXPECT_THROW(cd::copiaDinamicos(con(), kProyecto, kOrigen, kUsuario), ErrorEjecucion);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(dinamicosDe(kProyecto), antes);

    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?", {kProyecto});
    EXPECT_EQ(cd::copiaDinamicos(con(), kProyecto, kOrigen, kUsuario).rechazo,
              "No se generarán los documentos dinamicos. No existe sistema de referencia en este proyecto.");
    EXPECT_EQ(dinamicosDe(kProyecto), antes);
}

}  // namespace
