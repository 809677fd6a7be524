#include "imports/resumen_diario.h"

#include "imports/importacion.h"

#include "core/conexion.h"
#include "core/recordset.h"

namespace resumen_diario {

namespace {

// The text of a value as sent to the server; false for a null or a value that is no text.
bool textoEnviado(const QVariant& v, QByteArray& out)
{
    if (v.isNull() || v.typeId() != QMetaType::QByteArray)
        return false;
    out = v.toByteArray();
    return true;
}

// A number as sent, scaled by 10^`decimales`, when the server keeps it exactly as written: at most
// `enteros` digits before the point (leading zeros not counted) and no non-zero digit past `decimales`
// after it.
bool resumenNumero(const QVariant& v, int enteros, int decimales, qint64& valor)
{
    QByteArray t;
    if (!textoEnviado(v, t))
        return false;
    const char* p = t.constData();
    const char* const fin = p + t.size();
    const bool negativo = p < fin && *p == '-';
    if (negativo)
        ++p;
    const char* inicio = p;
    while (p < fin && *p == '0')
        ++p;
    qint64 n = 0;
    for (int i = 0; p < fin && *p >= '0' && *p <= '9'; ++p) {
        if (++i > enteros)
            return false;
        n = n * 10 + (*p - '0');
    }
    if (p == inicio)
        return false;
    int escritos = 0;
    if (p < fin && *p == '.') {
        for (++p; p < fin && *p >= '0' && *p <= '9'; ++p, ++escritos) {
            if (escritos < decimales)
                n = n * 10 + (*p - '0');
            else if (*p != '0')
                return false;  // the server would round it
        }
        if (escritos == 0)
            return false;
    }
    if (p != fin)
        return false;
    for (int i = escritos; i < decimales; ++i)
        n *= 10;
    valor = negativo ? -n : n;
    return true;
}

// An amount the server keeps in DECIMAL(18,2) exactly as written, in cents.
bool resumenCentimos(const QVariant& v, qint64& centimos)
{
    return resumenNumero(v, 16, 2, centimos);
}

// An entry number the server keeps in INT exactly as written.
bool resumenEntero(const QVariant& v, int& numero)
{
    qint64 n = 0;
    if (!resumenNumero(v, 9, 0, n))
        return false;
    numero = static_cast<int>(n);
    return true;
}

bool resumenSuma(qint64& a, qint64 b)
{
    return !__builtin_add_overflow(a, b, &a);
}

QString resumenImporte(qint64 centimos)
{
    const quint64 a = centimos < 0 ? 0 - quint64(centimos) : quint64(centimos);
    return QString("%1%2.%3").arg(centimos < 0 ? "-" : "").arg(a / 100).arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

}  // namespace

void Acumulador::linea(const QVariant& asiento, const QVariant& cuenta, const QVariant& debe, const QVariant& haber)
{
    if (!cuentas_ && !asientos_)
        return;
    qint64 d = 0, h = 0;
    if (!resumenCentimos(debe, d) || !resumenCentimos(haber, h)) {
        cuentas_ = asientos_ = false;
        return;
    }
    if (cuentas_) {
        QByteArray c;
        // VARCHAR(50) counts characters: more than 50 bytes may still fit
        if (!textoEnviado(cuenta, c) || (c.size() > 50 && QString::fromUtf8(c).toUcs4().size() > 50)) {
            cuentas_ = false;
        } else {
            auto it = porCuenta_.find(c);
            if (it == porCuenta_.end())
                it = porCuenta_.insert(QByteArray(c.constData(), c.size()), {});  // the value points into a buffer
            cuentas_ = resumenSuma(it->debe, d) && resumenSuma(it->haber, h);
        }
    }
    if (asientos_) {
        int n = 0;
        if (!resumenEntero(asiento, n) || (hayAsiento_ && n < actual_)) {
            asientos_ = false;
            fallidos_ = {};
            return;
        }
        if (!hayAsiento_ || n != actual_) {
            if (hayAsiento_)
                cierraAsiento();
            else
                primero_ = n;
            hayAsiento_ = true;
            actual_ = n;
            ++distintos_;
            debeActual_ = haberActual_ = 0;
            conImporte_ = false;
        }
        conImporte_ = conImporte_ || d != 0 || h != 0;
        asientos_ = resumenSuma(debeActual_, d) && resumenSuma(haberActual_, h);
    }
}

void Acumulador::cierraAsiento()
{
    if (debeActual_ != haberActual_ || !conImporte_)
        fallidos_.push_back({actual_, debeActual_, haberActual_, !conImporte_});
}

void Acumulador::graba(Conexion& con, int proyecto, int agno, int version, int registro)
{
    borra(con, proyecto, agno, version);
    if (asientos_ && hayAsiento_) {
        cierraAsiento();
        hayAsiento_ = false;
    }
    if (!cuentas_ && !asientos_)
        return;
    // The rows in statements of a bounded size.
    constexpr int kColumnas = 12, kFilasPorSentencia = 500;
    const QString cabecera =
        QStringLiteral("INSERT INTO ") + kTabla +
        " (ID_PROYECTO, AGNO, VERSION, ORDEN, ID_REGISTRO, CLASE, CUENTA, NUMERO_ASIENTO, IMPORTE_DEBE, "
        "IMPORTE_HABER, SIN_IMPORTES, FALTAN) VALUES ";
    const QString grupo = "(" + QString("?,").repeated(kColumnas - 1) + "?)";
    QVector<QVariant> valores;
    int orden = 0, enCurso = 0;
    const auto envia = [&] {
        if (enCurso == 0)
            return;
        QStringList grupos(enCurso, grupo);
        con.ejecuta(cabecera + grupos.join(','), valores);
        valores.clear();
        enCurso = 0;
    };
    const auto fila = [&](const char* clase, const QVariant& cuenta, const QVariant& asiento, const QVariant& debe,
                          const QVariant& haber, const QVariant& sinImportes, const QVariant& faltan) {
        valores << proyecto << agno << version << orden++ << registro << QString::fromLatin1(clase) << cuenta << asiento
                << debe << haber << sinImportes << faltan;
        if (++enCurso == kFilasPorSentencia)
            envia();
    };
    // The header rows first (ORDEN 0 and 1): each says its part was gathered.
    if (cuentas_)
        fila("K", {}, {}, {}, {}, {}, {});
    if (asientos_)
        fila("E", {}, {}, {}, {}, {}, distintos_ == 0 ? 0 : qint64(actual_) - primero_ + 1 - distintos_);
    if (cuentas_)
        for (auto it = porCuenta_.cbegin(); it != porCuenta_.cend(); ++it)
            fila("C", QString::fromUtf8(it.key()), {}, resumenImporte(it->debe), resumenImporte(it->haber), {}, {});
    if (asientos_)
        for (const Asiento& a : fallidos_)
            fila("A", {}, a.numero, resumenImporte(a.debe), resumenImporte(a.haber), a.sinImportes ? 1 : 0, {});
    envia();
}

Vigente vigente(Conexion& con, int proyecto, int agno, int version)
{
    // the load's register row is in the register, or waits there for the commit of its lines
    const QString registro = QStringLiteral(
        " I WHERE I.ID_PROYECTO = R.ID_PROYECTO AND I.TIPO = 'DIARIO' AND I.AGNO = R.AGNO AND I.VERSION = R.VERSION "
        "AND I.ID = R.ID_REGISTRO)");
    Recordset rs = con.consulta(QStringLiteral("SELECT R.CLASE FROM ") + kTabla +
                                    " R WHERE R.ID_PROYECTO = ? AND R.AGNO = ? AND R.VERSION = ? AND R.ORDEN < 2 AND "
                                    "(EXISTS (SELECT 1 FROM PRO_IMPORT_EXPORT" +
                                    registro + " OR EXISTS (SELECT 1 FROM " + importacion::kRegistroEnEspera +
                                    registro + ")",
                                {proyecto, agno, version});
    Vigente v;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString clase = rs.Fields(0).toString();
        v.cuentas = v.cuentas || clase == QLatin1String("K");
        v.asientos = v.asientos || clase == QLatin1String("E");
    }
    return v;
}

void borra(Conexion& con, int proyecto, int agno, int version)
{
    con.ejecuta(QStringLiteral("DELETE FROM ") + kTabla + " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?",
                {proyecto, agno, version});
}

}  // namespace resumen_diario
