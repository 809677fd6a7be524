// A project saved by an ordinary user on his own account: whatever team he chose, he is in it, so the
// server shows him the project he has just made and it is his team's to change.
#include "auditor_prueba.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "projects/alta_proyecto.h"
#include "support/db/base_prueba.h"

namespace {

class EquipoDelCreador : public BaseDePrueba {
protected:
    static constexpr int kCreador = 9861;
    static constexpr int kFicha = 9861;  // its client and auditor
    static constexpr const char* kCodigo = "PRUCREA";
    static constexpr const char* kClave = "Crea.Clave1";

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borra();
        quitarCuenta(usuarios::cuentaDe(QString::fromLatin1(kCodigo)));
        con().ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
            "VALUES (?, 'CLI-CREA', 'S', 'Ana', 'Cliente', 'CLIENTE SA', '2000-01-01', '2222-12-31')",
            {kFicha});
        con().ejecuta(
            "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
            "VALUES (?, 'AUD-CREA', 'S', 'Luis', 'Auditor', 'AUDITORES SL', '2000-01-01', '2222-12-31')",
            {kFicha});
        G_Usuario = altaAuditor(con(), kCreador, QString::fromLatin1(kCodigo), QString::fromLatin1(kClave));
        suya_.abrir(Parametros_Conexion(servidor(), {}, G_Usuario.Codigo_Real, G_Usuario.Password, nombreBase()));
    }
    void TearDown() override
    {
        suya_.cerrar();
        borra();
        quitarCuenta(usuarios::cuentaDe(QString::fromLatin1(kCodigo)));
        G_Usuario = {};
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }
    static void borra()
    {
        for (const char* t : {"USU_USUARIO_MENU_PROYECTO", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS",
                              "PRO_IMPORT_EXPORT", "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_GRUPOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE "
                                         "CODIGO LIKE 'CREA%')")
                              .arg(QLatin1String(t)));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE CODIGO LIKE 'CREA%'");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = ?", {kFicha});
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = ?", {kFicha});
        con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {kCreador});
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {kCreador});
    }
    static alta_proyecto::Alta nueva(const QString& codigo)
    {
        alta_proyecto::Alta a;
        a.ficha.codigo = codigo;
        a.ficha.descripcion = QStringLiteral("encargo 2023");
        a.ficha.cliente = a.ficha.auditor = QString::number(kFicha);
        a.ficha.estado = QStringLiteral("0");
        a.ficha.ejercicioAuditado = QStringLiteral("2023");
        a.ficha.fechaCierre = QDate(2023, 12, 31);
        a.ficha.moneda = a.ficha.sistemaRef = a.ficha.padre = QStringLiteral("0");
        a.descripcionSistema = QStringLiteral("SISTEMA DE REFERENCIAS VELMO");
        a.importadoPor = G_Usuario.CODIGO;
        return a;
    }
    Conexion suya_;
};

TEST_F(EquipoDelCreador, QuienCreaElProyectoLoVeYLoPuedeCambiar)
{
    mensajes::guion();
    struct Caso {
        const char* codigo;
        QVector<proyectos::Miembro> equipo;
    };
    // With no team chosen, and with a team of another user alone (the shipped administrator's row).
    const Caso casos[] = {{"CREA1", {}},
                          {"CREA2", {proyectos::Miembro{"1", "Admin", "ADMINISTRADOR", proyectos::kPermitido, "1"}}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        alta_proyecto::Alta a = nueva(QString::fromLatin1(c.codigo));
        a.equipo = c.equipo;
        const alta_proyecto::Resultado r = alta_proyecto::grabar(suya_, a);
        ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join("\n").toStdString();
        // On his own account: the server shows him the row, and the project is his team's to change.
        EXPECT_EQ(suya_.consulta("SELECT CODIGO FROM USU_PROYECTOS WHERE ID = ?", {r.id}).RecordCount(), 1);
        EXPECT_TRUE(Trabaja_En_Proyecto(suya_, r.id));
    }
}

}  // namespace
