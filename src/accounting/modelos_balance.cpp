#include "accounting/modelos_balance.h"

#include "core/conexion.h"
#include "core/huella_filas.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace modelos_balance {

namespace {

QString textoModelosBalance(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

int numero(const QString& s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString detalles(const Linea& l)
{
    return "\r\nPágina: " + l.pagina + "\r\nLínea : " + l.linea + "\r\nLado  : " + l.lado;
}

// The second of two lines with one key, or null.
const Linea* repetida(const QVector<Linea>& ls)
{
    QSet<QString> claves;
    for (const auto& l : ls)
        if (claves.contains(l.concatenado()))
            return &l;
        else
            claves.insert(l.concatenado());
    return nullptr;
}

// The operands of a formula that name a line, in its order: an empty one (a leading "-") names none.
QStringList operandos(const QString& formula)
{
    QStringList ops;
    for (const QString& pieza : formula.split('+'))
        for (const QString& op : pieza.split('-'))
            if (!op.isEmpty())
                ops << op;
    return ops;
}

// The first formula operand the working balance could not read: a key no line has, or a line of a level
// not above the formula's own (itself included), which is computed after it. Either would count 0 without
// a word. Level-3 lines take their block's amount and never evaluate their formula. An empty operand (a
// leading "-") names no line and counts 0 by the formula's syntax. Refusal text, or an empty string.
QString operandoSinImporte(const QVector<Linea>& ls)
{
    QHash<QString, int> niveles;
    for (const auto& l : ls)
        niveles.insert(l.concatenado(), l.nivel);
    for (const auto& l : ls) {
        if (l.nivel == 3 || l.formula.isEmpty())
            continue;
        for (const QString& op : operandos(l.formula)) {
            const auto it = niveles.constFind(op);
            if (it == niveles.constEnd())
                return "La fórmula nombra la línea «" + op + "», que no existe en este balance: " + detalles(l);
            if (*it <= l.nivel)
                return QStringLiteral(
                           "La fórmula nombra la línea «%1», de nivel %2: una fórmula de nivel %3 "
                           "solo puede usar líneas de nivel mayor, que se calculan antes: ")
                           .arg(op)
                           .arg(*it)
                           .arg(l.nivel) +
                       detalles(l);
        }
    }
    return {};
}

QString dosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

Ambito ambito(const QString& parametroMenu, int idProyectoAbierto)
{
    const bool proyecto = parametroMenu == QLatin1String("PROYECTO");
    const QString p = proyecto ? QStringLiteral("PRO_CON_") : QStringLiteral("USU_CON_");
    return {proyecto,
            proyecto ? idProyectoAbierto : -999,
            p + "PLANES_CONTABLES",
            p + "SUMARIA_II_CAB",
            p + "SUMARIA_GRUPOS",
            p + "BALANCES_CAB",
            p + "BALANCES_DET"};
}

QString normalizaCodigo(const QString& codigo)
{
    return codigo.trimmed().toUpper();
}

std::pair<QString, int> parteSumariaBloque(const QString& celda)
{
    if (celda.isEmpty())
        return {QString(), 0};
    const int abre = celda.indexOf('(');
    if (abre < 0)
        return {celda, 0};
    return {celda.left(abre), numero(celda.mid(abre + 1).chopped(1))};
}

bool tieneComprimido(Conexion& con, const QString& tabla)
{
    return !con.consulta(
                   "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                   "AND UPPER(TABLE_NAME) = UPPER(?) AND UPPER(COLUMN_NAME) = 'COMPRIMIDO'",
                   {tabla})
                .Eof();
}

QVector<PlanDelAmbito> planes(Conexion& con, const Ambito& a)
{
    Recordset rs = con.consulta("SELECT DISTINCT AGNO, NOMBRE, CODIGO FROM " + a.planes + " ORDER BY CODIGO");
    QVector<PlanDelAmbito> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({textoModelosBalance(rs.Fields(0)).trimmed(), textoModelosBalance(rs.Fields(1)).trimmed(),
                       textoModelosBalance(rs.Fields(2)).trimmed()});
    return out;
}

QVector<SumariaII> sumariasII(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo)
{
    Recordset rs = con.consulta("SELECT CODIGO, BLOQUE, DESCRIPCION FROM " + a.sumariasII +
                                    " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? ORDER BY CODIGO, BLOQUE",
                                {plan, grupo, a.idProyecto});
    QVector<SumariaII> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back(
            {textoModelosBalance(rs.Fields(0)), textoModelosBalance(rs.Fields(1)), textoModelosBalance(rs.Fields(2))});
    return out;
}

QString listaBloques(const QVector<SumariaII>& sumarias)
{
    QString lista;
    for (const auto& s : sumarias)
        lista += s.codigo + "(" + s.bloque + ")\t" + s.descripcion + "|";
    return lista;
}

QVector<Modelo> listar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo)
{
    const bool comprimido = tieneComprimido(con, a.cabecera);
    Recordset rs =
        con.consulta("SELECT DISTINCT CODIGO, DESCRIPCION, " + QString(a.proyecto ? "0" : "BLOQUEO_SISTEMA") + ", " +
                         QString(comprimido ? "COMPRIMIDO" : "NULL") + " FROM " + a.cabecera +
                         " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND TIPO = ? AND ID_PROYECTO = ? "
                         "ORDER BY CODIGO",
                     {plan, grupo, kTipo, a.idProyecto});
    QVector<Modelo> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({textoModelosBalance(rs.Fields(0)), textoModelosBalance(rs.Fields(1)),
                       rs.Fields(2).isNull() ? 0 : rs.Fields(2).toInt(), rs.Fields(3)});
    return out;
}

QVector<Linea> lineas(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo)
{
    Recordset rs = con.consulta(
        "SELECT PAGINA, LADO, LINEA, NIVEL, DESCRIPCION, SUMARIA_II, BLOQUE, FORMULA, "
        "CONDICION, CTA_PYG FROM " +
            a.lineas +
            " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND COD_BALANCE = ? AND ID_PROYECTO = ? "
            "ORDER BY PAGINA, LADO, LINEA",
        {plan, grupo, codigo, a.idProyecto});
    QVector<Linea> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        Linea l;
        l.pagina = rs.Fields(0).isNull() ? "0" : textoModelosBalance(rs.Fields(0));
        l.lado = rs.Fields(1).isNull() ? "1" : textoModelosBalance(rs.Fields(1));
        l.linea = rs.Fields(2).isNull() ? "0" : textoModelosBalance(rs.Fields(2));
        const int nivel = rs.Fields(3).isNull() ? -1 : rs.Fields(3).toInt();
        l.nivel = nivel >= 0 && nivel <= 3 ? nivel : -1;
        l.descripcion = textoModelosBalance(rs.Fields(4));
        const QString sumaria = textoModelosBalance(rs.Fields(5));
        if (!sumaria.isEmpty())
            l.sumariaBloque = sumaria + "(" + textoModelosBalance(rs.Fields(6)) + ")";
        l.formula = textoModelosBalance(rs.Fields(7));
        l.condicion = textoModelosBalance(rs.Fields(8));
        l.ctaPyg = !rs.Fields(9).isNull() && rs.Fields(9).toInt() == 1;
        out.push_back(l);
    }
    return out;
}

bool existe(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo)
{
    return !con.consulta("SELECT 1 FROM " + a.cabecera +
                             " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? AND TIPO = ?",
                         {plan, grupo, a.idProyecto, codigo, kTipo})
                .Eof();
}

QString validar(const QVector<Linea>& lineas, const QString& codigo, const QString& plan, const QString& grupo)
{
    if (lineas.isEmpty())
        return QStringLiteral("Sin lineas de balance.");
    if (codigo.trimmed().isEmpty())
        return QStringLiteral("Debe completar el campo Código balance.");
    if (plan.isEmpty())
        return QStringLiteral("Debe seleccionar un plan balance.");
    if (grupo.isEmpty())
        return QStringLiteral("Debe seleccionar un grupo de sumarias.");
    for (const auto& l : lineas) {
        if (l.pagina.isEmpty() || l.lado.isEmpty() || l.linea.isEmpty())
            return "Falta definir página,línea y fila: " + detalles(l);
        if (l.nivel < 0)
            return "Falta definir nivel: " + detalles(l);
        if (l.nivel == 3 && l.sumariaBloque.isEmpty())
            return "Falta definir sumaria(bloque): " + detalles(l);
    }
    if (const Linea* l = repetida(lineas))
        return "Hay dos líneas con la misma página, lado y línea: " + detalles(*l);
    return operandoSinImporte(lineas);
}

namespace {

// The header and the lines of one model, `cola` ending each read (" FOR UPDATE" to lock them).
QByteArray huellaDeModelo(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo,
                          const QString& codigo, const QString& cola, QString* autor)
{
    const Recordset cabecera = con.consulta("SELECT * FROM " + a.cabecera +
                                                " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND "
                                                "CODIGO = ? AND TIPO = ?" +
                                                cola,
                                            {plan, grupo, a.idProyecto, codigo, kTipo});
    if (cabecera.RecordCount() == 0)
        return {};
    if (autor)
        *autor = autorDeFila(con, cabecera);
    const Recordset ls = con.consulta("SELECT * FROM " + a.lineas +
                                          " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND "
                                          "COD_BALANCE = ?" +
                                          cola,
                                      {plan, grupo, a.idProyecto, codigo});
    return huellaFilas(cabecera) + huellaFilas(ls);
}

}  // namespace

QByteArray huellaModelo(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo,
                        const QString& codigo)
{
    return huellaDeModelo(con, a, plan, grupo, codigo, {}, nullptr);
}

QString yaExiste(const QString& codigo)
{
    return QStringLiteral(
               "Ya existe el modelo de balance %1: no se ha grabado nada.\r\n\r\nPara cambiarlo, "
               "selecciónelo en la lista y cárguelo antes.")
        .arg(codigo);
}

void guardar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo,
             const QString& descripcion, std::optional<int> comprimido, const QVector<Linea>& ls,
             const std::optional<QByteArray>& leida)
{
    // Two lines with one key would share a cell of the balance: refused before anything is written.
    if (const Linea* l = repetida(ls))
        throw ErrorEjecucion(errores::kErrorProveedor,
                             "Hay dos líneas con la misma página, lado y línea: " + detalles(*l));
    const bool conComprimido = comprimido && tieneComprimido(con, a.cabecera);
    const QString desc = descripcion.trimmed().left(200);
    Transaccion tr(con);
    const QVector<QVariant> clave{plan, grupo, a.idProyecto, codigo, kTipo};
    Recordset rs = con.consulta("SELECT ACTIVO FROM " + a.cabecera +
                                    " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? "
                                    "AND TIPO = ? FOR UPDATE",
                                clave);
    if (leida) {
        QString autor;
        const QByteArray ahora = huellaDeModelo(con, a, plan, grupo, codigo, QStringLiteral(" FOR UPDATE"), &autor);
        if (ahora != *leida) {
            if (leida->isEmpty())
                throw ModeloRechazado(errores::kTipoNoValido, yaExiste(codigo));
            if (ahora.isEmpty())
                throw ModeloRechazado(errores::kTipoNoValido,
                                      QStringLiteral("Otro usuario ha eliminado el modelo de balance %1 después de que "
                                                     "usted lo cargara.\r\n\r\nNo se ha grabado nada.")
                                          .arg(codigo));
            throw ModeloRechazado(
                errores::kTipoNoValido,
                QStringLiteral("%1 ha grabado cambios en el modelo de balance %2 después de que usted "
                               "lo cargara.\r\n\r\nNo se ha grabado nada: vuelva a cargarlo para "
                               "ver lo que hay ahora.")
                    .arg(autor, codigo));
        }
    }
    if (rs.Eof()) {
        QVector<QVariant> p{plan, grupo, codigo, a.idProyecto, kTipo, desc};
        if (conComprimido)
            p.push_back(*comprimido);
        con.ejecuta("INSERT INTO " + a.cabecera +
                        " (COD_PLAN, COD_GRUPO, CODIGO, ID_PROYECTO, TIPO, ACTIVO, "
                        "DESCRIPCION, BLOQUEO_SISTEMA" +
                        QString(conComprimido ? ", COMPRIMIDO" : "") + ") VALUES (?, ?, ?, ?, ?, 1, ?, 0" +
                        QString(conComprimido ? ", ?" : "") + ")",
                    p);
    } else {
        QVector<QVariant> p{desc};
        if (conComprimido)
            p.push_back(*comprimido);
        p += clave;
        con.ejecuta("UPDATE " + a.cabecera + " SET DESCRIPCION = ?, BLOQUEO_SISTEMA = 0" +
                        QString(conComprimido ? ", COMPRIMIDO = ?" : "") +
                        " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? AND TIPO = ?",
                    p);
        con.ejecuta(
            "DELETE FROM " + a.lineas + " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND COD_BALANCE = ?",
            {plan, grupo, a.idProyecto, codigo});
    }
    for (const auto& l : ls) {
        const auto [sumaria, bloque] = parteSumariaBloque(l.sumariaBloque);
        con.ejecuta(
            "INSERT INTO " + a.lineas +
                " (COD_PLAN, COD_GRUPO, COD_BALANCE, ID_PROYECTO, PAGINA, LADO, LINEA, "
                "NIVEL, DESCRIPCION, SUMARIA_II, BLOQUE, FORMULA, CONDICION, CTA_PYG, CONCATENADO) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {plan, grupo, codigo, a.idProyecto, l.pagina, l.lado, l.linea, l.nivel, l.descripcion.trimmed().left(200),
             sumaria, bloque, l.formula, l.condicion, l.ctaPyg ? 1 : 0, l.concatenado()});
    }
    tr.commit();
}

QString rechazoEliminar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo,
                        const QString& codigo)
{
    if (a.proyecto)
        return codigo == kModeloSistema ? QStringLiteral("No es posible eliminar modelos de balance de sistema.")
                                        : QString();
    Recordset rs =
        con.consulta("SELECT BLOQUEO_SISTEMA FROM " + a.cabecera +
                         " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? AND TIPO = ?",
                     {plan, grupo, a.idProyecto, codigo, kTipo});
    if (!rs.Eof() && !rs.Fields(0).isNull() && rs.Fields(0).toInt() == 1)
        return QStringLiteral("Balance bloqueado por sistema.");
    return {};
}

long long eliminar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo)
{
    Transaccion tr(con);
    const long long n = con.ejecuta("DELETE FROM " + a.cabecera +
                                        " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? "
                                        "AND TIPO = ?",
                                    {plan, grupo, a.idProyecto, codigo, kTipo});
    con.ejecuta(
        "DELETE FROM " + a.lineas + " WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND COD_BALANCE = ?",
        {plan, grupo, a.idProyecto, codigo});
    tr.commit();
    return n;
}

QVector<ModeloProyecto> modelosDeProyectos(Conexion& con, const QString& plan)
{
    Recordset rs = con.consulta(
        "SELECT COD_GRUPO, CODIGO, MAX(DESCRIPCION), MAX(ID_PROYECTO) FROM PRO_CON_BALANCES_CAB "
        "WHERE COD_PLAN = ? AND TIPO = ? GROUP BY COD_PLAN, COD_GRUPO, CODIGO ORDER BY CODIGO",
        {plan, kTipo});
    QVector<ModeloProyecto> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({textoModelosBalance(rs.Fields(0)), textoModelosBalance(rs.Fields(1)),
                       textoModelosBalance(rs.Fields(2)), rs.Fields(3).toInt()});
    return out;
}

void copiarAPlantillas(Conexion& con, const QString& plan, const QString& grupo, int idProyecto, const QString& origen,
                       const QString& destino)
{
    const Ambito plantillas = ambito({}, 0);
    Transaccion tr(con);
    if (existe(con, plantillas, plan, grupo, destino))
        throw ErrorEjecucion(errores::kErrorProveedor, "El modelo de balance " + destino + " ya existe como genérico");
    con.ejecuta(
        "INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO, DESCRIPCION, "
        "USUARIO, FEULTMOD) SELECT COD_PLAN, -999, COD_GRUPO, ?, TIPO, ACTIVO, DESCRIPCION, USUARIO, FEULTMOD "
        "FROM PRO_CON_BALANCES_CAB WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND CODIGO = ? "
        "AND TIPO = ?",
        {destino, plan, grupo, idProyecto, origen, kTipo});
    // CTA_PYG travels with the lines: without it a result line of the template would become a block line
    // in every project made from it.
    con.ejecuta(
        "INSERT INTO USU_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, SUMARIA_II, "
        "BLOQUE, DESCRIPCION, PAGINA, LADO, CONCATENADO, NIVEL, FORMULA, CONDICION, CTA_PYG, USUARIO, FEULTMOD) "
        "SELECT COD_PLAN, -999, COD_GRUPO, ?, LINEA, SUMARIA_II, BLOQUE, DESCRIPCION, PAGINA, LADO, "
        "CONCATENADO, NIVEL, FORMULA, CONDICION, CTA_PYG, USUARIO, FEULTMOD FROM PRO_CON_BALANCES_DET "
        "WHERE COD_PLAN = ? AND COD_GRUPO = ? AND ID_PROYECTO = ? AND COD_BALANCE = ?",
        {destino, plan, grupo, idProyecto, origen});
    tr.commit();
}

std::optional<Linea> nuevaLinea(const Linea* anterior)
{
    Linea l;
    if (!anterior) {
        l.pagina = "1";
        l.lado = "1";
        l.linea = "01";
        return l;
    }
    const int p = numero(anterior->pagina);
    const int s = numero(anterior->lado);
    const int n = numero(anterior->linea);
    l.pagina = QString::number(p);
    l.lado = QString::number(s);
    if (n + 1 <= 45) {
        l.linea = dosCifras(n + 1);
        return l;
    }
    if (p + 1 > 10)
        return std::nullopt;
    l.pagina = QString::number(p + 1);
    l.lado = "1";
    l.linea = "01";
    return l;
}

QVector<int> orden(const QVector<Linea>& ls)
{
    auto compara = [](const QString& a, const QString& b) {
        bool na = false, nb = false;
        const long long x = a.toLongLong(&na);
        const long long y = b.toLongLong(&nb);
        if (na && nb)
            return x < y ? -1 : (x > y ? 1 : 0);
        return a.compare(b);
    };
    QVector<int> posiciones(ls.size());
    std::iota(posiciones.begin(), posiciones.end(), 0);
    std::stable_sort(posiciones.begin(), posiciones.end(), [&](int i, int j) {
        const Linea& a = ls[i];
        const Linea& b = ls[j];
        if (int c = compara(a.pagina, b.pagina))
            return c < 0;
        if (int c = compara(a.lado, b.lado))
            return c < 0;
        return compara(a.linea, b.linea) < 0;
    });
    return posiciones;
}

void ordenar(QVector<Linea>& ls)
{
    QVector<Linea> ordenadas;
    for (int i : orden(ls))
        ordenadas.push_back(ls[i]);
    ls = ordenadas;
}

Importe aplicaCondicion(Importe importe, const QString& condicion)
{
    if (condicion == QLatin1String("+"))
        return importe >= 0 ? importe : 0;
    if (condicion == QLatin1String("-"))
        return importe <= 0 ? importe : 0;
    return importe;
}

Importe evaluaFormula(const QString& formula, const QMap<QString, LineaCalculada>& lineas)
{
    auto valor = [&](const QString& clave) -> Importe {
        const auto it = lineas.constFind(clave);
        return it == lineas.constEnd() ? 0 : aplicaCondicion(it->importe, it->condicion);
    };
    Importe total = 0;
    for (const QString& pieza : formula.split('+')) {
        const QStringList partes = pieza.split('-');
        total += valor(partes.first());
        for (int i = 1; i < partes.size(); ++i)
            total -= valor(partes[i]);
    }
    return total;
}

QStringList operandosSinLinea(const QString& formula, const QMap<QString, LineaCalculada>& lineas)
{
    QStringList sin;
    for (const QString& op : operandos(formula))
        if (!lineas.contains(op))
            sin << op;
    return sin;
}

}  // namespace modelos_balance
