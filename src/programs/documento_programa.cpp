#include "programs/documento_programa.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "platform/rtf/rtf.h"
#include "printing/trabajo.h"
#include "programs/biblioteca.h"

#include <QFontMetricsF>
#include <QRectF>

#include <cmath>

namespace programas {

namespace {
QString plano(const QString& rico)
{
    return rtf::plainText(rico).trimmed();
}

void valoresTarea(Conexion& con, int proyecto, const QString& id, ElementoTabla& e)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT CERRADA_POR, FECHA_REALIZADA, REFERENCIA, RESOLUCION FROM PRO_TAREAS "
                                    "WHERE PROYECTO = ? AND ID = ?"),
                     {proyecto, id});
    if (rs.Eof())
        return;
    const QString cerrada = textoCampo(rs, "CERRADA_POR").trimmed();
    if (!cerrada.isEmpty()) {
        Recordset u = con.consulta(
            QStringLiteral("SELECT INICIALES FROM USU_USUARIOS WHERE ID = ? AND INICIALES IS NOT NULL LIMIT 1"),
            {cerrada});
        if (!u.Eof())
            e.iniciales = textoCampo(u, "INICIALES").trimmed();
    }
    const QVariant hecha = rs.Fields(QStringLiteral("FECHA_REALIZADA"));
    if (!hecha.isNull() && hecha.toDate().isValid())
        e.fecha = hecha.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    e.referencia = textoCampo(rs, "REFERENCIA");
    e.resolucion = textoCampo(rs, "RESOLUCION");
}

// One cell of a printed row.
struct Celda {
    QString texto;
    int columnas = 1;  // columns it spans
    impresion::Fuente fuente;
    QColor color = Qt::black;
};

constexpr int kRelleno = 60;
const QColor kRejilla(0xA0, 0xA0, 0xA0);

int altoTexto(const Celda& c, int ancho)
{
    const QFontMetricsF m(c.fuente.qfont());
    const QRectF r = m.boundingRect(QRectF(0, 0, qMax(1, ancho), 1e7), Qt::TextWordWrap,
                                    c.texto.isEmpty() ? QStringLiteral(" ") : c.texto);
    return int(std::ceil(r.height()));
}

// A row of a table at the writing position, on a new page when it does not fit; the position moves below it.
void fila(impresion::TrabajoImpresion& trabajo, const QVector<int>& anchos, const QVector<Celda>& celdas)
{
    impresion::DocumentoImpresion& doc = trabajo.documento();
    QVector<int> anchosCelda;
    int col = 0;
    for (const Celda& c : celdas) {
        int a = 0;
        for (int i = 0; i < c.columnas && col < anchos.size(); ++i)
            a += anchos[col++];
        anchosCelda << a;
    }
    int alto = 0;
    for (int i = 0; i < celdas.size(); ++i)
        alto = qMax(alto, altoTexto(celdas[i], anchosCelda[i] - 2 * kRelleno) + 2 * kRelleno);
    const int limite = doc.altoPagina() - doc.margenInferior;
    if (doc.y + alto > limite && doc.y > trabajo.inicioCuerpoPagina())
        doc.nuevaPagina();
    const impresion::Fuente base = doc.fuente;
    const QColor colorBase = doc.colorTexto;
    int x = doc.margenIzquierdo;
    for (int i = 0; i < celdas.size(); ++i) {
        doc.colorLinea = kRejilla;
        doc.colorRelleno = Qt::white;
        doc.caja(QRect(x, doc.y, anchosCelda[i], alto));
        doc.fuente = celdas[i].fuente;
        doc.colorTexto = celdas[i].color;
        doc.alineacion = Qt::AlignLeft | Qt::AlignTop;
        doc.texto(QRect(x + kRelleno, doc.y + kRelleno, anchosCelda[i] - 2 * kRelleno, alto - 2 * kRelleno),
                  celdas[i].texto, true);
        x += anchosCelda[i];
    }
    doc.fuente = base;
    doc.colorTexto = colorBase;
    doc.y += alto;
}

impresion::Fuente fuenteDe(const impresion::Fuente& base, double puntos, bool negrita, const QString& nombre = {})
{
    impresion::Fuente f = base;
    f.puntos = puntos;
    f.negrita = negrita;
    if (!nombre.isEmpty())
        f.nombre = nombre;
    return f;
}
}  // namespace

DocumentoPrograma leePrograma(Conexion& con, int proyecto, const QString& grupo, const QString& id)
{
    DocumentoPrograma d;
    Recordset rs = con.consulta(QStringLiteral("SELECT b.* FROM PRO_PROGRAMAS_SEL a, ") + tablaDelGrupo(grupo) +
                                    QStringLiteral(" b WHERE a.COD_GRUPO = b.COD_GRUPO AND a.ID_PROGRAMA = b.ID "
                                                   "AND a.ORDEN = b.ORDEN AND a.ID_PROYECTO = ? AND a.COD_GRUPO = ? "
                                                   "AND a.ID_PROGRAMA = ? ORDER BY a.ORDEN"),
                                {proyecto, grupo, id});
    int procedimientos = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = textoCampo(rs, "TIPO");
        const QString texto = plano(textoCampo(rs, "TEXTO"));
        if (tipo == QLatin1String("TITULO"))
            d.titulo = texto;
        else if (tipo == QLatin1String("INTRO"))
            d.introduccion = texto;
        else if (tipo == QLatin1String("OBJETIVO"))
            d.objetivos = texto;
        else if (tipo == QLatin1String("CABPROC1"))
            d.cabecera = texto;
        else if (tipo == QLatin1String("CONBLQ"))
            d.conclusionBloque = texto;
        else if (tipo == QLatin1String("CONPROG"))
            d.conclusionPrograma = texto;
        else if (tipo == QLatin1String("PIE"))
            d.pie = texto;
        else if (tipo == QLatin1String("PROMEM"))
            d.memorandum.append({QString::number(d.memorandum.size() + 1) + QLatin1Char('.'), texto, {}});
        else if (tipo == QLatin1String("CONMEM") && !d.memorandum.isEmpty())
            d.memorandum.last().conclusion = texto;
        else if (tipo == QLatin1String("BLOQUE"))
            d.tabla.append({true, {}, texto, {}, {}, {}, {}});
        else if (tipo == QLatin1String("PROC1")) {
            ElementoTabla e;
            e.numero = QString::number(++procedimientos) + QLatin1Char('.');
            e.texto = texto;
            valoresTarea(con, proyecto,
                         idTarea(grupo, textoCampo(rs, "ID"), rs.Fields(QStringLiteral("ORDEN")).toInt()), e);
            d.tabla.append(e);
        }
    }
    return d;
}

void pintaPrograma(impresion::TrabajoImpresion& trabajo, const DocumentoPrograma& d)
{
    impresion::DocumentoImpresion& doc = trabajo.documento();
    const int ancho = doc.anchoPagina() - doc.margenIzquierdo - doc.margenDerecho;
    const impresion::Fuente base = doc.fuente;
    const impresion::Fuente normal = fuenteDe(base, 10, false);
    const impresion::Fuente pequena = fuenteDe(base, 8, false);
    const QColor granate(153, 0, 0);
    const QColor azul(0, 61, 122);
    const QString verdana = QStringLiteral("Verdana");

    if (!d.titulo.isEmpty())
        fila(trabajo, {ancho}, {{d.titulo, 1, fuenteDe(base, 16, true), granate}});
    for (const QString& texto : {d.introduccion, d.objetivos}) {
        if (texto.isEmpty())
            continue;
        doc.y += 700;
        fila(trabajo, {ancho}, {{texto, 1, normal, Qt::black}});
    }

    doc.y += 700;
    const QVector<int> memo{600, ancho - 3000, 2400};
    fila(trabajo, memo,
         {{QStringLiteral("Procedentes del Memorándum de planificación:"), 3, fuenteDe(base, 15, true, verdana),
           granate}});
    const impresion::Fuente cabMemo = fuenteDe(base, 14, true, verdana);
    fila(trabajo, memo,
         {{QStringLiteral("Procedimientos de controles a probar"), 2, cabMemo, azul},
          {QStringLiteral("Conclusión"), 1, cabMemo, azul}});
    if (d.memorandum.isEmpty())
        fila(trabajo, memo, {{{}, 1, normal, Qt::black}, {{}, 1, normal, Qt::black}, {{}, 1, normal, Qt::black}});
    for (const PuntoMemorandum& p : d.memorandum)
        fila(trabajo, memo,
             {{p.numero, 1, normal, Qt::black}, {p.punto, 1, normal, Qt::black}, {p.conclusion, 1, normal, Qt::black}});

    doc.y += 700;
    const QVector<int> proc{600, ancho - 4350, 1200, 2550};
    const impresion::Fuente cabProc = fuenteDe(base, 12, true);
    fila(trabajo, proc,
         {{QStringLiteral("Nº"), 1, cabProc, granate},
          {d.cabecera, 1, cabProc, granate},
          {QStringLiteral("Hecho por"), 1, cabProc, granate},
          {QStringLiteral("Ref./Com."), 1, cabProc, granate}});
    if (d.tabla.isEmpty()) {
        fila(trabajo, proc,
             {{{}, 1, normal, Qt::black},
              {{}, 1, normal, Qt::black},
              {{}, 1, pequena, Qt::black},
              {{}, 1, pequena, Qt::black}});
        return;
    }
    for (const ElementoTabla& e : d.tabla) {
        if (e.bloque) {
            fila(trabajo, proc, {{e.texto, 4, fuenteDe(base, 10, true), granate}});
            continue;
        }
        fila(trabajo, proc,
             {{e.numero, 1, normal, Qt::black},
              {e.texto, 1, normal, Qt::black},
              {e.iniciales + QLatin1Char('\n') + e.fecha, 1, pequena, Qt::black},
              {e.referencia + QLatin1Char('\n') + e.resolucion, 1, pequena, Qt::black}});
    }
    if (!d.conclusionBloque.isEmpty())
        fila(trabajo, proc, {{d.conclusionBloque, 4, normal, Qt::black}});
}

}  // namespace programas
