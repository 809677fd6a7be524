#include "sync/documentos_sinc.h"
#include "sync/carpetas.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"

#include "core/mensajes.h"

#include <QSet>
#include <map>

namespace {

// Bytes a stored file holds: every byte value, and a stretch long enough to cross the client's blocks.
QByteArray bytesDe(char semilla, int largo)
{
    QByteArray b;
    b.reserve(largo);
    for (int i = 0; i < largo; ++i)
        b.append(static_cast<char>((i * 31 + semilla) & 0xFF));
    return b;
}

class DocumentosSinc : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        for (const char* t :
             {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS", "PRO_ENLACES_DOCUMENTOS"})
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        creaProyecto(70);
        enAmbas(QStringLiteral("UPDATE USU_PROYECTOS SET ID_SISTEMA_REF = 3 WHERE ID = 70"));
        mensajes::guion();
        mensajes::limpiar();
    }

    // Each side numbers its folders its own way: "A" and "SIN CLASIFICAR" on both, "B" only on this machine.
    static void carpetas()
    {
        const auto carpeta = [](Conexion& c, int id, const char* ref, const char* nombre) {
            c.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE) "
                                     "VALUES (?, 70, ?, 1, ?)"),
                      {id, QString::fromUtf8(ref), QString::fromUtf8(nombre)});
        };
        carpeta(admin2(), 1, "A", "Activo");
        carpeta(admin2(), 2, "$%&", "SIN CLASIFICAR");
        carpeta(G_Conexion, 7, "$%&", "SIN CLASIFICAR");
        carpeta(G_Conexion, 8, "A", "Activo");
        carpeta(G_Conexion, 9, "B", "Pasivo");
    }

    static int carpetaA(Conexion& c) { return &c == &G_Conexion ? 8 : 1; }

    // A document with its stored file and two link rows of its dynamic document.
    static void documento(Conexion& c, int id, int carpeta, const char* nombre, int fichero, const QByteArray& bytes)
    {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                                 "IDDOC_DINAMICO, NOMBRE, CARPETA, ESTADO, FECHA_PREPARADO, COD_FICHERO_1) "
                                 "VALUES (?, 70, 'R.1', 0, 2, 'DIN-1', ?, ?, 2, '2026-03-04', ?)"),
                  {id, QString::fromUtf8(nombre), carpeta, fichero});
        c.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, 70, ?, ?)"),
                  {fichero, QString::fromUtf8(nombre), bytes});
        for (int parrafo : {1, 2})
            c.ejecuta(QStringLiteral("INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, "
                                     "DESCRIPCION) VALUES (70, 'DIN-1', ?, 'O', ?)"),
                      {parrafo, QString::fromUtf8(nombre)});
    }

    static void propiedad(Conexion& c, const char* estado)
    {
        if (*estado)
            c.ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                     "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (70, 'GRUPO_DOCUMENTOS', "
                                     "'DOCUMENTOS_FISICOS', 'Nuevo', 'R.1/0', ?)"),
                      {QString::fromLatin1(estado)});
    }

    static QString estadoEn(Conexion& c)
    {
        const Recordset r =
            c.consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 "
                                      "AND REFERENCIA = 'R.1/0'"));
        return r.Eof() ? QString() : r.Fields(0).toString();
    }

    static sinc::FilaElemento fila(const QString& idOrigen, bool copia, const char* estado)
    {
        sinc::FilaElemento f;
        f.grupos = QStringLiteral("Nuevo");
        f.referencia = QStringLiteral("R.1/0");
        f.grupoElemento = QStringLiteral("GRUPO_DOCUMENTOS");
        f.codigoElemento = QStringLiteral("DOCUMENTOS_FISICOS");
        f.referenciaFichero = idOrigen;
        f.copia = copia;
        f.master = !copia;
        f.estado = QString::fromLatin1(estado);
        return f;
    }
};

// Every placement of a stored document by direction, ownership states and the copy tick: the destination's
// row, its stored file and links, the conflict copy and the ownership records on both sides.
TEST_F(DocumentosSinc, ColocacionPorEstados)
{
    enum Esperado { Nada, Creado, Sobrescrito, Conflicto };
    struct Caso {
        const char* nombre;
        bool importar;
        const char* servidor;  // ownership rows before ("" none)
        const char* local;
        bool copia;
        const char* estadoFila;
        bool destinoTiene;  // the destination holds the document
        bool movido;        // ... in folder B instead of A
        Esperado esperado;
        const char* servidorDespues;
        const char* localDespues;
    };
    const Caso casos[] = {
        {"importa nuevo master", true, "", "", false, "M", false, false, Creado, "C", "M"},
        {"importa nuevo copia", true, "", "", true, "M", false, false, Creado, "", "C"},
        {"importa copia sobre copia", true, "C", "C", true, "C", true, false, Sobrescrito, "C", "C"},
        {"importa con master aqui", true, "C", "M", true, "C", true, false, Nada, "C", "M"},
        {"importa el master", true, "M", "C", false, "M", true, false, Sobrescrito, "C", "M"},
        {"importa copia del master", true, "M", "C", true, "M", true, false, Sobrescrito, "M", "C"},
        {"importa master en ambos", true, "M", "M", false, "M", true, false, Conflicto, "M", "M"},
        {"importa movido en destino", true, "C", "C", true, "C", true, true, Sobrescrito, "C", "C"},
        {"exporta el master", false, "C", "M", false, "M", true, false, Sobrescrito, "M", "C"},
        {"exporta copia del master", false, "C", "M", true, "M", true, false, Sobrescrito, "C", "M"},
        // This machine holds only a copy: the export is refused, naming the document.
        {"exporta sin master", false, "C", "C", false, "C", true, false, Nada, "C", "C"},
        {"exporta con master en servidor", false, "M", "C", false, "C", true, false, Nada, "M", "C"},
        {"exporta master en ambos", false, "M", "M", false, "M", true, false, Conflicto, "M", "M"},
        {"exporta nuevo", false, "", "", false, "M", false, false, Creado, "M", "C"},
    };
    const QByteArray nuevos = bytesDe(3, 300000);
    const QByteArray viejos = bytesDe(7, 1000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetUp();
        carpetas();
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        Conexion& origen = c.importar ? admin2() : G_Conexion;
        Conexion& destino = c.importar ? G_Conexion : admin2();
        documento(origen, 11, carpetaA(origen), "Nuevo", 3, nuevos);
        if (c.destinoTiene)
            documento(destino, 40, c.movido ? 9 : carpetaA(destino), "Viejo", 8, viejos);
        propiedad(admin2(), c.servidor);
        propiedad(G_Conexion, c.local);

        sinc::Contexto ctx{c.importar ? &servidor : &local, c.importar ? &local : &servidor, 70, c.importar,
                           QStringLiteral("ANA")};
        sinc::Carga_Estructuras_Arboles(ctx);
        const sinc::FilaElemento f = fila(QStringLiteral("11"), c.copia, c.estadoFila);
        const bool rechazado = !c.importar && QLatin1String(c.local) == QLatin1String("C");
        mensajes::limpiar();
        EXPECT_TRUE(sinc::Sincroniza_Fisicos(ctx, f));  // a refusal is kept for the run's message
        EXPECT_EQ(ctx.rechazos.join('|').startsWith(QStringLiteral("No se ha exportado")), rechazado)
            << ctx.rechazos.join('|').toStdString();

        // The document of the reference outside the conflict folder: one, never two.
        Recordset d = destino.consulta(
            QStringLiteral("SELECT ID, NOMBRE, CARPETA, COD_FICHERO_1, ESTADO, FECHA_PREPARADO FROM "
                           "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 AND REFERENCIA = 'R.1' AND BIS = 0"));
        ASSERT_EQ(d.RecordCount(), 1);
        const bool llega = c.esperado == Creado || c.esperado == Sobrescrito;
        EXPECT_EQ(d.Fields(1).toString(), llega ? QStringLiteral("Nuevo") : QStringLiteral("Viejo"));
        if (c.esperado == Sobrescrito) {
            EXPECT_EQ(d.Fields(0).toInt(), 40);  // overwritten in place, its own ID and file
        }
        EXPECT_EQ(d.Fields(2).toInt(), llega || !c.movido ? carpetaA(destino) : 9);
        EXPECT_EQ(d.Fields(4).toInt(), 2);  // the sign-off state travels and stays
        EXPECT_EQ(d.Fields(5).toDate(), QDate(2026, 3, 4));
        const int codigo = d.Fields(3).toInt();
        if (c.esperado == Sobrescrito) {
            EXPECT_EQ(codigo, 8);
        }
        const QByteArray guardados =
            destino
                .consulta(QStringLiteral("SELECT FICHERO FROM PRO_FICHEROS WHERE ID_PROYECTO = 70 AND ID = ?"),
                          {codigo})
                .valor(0, 0)
                .toByteArray();
        EXPECT_TRUE(guardados == (llega ? nuevos : viejos)) << guardados.size();
        const QString enlace =
            destino
                .consulta(QStringLiteral("SELECT GROUP_CONCAT(DESCRIPCION) FROM PRO_ENLACES_DOCUMENTOS "
                                         "WHERE ID_PROYECTO = 70 AND DOCUMENTO = 'DIN-1'"))
                .valor(0, 0)
                .toString();
        EXPECT_EQ(enlace, llega ? QStringLiteral("Nuevo,Nuevo") : QStringLiteral("Viejo,Viejo"));

        // The conflict copy: in SIN CLASIFICAR with bis plus one and a file of its own.
        const int sinClasificar = c.importar ? 7 : 2;
        Recordset k =
            destino.consulta(QStringLiteral("SELECT NOMBRE, COD_FICHERO_1, CARPETA FROM PRO_DOCUMENTOS_FICHEROS "
                                            "WHERE ID_PROYECTO = 70 AND REFERENCIA = 'R.1' AND BIS = 1"));
        ASSERT_EQ(k.RecordCount(), c.esperado == Conflicto ? 1 : 0);
        if (c.esperado == Conflicto) {
            EXPECT_EQ(k.Fields(0).toString(), QStringLiteral("Nuevo"));
            EXPECT_EQ(k.Fields(2).toInt(), sinClasificar);
            EXPECT_NE(k.Fields(1).toInt(), 8);
            EXPECT_TRUE(
                destino
                    .consulta(QStringLiteral("SELECT FICHERO FROM PRO_FICHEROS WHERE ID_PROYECTO = 70 AND ID = ?"),
                              {k.Fields(1)})
                    .valor(0, 0)
                    .toByteArray() == nuevos);
            // A second run brings the same copy up to date rather than adding another.
            sinc::Carga_Estructuras_Arboles(ctx);
            sinc::Sincroniza_Fisicos(ctx, f);
            EXPECT_EQ(
                destino.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70"))
                    .valor(0, 0)
                    .toInt(),
                2);
        }
        EXPECT_EQ(estadoEn(admin2()), QString::fromLatin1(c.servidorDespues));
        EXPECT_EQ(estadoEn(G_Conexion), QString::fromLatin1(c.localDespues));
        // The origin's document and file are never changed.
        EXPECT_EQ(origen.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70"))
                      .valor(0, 0)
                      .toInt(),
                  1);
    }
}

// A document master on both sides whose reference and next bis another paper of the destination already
// holds (R.1/1 in "Activo"): the conflict copy takes the first bis nobody holds there (R.1/2), never a second
// R.1/1, and a second run brings that same copy up to date.
TEST_F(DocumentosSinc, CopiaDeConflictoNoRepiteReferenciaYBis)
{
    carpetas();
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    const QByteArray nuevos = bytesDe(3, 5000);
    documento(admin2(), 11, carpetaA(admin2()), "Nuevo", 3, nuevos);
    documento(G_Conexion, 40, carpetaA(G_Conexion), "Viejo", 8, bytesDe(7, 1000));
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                       "NOMBRE, CARPETA) VALUES (41, 70, 'R.1', 1, 2, 'Otro papel', 8)"));
    propiedad(admin2(), "M");
    propiedad(G_Conexion, "M");
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    const sinc::FilaElemento f = fila(QStringLiteral("11"), false, "M");
    const auto claves = [] {
        const Recordset r =
            G_Conexion.consulta(QStringLiteral("SELECT CONCAT(REFERENCIA, '/', BIS, ':', NOMBRE, ':', CARPETA) FROM "
                                               "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 ORDER BY BIS, ID"));
        QStringList l;
        for (long i = 0; i < r.RecordCount(); ++i)
            l << r.valor(i, 0).toString();
        return l;
    };
    const QStringList esperadas{"R.1/0:Viejo:8", "R.1/1:Otro papel:8", "R.1/2:Nuevo:7"};
    for (int vuelta = 1; vuelta <= 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        sinc::Carga_Estructuras_Arboles(ctx);
        EXPECT_TRUE(sinc::Sincroniza_Fisicos(ctx, f));
        EXPECT_EQ(claves(), esperadas);
    }
}

// A document the origin no longer holds: nothing is written but its ownership, under the row's name.
TEST_F(DocumentosSinc, DocumentoQueYaNoEstaEnOrigen)
{
    carpetas();
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    sinc::Carga_Estructuras_Arboles(ctx);
    for (const char* id : {"11", "11 OR 1=1"}) {
        SCOPED_TRACE(id);
        const sinc::ColocacionDocumento c = sinc::Gestion_Documentos_Ficheros(
            ctx, fila(QString::fromUtf8(id), false, "M"), QString::fromUtf8(id), QStringLiteral("Papel de caja"));
        EXPECT_EQ(c.colocacion, sinc::Colocacion::Ninguna);
        EXPECT_EQ(c.codFicheroDestino, 0);
        EXPECT_EQ(c.nombreElemento, QStringLiteral("Papel de caja"));
    }
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS")).valor(0, 0).toInt(),
              0);
    EXPECT_EQ(G_Conexion
                  .consulta(QStringLiteral("SELECT NOMBRE_ELEMENTO, ESTADO FROM PRO_SINCRONIZACION WHERE REFERENCIA = "
                                           "'R.1/0'"))
                  .valor(0, 1)
                  .toString(),
              QStringLiteral("M"));
}

// Two documents of the same reference at the destination, neither in the paired folder: reported, never chosen.
TEST_F(DocumentosSinc, CoincidenciaAmbiguaSeInforma)
{
    carpetas();
    documento(admin2(), 11, 1, "Nuevo", 3, bytesDe(1, 10));
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, NOMBRE, "
                       "CARPETA) VALUES (40, 70, 'R.1', 0, 'Uno', 9), (41, 70, 'R.1', 0, 'Otro', 7)"));
    propiedad(admin2(), "C");
    propiedad(G_Conexion, "C");
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    sinc::Carga_Estructuras_Arboles(ctx);
    EXPECT_THROW(sinc::Sincroniza_Fisicos(ctx, fila(QStringLiteral("11"), true, "C")), ErrorEjecucion);
    EXPECT_EQ(
        G_Conexion.consulta(QStringLiteral("SELECT GROUP_CONCAT(NOMBRE ORDER BY ID) FROM PRO_DOCUMENTOS_FICHEROS"))
            .valor(0, 0)
            .toString(),
        QStringLiteral("Uno,Otro"));
}

// The folder step: each origin folder paired with one destination folder of the same reference, name and
// level, the others created with dates as dates and the origin's reference system, nested ones re-pointed;
// a second run creates nothing and pairs the same way.
TEST_F(DocumentosSinc, EstructuraDeCarpetasEnDestino)
{
    const auto carpeta = [](Conexion& c, int id, const QVariant& ref, const char* nombre, int nivel, int padre) {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE, "
                                 "PADRE, ORDEN, COLOR) VALUES (?, 70, ?, ?, ?, ?, 9, 5)"),
                  {id, ref, nivel, QString::fromUtf8(nombre), padre});
    };
    carpeta(admin2(), 1, QStringLiteral("A"), "Activo", 1, 0);
    carpeta(admin2(), 2, QStringLiteral("A.1"), "Caja", 2, 1);
    carpeta(admin2(), 3, QStringLiteral("A.1"), "Caja", 2, 1);  // two alike keep two at the destination
    carpeta(admin2(), 4, QVariant(), "Libre", 1, 0);
    carpeta(admin2(), 5, QStringLiteral("B"), "pasivo", 1, 0);
    carpeta(admin2(), 6, QStringLiteral("C"), "Otro nombre", 1, 0);
    carpeta(admin2(), 7, QStringLiteral("C.1"), "Sub", 2, 6);
    carpeta(G_Conexion, 10, QStringLiteral("A"), "Activo", 1, 0);
    carpeta(G_Conexion, 11, QStringLiteral(""), "Libre", 1, 0);
    carpeta(G_Conexion, 12, QStringLiteral("B"), "Pasivo", 1, 0);
    carpeta(G_Conexion, 13, QStringLiteral("C"), "Nombre viejo", 1, 0);
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    sinc::Carga_Estructuras_Arboles(ctx);

    struct Caso {
        int origen;
        int destino;      // 0: a folder created by the run
        int padreOrigen;  // the origin folder whose counterpart is the parent (0: top)
    };
    const Caso casos[] = {{1, 10, 0}, {2, 0, 1}, {3, 0, 1}, {4, 11, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 6}};
    std::map<int, int> par;
    for (const sinc::Nodo_Carpeta& o : ctx.carpetasOrigen)
        par[o.ID_Origen] = o.ID_Destino;
    ASSERT_EQ(par.size(), std::size(casos));
    QSet<int> destinos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origen);
        const int d = par[c.origen];
        ASSERT_NE(d, 0);
        EXPECT_FALSE(destinos.contains(d));
        destinos.insert(d);
        if (c.destino) {
            EXPECT_EQ(d, c.destino);
            continue;
        }
        EXPECT_GT(d, 13);
        Recordset r = G_Conexion.consulta(
            QStringLiteral("SELECT PADRE, CLAVE, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, ORDEN, COLOR FROM "
                           "PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = 70 AND ID = ?"),
            {d});
        ASSERT_EQ(r.RecordCount(), 1);
        EXPECT_EQ(r.Fields(0).toInt(), c.padreOrigen ? par[c.padreOrigen] : 0);
        EXPECT_EQ(r.Fields(1).toInt(), d);
        EXPECT_EQ(r.Fields(2).toInt(), 3);
        EXPECT_EQ(r.Fields(3).toDate(), QDate(2008, 1, 1));
        EXPECT_EQ(r.Fields(4).toDate(), QDate(2222, 12, 31));
        EXPECT_EQ(r.Fields(5).toInt(), 9);
        EXPECT_EQ(r.Fields(6).toInt(), 0);
    }
    // The destination's own folders are not changed.
    EXPECT_EQ(
        G_Conexion
            .consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', ORDEN, ':', COLOR, ':', PADRE) ORDER BY "
                                     "ID) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID <= 13"))
            .valor(0, 0)
            .toString(),
        QStringLiteral("10:9:5:0,11:9:5:0,12:9:5:0,13:9:5:0"));
    EXPECT_TRUE(mensajes::textos().isEmpty());

    // Again: nothing created, the same pairs.
    const int antes =
        G_Conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS")).valor(0, 0).toInt();
    sinc::Carga_Estructuras_Arboles(ctx);
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS")).valor(0, 0).toInt(),
              antes);
    for (const sinc::Nodo_Carpeta& o : ctx.carpetasOrigen)
        EXPECT_EQ(o.ID_Destino, par[o.ID_Origen]) << o.ID_Origen;

    // An empty destination project starts at 1; an origin without the project's row creates nothing.
    G_Conexion.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS"));
    admin2().ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID > 1"));
    sinc::Carga_Estructuras_Arboles(ctx);
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT ID, CLAVE FROM PRO_DOCUMENTOS_CARPETAS")).valor(0, 1).toInt(),
              1);
    // A folder whose parent is not among the origin's: created, left at the top, and reported; the window's
    // label names it while it is created and is emptied at the end.
    carpeta(admin2(), 9, QStringLiteral("X"), "Huérfana", 2, 99);
    QStringList avisos;
    ctx.aviso = [&](const QString& texto) { avisos << texto; };
    sinc::Carga_Estructuras_Arboles(ctx);
    EXPECT_EQ(avisos, (QStringList{QStringLiteral("Creando carpeta: Huérfana"), QString()}));
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("Error reasignado padres a las carpetas")});
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT PADRE FROM PRO_DOCUMENTOS_CARPETAS WHERE NOMBRE = 'Huérfana'"))
                  .valor(0, 0)
                  .toInt(),
              0);
    G_Conexion.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS"));
    admin2().ejecuta(QStringLiteral("DELETE FROM USU_PROYECTOS WHERE ID = 70"));
    EXPECT_THROW(sinc::Carga_Estructuras_Arboles(ctx), ErrorEjecucion);
    EXPECT_EQ(G_Conexion.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS")).valor(0, 0).toInt(),
              0);
}

}  // namespace
