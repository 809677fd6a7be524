// A client's workbook journal taken to the ledger viewer as a user takes it: a project made as the project
// window makes one (its current year already holds the empty versions 1 and 2), the workbook written as
// Python's openpyxl writes one (every amount that is a formula saved without its result), the importer
// and its review opened from the main window's list of accounting windows, the version committed with
// "Activar la versión al finalizar", then the viewer opened from the same list.
#include "support/db/base_prueba.h"

#include "imports/libro_prueba.h"

#include "app/administrador_prueba.h"
#include "app/proyecto_guardado.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "ledger/NARO_FR_VISOR.h"
#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "startup/login.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

void registrarVentanasDeLasAreas();

namespace {

constexpr int kIdCliente = 9806;
constexpr int kEjercicio = 2025;

// An amount in cents as the viewer writes it: decimal comma, thousands grouped with points.
QString importeVisor(long long c)
{
    QString entero = QString::number(std::llabs(c) / 100);
    for (int i = entero.size() - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char('.'));
    return (c < 0 ? "-" : "") + entero + "," + QString("%1").arg(std::llabs(c) % 100, 2, 10, QLatin1Char('0'));
}

class DiarioExcelHastaElVisor : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanasDeLasAreas();
        ASSERT_TRUE(entraComoAdministrador());
        borra();
    }
    void TearDown() override
    {
        cierraVentanas(menu_);
        borra();
        G_Usuario = {};
        Limpia_Variable_G_Proyecto();
        mensajes::limpiar();
        BaseDePrueba::TearDown();
    }
    static void borra()
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 1");
        for (const char* t : {"USU_USUARIO_MENU_PROYECTO", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS",
                              "PRO_FICHEROS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                              "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES",
                              "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_GRUPOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE "
                                         "CODIGO = 'XLS-VISOR')")
                              .arg(QLatin1String(t)));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE CODIGO = 'XLS-VISOR'");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = ?", {kIdCliente});
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = ?", {kIdCliente});
    }
    int creaProyecto()
    {
        return guardaProyecto(con(), {kIdCliente, QStringLiteral("CLI-X"), QStringLiteral("Beta"),
                                      QStringLiteral("SL"), QStringLiteral("BETA SL"), QStringLiteral("AUD-X"),
                                      QStringLiteral("XLS-VISOR"), QStringLiteral("Auditoría Beta 2025"), kEjercicio,
                                      QStringLiteral("PGC2007")});
    }
    // The main window, and the window its list of accounting windows opens under `texto`.
    template <class V>
    V* abreDesdeElMenu(const char* texto)
    {
        if (!menu_) {
            menu_ = std::make_unique<NARO_FR_MENU>();
            menu_->resize(1366, 768);
            menu_->abrirExterno = [](const QUrl&) { return false; };
            menu_->MDIForm_Load();
            menu_->show();
        }
        QMenu* numeros = menu_->BN_NUMEROS->menu();
        if (!numeros)
            return nullptr;
        emit numeros->aboutToShow();
        for (QAction* a : numeros->actions())
            if (a->text() == QLatin1String(texto) && a->isEnabled())
                a->trigger();
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (auto* v = qobject_cast<V*>(w))
                return v;
        return nullptr;
    }

    // A year of sales as openpyxl writes it: per invoice the customer's debit is a formula adding the two
    // credits below it and the VAT a formula rounding 21 % of the base; only the bases are numbers. Returns
    // the workbook; `debe` and `haber` get the totals in cents, computed here.
    QString diarioOpenpyxl(int facturas, long long& debe, long long& haber)
    {
        using C = CeldaGuardada;
        QList<QList<C>> filas = {{{C::Compartida, "Asiento"},
                                  {C::Compartida, "Fecha"},
                                  {C::Compartida, "Cuenta"},
                                  {C::Compartida, "Concepto"},
                                  {C::Compartida, "Debe"},
                                  {C::Compartida, "Haber"}}};
        debe = haber = 0;
        const QDate origen(1899, 12, 30);
        for (int n = 1; n <= facturas; ++n) {
            const long long base = 10000 + (n * 7919LL) % 990000;  // 100,00 to 9.999,99
            const long long iva = (base * 21 + 50) / 100;
            const QString serie = QString::number(origen.daysTo(QDate(kEjercicio, 1, 1).addDays(n % 360)));
            const int r = filas.size() + 1;  // the customer's row, counted from 1
            const QString asiento = QString::number(n);
            const QString baseTexto = QString("%1.%2").arg(base / 100).arg(base % 100, 2, 10, QLatin1Char('0'));
            filas << QList<C>{{C::Numero, asiento},
                              {C::FechaPropia, serie},
                              {C::Compartida, QString("430%1").arg(n % 40, 5, 10, QLatin1Char('0'))},
                              {C::Compartida, QString("Factura %1").arg(n)},
                              {C::FormulaVacia, QString("F%1+F%2").arg(r + 1).arg(r + 2)},
                              {C::Numero, "0"}};
            filas << QList<C>{{C::Numero, asiento},       {C::FechaPropia, serie},
                              {C::Compartida, "70000001"}, {C::Compartida, "Venta"},
                              {C::Numero, "0"},           {C::NumeroImporte, baseTexto}};
            filas << QList<C>{{C::Numero, asiento},
                              {C::FechaPropia, serie},
                              {C::Compartida, "47700001"},
                              {C::Compartida, "IVA repercutido"},
                              {C::Numero, "0"},
                              {C::FormulaVacia, QString("ROUND(F%1*0.21,2)").arg(r + 1)}};
            debe += base + iva;
            haber += base + iva;
        }
        return libros_.libroGuardado(filas);
    }

    // The importer reads `libro` as a journal with a title row, every column assigned, and imports it.
    static void importa(NARO_FR_EXCEL_IMPORTA_V2* v, const QString& libro)
    {
        v->TB_FICHERO->setText(libro);
        v->CB_COMPROBAR_Click();
        v->CK_PRIMERA->setChecked(true);
        v->CBB_TIPOS->setCurrentIndex(v->CBB_TIPOS->findData("DIARIO"));
        v->CBB_TIPOS_Click();
        int fila = 1;
        for (const char* c : {"Número de asiento", "Fecha", "Cuenta", "Descripción de movimiento", "Importe al debe",
                              "Importe al haber"})
            v->GRID_ASIG->setText(fila++, 1, QString::fromUtf8(c));
        v->TB_DESCRIPCION_IMPORTACION->setText("Diario 2025 desde Excel");
        mensajes::responder(Boton::Si);  // the counter-account left empty
        mensajes::responder(Boton::Si);  // the confirmation
        v->CB_IMPORTAR->click();
    }

    std::unique_ptr<NARO_FR_MENU> menu_;
    LibrosDePrueba libros_;
};

TEST_F(DiarioExcelHastaElVisor, LaVersionGrabadaEsLaOperativaYElVisorSeAbreEnElla)
{
    const int proyecto = creaProyecto();
    ASSERT_GT(proyecto, 0) << mensajes::textos().join(" | ").toStdString();
    long long debe = 0, haber = 0;
    const QString libro = diarioOpenpyxl(68, debe, haber);  // 204 lines

    mensajes::limpiar();
    auto* importador = abreDesdeElMenu<NARO_FR_EXCEL_IMPORTA_V2>("Importador desde Excel");
    ASSERT_NE(importador, nullptr) << mensajes::textos().join(" | ").toStdString();
    importa(importador, libro);
    // the project's current year holds versions 1 and 2 from its making: the workbook is version 3
    ASSERT_EQ(importador->Version_Cargada, 3) << mensajes::textos().join(" | ").toStdString();
    mensajes::limpiar();
    importador->CB_REVISAR->click();
    ASSERT_TRUE(importador->revision);
    ASSERT_TRUE(importador->revision->CK_GRABAR->isChecked());
    mensajes::responder(Boton::Si);  // update the version
    importador->revision->CB_COMPROBAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1) << mensajes::textos().join(" | ").toStdString();
    EXPECT_TRUE(mensajes::textos()[0].startsWith("Se actualizará la versión"));

    // The committed version is the year's operative one, alone.
    QStringList versiones;
    for (Recordset rs = con().consulta("SELECT VERSION, OPERATIVA, REVISADO FROM PRO_IMPORT_EXPORT WHERE "
                                       "ID_PROYECTO = ? AND TIPO = 'DIARIO' AND AGNO = ? ORDER BY VERSION",
                                       {proyecto, kEjercicio});
         !rs.Eof(); rs.MoveNext())
        versiones << rs.Fields(0).toString() + "/" + rs.Fields(1).toString() + "/" + rs.Fields(2).toString();
    EXPECT_EQ(versiones, (QStringList{"1/0/SI", "2/0/SI", "3/1/SI"}));

    // The viewer opens on it, with its figures: groups 1-5 hold the bases, 6-7 their sales, to the cent.
    mensajes::limpiar();
    auto* visor = abreDesdeElMenu<NARO_FR_VISOR>("Visor de asientos");
    ASSERT_NE(visor, nullptr) << mensajes::textos().join(" | ").toStdString();
    EXPECT_EQ(visor->LB_AÑO->text().toStdString(), std::to_string(kEjercicio));
    EXPECT_EQ(visor->LB_VERSION->text().toStdString(), "3");
    EXPECT_EQ(visor->CBB_DATOS->columnValue(0).toStdString(), "Diario 2025 desde Excel");
    EXPECT_EQ(visor->LB_TOTAL_ASTOS->text().toStdString(), "68");
    long long bases = 0;
    for (int n = 1; n <= 68; ++n)
        bases += 10000 + (n * 7919LL) % 990000;
    EXPECT_EQ(visor->LB_TOTAL_1_5_SUM->text().toStdString(), importeVisor(bases).toStdString());
    EXPECT_EQ(visor->LB_TOTAL_6_7_SUM->text().toStdString(), importeVisor(-bases).toStdString());
    const Recordset sumas = con().consulta(
        "SELECT CAST(SUM(IMPORTE_DEBE * 100) AS SIGNED), CAST(SUM(IMPORTE_HABER * 100) AS SIGNED), COUNT(*) FROM "
        "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 3",
        {proyecto, kEjercicio});
    EXPECT_EQ(sumas.valor(0, 0).toLongLong(), debe);
    EXPECT_EQ(sumas.valor(0, 1).toLongLong(), haber);
    EXPECT_EQ(sumas.valor(0, 2).toLongLong(), 204);
}

}  // namespace
