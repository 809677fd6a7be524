// The work-program window as a user drives it offscreen: a group chosen, procedures marked by their
// check boxes, tasks generated, a failing run told as failed, and a program shown and saved as PDF with
// its procedures and the state of their tasks.
#include "datos_programas.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "programs/NARO_FR_LANZA_PROGRAMAS.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "support/texto_pdf.h"

using namespace datos_programas;

namespace {

class VentanaProgramas : public BaseProgramas {
protected:
    void SetUp() override
    {
        BaseProgramas::SetUp();
        Limpia_Variable_G_Proyecto();
        G_Proyecto.ID = QString::number(kProyecto);
        G_Proyecto.Nombre_Cliente = QStringLiteral("Cliente de prueba");
        G_Proyecto.Fecha_Cierre = QStringLiteral("31/12/2025");
        G_Usuario = {};
        G_Usuario.ID = kUsuario;
        G_Usuario.CODIGO = QStringLiteral("PRUEBAPT");
        G_Usuario.Iniciales = QStringLiteral("ABC");
        G_Usuario.NIVEL = 3;  // an auditor's profile
        w = new NARO_FR_LANZA_PROGRAMAS;
        ASSERT_TRUE(w->CBB_GRUPO->selectByKey("G_TP"));
        w->Construye_Arbol_Programas();
        mensajes::limpiar();
    }
    void TearDown() override
    {
        delete w;
        // Deleting a print window deletes its own top-level children: the list is taken first.
        QList<QPointer<NARO_FR_IMPRESION>> impresiones;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t))
                impresiones << i;
        for (const QPointer<NARO_FR_IMPRESION>& i : impresiones)
            delete i.data();
        Limpia_Variable_G_Proyecto();
        BaseProgramas::TearDown();
    }
    int fila(const QString& id, int orden) const
    {
        for (int r = 0; r < w->filas().size(); ++r)
            if (w->filas()[r].id == id && w->filas()[r].orden == orden)
                return r;
        return -1;
    }
    // A click on the check box of the row, as the user makes it.
    void marca(const QString& id, int orden)
    {
        QTreeWidgetItem* it = w->item(fila(id, orden));
        ASSERT_NE(it, nullptr);
        it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    NARO_FR_IMPRESION* ventanaImpresion()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
                return i;
        return nullptr;
    }
    NARO_FR_LANZA_PROGRAMAS* w = nullptr;
};

}  // namespace

TEST_F(VentanaProgramas, MarcarGenerarYVer)
{
    EXPECT_EQ(w->GRD_Programas->topLevelItemCount(), 2);
    EXPECT_FALSE(w->Command1->isVisibleTo(w)) << "the loader is not offered to users";
    // An administrator keeps the firm's library: the loader is his.
    for (int nivel : {1, 0}) {
        G_Usuario.NIVEL = nivel;
        NARO_FR_LANZA_PROGRAMAS administrador;
        EXPECT_TRUE(administrador.Command1->isVisibleTo(&administrador)) << nivel;
    }
    G_Usuario.NIVEL = 3;

    // Nothing marked: refused before anything is written.
    mensajes::responder(Boton::Si);
    w->CB_GENERAR->click();
    EXPECT_EQ(mensajes::textos().value(1), "No existen programas seleccionados.");

    marca("PA", 11);
    marca("PA", 21);
    marca("PB", 11);
    EXPECT_EQ(w->item(fila("PA", 1))->checkState(0), Qt::Checked) << "the title follows its procedures";
    EXPECT_EQ(w->item(fila("PA", 10))->checkState(0), Qt::Checked);
    EXPECT_EQ(w->item(fila("PA", 12))->checkState(0), Qt::Unchecked);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GENERAR->click();
    // The run ends by saying what it made: how many tasks, of which programs.
    EXPECT_EQ(mensajes::textos(),
              QStringList({"¿Generar tareas de los programas seleccionados?",
                           "Se han generado 3 tareas de los programas \"Programa de caja\" y \"Programa de bancos\"."}));
    EXPECT_EQ(mensajes::mostrados().last().icono, Icono::Informacion);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951"), 3);
    // After the rebuild nothing is marked and the generated procedures are grey.
    EXPECT_EQ(w->item(fila("PA", 11))->background(0).color(), QColor(224, 224, 224));
    EXPECT_EQ(w->item(fila("PA", 12))->background(0).style(), Qt::NoBrush);
    for (const programas::FilaPrograma& f : w->filas())
        EXPECT_FALSE(f.marcada);

    // The task of procedure 21 is done and closed; regenerating it warns that the work is kept.
    con().ejecuta(
        "UPDATE PRO_TAREAS SET CERRADA_POR = ?, FECHA_REALIZADA = '2010-03-05', ESTADO = 'C', "
        "REFERENCIA = 'B.1', RESOLUCION = 'Conforme' WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&021)'",
        {kUsuario, kProyecto});
    marca("PA", 21);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    w->CB_GENERAR->click();
    ASSERT_EQ(mensajes::textos().size(), 3);
    EXPECT_TRUE(mensajes::textos()[1].contains("Se han detectado 1 tareas ya generadas"))
        << mensajes::textos()[1].toStdString();
    EXPECT_EQ(mensajes::textos()[2], "No se ha generado ninguna tarea nueva del programa \"Programa de caja\".\n"
                                     "1 tarea ya generada se conserva con el trabajo realizado en ella.");
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951 AND ESTADO = 'C' AND RESOLUCION = 'Conforme'"), 1);

    // "Ver": one print window for the program, with its procedures and the state of their tasks.
    marca("PA", 11);
    mensajes::limpiar();
    w->CB_LANZAR->click();
    NARO_FR_IMPRESION* v = ventanaImpresion();
    ASSERT_NE(v, nullptr) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(v->trabajo().bloque().Titulo, "Programa de caja");  // the program by its title, not its code
    EXPECT_EQ(v->trabajo().bloque().Cliente, "Cliente de prueba");
    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath("programa.pdf");
    impresion::escribirPDF(v->trabajo().documento(), pdf);
    const QString contenido = prueba::textoDePdf(pdf);
    for (const char* esperado :
         {"Programa de caja", "Que la caja exista", "Arquear la caja al cierre", "Circularizar a los bancos", "Hecho",
          "Ref./Com.", "ABC", "05/03/2010", "B.1", "Conforme", "Procedentes del Memor"})
        EXPECT_TRUE(contenido.contains(QString::fromUtf8(esperado))) << esperado << "\n" << contenido.toStdString();
    EXPECT_FALSE(contenido.contains("rtf")) << "rich text is printed as text";
    EXPECT_FALSE(contenido.contains("No se imprime"));
}

TEST_F(VentanaProgramas, UnaGeneracionQueFallaLoDiceYNoDejaNada)
{
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLA_INDICE BEFORE INSERT ON PRO_DOCUMENTOS_FICHEROS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo'");
    marca("PA", 11);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Ignorar);
    w->CB_GENERAR->click();
    ASSERT_GE(mensajes::textos().size(), 3) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(mensajes::textos().last(), "No se han generado las tareas: el proyecto queda como estaba.");
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951"), 0);
    EXPECT_EQ(contarFilas("PRO_PROGRAMAS_SEL", "ID_PROYECTO = 9951"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9951"), 2);

    // Deleting asks with No as the answer Enter gives; No deletes nothing.
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    w->CB_ELIMINAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
}
