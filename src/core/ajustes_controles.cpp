#include "core/ajustes_controles.h"

#include "core/errores.h"
#include "core/mensajes.h"

#include <QMetaProperty>
#include <QObject>

#include <algorithm>
#include <iterator>

QList<AjusteControl> G_Ajustes_Controles;

namespace {

bool esNumero(const QVariant& v)
{
    static constexpr int kNumericos[] = {QMetaType::Int,    QMetaType::UInt,  QMetaType::LongLong, QMetaType::ULongLong,
                                         QMetaType::Double, QMetaType::Float, QMetaType::Short,    QMetaType::UShort};
    return std::find(std::begin(kNumericos), std::end(kNumericos), v.typeId()) != std::end(kNumericos);
}

// A declared property only: setProperty would otherwise add a dynamic one and report success.
bool ponPropiedad(QObject* control, const AjusteControl& a)
{
    const QMetaObject* mo = control->metaObject();
    const int i = mo->indexOfProperty(a.propiedad.toLatin1().constData());
    if (i < 0 || !mo->property(i).isWritable())
        return false;
    QVariant valor = a.valor;
    const QVariant actual = control->property(a.propiedad.toLatin1().constData());
    if (esNumero(actual)) {
        bool ok = false;
        const double n = valor.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
        valor = n;
    }
    return control->setProperty(a.propiedad.toLatin1().constData(), valor);
}

// The kind key of a control, or "" for the kinds the set-up leaves alone. Kinds are told by class name,
// so that this file needs no widget header.
QString claveDeTipo(const QObject* o)
{
    // The edit inside a combo or a date picker is part of that control, not a text box of the window.
    const QObject* padre = o->parent();
    const bool interno = padre && (padre->inherits("QComboBox") || padre->inherits("QAbstractSpinBox"));
    if (o->inherits("QLineEdit") && !interno)
        return kAjusteTextBox;
    if (o->inherits("QLabel"))
        return kAjusteLabel;
    if (o->inherits("MultiColumnCombo"))
        return kAjusteCombo;
    if (o->inherits("QDateTimeEdit"))
        return kAjusteFecha;
    return {};
}

}  // namespace

bool Ajusta_Control(const QString& modo, const QString& clave, QObject* control)
{
    Proceso p(QStringLiteral("Ajusta_Control"));
    if (!control)
        return false;
    bool dentro = false;
    for (const AjusteControl& a : G_Ajustes_Controles) {
        if (a.clave != clave || a.modo != modo) {
            if (dentro)
                break;
            continue;
        }
        dentro = true;
        if (!ponPropiedad(control, a))
            return false;
    }
    return true;
}

bool Configura_Controles_Pantalla(const QString& modo, const QString& nombreControl, QObject* ventana, QObject* control)
{
    Proceso p(QStringLiteral("Configura_Controles_Pantalla"));
    const auto aviso = [](const QString& nombre) {
        MsgBox(QStringLiteral("Error ajustando control de pantalla: ") + nombre, Boton::Aceptar);
    };
    const QString nombre = nombreControl.trimmed();
    if (!nombre.isEmpty()) {
        if (Ajusta_Control(modo, nombre, control))
            return true;
        aviso(nombre);
        return false;
    }
    if (!ventana || G_Ajustes_Controles.isEmpty())
        return true;
    bool todo = true;
    for (QObject* o : ventana->findChildren<QObject*>()) {
        const QString clave = claveDeTipo(o);
        if (clave.isEmpty() || Ajusta_Control(modo, clave, o))
            continue;
        aviso(o->objectName());
        todo = false;
    }
    return todo;
}

bool Configura_Ventana(QObject* ventana)
{
    if (Configura_Controles_Pantalla(kModoNormal, QString(), ventana, nullptr))
        return true;
    MsgBox(QStringLiteral("Error configurando objetos en pantalla."), Boton::Aceptar);
    return false;
}
