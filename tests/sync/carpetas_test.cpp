#include "sync/carpetas.h"
#include "sync/dos_servidores.h"

namespace {

class Colocacion : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS",
                              "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS"})
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    static sinc::Nodo_Carpeta nodo(int idOrigen, int idDestino, const char* ref, const char* nombre, int nivel,
                                   int padre)
    {
        return {idOrigen, idDestino, 0, QString::fromUtf8(ref), nivel, QString::fromUtf8(nombre), padre};
    }

    static int padreEnLocal(int id)
    {
        return G_Conexion
            .consulta(QStringLiteral("SELECT PADRE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = 70 AND ID = ?"),
                      {id})
            .valor(0, 0)
            .toInt();
    }

    // A document of project 70 on the server (the origin of an import).
    static void documento(int id, const QVariant& carpeta, const QVariant& tipo, const QVariant& bis,
                          const QVariant& cod, const QString& referencia = QStringLiteral("A.1"),
                          const QVariant& detalle = {})
    {
        admin2().ejecuta(
            QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, BIS, TIPO, "
                           "IDDOC_DINAMICO, NOMBRE, DETALLE, CARPETA, FECHA_PREPARADO, COD_FICHERO_1, PROPIEDADES) "
                           "VALUES (?, 70, 3, ?, ?, ?, 'D-7', 'Arqueo de caja', ?, ?, '2026-02-03', ?, 'a|b\\\\c''d')"),
            {id, referencia, bis.isNull() ? QVariant(0) : bis, tipo, detalle, carpeta, cod});
    }
};

// Folders this run created get the destination identifier of their origin parent's counterpart; folders read
// from the destination keep theirs, and a created folder whose parent has no counterpart goes to the top and
// is reported.
TEST_F(Colocacion, PadresDeCarpetasCreadasEnDestino)
{
    // Origin: A(10) > A.1(11), A.2(12); B(20) > B.1(21); C(30) > C.1(31); D(40) > D.1(41). The destination
    // had A as 500, A.2 as 12 (under its own 10) and C as 600; the run created A.1, B.1, C.1 and D.1, D.1 under
    // the identifier its origin folder has (so it must be re-pointed all the same). B was never paired.
    const sinc::ListaCarpetas origen{
        nodo(10, 500, "A", "Activo", 1, 0),    nodo(11, 501, "A.1", "Caja", 2, 10),
        nodo(12, 12, "A.2", "Bancos", 2, 10),  nodo(20, 0, "B", "Pasivo", 1, 0),
        nodo(21, 502, "B.1", "Deudas", 2, 20), nodo(30, 600, "C", "Otros", 1, 0),
        nodo(31, 503, "C.1", "Varios", 2, 30), nodo(40, 601, "D", "Fondos", 1, 0),
        nodo(41, 41, "D.1", "Propios", 2, 40),
    };
    const auto creada = [](sinc::Nodo_Carpeta n) {
        n.creada = true;
        return n;
    };
    const sinc::ListaCarpetas destino{
        nodo(10, 500, "A", "Activo", 1, 0),
        creada(nodo(11, 501, "A.1", "Caja", 2, 10)),
        nodo(12, 12, "A.2", "Bancos", 2, 10),
        creada(nodo(21, 502, "B.1", "Deudas", 2, 20)),
        nodo(30, 600, "C", "Otros", 1, 0),
        nodo(0, 602, "C", "Otros", 1, 0),
        creada(nodo(31, 503, "C.1", "Varios", 2, 30)),
        nodo(40, 601, "D", "Fondos", 1, 0),
        creada(nodo(41, 41, "D.1", "Propios", 2, 40)),
    };
    for (const sinc::Nodo_Carpeta& d : destino)
        G_Conexion.ejecuta(
            QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE, PADRE) "
                           "VALUES (?, 70, ?, ?, ?, ?)"),
            {d.ID_Destino, d.REFERENCIA, d.NIVEL, d.NOMBRE, d.PADRE});
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    const sinc::ReasignacionPadres r = sinc::Reasigna_Padres_a_Carpetas(ctx, origen, destino);

    struct Caso {
        int id;
        int padre;
    };
    const Caso casos[] = {
        {500, 0},    // a top folder
        {501, 500},  // created with the origin's parent 10: now under A's destination identifier
        {12, 10},    // read from the destination: never changed
        {502, 0},    // B has no counterpart: at the top, not under a folder numbered 20 here
        {503, 600},  // C's counterpart is the folder paired with it, not its look-alike 602
        {41, 601},   // same identifier as at the origin, still re-pointed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(padreEnLocal(c.id), c.padre);
    }
    EXPECT_EQ(r.sinPadre, std::vector<int>{502});
    EXPECT_FALSE(r.correcta());

    // Nothing created: nothing to repair.
    EXPECT_TRUE(sinc::Reasigna_Padres_a_Carpetas(ctx, {origen[0], origen[3]},
                                                 {destino[0], nodo(21, 502, "B.1", "Deudas", 2, 20)})
                    .correcta());
}

TEST_F(Colocacion, CarpetaDeDestinoDeUnDocumento)
{
    documento(1, 11, 1, 0, 44);
    documento(2, QVariant(), 1, 0, QVariant());
    documento(3, 30, 1, 0, 0, QStringLiteral("C.1"), QStringLiteral("Detalle del programa"));
    const sinc::ListaCarpetas destino{nodo(11, 501, "A.1", "Caja", 2, 10), nodo(30, 600, "C", "Otros", 1, 0),
                                      nodo(30, 601, "C", "Otros", 1, 0)};
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    sinc::FilaElemento normal;
    normal.grupoElemento = QStringLiteral("GRUPO_SUMARIAS");
    sinc::FilaElemento programa;
    programa.grupoElemento = QStringLiteral("GRUPO_PROGRAMAS_TAREAS");

    struct Caso {
        const char* id;
        const sinc::FilaElemento* fila;
        bool encontrado;
        int carpetaDestino;
        bool ambigua;
        const char* texto;
        const char* nombre;
        int codFichero;
    };
    const Caso casos[] = {
        {"1", &normal, true, 501, false, "Arqueo de caja", "", 44},
        {"1", &programa, true, 501, false, "0", "Arqueo de caja", 44},  // a program's null detail reads "0"
        {"2", &normal, true, 0, false, "Arqueo de caja", "", 0},        // no folder, no file
        {"3", &programa, true, 0, true, "Detalle del programa", "Arqueo de caja",
         0},                                                // two destination folders claim C
        {"99", &normal, false, 0, false, "", "", 0},        // gone from the origin
        {"1 OR 1=1", &normal, false, 0, false, "", "", 0},  // the identifier is a value, never statement text
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const sinc::DocumentoOrigen d =
            sinc::Busca_Carpeta_En_Donde_Se_Encuentra(ctx, *c.fila, destino, QString::fromUtf8(c.id));
        EXPECT_EQ(d.encontrado, c.encontrado);
        EXPECT_EQ(d.carpetaDestino, c.carpetaDestino);
        EXPECT_EQ(d.carpetaAmbigua, c.ambigua);
        EXPECT_EQ(d.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(d.nombre, QString::fromUtf8(c.nombre));
        EXPECT_EQ(d.codFichero, c.codFichero);
        EXPECT_EQ(d.idDinamico, c.encontrado ? QStringLiteral("D-7") : QString());
    }
}

TEST_F(Colocacion, CopiaDeUnDocumentoEnSuCarpeta)
{
    documento(1, 11, 1, 2, 44);
    documento(2, 11, 15, 0, 77);
    documento(3, 11, 15, 0, QVariant());
    documento(4, 11, 1, 4, 0, QStringLiteral("A/1/x"), QStringLiteral("con 'comilla'"));
    // Destination: files and documents of its own, so new identifiers must pass them.
    G_Conexion.ejecuta(QStringLiteral(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS) VALUES (40, 70, 'A.1', 3)"));
    G_Conexion.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO) VALUES (90, 70)"));
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    sinc::FilaElemento fisico;
    fisico.codigoElemento = QStringLiteral("DOCUMENTOS_FISICOS");
    sinc::FilaElemento programa;
    programa.codigoElemento = QStringLiteral("TAREAS_PROGRAMAS");

    struct Caso {
        const char* id;
        const sinc::FilaElemento* fila;
        int carpeta;
        int codPasado;
        bool siguienteBis;
        const char* clave;
        const char* referencia;
        int bis;
        int cod;  // -1: a new code of the destination project
    };
    const Caso casos[] = {
        {"1", &fisico, 501, 0, false, "A.1/2", "A.1", 2, -1},
        {"1", &fisico, 777, 0, true, "A.1/2", "A.1", 4,
         -1},  // the first bis above the origin's that the destination does not hold (it has A.1/3)
        {"1", &programa, 501, 0, false, "A.1/2", "A.1", 2, 0},     // a work program's document has no file
        {"2", &fisico, 501, 55, false, "A.1/0", "A.1", 0, 77},     // protected: keeps its own file
        {"3", &fisico, 501, 55, false, "A.1/0", "A.1", 0, 55},     // protected without file: the caller's code
        {"4", &fisico, 501, 0, false, "A/1/x/4", "A/1/x", 4, -1},  // a reference holding "/" stays whole
    };
    QSet<int> ids{40};
    QSet<int> codigos{90};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const sinc::DocumentoCreado d = sinc::Crea_Archivo_En_Carpeta(ctx, *c.fila, QString::fromUtf8(c.id), c.carpeta,
                                                                      c.codPasado, c.siguienteBis);
        ASSERT_TRUE(d.creado);
        EXPECT_EQ(d.clave, QString::fromUtf8(c.clave));
        EXPECT_FALSE(ids.contains(d.id)) << d.id;
        ids.insert(d.id);
        if (c.cod >= 0) {
            EXPECT_EQ(d.codFichero, c.cod);
        } else {
            EXPECT_FALSE(codigos.contains(d.codFichero)) << d.codFichero;
            EXPECT_GT(d.codFichero, 0);
            codigos.insert(d.codFichero);
        }
        Recordset r = local.consulta(
            QStringLiteral("SELECT REFERENCIA, BIS, CARPETA, COD_FICHERO_1, TIPO, NOMBRE, DETALLE, ORDEN, "
                           "IDDOC_DINAMICO, FECHA_PREPARADO, PROPIEDADES FROM PRO_DOCUMENTOS_FICHEROS "
                           "WHERE ID_PROYECTO = 70 AND ID = ?"),
            {d.id});
        ASSERT_FALSE(r.Eof());
        EXPECT_EQ(r.Fields(0).toString(), QString::fromUtf8(c.referencia));
        EXPECT_EQ(r.Fields(1).toInt(), c.bis);
        EXPECT_EQ(r.Fields(2).toInt(), c.carpeta);
        EXPECT_EQ(r.Fields(3).toInt(), d.codFichero);
        // Every other column as the origin holds it.
        Recordset o = admin2().consulta(
            QStringLiteral("SELECT TIPO, NOMBRE, DETALLE, ORDEN, IDDOC_DINAMICO, FECHA_PREPARADO, PROPIEDADES "
                           "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 AND ID = ?"),
            {QString::fromUtf8(c.id)});
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(r.Fields(4 + i), o.Fields(i)) << i;
    }
    // A document no longer at the origin writes nothing.
    const long long antes =
        local.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS")).valor(0, 0).toLongLong();
    EXPECT_FALSE(sinc::Crea_Archivo_En_Carpeta(ctx, fisico, QStringLiteral("99"), 501, 0, false).creado);
    EXPECT_EQ(local.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS")).valor(0, 0).toLongLong(),
              antes);
}

TEST_F(Colocacion, DescripcionDeLaFuenteActiva)
{
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, "
                       "DESCRIPCION_ACTUAL, AGNO_ACTUAL, VERSION_ACTUAL) VALUES "
                       "('B', 70, 'ACT', 1, 'Diario 2025 v2', 2025, 2), ('B', 70, 'OTRO', 0, 'Inactivo', 2025, 3), "
                       "('S', 70, 'NUL', 1, NULL, 2024, 1)"));
    struct Caso {
        int proyecto;
        const char* agno;
        int version;
        const char* descripcion;
    };
    const Caso casos[] = {
        {70, "2025", 2, "Diario 2025 v2"},
        {70, "2025", 3, ""},  // not active
        {70, "2024", 1, ""},  // no description
        {70, "2025", 9, ""},
        {71, "2025", 2, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(sinc::Dame_Descripcion_Actual(G_Conexion, c.proyecto, QString::fromUtf8(c.agno), c.version),
                  QString::fromUtf8(c.descripcion));
    }
}

}  // namespace
