// The library loader on Access files written by the tests' own Jet 4 writer: the rows it makes of the
// source records, a load run twice, and files it cannot take, which leave the library as it was.
#include "support/db/base_prueba.h"
#include "support/escritor_mdb.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "core/utilidades.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/multi_column_combo.h"
#include "programs/NARO_FR_LANZA_PROGRAMAS.h"
#include "programs/biblioteca.h"
#include "programs/cargador_access.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString kSeccion = QStringLiteral("§");

QVector<std::pair<QVariant, QVariant>> registrosDePrueba()
{
    return {{QStringLiteral("Caja"), QStringLiteral("Arquear la caja")},
            {QStringLiteral("Caja"), QStringLiteral("Revisar vales") + kSeccion + QStringLiteral("y justificantes")},
            {QVariant(), QVariant()},
            {QStringLiteral("Bancos"), QString(120, QLatin1Char('x'))}};
}

escritor_mdb::Tabla planTrabajo(const QVector<std::pair<QVariant, QVariant>>& registros)
{
    escritor_mdb::Tabla t;
    t.nombre = QStringLiteral("PLAN_TRABAJO");
    t.columnas = {{QStringLiteral("NUMERO"), escritor_mdb::Tipo::Largo},
                  {QStringLiteral("BLOQUE"), escritor_mdb::Tipo::Texto, 100},
                  {QStringLiteral("PROCEDIMIENTO"), escritor_mdb::Tipo::Memo}};
    int n = 0;
    for (const auto& [b, p] : registros)
        t.filas.append({++n, b, p});
    return t;
}

QString filasLibreria()
{
    Recordset rs = G_Conexion.consulta(
        "SELECT ORDEN, TIPO, DESCRIPCION, REFERENCIA, USUARIO FROM USU_PROGRAMAS "
        "WHERE COD_GRUPO = 'G_PRO_TALVIR' AND ID = 'PROGRAMA_TALVIR' ORDER BY ORDEN");
    QStringList v;
    for (; !rs.Eof(); rs.MoveNext())
        v << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString().left(12).trimmed(),
                      rs.Fields(3).toString(), rs.Fields(4).toString());
    return v.join(QLatin1Char('|'));
}

class Cargador : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borra();
    }
    void TearDown() override
    {
        borra();
        qunsetenv("VELMO_INI");
        BaseDePrueba::TearDown();
    }
    static void borra()
    {
        con().ejecuta("DELETE FROM USU_PROGRAMAS WHERE COD_GRUPO = 'G_PRO_TALVIR'");
        con().ejecuta("DELETE FROM USU_PROGRAMAS_GRUPOS WHERE COD_GRUPO = 'G_PRO_TALVIR'");
    }
    QTemporaryDir carpeta_;
};

}  // namespace

TEST(FilasDelPlan, BloquesProcedimientosYNumeracion)
{
    const QVector<programas::FilaBiblioteca> f = programas::filasDelPlan(registrosDePrueba());
    QStringList resumen;
    for (const programas::FilaBiblioteca& r : f)
        resumen << QStringLiteral("%1 %2 %3").arg(r.orden).arg(r.tipo, r.descripcion.left(10));
    EXPECT_EQ(resumen, QStringList({"0 CABPROC1 Descripció", "2 BLOQUE Caja", "3 PROC1 Arquear la",
                                    "4 PROC1 Revisar va", "5 PROC1 ", "6 BLOQUE Bancos", "7 PROC1 xxxxxxxxxx"}));
    EXPECT_EQ(f[0].texto, "Descripción del procedimiento");
    EXPECT_EQ(f[3].texto, "Revisar vales\r\ny justificantes");
    EXPECT_TRUE(f[4].texto.isEmpty());
    EXPECT_EQ(f[6].descripcion.size(), 100);
    EXPECT_EQ(f[6].texto.size(), 120);
    // A block row is rich text whose visible text is the block's name.
    EXPECT_TRUE(f[1].texto.startsWith("{\\rtf"));
    EXPECT_TRUE(f[1].texto.contains("Verdana"));
    EXPECT_EQ(rtf::plainText(f[1].texto).trimmed(), "Caja");
    // An empty source gives the header alone.
    EXPECT_EQ(programas::filasDelPlan({}).size(), 1);
}

TEST_F(Cargador, DosCargasDelMismoFicheroDanLasMismasFilas)
{
    const QString ruta = carpeta_.filePath("Programas.mdb");
    escritor_mdb::escribe(ruta, {planTrabajo(registrosDePrueba())});
    EXPECT_EQ(programas::cargaProgramaAccess(con(), ruta), 7);
    const QString primera = filasLibreria();
    EXPECT_EQ(primera.count('|'), 6);
    EXPECT_TRUE(primera.startsWith("0 CABPROC1 Descripción 1000 VELMO|2 BLOQUE Caja 1000 VELMO"))
        << primera.toStdString();
    EXPECT_EQ(programas::cargaProgramaAccess(con(), ruta), 7);
    EXPECT_EQ(filasLibreria(), primera);
    EXPECT_EQ(contarFilas("USU_PROGRAMAS_GRUPOS", "COD_GRUPO = 'G_PRO_TALVIR' AND BLOQUEO_SISTEMA = 0"), 1);
    // The tree of the group shows its blocks and procedures.
    EXPECT_EQ(programas::arbol(con(), "G_PRO_TALVIR", 0, 1).size(), 6);

    // A file with no PLAN_TRABAJO, one whose PLAN_TRABAJO is empty, one that is not an Access file, and one
    // that is missing: refused, with the program loaded before left whole.
    const QString vacia = carpeta_.filePath("vacia.mdb");
    escritor_mdb::escribe(vacia, {planTrabajo({})});
    const QString otra = carpeta_.filePath("otra.mdb");
    escritor_mdb::Tabla t = planTrabajo({{QStringLiteral("Z"), QStringLiteral("z")}});
    t.nombre = QStringLiteral("OTRA");
    escritor_mdb::escribe(otra, {t});
    const QString basura = carpeta_.filePath("basura.mdb");
    QFile b(basura);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(8192, 'x'));
    b.close();
    for (const QString& r : {vacia, otra, basura, carpeta_.filePath("no_existe.mdb")}) {
        EXPECT_THROW(programas::cargaProgramaAccess(con(), r), ErrorEjecucion) << r.toStdString();
        EXPECT_EQ(filasLibreria(), primera);
    }
}

// The loader button takes its file from the settings and shows the loaded group.
TEST_F(Cargador, ElBotonTomaElFicheroDeLaConfiguracion)
{
    const QString ruta = carpeta_.filePath("plan.mdb");
    escritor_mdb::escribe(ruta, {planTrabajo(registrosDePrueba())});
    const QString ini = carpeta_.filePath("VELMO.INI");
    qputenv("VELMO_INI", ini.toUtf8());
    Escribe_INI(SECCION_DATOS_LOCALES, QStringLiteral("Path_Programas_Access"), ruta, ini);
    EXPECT_EQ(programas::rutaProgramasAccess(), ruta);
    NARO_FR_LANZA_PROGRAMAS w;
    w.Command1->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(filasLibreria().count('|'), 6);
    EXPECT_EQ(w.filas().size(), 6);

    Escribe_INI(SECCION_DATOS_LOCALES, QStringLiteral("Path_Programas_Access"), carpeta_.filePath("falta.mdb"), ini);
    w.Command1->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Error al abrir la base de datos"}));
}
