// Accounting regression cases kept as data: every file of tests/casos_contables/ is a small plan, lead
// schedules, a working-balance model and a journal, with the figures the program must give for it: the
// accounts' balances, the lead-schedule lines, the working-balance lines and the official files' detail
// records. One case per fault or rule, each run the way the windows run it, against the shipped stored
// statements. The format is described in tests/casos_contables/LEEME.
#include "balances/balance_trabajo.h"
#include "balances/balances_oficiales.h"
#include "balances/fichero_oficial.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "datos_balance.h"
#include "platform/decimal/decimal_value.h"
#include "schedules/saldos_sumaria.h"
#include "support/db/base_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <set>
#include <stdexcept>

namespace db = datos_balance;

namespace {

QString carpetaCasos()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../casos_contables"));
}

struct Caso {
    QString nombre;
    QStringList lineas;  // without comments and blank lines, each with its line number in `numeros`
    QList<int> numeros;
};

QList<Caso> leeCasos()
{
    QList<Caso> casos;
    const QDir dir(carpetaCasos());
    for (const QString& f : dir.entryList({QStringLiteral("*.caso")}, QDir::Files, QDir::Name)) {
        QFile fichero(dir.absoluteFilePath(f));
        if (!fichero.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        Caso c{f, {}, {}};
        QTextStream in(&fichero);
        for (int n = 1; !in.atEnd(); ++n) {
            QString l = in.readLine();
            if (const qsizetype h = l.indexOf(QLatin1Char('#')); h >= 0)
                l.truncate(h);
            l = l.simplified();
            if (!l.isEmpty()) {
                c.lineas << l;
                c.numeros << n;
            }
        }
        casos << c;
    }
    return casos;
}

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nombre.toStdString();
}

std::string nombreCaso(const ::testing::TestParamInfo<Caso>& i)
{
    QString n = QFileInfo(i.param.nombre).completeBaseName();
    n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return n.toStdString();
}

// Amounts of a case are written with a decimal point; "-" is none.
qint64 centimosCaso(const QString& t)
{
    const auto v = decimal_value::toScaled(QVariant(t), 2);
    if (!v)
        throw std::runtime_error("importe no válido: " + t.toStdString());
    return *v;
}

QString lineaSumaria(int bloque, const QString& cuenta, qint64 act, qint64 aju, qint64 ant)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(bloque).arg(cuenta).arg(act).arg(aju).arg(ant);
}

QVariant opcional(const QString& t)
{
    return t == QLatin1String("-") ? QVariant() : QVariant(t);
}

// One data set of the case: "actual" is project 9101, "anterior" its parent 9100.
struct Conjunto {
    int proyecto = 0;
    int agno = 0;
    int version = 0;
};

class CasosContables : public BaseDePrueba, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
};

TEST(CasosContablesCarpeta, HayCasos)
{
    EXPECT_FALSE(leeCasos().isEmpty()) << carpetaCasos().toStdString();
}

TEST_P(CasosContables, Cifras)
{
    const Caso& caso = GetParam();
    Conexion& c = con();
    db::cliente(c, QStringLiteral("B26123456"), QStringLiteral("Cliente"), {}, {}, {}, {}, {});
    db::proyecto(c, db::kPadre, 0, db::kCliente);
    db::proyecto(c, db::kProyecto, db::kPadre, db::kCliente);
    c.ejecuta("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, ?, ?, 1)",
              {db::kPlan, db::kProyecto, db::kGrupo});
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO) "
        "VALUES (?, ?, ?, ?, 'BTS', 1)",
        {db::kPlan, db::kProyecto, db::kGrupo, db::kModelo});

    QMap<QString, Conjunto> conjuntos;
    QVector<db::LineaModelo> modelo;
    std::set<QString> sumariasI;
    int idApunte = 1;
    // Expected figures.
    QMap<QString, qint64> saldos;
    std::map<QString, QStringList> lineasSumaria;  // code -> "block account ACT AJU ANT" in cents
    QMap<QString, std::pair<qint64, qint64>> lineasBalance;
    QMap<QString, QMap<QString, std::pair<qint64, qint64>>> oficiales;  // kind -> code -> amounts

    for (int i = 0; i < caso.lineas.size(); ++i) {
        const QStringList t = caso.lineas[i].split(QLatin1Char(' '));
        SCOPED_TRACE(caso.nombre.toStdString() + ":" + std::to_string(caso.numeros[i]));
        const QString& orden = t[0];
        auto necesita = [&](int n) {
            if (t.size() < n)
                throw std::runtime_error("faltan valores en la línea " + std::to_string(caso.numeros[i]));
        };
        if (orden == "cuenta") {
            necesita(6);
            for (int proyecto : {db::kProyecto, db::kPadre})  // the previous year's project holds the same plan
                c.ejecuta(
                    "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
                    "DESCRIPCION, COD_DE, COD_DE_AB) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {db::kPlan, proyecto, t[3], t[1], t[2], QStringLiteral("Cuenta ") + t[1], opcional(t[4]),
                     opcional(t[5])});
        } else if (orden == "sumaria") {
            necesita(5);
            if (sumariasI.insert(t[1]).second)
                c.ejecuta(
                    "INSERT INTO PRO_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {db::kPlan, db::kProyecto, db::kGrupo, t[1], t[1]});
            c.ejecuta(
                "INSERT INTO PRO_CON_SUMARIA_II_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, BLOQUE) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {db::kPlan, db::kProyecto, db::kGrupo, t[2], t[2], t[3].toInt()});
            c.ejecuta(
                "INSERT INTO PRO_CON_SUMARIA_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {db::kPlan, db::kProyecto, db::kGrupo, t[1], t[2], t[3].toInt()});
            for (int k = 4; k < t.size(); ++k)
                db::bloque(c, t[2], t[3].toInt(), t[k]);
        } else if (orden == "version") {
            necesita(4);
            const bool actual = t[1] == "actual";
            const Conjunto d{actual ? db::kProyecto : db::kPadre, t[2].toInt(), t[3].toInt()};
            conjuntos.insert(t[1], d);
            QVariant reg, cierre;
            for (int k = 4; k < t.size(); ++k) {
                if (t[k].startsWith("reg="))
                    reg = t[k].mid(4).toInt();
                else if (t[k].startsWith("cierre="))
                    cierre = t[k].mid(7).toInt();
            }
            db::version(c, d.proyecto, d.agno, d.version, 1, reg, cierre);
        } else if (orden == "apunte") {
            necesita(7);
            const Conjunto d = conjuntos.value(t[1]);
            const QVariant marca = t[3] == "null" ? QVariant() : t[3] == "-" ? QVariant(QString()) : QVariant(t[3]);
            c.ejecuta(
                "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
                "IMPORTE_DEBE, IMPORTE_HABER, MARCA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {idApunte++, d.proyecto, d.agno, d.version, t[2] == "-" ? QVariant() : QVariant(t[2].toInt()), t[4],
                 t[5], t[6], marca});
        } else if (orden == "linea") {
            necesita(9);
            db::LineaModelo l{t[1].toInt(), t[2].toInt(), t[3].toInt(), t[4].toInt()};
            l.sumaria = t[5] == "-" ? QString() : t[5];
            l.bloque = t[6].toInt();
            l.ctaPyg = t[7].toInt();
            l.formula = t[8] == "-" ? QString() : t[8];
            modelo << l;
        } else if (orden == "espera" && t.value(1) == "saldo") {
            necesita(4);
            saldos.insert(t[2], centimosCaso(t[3]));
        } else if (orden == "espera" && t.value(1) == "sumaria") {
            necesita(8);
            lineasSumaria[t[2]] << lineaSumaria(t[3].toInt(), t[4], centimosCaso(t[5]), centimosCaso(t[6]),
                                                centimosCaso(t[7]));
        } else if (orden == "espera" && t.value(1) == "balance") {
            necesita(5);
            lineasBalance.insert(t[2], {centimosCaso(t[3]), centimosCaso(t[4])});
        } else if (orden == "espera" && t.value(1) == "oficial") {
            necesita(6);
            oficiales[t[2]].insert(t[3], {centimosCaso(t[4]), centimosCaso(t[5])});
        } else {
            FAIL() << "orden desconocida: " << caso.lineas[i].toStdString();
        }
    }
    ASSERT_TRUE(conjuntos.contains("actual")) << "el caso no tiene versión actual";
    const Conjunto act = conjuntos.value("actual");
    const Conjunto ant = conjuntos.value("anterior");
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR) VALUES ('BTS', ?, ?, 1, ?, ?, ?, ?, ?)",
        {db::kProyecto, db::kModelo, act.agno, act.version, db::kPadre, ant.version ? QVariant(ant.agno) : QVariant(),
         ant.version ? QVariant(ant.version) : QVariant()});
    if (!modelo.isEmpty())
        db::lineas(c, modelo);
    mensajes::guion();

    // Trial balance: each account's balance of the current year.
    if (!saldos.isEmpty()) {
        const auto p = balance_trabajo::Carga_Parametros_Balance(c, db::kProyecto, db::kPlan, 0);
        ASSERT_TRUE(p);
        const auto leidos = balance_trabajo::Lee_Saldos_Version(c, p->actual, 1);
        for (auto it = saldos.cbegin(); it != saldos.cend(); ++it)
            EXPECT_EQ(leidos.cuentas.value(it.key()), it.value()) << "saldo de " << it.key().toStdString();
    }

    // Lead schedules: exactly the expected lines, in any order of the sheet.
    for (const auto& [codigo, esperadas] : lineasSumaria) {
        SCOPED_TRACE("sumaria " + codigo.toStdString());
        saldos_sumaria::Contexto ctx;
        ASSERT_TRUE(saldos_sumaria::Carga_Parametros_Balance(c, ctx, db::kProyecto, db::kPlan, 0));
        ctx.Codigo_Sumaria = codigo;
        std::vector<saldos_sumaria::Linea_Sumaria> lineas;
        ASSERT_TRUE(saldos_sumaria::Carga_Array_Saldos(c, ctx, lineas)) << mensajes::textos().join('|').toStdString();
        QStringList obtenidas;
        for (const auto& l : lineas) {
            EXPECT_EQ(l.Ajustado, l.Saldo_Actual + l.Ajustes);
            obtenidas << lineaSumaria(l.Bloque, l.Cuenta, l.Saldo_Actual, l.Ajustes, l.Saldo_Anterior);
        }
        QStringList previstas = esperadas;
        obtenidas.sort();
        previstas.sort();
        EXPECT_EQ(obtenidas.join('\n').toStdString(), previstas.join('\n').toStdString());
    }

    // Working balance: the listed lines.
    if (!lineasBalance.isEmpty()) {
        const auto p = balance_trabajo::Carga_Parametros_Balance(c, db::kProyecto, db::kPlan, 0);
        ASSERT_TRUE(p);
        const auto s = balance_trabajo::Carga_Array_Saldos(c, *p, p->codBalance, balance_trabajo::Sentencias::cargar(),
                                                           sinProgreso());
        ASSERT_TRUE(s.definido);
        for (auto it = lineasBalance.cbegin(); it != lineasBalance.cend(); ++it) {
            SCOPED_TRACE("línea " + it.key().toStdString());
            EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, it.key(), true), it.value().first);
            EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, it.key(), false), it.value().second);
        }
    }

    // Official files: exactly the expected detail records, after the header.
    for (auto k = oficiales.cbegin(); k != oficiales.cend(); ++k) {
        SCOPED_TRACE("oficial " + k.key().toStdString());
        QTemporaryDir carpeta;
        const balances_oficiales::VersionElegida v{db::kProyecto, db::kPlan, QString::number(act.agno),
                                                   act.version,   {},        db::kPadre};
        const auto tipo = k.key() == "N" ? balances_oficiales::Tipo::Normal : balances_oficiales::Tipo::Abreviado;
        const auto r = balances_oficiales::generar(c, v, tipo, carpeta.path() + "/", QDate(2026, 1, 2), sinProgreso());
        QFile f(r.ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList obtenidas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(obtenidas.isEmpty());
        obtenidas.removeFirst();
        const auto cli = balances_oficiales::cliente(c, db::kProyecto);
        QStringList esperadas;
        for (auto e = k.value().cbegin(); e != k.value().cend(); ++e)
            esperadas << fichero_oficial::detalle(*cli, act.agno, e.key(), e.value().first, e.value().second);
        EXPECT_EQ(obtenidas.join('\n').toStdString(), esperadas.join('\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Carpeta, CasosContables, ::testing::ValuesIn(leeCasos().toVector()), nombreCaso);

}  // namespace
