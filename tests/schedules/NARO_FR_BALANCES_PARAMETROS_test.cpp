#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventana.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "schedules/NARO_FR_BALANCES_PARAMETROS.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

void registrarVentanas_schedules();

namespace {

class VentanaParametros : public DatosSumarias {
protected:
    void SetUp() override
    {
        DatosSumarias::SetUp();
        registrarVentanas_schedules();
        abreProyecto();
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (90, 91)");
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL, PROYECTO_PADRE) VALUES "
            "(91, 'P91', 'PS', 90), (90, 'P90', 'PS', 0)");
        asiento(kAnterior, 2024, 2, 1, "57000001", "1.00", "0");
        asiento(kProyecto, 2025, 1, 1, "57000001", "2.00", "0");
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (auto* v = qobject_cast<Ventana*>(w))
                v->Descargar();  // what a test left unsaved goes without a question
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (90, 91)");
        DatosSumarias::TearDown();
    }
    static NARO_FR_BALANCES_PARAMETROS* abre()
    {
        auto* w =
            static_cast<NARO_FR_BALANCES_PARAMETROS*>(WindowRegistry::instance().create("NARO_FR_BALANCES_PARAMETROS"));
        w->show();
        return w;
    }
    // Highlights the version row of that project, year and version.
    static void elige(NARO_FR_BALANCES_PARAMETROS* w, int proyecto, int agno, int version)
    {
        for (int r = 1; r < w->GRD_Ver->rows(); ++r)
            if (w->GRD_Ver->text(r, 3).toInt() == proyecto && w->GRD_Ver->text(r, 0).toInt() == agno &&
                w->GRD_Ver->text(r, 1).toInt() == version) {
                w->GRD_Ver->setCurrentCell(r, 0);
                return;
            }
        ADD_FAILURE() << "no version " << proyecto << "/" << agno << "/" << version;
    }
};

}  // namespace

// Sources chosen from the versions (the current-year final one only of this project), stored with the model
// and the documents generated; the window closes and shows the stored sources when opened again.
TEST_F(VentanaParametros, ElegirFuentesGuardarYGenerar)
{
    con().ejecuta("UPDATE PRO_CON_BALANCES_CAB SET DESCRIPCION = 'Balance de trabajo' WHERE CODIGO = 'M2'");
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    EXPECT_TRUE(w->fuentesElegidas()[0].vacia());
    EXPECT_EQ(w->CBB_BALANCE->columnValue(2), "M2");  // the active model
    EXPECT_EQ(w->CBB_BALANCE->currentText(), "Balance de trabajo") << "shown by its description, not its code";
    elige(w, kAnterior, 2024, 2);
    w->CB_Abajo[0]->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Esta versión de datos debe ser del proyecto actual."});
    EXPECT_TRUE(w->fuentesElegidas()[0].vacia());
    w->CB_Abajo[2]->click();
    elige(w, kProyecto, 2025, 1);
    w->CB_Abajo[0]->click();
    EXPECT_EQ(w->fuentesElegidas()[0], (fuentes_datos::Fuente{"91", "Diario", "2025", "1", "31/12/2025"}));
    // The versions and the chosen sources show the projects by their codes, never by their numbers.
    for (int r = 1; r < w->GRD_Ver->rows(); ++r)
        EXPECT_EQ(w->GRD_Ver->displayText(r, 3), "P" + w->GRD_Ver->text(r, 3));
    EXPECT_EQ(w->GRD_Actual_Finales->displayText(0, 0), "P91");
    EXPECT_EQ(w->GRD_Anterior_Finales->displayText(0, 0), "P90");
    w->CB_Abajo[1]->click();
    w->CB_Arriba[1]->click();
    EXPECT_TRUE(w->fuentesElegidas()[1].vacia());

    mensajes::limpiar();
    w->CB_Generar_BS->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Documentos generados"});
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_PARAMETROS").isEmpty());
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS",
                          "ID_PROYECTO = 91 AND ACTIVO = 1 AND COD_BALANCE = 'M2' AND ID_PROYECTO_ANTERIOR = 90 "
                          "AND AGNO_PRELIMINAR_ACTUAL IS NULL"),
              1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 91 AND REFERENCIA IN ('100', '4100')"), 2);

    NARO_FR_BALANCES_PARAMETROS* otra = abre();
    EXPECT_EQ(otra->fuentesElegidas()[2], (fuentes_datos::Fuente{"90", "Diario", "2024", "2", "31/12/2025"}));
    EXPECT_EQ(otra->GRD_Anterior_Finales->displayText(0, 0), "P90");
}

// Sources chosen and not stored: "Salir" and the close box ask first, No (the default) keeping the choice;
// as loaded, or once stored, they close at once.
TEST_F(VentanaParametros, FuentesElegidasSinGuardarPreguntanAntesDeSalir)
{
    configura();
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    const QPointer<NARO_FR_BALANCES_PARAMETROS> vive(w);
    ASSERT_FALSE(w->eleccionSinGuardar());
    w->CB_Arriba[2]->click();
    ASSERT_TRUE(w->fuentesElegidas()[2].vacia());
    for (const bool cajaDeCierre : {false, true}) {
        mensajes::limpiar();
        if (cajaDeCierre)
            w->close();
        else
            w->CB_SALIR->click();
        QApplication::processEvents();
        ASSERT_TRUE(vive);
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
        EXPECT_TRUE(w->fuentesElegidas()[2].vacia());
    }
    mensajes::limpiar();
    EXPECT_TRUE(w->Guarda_Parametros_BTS());
    EXPECT_FALSE(w->eleccionSinGuardar());
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(vive);
}

// Without a current-year source: No keeps everything and generates nothing; Yes removes the configuration.
TEST_F(VentanaParametros, SinFuenteDelAnoActual)
{
    configura();
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    w->CB_Arriba[0]->click();
    mensajes::responder(Boton::No);
    w->CB_Generar_BS->click();
    EXPECT_EQ(mensajes::textos().last(), "Sumarias y balance de trabajo no han sido generados.");
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO = 91 AND ACTIVO = 1"), 1);
    EXPECT_FALSE(w->fuentesElegidas()[2].vacia());

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    EXPECT_TRUE(w->Guarda_Parametros_BTS());
    EXPECT_TRUE(w->fuentesElegidas()[2].vacia());
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO = 91 AND ACTIVO = 1"), 0);
}

TEST_F(VentanaParametros, SinModeloNoGuarda)
{
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    w->CBB_BALANCE->setCurrentIndex(-1);
    w->CB_Generar_BS->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Debe seleccionar un modelo de balance."});
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO = 91"), 0);
}

// A major account in no schedule of the group: the question, and No generates nothing yet counts as done
// (the window closes); the configuration is stored all the same.
TEST_F(VentanaParametros, CuentasSinAsignarNo)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA) VALUES (?, ?, '600', 'M')",
        {kPlan, kProyecto});
    configura();
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    mensajes::responder(Boton::No);
    w->CB_Generar_BS->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Existen cuentas sin asignar a sumarias, ¿Continuar?"});
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 91"), 0);
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_PARAMETROS").isEmpty());
}

// A second run over documents already signed off names them and asks, No by default: No leaves every column
// of the documents and the stored configuration as they were and the window open; Yes sets them back.
TEST_F(VentanaParametros, RegenerarDocumentosFirmadosPregunta)
{
    configura();
    NARO_FR_BALANCES_PARAMETROS* w = abre();
    w->CB_Generar_BS->click();
    ASSERT_EQ(mensajes::textos(), QStringList{"Documentos generados"});
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 2, ID_PREPARADO = 5, INI_PREPARADO = 'AB', "
        "FECHA_PREPARADO = '2025-03-01' WHERE ID_PROYECTO = 91");
    const auto filas = [this](const char* tabla) {
        Recordset rs = con().consulta(QStringLiteral("SELECT * FROM %1 WHERE ID_PROYECTO = 91 ORDER BY 1, 2").arg(tabla));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int c = 0; c < rs.FieldCount(); ++c)
                fila << (rs.Fields(c).isNull() ? QStringLiteral("null") : rs.Fields(c).toString());
            out << fila.join('|');
        }
        return out;
    };
    const QStringList documentos = filas("PRO_DOCUMENTOS_FICHEROS");
    const QStringList parametros = filas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS");
    ASSERT_EQ(documentos.size(), 2);

    w = abre();
    w->CB_Arriba[2]->click();  // the previous year changed, as a user would before generating again
    mensajes::limpiar();
    w->CB_Generar_BS->click();  // unanswered: the box's default
    ASSERT_EQ(mensajes::mostrados().size(), 2);
    const mensajes::Mensaje& pregunta = mensajes::mostrados()[0];
    EXPECT_EQ(pregunta.texto,
              "Los documentos siguientes ya están trabajados y volverán a su estado inicial, sin las firmas de "
              "preparado y revisado:\nBalance trabajo\nSumaria 100\n\n¿Desea continuar?");
    EXPECT_EQ(pregunta.porDefecto, Boton::No);
    EXPECT_EQ(mensajes::textos()[1], "Sumarias y balance de trabajo no han sido generados.");
    EXPECT_EQ(filas("PRO_DOCUMENTOS_FICHEROS"), documentos);
    EXPECT_EQ(filas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS"), parametros);
    EXPECT_FALSE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_PARAMETROS").isEmpty());

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_Generar_BS->click();
    EXPECT_EQ(mensajes::textos().last(), "Documentos generados");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 91 AND ESTADO = 0 AND INI_PREPARADO IS NULL"), 2);
}
