#include "startup/servicio_bd.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "core/procesos.h"
#include "core/utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace servicio_bd {

namespace {
// scripts/db status: 0 running, 3 stopped; anything else is a failure of the script itself.
constexpr int kPrivadoParado = 3;

QString leer(const QString& ruta, const char* clave)
{
    try {
        return Lee_INI(SECCION_BASE_DATOS, QString::fromLatin1(clave), QString(), ruta, false).trimmed();
    } catch (const ErrorEjecucion&) {
        return {};  // an unreadable settings file was reported at start; the defaults serve
    }
}

QHash<QString, QString> propiedades(const QString& salida)
{
    QHash<QString, QString> p;
    for (const QString& linea : salida.split(u'\n')) {
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0)
            p.insert(linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed());
    }
    return p;
}

// "{ path=/usr/sbin/mariadbd ; argv[]=/usr/sbin/mariadbd $MYSQLD_OPTS ; ignore_errors=no ; ... }" -> the argv part.
QString programaDeExecStart(const QString& exec)
{
    const qsizetype ini = exec.indexOf(QStringLiteral("argv[]="));
    if (ini < 0)
        return exec;
    const qsizetype fin = exec.indexOf(QStringLiteral(" ;"), ini);
    return exec.mid(ini + 7, fin < 0 ? -1 : fin - ini - 7).trimmed();
}

// A key of the central server's settings in the private server's folder (KEY=value lines), or empty.
QString deCentral(const QString& datos, const char* clave)
{
    QFile f(datos + QStringLiteral("/central.conf"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString valor;
    const QString prefijo = QString::fromLatin1(clave) + u'=';
    for (const QString& linea : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (linea.startsWith(prefijo))
            valor = linea.mid(prefijo.size()).trimmed();
    return valor;
}
}  // namespace

QString textoEstado(int estado)
{
    switch (estado) {
        case Detenido:
            return QStringLiteral("Servicio detenido");
        case Iniciandose:
            return QStringLiteral("Servicio iniciandose...");
        case Deteniendose:
            return QStringLiteral("Servicio deteniendose...");
        case Iniciado:
            return QStringLiteral("Servicio iniciado");
        case Reanudandose:
            return QStringLiteral("El servicio está en progreso de ser reanudado...");
        case Pausandose:
            return QStringLiteral("El ser está pendiente de entrar en pausa...");
        case Pausado:
            return QStringLiteral("Servicio en pausa");
        default:
            return {};
    }
}

Configuracion leerConfiguracion(const QString& rutaIni)
{
    Configuracion c;
    c.servicioSistema = leer(rutaIni, "SERVICIO_SISTEMA");
    c.programa = leer(rutaIni, "PROGRAMA_SERVIDOR_LOCAL");
    if (c.programa.isEmpty())
        c.programa = QDir::cleanPath(esquema::carpeta() + QStringLiteral("/../scripts/db"));
    c.datos = leer(rutaIni, "DATOS_SERVIDOR_LOCAL");
    if (c.datos.isEmpty())
        c.datos = qEnvironmentVariable("VELMO_DB_DIR");
    if (c.datos.isEmpty() && !qEnvironmentVariable("VELMO_DATOS").isEmpty())
        c.datos = qEnvironmentVariable("VELMO_DATOS") + QStringLiteral("/mariadb");
    if (c.datos.isEmpty())
        c.datos =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/VELMO/mariadb");
    if (c.servicioSistema.isEmpty())
        c.servicioSistema = deCentral(c.datos, "SERVICIO");
    return c;
}

Situacion leerSystemctl(const QString& salida, int codigoSalida)
{
    Situacion s;
    const auto p = propiedades(salida);
    if (codigoSalida != 0 || !p.contains(QStringLiteral("ActiveState"))) {
        s.error = codigoSalida != 0 ? codigoSalida : -1;
        s.descripcionError = salida.trimmed();
        return s;
    }
    if (p.value(QStringLiteral("LoadState")) == QStringLiteral("not-found")) {
        s.error = 4;  // systemctl's code for a unit it does not know
        s.descripcionError = QStringLiteral("El servicio no existe en esta máquina.");
        return s;
    }
    const QString activo = p.value(QStringLiteral("ActiveState"));
    if (activo == QStringLiteral("active") || activo == QStringLiteral("reloading"))
        s.estado = Iniciado;
    else if (activo == QStringLiteral("activating"))
        s.estado = Iniciandose;
    else if (activo == QStringLiteral("deactivating"))
        s.estado = Deteniendose;
    else if (activo == QStringLiteral("inactive") || activo == QStringLiteral("failed"))
        s.estado = Detenido;
    const QString inicio = p.value(QStringLiteral("UnitFileState"));
    if (inicio.startsWith(QStringLiteral("enabled")) || inicio == QStringLiteral("alias"))
        s.tipoInicio = Automatico;
    else if (inicio == QStringLiteral("disabled") || inicio == QStringLiteral("static") ||
             inicio == QStringLiteral("indirect"))
        s.tipoInicio = Manual;
    else if (inicio.startsWith(QStringLiteral("masked")))
        s.tipoInicio = Deshabilitado;
    else
        s.tipoInicio = InicioDesconocido;
    s.nombre = p.value(QStringLiteral("Description"));
    s.cuenta = p.value(QStringLiteral("User"));
    if (s.cuenta.isEmpty())
        s.cuenta = QStringLiteral("root");
    s.ruta = programaDeExecStart(p.value(QStringLiteral("ExecStart")));
    return s;
}

Orden ordenEstado(const Configuracion& c)
{
    if (!c.servicioSistema.isEmpty())
        return {QStringLiteral("systemctl"),
                {QStringLiteral("show"), c.servicioSistema, QStringLiteral("--no-pager"), QStringLiteral("-p"),
                 QStringLiteral("LoadState,ActiveState,SubState,UnitFileState,Description,ExecStart,User")}};
    return {c.programa, {QStringLiteral("status"), c.datos}};
}

Orden ordenIniciar(const Configuracion& c)
{
    if (!c.servicioSistema.isEmpty())
        return {QStringLiteral("systemctl"), {QStringLiteral("start"), c.servicioSistema}};
    return {c.programa, {QStringLiteral("start"), c.datos}};
}

Orden ordenDetener(const Configuracion& c)
{
    if (!c.servicioSistema.isEmpty())
        return {QStringLiteral("systemctl"), {QStringLiteral("stop"), c.servicioSistema}};
    return {c.programa, {QStringLiteral("stop"), c.datos}};
}

Servicio::Servicio(Configuracion c, QObject* parent)
    : QObject(parent),
      c_(std::move(c))
{
}

Servicio::~Servicio()
{
    // A start or stop still running goes on by itself: the server must not be left half started.
    if (proceso_) {
        proceso_->disconnect(this);
        proceso_->setParent(nullptr);
        QObject::connect(proceso_, &QProcess::finished, proceso_, &QObject::deleteLater);
        QObject::connect(proceso_, &QProcess::errorOccurred, proceso_, &QObject::deleteLater);
    }
}

QString Servicio::nombreServicio() const
{
    return c_.servicioSistema.isEmpty() ? QStringLiteral("MariaDB (VELMO)") : c_.servicioSistema;
}

void Servicio::comprobar()
{
    lanzar(Peticion::Estado, ordenEstado(c_));
}

void Servicio::iniciar()
{
    lanzar(Peticion::Iniciar, ordenIniciar(c_));
}

void Servicio::detener()
{
    lanzar(Peticion::Detener, ordenDetener(c_));
}

void Servicio::lanzar(Peticion p, const Orden& o)
{
    if (proceso_)
        return;
    peticion_ = p;
    proceso_ = new QProcess(this);
    proceso_->setProgram(o.programa);
    proceso_->setArguments(o.argumentos);
    proceso_->setProcessChannelMode(QProcess::MergedChannels);
    proceso_->setStandardInputFile(QProcess::nullDevice());
    QProcess* proceso = proceso_;
    connect(proceso, &QProcess::finished, this, [this, proceso](int codigo, QProcess::ExitStatus estado) {
        const QString salida = QString::fromLocal8Bit(proceso->readAll());
        terminado(estado == QProcess::NormalExit ? codigo : -1, true, salida,
                  estado == QProcess::NormalExit ? QString() : QStringLiteral("El programa terminó de forma anormal."));
    });
    connect(proceso, &QProcess::errorOccurred, this, [this, proceso](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            terminado(-1, false, QString(), proceso->errorString() + QStringLiteral(": ") + proceso->program());
    });
    proceso_->start();
}

void Servicio::terminado(int codigo, bool arrancado, const QString& salida, const QString& fallo)
{
    QProcess* p = proceso_;
    proceso_ = nullptr;
    if (p)
        p->deleteLater();
    if (peticion_ != Peticion::Estado) {
        emit peticionTerminada();
        return;
    }
    emit comprobado(c_.servicioSistema.isEmpty() ? situacionPrivada(codigo, arrancado, salida, fallo)
                                                 : (arrancado ? leerSystemctl(salida, codigo)
                                                              : Situacion{Desconocido, 0, {}, {}, {}, -1, fallo}));
}

Situacion leerEstadoPrivado(const QString& salida, int codigoSalida, bool central)
{
    Situacion s;
    if (codigoSalida != 0 && codigoSalida != kPrivadoParado) {
        s.error = codigoSalida;
        s.descripcionError = salida.trimmed();
        return s;
    }
    s.estado = codigoSalida == 0 ? Iniciado : Detenido;
    // Started on demand (by the program's launcher or here) unless the folder says otherwise.
    s.tipoInicio = Manual;
    QString donde;
    for (const QString& linea : salida.split(u'\n')) {
        const QString l = linea.trimmed();
        if (l.startsWith(QLatin1String("inicio:"))) {
            const QString modo = l.mid(7).trimmed();
            if (modo == QStringLiteral("automático"))
                s.tipoInicio = Automatico;
            else if (modo == QStringLiteral("deshabilitado"))
                s.tipoInicio = Deshabilitado;
        } else if (donde.isEmpty() && codigoSalida == 0) {
            donde = l;
        }
    }
    s.nombre =
        central ? QStringLiteral("Servidor central de VELMO") : QStringLiteral("Servidor MariaDB privado de VELMO");
    if (!donde.isEmpty())
        s.nombre += QStringLiteral(" (") + donde + QStringLiteral(")");
    return s;
}

Situacion Servicio::situacionPrivada(int codigo, bool arrancado, const QString& salida, const QString& fallo) const
{
    if (!arrancado)
        return Situacion{Desconocido, 0, {}, {}, {}, codigo, fallo};
    Situacion s = leerEstadoPrivado(salida, codigo, QFileInfo::exists(c_.datos + QStringLiteral("/central.conf")));
    if (s.error)
        return s;
    s.cuenta = QFileInfo(c_.datos).owner();
    s.ruta = procesos::textoOrden(c_.programa, {QStringLiteral("start"), c_.datos});
    return s;
}

}  // namespace servicio_bd
