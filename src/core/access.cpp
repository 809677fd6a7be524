#include "core/access.h"

#include "core/errores.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <sys/resource.h>

std::unique_ptr<BaseAccess> G_BD_Local;

namespace {

// Column type codes as mdbtools numbers them (the helper sends them as they are).
enum TipoMdb {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    LongInt = 0x04,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Ole = 0x0b
};

constexpr qint64 kTextoMinimo = qint64(1) << 20;

LimitesLectorAccess& limites()
{
    static LimitesLectorAccess l;
    return l;
}

QString programaLector()
{
    if (!limites().programa.isEmpty())
        return limites().programa;
    const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/velmo_lector_access");
    if (QFileInfo(junto).isExecutable())
        return junto;
#ifdef VELMO_LECTOR_ACCESS
    return QStringLiteral(VELMO_LECTOR_ACCESS);
#else
    return junto;
#endif
}

// "yyyy-MM-dd HH:mm:ss" as the helper writes it. Read by hand: QDateTime::fromString consults the
// time zone files dozens of times for each value, which made dates most of the cost of a large table.
QDateTime fechaHora(const QByteArray& v)
{
    const auto n = [&v](int desde, int largo) {
        int r = 0;
        for (int i = desde; i < desde + largo; ++i) {
            if (v[i] < '0' || v[i] > '9')
                return -1;
            r = r * 10 + (v[i] - '0');
        }
        return r;
    };
    if (v.size() != 19 || v[4] != '-' || v[7] != '-' || v[10] != ' ' || v[13] != ':' || v[16] != ':')
        return {};
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

QVariant convierte(int tipo, const QByteArray& valor)
{
    if (tipo == Ole || tipo == Binary)
        return valor;
    const QString s = QString::fromUtf8(valor);
    switch (tipo) {
        case Bool:
            return s != QLatin1String("0");
        case Byte:
        case Int:
        case LongInt:
            return s.toLongLong();
        case Float:
        case Double:
            return s.toDouble();
        case DateTime:
            return fechaHora(valor);
        default:
            return s;  // text, memo, currency and decimal (exact text), replication ids
    }
}

// One run of the helper, read as it answers. Everything it sends is checked against what the file could
// hold; a helper that stops, stays silent, or answers beyond that is ended and reported as a damaged file.
class Lectura {
public:
    Lectura(const QString& ruta, const QStringList& argumentos)
        : ruta_(ruta)
    {
        const qint64 tam = QFileInfo(ruta).size();
        maxTexto_ = std::max(tam, kTextoMinimo);
        maxRegistros_ = tam + 16;
        maxBytes_ = 64 * tam + (qint64(64) << 20);
        const rlim_t memoria = rlim_t(limites().memoria);
        proceso_.setChildProcessModifier([memoria] {
            const rlimit m{memoria, memoria};
            setrlimit(RLIMIT_AS, &m);
            const rlimit sinVolcado{0, 0};
            setrlimit(RLIMIT_CORE, &sinVolcado);
        });
        proceso_.setProcessChannelMode(QProcess::SeparateChannels);
        proceso_.setStandardErrorFile(QProcess::nullDevice());
        proceso_.start(programaLector(), QStringList{ruta} + argumentos, QIODevice::ReadOnly);
        if (!proceso_.waitForStarted(limites().segundosSinRespuesta * 1000))
            throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                                 QStringLiteral("No se puede ejecutar el lector de bases de datos Access %1: %2")
                                     .arg(programaLector(), proceso_.errorString()));
    }
    ~Lectura()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;

    // The next record's kind; a helper that failed cleanly raises its own error here.
    char siguiente()
    {
        if (++registros_ > maxRegistros_)
            falla(QStringLiteral("devuelve más registros de los que caben en el fichero"));
        const char t = byte();
        if (t == 'E') {
            const qint32 n = numero();
            const QString texto = QString::fromUtf8(cadena());
            termina();
            const QString descripcion =
                n == kErrorAccessNoReconocido ? QStringLiteral("%1 %2.").arg(ruta_, texto) : texto;
            throw ErrorEjecucion(n, descripcion);
        }
        if (t == 'F')
            termina();
        return t;
    }
    char byte() { return necesita(1)[0]; }
    qint32 numero() { return qFromLittleEndian<qint32>(necesita(4)); }
    QByteArray cadena()
    {
        const qint32 n = numero();
        if (n < 0 || n > maxTexto_)
            falla(QStringLiteral("envía un valor más largo que el fichero"));
        return QByteArray(necesita(n), n);
    }
    [[noreturn]] void falla(const QString& motivo)
    {
        throw ErrorEjecucion(
            kErrorAccessNoReconocido,
            QStringLiteral("%1 no es una base de datos Access que se pueda leer: el lector %2.").arg(ruta_, motivo));
    }

private:
    // Waits until n bytes are buffered; the pointer holds until the next call.
    const char* necesita(qint64 n)
    {
        if (pos_ > 0 && buffer_.size() - pos_ < n) {  // compacted only when more must be read
            buffer_.remove(0, pos_);
            pos_ = 0;
        }
        while (buffer_.size() - pos_ < n) {
            const QByteArray llegado = proceso_.read(std::max<qint64>(n - (buffer_.size() - pos_), 64 * 1024));
            if (!llegado.isEmpty()) {
                leidos_ += llegado.size();
                if (leidos_ > maxBytes_)
                    falla(QStringLiteral("devuelve más datos de los que caben en el fichero"));
                buffer_ += llegado;
                continue;
            }
            if (proceso_.state() == QProcess::NotRunning)
                falla(terminacion());
            if (!proceso_.waitForReadyRead(limites().segundosSinRespuesta * 1000) && proceso_.bytesAvailable() == 0) {
                if (proceso_.state() == QProcess::NotRunning)
                    falla(terminacion());
                proceso_.kill();
                proceso_.waitForFinished(5000);
                falla(QStringLiteral("no responde tras %1 s").arg(limites().segundosSinRespuesta));
            }
        }
        const char* datos = buffer_.constData() + pos_;
        pos_ += n;
        return datos;
    }
    QString terminacion()
    {
        proceso_.waitForFinished(5000);
        if (proceso_.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("se detuvo de forma anómala (sin memoria o con un fallo interno)");
        return QStringLiteral("terminó sin completar la respuesta (código %1)").arg(proceso_.exitCode());
    }
    // After the last record the helper must end by itself, and well.
    void termina()
    {
        if (!proceso_.waitForFinished(limites().segundosSinRespuesta * 1000)) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
            falla(QStringLiteral("no termina tras su respuesta"));
        }
        if (proceso_.exitStatus() != QProcess::NormalExit || proceso_.exitCode() != 0)
            falla(terminacion());
        if (proceso_.bytesAvailable() > 0 || buffer_.size() > pos_)
            falla(QStringLiteral("envía datos tras su respuesta"));
    }

    QString ruta_;
    QProcess proceso_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 leidos_ = 0;
    qint64 registros_ = 0;
    qint64 maxTexto_ = 0;
    qint64 maxRegistros_ = 0;
    qint64 maxBytes_ = 0;
};

// Reads the column records that open a table's answer; returns the kind of the record after them.
char leeColumnas(Lectura& l, QList<ColumnaAccess>& out)
{
    char t = l.siguiente();
    while (t == 'C') {
        ColumnaAccess c;
        c.nombre = QString::fromUtf8(l.cadena());
        c.tipo = QString::fromUtf8(l.cadena());
        c.codigoTipo = l.numero();
        c.tamano = l.numero();
        out.append(c);
        t = l.siguiente();
    }
    return t;
}

}  // namespace

LimitesLectorAccess& limitesLectorAccess()
{
    return limites();
}

struct BaseAccess::Datos {
    QStringList tablas;
};

BaseAccess::BaseAccess(const QString& ruta)
    : ruta_(ruta),
      d_(std::make_unique<Datos>())
{
    const QFileInfo info(ruta);
    if (!info.exists() || !info.isFile())
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("No existe la base de datos Access %1.").arg(ruta));
    Lectura l(ruta, {QStringLiteral("tablas")});
    for (char t = l.siguiente(); t != 'F'; t = l.siguiente()) {
        if (t != 'T')
            l.falla(QStringLiteral("envía una respuesta ilegible"));
        d_->tablas << QString::fromUtf8(l.cadena());
    }
}

BaseAccess::~BaseAccess() = default;

QStringList BaseAccess::tablas() const
{
    return d_->tablas;
}

QList<ColumnaAccess> BaseAccess::columnas(const QString& tabla) const
{
    Lectura l(ruta_, {QStringLiteral("columnas"), tabla});
    QList<ColumnaAccess> out;
    if (leeColumnas(l, out) != 'F')
        l.falla(QStringLiteral("envía una respuesta ilegible"));
    return out;
}

void BaseAccess::recorrer(const QString& tabla, const std::function<bool(const QVector<QVariant>&)>& fila) const
{
    Lectura l(ruta_, {QStringLiteral("filas"), tabla});
    QList<ColumnaAccess> columnas;
    QVector<QVariant> valores(0);
    for (char t = leeColumnas(l, columnas); t != 'F'; t = l.siguiente()) {
        if (t != 'R' || l.numero() != columnas.size())
            l.falla(QStringLiteral("envía una respuesta ilegible"));
        valores.resize(columnas.size());
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            const char presente = l.byte();
            if (presente != 0 && presente != 1)
                l.falla(QStringLiteral("envía una respuesta ilegible"));
            valores[i] = presente ? convierte(columnas[i].codigoTipo, l.cadena()) : QVariant();
        }
        if (!fila(valores))
            return;  // the helper is ended with the reading
    }
}

QVector<QVector<QVariant>> BaseAccess::filas(const QString& tabla) const
{
    QVector<QVector<QVariant>> out;
    recorrer(tabla, [&](const QVector<QVariant>& f) {
        out.append(f);
        return true;
    });
    return out;
}

bool Abre_Base_Datos_Access(const QString& ruta)
{
    Proceso p(QStringLiteral("Abre_Base_Datos_Access"));
    G_BD_Local.reset();  // the earlier file is released before the next is opened
    const bool abierta = trap([&] { G_BD_Local = std::make_unique<BaseAccess>(ruta); });
    return abierta && G_BD_Local;
}
