#include "linkdocs/datos_vinculados.h"

#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "linkdocs/ui/alta_modelo.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/window_registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

void DatosVinculados::SetUp()
{
    BaseDePrueba::SetUp();
    borrar();
    for (int p : {kProyecto, kOtro})
        con().ejecuta(
            QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, ID_SISTEMA_REF) VALUES (?, ?, ?, 7)"),
            {p, QStringLiteral("P%1").arg(p), QStringLiteral("Auditoría %1").arg(p)});
    const char* cuentas[][3] = {{"430", "Clientes", "M"}, {"570", "Caja", "M"}, {"43000001", "Cliente Uno", "A"}};
    for (const auto& c : cuentas)
        con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, "
                                     "DESCRIPCION) VALUES ('PV', ?, ?, ?, ?)"),
                      {kProyecto, c[0], c[2], QString::fromUtf8(c[1])});
    for (int b : {1, 2})
        con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_SUMARIA_II_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, "
                                     "DESCRIPCION, BLOQUE) VALUES ('PV', ?, 'G', '40', 'Deudores', ?)"),
                      {kProyecto, b});
    con().ejecuta(QStringLiteral("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, 'balance.xlsx', ?)"),
                  {kPlantilla, libro()});
    con().ejecuta(
        QStringLiteral("INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO, DESCRIPCION) "
                       "VALUES (?, 'BV', 'Balance vinculado', 7, ?, 'Plantilla de balance')"),
        {kPlantilla, kPlantilla});
    G_Servidor_Activo = QStringLiteral("SERVIDOR_CENTRAL");
}

void DatosVinculados::TearDown()
{
    borrar();
    BaseDePrueba::TearDown();
}

void DatosVinculados::borrar()
{
    for (const char* t :
         {"USU_DOCUMENTOS_VINCULADOS_DET", "USU_DOCUMENTOS_VINCULADOS_CAB", "USU_DOCUMENTOS", "USU_FICHEROS",
          "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_SUMARIA_II_CAB", "PRO_DOCUMENTOS_FICHEROS", "PRO_DOCUMENTOS_CARPETAS",
          "PRO_SINCRONIZACION", "PRO_FICHEROS", "USU_PROYECTOS"})
        con().ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

int DatosVinculados::modelo(const QString& codigo, int nivel, int sistema, int proyecto)
{
    const int id = static_cast<int>(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB")) + 500;
    con().ejecuta(
        QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (ID, ID_PROYECTO, CODIGO, REF_DOCUMENTO, "
                       "DESCRIPCION_CORTA, DESCRIPCION, ID_DOCUMENTO, BLOQUEO_SISTEMA, FECHA_INICIO, FECHA_FIN, "
                       "NIVEL_USUARIO) VALUES (?, ?, ?, 'BV', ?, ?, ?, ?, "
                       "CURDATE() - INTERVAL 10 DAY, '2222-12-31', ?)"),
        {id, proyecto, codigo, QStringLiteral("Corta ") + codigo, QStringLiteral("Larga ") + codigo, kPlantilla,
         sistema, nivel});
    return id;
}

QByteArray DatosVinculados::libro()
{
    spreadsheet::Workbook b;
    b.setSheetName(0, QStringLiteral("Balance"));
    b.setText(0, {0, 0}, QStringLiteral("Concepto"));
    b.setText(0, {0, 1}, QStringLiteral("Importe"));
    b.setText(0, {1, 0}, QStringLiteral("Clientes"));
    b.setText(0, {2, 0}, QStringLiteral("Caja"));
    b.addSheet(QStringLiteral("Resultado"));
    b.setText(1, {0, 0}, QStringLiteral("Resultado del ejercicio"));
    QTemporaryDir d;
    const QString ruta = d.filePath(QStringLiteral("libro.xlsx"));
    spreadsheet::saveWorkbook(b, ruta);
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void DatosVinculados::abreProyecto(int nivel)
{
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Codigo = QStringLiteral("P71");
    G_Proyecto.ID_Sistema_Ref = 7;
    G_Usuario.CODIGO = QStringLiteral("AUD");
    G_Usuario.ID = QStringLiteral("1");
    G_Usuario.NIVEL = nivel;
}

std::vector<asignaciones::Asignacion> DatosVinculados::todasLasClases()
{
    using A = asignaciones::Asignacion;
    const QString si = asignaciones::kSi, no = asignaciones::kNo;
    return {
        A{"1", "2", "B", "DEBE CTA. MAYOR", "430", "", "Año actual", si, no, "1", si, "0"},
        A{"1", "2", "B", "HABER CTA. MAYOR", "430", "", "Año anterior", no, si, "-1", no, "1"},
        A{"1", "3", "AA", "DEBE CTA. AUXILIAR", "43000001", "", "Preliminar anterior", no, no, "1", no, "0"},
        A{"1", "3", "B", "SALDO CTA. MAYOR", "570", "", "Preliminar actual", si, si, "2,5", si, "0"},
        A{"1", "4", "B", "HABER CTA. AUXILIAR", "43000001", "", "Año actual", si, no, "1", si, "0"},
        A{"2", "1", "C", "SALDO CTA. AUXILIAR", "43000001", "", "Año anterior", no, si, "1", si, "0"},
        A{"2", "2", "C", "SALDO SUMARIA", "40", "2", "Año actual", si, si, "-1", no, "0"},
        A{"2", "3", "C", "VALOR", "1500", "", "", no, si, "1", si, "0"},
    };
}

void DatosVinculados::nuevoSobreLoTecleado(VentanaAltaModelo* alta, QLineEdit* campo, const QString& texto)
{
    QTest::keyClicks(campo, texto);
    mensajes::limpiar();
    alta->CB_NUEVO->click();  // unanswered: the question's default
    ASSERT_EQ(mensajes::textos(), QStringList{Pregunta_Descarte(QStringLiteral("empezar uno nuevo"))});
    EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
    EXPECT_EQ(campo->text(), texto);
    EXPECT_TRUE(alta->hayCambios());
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    alta->CB_NUEVO->click();
    EXPECT_EQ(alta->TB_CODIGO->text(), QString());
    EXPECT_FALSE(alta->hayCambios());
    alta->Descargar();
}

void DatosVinculados::anaGrabaTrasEva(VentanaAltaModelo* ficha, const QString& tabla, int id, const QString& eva)
{
    ficha->TB_DESCRIPCION_CORTA->clear();
    QTest::keyClicks(ficha->TB_DESCRIPCION_CORTA, "Corta de Ana");
    mensajes::limpiar();
    ficha->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(mensajes::textos().first(),
              eva + QStringLiteral(" ha grabado cambios en este modelo después de que usted lo abriera.\r\n\r\n"
                                   "No se ha grabado nada: cierre la ventana y vuelva a abrirlo para ver lo que hay "
                                   "ahora."));
    EXPECT_EQ(contarFilas(tabla, QStringLiteral("ID = %1 AND DESCRIPCION_CORTA = 'Corta de Eva'").arg(id)), 1);
    EXPECT_TRUE(WindowRegistry::instance().isLoaded(ficha));
    EXPECT_EQ(ficha->TB_DESCRIPCION_CORTA->text(), "Corta de Ana");
    EXPECT_TRUE(ficha->hayCambios());
    mensajes::responder(Boton::No);
    ficha->close();
}
