#include "projects/proyectos.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "platform/decimal/typed_amount.h"

namespace proyectos {

namespace {

QString texto(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

std::optional<QDate> fecha(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    if (v.isNull())
        return std::nullopt;
    const QDate d = v.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString pieza(const QStringList& lista, int i)
{
    return i < lista.size() ? lista.at(i).trimmed() : QString();
}

}  // namespace

QString estadoValido(const QString& estado)
{
    const QString e = estado.trimmed();
    return e == kPermitido || e == kSoloLectura || e == kDenegado ? e : kDenegado;
}

QString estadoEnLista(const QString& estados, int posicion)
{
    if (estados.trimmed().isEmpty())
        return kPermitido;
    return estadoValido(pieza(estados.split(QLatin1Char('$')), posicion));
}

ListasEquipo listasEquipo(const QVector<Miembro>& equipo)
{
    QStringList usuarios, perfiles;
    QString tipos;
    for (const Miembro& m : equipo) {
        usuarios << m.id;
        perfiles << m.idPerfil;
        tipos += estadoValido(m.estado) + QLatin1Char('$');
    }
    return {usuarios.join(QLatin1Char('$')), tipos, perfiles.join(QLatin1Char('$'))};
}

QString estadoDeSituacion(const QString& letra)
{
    if (letra == QLatin1String("S"))
        return QStringLiteral("0");
    if (letra == QLatin1String("N"))
        return QStringLiteral("1");
    if (letra == QLatin1String("L"))
        return QStringLiteral("2");
    return {};
}

QString situacionDeEstado(const QString& estado)
{
    bool ok = false;
    const int n = estado.trimmed().toInt(&ok);
    if (!ok)
        return {};
    switch (n) {
        case 0:
            return QStringLiteral("S");
        case 1:
            return QStringLiteral("N");
        case 2:
            return QStringLiteral("L");
        default:
            return {};
    }
}

std::optional<QString> importe(const QString& tecleado)
{
    if (tecleado.trimmed().isEmpty())
        return QString();
    std::optional<QString> plano = decimal::plainFromTyped(tecleado);
    // The columns keep cents: a third decimal other than zero would be rounded away unseen, so the amount
    // is refused as typed instead.
    if (plano && plano->contains(QLatin1Char('.'))) {
        QString decimales = plano->section(QLatin1Char('.'), 1);
        while (decimales.endsWith(QLatin1Char('0')))
            decimales.chop(1);
        if (decimales.size() > 2)
            return std::nullopt;
    }
    return plano;
}

QString importeMostrado(const QString& almacenado)
{
    QString t = almacenado;
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Cargado> cargar(Conexion& con, int id)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM USU_PROYECTOS WHERE ID = ?"), {id});
    if (rs.Eof())
        return std::nullopt;
    Cargado c;
    c.huella = huellaFilas(rs);
    FichaProyecto& f = c.ficha;
    f.codigo = texto(rs, "CODIGO");
    f.descripcion = texto(rs, "DESCRIPCION");
    f.padre = texto(rs, "PROYECTO_PADRE");
    f.fechaCierre = fecha(rs, "FECHA_CIERRE");
    f.tipoTrabajo = texto(rs, "TIPO_TRABAJO");
    f.planContable = texto(rs, "PLAN_CONTABLE_INICIAL");
    f.cliente = texto(rs, "CLIENTE");
    f.situacionCargada = texto(rs, "SITUACION");
    f.fechaEmision = fecha(rs, "FECHA_EMISION_INFORME");
    f.negocio = importeMostrado(texto(rs, "NEGOCIO_ENTIDAD"));
    f.ejercicioInicial = texto(rs, "EJERCICIO_INICIAL");
    f.ejercicioAuditado = texto(rs, "EJERCICIO_AUDITADO");
    f.ejercicioFinal = texto(rs, "EJERCICIO_FINAL");
    f.provincia = texto(rs, "PROVINCIA");
    f.honorarios = importeMostrado(texto(rs, "FACT_EUROS"));
    f.horas = importeMostrado(texto(rs, "FACT_HORAS"));
    f.otros = importeMostrado(texto(rs, "FACT_EUROS_OTROS"));
    f.auditor = texto(rs, "AUDITOR");
    f.socio = texto(rs, "SOCIO");
    f.gerente = texto(rs, "GERENTE");
    f.jefe = texto(rs, "JEFE_EQUIPO");
    f.memo1 = texto(rs, "MEMO1");
    f.memo2 = texto(rs, "MEMO2");
    f.moneda = texto(rs, "MONEDA");
    f.sistemaRef = texto(rs, "ID_SISTEMA_REF");
    f.estado = estadoDeSituacion(f.situacionCargada);

    const QString lista = texto(rs, "USUARIOS_PERMITIDOS").trimmed();
    c.usuariosIniciales = lista;
    if (lista.isEmpty())
        return c;
    const QStringList usuarios = lista.split(QLatin1Char('$'));
    const QString tipos = texto(rs, "USUARIOS_PERMITIDOS_TIPO");
    const QStringList perfiles = texto(rs, "USUARIOS_PERMITIDOS_PERFIL").split(QLatin1Char('$'));
    for (int i = 0; i < usuarios.size(); ++i) {
        const QString usuario = usuarios.at(i).trimmed();
        if (usuario.isEmpty())
            continue;
        Recordset u = con.consulta(QStringLiteral("SELECT A.NOMBRE, A.APELLIDO1, B.DESCRIPCION, B.ID "
                                                  "FROM USU_USUARIOS A, USU_PERFILES B "
                                                  "WHERE A.PERFIL = B.ID AND A.ID = ?"),
                                   {usuario});
        // A listed user who no longer exists is dropped from the list without a message.
        if (u.Eof())
            continue;
        Miembro m;
        m.id = usuario;
        m.nombre = texto(u, "NOMBRE") + QLatin1Char(' ') + texto(u, "APELLIDO1");
        m.perfil = texto(u, "DESCRIPCION");
        // Each member keeps the state of his own position; one the stored list lacks or garbles is
        // "Denegado", as the server counts it.
        m.estado = estadoEnLista(tipos, i);
        // The profile given to the user in this project stays; the user's own one only when the stored
        // list has none at this position.
        const QString perfil = pieza(perfiles, i);
        m.idPerfil = perfil.isEmpty() ? texto(u, "ID") : perfil;
        // The row shows the profile it holds: the stored one's name, not the user's own.
        if (!perfil.isEmpty() && perfil != texto(u, "ID")) {
            const Recordset p =
                con.consulta(QStringLiteral("SELECT DESCRIPCION FROM USU_PERFILES WHERE ID = ?"), {perfil});
            if (!p.Eof())
                m.perfil = texto(p, "DESCRIPCION");
        }
        c.equipo << m;
    }
    return c;
}

namespace {

struct Columnas {
    QStringList nombres;
    QVector<QVariant> valores;
    void pon(const char* columna, const QVariant& valor)
    {
        nombres << QString::fromLatin1(columna);
        valores << valor;
    }
    void ponSiHay(const char* columna, const QString& valor)
    {
        if (!valor.trimmed().isEmpty())
            pon(columna, valor.trimmed());
    }
    void ponImporte(const char* columna, const QString& tecleado)
    {
        const std::optional<QString> v = importe(tecleado);
        if (!v)
            throw ErrorEjecucion(13, QStringLiteral("Error en datos numéricos."));
        // An emptied amount is stored empty, not left at what it was.
        pon(columna, v->isEmpty() ? QVariant() : QVariant(*v));
    }
};

}  // namespace

QByteArray huellaProyecto(Conexion& con, int id, bool bloquear)
{
    return huellaFilas(con.consulta(QStringLiteral("SELECT * FROM USU_PROYECTOS WHERE ID = ?") +
                                        (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                                    {id}));
}

void escribir(Conexion& con, int id, bool nuevo, const FichaProyecto& f, const ListasEquipo& listas)
{
    Columnas c;
    if (nuevo) {
        c.pon("ID", id);
        c.pon("PORCENTAJE", 0);
        c.pon("ID_SISTEMA_REF", f.sistemaRef.trimmed().isEmpty() ? QVariant() : QVariant(f.sistemaRef.trimmed()));
        c.pon("VERSION", QStringLiteral("1"));
    }
    c.pon("CODIGO", f.codigo.trimmed().toUpper());
    if (!f.descripcion.isEmpty())
        c.pon("DESCRIPCION", f.descripcion.trimmed().toUpper());
    const QString padre = f.padre.trimmed().isEmpty() ? QStringLiteral("0") : f.padre.trimmed();
    c.pon("PROYECTO_PADRE", padre);
    if (f.fechaCierre)
        c.pon("FECHA_CIERRE", *f.fechaCierre);
    c.ponSiHay("TIPO_TRABAJO", f.tipoTrabajo);
    c.ponSiHay("PLAN_CONTABLE_INICIAL", f.planContable);
    c.ponSiHay("CLIENTE", f.cliente);
    // The chosen state wins; a key outside 0-2 keeps the stored letter.
    QString situacion = situacionDeEstado(f.estado);
    if (situacion.isEmpty())
        situacion = f.situacionCargada.trimmed();
    if (!situacion.isEmpty())
        c.pon("SITUACION", situacion);
    if (f.fechaEmision)
        c.pon("FECHA_EMISION_INFORME", *f.fechaEmision);
    c.ponImporte("NEGOCIO_ENTIDAD", f.negocio);
    c.ponSiHay("EJERCICIO_INICIAL", f.ejercicioInicial);
    c.ponSiHay("EJERCICIO_AUDITADO", f.ejercicioAuditado);
    c.ponSiHay("EJERCICIO_FINAL", f.ejercicioFinal);
    c.ponSiHay("PROVINCIA", f.provincia);
    c.ponImporte("FACT_EUROS", f.honorarios);
    c.ponImporte("FACT_HORAS", f.horas);
    c.ponImporte("FACT_EUROS_OTROS", f.otros);
    c.ponSiHay("AUDITOR", f.auditor);
    c.ponSiHay("SOCIO", f.socio);
    c.ponSiHay("GERENTE", f.gerente);
    c.ponSiHay("JEFE_EQUIPO", f.jefe);
    c.pon("MEMO1", f.memo1);
    c.pon("MEMO2", f.memo2);
    c.ponSiHay("MONEDA", f.moneda);
    if (!listas.usuarios.isEmpty()) {
        c.pon("USUARIOS_PERMITIDOS", listas.usuarios);
        c.pon("USUARIOS_PERMITIDOS_TIPO", listas.tipos);
        c.pon("USUARIOS_PERMITIDOS_PERFIL", listas.perfiles);
    }

    if (nuevo) {
        QStringList marcas;
        for (int i = 0; i < c.nombres.size(); ++i)
            marcas << QStringLiteral("?");
        con.ejecuta(QStringLiteral("INSERT INTO USU_PROYECTOS (") + c.nombres.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    c.valores);
        return;
    }
    QStringList asignaciones;
    for (const QString& n : c.nombres)
        asignaciones << n + QStringLiteral(" = ?");
    c.valores << id;
    if (con.ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET ") + asignaciones.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ID = ?"),
                    c.valores) == 0 &&
        con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE ID = ?"), {id}).Eof())
        throw ErrorEjecucion(3021, QStringLiteral("El proyecto %1 ya no existe.").arg(id));
}

QString comprobar(Conexion& con, const FichaProyecto& f, const QString& idActual, const QString& codigoPadre)
{
    if (f.ejercicioAuditado.isEmpty())
        return QStringLiteral("El ejercicio auditado es un campo obligatorio.");
    if (f.auditor.isEmpty())
        return QStringLiteral("Para dar de alta un proyecto es imprescindible que complete el campo Auditor");
    if (f.codigo.trimmed().isEmpty())
        return QStringLiteral("Para dar de alta un proyecto es imprescindible que complete el campo Código.");
    const QString codigo = f.codigo.toUpper();
    Recordset rs =
        idActual.trimmed().isEmpty()
            ? con.consulta(QStringLiteral("SELECT COUNT(*) FROM USU_PROYECTOS WHERE UPPER(CODIGO) = ?"), {codigo})
            : con.consulta(QStringLiteral("SELECT COUNT(*) FROM USU_PROYECTOS "
                                          "WHERE UPPER(CODIGO) = ? AND ID <> ?"),
                           {codigo, idActual.trimmed()});
    if (rs.Fields(0).toLongLong() > 0)
        return QStringLiteral("El código de proyecto ya existe, seleccione otro código antes de grabar");
    for (const QString* t : {&f.negocio, &f.horas, &f.otros, &f.honorarios})
        if (!importe(*t))
            return QStringLiteral("Error en datos numéricos.");
    if (!codigoPadre.isEmpty() && codigoPadre.toUpper() == f.codigo.trimmed().toUpper())
        return QStringLiteral("El código del proyecto padre no puede ser el mismo que el del proyecto.");
    return {};
}

}  // namespace proyectos
