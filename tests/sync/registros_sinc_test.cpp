#include "sync/registros_sinc.h"
#include "sync/carpetas.h"
#include "sync/dos_servidores.h"

#include "core/mensajes.h"

namespace {

class RegistrosSinc : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS",
                              "PRO_ENLACES_DOCUMENTOS", "PRO_CONTROLES", "PRO_RIESGOS_CONTROLES", "PRO_TAREAS",
                              "PRO_PROGRAMAS_SEL", "PRO_DATOS_DOCUMENTOS_DINAMICOS", "PRO_REFERENCIAS"})
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        creaProyecto(70);
    }

    struct Conexiones {
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx(bool importar)
        {
            return {importar ? &servidor : &local, importar ? &local : &servidor, 70, importar, QStringLiteral("ANA")};
        }
    };

    static sinc::FilaElemento fila(const char* grupo, const char* codigo, const QString& clave)
    {
        sinc::FilaElemento f;
        f.grupos = clave;
        f.referencia = clave;
        f.grupoElemento = QString::fromLatin1(grupo);
        f.codigoElemento = QString::fromLatin1(codigo);
        f.referenciaFichero = clave;
        f.master = true;
        f.estado = QStringLiteral("M");
        return f;
    }

    static void riesgo(Conexion& c, int id, const char* texto, const char* identidad)
    {
        c.ejecuta(QStringLiteral(
                      "INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA, ID_SINC) VALUES (?, 70, ?, ?)"),
                  {id, QString::fromUtf8(texto), QString::fromLatin1(identidad)});
    }

    static void propiedad(Conexion& c, const char* grupo, const char* codigo, const QString& clave, const char* estado)
    {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                 "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (70, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(grupo), QString::fromLatin1(codigo), clave, clave, QString::fromLatin1(estado)});
    }

    // "id:text" of every row of a side's table, in ID order.
    static QString filas(Conexion& c, const QString& tabla)
    {
        return c
            .consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', DESCRIPCION_CORTA) ORDER BY ID) FROM ") +
                      tabla + QStringLiteral(" WHERE ID_PROYECTO = 70"))
            .valor(0, 0)
            .toString();
    }

    static QString propiedades(Conexion& c)
    {
        return c
            .consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(REFERENCIA, '=', ESTADO) ORDER BY REFERENCIA) FROM "
                                     "PRO_SINCRONIZACION WHERE ID_PROYECTO = 70"))
            .valor(0, 0)
            .toString();
    }
};

// A risk moves with its ID when it is the same record on both sides; one created on each side under the same
// ID is never overwritten: this machine's takes a new ID free on both, with what names it.
TEST_F(RegistrosSinc, RiesgosPorPropiedadEIdentidad)
{
    struct Caso {
        const char* nombre;
        bool importar;
        const char* servidor;  // the server's rows
        const char* local;
        const char* propiedadServidor;  // the server's ownership record of risk 5 ("" none)
        const char* propiedadLocal;
        const char* servidorDespues;
        const char* localDespues;
        const char* propiedadServidorDespues;
        const char* propiedadLocalDespues;
    };
    // Rows: "S" the server's risk 5 (identity s), "L" this machine's risk 5 (identity l), "SL" both with
    // the same identity, "" none.
    const Caso casos[] = {
        {"importa nuevo", true, "S", "", "", "", "5:Fraude", "5:Fraude", "5=C", "5=M"},
        {"importa sobre la copia", true, "S", "SL", "M", "C", "5:Fraude", "5:Fraude", "5=C", "5=M"},
        {"importa con el master aqui", true, "S", "SL", "C", "M", "5:Fraude", "5:Viejo", "5=C", "5=M"},
        {"importa con otro riesgo 5 aqui", true, "S", "L", "", "", "5:Fraude", "5:Fraude,8:Inventario", "5=C", "5=M"},
        {"exporta nuevo", false, "", "L", "", "", "5:Inventario", "5:Inventario", "5=M", "5=C"},
        {"exporta con el master en el servidor", false, "SL", "L", "M", "C", "5:Viejo", "5:Inventario", "5=M", "5=C"},
        {"exporta con otro riesgo 5 en el servidor", false, "S", "L", "M", "", "5:Fraude,8:Inventario", "8:Inventario",
         "5=M,8=M", "8=C"},
        {"ya no esta en el origen", true, "", "L", "", "", "", "5:Inventario", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetUp();
        // A row of ID 7 elsewhere on the server: the new ID passes both sides' largest.
        admin2().ejecuta(
            QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (7, 71, 'x')"));
        const QString s = QString::fromLatin1(c.servidor);
        const QString l = QString::fromLatin1(c.local);
        if (s == QLatin1String("S"))
            riesgo(admin2(), 5, "Fraude", "s");
        if (s == QLatin1String("SL"))
            riesgo(admin2(), 5, c.importar ? "Fraude" : "Viejo", "l");
        if (l == QLatin1String("L"))
            riesgo(G_Conexion, 5, "Inventario", "l");
        if (l == QLatin1String("SL"))
            riesgo(G_Conexion, 5, c.importar ? "Viejo" : "Inventario", "s");
        if (s == QLatin1String("S") && l == QLatin1String("SL"))
            admin2().ejecuta(QStringLiteral("UPDATE PRO_RIESGOS SET ID_SINC = 's'"));
        if (l == QLatin1String("L")) {
            // What names this machine's risk 5: a link to a control and a dynamic document's link.
            G_Conexion.ejecuta(QStringLiteral(
                "INSERT INTO PRO_RIESGOS_CONTROLES (ID_PROYECTO, ID_RIESGO, ID_CONTROL) VALUES (70, 5, 3)"));
            G_Conexion.ejecuta(
                QStringLiteral("INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, TIPO, "
                               "ID_DOC) VALUES (70, 'D', 1, 'O', 'RIESGO', '5')"));
        }
        if (*c.propiedadServidor)
            propiedad(admin2(), "GRUPO_RIESGOS", "RIESGOS", QStringLiteral("5"), c.propiedadServidor);
        if (*c.propiedadLocal)
            propiedad(G_Conexion, "GRUPO_RIESGOS", "RIESGOS", QStringLiteral("5"), c.propiedadLocal);

        Conexiones x;
        sinc::Contexto ctx = x.ctx(c.importar);
        // An export of a risk this machine holds as a copy is refused, naming it; nothing moves.
        const bool rechazado = !c.importar && QLatin1String(c.propiedadLocal) == QLatin1String("C");
        EXPECT_TRUE(sinc::Sincroniza_Riesgos(ctx, fila("GRUPO_RIESGOS", "RIESGOS", QStringLiteral("5"))));
        EXPECT_EQ(ctx.rechazos.size(), rechazado ? 1 : 0) << ctx.rechazos.join('|').toStdString();
        EXPECT_EQ(filas(admin2(), QStringLiteral("PRO_RIESGOS")), QString::fromUtf8(c.servidorDespues));
        EXPECT_EQ(filas(G_Conexion, QStringLiteral("PRO_RIESGOS")), QString::fromUtf8(c.localDespues));
        EXPECT_EQ(propiedades(admin2()), QString::fromLatin1(c.propiedadServidorDespues));
        EXPECT_EQ(propiedades(G_Conexion), QString::fromLatin1(c.propiedadLocalDespues));
        if (QString::fromUtf8(c.localDespues).contains(QLatin1String("8:Inventario"))) {
            EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT ID_RIESGO FROM PRO_RIESGOS_CONTROLES")).valor(0, 0),
                      8);
            EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT ID_DOC FROM PRO_ENLACES_DOCUMENTOS")).valor(0, 0),
                      QStringLiteral("8"));
        }
        // The same record keeps one identity on both sides.
        const Recordset a =
            admin2().consulta(QStringLiteral("SELECT ID, ID_SINC FROM PRO_RIESGOS WHERE ID_PROYECTO = 70 ORDER BY ID"));
        for (long i = 0; i < a.RecordCount(); ++i) {
            const Recordset b = G_Conexion.consulta(
                QStringLiteral("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = 70 AND ID = ? AND "
                               "ID_SINC <> ?"),
                {a.valor(i, 0), a.valor(i, 1)});
            EXPECT_TRUE(b.Eof()) << a.valor(i, 0).toInt();
        }
    }
}

// Controls go the same way, and a new control takes an identity of its own.
TEST_F(RegistrosSinc, ControlesCreadosEnCadaLado)
{
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_CONTROLES (ID_PROYECTO, DESCRIPCION_CORTA) VALUES (70, 'Arqueo')"));
    const int id = G_Conexion.consulta(QStringLiteral("SELECT MAX(ID) FROM PRO_CONTROLES")).valor(0, 0).toInt();
    admin2().ejecuta(QStringLiteral("INSERT INTO PRO_CONTROLES (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (?, 70, "
                                    "'Conciliación')"),
                     {id});
    Conexiones x;
    sinc::Contexto ctx = x.ctx(false);
    EXPECT_TRUE(sinc::Sincroniza_Controles(ctx, fila("GRUPO_CONTROLES", "CONTROLES", QString::number(id))));
    EXPECT_EQ(filas(admin2(), QStringLiteral("PRO_CONTROLES")),
              QStringLiteral("%1:Conciliación,%2:Arqueo").arg(id).arg(id + 1));
    EXPECT_EQ(filas(G_Conexion, QStringLiteral("PRO_CONTROLES")), QStringLiteral("%1:Arqueo").arg(id + 1));
}

// A task not generated from a program moves alone; a program moves its selection rows and its own generated
// tasks, never another program's whose identifier starts the same way, nor a task of the same ID made by hand.
TEST_F(RegistrosSinc, TareasYProgramas)
{
    const auto tarea = [](Conexion& c, const QString& id, const QVariant& programa, const char* nombre) {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_TAREAS (PROYECTO, ID, PROGRAMA, NOMBRE) VALUES (70, ?, ?, ?)"),
                  {id, programa, QString::fromUtf8(nombre)});
    };
    const auto seleccion = [](Conexion& c, const char* programa, int orden) {
        c.ejecuta(
            QStringLiteral(
                "INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN) VALUES (70, 'G', ?, ?)"),
            {QString::fromLatin1(programa), orden});
    };
    tarea(admin2(), QStringLiteral("TAR(G&P1&001)"), QStringLiteral("G&P1&001"), "nueva P1");
    tarea(admin2(), QStringLiteral("TAR7"), QVariant(), "a mano nueva");
    seleccion(admin2(), "P1", 1);
    seleccion(admin2(), "P1", 2);
    tarea(G_Conexion, QStringLiteral("TAR(G&P1&001)"), QStringLiteral("G&P1&001"), "vieja P1");
    tarea(G_Conexion, QStringLiteral("TAR(G&P1&002)"), QStringLiteral("G&P1&002"), "quitada en el origen");
    tarea(G_Conexion, QStringLiteral("TAR(G&P10&001)"), QStringLiteral("G&P10&001"), "de P10");
    tarea(G_Conexion, QStringLiteral("TAR7"), QVariant(), "a mano vieja");
    seleccion(G_Conexion, "P1", 9);
    seleccion(G_Conexion, "P10", 1);
    admin2().ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                       "NOMBRE, DETALLE) VALUES (3, 70, 'P1(1)', 0, 4, 'Ver', 'G$P1')"));
    Conexiones x;
    sinc::Contexto ctx = x.ctx(true);
    sinc::Carga_Estructuras_Arboles(ctx);
    sinc::FilaElemento programa = fila("GRUPO_PROGRAMAS_TAREAS", "TAREAS_PROGRAMAS", QStringLiteral("3"));
    programa.grupos = QStringLiteral("G$P1");
    programa.referencia = QStringLiteral("P1(1)/0");
    EXPECT_TRUE(sinc::Sincroniza_Programas(ctx, programa));
    const auto tareas = [] {
        return G_Conexion
            .consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, '=', NOMBRE) ORDER BY ID) FROM PRO_TAREAS"))
            .valor(0, 0)
            .toString();
    };
    EXPECT_EQ(tareas(), QStringLiteral("TAR(G&P1&001)=nueva P1,TAR(G&P10&001)=de P10,TAR7=a mano vieja"));
    EXPECT_EQ(
        G_Conexion
            .consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID_PROGRAMA, ORDEN) ORDER BY ID_PROGRAMA, ORDEN) "
                                     "FROM PRO_PROGRAMAS_SEL"))
            .valor(0, 0)
            .toString(),
        QStringLiteral("P11,P12,P101"));
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT DETALLE FROM PRO_DOCUMENTOS_FICHEROS")).valor(0, 0),
              QStringLiteral("G$P1"));

    EXPECT_TRUE(sinc::Sincroniza_Tareas_Puntos(ctx, fila("GRUPO_TAREAS_PUNTOS", "TAREAS_PUNTOS", "TAR7")));
    EXPECT_EQ(tareas(), QStringLiteral("TAR(G&P1&001)=nueva P1,TAR(G&P10&001)=de P10,TAR7=a mano nueva"));
    // A generated task is never moved as a task of its own.
    EXPECT_TRUE(sinc::Sincroniza_Tareas_Puntos(ctx, fila("GRUPO_TAREAS_PUNTOS", "TAREAS_PUNTOS", "TAR(G&P10&001)")));
    EXPECT_EQ(tareas(), QStringLiteral("TAR(G&P1&001)=nueva P1,TAR(G&P10&001)=de P10,TAR7=a mano nueva"));
    EXPECT_EQ(propiedades(G_Conexion), QStringLiteral("P1(1)/0=M,TAR7=M"));
}

// A dynamic document's answers move with it; the project's rich-text references move once per run; a
// destination holding the master keeps its answers.
TEST_F(RegistrosSinc, DocumentosDinamicos)
{
    const auto respuesta = [](Conexion& c, const char* documento, const char* valor) {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, "
                                 "PROPIEDAD, VALOR) VALUES (70, ?, 1, 'O', 'VALUE', ?)"),
                  {QString::fromLatin1(documento), QString::fromUtf8(valor)});
    };
    const auto referencia = [](Conexion& c, const char* ref) {
        c.ejecuta(
            QStringLiteral("INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC) VALUES (70, 'RTF_EDIT', ?)"),
            {QString::fromLatin1(ref)});
    };
    admin2().ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                       "IDDOC_DINAMICO, NOMBRE) VALUES (3, 70, 'D.1', 0, 2, 'DIN', 'Carta')"));
    respuesta(admin2(), "DIN", "nueva");
    respuesta(G_Conexion, "DIN", "vieja");
    respuesta(G_Conexion, "OTRO", "otra");
    referencia(admin2(), "R-servidor");
    referencia(G_Conexion, "R-local");
    const auto valores = [] {
        return G_Conexion
            .consulta(
                QStringLiteral("SELECT GROUP_CONCAT(VALOR ORDER BY DOCUMENTO) FROM PRO_DATOS_DOCUMENTOS_DINAMICOS"))
            .valor(0, 0)
            .toString();
    };
    const auto referencias = [] {
        return G_Conexion.consulta(QStringLiteral("SELECT GROUP_CONCAT(REF_DOC) FROM PRO_REFERENCIAS")).valor(0, 0);
    };
    sinc::FilaElemento f = fila("GRUPO_DOCUMENTOS", "DOCUMENTOS_DINAMICOS", QStringLiteral("3"));
    f.grupos = QStringLiteral("Carta");
    f.referencia = QStringLiteral("D.1/0");
    Conexiones x;
    sinc::Contexto ctx = x.ctx(true);
    sinc::Carga_Estructuras_Arboles(ctx);

    // Destination master: the placement alone.
    propiedad(G_Conexion, "GRUPO_DOCUMENTOS", "DOCUMENTOS_DINAMICOS", QStringLiteral("D.1/0"), "M");
    EXPECT_TRUE(sinc::Sincroniza_Dinamicos(ctx, f, {}));
    EXPECT_EQ(valores(), QStringLiteral("vieja,otra"));
    EXPECT_EQ(referencias(), QStringLiteral("R-local"));

    // This machine's copy brought up to date.
    G_Conexion.ejecuta(QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'C'"));
    f.copia = true;
    f.master = false;
    sinc::MarcasEjecucion yaCopiadas;
    yaCopiadas.Referencias_RTF_Copiadas = true;
    EXPECT_TRUE(sinc::Sincroniza_Dinamicos(ctx, f, yaCopiadas));
    EXPECT_EQ(valores(), QStringLiteral("nueva,otra"));
    EXPECT_EQ(referencias(), QStringLiteral("R-local"));
    EXPECT_TRUE(sinc::Sincroniza_Dinamicos(ctx, f, {}));
    EXPECT_EQ(referencias(), QStringLiteral("R-servidor"));
    // An origin without references leaves the destination's.
    admin2().ejecuta(QStringLiteral("DELETE FROM PRO_REFERENCIAS"));
    EXPECT_TRUE(sinc::Sincroniza_Dinamicos(ctx, f, {}));
    EXPECT_EQ(referencias(), QStringLiteral("R-servidor"));
}

// A linked document's stored file replaces the destination's own file row, under the destination's ID.
TEST_F(RegistrosSinc, VinculadoConSuFichero)
{
    const QByteArray bytes("\x00\x01'\"\\\n\r\xff", 8);
    admin2().ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                       "NOMBRE, COD_FICHERO_1) VALUES (3, 70, 'V.1', 0, 13, 'Vinculado', 40)"));
    admin2().ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (40, 70, "
                                    "'nuevo.xlsx', ?)"),
                     {bytes});
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                       "NOMBRE, COD_FICHERO_1) VALUES (9, 70, 'V.1', 0, 13, 'Vinculado', 57)"));
    G_Conexion.ejecuta(QStringLiteral(
        "INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE) VALUES (57, 70, 'viejo.xlsx'), (40, 70, 'ajeno.xlsx')"));
    propiedad(admin2(), "GRUPO_DOCUMENTOS_VINCULADOS", "DOCUMENTOS_VINCULADOS", QStringLiteral("V.1/0"), "C");
    propiedad(G_Conexion, "GRUPO_DOCUMENTOS_VINCULADOS", "DOCUMENTOS_VINCULADOS", QStringLiteral("V.1/0"), "C");
    sinc::FilaElemento f = fila("GRUPO_DOCUMENTOS_VINCULADOS", "DOCUMENTOS_VINCULADOS", QStringLiteral("3"));
    f.referencia = QStringLiteral("V.1/0");
    f.copia = true;  // both hold copies: this machine's is brought up to date
    f.master = false;
    Conexiones x;
    sinc::Contexto ctx = x.ctx(true);
    sinc::Carga_Estructuras_Arboles(ctx);
    EXPECT_TRUE(sinc::Sincroniza_Vinculados(ctx, f));
    const Recordset r = G_Conexion.consulta(
        QStringLiteral("SELECT ID, NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID_PROYECTO = 70 ORDER BY ID"));
    ASSERT_EQ(r.RecordCount(), 2);
    EXPECT_EQ(r.valor(0, 1).toString(), QStringLiteral("ajeno.xlsx"));
    EXPECT_EQ(r.valor(1, 0).toInt(), 57);
    EXPECT_EQ(r.valor(1, 1).toString(), QStringLiteral("nuevo.xlsx"));
    EXPECT_TRUE(r.valor(1, 2).toByteArray() == bytes);
}

}  // namespace
