#include "core/procesos.h"

#include "core/errores.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

CLS_Ventanas_DOS G_Ventanas_DOS;

namespace {
constexpr long kIndiceNoValidoProcesos = 5;
constexpr long kClaveRepetidaProcesos = 457;
constexpr int kCiclosMaximos = 200;
constexpr int kMaxError = 2000;  // how much of the program's own error output a failure keeps

// The cycle of Espera_Ventanas_DOS under way, if any: a program that ends wakes it early.
QEventLoop* bucleActual = nullptr;

// Programs started without a record: kept alive until they end, since dropping the last reference to
// a running QProcess kills the program.
QList<VentanaDOS>& sueltos()
{
    static QList<VentanaDOS> s;
    return s;
}

void podaSueltos()
{
    sueltos().removeIf([](const VentanaDOS& r) { return !r->Activo(); });
}

bool ningunoActivo()
{
    for (const VentanaDOS& r : G_Ventanas_DOS)
        if (r->Activo())
            return false;
    return true;
}
}  // namespace

CLS_Ventana_DOS::CLS_Ventana_DOS(const OrdenDOS& orden, const QVariant& datos)
    : Cadena_Shell(procesos::textoOrden(orden.programa, orden.argumentos)),
      Datos(datos),
      orden_(orden)
{
}

CLS_Ventana_DOS::~CLS_Ventana_DOS()
{
    if (!proceso_)
        return;
    QObject::disconnect(proceso_, nullptr, nullptr, nullptr);
    if (proceso_->state() != QProcess::NotRunning)
        proceso_->kill();
    if (QCoreApplication::instance())
        proceso_->deleteLater();  // it may be the sender of the signal being handled
}

bool CLS_Ventana_DOS::Activo() const
{
    return proceso_ && !terminado_ && proceso_->state() != QProcess::NotRunning;
}

bool CLS_Ventana_DOS::Correcto() const
{
    return terminado_ && fallo_.isEmpty() && codigo_ == 0;
}

QString CLS_Ventana_DOS::Descripcion_Fallo() const
{
    if (!terminado_ || Correcto())
        return {};
    if (!fallo_.isEmpty())
        return fallo_;
    return QStringLiteral("%1 terminó con el código %2.").arg(Cadena_Shell).arg(codigo_);
}

bool CLS_Ventana_DOS::iniciar()
{
    if (proceso_) {
        QObject::disconnect(proceso_, nullptr, nullptr, nullptr);
        proceso_->deleteLater();
    }
    terminado_ = false;
    codigo_ = -1;
    fallo_.clear();
    hWnd = 0;

    proceso_ = new QProcess;
    proceso_->setProgram(orden_.programa);
    proceso_->setArguments(orden_.argumentos);
    if (!orden_.entrada.isEmpty())
        proceso_->setStandardInputFile(orden_.entrada);
    proceso_->setStandardOutputFile(orden_.salida.isEmpty() ? QProcess::nullDevice() : orden_.salida);

    QObject::connect(proceso_, &QProcess::finished, proceso_, [this](int codigo, QProcess::ExitStatus estado) {
        terminado_ = true;
        const QString error = QString::fromLocal8Bit(proceso_->readAllStandardError()).trimmed().right(kMaxError);
        if (estado == QProcess::CrashExit) {
            codigo_ = -1;
            fallo_ = QStringLiteral("%1 terminó de forma anormal.").arg(Cadena_Shell);
        } else {
            codigo_ = codigo;
            if (codigo != 0)
                fallo_ = QStringLiteral("%1 terminó con el código %2.").arg(Cadena_Shell).arg(codigo);
        }
        if (!fallo_.isEmpty() && !error.isEmpty())
            fallo_ += QStringLiteral("\n") + error;
        if (bucleActual && ningunoActivo())
            bucleActual->quit();
        QTimer::singleShot(0, [] { podaSueltos(); });
    });

    proceso_->start();
    if (!proceso_->waitForStarted()) {
        terminado_ = true;
        fallo_ = QStringLiteral("No se puede ejecutar %1: %2").arg(orden_.programa, proceso_->errorString());
        return false;
    }
    hWnd = proceso_->processId();
    return true;
}

void CLS_Ventanas_DOS::RemoveAll()
{
    registros_.clear();
    claves_.clear();
}

VentanaDOS CLS_Ventanas_DOS::Add(VentanaDOS registro, const QString& claveColeccion)
{
    if (!claveColeccion.isEmpty() && indiceDeClave(claveColeccion) >= 0)
        throw ErrorEjecucion(kClaveRepetidaProcesos,
                             QStringLiteral("La clave %1 ya está en la colección").arg(claveColeccion));
    registros_.append(registro);
    claves_.append(claveColeccion);
    return registro;
}

int CLS_Ventanas_DOS::indiceDeClave(const QString& clave) const
{
    for (int i = 0; i < claves_.size(); ++i)
        if (!claves_[i].isEmpty() && claves_[i].compare(clave, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CLS_Ventanas_DOS::comprobarPosicion(int posicion) const
{
    if (posicion < 1 || posicion > Count())
        throw ErrorEjecucion(
            kIndiceNoValidoProcesos,
            QStringLiteral("Índice fuera de rango: %1 (la colección tiene %2)").arg(posicion).arg(Count()));
}

VentanaDOS CLS_Ventanas_DOS::Item(int posicion) const
{
    comprobarPosicion(posicion);
    return registros_[posicion - 1];
}

VentanaDOS CLS_Ventanas_DOS::Item(const QString& clave) const
{
    const int i = indiceDeClave(clave);
    if (i < 0)
        throw ErrorEjecucion(kIndiceNoValidoProcesos,
                             QStringLiteral("No hay ningún elemento con la clave %1").arg(clave));
    return registros_[i];
}

void CLS_Ventanas_DOS::Remove(int posicion)
{
    comprobarPosicion(posicion);
    registros_.removeAt(posicion - 1);
    claves_.removeAt(posicion - 1);
}

void CLS_Ventanas_DOS::Remove(const QString& clave)
{
    const int i = indiceDeClave(clave);
    if (i < 0)
        throw ErrorEjecucion(kIndiceNoValidoProcesos,
                             QStringLiteral("No hay ningún elemento con la clave %1").arg(clave));
    registros_.removeAt(i);
    claves_.removeAt(i);
}

VentanaDOS Lanzar_SHELL(const OrdenDOS& orden, const QVariant& datos, bool registrar)
{
    Proceso p(QStringLiteral("Lanzar_SHELL"));
    auto registro = std::make_shared<CLS_Ventana_DOS>(orden, datos);
    const bool iniciado = trap([&] {
        if (!registro->iniciar())
            throw ErrorEjecucion(errores::kFicheroNoEncontrado, registro->Descripcion_Fallo());
    });
    if (!iniciado)
        return registro;  // ended, not Correcto(): the caller sees the failure
    if (registrar) {
        registro->KEY = QString::number(G_Ventanas_DOS.Count() + 1);
        G_Ventanas_DOS.Add(registro, QStringLiteral(" ") + QString::number(registro->hWnd));
    } else {
        podaSueltos();
        sueltos().append(registro);
    }
    return registro;
}

VentanaDOS Lanzar_SHELL(const QString& programa, const QStringList& argumentos, const QVariant& datos, bool registrar)
{
    return Lanzar_SHELL(OrdenDOS{programa, argumentos, {}, {}}, datos, registrar);
}

bool Proceso_DOS_Activo(int posicion)
{
    if (posicion < 1 || posicion > G_Ventanas_DOS.Count())
        return false;
    QCoreApplication::processEvents();  // lets the end of a program be noticed
    return G_Ventanas_DOS.Item(posicion)->Activo();
}

int Quedan_Ventanas_DOS()
{
    for (int i = G_Ventanas_DOS.Count(); i >= 1; --i)
        if (i <= G_Ventanas_DOS.Count() && !Proceso_DOS_Activo(i))
            G_Ventanas_DOS.Remove(i);
    return G_Ventanas_DOS.Count();
}

// Each check waits `segundos` on a monotonic timer, serving window events meanwhile; the end of the
// last running program ends the wait at once instead of at the next check.
bool Espera_Ventanas_DOS(const std::function<void(const QString&)>& anotar, int& segundos)
{
    const int ms = qMax(0, segundos) * 1000;
    int ciclos = 0;
    while (ciclos < kCiclosMaximos && Quedan_Ventanas_DOS() != 0) {
        QEventLoop bucle;
        QEventLoop* anterior = bucleActual;
        bucleActual = &bucle;
        QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
        if (!ningunoActivo())
            bucle.exec();
        bucleActual = anterior;
        ++ciclos;
    }
    if (anotar)
        anotar(QStringLiteral("Envios comprobados "));
    return Quedan_Ventanas_DOS() == 0;
}

namespace procesos {

QString textoOrden(const QString& programa, const QStringList& argumentos)
{
    static const QRegularExpression sencillo(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    QStringList partes;
    for (const QString& a : QStringList{programa} + argumentos) {
        if (sencillo.match(a).hasMatch())
            partes << a;
        else
            partes << QLatin1Char('\'') + QString(a).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                          QLatin1Char('\'');
    }
    return partes.join(QLatin1Char(' '));
}

}  // namespace procesos
