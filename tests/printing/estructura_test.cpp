#include "ayudas.h"
#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/NARO_FR_IMPRESION_ESTRUCTURA.h"
#include "printing/estructura.h"

#include <QApplication>
#include <QPushButton>

using namespace estructura;

namespace {

class Estructura : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        // The suite may run more than once in one binary (repeated runs): it starts from its own rows only.
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO IN (950, 951, 952, 953)"));
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO IN (950, 951, 952, 953)"));
        ASSERT_EQ(
            BD_Datos::Ejecuta_SQL(QStringLiteral(
                "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, PADRE, REFERENCIA, NOMBRE, FECHA_FIN) VALUES "
                "(1, 950, 0, 'A', 'Carpeta A', '2222-12-31'),"
                "(2, 950, 1, 'A.1', 'Subcarpeta', '2222-12-31'),"
                "(3, 950, 2, NULL, 'Nieta', '2222-12-31'),"
                "(4, 950, 0, 'Z', 'Cerrada', '2010-12-31'),"
                "(1, 951, 0, 'O', 'Otro proyecto', '2222-12-31'),"
                "(0, 952, 0, 'R', 'Raiz de si misma', '2222-12-31'),"
                "(5, 953, 0, 'B', 'Segunda', '2222-12-31'), (6, 953, 0, 'A', 'Primera', '2222-12-31')")),
            0);
        ASSERT_EQ(BD_Datos::Ejecuta_SQL(QStringLiteral(
                      "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, CARPETA, REFERENCIA, NOMBRE) VALUES "
                      "(101, 950, 1, 'A-1', 'Memoria'), (102, 950, 1, 'A-2', 'Balance'),"
                      "(103, 950, 3, NULL, 'Sin referencia'), (104, 951, 1, 'X', 'Ajeno')")),
                  0);
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET ORDEN = 2 WHERE ID = 5 AND ID_PROYECTO = 953"));
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET ORDEN = 1 WHERE ID = 6 AND ID_PROYECTO = 953"));
        ASSERT_EQ(
            BD_Datos::Ejecuta_SQL(QStringLiteral(
                "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, CARPETA, REFERENCIA, NOMBRE, ORDEN) VALUES "
                "(111, 953, 6, 'A-2', 'Segundo', 2), (112, 953, 6, 'A-1', 'Primero', 1),"
                "(113, 953, NULL, 'S', 'Suelto', 1), (114, 953, 0, 'R', 'En la raiz', 2),"
                "(115, 953, 77, 'P', 'De una carpeta borrada', 3), (116, 953, 5, 'B-1', 'Otro', 1)")),
            0);
    }
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Proyecto = DatosProyecto{};
        G_Usuario.ID = QStringLiteral("1");
        Limpia_Datos_Impresion();
    }
    void TearDown() override
    {
        for (NARO_FR_IMPRESION* p : ventanasImpresion())
            delete p;
        BaseDePrueba::TearDown();
    }
    // The print windows open now; every test starts with none.
    static QList<NARO_FR_IMPRESION*> ventanasImpresion()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<NARO_FR_IMPRESION*> lista;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<NARO_FR_IMPRESION*>(w))
                lista << p;
        return lista;
    }
};

}  // namespace

TEST_F(Estructura, CadaCarpetaConSusDocumentosYLuegoSusSubcarpetas)
{
    QStringList filas;
    for (const EntradaEstructura& e : Carga_Carpetas_Estructura(950))
        filas << e.TIPO + QLatin1Char('|') + textoFila(e);
    const QString blancos(19, QLatin1Char(' '));
    // The closed folder is listed; the order among roots is the server's, so it is compared as a set there.
    ASSERT_EQ(filas.size(), 7);
    const QStringList rama{QStringLiteral("C|A-Carpeta A"),
                           QStringLiteral("F|") + blancos + QStringLiteral("A-1 - Memoria"),
                           QStringLiteral("F|") + blancos + QStringLiteral("A-2 - Balance"),
                           QStringLiteral("C|A.1-Subcarpeta"),
                           QStringLiteral("C|-Nieta"),
                           QStringLiteral("F|") + blancos + QStringLiteral(" - Sin referencia")};
    const int inicio = filas.indexOf(QStringLiteral("C|A-Carpeta A"));
    ASSERT_GE(inicio, 0);
    QStringList documentos = filas.mid(inicio + 1, 2);
    documentos.sort();
    EXPECT_EQ(documentos, rama.mid(1, 2));
    EXPECT_EQ(filas.mid(inicio + 3, 3), rama.mid(3));
    EXPECT_TRUE(filas.contains(QStringLiteral("C|Z-Cerrada")));
}

// As the project's tree: folders and documents by their order, and every document listed, those in no
// folder (or in one that is gone) last.
TEST_F(Estructura, OrdenDelArbolYDocumentosFueraDeCarpeta)
{
    QStringList filas;
    for (const EntradaEstructura& e : Carga_Carpetas_Estructura(953))
        filas << e.TIPO + QLatin1Char('|') + textoFila(e).trimmed();
    EXPECT_EQ(filas, QStringList({"C|A-Primera", "F|A-1 - Primero", "F|A-2 - Segundo", "C|B-Segunda", "F|B-1 - Otro",
                                  "F|S - Suelto", "F|R - En la raiz", "F|P - De una carpeta borrada"}));
}

// The system folders show their name, as the project's tree does, never the program's internal reference.
TEST(EstructuraTexto, CarpetasDelSistemaPorSuNombre)
{
    struct Caso {
        EntradaEstructura e;
        const char* texto;
    };
    const Caso casos[] = {
        {{1, QStringLiteral("$%&"), QStringLiteral("SIN CLASIFICAR"), QStringLiteral("C")}, "SIN CLASIFICAR"},
        {{2, QStringLiteral("$%&"), QStringLiteral("CONFLICTOS"), QStringLiteral("C")}, "CONFLICTOS"},
        {{3, QStringLiteral("A"), QStringLiteral("Carpeta A"), QStringLiteral("C")}, "A-Carpeta A"},
        {{4, QString(), QStringLiteral("Nieta"), QStringLiteral("C")}, "-Nieta"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoFila(c.e), QString::fromUtf8(c.texto));
}

TEST_F(Estructura, CarpetaQueEsSuPropioPadreNoSeRecorreSinFin)
{
    const auto lista = Carga_Carpetas_Estructura(952);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().NOMBRE, QStringLiteral("Raiz de si misma"));
    EXPECT_TRUE(Carga_Carpetas_Estructura(999).isEmpty());
}

TEST_F(Estructura, VentanaMuestraLaListaYLaImprime)
{
    Transaccion t(con());  // the configuration's output goes back when the transaction rolls back
    BD_Datos::Ejecuta_SQL(QStringLiteral("UPDATE USU_IMPRESION_CONFIGURACION SET IMP_SALIDA_IMPRESORA = 0"));
    G_Proyecto.ID = QStringLiteral("950");
    ASSERT_TRUE(ventanasImpresion().isEmpty());
    auto* v = new NARO_FR_IMPRESION_ESTRUCTURA;
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Estructura de datos de proyecto."));
    EXPECT_EQ(v->GRD->rows(), 7);
    EXPECT_EQ(v->Lista_Estructura().size(), 7);
    v->CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(QLatin1Char('|')).toStdString();
    const QList<NARO_FR_IMPRESION*> nuevas = ventanasImpresion();
    ASSERT_EQ(nuevas.size(), 1);
    NARO_FR_IMPRESION* impresion = nuevas.first();
    EXPECT_TRUE(impresion->isVisible());
    const auto& d = impresion->trabajo().documento();
    ASSERT_EQ(d.paginas(), 1);
    EXPECT_EQ(d.orientacion(), impresion::Orientacion::Vertical);
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("  Estructura de datos de proyecto.")));
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("A-Carpeta A")));
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("Pag.: 1/1")));
    delete v;
}

TEST_F(Estructura, UsuarioCeroNoImprimeYLoDice)
{
    G_Proyecto.ID = QStringLiteral("950");
    G_Usuario.ID = QStringLiteral("0");
    auto* v = new NARO_FR_IMPRESION_ESTRUCTURA;
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(),
              (QStringList{QStringLiteral("Falta completar elementos de impresión."),
                           QStringLiteral("Error al imprimir listado de estructura de datos de proyecto."),
                           QStringLiteral("Error al imprimir tabla."),
                           QStringLiteral("Error al imprimir estructura de datos de proyecto.")}));
    for (NARO_FR_IMPRESION* p : ventanasImpresion())
        EXPECT_FALSE(p->isVisible());
    delete v;
}
