// Who may change a linked or merged model, tried on the real server with the accounts of two ordinary users,
// one of level 1 and one of level 5: the server refuses a system model to both and a model of a higher level
// to the lower user, whatever statement he sends; the windows refuse the same before they write.
#include "linkdocs/datos_vinculados.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_VISOR.h"
#include "linkdocs/fusionados_modelos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <variant>

void registrarVentanas_linkdocs();

namespace {

const QString kClave = QStringLiteral("Vin12345");

class DerechosModelos : public DatosVinculados {
protected:
    static constexpr int kPerfilAlto = 961;  // level 1
    static constexpr int kPerfilBajo = 965;  // level 5

    void SetUp() override
    {
        DatosVinculados::SetUp();
        limpiar();
        for (const auto& [perfil, nivel] : {std::pair{kPerfilAlto, 1}, {kPerfilBajo, 5}}) {
            con().ejecuta(QStringLiteral("INSERT INTO USU_PERFILES (CODIGO, NIVEL, ID, DESCRIPCION) VALUES (?, ?, ?, ?)"),
                          {QString::number(perfil), nivel, perfil, QStringLiteral("Nivel %1").arg(nivel)});
            const QString codigo = codigoDe(nivel);
            con().ejecuta(QStringLiteral("INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO, "
                                         "FECHA_FIN) VALUES (?, ?, 'Ana', ?, '2020-01-01', '2222-12-31')"),
                          {perfil, codigo, perfil});
            cuentas_bd::crear(con(), cuentaDe(nivel), kClave, nombreBase(), false);
        }
        // Both belong to the project whose models they are tried on: the server shows a user the rows of
        // his team's projects only.
        con().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = ? WHERE ID = ?"),
                      {QStringLiteral("%1$%2").arg(kPerfilAlto).arg(kPerfilBajo), kProyecto});
    }
    void TearDown() override
    {
        limpiar();
        DatosVinculados::TearDown();
    }
    static void limpiar()
    {
        for (int nivel : {1, 5})
            quitarCuenta(cuentaDe(nivel));
        con().ejecuta(QStringLiteral("DELETE FROM VELMO_CUENTAS WHERE CUENTA LIKE 'PRUVIN%'"));
        con().ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID IN (?, ?)"), {kPerfilAlto, kPerfilBajo});
        con().ejecuta(QStringLiteral("DELETE FROM USU_PERFILES WHERE ID IN (?, ?)"), {kPerfilAlto, kPerfilBajo});
        con().ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_FUSIONADOS"));
    }
    static QString codigoDe(int nivel) { return QStringLiteral("PRUVIN%1").arg(nivel); }
    static QString cuentaDe(int nivel) { return codigoDe(nivel) + QStringLiteral("$1"); }
    static Conexion conectar(int nivel)
    {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor(), {}, cuentaDe(nivel), kClave, nombreBase()));
        return c;
    }
    static int fusionado(int nivel, int sistema)
    {
        con().ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_FUSIONADOS (ID_PROYECTO, CODIGO, ID_DOCUMENTO_DONEEX, "
                                     "ID_DOCUMENTO_VINCULADO, BLOQUEO_SISTEMA, NIVEL_USUARIO, FECHA_INICIO, FECHA_FIN) "
                                     "VALUES (?, ?, 1, 1, ?, ?, CURDATE() - INTERVAL 1 DAY, '2222-12-31')"),
                      {kProyecto, QStringLiteral("FUS%1%2").arg(nivel).arg(sistema), sistema, nivel});
        return con().consulta(QStringLiteral("SELECT MAX(ID) FROM USU_DOCUMENTOS_FUSIONADOS")).Fields(0).toInt();
    }
    // `sql` sent as the user of `nivel`: the rows it changed when the server takes it, else its refusal.
    static std::variant<long long, QString> envia(int nivel, const QString& sql, const QVector<QVariant>& p)
    {
        Conexion u = conectar(nivel);
        try {
            return u.ejecuta(sql, p);
        } catch (const ErrorEjecucion& e) {
            return e.error().descripcion;
        }
    }
};

TEST_F(DerechosModelos, ElServidorNoDejaCambiarModelosDelSistemaNiDeNivelSuperior)
{
    const int sistema = modelo(QStringLiteral("SISTEMA"), 5, 1, kProyecto);
    const int alto = modelo(QStringLiteral("ALTO"), 1, 0, kProyecto);
    const int bajo = modelo(QStringLiteral("BAJO"), 5, 0, kProyecto);
    for (int id : {sistema, alto, bajo})
        asignaciones::grabar(con(), id, todasLasClases());
    const int fusSistema = fusionado(5, 1);
    const int fusAlto = fusionado(1, 0);
    const QString kSistema = QStringLiteral("documento del sistema");
    const QString kNivel = QStringLiteral("nivel superior");
    const QString retira =
        QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET FECHA_FIN = CURDATE() - INTERVAL 1 DAY WHERE ID = ?");
    const QString insertaDet = QStringLiteral(
        "INSERT INTO USU_DOCUMENTOS_VINCULADOS_DET (ID, HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, VALOR, JUEGO_DE_DATOS) "
        "VALUES (?, 1, 'Z', 99, 'VALOR', 0, '1', 0)");
    struct Caso {
        int nivel;
        QString sql;
        QVector<QVariant> p;
        QString rechazo;  // empty: taken
    };
    const Caso casos[] = {
        // A system model: nobody retires it, changes its assignments or removes it.
        {1, retira, {sistema}, kSistema},
        {5, retira, {sistema}, kSistema},
        {1, QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ?"), {sistema}, kSistema},
        {1, QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"), {sistema}, kSistema},
        // A model of level 1: not the level-5 user's to retire, take over, delete or add to.
        {5, retira, {alto}, kNivel},
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET NIVEL_USUARIO = 5 WHERE ID = ?"), {alto}, kNivel},
        {5, QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? AND HOJA = 1"), {alto}, kNivel},
        {5, insertaDet, {alto}, kNivel},
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_DET SET ID = ? WHERE ID = ?"), {alto, bajo}, kNivel},
        // Nor is making a model above one's own level, or a system one.
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET NIVEL_USUARIO = 1 WHERE ID = ?"), {bajo}, kNivel},
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET BLOQUEO_SISTEMA = 1 WHERE ID = ?"), {bajo}, kSistema},
        // Merged models alike: the protected document of a system model stays.
        {1, QStringLiteral("UPDATE USU_DOCUMENTOS_FUSIONADOS SET ID_DOCUMENTO_DONEEX = 7 WHERE ID = ?"), {fusSistema},
         kSistema},
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_FUSIONADOS SET FECHA_FIN = CURDATE() WHERE ID = ?"), {fusAlto}, kNivel},
        // What each may do still works.
        {5, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET DESCRIPCION = 'otra' WHERE ID = ?"), {bajo}, {}},
        {5, insertaDet, {bajo}, {}},
        {1, QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET NIVEL_USUARIO = 1 WHERE ID = ?"), {bajo}, {}},
        {1, QStringLiteral("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? AND HOJA = 2"), {alto}, {}},
        {1, QStringLiteral("UPDATE USU_DOCUMENTOS_FUSIONADOS SET FECHA_FIN = CURDATE() WHERE ID = ?"), {fusAlto}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("nivel %1: %2").arg(c.nivel).arg(c.sql).toStdString());
        const auto r = envia(c.nivel, c.sql, c.p);
        if (c.rechazo.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<long long>(r)) << std::get<QString>(r).toStdString();
            EXPECT_GE(std::get<long long>(r), 1);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(r)) << "the server took it";
            EXPECT_TRUE(std::get<QString>(r).contains(c.rechazo)) << std::get<QString>(r).toStdString();
        }
    }
    // Everything refused left the rows as they were.
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", "ID = " + QString::number(alto) +
                                                               " AND NIVEL_USUARIO = 1 AND FECHA_FIN = '2222-12-31'"),
              1);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_DET", "ID = " + QString::number(sistema)),
              static_cast<long>(todasLasClases().size()));
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS", "ID = " + QString::number(fusSistema) +
                                                           " AND ID_DOCUMENTO_DONEEX = 1"),
              1);
}

// The warning that other projects use a model sees them although the user is in none of their teams: the
// server's routine answers with their code and description, by code, leaving out the user's own project,
// and nothing for a document kind other than the two of models.
TEST_F(DerechosModelos, AvisoDeOtrosProyectosLosVeFueraDelEquipo)
{
    const int id = modelo(QStringLiteral("COMPARTIDO"), 5, 0, kProyecto);
    const int fus = fusionado(5, 0);
    con().ejecuta(
        QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, ID_SISTEMA_REF) "
                       "VALUES (73, 'P73', 'Auditoría 73', 7)"));
    const QString documento = QStringLiteral(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, TIPO, CATEGORIA, CODIGO) VALUES (?, ?, ?, 9, ?)");
    con().ejecuta(documento, {7101, kProyecto, 13, id});
    con().ejecuta(documento, {7301, 73, 13, id});
    con().ejecuta(documento, {7201, kOtro, 13, id});
    con().ejecuta(documento, {7202, kOtro, 15, fus});
    Conexion u = conectar(5);
    ASSERT_TRUE(u.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID IN (7201, 7301)")).Eof())
        << "the other projects' rows are outside the user's team";

    EXPECT_EQ(asignaciones::utilizacion(u, id, kProyecto, 5).otrosProyectos, "P72-Auditoría 72, P73-Auditoría 73");
    EXPECT_TRUE(modelos::estadoBaja(u, id, kProyecto, 5).otrosProyectos);
    EXPECT_TRUE(modelos_fusionados::estadoBaja(u, fus, kProyecto, 5).otrosProyectos);
    EXPECT_EQ(asignaciones::utilizacion(u, id, kOtro, 5).otrosProyectos, "P71-Auditoría 71, P73-Auditoría 73");
    EXPECT_FALSE(modelos_fusionados::estadoBaja(u, fus, kOtro, 5).otrosProyectos) << "its own project only";
    EXPECT_TRUE(u.consulta(QStringLiteral("CALL VELMO_PROYECTOS_CON_MODELO(?, ?, 9)"), {id, kProyecto}).Eof())
        << "no other kind of document";

    // Only a user who may change the model is answered: not about a model of a higher level than his, nor
    // once his validity has ended.
    const int alto = modelo(QStringLiteral("ALTO"), 1, 0, kProyecto);
    con().ejecuta(documento, {7302, 73, 13, alto});
    const QString llamada = QStringLiteral("CALL VELMO_PROYECTOS_CON_MODELO(?, ?, 13)");
    EXPECT_TRUE(u.consulta(llamada, {alto, kProyecto}).Eof());
    Conexion a = conectar(1);
    EXPECT_FALSE(a.consulta(llamada, {alto, kProyecto}).Eof());
    con().ejecuta(QStringLiteral("UPDATE USU_USUARIOS SET FECHA_FIN = '2021-01-01' WHERE ID = ?"), {kPerfilBajo});
    EXPECT_TRUE(u.consulta(llamada, {id, kProyecto}).Eof());
}

// The windows ask the same before anything is written: "Modificar modelo" on a system model or on a model
// of a higher level, and the Delete key in the cell editor.
class VentanasDerechosModelos : public DatosVinculados {
protected:
    void SetUp() override
    {
        DatosVinculados::SetUp();
        registrarVentanas_linkdocs();
        abreProyecto(5);
        G_Path_Exportacion = carpeta_.path() + QStringLiteral("/tmp/");
        mensajes::limpiar();
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        con().ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_FUSIONADOS"));
        DatosVinculados::TearDown();
    }
    static int filaDe(Grid* g, const QString& codigo)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->text(r, 1).trimmed() == codigo)
                return r;
        return -1;
    }
    QTemporaryDir carpeta_;
};

TEST_F(VentanasDerechosModelos, ModificarYBorrarPidenElNivelDelModelo)
{
    const int alto = modelo(QStringLiteral("ALTO"), 1);
    modelo(QStringLiteral("SISTEMA"), 5, 1);
    modelo(QStringLiteral("BAJO"), 5);
    asignaciones::grabar(con(), alto, todasLasClases());
    auto* v = static_cast<NARO_FR_DOC_VINCULADOS_VISOR*>(
        WindowRegistry::instance().create(QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR")));
    v->L_DESDE_MENU = false;
    v->show();
    struct Caso {
        const char* codigo;
        const char* mensaje;  // nullptr: the model window opens
    };
    for (const Caso& c : {Caso{"ALTO", "No tiene permisos para modificar la plantilla seleccionada."},
                          {"SISTEMA", "El documento vinculado no se puede modificar porque es un documento del sistema."},
                          {"BAJO", nullptr}}) {
        SCOPED_TRACE(c.codigo);
        mensajes::limpiar();
        v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, QString::fromLatin1(c.codigo)), 1);
        v->CB_Modificar_Click();
        QWidget* alta = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_DOC_VINCULADOS_ALTAS"));
        if (c.mensaje) {
            EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_TRUE(!alta || !alta->isVisible());
        } else {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(u'|').toStdString();
            ASSERT_TRUE(alta && alta->isVisible());
            alta->close();
        }
    }

    // The Delete key in the editor of the level-1 model deletes nothing, as "Grabar" would not save.
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, QStringLiteral("ALTO")), 1);
    v->CB_Vincular_Click();
    auto* e = qobject_cast<NARO_FR_DOC_VINCULADOS_CELDAS*>(
        WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_DOC_VINCULADOS_CELDAS")));
    ASSERT_NE(e, nullptr);
    e->GRID_CELDAS->setCurrentCell(1, 0);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    e->Eliminar_Celda();
    EXPECT_EQ(mensajes::textos().back(), QStringLiteral("No tiene permisos para modificar la plantilla seleccionada."));
    EXPECT_EQ(asignaciones::cargar(con(), alto).size(), todasLasClases().size());
    EXPECT_EQ(e->filas().size(), todasLasClases().size());

    // A system merged model: its protected document is not swapped from "Modificar".
    con().ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_FUSIONADOS (ID_PROYECTO, CODIGO, ID_DOCUMENTO_DONEEX, "
                                 "ID_DOCUMENTO_VINCULADO, BLOQUEO_SISTEMA, NIVEL_USUARIO, FECHA_INICIO, FECHA_FIN) "
                                 "VALUES (0, 'FUSSIS', 1, ?, 1, 5, CURDATE() - INTERVAL 1 DAY, '2222-12-31')"),
                  {alto});
    QWidget* w = WindowRegistry::instance().create(QStringLiteral("NARO_FR_DOC_FUSIONADOS_VISOR"));
    auto* f = static_cast<NARO_FR_DOC_FUSIONADOS_VISOR*>(w);
    f->Prepara_Visor(false);
    f->show();
    f->GRID_MODELOS->setCurrentCell(filaDe(f->GRID_MODELOS, QStringLiteral("FUSSIS")), 1);
    mensajes::limpiar();
    f->CB_Modificar_Click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{QStringLiteral("El documento fusionado no se puede modificar porque es un documento del "
                                         "sistema.")});
    QWidget* altaFus = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_DOC_FUSIONADOS_ALTAS"));
    EXPECT_TRUE(!altaFus || !altaFus->isVisible());
}

}  // namespace
