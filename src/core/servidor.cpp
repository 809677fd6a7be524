#include "core/servidor.h"

#include "core/bd_datos.h"
#include "core/errores.h"
#include "core/proyecto.h"

#include <QAction>
#include <QSet>
#include <QToolBar>
#include <QWidget>

QString G_Servidor_Activo;

namespace {

std::function<void(const IndicadorServidor&)>& indicador()
{
    static std::function<void(const IndicadorServidor&)> f;
    return f;
}

const QSet<QString>& listaBloqueo()
{
    static const QSet<QString> lista{
        "CB_GRABAR",       "CB_TAREA",          "VP",                "CB_DETALLES",       "CB_NUEVO",
        "CB_BAJA",         "CB_ELIMINAR",       "CB_NUEVA_DOM",      "CB_ELIMINARDOM",    "CB_GUARDAR",
        "BN_GRABAR",       "BN_BORRAR",         "CB_NUEVOBAL",       "CB_ELIMINARBAL",    "CB_COPIAR_DESDE_PROYECTO",
        "CB_NUEVA_LINEA",  "CB_ELIMINAR_LINEA", "CB_ELIMINARGRUPO",  "CB_NUEVOGRUPO",     "CB_COPIAGRUPO",
        "CB_NUEVO_CTA",    "CB_GRABAR_CTA",     "CB_ELIMINAR_CTA",   "CB_NUEVO_II",       "CB_NUEVO_B2",
        "CB_GRABAR2",      "CB_NUEVO_PLAN",     "CB_GRABAR_PLAN",    "CB_ELIMINAR_PLAN",  "CB_MODIFICAR_SUM",
        "CB_ELIMINAR_SUM_II", "CB_NUEVO_I",     "GRD_GRUPOS",        "CB_ANADIR",         "CB_BORRAR",
        "MGR_PERMISOS",    "CB_GENERAR_BS"};
    return lista;
}

Recordset abrir(const QString& sql, const QVector<QVariant>& parametros)
{
    return BD_Datos::Abre_Recordset(sql, G_Error_SQL, cursor::adOpenKeyset, cursor::adLockReadOnly, parametros);
}

bool esVentana(const QWidget* w, const char* nombre)
{
    return w->objectName() == QLatin1String(nombre) || qstrcmp(w->metaObject()->className(), nombre) == 0;
}

void bloquearBarra(QToolBar* barra, int boton)
{
    int n = 0;
    for (QAction* a : barra->actions()) {
        if (a->isSeparator())
            continue;
        if (n++ == boton) {
            a->setEnabled(false);
            return;
        }
    }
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
    Recordset rs = abrir(QStringLiteral("select valor from velmo_parametros where propiedad = 'TIPO_BASE_DE_DATOS'"), {});
    if (rs.estaAbierto() && !rs.Eof()) {
        const auto valor = trap([&] { return rs.Fields("VALOR"); });
        if (valor && !valor->isNull())
            G_Servidor_Activo = valor->toString();
    }
    if (indicador())
        indicador()(Indicador_Servidor(G_Servidor_Activo));
}

namespace servidor {

EstadoDocumento estadoDocumento(const QString& tipo, long long idDocumento)
{
    EstadoDocumento e;
    const QString proyecto = G_Proyecto.ID;
    QString sql;
    QVariant clave = idDocumento;
    if (tipo == QLatin1String("EXC")) {
        sql = QStringLiteral("select referencia, bis from pro_documentos_ficheros "
                             "where cod_fichero_1 = ? and id_proyecto = ? and tipo = 7");
    } else if (tipo == QLatin1String("SUM") || tipo == QLatin1String("BAL")) {
        sql = QStringLiteral("select referencia, bis from pro_documentos_ficheros where referencia = ? and id_proyecto = ?");
        clave = QString::number(idDocumento);
    } else if (tipo == QLatin1String("RTF") || tipo == QLatin1String("DIN") || tipo == QLatin1String("PRO-TAR")) {
        sql = QStringLiteral("select referencia, bis from pro_documentos_ficheros where id = ? and id_proyecto = ?");
    } else {
        return e;
    }
    Recordset doc = abrir(sql, {clave, proyecto});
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
    Recordset marca = abrir(QStringLiteral("select estado, propietario from pro_sincronizacion "
                                           "where referencia = ? and id_proyecto = ?"),
                            {e.referencia + QLatin1Char('/') + QString::number(e.bis), proyecto});
    if (marca.estaAbierto() && !marca.Eof()) {
        const auto estado = trap([&] { return marca.Fields("ESTADO").toString(); });
        e.copia = estado && *estado == QLatin1String("C");
    }
    return e;
}

}  // namespace servidor

void Bloquea_Ventana(QWidget* ventana)
{
    if (!ventana)
        return;
    const bool editorRtf = esVentana(ventana, "NARO_FR_EDITOR_RTF");
    for (QObject* o : ventana->findChildren<QObject*>()) {
        const QString nombre = o->objectName().toUpper();
        if (nombre.isEmpty())
            continue;
        if (listaBloqueo().contains(nombre)) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setEnabled(false);
            else if (auto* a = qobject_cast<QAction*>(o))
                a->setEnabled(false);
        } else if (nombre == QLatin1String("IMG_BLOQUEO")) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setVisible(true);
        } else if (nombre == QLatin1String("TB_BARRA")) {
            if (auto* barra = qobject_cast<QToolBar*>(o))
                bloquearBarra(barra, editorRtf ? 0 : 1);
        } else if (nombre == QLatin1String("RTF")) {
            // QTextEdit, QPlainTextEdit and QLineEdit all have the property.
            o->setProperty("readOnly", true);
        }
    }
}

bool Comprueba_Estado_Documento_Master(QWidget* ventana, const QString& tipo, long long idDocumento,
                                       const QString& /*nombre*/, QString& referencia, int& bis, bool bloqueoForzado)
{
    Proceso p(QStringLiteral("Comprueba_Estado_Documento_Master"));
    if (!bloqueoForzado) {
        const servidor::EstadoDocumento e = servidor::estadoDocumento(tipo, idDocumento);
        if (e.encontrado) {
            referencia = e.referencia;
            bis = e.bis;
        }
        if (!e.copia)
            return true;
    }
    Bloquea_Ventana(ventana);
    return bloqueoForzado;
}

bool Bloqueo_Pantalla_Copia_Master(QWidget* ventana, const QString& elemento, const QString& referencia)
{
    Proceso p(QStringLiteral("Bloqueo_Pantalla_Copia_Master"));
    if (G_Proyecto.ID.isEmpty())
        return false;
    Recordset rs = abrir(QStringLiteral("select * from pro_sincronizacion where id_proyecto = ? "
                                        "and cod_elemento = ? and referencia = ? and estado = 'C'"),
                         {G_Proyecto.ID, elemento, referencia});
    if (!rs.estaAbierto() || rs.Eof())
        return false;
    QString r;
    int b = 0;
    Comprueba_Estado_Documento_Master(ventana, QString(), 0, QString(), r, b, true);
    return true;
}

void Bloqueo_Pantalla_Servidor_Local(QWidget* ventana)
{
    if (G_Servidor_Activo == QLatin1String("SERVIDOR_LOCAL")) {
        QString r;
        int b = 0;
        Comprueba_Estado_Documento_Master(ventana, QString(), 0, QString(), r, b, true);
    }
}
