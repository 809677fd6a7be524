#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"

#include "core/mensajes.h"

namespace {

const char* const kTablasDelProyecto[] = {
    "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS",        "PRO_FICHEROS", "PRO_ENLACES_DOCUMENTOS",
    "PRO_REFERENCIAS",         "PRO_DATOS_DOCUMENTOS_DINAMICOS", "PRO_TAREAS",   "PRO_PROGRAMAS_SEL",
    "PRO_CONTROLES",           "PRO_RIESGOS_CONTROLES",          "PRO_RIESGOS",  "PRO_SINCRONIZACION",
};

QByteArray bytesDeFichero(int semilla, int largo)
{
    QByteArray b(largo, '\0');
    for (int i = 0; i < largo; ++i)
        b[i] = static_cast<char>((i * 131 + semilla * 7) % 256);
    return b;
}

// A project on the server with an element of every kind the documents and records transfers move, moved to
// this machine and back through whole runs.
class IdaYVuelta : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        for (const char* t : kTablasDelProyecto)
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        creaProyecto(70);
        enAmbas(QStringLiteral("UPDATE USU_PROYECTOS SET ID_SISTEMA_REF = 3 WHERE ID = 70"));
        Conexion& s = admin2();
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE, PADRE) "
                           "VALUES (1, 70, 'A', 1, 'Activo', 0), (2, 70, '$%&', 1, 'SIN CLASIFICAR', 0), "
                           "(3, 70, 'A.1', 2, 'Caja', 1)"));
        const auto documento = [&](int id, const char* ref, int tipo, const char* dinamico, const char* nombre,
                                   const QVariant& detalle, const QVariant& fichero) {
            s.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                                     "IDDOC_DINAMICO, NOMBRE, DETALLE, CARPETA, ESTADO, COD_FICHERO_1) "
                                     "VALUES (?, 70, ?, 0, ?, ?, ?, ?, 3, 2, ?)"),
                      {id, QString::fromLatin1(ref), tipo, QString::fromLatin1(dinamico), QString::fromUtf8(nombre),
                       detalle, fichero});
        };
        documento(11, "R.1", 2, "DIN-F", "Arqueo", QVariant(), 3);
        documento(12, "D.1", 1, "DIN", "Carta", QVariant(), QVariant());
        documento(13, "V.1", 13, "", "Vinculado", QVariant(), 4);
        documento(14, "P1(1)", 4, "", "Ver", QStringLiteral("G$P1"), QVariant());
        s.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (3, 70, 'a.pdf', "
                                 "?), (4, 70, 'v.xlsx', ?)"),
                  {bytesDeFichero(1, 250000), bytesDeFichero(2, 9000)});
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, TIPO, "
                           "ID_DOC) VALUES (70, 'DIN-F', 1, 'O', 'RIESGO', '5')"));
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, "
                           "PROPIEDAD, VALOR) VALUES (70, 'DIN', 1, 'O', 'VALUE', 'respuesta')"));
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN) "
                           "VALUES (70, 'G', 'P1', 1)"));
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_TAREAS (PROYECTO, ID, PROGRAMA, NOMBRE) VALUES "
                           "(70, 'TAR(G&P1&001)', 'G&P1&001', 'Cuadrar caja'), (70, 'TAR7', NULL, 'Pedir extractos')"));
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (5, 70, 'Fraude')"));
        s.ejecuta(
            QStringLiteral("INSERT INTO PRO_CONTROLES (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (6, 70, 'Arqueo')"));
        mensajes::guion();
        mensajes::limpiar();
    }

    // The element rows of the project as the grid lists them from `origen` (documents by their ID there), each
    // asked for as master.
    static sinc::Filas elementos(Conexion& origen)
    {
        struct E {
            const char* grupo;
            const char* codigo;
            const char* nombre;
            const char* referencia;
            QString clave;
        };
        const E es[] = {
            {"GRUPO_DOCUMENTOS", "DOCUMENTOS_DINAMICOS", "Carta", "D.1/0", QStringLiteral("12")},
            {"GRUPO_DOCUMENTOS", "DOCUMENTOS_FISICOS", "Arqueo", "R.1/0", QStringLiteral("11")},
            {"GRUPO_DOCUMENTOS_VINCULADOS", "DOCUMENTOS_VINCULADOS", "Vinculado", "V.1/0", QStringLiteral("13")},
            {"GRUPO_PROGRAMAS_TAREAS", "TAREAS_PROGRAMAS", "G$P1", "P1(1)/0", QStringLiteral("14")},
            {"GRUPO_TAREAS_PUNTOS", "TAREAS_PUNTOS", "Pedir extractos", "TAR7", QStringLiteral("TAR7")},
            {"GRUPO_RIESGOS", "RIESGOS", "Fraude", "", QStringLiteral("5")},
            {"GRUPO_CONTROLES", "CONTROLES", "Arqueo", "", QStringLiteral("6")},
        };
        sinc::Filas f;
        for (const E& e : es) {
            sinc::FilaElemento x;
            x.grupos = QString::fromUtf8(e.nombre);
            x.referencia = QString::fromLatin1(e.referencia);
            x.grupoElemento = QString::fromLatin1(e.grupo);
            x.codigoElemento = QString::fromLatin1(e.codigo);
            x.referenciaFichero = e.clave;
            if (*e.referencia && QLatin1String(e.grupo) != QLatin1String("GRUPO_TAREAS_PUNTOS"))
                x.referenciaFichero =
                    origen
                        .consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 AND "
                                                 "CONCAT(REFERENCIA, '/', BIS) = ?"),
                                  {x.referencia})
                        .valor(0, 0)
                        .toString();
            x.estado = QStringLiteral("M");
            x.master = true;
            f.push_back(x);
        }
        return f;
    }

    struct Conexiones {
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
    };

    static sinc::Resultado ejecuta(bool importar, sinc::Filas f,
                                   const std::function<void(sinc::Ejecucion&)>& ajuste = {})
    {
        Conexiones c;
        sinc::Ejecucion e;
        e.ctx = {importar ? &c.servidor : &c.local, importar ? &c.local : &c.servidor, 70, importar,
                 QStringLiteral("ANA")};
        // The project is on both sides; the master data that every import brings have their own tests.
        e.procedimientos.copiaProyecto = nullptr;
        if (ajuste)
            ajuste(e);
        return sinc::Proceso_Sincronizar(e, f);
    }

    // What a side holds of the project's tables, as the server sums it.
    static QStringList huella(Conexion& c)
    {
        QStringList h;
        for (const char* t : kTablasDelProyecto)
            h << c.consulta(QStringLiteral("CHECKSUM TABLE ") + QLatin1String(t)).valor(0, 1).toString();
        return h;
    }

    static QByteArray fichero(Conexion& c, const char* referencia)
    {
        return c
            .consulta(
                QStringLiteral("SELECT F.FICHERO FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_FICHEROS F ON "
                               "F.ID_PROYECTO = D.ID_PROYECTO AND F.ID = D.COD_FICHERO_1 WHERE D.ID_PROYECTO = 70 "
                               "AND D.REFERENCIA = ? AND D.BIS = 0"),
                {QString::fromLatin1(referencia)})
            .valor(0, 0)
            .toByteArray();
    }

    static QString valor(Conexion& c, const QString& sql) { return c.consulta(sql).valor(0, 0).toString(); }
};

// To this machine and back, with an edit on each side and a risk created on each under the same ID.
TEST_F(IdaYVuelta, ProyectoAlPortatilYDeVuelta)
{
    ASSERT_EQ(ejecuta(true, elementos(admin2())), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    Conexion& l = G_Conexion;
    Conexion& s = admin2();
    for (const char* ref : {"R.1", "V.1"}) {
        SCOPED_TRACE(ref);
        EXPECT_FALSE(fichero(l, ref).isEmpty());
        EXPECT_TRUE(fichero(l, ref) == fichero(s, ref));
    }
    EXPECT_EQ(
        valor(l, QStringLiteral("SELECT GROUP_CONCAT(NOMBRE ORDER BY NIVEL, NOMBRE) FROM PRO_DOCUMENTOS_CARPETAS")),
        QStringLiteral("Activo,SIN CLASIFICAR,Caja"));
    EXPECT_EQ(valor(l, QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_DOCUMENTOS_CARPETAS C "
                                      "ON C.ID_PROYECTO = D.ID_PROYECTO AND C.ID = D.CARPETA AND C.NOMBRE = 'Caja'")),
              QStringLiteral("4"));
    EXPECT_EQ(valor(l, QStringLiteral("SELECT GROUP_CONCAT(DISTINCT ESTADO) FROM PRO_DOCUMENTOS_FICHEROS")),
              QStringLiteral("2"));  // signed off at the origin, signed off here
    EXPECT_EQ(valor(l, QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM PRO_TAREAS")),
              QStringLiteral("TAR(G&P1&001),TAR7"));
    EXPECT_EQ(valor(l, QStringLiteral("SELECT VALOR FROM PRO_DATOS_DOCUMENTOS_DINAMICOS")),
              QStringLiteral("respuesta"));
    EXPECT_EQ(valor(l, QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ESTADO = 'M'")),
              QStringLiteral("7"));
    EXPECT_EQ(valor(s, QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ESTADO = 'M'")),
              QStringLiteral("0"));

    // On the laptop: a new file version and a changed risk, and a new risk; on the server another new risk,
    // under the same ID.
    const QByteArray nuevo = bytesDeFichero(9, 180001);
    l.ejecuta(QStringLiteral("UPDATE PRO_FICHEROS F JOIN PRO_DOCUMENTOS_FICHEROS D ON F.ID = D.COD_FICHERO_1 "
                             "SET F.FICHERO = ? WHERE D.REFERENCIA = 'R.1'"),
              {nuevo});
    l.ejecuta(QStringLiteral("UPDATE PRO_RIESGOS SET DESCRIPCION_CORTA = 'Fraude en caja' WHERE ID = 5"));
    l.ejecuta(QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (20, 70, 'Stock')"));
    s.ejecuta(QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (20, 70, 'Ventas')"));

    sinc::Filas vuelta = elementos(G_Conexion);
    vuelta.push_back(vuelta[5]);
    vuelta.back().referenciaFichero = QStringLiteral("20");
    mensajes::responder(Boton::Si);  // the export's question
    ASSERT_EQ(ejecuta(false, vuelta), sinc::Resultado::Confirmada) << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(fichero(s, "R.1") == nuevo);
    EXPECT_TRUE(fichero(s, "V.1") == fichero(l, "V.1"));
    EXPECT_EQ(valor(s, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', DESCRIPCION_CORTA) ORDER BY ID) FROM "
                                      "PRO_RIESGOS")),
              QStringLiteral("5:Fraude en caja,20:Ventas,21:Stock"));
    EXPECT_EQ(valor(l, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', DESCRIPCION_CORTA) ORDER BY ID) FROM "
                                      "PRO_RIESGOS")),
              QStringLiteral("5:Fraude en caja,21:Stock"));
    // Nothing doubled on the server: its folders and documents are the ones it had.
    EXPECT_EQ(valor(s, QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS")), QStringLiteral("3"));
    EXPECT_EQ(valor(s, QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS")), QStringLiteral("4"));
    EXPECT_EQ(valor(s, QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ESTADO = 'M'")),
              QStringLiteral("8"));
}

// The destination's link cut inside the transfer of each kind: the run fails and both sides are as before,
// the folders it had created included.
TEST_F(IdaYVuelta, CorteEnCadaTipoDejaAmbosLadosEnteros)
{
    for (bool importar : {true, false}) {
        if (!importar) {
            // Export what a first import brought.
            ASSERT_EQ(ejecuta(true, elementos(admin2())), sinc::Resultado::Confirmada);
            G_Conexion.ejecuta(QStringLiteral("UPDATE PRO_RIESGOS SET DESCRIPCION_CORTA = 'Editado'"));
        }
        for (const sinc::FilaElemento& objetivo : elementos(admin2())) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(importar ? "importar" : "exportar", objetivo.codigoElemento).toStdString());
            const QStringList servidor = huella(admin2());
            const QStringList local = huella(G_Conexion);
            mensajes::limpiar();
            if (!importar)
                mensajes::responder(Boton::Si);  // the export's question
            mensajes::responder(Boton::Ignorar);  // the handler's dialogue on the lost connection
            const sinc::Resultado r =
                ejecuta(importar, elementos(importar ? admin2() : G_Conexion), [&](sinc::Ejecucion& e) {
                    auto& t = e.procedimientos.traspasos[objetivo.codigoElemento];
                    t = [t, importar](sinc::Contexto& ctx, const sinc::FilaElemento& f, sinc::MarcasEjecucion& m) {
                        corta(*ctx.destino, !importar);
                        return t(ctx, f, m);
                    };
                });
            EXPECT_EQ(r, sinc::Resultado::Fallida);
            EXPECT_EQ(huella(admin2()), servidor);
            EXPECT_EQ(huella(G_Conexion), local);
            Conexiones c;
            EXPECT_TRUE(preparadas(c.servidor).isEmpty());
            EXPECT_TRUE(preparadas(c.local).isEmpty());
        }
    }
}

}  // namespace
