#pragma once
// What the printing tests read from a recorded document, and small fixtures shared by them.
#include "printing/configuracion_impresion.h"
#include "printing/documento.h"

#include <QStringList>
#include <optional>

namespace prueba {

// Texts of one page (from 0), in drawing order.
inline QStringList textos(const impresion::DocumentoImpresion& d, int pagina)
{
    QStringList t;
    for (const auto& op : d.pagina(pagina))
        if (op.tipo == impresion::Operacion::Texto)
            t << op.texto;
    return t;
}

// The first text operation of a page with exactly this text.
inline std::optional<impresion::Operacion> texto(const impresion::DocumentoImpresion& d, int pagina, const QString& t)
{
    for (const auto& op : d.pagina(pagina))
        if (op.tipo == impresion::Operacion::Texto && op.texto == t)
            return op;
    return std::nullopt;
}

inline int cuenta(const impresion::DocumentoImpresion& d, int pagina, impresion::Operacion::Tipo tipo)
{
    int n = 0;
    for (const auto& op : d.pagina(pagina))
        n += op.tipo == tipo;
    return n;
}

inline bool hayLinea(const impresion::DocumentoImpresion& d, int pagina, int x1, int y, int x2)
{
    for (const auto& op : d.pagina(pagina))
        if (op.tipo == impresion::Operacion::Linea && op.linea == QLine(x1, y, x2, y))
            return true;
    return false;
}

// The installed default configuration: Arial 9, margins 1440 / 1440 / 1080 / 1080, one-sided, colour.
inline ImpresionPredeterminada configuracion()
{
    ImpresionPredeterminada c;
    c.IMP_TIPO_LETRA = QStringLiteral("Arial");
    c.IMP_TAMAGNO_LETRA = 9;
    c.IMP_ORIENTACION = 1;
    c.IMP_MARGEN_SUPERIOR = 1440;
    c.IMP_MARGEN_INFERIOR = 1440;
    c.IMP_MARGEN_IZQUIERDO = 1080;
    c.IMP_MARGEN_DERECHO = 1080;
    c.IMP_SALIDA_IMPRESORA = 1;
    c.IMP_COLOR = 1;
    return c;
}

// Runs a command and hands back its standard output; empty when it cannot run.
QString ejecutar(const QString& programa, const QStringList& argumentos);

// A folder next to the test binary for files a person may look at after the run.
QString carpetaMuestras();

}  // namespace prueba
