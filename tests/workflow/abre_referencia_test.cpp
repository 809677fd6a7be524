#include "workflow/ui/abre_referencia.h"

#include "core/configuracion.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/mensajes.h"
#include "core/referencia_documento.h"
#include "datos_tareas.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/window_registry.h"
#include "workflow/NARO_FR_TAREAS.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace datos_tareas;

namespace {

// The lead-schedule window as a task's reference button reaches it.
class SumariaDeReferencia : public QWidget, public AperturaSumaria {
public:
    void Lanzar_Sumaria(const QString& codigo, bool recarga) override
    {
        pedida = codigo;
        recargada = recarga;
    }
    static inline QString pedida;
    static inline bool recargada = true;
};

class ReferenciaDeTarea : public BaseTareas {
protected:
    void SetUp() override
    {
        BaseTareas::SetUp();
        anterior_ = G_Path_Exportacion;
        G_Path_Exportacion = carpeta_.filePath("exportacion") + QLatin1Char('/');
        QDir().mkpath(G_Path_Exportacion);
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
        G_Path_Exportacion = anterior_;
        BaseTareas::TearDown();
    }
    QTemporaryDir carpeta_;
    QString anterior_;
};

TEST(NombreHojaExportada, SoloElNombreEnMayusculasConSuExtension)
{
    const std::pair<const char*, const char*> casos[] = {
        {"libro.xlsx", "LIBRO.XLSX"},
        {"  hoja.xls   ", "HOJA.XLS"},
        {"papel", "PAPEL.XLS"},
        {"../../etc/perfil", "PERFIL.XLS"},
        {"C:\\dir\\x.xls", "X.XLS"},
        {"", ""},
        {"..", ""},
        {"carpeta/", ""},
    };
    for (const auto& [nombre, esperado] : casos)
        EXPECT_EQ(tareas::nombreHojaExportada(QString::fromUtf8(nombre)), QString::fromUtf8(esperado)) << nombre;
}

// The reference typed in the task finds its paper in the open project, quotes and all; a stored file is
// written inside the export folder whatever its stored name; a lead schedule opens with its sign-off.
TEST_F(ReferenciaDeTarea, AbreElPapelDeLaReferencia)
{
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (71, ?, '../fuera.xlsx', 'PK')",
                  {kProyecto});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, COD_FICHERO_1, "
        "INI_PREPARADO) VALUES (501, ?, 'O''Brien 1', 7, 71, NULL), (502, ?, 'S.10', 1, NULL, 'AN'), "
        "(503, ?, 'SIN', NULL, NULL, NULL)",
        {kProyecto, kProyecto, kProyecto});
    con().ejecuta("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO) VALUES (505, ?, 'OTRO', 1)",
                  {kOtroProyecto});
    tarea(con(), "TAR_R", "A", kAna, kAna);
    con().ejecuta("UPDATE PRO_TAREAS SET CODIGO = 'O''Brien 1', REFERENCIA = 'S.10' WHERE ID = 'TAR_R'");

    auto* w = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().create("NARO_FR_TAREAS"));
    w->Abrir_Tarea({"TAR_R", "TAR", {}, false, {}});
    w->CB_Ref_1->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"La función «Hoja de cálculo» no está disponible en esta versión de VELMO."});
    QFile escrito(G_Path_Exportacion + "FUERA.XLSX");
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), QByteArray("PK"));
    EXPECT_FALSE(QFile::exists(carpeta_.filePath("fuera.xlsx")));

    mensajes::limpiar();
    WindowRegistry::instance().registerWindow("NARO_FR_SUMARIAS", [] { return new SumariaDeReferencia; });
    w->CB_Ref_2->click();
    WindowRegistry::instance().registerWindow("NARO_FR_SUMARIAS", [] { return nullptr; });
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(SumariaDeReferencia::pedida, "S.10");
    EXPECT_FALSE(SumariaDeReferencia::recargada);
    EXPECT_EQ(G_Doc_Referencia, "S.10");
    EXPECT_EQ(G_Doc_Ini_Preparado, "AN");
    for (QWidget* s : WindowRegistry::instance().findAllLoaded("NARO_FR_SUMARIAS"))
        delete s;

    const std::pair<const char*, const char*> fallos[] = {
        {"NO EXISTE", "No hemos encontrado el fichero correspondiente a esta referencia"},
        {"OTRO", "No hemos encontrado el fichero correspondiente a esta referencia"},
        {"SIN", "Error al abrir el fichero de la referencia"},
    };
    for (const auto& [ref, texto] : fallos) {
        mensajes::limpiar();
        w->TB_CODIGO->setText(QString::fromUtf8(ref));
        w->CB_Ref_1->click();
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(texto)}) << ref;
    }
}

}  // namespace
