#include "imports/listado_impresion.h"

namespace listado_impresion {

QStringList partirLinea(const QString& texto, int ancho, const std::function<int(const QString&)>& mide)
{
    QStringList out;
    QString resto = texto;
    while (mide(resto) > ancho && resto.size() > 1) {
        // the longest head that fits, at least one character so that the work always moves on
        int cabe = 1;
        for (int lo = 1, hi = int(resto.size()) - 1; lo <= hi;) {
            const int m = (lo + hi) / 2;
            if (mide(resto.left(m)) <= ancho) {
                cabe = m;
                lo = m + 1;
            } else {
                hi = m - 1;
            }
        }
        int corte = cabe;
        if (!resto.at(cabe).isSpace()) {
            const int blanco = int(resto.lastIndexOf(' ', cabe - 1));
            if (blanco > 0 && !resto.left(blanco).trimmed().isEmpty())  // never at the opening blanks
                corte = blanco;
        }
        QString pieza = resto.left(corte);
        while (pieza.endsWith(' '))
            pieza.chop(1);
        out << pieza;
        resto = resto.mid(corte);
        while (!resto.isEmpty() && resto.front() == ' ')
            resto.remove(0, 1);
    }
    if (!resto.isEmpty() || out.isEmpty())
        out << resto;
    return out;
}

}  // namespace listado_impresion
