#include "printing/tasa_auditoria.h"

#include "core/conexion.h"

namespace tasa_auditoria {

namespace {
QString textoTasaAuditoria(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

int contar(int auditor, const Periodo& p, const QString& tramo)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral(
            "SELECT COUNT(*) FROM USU_PROYECTOS WHERE AUDITOR= ? AND FECHA_EMISION_INFORME BETWEEN ? AND ? AND ") +
            tramo,
        {auditor, p.desde, p.hasta});
    return rs.estaAbierto() && !rs.Eof() ? rs.Fields(0).toInt() : 0;
}
}  // namespace

QVector<Auditor> auditoresVigentes()
{
    QVector<Auditor> lista;
    Recordset rs = Consulta_Controlada(
        QStringLiteral("select ID, NOMBRE, APELLIDOS, RAZON_SOCIAL, TIPO  From USU_auditores  Where CURDATE() between "
                       "fecha_inicio and fecha_fin"));
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext()) {
        const bool individual = textoTasaAuditoria(rs, "TIPO") == QLatin1String("I");
        lista.append({textoTasaAuditoria(rs, "ID"), individual ? textoTasaAuditoria(rs, "NOMBRE") + QLatin1Char(' ') +
                                                                     textoTasaAuditoria(rs, "APELLIDOS")
                                                               : textoTasaAuditoria(rs, "RAZON_SOCIAL")});
    }
    return lista;
}

Periodo periodoTrimestre(int anio, int trimestre)
{
    const int mes = (trimestre - 1) * 3 + 1;
    const QDate desde(anio, mes, 1);
    return {desde, desde.addMonths(3).addDays(-1)};
}

DatosTasa calcular(int auditor, int anio, int trimestre)
{
    DatosTasa d;
    Recordset a = Consulta_Controlada(QStringLiteral("SELECT ROAC, NIF FROM USU_AUDITORES  WHERE ID= ?"), {auditor});
    if (a.estaAbierto() && !a.Eof()) {
        d.roac = textoTasaAuditoria(a, "ROAC");
        d.nif = textoTasaAuditoria(a, "NIF");
    }
    // The form carries the auditor's own address: the first by its number among the auditor's addresses.
    Recordset dir = Consulta_Controlada(
        QStringLiteral("SELECT DOMICILIO, NUMERO, ESCALERA, PUERTA, PISO, TELEFONO, MUNICIPIO, PROVINCIA, CP FROM "
                       "USU_AUDITORES_DIRECCIONES WHERE ID = ? ORDER BY ORDEN LIMIT 1"),
        {auditor});
    if (dir.estaAbierto() && !dir.Eof()) {
        d.domicilio = textoTasaAuditoria(dir, "DOMICILIO");
        d.numero = textoTasaAuditoria(dir, "NUMERO");
        d.escalera = textoTasaAuditoria(dir, "ESCALERA");
        d.puerta = textoTasaAuditoria(dir, "PUERTA");
        d.piso = textoTasaAuditoria(dir, "PISO");
        d.telefono = textoTasaAuditoria(dir, "TELEFONO");
        d.municipio = textoTasaAuditoria(dir, "MUNICIPIO");
        d.provincia = textoTasaAuditoria(dir, "PROVINCIA");
        d.cp = textoTasaAuditoria(dir, "CP");
    }
    const Periodo p = periodoTrimestre(anio, trimestre);
    d.c1 = contar(auditor, p, QStringLiteral("FACT_EUROS <= 30000"));
    d.c2 = contar(auditor, p, QStringLiteral("FACT_EUROS > 30000"));
    d.a1 = d.c1 * kTasaTramo1;
    d.a2 = d.c2 * kTasaTramo2;
    return d;
}

QString importe(qint64 centimos)
{
    const bool negativo = centimos < 0;
    const qint64 v = negativo ? -centimos : centimos;
    QString entero = QString::number(v / 100);
    for (int i = entero.size() - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + entero + QLatin1Char(',') +
           QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

QString fechaEnLetra(const QDate& f)
{
    static const char* const meses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (!f.isValid())
        return {};
    return QString::number(f.day()) + QStringLiteral(" de ") + QString::fromLatin1(meses[f.month() - 1]) +
           QStringLiteral(" de ") + QString::number(f.year());
}

impresion::DocumentoImpresion documento(const EntradaTasa& e, const DatosTasa& d)
{
    impresion::DocumentoImpresion doc;
    doc.fuente.puntos = 8;
    doc.empezar();
    auto t = [&](int x, int y, int ancho, const QString& s) { doc.texto(QRect(x, y, ancho, 1000), s, false); };
    t(2100, 4900, 1000, d.nif);
    t(3600, 4900, 6000, e.nombreAuditor);
    t(2100, 5600, 1000, QStringLiteral("CALLE"));
    t(3600, 5600, 25000, d.domicilio);
    t(6400, 5600, 500, d.numero);
    t(7300, 5600, 500, d.escalera);
    t(7900, 5600, 500, d.piso);
    t(8600, 5600, 500, d.puerta);
    t(9400, 5600, 1000, d.telefono);
    t(2100, 6200, 3500, d.municipio);
    t(6100, 6200, 2500, d.provincia);
    t(9500, 6200, 1000, d.cp);
    t(3100, 7050, 1000, d.roac);
    t(6100, 7050, 500, e.textoTrimestre.left(2));
    t(6400, 7600, 600, QString::number(d.c1));
    t(8900, 7600, 600, importe(d.a1));
    t(6400, 8500, 600, QString::number(d.c2));
    t(8900, 8500, 600, importe(d.a2));
    t(8900, 9500, 600, importe(d.a1 + d.a2));
    t(2500, 11000, 2000, fechaEnLetra(e.fechaFirma));
    t(2300, 13200, 2000, e.firmante);
    t(7550, 11550, 2000, importe(d.a1 + d.a2));
    t(5900, 13200, 600, e.cuenta[0]);
    t(6800, 13200, 600, e.cuenta[1]);
    t(7650, 13200, 300, e.cuenta[2]);
    t(8100, 13200, 1500, e.cuenta[3]);
    t(e.efectivo ? 7700 : 9550, 12150, 1500, QStringLiteral("X"));
    doc.terminar();
    return doc;
}

}  // namespace tasa_auditoria
