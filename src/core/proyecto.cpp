#include "core/proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/sesion.h"
#include "core/utilidades.h"

#include <QDate>
#include <QDateTime>

DatosProyecto G_Proyecto;

namespace {

std::function<void(const QString&)>& titulo()
{
    static std::function<void(const QString&)> f;
    return f;
}

// Dates are shown as the user reads them; other values as their text.
QString comoTexto(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

std::optional<long long> comoEnteroProyecto(const QString& texto)
{
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

Recordset abrir(const QString& sql, const QVector<QVariant>& parametros)
{
    return Consulta_Controlada(sql, parametros);
}

bool conFila(const Recordset& rs)
{
    return rs.estaAbierto() && !rs.Eof();
}

// Each column is copied only when it is not Null, so a Null keeps the reset value.
void copiarTexto(const Recordset& rs, const char* columna, QString& campo)
{
    const QVariant v = rs.Fields(QLatin1String(columna));
    if (!v.isNull())
        campo = comoTexto(v);
}

void copiarEntero(const Recordset& rs, const char* columna, int& campo)
{
    const QVariant v = rs.Fields(QLatin1String(columna));
    if (v.isNull())
        return;
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ErrorEjecucion(6, QStringLiteral("Desbordamiento: el valor %1 de %2 no cabe en el campo")
                                    .arg(v.toString(), QLatin1String(columna)));
    campo = static_cast<int>(n);
}

void copiarFila(const Recordset& rs)
{
    DatosProyecto& p = G_Proyecto;
    copiarTexto(rs, "ID", p.ID);
    copiarEntero(rs, "AUDITOR", p.AUDITOR);
    copiarEntero(rs, "Cliente", p.Cliente);
    copiarTexto(rs, "Codigo", p.Codigo);
    copiarTexto(rs, "Descripcion", p.Descripcion);
    copiarEntero(rs, "Ejercicio_Auditado", p.Ejercicio_Auditado);
    copiarEntero(rs, "Ejercicio_Final", p.Ejercicio_Final);
    copiarEntero(rs, "Ejercicio_Inicial", p.Ejercicio_Inicial);
    copiarTexto(rs, "Fact_Euros", p.Fact_Euros);
    copiarTexto(rs, "Fact_Euros_Otros", p.Fact_Euros_Otros);
    copiarTexto(rs, "Fact_Horas", p.Fact_Horas);
    copiarTexto(rs, "Fecha_Cierre", p.Fecha_Cierre);
    copiarTexto(rs, "Fecha_Emision_INFORME", p.Fecha_Emision_INFORME);
    copiarEntero(rs, "Gerente", p.Gerente);
    copiarTexto(rs, "Moneda", p.Moneda);
    copiarEntero(rs, "Jefe_Equipo", p.Jefe_Equipo);
    copiarTexto(rs, "Negocio_Entidad", p.Negocio_Entidad);
    copiarTexto(rs, "Plan_Contable_Inicial", p.Plan_Contable_Inicial);
    copiarEntero(rs, "Porcentaje", p.Porcentaje);
    copiarEntero(rs, "Provincia", p.Provincia);
    copiarTexto(rs, "Proyecto_Padre", p.Proyecto_Padre);
    copiarEntero(rs, "ID_Sistema_Ref", p.ID_Sistema_Ref);
    copiarTexto(rs, "Situacion", p.Situacion);
    copiarEntero(rs, "Socio", p.Socio);
    copiarEntero(rs, "Tipo_trabajo", p.Tipo_trabajo);
}

// Adds the user `id` to the team when he exists with a profile. The stored password hash is not
// copied: no reader of the team needs it.
bool anadirMiembro(long long id, bool mayorNivelPrimero = false)
{
    QString sql = QStringLiteral(
        "SELECT A.ID, A.CODIGO, A.NOMBRE, A.PERFIL, A.APELLIDO1, A.APELLIDO2, A.INICIALES, B.NIVEL "
        " FROM USU_USUARIOS A, USU_PERFILES B WHERE B.ID = A.PERFIL  AND A.ID = ?");
    if (mayorNivelPrimero)
        sql += QStringLiteral(" Order by b.nivel desc ");
    Recordset rs = abrir(sql, {id});
    if (!conFila(rs))
        return false;
    const auto texto = [&](const char* c) { return rs.Fields(QLatin1String(c)).toString(); };
    const QVariant nivel = rs.Fields("NIVEL");
    G_Proyecto.Usuarios.Add(texto("CODIGO"), QString(), texto("NOMBRE"), texto("PERFIL"),
                            nivel.isNull() ? 0 : nivel.toInt(), G_Usuario.Base_Datos_Origen, texto("APELLIDO1"),
                            texto("APELLIDO2"), texto("INICIALES"), texto("ID"));
    return true;
}

void cargarEquipo(bool hayProyecto, const QVariant& permitidos)
{
    const DatosProyecto& p = G_Proyecto;
    QString tomados;
    trap([&] {
        if (anadirMiembro(p.Socio))
            tomados = QStringLiteral("$%1$").arg(p.Socio);
    });
    const QString gerente = QStringLiteral("$%1$").arg(p.Gerente);
    if (!tomados.contains(gerente)) {
        tomados += gerente;
        trap([&] { anadirMiembro(p.Gerente); });
    }
    trap([&] { anadirMiembro(p.Jefe_Equipo); });

    if (!hayProyecto || permitidos.isNull())
        return;
    const QString lista = permitidos.toString();
    if (lista.trimmed().isEmpty())
        return;
    const int n = Cuenta_Tokens(lista.trimmed(), QStringLiteral("$")) + 1;
    for (int i = 1; i <= n; ++i) {
        // A token that is not a whole number names no user.
        if (const auto id = comoEnteroProyecto(Dame_Token(lista, i, QStringLiteral("$"))))
            trap([&] { anadirMiembro(*id, true); });
    }
}

// Display name of a client or an auditor: the firm's business name, or a person's name and surnames.
QString nombreVisible(const QString& tabla, int id, const QString& tipoPersona)
{
    Recordset rs = abrir(QStringLiteral("SELECT NOMBRE, APELLIDOS, TIPO, RAZON_SOCIAL  FROM ") + tabla +
                             QStringLiteral("  WHERE ID = ?"),
                         {id});
    if (!conFila(rs))
        return {};
    const QString tipo = rs.Fields("TIPO").toString();
    if (tipo == QLatin1String("S"))
        return rs.Fields("RAZON_SOCIAL").toString();
    if (tipo == tipoPersona && !rs.Fields("NOMBRE").isNull())
        return rs.Fields("NOMBRE").toString() + QLatin1Char(' ') + rs.Fields("APELLIDOS").toString();
    return {};
}

}  // namespace

void Pon_Titulo_Principal(std::function<void(const QString&)> poner)
{
    titulo() = std::move(poner);
}

// The project by the code its users gave it; its internal number is not theirs.
QString Titulo_Proyecto()
{
    const DatosProyecto& p = G_Proyecto;
    return QStringLiteral("VELMO ") +
           (G_Modo_Funcionamiento == QLatin1String("MODO_TALVIR") ? QStringLiteral("(Talvir)") : QString()) +
           QStringLiteral("   Proyecto: [") + p.Codigo + QStringLiteral("]-") +
           p.Descripcion + QStringLiteral("    Fecha Cierre: ") + p.Fecha_Cierre;
}

QString Nombre_Plan(Conexion& con, int proyecto, const QString& plan)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT NOMBRE FROM (SELECT 0 AS ORDEN, NOMBRE FROM PRO_CON_PLANES_CONTABLES WHERE "
                       "ID_PROYECTO = ? AND CODIGO = ? AND NOMBRE <> '' UNION ALL SELECT 1, NOMBRE FROM "
                       "USU_CON_PLANES_CONTABLES WHERE CODIGO = ? AND NOMBRE <> '') N ORDER BY ORDEN LIMIT 1"),
        {proyecto, plan, plan});
    return rs.Eof() ? plan : rs.Fields(0).toString();
}

QString Codigo_Proyecto(Conexion& con, int proyecto)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT CODIGO FROM USU_PROYECTOS WHERE ID = ? AND CODIGO <> ''"), {proyecto});
    return rs.Eof() ? QString::number(proyecto) : rs.Fields(0).toString();
}

void Limpia_Variable_G_Proyecto()
{
    G_Proyecto = DatosProyecto{};
}

void Carga_Variable_G_Proyecto(const QString& id)
{
    Proceso p(QStringLiteral("Carga_Variable_G_Proyecto"));
    Limpia_Variable_G_Proyecto();

    // An identifier that is not a number is an error; with Ignore the load goes on as for project 0.
    const auto numero = trap([&] {
        const auto n = comoEnteroProyecto(id);
        if (!n)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("No coinciden los tipos: el proyecto \"%1\" no es un número").arg(id));
        return *n;
    });
    const long long idProyecto = numero ? *numero : 0;

    Recordset rs = abrir(QStringLiteral("select * from USU_proyectos  WHERE ID = ?"), {idProyecto});
    const bool hayProyecto = conFila(rs);
    if (!hayProyecto && idProyecto != 0) {
        MsgBox(QStringLiteral("Error localizando el proyecto: (") + id +
               QStringLiteral(")\r\n\r\nContacte con su administrador."));
        return;
    }
    QVariant permitidos;
    if (hayProyecto) {
        trap([&] { copiarFila(rs); });
        permitidos = rs.Fields("usuarios_permitidos");
    }
    rs.Close();

    if (titulo())
        titulo()(Titulo_Proyecto());

    DatosProyecto& g = G_Proyecto;
    trap([&] {
        const auto padre = comoEnteroProyecto(g.Proyecto_Padre);
        if (!padre || *padre == 0)
            return;
        Recordset r = abrir(QStringLiteral("SELECT FECHA_CIERRE FROM USU_PROYECTOS  WHERE ID = ?"), {*padre});
        if (conFila(r))
            g.Fecha_Cierre_Padre = comoTexto(r.Fields("FECHA_CIERRE"));
    });
    cargarEquipo(hayProyecto, permitidos);
    if (g.Cliente != 0)
        trap([&] { g.Nombre_Cliente = nombreVisible(QStringLiteral("USU_CLIENTES"), g.Cliente, QStringLiteral("P")); });
    if (g.AUDITOR != 0)
        trap(
            [&] { g.Nombre_Auditor = nombreVisible(QStringLiteral("USU_AUDITORES"), g.AUDITOR, QStringLiteral("I")); });
    if (g.ID_Sistema_Ref != 0)
        trap([&] {
            Recordset r = abrir(QStringLiteral("SELECT DESCRIPCION  FROM USU_SISTEMAS_REFERENCIAS  WHERE ID = ?"),
                                {g.ID_Sistema_Ref});
            if (conFila(r) && !r.Fields("DESCRIPCION").isNull())
                g.Descripcion_Sistema_Ref = r.Fields("DESCRIPCION").toString();
        });
}

QString condicionMiembroProyecto(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The entry's state is the same position of the parallel list of states (padded, so that a short
    // list gives an empty state, which, as anything but "0" and "1", is the least access, "Denegado"); a
    // row with no list of states at all, from before the states, lets every listed user in.
    return QStringLiteral(
               "(%1SOCIO = ? OR %1GERENTE = ? OR %1JEFE_EQUIPO = ? "
               "OR (FIND_IN_SET(?, REPLACE(REPLACE(%1USUARIOS_PERMITIDOS, ' ', ''), '$', ',')) > 0 "
               "AND (TRIM(COALESCE(%1USUARIOS_PERMITIDOS_TIPO, '')) = '' "
               "OR TRIM(SUBSTRING_INDEX(SUBSTRING_INDEX(CONCAT(COALESCE(%1USUARIOS_PERMITIDOS_TIPO, ''), "
               "REPEAT('$', FIND_IN_SET(?, REPLACE(REPLACE(%1USUARIOS_PERMITIDOS, ' ', ''), '$', ',')))), '$', "
               "FIND_IN_SET(?, REPLACE(REPLACE(%1USUARIOS_PERMITIDOS, ' ', ''), '$', ','))), '$', -1)) IN ('0', '1'))))")
        .arg(a);
}

QVector<QVariant> parametrosMiembroProyecto(int usuario)
{
    const QString texto = QString::number(usuario);
    return {usuario, usuario, usuario, texto, texto, texto};
}

const QString kProyectoDeOtroEquipo = QStringLiteral(
    "Usted no pertenece al equipo de este proyecto. Solo su equipo o un administrador pueden modificarlo o "
    "borrarlo.");

bool Trabaja_En_Proyecto(Conexion& con, int proyecto)
{
    if (G_Usuario.NIVEL <= 1)
        return true;
    QVector<QVariant> p = parametrosMiembroProyecto(G_Usuario.ID.toInt());
    p << proyecto;
    return !con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE ") + condicionMiembroProyecto() +
                             QStringLiteral(" AND ID = ?"),
                         p)
                .Eof();
}
