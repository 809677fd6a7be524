#pragma once
// Figures of a benchmark's repeated runs.
#include <QFile>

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

// The process's peak resident memory (VmHWM) in kB, -1 when unknown.
inline long picoMemoriaKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace medidas
