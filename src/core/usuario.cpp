#include "core/usuario.h"

#include "core/consultas_usuario.h"
#include "core/errores.h"

CLS_USUARIO G_Usuario;

namespace {
constexpr long kIndiceNoValido = 5;
constexpr long kClaveRepetida = 457;
}  // namespace

CLS_USUARIO& COL_Usuarios_Proyecto::Add(const QString& codigo, const QString& password, const QString& nombre,
                                        const QString& perfil, int nivel, const QString& baseDatosOrigen,
                                        const QString& apellido1, const QString& apellido2, const QString& iniciales,
                                        const QString& id, const QString& clave)
{
    if (!clave.isEmpty() && indiceDeClave(clave) >= 0)
        throw ErrorEjecucion(kClaveRepetida,
                             QStringLiteral("La clave ya está asociada a un elemento de esta colección"));
    CLS_USUARIO u;
    u.CODIGO = codigo;
    u.Password = password;
    u.Nombre = nombre;
    u.Perfil = perfil;
    u.NIVEL = nivel;
    u.Base_Datos_Origen = baseDatosOrigen;
    u.Apellido_1 = apellido1;
    u.Apellido_2 = apellido2;
    u.Iniciales = iniciales;
    u.ID = id;
    miembros_.append(u);
    claves_.append(clave);
    return miembros_.last();
}

void COL_Usuarios_Proyecto::comprobarPosicion(int posicion) const
{
    if (posicion < 1 || posicion > Count())
        throw ErrorEjecucion(
            kIndiceNoValido,
            QStringLiteral("Índice fuera de rango: %1 (la colección tiene %2)").arg(posicion).arg(Count()));
}

int COL_Usuarios_Proyecto::indiceDeClave(const QString& clave) const
{
    for (int i = 0; i < claves_.size(); ++i)
        if (!claves_[i].isEmpty() && claves_[i].compare(clave, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const CLS_USUARIO& COL_Usuarios_Proyecto::Item(int posicion) const
{
    comprobarPosicion(posicion);
    return miembros_[posicion - 1];
}

const CLS_USUARIO& COL_Usuarios_Proyecto::Item(const QString& clave) const
{
    const int i = indiceDeClave(clave);
    if (i < 0)
        throw ErrorEjecucion(kIndiceNoValido, QStringLiteral("No hay ningún elemento con la clave %1").arg(clave));
    return miembros_[i];
}

void COL_Usuarios_Proyecto::Remove(int posicion)
{
    comprobarPosicion(posicion);
    miembros_.removeAt(posicion - 1);
    claves_.removeAt(posicion - 1);
}

void COL_Usuarios_Proyecto::Remove(const QString& clave)
{
    const int i = indiceDeClave(clave);
    if (i < 0)
        throw ErrorEjecucion(kIndiceNoValido, QStringLiteral("No hay ningún elemento con la clave %1").arg(clave));
    miembros_.removeAt(i);
    claves_.removeAt(i);
}

bool Dame_Valor_Enabled(const QString& propietario)
{
    Proceso p(QStringLiteral("Dame_Valor_Enabled"));
    if (G_Usuario.NIVEL == 1)
        return true;
    bool resultado = propietario == G_Usuario.ID;
    const auto nivel = trap([&] { return Dame_Valor_Usuario(propietario, 3); });
    if (nivel && !nivel->isEmpty()) {
        bool esNumero = false;
        const long long nivelPropietario = nivel->toLongLong(&esNumero);
        if (esNumero && G_Usuario.NIVEL < nivelPropietario)
            resultado = true;
    }
    return resultado;
}
