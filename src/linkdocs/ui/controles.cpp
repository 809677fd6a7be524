#include "linkdocs/ui/controles.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "platform/widgets/window_size.h"

#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace vinculados_ui {

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda.isEmpty() ? texto : ayuda);
    b->setAutoDefault(false);
    return b;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

QWidget* abreVentana(const QString& nombre)
{
    if (QWidget* w = WindowRegistry::instance().findLoaded(nombre))
        return w;
    QString error;
    QWidget* w = WindowRegistry::instance().create(nombre, &error);
    if (!w)
        MsgNoDisponible();
    return w;
}

void muestra(QWidget* w)
{
    if (!w->isVisible()) {
        const QScreen* pantalla = QGuiApplication::primaryScreen();
        const QRect area = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1366, 768);
        const QSize tam = initialWindowSize(w, area.size() * 9 / 10);
        w->resize(tam);
        w->move(area.center() - QPoint(tam.width() / 2, tam.height() / 2));
    }
    w->show();
    w->raise();
    w->activateWindow();
}

bool arrastraFila(Grid* g, QEvent* e, const QString& mime)
{
    if (e->type() != QEvent::MouseMove || !(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton) || g->rows() < 2)
        return false;
    auto* drag = new QDrag(g);
    auto* datos = new QMimeData;
    datos->setData(mime, QByteArray::number(g->row()));
    drag->setMimeData(datos);
    drag->exec(Qt::CopyAction);
    return true;
}

void refrescaVisor(const QString& visor)
{
    QWidget* v = WindowRegistry::instance().findLoaded(visor);
    if (!v)
        return;
    v->setProperty("L_Refrescar", true);
    // A viewer on screen reloads now: the activation its reload waits for does not always come when the
    // window beside it closes (a desktop without a window manager gives none).
    if (v->isVisible())
        QMetaObject::invokeMethod(v, "Form_Activate");
}

bool dejaCerrarAlta(bool cambios, const std::function<bool()>& grabar)
{
    if (!cambios)
        return true;
    switch (MsgBox(QStringLiteral("Existen modificaciones no guardadas. ¿Guardar?"),
                   Boton::Si | Boton::No | Boton::Cancelar, Icono::Pregunta, TITULO_VELMO, Boton::Cancelar)) {
        case Boton::Si:
            return grabar();
        case Boton::No:
            return true;
        default:
            return false;
    }
}

bool grabaModelo(const std::function<void()>& graba, const QString& fallo)
{
    std::optional<QString> cambiado;
    const bool grabado = trap([&] {
        try {
            graba();
        } catch (const modelos::ModeloCambiado& e) {
            cambiado = e.error().descripcion;
        }
    });
    if (cambiado) {
        MsgBox(*cambiado, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    if (!grabado)
        MsgBox(fallo, Boton::Aceptar, Icono::Critico);
    return grabado;
}

void preparaGridModelos(Grid* g, int columnas)
{
    struct Columna {
        const char* titulo;
        const char* clave;
        bool oculta;
    };
    static const Columna kColumnas[] = {
        {"Id", "ID", true},
        {"Código", "CODIGO", false},
        {"Descripción", "DESCRIPCION", false},
        {"Plantilla origen", "REFERENCIA", false},
        {"Id_Documento", "ID_DOCUMENTO", true},
        {"Fecha Desde", "FECHA_DESDE", false},
        {"Fecha Fin", "FECHA_FIN", false},
        {"Id_Proyecto", "ID_PROYECTO", true},
        {"Bloque_Sistema", "BLOQUE_SISTEMA", true},
        {"Id_DoneEx", "DOCUMENTO_DONEEX", true},
    };
    g->clearRows();
    g->setFixedRows(1);
    g->setCols(columnas);
    for (int c = 0; c < columnas; ++c) {
        g->setColumnCaption(c, QString::fromUtf8(kColumnas[c].titulo));
        g->setColumnKey(c, QString::fromLatin1(kColumnas[c].clave));
        g->setColHidden(c, kColumnas[c].oculta);
    }
}

bool sigueLaBaja(const modelos::Baja& b)
{
    if (b.copia) {
        MsgBox(QStringLiteral("El modelo es una copia de otra base de datos y no se puede dar de baja aquí."),
               Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    if (b.vigente && b.sinPermiso) {
        MsgBox(QStringLiteral("No tiene permisos para dar de baja la plantilla seleccionada."), Boton::Aceptar,
               Icono::Exclamacion);
        return false;
    }
    if (b.vigente && b.sistema) {
        MsgBox(QStringLiteral("El documento vinculado no se puede dar de baja porque es un documento del sistema."),
               Boton::Aceptar, Icono::Informacion);
        return false;
    }
    return !b.otrosProyectos ||
           MsgBoxBorrar(
               QStringLiteral("Existen otros proyectos que utilizan la plantilla que quiere dar de baja. ¿Continuar?"),
               Icono::Exclamacion) == Boton::Si;
}

}  // namespace vinculados_ui
