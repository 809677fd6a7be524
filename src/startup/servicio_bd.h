#pragma once
// The local database server as a service: its state, its configuration, start and stop. Either the
// program's own private server (scripts/db with its data folder) or, when the settings name one, a
// system service run by systemd. Every command runs as a separate program with an argument list and
// reports back through signals, so the window never blocks while a server starts or stops.
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace servicio_bd {

// States as the window shows them.
enum Estado {
    Desconocido = 0,
    Detenido = 1,
    Iniciandose = 2,
    Deteniendose = 3,
    Iniciado = 4,
    Reanudandose = 5,
    Pausandose = 6,
    Pausado = 7,
};
QString textoEstado(int estado);  // empty for a code outside 1 to 7

// Start types as the window's combo lists them.
enum TipoInicio { InicioDesconocido = 1, Automatico = 2, Manual = 3, Deshabilitado = 4 };

// Settings of section BASE_DATOS that say which server this is:
//   SERVICIO_SISTEMA         a systemd unit (for example mariadb.service); empty: the unit the private
//                            server's folder names when it is the firm's central server run by systemd
//                            (SERVICIO in its central.conf, written by scripts/servidor-central), else the
//                            private server itself
//   PROGRAMA_SERVIDOR_LOCAL  the private server's control script; empty: scripts/db beside the db folder
//   DATOS_SERVIDOR_LOCAL     the private server's folder; empty: $VELMO_DB_DIR, else $VELMO_DATOS/mariadb,
//                            else the user's data folder + "/VELMO/mariadb", as scripts/db and scripts/run use
struct Configuracion {
    QString servicioSistema;
    QString programa;
    QString datos;
};
Configuracion leerConfiguracion(const QString& rutaIni);

struct Situacion {
    int estado = Desconocido;
    int tipoInicio = 0;  // 0 when not known
    QString nombre;      // display name
    QString cuenta;      // the account the server runs under
    QString ruta;        // the program with its arguments
    long error = 0;      // not 0: the state could not be read; the other fields say nothing
    QString descripcionError;
};

// The situation of a system service from the output of
// "systemctl show UNIT -p LoadState,ActiveState,SubState,UnitFileState,Description,ExecStart,User".
Situacion leerSystemctl(const QString& salida, int codigoSalida);

// The situation of the private server from the output of "scripts/db status DIR" (exit code 0 running, 3
// stopped): its first line says where it answers, its line "inicio: ..." the start mode. `central`: the
// folder is the firm's central server's.
Situacion leerEstadoPrivado(const QString& salida, int codigoSalida, bool central);

// The program and arguments of each request, for a configuration.
struct Orden {
    QString programa;
    QStringList argumentos;
};
Orden ordenEstado(const Configuracion& c);
Orden ordenIniciar(const Configuracion& c);
Orden ordenDetener(const Configuracion& c);

class Servicio : public QObject {
    Q_OBJECT
public:
    explicit Servicio(Configuracion c, QObject* parent = nullptr);
    ~Servicio() override;

    const Configuracion& configuracion() const { return c_; }
    QString nombreServicio() const;  // the unit, or a name for the private server

    // Each starts its command and returns at once. A request while another runs is ignored.
    void comprobar();
    void iniciar();
    void detener();
    bool ocupado() const { return proceso_ != nullptr; }

signals:
    void comprobado(const servicio_bd::Situacion& s);
    // A start or stop request ended (successfully or not: the next check shows the outcome).
    void peticionTerminada();

private:
    enum class Peticion { Estado, Iniciar, Detener };
    void lanzar(Peticion p, const Orden& o);
    void terminado(int codigo, bool arrancado, const QString& salida, const QString& fallo);
    Situacion situacionPrivada(int codigo, bool arrancado, const QString& salida, const QString& fallo) const;

    Configuracion c_;
    QProcess* proceso_ = nullptr;
    Peticion peticion_ = Peticion::Estado;
};

}  // namespace servicio_bd
