#include "documents/firmas_documento.h"

#include "core/conexion.h"

namespace firmas_documento {

namespace {

const QString kColumnasFirmas = QStringLiteral(
    "INI_PREPARADO, ID_PREPARADO, FECHA_PREPARADO, INI_REVISADO, ID_REVISADO, FECHA_REVISADO, ESTADO, REFERENCIA, BIS, "
    "ORIGINAL");

std::optional<QDate> fechaDe(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDate();
}

struct FilaFirmas {
    Firmas firmas;
    QString referencia;
    int bis = 0;
    int original = 0;
};

FilaFirmas leeFila(Conexion& con, int proyecto, int documento, bool bloquear)
{
    const Recordset r =
        con.consulta(QStringLiteral("SELECT ") + kColumnasFirmas +
                         QStringLiteral(" FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?") +
                         (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                     {documento, proyecto});
    FilaFirmas f;
    if (r.RecordCount() == 0)
        return f;
    Firmas& s = f.firmas;
    s.existe = true;
    s.iniPreparado = r.valor(0, 0).toString();
    s.idPreparado = r.valor(0, 1).toInt();
    s.fechaPreparado = fechaDe(r.valor(0, 2));
    s.iniRevisado = r.valor(0, 3).toString();
    s.idRevisado = r.valor(0, 4).toInt();
    s.fechaRevisado = fechaDe(r.valor(0, 5));
    s.estado = r.valor(0, 6).isNull() ? QVariant() : QVariant(r.valor(0, 6).toInt());
    f.referencia = r.valor(0, 7).toString();
    f.bis = r.valor(0, 8).toInt();
    f.original = r.valor(0, 9).toInt();
    return f;
}

bool esCopia(Conexion& con, int proyecto, const FilaFirmas& f)
{
    return firmas_documento::esCopia(con, proyecto, f.referencia, f.bis, f.original);
}

std::optional<QString> abiertoPorOtro(Conexion& con, int proyecto, const FilaFirmas& f, const QString& codigo)
{
    return firmas_documento::abiertoPorOtro(con, proyecto, f.referencia, f.bis, codigo);
}

}  // namespace

Firmas leeFirmas(Conexion& con, int proyecto, int documento)
{
    return leeFila(con, proyecto, documento, false).firmas;
}

QString preguntaSinFecha(Firma f)
{
    const QString que = f == Firma::Preparado ? QStringLiteral("preparado") : QStringLiteral("revisado");
    return QStringLiteral("Se va a eliminar la fecha de firma como %1.\n\n¿Desea eliminar la fecha de %1?\n\n")
        .arg(que);
}

int estadoDe(Firma f)
{
    return f == Firma::Preparado ? 2 : 4;
}

bool esCopia(Conexion& con, int proyecto, const QString& referencia, int bis, int original)
{
    if (original == 1)
        return true;
    return con.consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                                       "AND ESTADO = 'C'"),
                        {proyecto, referencia + QLatin1Char('/') + QString::number(bis)})
               .RecordCount() > 0;
}

std::optional<QString> abiertoPorOtro(Conexion& con, int proyecto, const QString& referencia, int bis,
                                      const QString& codigo)
{
    const Recordset r = con.consulta(
        QStringLiteral(
            "SELECT USUARIO FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ? AND REFERENCIA = ? AND BIS = ? "
            "AND NOT (USUARIO <=> ?)"),
        {proyecto, referencia, bis, codigo});
    if (r.RecordCount() == 0)
        return std::nullopt;
    return r.valor(0, 0).toString();
}

Resultado firma(Conexion& con, int proyecto, int documento, Firma f, const Firmante& quien,
                const std::optional<QDate>& fecha, const Firmas& leidas)
{
    Resultado r;
    Transaccion t(con);
    const FilaFirmas actual = leeFila(con, proyecto, documento, true);
    r.firmas = actual.firmas;
    if (!actual.firmas.existe) {
        r.rechazo = QStringLiteral("El documento ya no está en el proyecto.");
        return r;
    }
    if (!(actual.firmas == leidas)) {
        r.rechazo = QStringLiteral(
            "Otro usuario ha cambiado las firmas de este documento mientras la ventana estaba "
            "abierta. Se muestran las firmas actuales; firme de nuevo si procede.");
        return r;
    }
    if (esCopia(con, proyecto, actual)) {
        r.rechazo = QStringLiteral("Este documento es una copia: se firma en la base de datos que tiene el original.");
        return r;
    }
    if (const auto otro = abiertoPorOtro(con, proyecto, actual, quien.codigo)) {
        r.rechazo =
            QStringLiteral("El usuario %1 tiene abierto este documento: no se puede firmar hasta que lo cierre.")
                .arg(*otro);
        return r;
    }
    const bool preparado = f == Firma::Preparado;
    const int titular = preparado ? actual.firmas.idPreparado : actual.firmas.idRevisado;
    if (titular != 0 && titular != quien.id && quien.nivel != 1) {
        r.rechazo = QStringLiteral(
                        "Esta firma es de otro usuario (%1). Solo un usuario con perfil de nivel 1 puede "
                        "sustituirla o quitarla.")
                        .arg(preparado ? actual.firmas.iniPreparado : actual.firmas.iniRevisado);
        return r;
    }
    const QString columnas = preparado ? QStringLiteral("INI_PREPARADO = ?, ID_PREPARADO = ?, FECHA_PREPARADO = ?")
                                       : QStringLiteral("INI_REVISADO = ?, ID_REVISADO = ?, FECHA_REVISADO = ?");
    // A NULL state stays NULL; any other takes the sign-off's.
    con.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ") + columnas +
                    QStringLiteral(", ESTADO = CASE WHEN ESTADO IS NULL THEN NULL ELSE ? END "
                                   "WHERE ID = ? AND ID_PROYECTO = ?"),
                {quien.iniciales, quien.id, fecha ? QVariant(*fecha) : QVariant(), estadoDe(f), documento, proyecto});
    r.firmas = leeFila(con, proyecto, documento, false).firmas;
    t.commit();
    return r;
}

}  // namespace firmas_documento
