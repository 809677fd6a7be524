#include "startup/version_bd.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/salida.h"
#include "core/version.h"
#include "startup/actualizador.h"

namespace version_bd {

namespace {
const QString kFinVersionBd = QStringLiteral("\r\n");
const QString kDos = kFinVersionBd + kFinVersionBd;
const QString kTituloActualizacion = TITULO_VELMO + QStringLiteral(" ACTUALIZACION");
const QString kTituloMultipuesto = TITULO_VELMO + QStringLiteral(" MULTIPUESTO.");
const QString kSoporte =
    QStringLiteral("Póngase en contacto con el servicio de soporte de VELMO e indíquele el texto de este mensaje.");
const QString kConsejoSoporte = QStringLiteral(
    "Si no está seguro de la respuesta, consulte con el servicio de soporte de VELMO antes de contestar.");

QString leerParametro(const QString& propiedad, bool& existe)
{
    Recordset rs = Consulta_Controlada("Select * from VELMO_PARAMETROS WHERE PROPIEDAD = ?", {propiedad});
    existe = rs.estaAbierto() && !rs.Eof();
    return existe ? rs.Fields("VALOR").toString() : QString();
}

void mensajeCompletado()
{
    MsgBox(QStringLiteral("Base de datos actualizada correctamente.") + kDos +
               QStringLiteral("Ahora la aplicación se cerrará para que los cambios tengan efecto."),
           Boton::Aceptar, Icono::Informacion, kTituloActualizacion);
}

void mensajeError(const QString& que)
{
    MsgBox(QStringLiteral("Error actualizando la base de datos a nueva versión. (%1)").arg(que) + kDos + kSoporte,
           Boton::Aceptar, Icono::Critico, kTituloActualizacion);
}

// Whether this database is the organisation's server; nullopt when the user cancels.
std::optional<bool> preguntarRol(int tipoServidor)
{
    const Boton mono = MsgBox(
        QStringLiteral("ATENCION:") + kDos +
            QStringLiteral("La aplicación necesita saber si esta es una instalación monopuesto o multipuesto.") + kDos +
            QStringLiteral("Usted tiene una instalación MONOPUESTO si este es el único VELMO de su organización.") +
            kDos + QStringLiteral("Es MULTIPUESTO si exiten varias licencias de VELMO en su organización.") + kDos +
            kFinVersionBd + QStringLiteral("¿Es esta una organización MONOPUESTO?"),
        Boton::Si | Boton::No, Icono::Pregunta, kTituloActualizacion);
    if (mono == Boton::Si)
        return true;
    QString texto =
        QStringLiteral("ATENCION:") + kDos + QStringLiteral("Ha seleccionado instalación MULTIPUESTO") + kDos;
    Boton porDefecto = Boton::Si;
    switch (tipoServidor) {
        case 0:
            texto +=
                QStringLiteral("VELMO ha detectado que la conexión actual se ha establecido con el SERVIDOR CENTRAL.") +
                kDos +
                QStringLiteral(
                    "Confirme que el SERVIDOR CENTRAL al que se ha conectado es el servidor de su organización.") +
                kDos;
            break;
        case 1:
            texto +=
                QStringLiteral("VELMO ha detectada que la conexión actual se ha establecido con su MAQUINA LOCAL.") +
                kDos +
                QStringLiteral(
                    "¿ Esta máquina, además de un puesto de trabajo de VELMO, es la que hace de servidor de su "
                    "organización ?") +
                kDos;
            porDefecto = Boton::No;
            break;
        case 2:
            texto += QStringLiteral("La conexión actual se ha establecido con el SERVIDOR TEMPORAL.") + kDos +
                     QStringLiteral("¿ ESTA CONEXION ES EL SERVIDOR DE SU ORGANIZACION ?") + kDos;
            break;
        default:
            break;
    }
    texto += kConsejoSoporte;
    const Boton b =
        MsgBox(texto, Boton::Si | Boton::No | Boton::Cancelar, Icono::Pregunta, kTituloMultipuesto, porDefecto);
    if (b == Boton::Cancelar) {
        MsgBox(QStringLiteral("La aplicación se cerrará."), Boton::Aceptar, Icono::Informacion, kTituloActualizacion);
        return std::nullopt;
    }
    return b == Boton::Si;
}

bool sellarVersion()
{
    const QString vp = QString::fromLatin1(velmo::kVersion);
    return trap([&] {
        G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = ? WHERE PROPIEDAD = 'VERSION_BD' AND VALOR < ?",
                           {vp, vp});
    });
}

// Creates the row when it is missing, inside the open transaction.
bool asegurarFila(const QString& propiedad, const QString& valor)
{
    bool existe = false;
    leerParametro(propiedad, existe);
    if (existe)
        return true;
    return trap([&] {
        G_Conexion.ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, ?)", {propiedad, valor});
    });
}

}  // namespace

QStringList cadenaDePaquetes(const QString& versionBd)
{
    QStringList p;
    if (versionBd == "1.0.4")
        p << "ACTUALIZACION_VERSION_1.4_A_1.5.SQL"
          << "ACTUALIZA_VERSION_1.4_A_1.5.MDB";
    if (versionBd == "1.0.4" || versionBd == "1.0.5")
        p << "ACTUALIZACION_VERSION_1.5_A_1.6.SQL"
          << "ACTUALIZACION_VERSION_1.5_A_1.6.MDB";
    return p;
}

}  // namespace version_bd

bool Comprobar_Version(int tipoServidor, const version_bd::Ejecutor& ejecutar)
{
    using namespace version_bd;
    Proceso p("Comprobar_Version");
    const QString vp = QString::fromLatin1(velmo::kVersion);
    bool actualizada = false;
    bool existe = false;
    QString vbd;
    for (;;) {
        vbd = leerParametro("VERSION_BD", existe);
        if (vbd == vp) {
            bool hayRol = false;
            leerParametro("TIPO_BASE_DE_DATOS", hayRol);
            if (!hayRol)
                break;
            if (actualizada) {
                mensajeCompletado();
                Fin_Programa_Normal();
                return false;
            }
            return true;
        }
        if (vbd != "1.0.4" && vbd != "1.0.5") {
            MsgBox(QStringLiteral("La versión actual de la base de datos (") + vbd +
                       QStringLiteral(") no es compatible con la versión que intenta instalar ") + vp + kDos +
                       QStringLiteral("Consulte con su administrador para que le instale una version 1.0.5 ó "
                                      "directamente una versión 1.0.6.") +
                       kDos + QStringLiteral("Versión en Base de datos : '") + vbd + "'" + kFinVersionBd +
                       QStringLiteral("Versión actual de Velmo: '") + vp + "'" + kFinVersionBd,
                   Boton::Aceptar, Icono::Critico);
            Fin_Programa();
            return false;
        }
        const Boton b = MsgBox(
            QStringLiteral("ATENCIÓN: Nueva versión de software release (") + vp + ")" + kDos +
                QStringLiteral(
                    "La versión del software Velmo no es compatible con la actual versión de la base de datos.") +
                kDos + QStringLiteral("Algunos de los componentes han cambiado con esta release.") + kDos +
                QStringLiteral("Para poder continuar es necesario actualizar la base de datos a la versión actual de "
                               "Velmo.") +
                kDos + QStringLiteral("Si no actualiza la versión no podrá continuar.") + kDos +
                QStringLiteral("¿Desea actualizar ahora la versión de la base de datos?") + kDos,
            Boton::Si | Boton::No, Icono::Pregunta, kTituloActualizacion);
        if (b != Boton::Si) {
            Fin_Programa();
            return false;
        }
        MsgBox((vbd == "1.0.4" ? QStringLiteral("Este proceso lanzará cuatro(4) actualizaciones consecutivas.")
                               : QStringLiteral("Este proceso lanzará dos(2) actualizaciones consecutivas.")) +
                   kDos +
                   QStringLiteral("NO APAGUE EL ORDENADOR y NO PULSE NINGUNA TECLA HASTA QUE SE VISUALICE EL MENSAJE "
                                  "DE FINALIZACION.") +
                   kDos + QStringLiteral("Algunos procedimientos de esta actulización pueden tardar algunos minutos."),
               Boton::Aceptar, Icono::Critico, QStringLiteral("IMPORTANTE"));
        bool todos = true;
        for (const QString& paquete : cadenaDePaquetes(vbd))
            todos = ejecutar(actualizador::rutaPaquete(paquete)) && todos;
        // A version is stamped only on a database that received every package of its chain.
        if (!todos || !sellarVersion()) {
            mensajeError(QStringLiteral("VERSION_BD"));
            return false;
        }
        actualizada = true;
    }

    const std::optional<bool> esServidor = preguntarRol(tipoServidor);
    if (!esServidor) {
        Fin_Programa();
        return false;
    }
    Transaccion t;
    if (!asegurarFila("TIPO_BASE_DE_DATOS", "SIN VALOR") || !trap([&] {
            G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = ? WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'",
                               {*esServidor ? QStringLiteral("SERVIDOR_CENTRAL") : QStringLiteral("SERVIDOR_LOCAL")});
        })) {
        mensajeError(QStringLiteral("TIPO_BD_VM_PARAMETROS"));
        return false;
    }
    if (!asegurarFila("VERSION_BD", vp) || (vbd != vp && !sellarVersion())) {
        mensajeError(QStringLiteral("VERSION_BD"));
        return false;
    }
    t.commit();
    mensajeCompletado();
    Fin_Programa_Normal();
    return false;
}
