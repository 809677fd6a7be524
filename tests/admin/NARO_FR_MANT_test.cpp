// The code tables window driven as a user drives it: two tables edited, a new row cut to its column's
// length, a built-in row kept, and a row the table's users hold kept.
#include "admin/NARO_FR_MANT.h"
#include "admin/datos_usuarios.h"
#include "admin/tablas_maestras.h"
#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

namespace {

class MantVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        v = new NARO_FR_MANT;
        v->show();
    }
    void TearDown() override
    {
        v->VPF_SEMAFORO.clear();
        v->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM USU_CATEGORIAS WHERE CODIGO LIKE 'PRUNUEVA%'");
        con().ejecuta("UPDATE USU_TIPOS_TRABAJO SET DESCRIPCION = 'REVISIÓN LIMITADA' WHERE ID = 3");
        BaseDePrueba::TearDown();
    }
    static void edita(Grid* g, int fila, int col, const QString& texto)
    {
        g->commitEdit(g->model()->index(fila - g->fixedRows(), col), texto);
    }
    int filaDeCodigo(const QString& codigo) const
    {
        const int col = v->GRD_MANT->columnIndex("CODIGO");
        for (int r = v->GRD_MANT->fixedRows(); r < v->GRD_MANT->rows(); ++r)
            if (v->GRD_MANT->text(r, col) == codigo)
                return r;
        return -1;
    }
    void elige(const char* opcion)
    {
        auto* o = v->findChild<QRadioButton*>(opcion);
        ASSERT_NE(o, nullptr);
        o->click();
    }

    NARO_FR_MANT* v = nullptr;
};

TEST_F(MantVentana, EditaCategoriasYTiposDeTrabajo)
{
    // Opens on the profiles: code, identifier and the built-in mark are not shown; the level is.
    EXPECT_EQ(v->tabla(), "USU_PERFILES");
    EXPECT_TRUE(v->CB_Perfil->isVisible());
    Grid* g = v->GRD_MANT;
    EXPECT_TRUE(g->colHidden(g->columnIndex("CODIGO")));
    EXPECT_TRUE(g->colHidden(g->columnIndex("SISTEMA")));
    // A table just loaded has no row chosen: the deletion says so and asks nothing.
    const int perfiles = g->rows();
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Seleccione primero el registro que desea eliminar."});
    EXPECT_EQ(g->rows(), perfiles);
    mensajes::limpiar();
    EXPECT_FALSE(g->colHidden(g->columnIndex("NIVEL")));

    elige("opt_Categorias");
    EXPECT_EQ(v->tabla(), "USU_CATEGORIAS");
    EXPECT_FALSE(v->CB_Perfil->isVisible());
    const int filas = g->rows();
    v->CB_NUEVO->click();
    ASSERT_EQ(g->rows(), filas + 1);
    const int nueva = g->rows() - 1;
    EXPECT_EQ(g->text(nueva, v->columnaMarca()), "X");
    if (g->isEditing())
        g->closePersistentEditor(g->currentIndex());
    edita(g, nueva, 0, "PRUNUEVA12345");  // the code keeps ten characters
    edita(g, nueva, 1, "CATEGORÍA NUEVA");
    EXPECT_EQ(g->text(nueva, 0), "PRUNUEVA12");
    mensajes::responder(Boton::Si);
    v->CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿Salvar modificaciones?"});
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'PRUNUEVA12' AND DESCRIPCION = 'CATEGORÍA NUEVA'"), 1);
    EXPECT_GE(filaDeCodigo("PRUNUEVA12"), 1);  // shown as stored after the save

    // A category a user holds stays.
    const int adm = filaDeCodigo("ADM");
    ASSERT_GE(adm, 1);
    g->setCurrentCell(adm, 1);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos().last(), "No es posible eliminar el registro: está en uso en usuarios.");
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'ADM'"), 1);
    // The new one, used by nobody, goes.
    g->setCurrentCell(filaDeCodigo("PRUNUEVA12"), 1);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO LIKE 'PRUNUEVA%'"), 0);
    EXPECT_EQ(filaDeCodigo("PRUNUEVA12"), -1);

    // A built-in kind of work may be changed, not deleted.
    elige("opt_Tipos_Trabajo");
    const int rev = filaDeCodigo("REV");
    ASSERT_GE(rev, 1);
    edita(g, rev, g->columnIndex("DESCRIPCION"), "REVISIÓN LIMITADA DE ESTADOS");
    EXPECT_EQ(g->text(rev, v->columnaMarca()), "X");
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    mensajes::responder(Boton::Si);
    v->CB_GUARDAR->click();
    EXPECT_EQ(
        contarFilas("USU_TIPOS_TRABAJO", "ID = 3 AND DESCRIPCION = 'REVISIÓN LIMITADA DE ESTADOS' AND SISTEMA = 1"), 1);
    g->setCurrentCell(filaDeCodigo("REV"), 1);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos().last(), "No es posible eliminar tipos de trabajo bloqueados por Velmo.");
    EXPECT_EQ(contarFilas("USU_TIPOS_TRABAJO", "ID = 3"), 1);
}

TEST_F(MantVentana, PerfilRechazadoNoGuardaNadaYQuedaMarcado)
{
    Grid* g = v->GRD_MANT;
    const int nivel = g->columnIndex("NIVEL");
    const int descripcion = g->columnIndex("DESCRIPCION");
    v->CB_NUEVO->click();
    if (g->isEditing())
        g->closePersistentEditor(g->currentIndex());
    const int nueva = g->rows() - 1;
    edita(g, nueva, nivel, "10");
    edita(g, nueva, descripcion, "PRUEBA DE NIVEL DIEZ");
    v->CB_NUEVO->click();
    if (g->isEditing())
        g->closePersistentEditor(g->currentIndex());
    edita(g, nueva + 1, nivel, "11");
    edita(g, nueva + 1, descripcion, "PRUEBA DE NIVEL ONCE");
    const long perfiles = contarFilas("USU_PERFILES");
    mensajes::responder(Boton::Si);
    v->CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Los niveles permitidos van de 1 a 10.");
    EXPECT_EQ(contarFilas("USU_PERFILES"), perfiles);  // the valid row before it is not written either
    EXPECT_EQ(g->row(), nueva + 1);
    EXPECT_EQ(g->text(nueva, v->columnaMarca()), "X");
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());

    // Enter on the deletion question answers No; a row never saved then goes from the grid only.
    g->setCurrentCell(nueva, descripcion);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::mostrados().last().porDefecto, Boton::No);
    EXPECT_EQ(g->rows(), nueva + 2);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(g->rows(), nueva + 1);
    EXPECT_EQ(g->text(nueva, nivel), "11");  // the current row went, not the last one
}

// Rows typed into one table are not dropped by choosing another ("No", the default, keeps the table with
// them), nor by deleting another row; a save the server refuses keeps every mark, so closing still asks.
TEST_F(MantVentana, OtraTablaBorradoYGuardadoRechazadoNoPierdenLoEscrito)
{
    Grid* g = v->GRD_MANT;
    elige("opt_Categorias");
    v->CB_NUEVO->click();
    if (g->isEditing())
        g->closePersistentEditor(g->currentIndex());
    edita(g, g->rows() - 1, 0, "PRUNUEVA2");
    edita(g, g->rows() - 1, 1, "PARA BORRAR");
    mensajes::responder(Boton::Si);
    v->CB_GUARDAR->click();
    ASSERT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'PRUNUEVA2'"), 1);
    v->CB_NUEVO->click();
    if (g->isEditing())
        g->closePersistentEditor(g->currentIndex());
    const int nueva = g->rows() - 1;
    edita(g, nueva, 0, "PRUNUEVA1");
    edita(g, nueva, 1, "ESCRITA SIN GRABAR");
    ASSERT_FALSE(v->VPF_SEMAFORO.isEmpty());

    mensajes::limpiar();
    elige("opt_Tipos_Trabajo");
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].texto,
              "Tiene cambios sin grabar, ¿seguro que desea cambiar de tabla sin grabar los cambios?");
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(v->tabla(), "USU_CATEGORIAS");
    EXPECT_TRUE(v->findChild<QRadioButton*>("opt_Categorias")->isChecked());
    EXPECT_EQ(filaDeCodigo("PRUNUEVA1"), nueva);

    // A stored row deleted meanwhile leaves the typed one in the grid.
    g->setCurrentCell(filaDeCodigo("PRUNUEVA2"), 1);
    const int antes = g->rows();
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'PRUNUEVA2'"), 0);
    EXPECT_EQ(g->rows(), antes - 1);
    ASSERT_GE(filaDeCodigo("PRUNUEVA1"), 1);
    EXPECT_EQ(g->text(filaDeCodigo("PRUNUEVA1"), 1), "ESCRITA SIN GRABAR");

    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRU_CATEGORIAS_RECHAZA BEFORE INSERT ON USU_CATEGORIAS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Rechazada por el servidor'");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);       // "¿Salvar modificaciones?"
    mensajes::responder(Boton::Ignorar);  // the handler's question
    mensajes::responder(Boton::No);       // not every error of the kind
    v->CB_GUARDAR->click();
    ejecutaEnDatos(con(), "DROP TRIGGER PRU_CATEGORIAS_RECHAZA");
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'PRUNUEVA1'"), 0);
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(g->text(filaDeCodigo("PRUNUEVA1"), v->columnaMarca()), "X");
    mensajes::limpiar();
    EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
}

// Ana's grid shows a category that Bea, another administrator on her own account, deletes: Ana's save of
// her change to it is refused, and the category is not made again under a new identifier.
class MantDosUsuarios : public UsuariosBase {
protected:
    // The code tables' window of `usuario`, on the categories, with a new one of code `codigo` ("DE ANA")
    // saved from it.
    static NARO_FR_MANT* ventanaConCategoriaNueva(Conexion& usuario, const QString& codigo)
    {
        std::swap(G_Conexion, usuario);
        auto* v = new NARO_FR_MANT;
        v->show();
        v->findChild<QRadioButton*>("opt_Categorias")->click();
        Grid* g = v->GRD_MANT;
        v->CB_NUEVO->click();
        if (g->isEditing())
            g->closePersistentEditor(g->currentIndex());
        g->commitEdit(g->model()->index(g->rows() - 1 - g->fixedRows(), 0), codigo);
        g->commitEdit(g->model()->index(g->rows() - 1 - g->fixedRows(), 1), "DE ANA");
        mensajes::responder(Boton::Si);
        v->CB_GUARDAR->click();
        std::swap(G_Conexion, usuario);
        return v;
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_CATEGORIAS WHERE CODIGO LIKE 'PRUNUEVA%'");
        UsuariosBase::TearDown();
    }
};

TEST_F(MantDosUsuarios, UnRegistroQueOtroBorroNoSeVuelveACrear)
{
    Conexion ana = administrador(901, "PRUANA");
    Conexion bea = administrador(902, "PRUBEA");
    auto* v = ventanaConCategoriaNueva(ana, "PRUNUEVA3");
    Grid* g = v->GRD_MANT;
    const QString id = con().consulta("SELECT ID FROM USU_CATEGORIAS WHERE CODIGO = 'PRUNUEVA3'").Fields(0).toString();
    ASSERT_FALSE(id.isEmpty());

    EXPECT_EQ(tablas_maestras::borra(bea, "USU_CATEGORIAS", id.toInt()), QString());
    std::swap(G_Conexion, ana);
    int fila = -1;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        if (g->text(r, 0) == "PRUNUEVA3")
            fila = r;
    ASSERT_GE(fila, 1);
    g->commitEdit(g->model()->index(fila - g->fixedRows(), 1), "DE ANA, CAMBIADA");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GUARDAR->click();
    std::swap(G_Conexion, ana);
    EXPECT_EQ(mensajes::textos().last(), tablas_maestras::kRegistroBorradoPorOtro);
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO LIKE 'PRUNUEVA%'"), 0);
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    v->VPF_SEMAFORO.clear();
    v->close();
}

// Bea, on her own account, saves a category that Ana's grid shows as it was (and sends Ana as its author by
// hand): Ana's save of her change to the same row is refused naming Bea, Bea's text stays, Ana's stays typed
// and marked. Without Bea's save the same change goes through.
TEST_F(MantDosUsuarios, UnRegistroQueOtroGraboNoSeSobrescribe)
{
    Conexion ana = administrador(901, "PRUANA");
    auto fichaBea = ficha(902, "PRUBEA");
    fichaBea.nombre = "Bea";
    fichaBea.perfil = 2;
    alta(fichaBea);
    Conexion bea = conectar("PRUBEA", fichaBea.password);
    auto* v = ventanaConCategoriaNueva(ana, "PRUNUEVA4");
    Grid* g = v->GRD_MANT;
    const auto filaAna = [&] {
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->text(r, 0) == "PRUNUEVA4")
                return r;
        return -1;
    };
    const auto descripcion = [&] {
        return con().consulta("SELECT DESCRIPCION FROM USU_CATEGORIAS WHERE CODIGO = 'PRUNUEVA4'").Fields(0).toString();
    };
    ASSERT_GE(filaAna(), 1);

    for (const bool beaGraba : {true, false}) {
        SCOPED_TRACE(beaGraba ? "Bea graba en medio" : "nadie graba en medio");
        if (beaGraba) {
            // Bea's window: the table loaded in her session, the row changed and saved.
            Recordset rs = tablas_maestras::carga(bea, "USU_CATEGORIAS");
            QStringList columnas;
            for (int c = 0; c < rs.FieldCount(); ++c)
                columnas << rs.Column(c).name.toUpper();
            tablas_maestras::Fila suya;
            for (; !rs.Eof(); rs.MoveNext())
                if (rs.Fields("CODIGO").toString() == "PRUNUEVA4")
                    for (int c = 0; c < rs.FieldCount(); ++c)
                        suya.leida << tablas_maestras::textoDe(rs.Fields(c));
            ASSERT_FALSE(suya.leida.isEmpty());
            suya.celdas = suya.leida;
            suya.celdas[columnas.indexOf("DESCRIPCION")] = "DE BEA";
            ASSERT_FALSE(tablas_maestras::guarda(bea, "USU_CATEGORIAS", columnas, {suya}));
            // Her own statement then sends Ana as the row's author: the server writes Bea all the same.
            bea.ejecuta("UPDATE USU_CATEGORIAS SET USUARIO = CONCAT('PRUANA@', CONNECTION_ID()) "
                        "WHERE CODIGO = 'PRUNUEVA4'");
        }
        std::swap(G_Conexion, ana);
        g->commitEdit(g->model()->index(filaAna() - g->fixedRows(), 1), "DE ANA, CAMBIADA");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        v->CB_GUARDAR->click();
        std::swap(G_Conexion, ana);
        if (!beaGraba) {
            EXPECT_EQ(mensajes::textos(), QStringList{"¿Salvar modificaciones?"});
            EXPECT_EQ(descripcion(), "DE ANA, CAMBIADA");
            EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
            continue;
        }
        EXPECT_EQ(mensajes::textos().last(), tablas_maestras::textoRegistroCambiado("El usuario Bea Prueba (PRUBEA)"));
        EXPECT_EQ(descripcion(), "DE BEA");
        EXPECT_EQ(g->text(filaAna(), 1), "DE ANA, CAMBIADA");
        EXPECT_EQ(g->text(filaAna(), v->columnaMarca()), "X");
        EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
        // Loaded again, the grid shows Bea's row and Ana's change saves over it.
        std::swap(G_Conexion, ana);
        v->VPF_SEMAFORO.clear();
        v->Recarga_Datos();
        std::swap(G_Conexion, ana);
        ASSERT_EQ(g->text(filaAna(), 1), "DE BEA");
    }
    v->VPF_SEMAFORO.clear();
    v->close();
}

}  // namespace
