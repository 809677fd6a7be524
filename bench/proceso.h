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

}  // namespace medidas
