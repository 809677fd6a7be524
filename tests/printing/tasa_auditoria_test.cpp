#include "ayudas.h"
#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/NARO_FR_TASA_AUDITORIA.h"
#include "printing/salida.h"
#include "printing/tasa_auditoria.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/texto_pdf.h"

using namespace tasa_auditoria;

namespace {

class TasaAuditoria : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        // The suite may run more than once in one binary (repeated runs): it starts from its own rows only.
        const QString sql[] = {
            QStringLiteral("DELETE FROM USU_PROYECTOS WHERE ID BETWEEN 8101 AND 8107"),
            QStringLiteral("DELETE FROM USU_AUDITORES WHERE ID BETWEEN 80 AND 83"),
            QStringLiteral(
                "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, ROAC, NIF, "
                "FECHA_INICIO, FECHA_FIN) VALUES "
                "(80, 'A80', 'S', NULL, NULL, 'Otra Auditora S.L.', 'S0999', 'B99999999', '2000-01-01', '2222-12-31'),"
                "(81, 'A81', 'S', NULL, NULL, 'Auditores Reunidos S.L.', 'S1234', 'B12345678', '2000-01-01', "
                "'2222-12-31'),"
                "(82, 'A82', 'I', 'Ana', 'Pérez Gil', NULL, NULL, NULL, '2000-01-01', '2222-12-31'),"
                "(83, 'A83', 'I', 'Baja', 'Antigua', NULL, NULL, NULL, '2000-01-01', '2001-12-31')"),
            QStringLiteral("INSERT INTO USU_AUDITORES_DIRECCIONES (ID, ORDEN, DOMICILIO, NUMERO, MUNICIPIO, CP) VALUES "
                           "(80, 1, 'Calle Ajena', '9', 'Bilbao', '48001'),"
                           "(81, 2, 'Calle Segunda', '2', 'Sevilla', '41002'),"
                           "(81, 1, 'Calle Mayor', '1', 'Madrid', '28001')"),
            QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, AUDITOR, FECHA_EMISION_INFORME, FACT_EUROS) VALUES "
                           "(8101, 'T1', 81, '2009-06-30', 30000.00),"
                           "(8102, 'T2', 81, '2009-04-01', 30000.01),"
                           "(8103, 'T3', 81, '2009-05-15', 100.00),"
                           "(8104, 'T4', 81, '2009-07-01', 500.00),"
                           "(8105, 'T5', 81, '2009-05-20', NULL),"
                           "(8106, 'T6', 80, '2009-05-20', 500.00),"
                           "(8107, 'T7', 81, '2009-03-31', 500.00)"),
        };
        for (const QString& s : sql)
            ASSERT_EQ(BD_Datos::Ejecuta_SQL(s), 0);
    }
};

}  // namespace

TEST_F(TasaAuditoria, InformesPorTramoYDireccionDelPropioAuditor)
{
    const DatosTasa d = calcular(81, 2009, 2);
    EXPECT_EQ(d.c1, 2);  // 30000.00 on the last day and 100.00; not 1 July, not the Null fee, not the other auditor
    EXPECT_EQ(d.c2, 1);  // 30000.01
    EXPECT_EQ(importe(d.a1), QStringLiteral("176,64"));
    EXPECT_EQ(importe(d.a2), QStringLiteral("175,65"));
    EXPECT_EQ(importe(d.a1 + d.a2), QStringLiteral("352,29"));
    EXPECT_EQ(d.nif, QStringLiteral("B12345678"));
    EXPECT_EQ(d.roac, QStringLiteral("S1234"));
    EXPECT_EQ(d.domicilio, QStringLiteral("Calle Mayor"));
    EXPECT_EQ(d.cp, QStringLiteral("28001"));

    const DatosTasa vacio = calcular(82, 2009, 2);
    EXPECT_EQ(vacio.c1 + vacio.c2, 0);
    EXPECT_EQ(importe(vacio.a1), QStringLiteral("0,00"));
    EXPECT_TRUE(vacio.domicilio.isEmpty());
}

TEST_F(TasaAuditoria, AuditoresVigentesConSuNombre)
{
    QStringList nombres;
    for (const Auditor& a : auditoresVigentes())
        nombres << a.id + QLatin1Char('=') + a.nombre;
    EXPECT_TRUE(nombres.contains(QStringLiteral("81=Auditores Reunidos S.L.")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("82=Ana Pérez Gil")));
    EXPECT_FALSE(nombres.filter(QStringLiteral("83=")).size());
}

TEST(TasaAuditoriaCalculo, ImportesFechasYPeriodos)
{
    const std::pair<qint64, const char*> importes[] = {{3 * kTasaTramo1, "264,96"},
                                                       {2 * kTasaTramo2, "351,30"},
                                                       {3 * kTasaTramo1 + 2 * kTasaTramo2, "616,26"},
                                                       {0, "0,00"},
                                                       {123456789, "1.234.567,89"},
                                                       {100000, "1.000,00"}};
    for (const auto& [c, t] : importes)
        EXPECT_EQ(importe(c), QString::fromLatin1(t)) << c;
    EXPECT_EQ(fechaEnLetra(QDate(2010, 5, 3)), QStringLiteral("3 de Mayo de 2010"));
    EXPECT_EQ(fechaEnLetra(QDate(2009, 12, 31)), QStringLiteral("31 de Diciembre de 2009"));
    const std::tuple<int, QDate, QDate> periodos[] = {{1, QDate(2009, 1, 1), QDate(2009, 3, 31)},
                                                      {2, QDate(2009, 4, 1), QDate(2009, 6, 30)},
                                                      {3, QDate(2009, 7, 1), QDate(2009, 9, 30)},
                                                      {4, QDate(2009, 10, 1), QDate(2009, 12, 31)}};
    for (const auto& [t, desde, hasta] : periodos) {
        EXPECT_EQ(periodoTrimestre(2009, t).desde, desde);
        EXPECT_EQ(periodoTrimestre(2009, t).hasta, hasta);
    }
}

TEST(TasaAuditoriaCalculo, TextosEnSuSitioDelModelo)
{
    EntradaTasa e;
    e.nombreAuditor = QStringLiteral("Auditores Reunidos S.L.");
    e.textoTrimestre = QStringLiteral("2º Trimestre");
    e.fechaFirma = QDate(2010, 5, 3);
    e.firmante = QStringLiteral("Ana Pérez");
    e.cuenta[0] = QStringLiteral("2100");
    DatosTasa d;
    d.nif = QStringLiteral("B12345678");
    d.c1 = 3;
    d.a1 = 3 * kTasaTramo1;
    d.c2 = 2;
    d.a2 = 2 * kTasaTramo2;
    for (const bool efectivo : {true, false}) {
        e.efectivo = efectivo;
        const auto doc = documento(e, d);
        ASSERT_EQ(doc.paginas(), 1);
        EXPECT_EQ(prueba::cuenta(doc, 0, impresion::Operacion::Texto), 27);
        EXPECT_EQ(prueba::texto(doc, 0, QStringLiteral("X"))->rect.topLeft(), QPoint(efectivo ? 7700 : 9550, 12150));
    }
    const auto doc = documento(e, d);
    const std::pair<const char*, QPoint> sitios[] = {{"B12345678", {2100, 4900}},  {"CALLE", {2100, 5600}},
                                                     {"2º", {6100, 7050}},         {"3", {6400, 7600}},
                                                     {"264,96", {8900, 7600}},     {"351,30", {8900, 8500}},
                                                     {"616,26", {8900, 9500}},     {"3 de Mayo de 2010", {2500, 11000}},
                                                     {"Ana Pérez", {2300, 13200}}, {"2100", {5900, 13200}}};
    for (const auto& [t, sitio] : sitios) {
        const auto op = prueba::texto(doc, 0, QString::fromUtf8(t));
        ASSERT_TRUE(op) << t;
        EXPECT_EQ(op->rect.topLeft(), sitio) << t;
        EXPECT_FALSE(op->ajuste);
        EXPECT_EQ(op->fuente.puntos, 8);
    }
    EXPECT_EQ(prueba::textos(doc, 0).count(QStringLiteral("616,26")), 2);
}

TEST_F(TasaAuditoria, VentanaPideDatosConfirmaEImprime)
{
    auto* v = new NARO_FR_TASA_AUDITORIA;
    QTemporaryDir dir;
    QString salida;
    v->crearImpresora = [&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        salida = dir.filePath(QStringLiteral("modelo02.pdf"));
        p->setOutputFileName(salida);
        return p;
    };
    EXPECT_EQ(v->CBB_ANIO->count(), 201);
    EXPECT_EQ(v->CBB_TRIMESTRE->itemText(1), QStringLiteral("2º Trimestre"));
    v->CB_Aceptar->click();
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("Debe de indicar el auditor, año y trimestre")});

    ASSERT_TRUE(v->CBB_AUDITOR->selectByKey(QStringLiteral("81")));
    v->CBB_ANIO->setCurrentText(QStringLiteral("2009"));
    v->CBB_TRIMESTRE->setCurrentIndex(1);
    v->DT_FIRMA->setDate(QDate(2010, 5, 3));
    v->TX_FIRMA->setText(QStringLiteral("Ana Pérez"));
    v->OPT_CUENTA->setChecked(true);
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v->CB_Aceptar->click();
    EXPECT_TRUE(salida.isEmpty());

    mensajes::responder(Boton::Si);
    v->CB_Aceptar->click();
    ASSERT_FALSE(salida.isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext no instalado";
    const QString texto = prueba::textoDePdf(salida).simplified();
    for (const char* buscado : {"B12345678", "Auditores Reunidos S.L.", "Calle Mayor", "352,29", "3 de Mayo de 2010"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(buscado))) << buscado;
    // A copy for a person to look at.
    const QString muestra = prueba::carpetaMuestras() + QStringLiteral("/tasa_auditoria.pdf");
    QFile::remove(muestra);
    QFile::copy(salida, muestra);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        prueba::ejecutar(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), muestra,
                          prueba::carpetaMuestras() + QStringLiteral("/tasa_auditoria")});
    delete v;
}
