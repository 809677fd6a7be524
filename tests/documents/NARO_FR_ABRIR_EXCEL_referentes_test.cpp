#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventana.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/referencias.h"
#include "platform/widgets/window_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Document windows as far as the opener sees them: a Tag, and the opening they are asked for.
struct Abierta {
    QString ventana, clave, ruta;
};
QList<Abierta> g_aperturas;

class HojaDePrueba : public QWidget, public AperturaHojaCalculo {
public:
    void Abrir_Documento_Excel(int id, const QString& ruta, bool) override
    {
        setProperty(kPropiedadTag, QString::number(id));
        g_aperturas.append({"NARO_FR_ABRIR_EXCEL", QString::number(id), ruta});
    }
};
class SumariaDePrueba : public QWidget, public AperturaSumaria {
public:
    void Lanzar_Sumaria(const QString& codigo, bool) override
    {
        setProperty(kPropiedadTag, codigo);
        g_aperturas.append({"NARO_FR_SUMARIAS", codigo, {}});
    }
};

class Referentes : public BaseDePrueba {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        WindowRegistry& r = WindowRegistry::instance();
        r.registerWindow("NARO_FR_ABRIR_EXCEL", [] { return new HojaDePrueba; });
        r.registerWindow("NARO_FR_SUMARIAS", [] { return new SumariaDePrueba; });
        r.registerWindow("NARO_FR_PARRAFOS", [] { return new QWidget; });
        G_Proyecto.ID = "7";
        G_Path_Exportacion = carpeta.path() + "/";
        con().ejecuta(
            "INSERT INTO PRO_FICHEROS (ID_PROYECTO, ID, NOMBRE, FICHERO) VALUES "
            "(7, 57, 'PAPEL.XLSX', 'bytes57'), (7, 58, '../../fuera.xlsx', 'bytes58'), "
            "(8, 59, 'OTRO.XLSX', 'bytes59')");
        g_aperturas.clear();
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID IN (57, 58, 59)");
        BaseDePrueba::TearDown();
    }
    static QWidget* cargada(const QString& ventana, const QString& clave)
    {
        QWidget* w = WindowRegistry::instance().create(ventana);
        w->setProperty(kPropiedadTag, clave);
        return w;
    }
};

TEST_F(Referentes, EncuentraUnaVentanaPorTipoYClave)
{
    cargada("NARO_FR_PARRAFOS", "57");
    cargada("NARO_FR_PARRAFOS", "");
    EXPECT_FALSE(Esta_Formulario_Abierto("NARO_FR_ABRIR_EXCEL", "57", false)) << "same number, other kind";
    EXPECT_TRUE(Esta_Formulario_Abierto("NARO_FR_PARRAFOS", "57", true));
    EXPECT_FALSE(Esta_Formulario_Abierto("NARO_FR_PARRAFOS", "", false)) << "an empty key is never open";
    EXPECT_FALSE(Esta_Formulario_Abierto("NARO_FR_PARRAFOS", "57 ", false));
}

TEST_F(Referentes, AbreElOtroExtremoUnaVez)
{
    const auto extremo = [](const QString& tipo, const QString& clave) {
        return referencias::cadenaExtremo(2, {tipo, "VALOR", 1, 2, 3, clave, "v", {}});
    };
    struct Caso {
        const char* nombre;
        QString extremo;
        bool resultado;
        QStringList aperturas;  // "window|key|file name|bytes"
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"hoja guardada", extremo("EXC", "57"), true, {"NARO_FR_ABRIR_EXCEL|57|PAPEL.XLSX|bytes57"}, {}},
        {"hoja ya abierta", extremo("EXC", "57"), true, {}, {}},
        {"nombre con ruta", extremo("EXC", "58"), true, {"NARO_FR_ABRIR_EXCEL|58|fuera.xlsx|bytes58"}, {}},
        {"fichero de otro proyecto", extremo("EXC", "59"), false, {}, {"Error en ficheros de proyecto al abrir"}},
        {"sumaria", extremo("SUM", "A1"), true, {"NARO_FR_SUMARIAS|A1||"}, {}},
        {"otra sumaria", extremo("SUM", "A2"), true, {"NARO_FR_SUMARIAS|A2||"}, {}},
        {"sumaria ya abierta", extremo("SUM", "A1"), true, {}, {}},
        {"documento dinamico", extremo("DINAMICO", "57"), true, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        g_aperturas.clear();
        mensajes::limpiar();
        EXPECT_EQ(Abrir_Documento_Referente(c.extremo), c.resultado);
        QStringList hechas;
        for (const Abierta& a : g_aperturas) {
            QFile f(a.ruta);
            const QString bytes = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
            EXPECT_TRUE(a.ruta.isEmpty() || QFileInfo(a.ruta).absolutePath() == QDir(carpeta.path()).absolutePath());
            hechas << a.ventana + "|" + a.clave + "|" + QFileInfo(a.ruta).fileName() + "|" + bytes;
        }
        EXPECT_EQ(hechas, c.aperturas);
        EXPECT_EQ(mensajes::textos(), c.mensajes);
    }
    EXPECT_FALSE(QFile::exists(carpeta.path() + "/../../fuera.xlsx"));
}

TEST(ExtremoAAbrir, AbreElExtremoEnElOtroDocumento)
{
    const QString r = "1$EXC$VALOR$1$12$3$57$7$%2$EXC$VALOR$2$4$5$58$7";
    const QString dentro = "1$EXC$VALOR$1$12$3$57$7$%2$EXC$VALOR$2$4$5$57$7";
    EXPECT_EQ(referencias::extremoAAbrir(r, "57"), "2$EXC$VALOR$2$4$5$58$7");
    EXPECT_EQ(referencias::extremoAAbrir(r, "58"), "1$EXC$VALOR$1$12$3$57$7$");
    EXPECT_EQ(referencias::extremoAAbrir(dentro, "57"), "1$EXC$VALOR$1$12$3$57$7$");
}

}  // namespace
