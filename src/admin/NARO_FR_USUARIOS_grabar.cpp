// Saving, deactivating and deleting from the user window: the questions and messages around the logic
// of usuarios.h, which keeps rows, rights and the database account together.
#include "admin/NARO_FR_USUARIOS.h"
#include "admin/historico_usuarios.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kFin = QStringLiteral("\r\n");

QString preguntaBaja()
{
    return QStringLiteral("Por favor, si lo que desea es tener un registro adecuado") + kFin +
           QStringLiteral("de los datos, no de de baja Usuarios con proyectos asignados. ¿Continuar?");
}

QString preguntaProyectos()
{
    return QStringLiteral("Existen proyectos abiertos en los que figura el usuario") + kFin +
           QStringLiteral("que se pretende dar de baja. ¿Continuar?");
}

bool si(const QString& pregunta)
{
    return MsgBox(pregunta, Boton::Si | Boton::No, Icono::Pregunta) == Boton::Si;
}

// A question whose "Sí" removes or deactivates a user: Enter answers "No".
bool siPorDefectoNo(const QString& pregunta)
{
    return MsgBox(pregunta, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
}
}  // namespace

void NARO_FR_USUARIOS::CB_GRABAR_Click()
{
    if (!Registro_Nuevo && Reg_Usuario && !cambiarClave()) {
        const usuarios::Ficha f = leeFicha();
        if ((Reg_Usuario->categoria != f.categoria || Reg_Usuario->estado != f.estado ||
             Reg_Usuario->perfil != f.perfil) &&
            !si(QStringLiteral("¿La fecha inicial de vigencia es la correcta?")))
            return;
    }
    Guarda_Usuario();
    if (!FICHA->isVisible())
        CB_GRABAR->setEnabled(false);
}

void NARO_FR_USUARIOS::Guarda_Usuario()
{
    Proceso p(QStringLiteral("Guarda_Usuario"));
    usuarios::Ficha f = leeFicha();
    const std::optional<usuarios::FilaActual> actual = Registro_Nuevo ? std::nullopt : Reg_Usuario;
    const auto fallo = trap([&] { return usuarios::validar(G_Conexion, f, actual); });
    if (!fallo)
        return;
    if (*fallo) {
        MsgBox((*fallo)->mensaje);
        campo((*fallo)->campo)->setFocus();
        return;
    }
    const auto noGrabado = [](const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("El usuario no se ha grabado:") + e.error().descripcion, Boton::Aceptar, Icono::Critico,
               QString());
    };

    if (cambiarClave()) {
        // Own-password mode: the password of the logged-in user and nothing else.
        if (!Reg_Usuario)
            return;
        if (f.password.isEmpty()) {
            MsgBox(QStringLiteral("Se requiere password de usuario."));
            TB_PASSWORD->setFocus();
            return;
        }
        try {
            Reloj espera;
            usuarios::cambiarPasswordPropia(G_Conexion, Reg_Usuario->id, f.password);
        } catch (const ErrorEjecucion& e) {
            noGrabado(e);
            return;
        }
        TB_PASSWORD->clear();
        TB_Confirmar->clear();
        VPF_SEMAFORO.clear();
        return;
    }

    usuarios::Filas filas = usuarios::Filas::Nuevo;
    if (actual) {
        if (!Comprobar_Baja_Usuario())
            return;
        switch (historico_usuarios::decidir(*actual, f)) {
            case historico_usuarios::Decision::NuevaFila:
                filas = usuarios::Filas::NuevaFila;
                break;
            case historico_usuarios::Decision::FechaAnterior:
                MsgBox(QStringLiteral("La fecha de vigencia debe ser superior a fecha de vigencia actual."),
                       Boton::Aceptar, Icono::Ninguno, QString());
                DT_FechaVig->setDate(actual->inicio);
                f.vigencia = actual->inicio;
                [[fallthrough]];
            default:
                filas = usuarios::Filas::EnSitio;
        }
        if (filas == usuarios::Filas::EnSitio &&
            MsgBox(QStringLiteral("El usuario seleccionado ya se encuentra registrado, ¿Desea actualizar sus datos?"),
                   Boton::Si | Boton::No, Icono::Pregunta, QString()) != Boton::Si)
            return;
    }
    try {
        Reloj espera;
        usuarios::guardar(G_Conexion, f, actual, filas);
    } catch (const ErrorEjecucion& e) {
        noGrabado(e);
        return;
    } catch (const RegistroCambiado& e) {
        // Nothing stored: the card keeps what was typed and its mark.
        MsgBox(e.texto(), Boton::Aceptar, Icono::Exclamacion, QString());
        return;
    }
    Registro_Nuevo = false;
    Reg_Usuario = trap([&] { return usuarios::filaVigente(G_Conexion, f.id); }).value_or(std::nullopt);
    Configura_GRD_Usuarios();
    Carga_Lista_Usuarios(f.id);
    Carga_Historico();
    Carga_Futuro();
    TB_PASSWORD->clear();
    TB_Confirmar->clear();
    CARGA_TAG();
    VPF_SEMAFORO.clear();
    muestraFicha(false);
}

bool NARO_FR_USUARIOS::Comprobar_Baja_Usuario()
{
    Proceso p(QStringLiteral("Comprobar_Baja_Usuario"));
    const std::optional<int> estado = leeFicha().estado;
    if (!Reg_Usuario || !Reg_Usuario->estado || estado == Reg_Usuario->estado || estado != 3)
        return true;
    if (!siPorDefectoNo(preguntaBaja()))
        return false;
    const auto proyectos = trap([&] { return usuarios::tieneProyectosBaja(G_Conexion, Reg_Usuario->id); });
    if (!proyectos)
        return false;
    return !*proyectos || siPorDefectoNo(preguntaProyectos());
}

void NARO_FR_USUARIOS::CB_Baja_Click()
{
    if (!Reg_Usuario)
        return;
    if (FICHA->isVisible()) {
        if (Reg_Usuario->estado != 3)
            Dar_De_Baja(Reg_Usuario->id, Reg_Usuario->codigo);
        return;
    }
    Dar_De_Baja(textoLista(GRD_Usuarios->row(), Col_ID).trimmed().toInt(), textoLista(GRD_Usuarios->row(), Col_Codigo));
}

void NARO_FR_USUARIOS::Dar_De_Baja(int id, const QString& codigo)
{
    Proceso p(QStringLiteral("Dar_De_Baja"));
    if (GRD_Usuarios->row() < 1 || id <= 0)
        return;
    if (!siPorDefectoNo(preguntaBaja()))
        return;
    const auto proyectos = trap([&] { return usuarios::tieneProyectosBaja(G_Conexion, id); });
    if (!proyectos || (*proyectos && !siPorDefectoNo(preguntaProyectos())))
        return;
    if (!trap([&] { usuarios::darDeBaja(G_Conexion, id, codigo); }))
        return;
    Carga_Lista_Usuarios(id);
    if (FICHA->isVisible()) {
        Reg_Usuario = trap([&] { return usuarios::filaVigente(G_Conexion, id); }).value_or(std::nullopt);
        Carga_Usuario();
    }
    const QSignalBlocker b(CBB_ESTADO);
    CBB_ESTADO->setCurrentIndex(CBB_ESTADO->findKey(QStringLiteral("3")));
}

void NARO_FR_USUARIOS::CB_ELIMINAR_Click()
{
    Proceso p(QStringLiteral("CB_ELIMINAR_Click"));
    // The pop-up entry runs this too: a locked installation deletes nothing.
    if (!CB_ELIMINAR->isEnabled() || GRD_Usuarios->row() < 1)
        return;
    int id = 0;
    QString codigo;
    if (FICHA->isVisible()) {
        if (!Reg_Usuario)
            return;
        id = Reg_Usuario->id;
        codigo = Reg_Usuario->codigo;
    } else {
        id = textoLista(GRD_Usuarios->row(), Col_ID).trimmed().toInt();
        codigo = textoLista(GRD_Usuarios->row(), Col_Codigo);
    }
    if (id <= 0 || !siPorDefectoNo(QStringLiteral("¿Eliminar el usuario seleccionado?")))
        return;
    const bool propio = codigo == G_Usuario.CODIGO;
    if (propio && !siPorDefectoNo(QStringLiteral("El usuario que quiere eliminar es el activo en esta sesión,") + kFin +
                                  QStringLiteral("la aplicación se cerrará. ¿Continuar?")))
        return;
    const auto roles = trap([&] { return usuarios::rolesEnProyectos(G_Conexion, id); });
    if (!roles)
        return;
    if (!roles->isEmpty()) {
        QString texto = QStringLiteral("No es posible eliminar el usuario. ") + kFin + kFin +
                        QStringLiteral("Está asignado en los siguientes proyectos:") + kFin + kFin +
                        QStringLiteral("CODIGO\tDESCRIPCION") + kFin + kFin;
        for (const QString& l : *roles)
            texto += l + kFin;
        MsgBox(texto, Boton::Aceptar, Icono::Critico);
        return;
    }
    // The logic puts rows and rights back when the account cannot be dropped: a retry starts afresh and
    // Ignore leaves with nothing deleted.
    if (!trap([&] { usuarios::eliminar(G_Conexion, id, codigo); }))
        return;
    if (propio) {
        Fin_Programa();
        return;
    }
    Configura_GRD_Usuarios();
    Carga_Lista_Usuarios(0);
    Reg_Usuario.reset();
    muestraFicha(false);
}
