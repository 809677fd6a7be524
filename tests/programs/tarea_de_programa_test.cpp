// A generated task worked on in the task window, then its program run again: the window names the task by
// its program's title and block, its save keeps the program's key, and the next run still finds the task
// and keeps what was done on it.
#include "datos_programas.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "workflow/NARO_FR_TAREAS.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace datos_programas;

namespace {

class TareaDePrograma : public BaseProgramas {
protected:
    void SetUp() override
    {
        BaseProgramas::SetUp();
        Limpia_Variable_G_Proyecto();
        G_Proyecto.ID = QString::number(kProyecto);
        G_Usuario = G_Proyecto.Usuarios.Add(QStringLiteral("PRUEBAPT"), {}, QStringLiteral("Ana"), QStringLiteral("1"),
                                            3, {}, QStringLiteral("Bravo"), QStringLiteral("Cano"),
                                            QStringLiteral("ABC"), kUsuario);
        mensajes::limpiar();
    }
    void TearDown() override
    {
        Limpia_Variable_G_Proyecto();
        G_Usuario = {};
        BaseProgramas::TearDown();
    }
    static QVector<programas::FilaPrograma> conCajaMarcada()
    {
        QVector<programas::FilaPrograma> filas = arbol();
        marcaProc(filas, "PA", 11);
        return filas;
    }
};

TEST_F(TareaDePrograma, GrabadaEnLaVentanaElProgramaLaSigueReconociendo)
{
    ASSERT_EQ(programas::generar(con(), contexto(), conCajaMarcada()).nuevas, 1);
    const QString id = QStringLiteral("TAR(G_TP&PA&011)");

    auto* w = new NARO_FR_TAREAS;
    const QPointer<NARO_FR_TAREAS> vivo(w);
    w->Abrir_Tarea({id, QStringLiteral("PRO"), {}, false, {}});
    w->show();
    EXPECT_EQ(w->TB_NOMBRE->text(), "Programa de caja");
    EXPECT_EQ(w->TB_PROGRAMA->toPlainText(), "Programa de caja\nCaja");
    EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), "Arquear la caja al cierre");
    ASSERT_TRUE(w->CBB_USUARIOS->selectByKey(kUsuario));
    w->TB_RESOLUCION->setPlainText("Arqueo sin diferencias");
    w->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_FALSE(vivo && vivo->isVisible());
    delete vivo.data();

    const auto fila = [&] {
        return con().consulta("SELECT NOMBRE, PROGRAMA, RESOLUCION, ASIGNADA_A FROM PRO_TAREAS "
                              "WHERE PROYECTO = ? AND ID = ?",
                              {kProyecto, id});
    };
    Recordset t = fila();
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.Fields("NOMBRE").toString(), "G_TP&PA&011");
    EXPECT_EQ(t.Fields("PROGRAMA").toString(), "G_TP&PA&011");

    // The procedure marked again: its task is found and kept as it was worked on.
    const programas::Generacion g = programas::generar(con(), contexto(), conCajaMarcada());
    EXPECT_EQ(g.nuevas, 0);
    EXPECT_EQ(g.conservadas, 1);
    Recordset d = fila();
    ASSERT_FALSE(d.Eof());
    EXPECT_EQ(d.Fields("RESOLUCION").toString(), "Arqueo sin diferencias");
    EXPECT_EQ(d.Fields("ASIGNADA_A").toString(), kUsuario);
}

}  // namespace
