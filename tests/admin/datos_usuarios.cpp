#include "datos_usuarios.h"

#include "core/conexion_explicita.h"
#include "core/cuentas_bd.h"

void UsuariosBase::SetUp()
{
    BaseDePrueba::SetUp();
    for (int p : {kPerfil, kOtroPerfil})
        con().ejecuta("INSERT IGNORE INTO USU_PERFILES (CODIGO, NIVEL, ID, DESCRIPCION) VALUES (?, 5, ?, ?)",
                      {QString::number(p), p, "PERFIL " + QString::number(p)});
}

void UsuariosBase::TearDown()
{
    if (G_Conexion.enTransaccion())
        G_Conexion.RollbackTrans();
    for (Recordset rs = con().consulta("SELECT DISTINCT CODIGO FROM USU_USUARIOS WHERE ID >= 900"); !rs.Eof();
         rs.MoveNext())
        cuentas_bd::borrar(con(), usuarios::cuentaDe(rs.Fields(0).toString()));
    for (const char* c : {"PRUEBA", "PRUOTRO", "PRUNUEVO", "PRU.Ñ-X"})
        cuentas_bd::borrar(con(), usuarios::cuentaDe(c));
    con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID >= 900");
    con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO >= 900");
    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 900");
    con().ejecuta("DELETE FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL IN (?, ?)", {kPerfil, kOtroPerfil});
    con().ejecuta("DELETE FROM USU_PERFILES WHERE ID IN (?, ?)", {kPerfil, kOtroPerfil});
    BaseDePrueba::TearDown();
}

usuarios::Ficha UsuariosBase::ficha(int id, const QString& codigo, const QString& password)
{
    usuarios::Ficha f;
    f.id = id;
    f.codigo = codigo;
    f.password = f.confirmacion = password;
    f.nombre = "Ana";
    f.apellido1 = "Prueba";
    f.iniciales = "I" + QString::number(id);
    f.nif = "N" + QString::number(id);
    f.categoria = 4;
    f.estado = 1;
    f.perfil = kPerfil;
    f.vigencia = QDate(2020, 1, 1);
    return f;
}

usuarios::FilaActual UsuariosBase::alta(const usuarios::Ficha& f)
{
    usuarios::guardar(con(), f, std::nullopt, usuarios::Filas::Nuevo);
    return *usuarios::filaVigente(con(), f.id);
}

void UsuariosBase::fila(int id, const QString& codigo, const QDate& inicio, const QDate& fin, int categoria)
{
    con().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, INICIALES, NIF, CATEGORIA, "
        "ESTADO, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES (?, ?, 'Ana', 'Prueba', ?, ?, ?, 1, ?, ?, ?)",
        {id, codigo, "I" + QString::number(id), "N" + QString::number(id), categoria, kPerfil, inicio, fin});
}

Conexion UsuariosBase::conectar(const QString& codigo, const QString& password)
{
    Conexion c;
    c.abrir(Parametros_Conexion(servidor(), {}, usuarios::cuentaDe(codigo),
                                usuarios::passwordDeCuenta(usuarios::cuentaDe(codigo), password), nombreBase()));
    return c;
}

Conexion UsuariosBase::administrador(int id, const QString& codigo)
{
    auto f = ficha(id, codigo);
    f.perfil = 2;
    alta(f);
    return conectar(codigo, f.password);
}

void UsuariosBase::como(Conexion& usuario, const std::function<void()>& paso)
{
    std::swap(G_Conexion, usuario);
    paso();
    std::swap(G_Conexion, usuario);
}

bool UsuariosBase::entra(const QString& codigo, const QString& password)
{
    long estado = 0;
    QString proveedor;
    Conexion c = Conecta_ADO_CONEX(servidor(), {}, usuarios::cuentaDe(codigo),
                                   usuarios::passwordDeCuenta(usuarios::cuentaDe(codigo), password), nombreBase(),
                                   estado, proveedor);
    return estado == 1 && c.abierta();
}

QStringList UsuariosBase::hashes(int id)
{
    const Recordset r = con().consulta("SELECT COALESCE(PASSWORD, '') FROM `" + nombreBase() +
                                           "_datos`.USU_USUARIOS WHERE ID = ? ORDER BY FECHA_INICIO",
                                       {id});
    QStringList out;
    for (long i = 0; i < r.RecordCount(); ++i)
        out << r.valor(i, 0).toString();
    return out;
}
