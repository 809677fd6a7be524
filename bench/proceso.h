#pragma once
// Another program run as a whole process of its own, as a user starts it: its wall time from the fork to
// its end, its CPU time and its own peak memory.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace medidas {

struct Proceso {
    double segundos = 0;
    double cpu = 0;  // user + system seconds
    long memoriaKb = 0;
};

// Runs `argumentos` (the program first, found on the PATH), its standard output to the file `salida`
// (/dev/null, say) or, with `capturada`, into it through a pipe. A program that fails ends the benchmark.
inline Proceso ejecuta(const std::vector<std::string>& argumentos, const QString& salida,
                       QByteArray* capturada = nullptr)
{
    int tubo[2] = {-1, -1};
    if (capturada && pipe(tubo) != 0)
        std::abort();
    std::fflush(stdout);  // the child must not write out the parent's buffered lines again
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (capturada) {
            close(tubo[0]);
            dup2(tubo[1], STDOUT_FILENO);
            close(tubo[1]);
        } else if (!salida.isEmpty() && !std::freopen(salida.toLocal8Bit().constData(), "w", stdout)) {
            _exit(1);
        }
        std::vector<std::string> a = argumentos;
        std::vector<char*> v;
        for (auto& s : a)
            v.push_back(s.data());
        v.push_back(nullptr);
        execvp(v[0], v.data());
        _exit(127);
    }
    if (capturada) {
        close(tubo[1]);
        char buf[65536];
        for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) > 0;)
            capturada->append(buf, n);
        close(tubo[0]);
    }
    int estado = 0;
    rusage r{};
    wait4(pid, &estado, 0, &r);
    Proceso p;
    p.segundos = t.nsecsElapsed() / 1e9;
    p.memoriaKb = r.ru_maxrss;
    p.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s ha fallado\n", argumentos.front().c_str());
        std::exit(1);
    }
    return p;
}

// Several programs started together, as several users start them at the same moment: each its own
// process, its standard output to the file of the same index in `salidas` (an empty name: /dev/null),
// each one's wall time from the common start to its own end. A program that fails ends the benchmark.
inline std::vector<Proceso> ejecutaJuntos(const std::vector<std::vector<std::string>>& programas,
                                          const std::vector<QString>& salidas = {})
{
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    std::vector<pid_t> pids;
    for (size_t i = 0; i < programas.size(); ++i) {
        const QString salida = i < salidas.size() && !salidas[i].isEmpty() ? salidas[i] : QStringLiteral("/dev/null");
        const pid_t pid = fork();
        if (pid == 0) {
            if (!std::freopen(salida.toLocal8Bit().constData(), "w", stdout))
                _exit(1);
            std::vector<std::string> a = programas[i];
            std::vector<char*> v;
            for (auto& s : a)
                v.push_back(s.data());
            v.push_back(nullptr);
            execvp(v[0], v.data());
            _exit(127);
        }
        pids.push_back(pid);
    }
    std::vector<Proceso> hechos(programas.size());
    for (size_t quedan = pids.size(); quedan > 0; --quedan) {
        int estado = 0;
        rusage r{};
        const pid_t pid = wait4(-1, &estado, 0, &r);
        size_t i = 0;
        while (i < pids.size() && pids[i] != pid)
            ++i;
        if (i == pids.size())
            std::abort();
        Proceso& p = hechos[i];
        p.segundos = t.nsecsElapsed() / 1e9;
        p.memoriaKb = r.ru_maxrss;
        p.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            std::fprintf(stderr, "%s ha fallado\n", programas[i].front().c_str());
            std::exit(1);
        }
    }
    return hechos;
}

}  // namespace medidas
