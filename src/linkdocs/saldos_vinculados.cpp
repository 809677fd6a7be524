#include "linkdocs/saldos_vinculados.h"

#include "core/conexion.h"
#include "core/tanda_diario.h"

#include <QRegularExpression>
#include <QSet>

namespace saldos_vinculados {

using calculo::Importe;

namespace {

QString textoCampo(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// A sum the server hands back (DECIMAL text); 0 for NULL, which a sum of no counted line gives.
Importe sumaCampo(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (auto i = Importe::deTexto(v.toString()))
        return *i;
    throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Importe no numérico: ") + v.toString());
}

bool esCuenta(const QString& propiedad)
{
    static const QStringList kCuentas{QStringLiteral("DEBE_SUBCTA"), QStringLiteral("HABER_SUBCTA"),
                                      QStringLiteral("SALDO_SUBCTA"), QStringLiteral("DEBE_MAYOR"),
                                      QStringLiteral("HABER_MAYOR"),  QStringLiteral("SALDO_MAYOR")};
    return kCuentas.contains(propiedad);
}

// A block as the schedule table keeps it (a whole number); the text as typed when it is none.
QString claveBloque(const QString& codigo, const QString& bloque)
{
    bool ok = false;
    const int n = bloque.trimmed().toInt(&ok);
    return clave(codigo) + u'|' + (ok ? QString::number(n) : bloque.trimmed());
}

// More accounts than this are read without naming them: the whole version, grouped.
constexpr qsizetype kMaxCuentasNombradas = 300;

}  // namespace

QString clave(const QString& cuenta)
{
    QString c = cuenta;
    while (!c.isEmpty() && c.back() == u' ')
        c.chop(1);
    return c.toCaseFolded();
}

Memoria::Memoria(Conexion& con, const calculo::Contexto& c, const std::vector<calculo::FilaDet>& filas)
    : con_(con)
    , c_(c)
    , filas_(filas)
{
}

void Memoria::leePlan()
{
    if (hijas_)
        return;
    QHash<QString, std::vector<QString>> hijas;
    Recordset rs = con_.consulta(QStringLiteral("SELECT CODIGO, CTA_PADRE, CLASE_CTA FROM PRO_CON_CUENTAS_CONTABLES "
                                                "WHERE ID_PROYECTO = ? AND COD_PLAN = ?"),
                                 {c_.proyecto, c_.plan});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = textoCampo(rs.Fields(0));
        enPlan_.insert(clave(codigo));
        if (textoCampo(rs.Fields(2)) == QLatin1String("A"))
            hijas[clave(textoCampo(rs.Fields(1)))].push_back(codigo);
    }
    hijas_ = std::move(hijas);
}

void Memoria::leeSumarias()
{
    if (bloques_)
        return;
    QHash<QString, std::vector<QString>> bloques;
    Recordset rs = con_.consulta(QStringLiteral("SELECT CODIGO, BLOQUE, CUENTA FROM PRO_CON_SUMARIA_II_DET WHERE "
                                                "ID_PROYECTO = ? AND COD_PLAN = ? AND COD_GRUPO = ?"),
                                 {c_.proyecto, c_.plan, c_.grupo});
    for (; !rs.Eof(); rs.MoveNext())
        bloques[claveBloque(textoCampo(rs.Fields(0)), textoCampo(rs.Fields(1)))].push_back(textoCampo(rs.Fields(2)));
    bloques_ = std::move(bloques);
}

std::vector<QString> Memoria::cuentasDe(const QString& propiedad, const QString& valor, const QString& bloque,
                                        std::vector<QString>* mayores)
{
    std::vector<QString> cuentas;
    QSet<QString> vistas;
    auto anade = [&](const QString& cuenta) {
        if (!vistas.contains(clave(cuenta))) {
            vistas.insert(clave(cuenta));
            cuentas.push_back(cuenta);
        }
    };
    auto anadeHijas = [&](const QString& padre) {
        leePlan();
        if (mayores && !clave(padre).isEmpty())
            mayores->push_back(padre);
        for (const QString& h : hijas_->value(clave(padre)))
            anade(h);
    };
    if (propiedad.endsWith(QLatin1String("_SUBCTA"))) {
        anade(valor);
    } else if (propiedad.endsWith(QLatin1String("_MAYOR"))) {
        anadeHijas(valor);
    } else {
        leeSumarias();
        for (const QString& cuenta : bloques_->value(claveBloque(valor, bloque))) {
            if (cuenta.size() == 3)
                anadeHijas(cuenta);
            else
                anade(cuenta);
        }
    }
    return cuentas;
}

Memoria::Necesidad Memoria::necesidad(int n)
{
    Necesidad r;
    QSet<QString> vistas;
    for (const calculo::FilaDet& f : filas_) {
        if (f.juego.toInt() != n)
            continue;
        const QString propiedad = textoCampo(f.propiedad);
        const bool sumaria = propiedad == QLatin1String("SALDO_SUMARIA");
        if (!sumaria && !esCuenta(propiedad))
            continue;
        r.variantes.try_emplace(Variante{f.apertura.toInt() == 1, f.ajustes.toInt() == 1, sumaria});
        for (const QString& cuenta : cuentasDe(propiedad, textoCampo(f.valor), textoCampo(f.bloque), &r.mayores))
            if (!vistas.contains(clave(cuenta))) {
                vistas.insert(clave(cuenta));
                r.cuentas.push_back(cuenta);
            }
    }
    QSet<QString> mayores;
    std::erase_if(r.mayores, [&](const QString& m) {
        const QString k = clave(m.trimmed());
        const bool repetida = mayores.contains(k);
        mayores.insert(k);
        return repetida;
    });
    return r;
}

namespace {

// The lines of a data set fall in cells by their mark (posted adjustment or any other; the proposed
// entries are never read) and by their entry (the import's opening entry, one of its
// regularisation and closing entries, both, or any other). Which cells a combination of options counts is
// the rule at the top of the header.
enum Marca { kNormal, kAjuste, kMarcas };
enum Clase { kResto, kApertura, kLista, kAmbas, kClases };

const char* const kCondicionMarca[kMarcas] = {
    "(MARCA IS NULL OR MARCA NOT IN ('AJU', 'REC', 'AJP', 'REP'))",
    "MARCA IN ('AJU', 'REC')",
};

bool cuentaCelda(bool apertura, bool ajustes, bool sumaria, Marca m, Clase k)
{
    const bool marca = m == kNormal || (m == kAjuste && ajustes);
    const bool clase = k == kResto || (k == kApertura && apertura) || (k == kLista && !sumaria) ||
                       (k == kAmbas && apertura && !sumaria);
    return marca && clase;
}

}  // namespace

QString Memoria::sentencia(int n, std::map<Variante, std::vector<int>>& variantes) const
{
    const calculo::JuegoDatos& datos = c_.juegos[static_cast<std::size_t>(n - 1)];
    const QString asiento = QStringLiteral("COALESCE(NUMERO_ASIENTO, -2)");
    const bool hayApertura = !datos.apertura.isNull() && datos.apertura.isValid() && datos.apertura.toLongLong() > -1;
    const QString apertura = QString::number(datos.apertura.toLongLong());
    // The regularisation and closing entries; "-1" only marks an empty list.
    static const QRegularExpression kNumeros(QStringLiteral("^-?\\d+(,-?\\d+)*$"));
    QStringList entradas;
    if (kNumeros.match(datos.asientos).hasMatch())
        for (const QString& e : datos.asientos.split(u','))
            if (e != QLatin1String("-1"))
                entradas << e;
    const QString lista = entradas.join(u',');
    // The entry classes this import has, each with its condition (an empty one: every line read).
    std::vector<std::pair<Clase, QString>> clases;
    {
        const QString esApertura = asiento + QStringLiteral(" = ") + apertura;
        const QString noApertura = asiento + QStringLiteral(" <> ") + apertura;
        const QString enLista = asiento + QStringLiteral(" IN (") + lista + u')';
        const QString fueraLista = asiento + QStringLiteral(" NOT IN (") + lista + u')';
        const bool hayLista = !entradas.isEmpty();
        QStringList resto;
        if (hayApertura)
            resto << noApertura;
        if (hayLista)
            resto << fueraLista;
        clases.emplace_back(kResto, resto.join(QStringLiteral(" AND ")));
        if (hayApertura)
            clases.emplace_back(kApertura, hayLista ? esApertura + QStringLiteral(" AND ") + fueraLista : esApertura);
        if (hayLista)
            clases.emplace_back(kLista, hayApertura ? enLista + QStringLiteral(" AND ") + noApertura : enLista);
        if (hayApertura && hayLista)
            clases.emplace_back(kAmbas, esApertura + QStringLiteral(" AND ") + enLista);
    }
    // The marks any combination counts are the lines read; every combination is their total less the
    // cells it leaves out, each a conditional sum the server adds up beside the total. A combination that
    // counts every line read costs no condition at all.
    bool marcas[kMarcas] = {true, false};
    for (const auto& [v, celdas] : variantes)
        marcas[kAjuste] = marcas[kAjuste] || v.ajustes;
    const int marcasLeidas = 1 + int(marcas[kAjuste]);
    QStringList columnas{QStringLiteral("SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER)")};
    QHash<QString, int> indices;
    for (auto& [v, celdas] : variantes) {
        celdas.clear();
        for (int m = 0; m < kMarcas; ++m) {
            if (!marcas[m])
                continue;
            for (const auto& [k, condicionClase] : clases) {
                if (cuentaCelda(v.apertura, v.ajustes, v.sumaria, Marca(m), k))
                    continue;
                QStringList partes;
                if (marcasLeidas > 1)
                    partes << QString::fromLatin1(kCondicionMarca[m]);
                if (!condicionClase.isEmpty())
                    partes << condicionClase;
                const QString condicion = partes.join(QStringLiteral(" AND "));
                auto i = indices.constFind(condicion);
                if (i == indices.constEnd()) {
                    i = indices.insert(condicion, static_cast<int>(columnas.size()));
                    columnas << (condicion.isEmpty()
                                     ? QStringLiteral("SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER)")
                                     : QStringLiteral("SUM(CASE WHEN %1 THEN IMPORTE_DEBE END), SUM(CASE WHEN %1 THEN "
                                                      "IMPORTE_HABER END)")
                                           .arg(condicion));
                }
                celdas.push_back(*i);
            }
        }
    }
    QString leidas;
    if (marcas[kAjuste])
        leidas = QStringLiteral("(MARCA IS NULL OR MARCA NOT IN ('AJP', 'REP'))");
    else
        leidas = QString::fromLatin1(kCondicionMarca[kNormal]);
    return QStringLiteral("SELECT CUENTA, ") + columnas.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?") +
           tanda_diario::kCondicion + QStringLiteral(" AND ") + leidas;
}

const Memoria::Juego& Memoria::juego(int n)
{
    Juego& j = juegos_[static_cast<std::size_t>(n - 1)];
    if (j.leido)
        return j;
    const calculo::JuegoDatos& datos = c_.juegos[static_cast<std::size_t>(n - 1)];
    Necesidad nec = necesidad(n);
    QHash<QString, std::vector<Importe>> sumas;
    if ((!nec.cuentas.empty() || !nec.mayores.empty()) && datos.ligado) {
        QString sql = sentencia(n, nec.variantes);
        // the version and its current load (core/tanda_diario.h), the value set at the read
        QVector<QVariant> parametros{datos.proyecto, datos.agno, datos.version, 0};
        // A few accounts are read through the account index alone, a major account's unregistered ones by
        // the start of their code; many are read with the whole version, which the server groups faster
        // than it looks each of them up.
        if (static_cast<qsizetype>(nec.cuentas.size() + nec.mayores.size()) <= kMaxCuentasNombradas) {
            QStringList condiciones;
            if (!nec.cuentas.empty())
                condiciones << QStringLiteral("CUENTA IN (") +
                                   QStringList(static_cast<qsizetype>(nec.cuentas.size()), QStringLiteral("?"))
                                       .join(u',') +
                                   u')';
            for (const QString& cuenta : nec.cuentas)
                parametros << cuenta;
            for (const QString& mayor : nec.mayores) {
                condiciones << QStringLiteral("CUENTA LIKE ? ESCAPE '!'");
                QString prefijo = mayor.trimmed();
                prefijo.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
                parametros << prefijo + u'%';
            }
            sql += QStringLiteral(" AND (") + condiciones.join(QStringLiteral(" OR ")) + u')';
        }
        sql += QStringLiteral(" GROUP BY CUENTA");
        Recordset rs = tanda_diario::conActual(con_, datos.proyecto, datos.agno, datos.version, [&](qint64 tanda) {
            parametros[3] = tanda;
            return con_.consulta(sql, parametros);
        });
        ++lecturas_;
        const int columnasSuma = rs.FieldCount() - 1;
        for (; !rs.Eof(); rs.MoveNext()) {
            std::vector<Importe> fila(static_cast<std::size_t>(columnasSuma));
            for (int k = 0; k < columnasSuma; ++k)
                fila[static_cast<std::size_t>(k)] = sumaCampo(rs.Fields(k + 1));
            sumas.insert(clave(textoCampo(rs.Fields(0))), std::move(fila));
        }
    }
    if (!nec.mayores.empty()) {
        leePlan();
        for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
            if (!enPlan_.contains(it.key()))
                j.sinAlta.push_back(it.key());
    }
    j.variantes = std::move(nec.variantes);
    j.sumas = std::move(sumas);
    j.leido = true;
    return j;
}

std::pair<Importe, Importe> Memoria::suma(const Juego& j, const Variante& v, const std::vector<QString>& cuentas) const
{
    const auto it = j.variantes.find(v);
    if (it == j.variantes.end())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Asignación fuera del modelo leído"));
    Importe debe, haber;
    const Importe menos = Importe::entero(-1);
    for (const QString& cuenta : cuentas) {
        const auto s = j.sumas.constFind(clave(cuenta));
        if (s == j.sumas.constEnd())
            continue;
        debe = debe + (*s)[0];
        haber = haber + (*s)[1];
        for (int celda : it->second) {
            const auto k = static_cast<std::size_t>(celda) * 2;
            debe = debe + (*s)[k] * menos;
            haber = haber + (*s)[k + 1] * menos;
        }
    }
    return {debe, haber};
}

std::vector<QString> Memoria::cuentasLeidas(const Juego& j, const QString& propiedad, const QString& valor,
                                            const QString& bloque)
{
    std::vector<QString> mayores;
    std::vector<QString> cuentas = cuentasDe(propiedad, valor, bloque, &mayores);
    if (mayores.empty() || j.sinAlta.empty())
        return cuentas;
    QSet<QString> vistas;
    for (const QString& c : cuentas)
        vistas.insert(clave(c));
    for (const QString& mayor : mayores) {
        const QString prefijo = clave(mayor.trimmed());
        for (const QString& c : j.sinAlta)
            if (c.startsWith(prefijo) && !vistas.contains(c)) {
                vistas.insert(c);
                cuentas.push_back(c);
            }
    }
    return cuentas;
}

Importe Memoria::valorCuenta(int n, const QString& propiedad, const QString& cuenta, bool apertura, bool ajustes)
{
    if (n < 1 || n > 4 || !c_.juegos[static_cast<std::size_t>(n - 1)].ligado || !esCuenta(propiedad))
        return {};
    const Juego& j = juego(n);
    const std::vector<QString> cuentas = cuentasLeidas(j, propiedad, cuenta, {});
    if (cuentas.empty())
        return {};
    const auto [debe, haber] = suma(j, {apertura, ajustes, false}, cuentas);
    if (propiedad.startsWith(QLatin1String("DEBE")))
        return debe;
    if (propiedad.startsWith(QLatin1String("HABER")))
        return haber;
    return debe + haber * Importe::entero(-1);
}

Importe Memoria::valorSumaria(int n, const QString& codigo, const QString& bloque, bool apertura, bool ajustes)
{
    if (n < 1 || n > 4)
        return {};
    const calculo::JuegoDatos& datos = c_.juegos[static_cast<std::size_t>(n - 1)];
    if (!datos.ligado || datos.agno == 0 || datos.version == 0)
        return {};
    const Juego& j = juego(n);
    const std::vector<QString> cuentas = cuentasLeidas(j, QStringLiteral("SALDO_SUMARIA"), codigo, bloque);
    if (cuentas.empty())
        return {};
    const auto [debe, haber] = suma(j, {apertura, ajustes, true}, cuentas);
    return debe + haber * Importe::entero(-1);
}

}  // namespace saldos_vinculados
