#include "printing/cabeceras_hoja.h"

#include <QtMath>

using spreadsheet::PageSetup;

namespace impresion {

namespace {

int twips(double pulgadas)
{
    return qRound(pulgadas * 1440);
}

void estiloFuente(Fuente& f, const QString& especificacion)
{
    const QString nombre = especificacion.section(QLatin1Char(','), 0, 0).trimmed();
    const QString estilo = especificacion.section(QLatin1Char(','), 1).trimmed().toLower();
    if (!nombre.isEmpty() && nombre != QLatin1String("-"))
        f.nombre = nombre;
    if (!estilo.isEmpty()) {
        f.negrita = estilo.contains(QLatin1String("negrita")) || estilo.contains(QLatin1String("bold"));
        f.cursiva = estilo.contains(QLatin1String("cursiva")) || estilo.contains(QLatin1String("italic"));
    }
}

struct Seccion {
    QVector<LineaCabecera> lineas;
    QImage imagen;
    Qt::Alignment lado;
};

// Draws a header (from the top edge down) or a footer (from the bottom edge up) section.
void dibujarSeccion(DocumentoImpresion& d, const Seccion& s, bool cabecera, int borde, const QRect& cuerpoPagina,
                    double escala)
{
    if (s.lineas.isEmpty())
        return;
    const QSize imagen = s.imagen.isNull() ? QSize() : tamanoNatural(s.imagen) * escala;
    QVector<int> altos;
    int total = 0;
    for (const LineaCabecera& l : s.lineas) {
        d.fuente = l.fuente;
        const int alto = l.imagen && !s.imagen.isNull() ? qMax(imagen.height(), l.texto.isEmpty() ? 0 : d.altoLinea())
                                                        : d.altoLinea();
        altos.append(alto);
        total += alto;
    }
    int y = cabecera ? borde : borde - total;
    for (int i = 0; i < s.lineas.size(); ++i) {
        const LineaCabecera& l = s.lineas[i];
        if (l.imagen && !s.imagen.isNull()) {
            const int x = s.lado & Qt::AlignLeft    ? cuerpoPagina.left()
                          : s.lado & Qt::AlignRight ? cuerpoPagina.right() + 1 - imagen.width()
                                                    : cuerpoPagina.center().x() - imagen.width() / 2;
            d.imagen(s.imagen, QRect(QPoint(x, y), imagen));
        }
        if (!l.texto.isEmpty()) {
            d.fuente = l.fuente;
            d.colorTexto = Qt::black;
            d.alineacion = s.lado | Qt::AlignTop;
            d.texto(QRect(cuerpoPagina.left(), y, cuerpoPagina.width(), altos[i]), l.texto, false);
        }
        y += altos[i];
    }
}

QImage cargarImagen(QHash<QString, QImage>& cache, const QString& ruta)
{
    if (ruta.isEmpty())
        return {};
    auto it = cache.find(ruta);
    if (it == cache.end())
        it = cache.insert(ruta, QImage(ruta));
    return *it;
}

}  // namespace

Fuente fuentePredeterminadaLibro()
{
    Fuente f;
    f.nombre = QStringLiteral("Calibri");
    f.puntos = 11;
    return f;
}

QRect cuerpoPagina(const PageSetup& p, QSize pagina)
{
    const int izq = twips(p.leftMargin);
    const int sup = twips(p.topMargin);
    return QRect(izq, sup, qMax(1, pagina.width() - izq - twips(p.rightMargin)),
                 qMax(1, pagina.height() - sup - twips(p.bottomMargin)));
}

QSize tamanoNatural(const QImage& imagen)
{
    const auto ppp = [](int puntosPorMetro) { return puntosPorMetro > 0 ? puntosPorMetro * 0.0254 : 96.0; };
    return QSize(qRound(imagen.width() * 1440 / ppp(imagen.dotsPerMeterX())),
                 qRound(imagen.height() * 1440 / ppp(imagen.dotsPerMeterY())));
}

QVector<LineaCabecera> lineasSeccion(const QString& codigo, int pagina, int paginas, const QString& nombreHoja,
                                     const ContextoHojas& ctx)
{
    QVector<LineaCabecera> r;
    if (codigo.isEmpty())
        return r;
    LineaCabecera l;
    l.fuente = fuentePredeterminadaLibro();
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar ch = codigo[i];
        if (ch == QLatin1Char('\n')) {
            r.append(l);
            l = LineaCabecera{QString(), l.fuente, false};
            continue;
        }
        if (ch != QLatin1Char('&') || i + 1 >= codigo.size()) {
            l.texto += ch;
            continue;
        }
        const QChar c = codigo[++i];
        if (c == QLatin1Char('"')) {
            const int fin = codigo.indexOf(QLatin1Char('"'), i + 1);
            const int hasta = fin < 0 ? codigo.size() : fin;
            estiloFuente(l.fuente, codigo.mid(i + 1, hasta - i - 1));
            i = hasta;
        } else if (c.isDigit()) {
            int j = i;
            while (j < codigo.size() && codigo[j].isDigit())
                ++j;
            l.fuente.puntos = codigo.mid(i, j - i).toInt();
            i = j - 1;
        } else {
            switch (c.toUpper().unicode()) {
                case '&':
                    l.texto += QLatin1Char('&');
                    break;
                case 'D':
                    l.texto += ctx.ahora.date().toString(QStringLiteral("dd/MM/yyyy"));
                    break;
                case 'T':
                    l.texto += ctx.ahora.time().toString(QStringLiteral("HH:mm"));
                    break;
                case 'P':
                    l.texto += QString::number(pagina);
                    break;
                case 'N':
                    l.texto += QString::number(paginas);
                    break;
                case 'A':
                    l.texto += nombreHoja;
                    break;
                case 'F':
                    l.texto += ctx.nombreFichero;
                    break;
                case 'G':
                    l.imagen = true;
                    break;
                case 'B':
                    l.fuente.negrita = !l.fuente.negrita;
                    break;
                case 'I':
                    l.fuente.cursiva = !l.fuente.cursiva;
                    break;
                case 'U':
                    l.fuente.subrayada = !l.fuente.subrayada;
                    break;
                default:
                    break;  // codes with no meaning on our paper (&Z, &K colours, ...) are dropped
            }
        }
    }
    r.append(l);
    return r;
}

void cabecerasYPies(DocumentoImpresion& d, const PageSetup& p, const QString& nombre, int pagina, int paginas,
                    const ContextoHojas& ctx, QHash<QString, QImage>& imagenes)
{
    const QSize tam(d.anchoPagina(), d.altoPagina());
    const QRect c = cuerpoPagina(p, tam);
    auto seccion = [&](const QString& codigo, const QString& imagen, Qt::Alignment lado) {
        return Seccion{lineasSeccion(codigo, pagina, paginas, nombre, ctx), cargarImagen(imagenes, imagen), lado};
    };
    const Seccion cabeceras[] = {seccion(p.leftHeader, p.leftHeaderPicture, Qt::AlignLeft),
                                 seccion(p.centerHeader, p.centerHeaderPicture, Qt::AlignHCenter),
                                 seccion(p.rightHeader, p.rightHeaderPicture, Qt::AlignRight)};
    const Seccion pies[] = {seccion(p.leftFooter, p.leftFooterPicture, Qt::AlignLeft),
                            seccion(p.centerFooter, p.centerFooterPicture, Qt::AlignHCenter),
                            seccion(p.rightFooter, p.rightFooterPicture, Qt::AlignRight)};
    // All pictures of the page shrink by one factor, so that the widest fits between the margins and
    // pictures made to meet each other (the frame's parts) still meet.
    int masAncha = 0;
    for (const Seccion* grupo : {cabeceras, pies})
        for (int i = 0; i < 3; ++i)
            if (!grupo[i].imagen.isNull())
                masAncha = qMax(masAncha, tamanoNatural(grupo[i].imagen).width());
    const double escala = masAncha > c.width() ? double(c.width()) / masAncha : 1.0;
    for (const Seccion& s : cabeceras)
        dibujarSeccion(d, s, true, twips(p.headerMargin), c, escala);
    for (const Seccion& s : pies)
        dibujarSeccion(d, s, false, tam.height() - twips(p.footerMargin), c, escala);
}

}  // namespace impresion
