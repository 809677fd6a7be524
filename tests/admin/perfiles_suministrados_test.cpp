// The menu rights a user of each shipped profile receives when the users window makes him, read in his own
// session as the main window reads its menu: what each profile reaches, every entry with its parents.
#include "datos_usuarios.h"

namespace {

using PerfilesSuministrados = UsuariosBase;

TEST_F(PerfilesSuministrados, CadaPerfilLlegaASusVentanas)
{
    // "Gestión de proyectos", "Alta de proyecto", "Proyecto activo", the firm's templates, the users'
    // maintenance and the synchronisation of projects.
    const int entradas[] = {10000, 10001, 10002, 30000, 40000, 40201};
    struct Caso {
        int perfil;
        const char* alcanza;  // one letter per entry above: what the user's rights hold
    };
    const Caso casos[] = {
        {2, "SSSSSS"},  // the installation's administrator
        {3, "SSSSNS"},  // partner
        {4, "SSSSNS"},  // manager
        {5, "SSSNNS"},  // team leader
        {6, "SSSNNS"},  // auditor
        {7, "NNLNNS"},  // assistant: the open project's window read-only
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perfil);
        const int id = 930 + c.perfil;
        const QString codigo = "PRUPERF" + QString::number(c.perfil);
        usuarios::Ficha f = ficha(id, codigo, "Perfil.123");
        f.perfil = c.perfil;
        alta(f);
        Conexion u = conectar(codigo, "Perfil.123");
        QString alcanza;
        for (const int entrada : entradas) {
            const Recordset r = u.consulta(
                "SELECT M.VALOR FROM USU_USUARIOS_MENUS M WHERE M.ID_USUARIO = ? AND M.ID_MENU = ?", {id, entrada});
            alcanza += r.Eof() ? QStringLiteral("N") : r.valor(0, 0).toString();
        }
        EXPECT_EQ(alcanza.toStdString(), c.alcanza);
        // Every entry the user reaches hangs from entries he reaches: the menu shows it.
        EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM USU_USUARIOS_MENUS M JOIN APP_MENUS A ON A.CODIGO = M.ID_MENU "
                             "WHERE M.ID_USUARIO = ? AND M.VALOR IN ('S', 'L') AND A.NIVEL > 0 AND NOT EXISTS "
                             "(SELECT 1 FROM USU_USUARIOS_MENUS P WHERE P.ID_USUARIO = M.ID_USUARIO "
                             "AND P.ID_MENU = A.PADRE AND P.VALOR IN ('S', 'L'))",
                             {id})
                      .valor(0, 0)
                      .toInt(),
                  0);
    }
}

}  // namespace
