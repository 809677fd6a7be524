// A linked-document model made on a project's paper, and a model saved as a new template, by a user of
// every shipped profile on his own account: each holds the linked documents' viewer, so each keeps those
// features, while the firm's stored files and catalogue stay closed to direct writes of the profiles that
// do not keep the firm's templates.
#include "admin/usuarios.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "linkdocs/modelos.h"
#include "support/db/base_prueba.h"

#include <QDate>

#include <functional>
#include <optional>

namespace {

class ModelosPorPerfil : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 9871;
    static constexpr int kPrimerUsuario = 9871;  // + profile
    static constexpr int kPapel = 9871;          // the project's stored file and document
    static constexpr int kFicheroFirma = 9871;   // a stored file of the firm's templates
    static constexpr const char* kClave = "Perfil.Clave1";

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borra();
        QStringList equipo;
        for (int perfil = 1; perfil <= 7; ++perfil) {
            usuarios::Ficha f;
            f.id = kPrimerUsuario + perfil;
            f.codigo = codigo(perfil);
            f.password = f.confirmacion = QString::fromLatin1(kClave);
            f.nombre = QStringLiteral("Pat");
            f.apellido1 = QStringLiteral("Perfil");
            f.iniciales = QStringLiteral("PP%1").arg(perfil);
            f.nif = QStringLiteral("P%1").arg(f.id);
            f.categoria = 5;
            f.estado = 1;
            f.perfil = perfil;
            f.vigencia = QDate(2020, 1, 1);
            usuarios::guardar(con(), f, std::nullopt, usuarios::Filas::Nuevo);
            equipo << QString::number(f.id);
        }
        con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, USUARIOS_PERMITIDOS) VALUES (?, 'PRUPERFIL', ?)",
                      {kProyecto, equipo.join('$') + '$'});
        con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, 'papel.xlsx', ?)",
                      {kPapel, kProyecto, libro()});
        con().ejecuta("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, COD_FICHERO_1) "
                      "VALUES (?, ?, 'A.1', 1, ?)",
                      {kPapel, kProyecto, kPapel});
        con().ejecuta("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, 'firma.xlsx', 'FIRMA')",
                      {kFicheroFirma});
    }
    void TearDown() override
    {
        borra();
        BaseDePrueba::TearDown();
    }
    static QString codigo(int perfil) { return QStringLiteral("PRUPER%1").arg(perfil); }
    static QByteArray libro() { return QByteArrayLiteral("PK\x03\x04 papel de trabajo"); }
    static void borra()
    {
        con().ejecuta("DELETE FROM USU_FICHEROS WHERE ID IN (SELECT COD_FICHERO FROM USU_DOCUMENTOS "
                      "WHERE NOMBRE LIKE 'PRUPER%') OR ID IN (SELECT ID_DOCUMENTO FROM USU_DOCUMENTOS_VINCULADOS_CAB "
                      "WHERE CODIGO LIKE 'PRUPER%') OR ID = ?",
                      {kFicheroFirma});
        con().ejecuta("DELETE FROM USU_DOCUMENTOS WHERE NOMBRE LIKE 'PRUPER%'");
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE CODIGO LIKE 'PRUPER%'");
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto});
        for (int perfil = 1; perfil <= 7; ++perfil) {
            quitarCuenta(usuarios::cuentaDe(codigo(perfil)));
            con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {kPrimerUsuario + perfil});
            con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {kPrimerUsuario + perfil});
        }
    }
    static Conexion suya(int perfil)
    {
        Conexion c;
        c.abrir(Parametros_Conexion(
            servidor(), {}, usuarios::cuentaDe(codigo(perfil)),
            usuarios::passwordDeCuenta(usuarios::cuentaDe(codigo(perfil)), QString::fromLatin1(kClave)), nombreBase()));
        return c;
    }
    static int nivel(int perfil)
    {
        return con().consulta("SELECT NIVEL FROM USU_PERFILES WHERE ID = ?", {perfil}).Fields(0).toInt();
    }
    // A model on the project's paper, saved on the account of the user of `perfil`.
    static int modeloSobreElPapel(Conexion& c, int perfil)
    {
        const auto doc = modelos::ficheroDeDocumento(c, kProyecto, kPapel);
        if (!doc)
            throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("el papel no se ve"));
        modelos::Alta a;
        a.codigo = codigo(perfil) + QStringLiteral("M");
        a.generico = false;
        a.proyecto = kProyecto;
        a.referencia = doc->second;
        a.descripcionCorta = a.descripcion = QStringLiteral("Modelo");
        a.idFichero = doc->first;
        a.ficheroDeProyecto = true;
        a.inicio = QDate::currentDate();
        a.fin = modelos::kFinAbierto;
        a.nivel = nivel(perfil);
        return modelos::grabarAlta(c, a);
    }
    static std::optional<QString> rechazo(const std::function<void()>& f)
    {
        try {
            f();
            return std::nullopt;
        } catch (const ErrorEjecucion& e) {
            return e.error().descripcion;
        }
    }
};

TEST_F(ModelosPorPerfil, CadaPerfilDelVisorCreaModelosYPlantillasConSuCuenta)
{
    for (int perfil = 1; perfil <= 7; ++perfil) {
        SCOPED_TRACE(QStringLiteral("perfil %1").arg(perfil).toStdString());
        Conexion c = suya(perfil);
        int id = 0;
        const auto r1 = rechazo([&] { id = modeloSobreElPapel(c, perfil); });
        ASSERT_FALSE(r1) << r1->toStdString();
        const auto m = modelos::cargarVigente(con(), id);
        ASSERT_TRUE(m);
        const auto f = modelos::leerFichero(con(), *m->idDocumento);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->bytes, libro());

        modelos::NuevoModelo n;
        n.nombre = codigo(perfil) + QStringLiteral("N");
        n.referencia = QStringLiteral("BV");
        n.descripcion = QStringLiteral("Plantilla nueva");
        n.generico = false;
        n.proyecto = kProyecto;
        n.nivel = nivel(perfil);
        n.libro = libro();
        const auto r2 = rechazo([&] { modelos::grabarComoNuevo(c, id, n, nullptr); });
        ASSERT_FALSE(r2) << r2->toStdString();
        EXPECT_EQ(contarFilas("USU_DOCUMENTOS", "NOMBRE = '" + n.nombre + "' AND TIPO_DOC = 7 AND COD_FICHERO IN "
                                                "(SELECT ID FROM USU_FICHEROS WHERE NOMBRE = '" + n.nombre + "')"),
                  1);
    }
}

// The routine adds rows for a user of the viewer and nothing else: the firm's stored files and catalogue
// stay closed to direct writes of the profiles that do not keep them, a user without the viewer gets
// nothing, and outside a transaction the routine refuses.
TEST_F(ModelosPorPerfil, LaRutinaSoloAnadeYSoloParaElVisor)
{
    for (int perfil : {5, 6, 7}) {
        SCOPED_TRACE(QStringLiteral("perfil %1").arg(perfil).toStdString());
        Conexion c = suya(perfil);
        for (const char* sql : {"UPDATE USU_FICHEROS SET FICHERO = 'OTRO' WHERE ID = 9871",
                                "DELETE FROM USU_FICHEROS WHERE ID = 9871",
                                "INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (9872, 'x.xlsx', 'X')",
                                "UPDATE USU_DOCUMENTOS SET NOMBRE = 'x' WHERE TIPO_DOC = 7"}) {
            const auto r = rechazo([&] { c.ejecuta(QString::fromLatin1(sql)); });
            EXPECT_TRUE(r) << sql;
        }
        const auto fuera = rechazo([&] {
            c.ejecuta("CALL VELMO_PLANTILLA_MODELO(9873, 'x.xlsx', 'X', NULL, NULL, NULL)");
        });
        ASSERT_TRUE(fuera);
        EXPECT_EQ(*fuera, "La plantilla de un modelo se guarda dentro de una transacción.");
    }
    EXPECT_EQ(contarFilas("USU_FICHEROS", "ID = 9871 AND FICHERO = 'FIRMA'"), 1);
    EXPECT_EQ(contarFilas("USU_FICHEROS", "ID IN (9872, 9873)"), 0);

    con().ejecuta("UPDATE USU_USUARIOS_MENUS SET VALOR = 'N' WHERE ID_USUARIO = ? AND ID_MENU = 20200",
                  {kPrimerUsuario + 6});
    Conexion c = suya(6);
    const auto r = rechazo([&] { modeloSobreElPapel(c, 6); });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Su perfil no tiene permiso para crear modelos de documentos vinculados.");
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO LIKE 'PRUPER%'"), 0);
}

}  // namespace
