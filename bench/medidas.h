#pragma once
// Figures of a benchmark's repeated runs.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>
#include <algorithm>
#include <vector>

namespace medidas {

// The middle value; with an even number of runs, the mean of the two middle ones.
inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline double minimo(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// An amount as text ("-1234.5", "1,234.56" with thousands commas) in cents.
inline qint64 centimosTexto(QString s)
{
    s = s.trimmed().remove(',');
    const bool negativo = s.startsWith('-');
    if (negativo)
        s.remove(0, 1);
    const int punto = s.indexOf('.');
    const QString entero = punto < 0 ? s : s.left(punto);
    const QString dec = punto < 0 ? QString("00") : s.mid(punto + 1).leftJustified(2, '0').left(2);
    const qint64 v = entero.toLongLong() * 100 + dec.toLongLong();
    return negativo ? -v : v;
}

// A process's peak resident memory (VmHWM, since it started) in kB, -1 when unknown; by default this
// process's.
inline long picoMemoriaKb(const QString& proceso = QStringLiteral("self"))
{
    QFile f("/proc/" + proceso + "/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The user + system CPU seconds a process has used since it started (/proc/PID/stat), -1 when unknown.
inline double cpuSegundos(const QString& proceso)
{
    QFile f("/proc/" + proceso + "/stat");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray texto = f.readAll();
    // The command name may hold spaces: the fields are counted after its closing parenthesis.
    const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return -1;
    return (campos[11].toDouble() + campos[12].toDouble()) / sysconf(_SC_CLK_TCK);
}

}  // namespace medidas
