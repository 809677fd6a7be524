#include "printing/trabajo.h"

#include "core/recordset.h"
#include "printing/vlm.h"

#include <cmath>

namespace impresion {

namespace {
constexpr int kRellenoCelda = 60;  // twips between a cell's edge and its text
const QColor kColorRejilla(0xA0, 0xA0, 0xA0);
}  // namespace

void TrabajoImpresion::iniciar(const BloqueImpresion& bloque, const ImpresionPredeterminada& config,
                               const ContextoPlantilla& ctx)
{
    bloque_ = bloque;
    config_ = config;
    ctx_ = ctx;
    ctx_.margenInferiorConfigurado = static_cast<int>(std::lround(config.IMP_MARGEN_INFERIOR));
    ultimaRejilla_.reset();

    doc_ = DocumentoImpresion{};
    doc_.fuente.nombre = config.IMP_TIPO_LETRA;
    doc_.fuente.puntos = static_cast<float>(config.IMP_TAMAGNO_LETRA);
    doc_.fuente.negrita = config.IMP_NEGRITA == 1;
    doc_.fuente.cursiva = config.IMP_ITALICA == 1;
    doc_.fuente.subrayada = config.IMP_SUBRAYADA == 1;
    doc_.setOrientacion(orientacionTrabajo(bloque.Orientacion, config.IMP_ORIENTACION));
    doc_.margenSuperior = static_cast<int>(std::lround(config.IMP_MARGEN_SUPERIOR));
    doc_.margenInferior = static_cast<int>(std::lround(config.IMP_MARGEN_INFERIOR)) + 300;
    doc_.margenIzquierdo = static_cast<int>(std::lround(config.IMP_MARGEN_IZQUIERDO));
    doc_.margenDerecho = static_cast<int>(std::lround(config.IMP_MARGEN_DERECHO));
    doc_.setModoHoja(modoHojaConfigurado(config.IMP_SALIDA_IMPRESORA));
    doc_.setColor(config.IMP_COLOR == 1);
    doc_.alEmpezarPagina = [this] { nuevaPagina(); };
    doc_.empezar();
    iniciado_ = true;
}

int TrabajoImpresion::inicioCuerpoPagina() const
{
    const int tm = doc_.margenSuperior;
    return bloque_.Tipo == 1 ? tm + 1700 : bloque_.Tipo == 2 ? tm + 1000 : tm;
}

int TrabajoImpresion::inicioCuerpoGrid() const
{
    const int tm = doc_.margenSuperior;
    return bloque_.Tipo == 1 ? tm + 1200 : bloque_.Tipo == 2 ? tm + 1000 : tm;
}

void TrabajoImpresion::nuevaPagina()
{
    Pintar_Plantilla(doc_, bloque_, ctx_);
    doc_.x = doc_.margenIzquierdo;
    doc_.y = inicioCuerpoPagina();
}

void TrabajoImpresion::pintarPlantilla()
{
    Pintar_Plantilla(doc_, bloque_, ctx_);
}

void TrabajoImpresion::cargar(const QString& ruta)
{
    DocumentoImpresion leido;
    leerVLM(ruta, leido);
    doc_ = std::move(leido);
    ultimaRejilla_.reset();
    iniciado_ = false;
}

// A cell's picture is one line high and square, at its left; the text starts after it.
int TrabajoImpresion::altoFila(const TablaImpresion& t, const QVector<CeldaTabla>& fila,
                               const QVector<int>& anchos) const
{
    const int linea = doc_.altoLinea();
    int alto = linea;
    if (t.ajuste)
        for (int c = 0; c < anchos.size() && c < fila.size(); ++c) {
            const CeldaTabla& celda = fila[c];
            const int imagen = celda.imagen.isNull() ? 0 : linea + kRellenoCelda;
            const QString texto = QString(celda.texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (!texto.isEmpty())
                alto = qMax(alto, doc_.altoTexto(texto, anchos[c] - 2 * kRellenoCelda - imagen));
        }
    return alto + 2 * kRellenoCelda;
}

void TrabajoImpresion::filaTabla(const TablaImpresion& t, const QVector<CeldaTabla>& fila, const QVector<int>& anchos,
                                 bool cabecera)
{
    const Fuente base = doc_.fuente;
    const QColor colorBase = doc_.colorTexto;
    const int alto = cabecera ? doc_.altoLinea() + 2 * kRellenoCelda : altoFila(t, fila, anchos);
    const int linea = doc_.altoLinea();
    int x = doc_.margenIzquierdo;
    for (int c = 0; c < anchos.size(); ++c) {
        const CeldaTabla celda = c < fila.size() ? fila[c] : CeldaTabla{};
        doc_.colorLinea = kColorRejilla;
        doc_.colorRelleno = cabecera ? t.fondoCabecera : celda.fondo.isValid() ? celda.fondo : QColor(Qt::white);
        doc_.caja(QRect(x, doc_.y, anchos[c], alto));
        doc_.fuente.negrita = cabecera || celda.negrita || base.negrita;
        doc_.colorTexto = celda.color.isValid() ? celda.color : colorBase;
        doc_.alineacion = (cabecera ? Qt::AlignLeft : t.columnas[c].alineacion) | Qt::AlignVCenter;
        int izquierda = x + kRellenoCelda;
        if (!cabecera && !celda.imagen.isNull()) {
            doc_.imagen(celda.imagen, QRect(izquierda, doc_.y + (alto - linea) / 2, linea, linea));
            izquierda += linea + kRellenoCelda;
        }
        const int ancho = x + anchos[c] - kRellenoCelda - izquierda;
        if (t.ajuste && !cabecera)
            doc_.texto(QRect(izquierda, doc_.y, ancho, alto),
                       QString(celda.texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), true);
        else
            doc_.texto(QRect(izquierda, doc_.y, ancho, alto), doc_.recortado(celda.texto, ancho), false);
        x += anchos[c];
    }
    doc_.fuente = base;
    doc_.colorTexto = colorBase;
    doc_.alineacion = Qt::AlignLeft | Qt::AlignTop;
    doc_.colorRelleno = Qt::white;
    doc_.y += alto;
}

void TrabajoImpresion::pintarTabla(const TablaImpresion& t)
{
    if (t.columnas.isEmpty())
        return;
    // Columns wider than the body are narrowed in proportion, so that no column falls off the page.
    const int disponible = doc_.anchoPagina() - doc_.margenIzquierdo - doc_.margenDerecho;
    qint64 total = 0;
    for (const ColumnaTabla& c : t.columnas)
        total += qMax(0, c.ancho);
    QVector<int> anchos;
    for (const ColumnaTabla& c : t.columnas)
        anchos << (total > disponible && total > 0 ? int(qMax(0, c.ancho) * qint64(disponible) / total)
                                                   : qMax(0, c.ancho));

    QVector<CeldaTabla> cabecera;
    for (const ColumnaTabla& c : t.columnas)
        cabecera.append(CeldaTabla{c.titulo, c.titulo, true, {}, {}, {}});
    const int altoCabecera = doc_.altoLinea() + 2 * kRellenoCelda;
    const int limite = doc_.altoPagina() - doc_.margenInferior;
    auto cabe = [&](int alto) { return doc_.y + alto <= limite; };

    if (t.conCabecera) {
        if (!cabe(altoCabecera))
            doc_.nuevaPagina();
        filaTabla(t, cabecera, anchos, true);
    }
    for (const auto& fila : t.filas) {
        // A row taller than a whole page is drawn from the top of a new page and cut at its foot.
        if (!cabe(altoFila(t, fila, anchos))) {
            doc_.nuevaPagina();
            if (t.conCabecera)
                filaTabla(t, cabecera, anchos, true);
        }
        filaTabla(t, fila, anchos, false);
    }
}

void TrabajoImpresion::finalizar()
{
    doc_.terminar();
    iniciado_ = false;
    if (!bloque_.Con_Paginacion)
        return;
    const Qt::Alignment alineacion = doc_.alineacion;
    doc_.colorTexto = ctx_.colorDatos;
    doc_.alineacion = Qt::AlignLeft | Qt::AlignTop;
    const int n = doc_.paginas();
    for (int p = 0; p < n; ++p) {
        doc_.abrirPagina(p);
        doc_.texto(QRect(doc_.anchoPagina() - doc_.margenDerecho - 1500, doc_.altoPagina() - 1000, 4000, 1000),
                   QStringLiteral("Pag.: %1/%2").arg(p + 1).arg(n), false);
    }
    doc_.abrirPagina(n - 1);
    doc_.colorTexto = QColor(0x80, 0x80, 0x80);
    doc_.alineacion = alineacion;
}

TablaImpresion tablaDeRecordset(Recordset& rs, const Fuente& fuente)
{
    TablaImpresion t;
    if (!rs.estaAbierto() || rs.Eof())
        return t;
    t.fondoCabecera = QColor(177, 205, 224);
    DocumentoImpresion medida;
    medida.fuente = fuente;
    for (int c = 0; c < rs.FieldCount(); ++c) {
        const mariadb::Column& col = rs.Column(c);
        ColumnaTabla ct;
        ct.titulo = col.name;
        switch (col.kind) {
            case mariadb::Kind::Integer:
            case mariadb::Kind::Real:
            case mariadb::Kind::Decimal:
            case mariadb::Kind::Date:
            case mariadb::Kind::DateTime:
                ct.alineacion = Qt::AlignRight;
                break;
            default:
                break;
        }
        t.columnas.append(ct);
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        QVector<CeldaTabla> fila;
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant v = rs.Fields(c);
            QString texto;
            if (v.isValid() && !v.isNull())
                texto =
                    v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
            fila.append(CeldaTabla{texto, v, false, {}, {}, {}});
        }
        t.filas.append(fila);
    }
    for (int c = 0; c < t.columnas.size(); ++c) {
        int ancho = medida.anchoTexto(t.columnas[c].titulo);
        for (const auto& fila : t.filas)
            ancho = qMax(ancho, medida.anchoTexto(fila[c].texto));
        t.columnas[c].ancho = ancho + 350;
    }
    return t;
}

}  // namespace impresion
