#include "admin/costes.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "platform/decimal/typed_amount.h"

#include <QRegularExpression>

namespace costes {
namespace {

const QString kSelectBandas = QStringLiteral("SELECT * FROM VLM_USUARIOS_COSTE WHERE ");

bool hay(Conexion& c, const QString& sql, const QVector<QVariant>& parametros)
{
    return !c.consulta(sql + QStringLiteral(" LIMIT 1"), parametros).Eof();
}

// The band keeps its loaded contract (its dates may change, and then for all the contract's bands).
bool enContratoCargado(Modo m)
{
    return m == Modo::Actualizar || m == Modo::NuevoCoste;
}

bool cambiaContrato(const Ficha& f, const Clave& k)
{
    return f.contratoIni != k.contratoIni || f.contratoFin != k.contratoFin;
}

struct CifraFicha {
    const QString* texto;
    int decimales;
    const char* etiqueta;
};

QString textoCifra(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<int> entero(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

Comprobacion falla(Paso p, const QString& mensaje)
{
    return Comprobacion{p, mensaje};
}

}  // namespace

Modo modoDe(bool editando, bool nuevoContrato, bool nuevoCoste)
{
    if (!editando)
        return Modo::Nuevo;
    if (nuevoContrato)
        return Modo::NuevoContrato;
    return nuevoCoste ? Modo::NuevoCoste : Modo::Actualizar;
}

std::optional<QString> cifra(const QString& tecleado, int decimales)
{
    if (tecleado.trimmed().isEmpty())
        return QStringLiteral("0");
    std::optional<QString> plano = decimal::plainFromTyped(tecleado);
    if (!plano)
        return std::nullopt;
    const qsizetype punto = plano->indexOf(QLatin1Char('.'));
    if (punto >= 0 && plano->size() - punto - 1 > decimales)
        return std::nullopt;
    return plano;
}

Comprobacion comprobar(Conexion& c, const Ficha& f, Modo m, const std::optional<Clave>& cargada)
{
    if (f.codigoUsuario.trimmed().isEmpty() || f.id <= 0)
        return falla(Paso::Usuario, QStringLiteral("Se requiere código de usuario."));
    if (f.iniciales.trimmed().isEmpty())
        return falla(Paso::Iniciales, QStringLiteral("Se requiere iniciales de usuario."));
    if (!f.categoria)
        return falla(Paso::Categoria, QStringLiteral("Se requiere categoría de usuario."));
    if (!f.vinculo)
        return falla(Paso::Vinculo, QStringLiteral("Se requiere vínculo contractual del usuario."));
    const CifraFicha cifras[] = {{&f.sueldoAnual, 2, "Sueldo anual"},
                                 {&f.horasAgno, 0, "Horas año"},
                                 {&f.costeHora, 4, "Coste hora"},
                                 {&f.horasTrabajadas, 0, "Horas trabajadas"},
                                 {&f.horasVelmo, 0, "Horas pre - Velmo"}};
    for (const CifraFicha& x : cifras) {
        const std::optional<QString> plano = cifra(*x.texto, x.decimales);
        if (!plano)
            return falla(Paso::Cifra,
                         QStringLiteral("El valor de \"%1\" no es un número válido%2.")
                             .arg(QString::fromUtf8(x.etiqueta),
                                  x.decimales == 0 ? QStringLiteral(" (sin decimales)")
                                                   : QStringLiteral(" (hasta %1 decimales)").arg(x.decimales)));
        // A salary, a rate or a count of hours below zero is a typing slip, never a figure of a contract.
        if (plano->startsWith(QLatin1Char('-')) && plano->contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return falla(Paso::Cifra, QStringLiteral("El valor de \"%1\" no puede ser negativo.")
                                          .arg(QString::fromUtf8(x.etiqueta)));
    }
    // A year holds at most 366 days of 24 hours.
    if (cifra(f.horasAgno, 0)->toLongLong() > 8784)
        return falla(Paso::Cifra,
                     QStringLiteral("El valor de \"Horas año\" no puede pasar de las 8.784 horas de un año."));
    if (!f.contratoIni.isValid() || !f.contratoFin.isValid() || f.contratoIni > f.contratoFin)
        return falla(Paso::FechasContrato,
                     QStringLiteral("La fecha inicial de contrato no puede ser superior a la de finalización."));
    if (!f.inicio.isValid() || !f.fin.isValid() || f.inicio > f.fin)
        return falla(Paso::FechasCoste,
                     QStringLiteral("La fecha inicial de coste no puede ser superior a la de finalización."));
    if (f.inicio < f.contratoIni || f.fin > f.contratoFin)
        return falla(Paso::CosteFueraContrato,
                     QStringLiteral("La vigencia de los costes debe estar incluida en el periodo del contrato."));
    if (m != Modo::Nuevo && !cargada)
        return falla(Paso::CosteDesaparecido, QStringLiteral("Seleccione el coste que desea modificar."));

    // Another contract of the user sharing a day with this one; the loaded contract is this one itself
    // when the band stays in it.
    QString sql = QStringLiteral(
        "SELECT 1 FROM USU_USUARIOS_COSTE WHERE ID = ? AND CONTRATO_FECHA_INI <= ? "
        "AND CONTRATO_FECHA_FIN >= ?");
    QVector<QVariant> p{f.id, f.contratoFin, f.contratoIni};
    if (enContratoCargado(m)) {
        sql += QStringLiteral(" AND NOT (CONTRATO_FECHA_INI = ? AND CONTRATO_FECHA_FIN = ?)");
        p << cargada->contratoIni << cargada->contratoFin;
    }
    if (hay(c, sql, p))
        return falla(Paso::SolapeContrato,
                     QStringLiteral("Los periodos de contrato no pueden solaparse para un mismo usuario."));

    // New contract dates on the loaded contract: its other bands must stay inside them.
    if (enContratoCargado(m) && cambiaContrato(f, *cargada)) {
        sql = QStringLiteral(
            "SELECT 1 FROM USU_USUARIOS_COSTE WHERE ID = ? AND CONTRATO_FECHA_INI = ? "
            "AND CONTRATO_FECHA_FIN = ? AND (FECHA_INICIO < ? OR FECHA_FIN > ?)");
        p = {cargada->id, cargada->contratoIni, cargada->contratoFin, f.contratoIni, f.contratoFin};
        if (m == Modo::Actualizar) {
            sql += QStringLiteral(" AND FECHA_INICIO <> ?");
            p << cargada->inicio;
        }
        if (hay(c, sql, p))
            return falla(Paso::Descuadre,
                         QStringLiteral("La modificación del periodo de contrato provoca el descuadre\r\n"
                                        "de los costes existentes para el usuario activo en el periodo de contrato "
                                        "seleccionado.\r\n"
                                        "Deberá encuadrar previamente los costes en el periodo de contrato, o bién "
                                        "eliminarlos."));
    }

    // Another band of the user sharing a day with this one (contracts do not overlap, so this is the
    // overlap within the contract); an updated band is not compared with itself.
    sql = QStringLiteral("SELECT 1 FROM USU_USUARIOS_COSTE WHERE ID = ? AND FECHA_INICIO <= ? AND FECHA_FIN >= ?");
    p = {f.id, f.fin, f.inicio};
    if (m == Modo::Actualizar) {
        sql += QStringLiteral(" AND NOT (CONTRATO_FECHA_INI = ? AND CONTRATO_FECHA_FIN = ? AND FECHA_INICIO = ?)");
        p << cargada->contratoIni << cargada->contratoFin << cargada->inicio;
    }
    if (hay(c, sql, p))
        return falla(Paso::SolapeCoste,
                     QStringLiteral("Los tramos de coste no pueden solaparse en un mismo periodo de contrato."));
    return {};
}

namespace {

const QString kLecturaBanda = QStringLiteral("SELECT * FROM USU_USUARIOS_COSTE WHERE ID = ? AND CONTRATO_FECHA_INI = ? "
                                             "AND CONTRATO_FECHA_FIN = ? AND FECHA_INICIO = ?");

QVector<QVariant> claveBanda(const Clave& k)
{
    return {k.id, k.contratoIni, k.contratoFin, k.inicio};
}

}  // namespace

std::optional<Banda> leeBanda(Conexion& c, const Clave& k, QByteArray& huella)
{
    // One snapshot for both reads: the print is that of the values the card shows.
    Transaccion t(c);
    Recordset rs = c.consulta(kSelectBandas + QStringLiteral("ID = ? AND CONTRATO_FECHA_INI = ? AND "
                                                             "CONTRATO_FECHA_FIN = ? AND COSTE_INICIO = ?"),
                              claveBanda(k));
    const QVector<Banda> b = bandas(rs);
    huella = huellaFilas(c.consulta(kLecturaBanda, claveBanda(k)));
    t.commit();
    if (b.isEmpty())
        return std::nullopt;
    return b.front();
}

Comprobacion guardar(Conexion& c, const Ficha& f, Modo m, const std::optional<Clave>& cargada,
                     const QByteArray& leida)
{
    Transaccion t(c);
    // Two sessions saving bands of one user take turns here, so each checks what the other wrote.
    c.consulta(QStringLiteral("SELECT ID FROM USU_USUARIOS_COSTE WHERE ID = ? FOR UPDATE"), {f.id});
    const Comprobacion desaparecido = falla(
        Paso::CosteDesaparecido,
        QStringLiteral("El coste seleccionado ya no existe: otro usuario lo ha eliminado o modificado."));
    if (m != Modo::Nuevo && cargada && !leida.isEmpty()) {
        if (const auto cambio = cambioAjeno(c, kLecturaBanda, claveBanda(*cargada), leida)) {
            if (cambio->borrado)
                return desaparecido;
            throw RegistroCambiado(QStringLiteral("este coste"), *cambio);
        }
    } else if (m != Modo::Nuevo && cargada && !hay(c, kLecturaBanda, claveBanda(*cargada))) {
        return desaparecido;
    }
    Comprobacion r = comprobar(c, f, m, cargada);
    if (!r.valida())
        return r;

    const QVariant roac = f.roac.trimmed().isEmpty() ? QVariant() : QVariant(f.roac);
    QVector<QVariant> valores{f.id,
                              f.iniciales.trimmed(),
                              *f.categoria,
                              *cifra(f.sueldoAnual, 2),
                              *cifra(f.horasAgno, 0),
                              *cifra(f.costeHora, 4),
                              *f.vinculo,
                              *cifra(f.horasTrabajadas, 0),
                              roac,
                              *cifra(f.horasVelmo, 0),
                              f.contratoIni,
                              f.contratoFin,
                              f.inicio,
                              f.fin};
    const QString columnas = QStringLiteral(
        "ID, INICIALES, CATEGORIA, SUELDO_ANUAL, `HORAS_AÑO`, COSTE_HORA, "
        "VINCULO_CONTRACTUAL, HORAS_TRABAJADAS, ROAC, HORAS_VELMO, "
        "CONTRATO_FECHA_INI, CONTRATO_FECHA_FIN, FECHA_INICIO, FECHA_FIN");
    if (m == Modo::Actualizar) {
        QString asignaciones = columnas;
        asignaciones.replace(QStringLiteral(", "), QStringLiteral(" = ?, "));
        valores << cargada->id << cargada->contratoIni << cargada->contratoFin << cargada->inicio;
        c.ejecuta(QStringLiteral("UPDATE USU_USUARIOS_COSTE SET ") + asignaciones +
                      QStringLiteral(" = ? WHERE ID = ? AND CONTRATO_FECHA_INI = ? AND CONTRATO_FECHA_FIN = ? "
                                     "AND FECHA_INICIO = ?"),
                  valores);
    } else {
        c.ejecuta(QStringLiteral("INSERT INTO USU_USUARIOS_COSTE (") + columnas +
                      QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  valores);
    }
    // The contract's other bands take its new dates (the checks made sure they fit).
    if (enContratoCargado(m) && cambiaContrato(f, *cargada))
        c.ejecuta(QStringLiteral("UPDATE USU_USUARIOS_COSTE SET CONTRATO_FECHA_INI = ?, CONTRATO_FECHA_FIN = ? "
                                 "WHERE ID = ? AND CONTRATO_FECHA_INI = ? AND CONTRATO_FECHA_FIN = ?"),
                  {f.contratoIni, f.contratoFin, cargada->id, cargada->contratoIni, cargada->contratoFin});
    t.commit();
    return {};
}

bool eliminar(Conexion& c, const Clave& k)
{
    return c.ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS_COSTE WHERE ID = ? AND CONTRATO_FECHA_INI = ? "
                                    "AND CONTRATO_FECHA_FIN = ? AND FECHA_INICIO = ?"),
                     {k.id, k.contratoIni, k.contratoFin, k.inicio}) > 0;
}

Recordset lista(Conexion& c, const QDate& hoy)
{
    return c.consulta(kSelectBandas + QStringLiteral("(? BETWEEN COSTE_INICIO AND COSTE_FIN OR COSTE_INICIO >= ?) "
                                                     "ORDER BY NOMBRE, CONTRATO_FECHA_INI, COSTE_INICIO"),
                      {hoy, hoy});
}

Recordset pasados(Conexion& c, int id, const QDate& hoy)
{
    return c.consulta(kSelectBandas + QStringLiteral("COSTE_FIN < ? AND ID = ? ORDER BY COSTE_INICIO"), {hoy, id});
}

Recordset futuros(Conexion& c, int id, const QDate& hoy)
{
    return c.consulta(kSelectBandas + QStringLiteral("COSTE_INICIO > ? AND ID = ? ORDER BY COSTE_INICIO"), {hoy, id});
}

Recordset vigentes(Conexion& c, int id, const QDate& fecha)
{
    return c.consulta(kSelectBandas + QStringLiteral("ID = ? AND ? BETWEEN COSTE_INICIO AND COSTE_FIN "
                                                     "ORDER BY COSTE_INICIO"),
                      {id, fecha});
}

QVector<Banda> bandas(Recordset& rs)
{
    QVector<Banda> r;
    for (; !rs.Eof(); rs.MoveNext()) {
        Banda b;
        b.clave = Clave{rs.Fields("ID").toInt(), rs.Fields("CONTRATO_FECHA_INI").toDate(),
                        rs.Fields("CONTRATO_FECHA_FIN").toDate(), rs.Fields("COSTE_INICIO").toDate(),
                        rs.Fields("COSTE_FIN").toDate()};
        b.codigo = rs.Fields("CODIGO").toString();
        b.nombre = rs.Fields("NOMBRE").toString();
        b.iniciales = rs.Fields("INICIALES").toString();
        b.categoria = entero(rs.Fields("CATEGORIA"));
        b.vinculo = entero(rs.Fields("VINCULO_CONTRACTUAL"));
        b.sueldoAnual = textoCifra(rs.Fields("SUELDO_ANUAL"));
        b.horasAgno = textoCifra(rs.Fields(QStringLiteral("HORAS_AÑO")));
        b.costeHora = textoCifra(rs.Fields("COSTE_HORA"));
        b.horasTrabajadas = textoCifra(rs.Fields("HORAS_TRABAJADAS"));
        b.roac = rs.Fields("ROAC").toString();
        b.horasVelmo = textoCifra(rs.Fields("HORAS_VELMO"));
        r << b;
    }
    return r;
}

bool activa(const Clave& k, const QDate& hoy)
{
    return k.contratoIni <= hoy && k.contratoFin >= hoy && k.inicio <= hoy && k.fin >= hoy;
}

Descripciones descripciones(Conexion& c)
{
    Descripciones d;
    for (Recordset rs = c.consulta(QStringLiteral("SELECT ID, DESCRIPCION FROM USU_CATEGORIAS")); !rs.Eof();
         rs.MoveNext())
        d.categorias.insert(rs.Fields(0).toInt(), rs.Fields(1).toString());
    for (Recordset rs = c.consulta(QStringLiteral("SELECT ID, DESCRIPCION FROM USU_VINCULOS_CONTRACTUALES")); !rs.Eof();
         rs.MoveNext())
        d.vinculos.insert(rs.Fields(0).toInt(), rs.Fields(1).toString());
    return d;
}

}  // namespace costes
