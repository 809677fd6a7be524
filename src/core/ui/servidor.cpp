#include "core/ui/servidor.h"

#include "core/errores.h"

#include <QAction>
#include <QSet>
#include <QToolBar>
#include <QWidget>

namespace {

const QSet<QString>& listaBloqueo()
{
    static const QSet<QString> lista{"CB_GRABAR",          "CB_TAREA",          "VP",
                                     "CB_DETALLES",        "CB_NUEVO",          "CB_BAJA",
                                     "CB_ELIMINAR",        "CB_NUEVA_DOM",      "CB_ELIMINARDOM",
                                     "CB_GUARDAR",         "BN_GRABAR",         "BN_BORRAR",
                                     "CB_NUEVOBAL",        "CB_ELIMINARBAL",    "CB_COPIAR_DESDE_PROYECTO",
                                     "CB_NUEVA_LINEA",     "CB_ELIMINAR_LINEA", "CB_ELIMINARGRUPO",
                                     "CB_NUEVOGRUPO",      "CB_COPIAGRUPO",     "CB_NUEVO_CTA",
                                     "CB_GRABAR_CTA",      "CB_ELIMINAR_CTA",   "CB_NUEVO_II",
                                     "CB_NUEVO_B2",        "CB_GRABAR2",        "CB_NUEVO_PLAN",
                                     "CB_GRABAR_PLAN",     "CB_ELIMINAR_PLAN",  "CB_MODIFICAR_SUM",
                                     "CB_ELIMINAR_SUM_II", "CB_NUEVO_I",        "GRD_GRUPOS",
                                     "CB_ANADIR",          "CB_BORRAR",         "MGR_PERMISOS",
                                     "CB_GENERAR_BS"};
    return lista;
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
                                       const QString& nombre, QString& referencia, int& bis, bool bloqueoForzado)
{
    Proceso p(QStringLiteral("Comprueba_Estado_Documento_Master"));
    if (!bloqueoForzado) {
        const servidor::EstadoDocumento e = servidor::estadoDocumento(tipo, idDocumento, nombre);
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
    if (!servidor::esCopiaElemento(elemento, referencia))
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
