#include "core/servidor.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"

#include <QSet>

QString G_Servidor_Activo;

namespace {

std::function<void(const IndicadorServidor&)>& indicador()
{
    static std::function<void(const IndicadorServidor&)> f;
    return f;
}

Recordset abrirServidor(const QString& sql, const QVector<QVariant>& parametros)
{
    return Consulta_Controlada(sql, parametros);
}
}  // namespace

IndicadorServidor Indicador_Servidor(const QString& rol)
{
    if (rol == QLatin1String("SERVIDOR_CENTRAL"))
        return {QStringLiteral("SC"), QColor(243, 243, 243), QColor(77, 163, 250)};
    if (rol == QLatin1String("SERVIDOR_LOCAL"))
        return {QStringLiteral("SL"), QColor(255, 255, 255), QColor(255, 128, 0)};
    if (rol == QLatin1String("SERVIDOR_TEMPORAL"))
        return {QStringLiteral("ST"), QColor(128, 255, 128), QColor(0, 128, 128)};
    return {QStringLiteral("SD"), QColor(255, 255, 255), QColor(255, 0, 0)};
}

void Pon_Indicador_Servidor(std::function<void(const IndicadorServidor&)> pintar)
{
    indicador() = std::move(pintar);
}

void Carga_Servidor_Activo()
{
    Proceso p(QStringLiteral("Carga_Servidor_Activo"));
    G_Servidor_Activo = QStringLiteral("SERVIDOR_CENTRAL");
    Recordset rs =
        abrirServidor(QStringLiteral("select valor from velmo_parametros where propiedad = 'TIPO_BASE_DE_DATOS'"), {});
    if (rs.estaAbierto() && !rs.Eof()) {
        const auto valor = trap([&] { return rs.Fields("VALOR"); });
        if (valor && !valor->isNull())
            G_Servidor_Activo = valor->toString();
    }
    if (indicador())
        indicador()(Indicador_Servidor(G_Servidor_Activo));
}

namespace servidor {

EstadoDocumento estadoDocumento(const QString& tipo, long long idDocumento, const QString& referencia)
{
    EstadoDocumento e;
    const QString proyecto = G_Proyecto.ID;
    QString sql;
    QVariant clave = idDocumento;
    if (tipo == QLatin1String("EXC")) {
        sql = QStringLiteral(
            "select referencia, bis from pro_documentos_ficheros "
            "where cod_fichero_1 = ? and id_proyecto = ? and tipo = 7");
    } else if (tipo == QLatin1String("SUM") || tipo == QLatin1String("BAL")) {
        sql = QStringLiteral(
            "select referencia, bis from pro_documentos_ficheros where referencia = ? and id_proyecto = ?");
        // A reference in letters has no number (0): it is looked up as written.
        clave =
            idDocumento == 0 && !referencia.trimmed().isEmpty() ? referencia.trimmed() : QString::number(idDocumento);
    } else if (tipo == QLatin1String("RTF") || tipo == QLatin1String("DIN") || tipo == QLatin1String("PRO-TAR")) {
        sql = QStringLiteral("select referencia, bis from pro_documentos_ficheros where id = ? and id_proyecto = ?");
    } else {
        return e;
    }
    Recordset doc = abrirServidor(sql, {clave, proyecto});
    if (!doc.estaAbierto() || doc.Eof())
        return e;
    const auto leido = trap([&] {
        e.referencia = doc.Fields("REFERENCIA").toString();
        e.bis = doc.Fields("BIS").toInt();
    });
    if (!leido)
        return e;
    e.encontrado = true;
    doc.Close();

    // A document that is not found has no ownership key: it is not a copy.
    Recordset marca = abrirServidor(QStringLiteral("select estado, propietario from pro_sincronizacion "
                                                   "where referencia = ? and id_proyecto = ?"),
                                    {e.referencia + QLatin1Char('/') + QString::number(e.bis), proyecto});
    if (marca.estaAbierto() && !marca.Eof()) {
        const auto estado = trap([&] { return marca.Fields("ESTADO").toString(); });
        e.copia = estado && *estado == QLatin1String("C");
    }
    return e;
}

bool esCopiaElemento(const QString& elemento, const QString& referencia)
{
    if (G_Proyecto.ID.isEmpty())
        return false;
    Recordset rs = abrirServidor(QStringLiteral("select * from pro_sincronizacion where id_proyecto = ? "
                                                "and cod_elemento = ? and referencia = ? and estado = 'C'"),
                                 {G_Proyecto.ID, elemento, referencia});
    return rs.estaAbierto() && !rs.Eof();
}

}  // namespace servidor
