#include "datos_sistemas.h"
#include "dos_usuarios.h"

#include "core/descarte.h"
#include "core/mensajes.h"
#include "documents/NARO_FR_MANTE_SIS_REF.h"
#include "documents/sistemas_referencia.h"
#include "platform/widgets/grid.h"

#include <QAction>
#include <QPushButton>

#include <functional>

namespace {

class EditorCarpetas : public SistemasDePrueba {
protected:
    void SetUp() override
    {
        SistemasDePrueba::SetUp();
        s = sistemaVacio("EDITADO");
        sistemas_referencia::crearCarpetasSistema(con(), s);
        carpeta(s, 9001, 1, 0, "A", "Activo", 1);
        carpeta(s, 9002, 2, 9001, "A.1", "Uno", 1);
        carpeta(s, 9003, 3, 9002, "A.1.1", "Uno uno", 1);
        carpeta(s, 9004, 1, 0, "B", "Banco", 2);
        carpeta(s, 9005, 2, 8999, "H", "Huerfana");
        w.L_ID_SIS_REF = s;
        w.L_DES_SIS_REF = "Sistema EDITADO";
        w.Form_Load();
    }
    // "name|order|reference|mark" per data row.
    QStringList rejilla() const
    {
        QStringList r;
        for (int f = 1; f < w.GRID_SISTEMAS->rows(); ++f)
            r << QStringList{w.GRID_SISTEMAS->text(f, 0), w.GRID_SISTEMAS->text(f, 1), w.GRID_SISTEMAS->text(f, 2),
                             w.GRID_SISTEMAS->text(f, 5)}
                     .join('|');
        return r;
    }
    // Edits a cell the way the grid reports it.
    void editar(int fila, int col, const QString& texto)
    {
        w.GRID_SISTEMAS->setCurrentCell(fila, col);
        emit w.GRID_SISTEMAS->startEdit(fila, col);
        w.GRID_SISTEMAS->setText(fila, col, texto);
        emit w.GRID_SISTEMAS->afterEdit(fila, col);
    }
    void en(int fila) { w.GRID_SISTEMAS->setCurrentCell(fila, 0); }
    void escape()
    {
        int tecla = Qt::Key_Escape;
        emit w.GRID_SISTEMAS->keyDown(tecla, Qt::NoModifier);
    }
    int s = 0;
    NARO_FR_MANTE_SIS_REF w;
};

TEST_F(EditorCarpetas, CargaSinCarpetasDelSistemaNiHuerfanas)
{
    EXPECT_EQ(w.GRID_SISTEMAS->text(0, 0), "Sistema EDITADO");
    EXPECT_EQ(rejilla(), (QStringList{"Activo|1|A|", "Uno|1|A.1|", "Uno uno|1|A.1.1|", "Banco|2|B|"}));
    for (int c = 3; c < 8; ++c)
        EXPECT_TRUE(w.GRID_SISTEMAS->colHidden(c));
    // The tree shows as an outline: each level further right, the deepest name still fitting its column.
    const Grid& g = *w.GRID_SISTEMAS;
    EXPECT_EQ(g.outlineIndent(1, 0), 0);
    EXPECT_GT(g.outlineIndent(2, 0), 0);
    EXPECT_EQ(g.outlineIndent(3, 0), 2 * g.outlineIndent(2, 0));
    EXPECT_EQ(g.outlineIndent(4, 0), 0);
    EXPECT_EQ(g.outlineIndent(3, 1), 0);
    EXPECT_GE(g.columnWidth(0), g.outlineIndent(3, 0) + g.fontMetrics().horizontalAdvance("Uno uno"));
}

TEST_F(EditorCarpetas, AnadirEditarEscapeYBorrarUnSubarbol)
{
    editar(4, 0, "Bancos");
    editar(1, 2, "A");  // retyped unchanged: no mark
    EXPECT_EQ(w.GRID_SISTEMAS->cellStyle(4, 0).back, QColor(192, 255, 255));

    en(1);
    w.mnuSubcarpeta->trigger();  // first child of Activo, current and new
    EXPECT_EQ(w.GRID_SISTEMAS->row(), 2);
    EXPECT_EQ(w.GRID_SISTEMAS->cellStyle(2, 0).back, QColor(255, 255, 192));
    escape();  // a new row goes
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 5);
    en(2);
    escape();  // a stored row stays
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 5);

    w.mnuRaiz->trigger();
    editar(5, 0, "Caja");
    editar(5, 1, "3");
    editar(5, 2, "C");
    en(5);
    w.mnuSubcarpeta->trigger();
    editar(6, 0, "Arqueo");
    editar(6, 1, "1");
    editar(6, 2, "C.1");
    en(2);
    w.mnuEliminar->trigger();  // Uno with Uno uno
    EXPECT_EQ(rejilla(), (QStringList{"Activo|1|A|", "Uno|1|A.1|B", "Uno uno|1|A.1.1|B", "Bancos|2|B|M", "Caja|3|C|N",
                                      "Arqueo|1|C.1|N"}));

    w.CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    const QStringList guardada{"Activo|1|A|", "Bancos|2|B|", "Caja|3|C|", "Arqueo|1|C.1|"};
    EXPECT_EQ(rejilla(), guardada);
    w.CB_RECARGAR->click();
    EXPECT_EQ(rejilla(), guardada);
    con().ejecuta("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE ID = 9005");  // the fixture's orphan
    EXPECT_EQ(sistemas_referencia::faltas(con(), s), QStringList());
}

TEST_F(EditorCarpetas, NoHaySubcarpetaBajoElNivelOcho)
{
    w.mnuRaiz->trigger();
    for (int fila = 5; fila < 12; ++fila) {
        en(fila);
        w.mnuSubcarpeta->trigger();
    }
    ASSERT_EQ(w.GRID_SISTEMAS->text(12, 6), "8");
    en(12);
    w.mnuSubcarpeta->trigger();
    EXPECT_EQ(mensajes::textos(), QStringList{"No es posible crear más de 9 niveles."});
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 13);
}

TEST_F(EditorCarpetas, UnGrabadoRechazadoConservaMarcasYTabla)
{
    struct Caso {
        const char* referencia;
        const char* orden;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"a.1", "1", "Esa referencia ya esta en uso en este sistema:\r\nLinea:0005/ Ref: a.1"},
        {"$%&", "1", "Esa referencia ya esta en uso en este sistema:\r\nLinea:0005/ Ref: $%&"},
        {"[X", "1", "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias"},
        {"X", "", "Debe completar los campos orden y nombre de sistema de la tabla"},
        {"X", "uno", "El campo orden debe ser un dato numérico."},
    };
    const QStringList tabla = filasCarpetas();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.referencia);
        if (!w.VPF_SEMAFORO.isEmpty())
            mensajes::responder(Boton::Si);  // the marks of the case before go
        w.CB_RECARGAR->click();
        mensajes::limpiar();
        editar(4, 0, "Bancos");
        w.mnuRaiz->trigger();
        editar(5, 0, "Nueva");
        editar(5, 1, QString::fromUtf8(c.orden));
        editar(5, 2, QString::fromUtf8(c.referencia));
        en(3);
        w.mnuEliminar->trigger();
        const QStringList antes = rejilla();
        w.CB_GRABAR->click();
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(rejilla(), antes);
        EXPECT_EQ(w.GRID_SISTEMAS->row(), 5);
        EXPECT_EQ(filasCarpetas(), tabla);
    }
}

// Every kind of edit marks the window; "Recargar", "Salir" and the close box then ask, and No, the
// default, keeps every row and mark as edited. Yes reloads the stored tree or closes.
TEST_F(EditorCarpetas, RecargarSalirYCerrarSobreCambiosPreguntan)
{
    struct Edicion {
        const char* nombre;
        std::function<void()> haz;
    };
    const Edicion ediciones[] = {
        {"celda", [&] { editar(4, 0, "Bancos"); }},
        {"raiz", [&] { w.mnuRaiz->trigger(); }},
        {"subcarpeta",
         [&] {
             en(1);
             w.mnuSubcarpeta->trigger();
         }},
        {"eliminar",
         [&] {
             en(4);
             w.mnuEliminar->trigger();
         }},
    };
    struct Salida {
        const char* nombre;
        QString pregunta;
        std::function<void()> haz;
        std::function<bool()> hecha;
    };
    const Salida salidas[] = {
        {"Recargar", Pregunta_Descarte("recargar"), [&] { w.CB_RECARGAR->click(); },
         [&] { return w.VPF_SEMAFORO.isEmpty(); }},
        {"Salir", Pregunta_Descarte("cerrar"), [&] { w.CB_SALIR->click(); }, [&] { return !w.isVisible(); }},
        {"cierre", Pregunta_Descarte("cerrar"), [&] { w.close(); }, [&] { return !w.isVisible(); }},
    };
    const QStringList guardada = rejilla();
    for (const Edicion& e : ediciones)
        for (const Salida& salida : salidas) {
            SCOPED_TRACE(std::string(e.nombre) + " " + salida.nombre);
            if (!w.VPF_SEMAFORO.isEmpty())
                mensajes::responder(Boton::Si);
            w.CB_RECARGAR->click();
            mensajes::limpiar();
            w.show();
            ASSERT_EQ(rejilla(), guardada);
            ASSERT_TRUE(w.VPF_SEMAFORO.isEmpty());
            e.haz();
            EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
            const QStringList editada = rejilla();
            mensajes::responder(Boton::No);
            salida.haz();
            EXPECT_EQ(mensajes::textos(), QStringList{salida.pregunta});
            EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(rejilla(), editada);
            EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
            mensajes::responder(Boton::Si);
            salida.haz();
            EXPECT_TRUE(salida.hecha());
        }
}

// Ana edits the tree while Eva, on her own account, renames, adds or deletes a folder of the same system:
// Ana's save writes nothing, keeps her rows and marks, and names Eva when a folder of Eva's is there to
// name. With nothing saved in between, what Ana typed is what is stored.
TEST_F(EditorCarpetas, GrabarSobreCarpetasQueOtraSesionCambioSeRechaza)
{
    enum class Otra { Nada, Renombra, Anade, Borra };
    struct Caso {
        Otra otra;
        QString aviso;  // empty: Ana's save goes through
    };
    const QString evaGraba =
        QString::fromUtf8(DosUsuarios::kEvaNombrada) + " ha grabado cambios en las carpetas de este sistema";
    const Caso casos[] = {
        {Otra::Nada, {}},
        {Otra::Renombra, evaGraba},
        {Otra::Anade, evaGraba},
        {Otra::Borra, "Otro usuario ha grabado cambios en las carpetas de este sistema"},
    };
    DosUsuarios usuarios;
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.otra));
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND ID > 9005", {s});
        con().ejecuta("UPDATE USU_DOCUMENTOS_CARPETAS SET NOMBRE = 'Banco' WHERE ID = 9004");
        if (contarFilas("USU_DOCUMENTOS_CARPETAS", "ID = 9003") == 0)
            carpeta(s, 9003, 3, 9002, "A.1.1", "Uno uno", 1);
        if (!w.VPF_SEMAFORO.isEmpty())
            mensajes::responder(Boton::Si);
        w.CB_RECARGAR->click();  // read on Ana's account
        mensajes::limpiar();
        editar(4, 0, QString::fromUtf8("Bancos de Ana ñ"));
        switch (c.otra) {
            case Otra::Nada:
                break;
            case Otra::Renombra:
                usuarios.eva.ejecuta("UPDATE USU_DOCUMENTOS_CARPETAS SET NOMBRE = 'Uno de Eva' WHERE ID = 9002");
                break;
            case Otra::Anade:
                usuarios.eva.ejecuta(
                    "INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, PADRE, CLAVE, "
                    "ORDEN, SISTEMA) VALUES (9010, 'A.2', 2, 'De Eva', ?, 9001, 9010, 2, 0)",
                    {s});
                break;
            case Otra::Borra:
                usuarios.eva.ejecuta("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE ID = 9003");
                break;
        }
        const QStringList antes = rejilla();
        const QStringList tabla = filasCarpetas();
        w.CB_GRABAR->click();
        const QString nombre =
            con().consulta("SELECT NOMBRE FROM USU_DOCUMENTOS_CARPETAS WHERE ID = 9004").valor(0, 0).toString();
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
            EXPECT_EQ(nombre, QString::fromUtf8("Bancos de Ana ñ"));
            EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
            continue;
        }
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos().first().startsWith(c.aviso)) << mensajes::textos().first().toStdString();
        EXPECT_EQ(nombre, "Banco");
        EXPECT_EQ(filasCarpetas(), tabla);
        EXPECT_EQ(rejilla(), antes);
        EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
    }
}

}  // namespace
