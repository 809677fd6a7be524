#include "documents/referencias.h"

#include "core/mensajes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace referencias {

namespace {

Estado g_estado;
TraspasoRtf g_traspaso;

void avisa()
{
    if (observadorReferencias())
        observadorReferencias()->estadoCambiado(g_estado);
}

bool tipoConocido(const QString& tipo)
{
    return tipo == kExcel || tipo == kSumaria || tipo == kBalance || tipo == kRtf || tipo == kDinamico;
}

QString escapa(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'\\')
            r += QStringLiteral("\\\\");
        else if (c == u'$')
            r += QStringLiteral("\\d");
        else if (c == u'%')
            r += QStringLiteral("\\p");
        else
            r += c;
    }
    return r;
}

QString desescapa(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'\\' && i + 1 < texto.size()) {
            const QChar s = texto[++i];
            r += s == u'd' ? QChar(u'$') : s == u'p' ? QChar(u'%') : s;
        } else {
            r += texto[i];
        }
    }
    return r;
}

// "REF: " kind "-" key: the label of a rich-text mark, which the editor finds its row by.
QString etiquetaRtf(const Extremo& lejano)
{
    return QStringLiteral("REF: ") + lejano.tipo + u'-' + lejano.documento;
}

// A place already in a stored reference, found by its own key (EXTRA_DOC holds it for every kind).
bool yaReferenciada(Conexion& con, const QString& proyecto, const Extremo& e)
{
    return !con.consulta(
                   "SELECT 1 FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ? AND TIPO_DOC = ? AND EXTRA_DOC = ? "
                   "AND HOJA_DOC = ? AND FILA_DOC = ? AND COL_DOC = ? LIMIT 1",
                   {proyecto.toLongLong(), e.tipo, e.documento, e.hoja, e.fila, e.columna})
                .Eof();
}

void insertaFila(Conexion& con, const QString& proyecto, const QString& usuario, const Extremo& e,
                 const QString& refDoc, const QString& referencia, int cuadrado, const QDateTime& ahora)
{
    con.ejecuta(
        "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, MODO_ENLACE, REF_DOC, HOJA_DOC, FILA_DOC, "
        "COL_DOC, VALOR_DOC, REFERENCIA, EXTRA_DOC, CUADRADO, USUARIO, FEULTMOD) "
        "VALUES (?, ?, 'VALOR', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {proyecto.toLongLong(), e.tipo, refDoc, e.hoja, e.fila, e.columna, e.valor, referencia, e.documento, cuadrado,
         usuario, ahora});
}

// The number a key starts with, as text ("0012" is 12, "0" when it starts with none).
QString numeroInicial(const QString& texto)
{
    qsizetype n = 0;
    while (n < texto.size() && texto[n].isDigit())
        ++n;
    return n == 0 ? QStringLiteral("0") : QString::number(texto.left(n).toLongLong());
}

}  // namespace

QString cadenaExtremo(int numero, const Extremo& e)
{
    QStringList campos{QString::number(numero), escapa(e.tipo),          escapa(e.modo),
                       QString::number(e.hoja), QString::number(e.fila), QString::number(e.columna),
                       escapa(e.documento),     escapa(e.valor)};
    if (numero == 1)
        campos << escapa(e.extra);
    return campos.join(u'$');
}

QString campo(const QString& cadena, int n)
{
    return desescapa(cadena.section(u'$', n - 1, n - 1));
}

std::optional<Extremo> leeExtremo(const QString& cadena)
{
    if (cadena.count(u'$') < 7)
        return std::nullopt;
    return Extremo{campo(cadena, 2),         campo(cadena, 3), campo(cadena, 4).toInt(), campo(cadena, 5).toInt(),
                   campo(cadena, 6).toInt(), campo(cadena, 7), campo(cadena, 8),         campo(cadena, 9)};
}

TraspasoRtf& traspasoRtf()
{
    return g_traspaso;
}

void suscribir(ObservadorReferencias* observador)
{
    observadorReferencias() = observador;
    avisa();
}

const Estado& estado()
{
    return g_estado;
}

bool Insertar_Referencia(const Extremo& e)
{
    if (!g_estado.pendiente.isEmpty()) {
        MsgBox(QStringLiteral("Ya ha insertado una referencia sin asociar."), Boton::Aceptar, Icono::Ninguno,
               QStringLiteral("VELMO"));
        return false;
    }
    if (!tipoConocido(e.tipo))
        return false;
    g_estado.pendiente = cadenaExtremo(1, e);
    avisa();
    return true;
}

bool Asociar_Referencia(Conexion& con, const QString& proyecto, const QString& usuario, const Extremo& segundo)
{
    if (g_estado.pendiente.isEmpty() || !tipoConocido(segundo.tipo))
        return false;
    const std::optional<Extremo> primero = leeExtremo(g_estado.pendiente);
    if (!primero)
        return false;
    g_estado.asociada = cadenaExtremo(2, segundo);
    const QString referencia = g_estado.pendiente + u'%' + g_estado.asociada;

    // The question comes before the transaction: no row lock waits on the user.
    int cuadrado = 1;
    if (primero->valor != segundo.valor) {
        if (MsgBox(QStringLiteral("Los contenidos de las celdas referenciadas no coinciden. ¿Continuar?"),
                   Boton::Si | Boton::No) != Boton::Si)
            return false;
        cuadrado = 0;
    }

    QString refDoc1 = primero->documento;
    QString refDoc2 = segundo.documento;
    const bool rtf1 = primero->tipo == kRtf;
    const bool rtf2 = segundo.tipo == kRtf;
    if (rtf1)
        refDoc1 = etiquetaRtf(segundo);
    if (rtf2)
        refDoc2 = rtf1 ? QStringLiteral("REF: ") + segundo.tipo + u'-' + primero->documento : etiquetaRtf(*primero);

    {
        Transaccion t(con);
        if (yaReferenciada(con, proyecto, *primero) || yaReferenciada(con, proyecto, segundo)) {
            MsgBox(QStringLiteral("La celda ya se encuentra referenciada."));
            return false;
        }
        const QDateTime ahora = QDateTime::currentDateTime();
        insertaFila(con, proyecto, usuario, *primero, refDoc1, referencia, cuadrado, ahora);
        insertaFila(con, proyecto, usuario, segundo, refDoc2, referencia, cuadrado, ahora);
        t.commit();
    }

    g_estado = {};
    avisa();
    if (observadorReferencias())
        observadorReferencias()->referenciaAsignada(cadenaExtremo(2, segundo));
    if (rtf1) {
        g_traspaso = {QStringLiteral("ASOCIAR"), true, segundo.tipo, segundo.documento};
        if (observadorReferencias())
            observadorReferencias()->abrirEditorRtf();
    }
    return true;
}

bool Eliminar_Referencia(Conexion& con, const QString& proyecto, const QString& tipo, const QString& documento,
                         int hoja, int fila, int columna, ExtremoLejano& lejano)
{
    if (MsgBox(QStringLiteral("¿Eliminar referencia?"), Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO,
               Boton::No) != Boton::Si)
        return false;
    if (tipo != kExcel && tipo != kBalance && tipo != kSumaria && tipo != kDinamico)
        return true;

    const QVector<QVariant> lugar{proyecto.toLongLong(), documento, hoja, fila, columna};
    const QString dondeLugar = QStringLiteral(
        " WHERE ID_PROYECTO = ? AND REF_DOC = ? AND HOJA_DOC = ? "
        "AND FILA_DOC = ? AND COL_DOC = ?");
    Transaccion t(con);
    Recordset rs = con.consulta("SELECT REFERENCIA FROM PRO_REFERENCIAS" + dondeLugar, lugar);
    if (rs.Eof()) {
        con.ejecuta("DELETE FROM PRO_REFERENCIAS" + dondeLugar, lugar);
        t.commit();
        MsgBox(QStringLiteral("Referencia inexistente de la celda."));
        return true;
    }
    const QVariant valor = rs.Fields("REFERENCIA");
    if (valor.isNull()) {
        MsgBox(QStringLiteral("Referencia nula."));
        return false;
    }
    const QString referencia = valor.toString();
    const QString cadena1 = referencia.section(u'%', 0, 0);
    const QString cadena2 = referencia.section(u'%', 1);
    const std::optional<Extremo> primero = leeExtremo(cadena1);
    const bool esElPrimero = primero && primero->tipo == tipo && primero->documento == documento &&
                             primero->hoja == hoja && primero->fila == fila && primero->columna == columna;
    const QString otra = esElPrimero ? cadena2 : cadena1;
    lejano = {numeroInicial(campo(otra, 7)), campo(otra, 4).toInt(), campo(otra, 5).toInt(), campo(otra, 6).toInt()};

    if (con.ejecuta("DELETE FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ? AND REFERENCIA = ?",
                    {proyecto.toLongLong(), referencia}) < 1)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("La referencia no se ha podido eliminar."));
    t.commit();
    return true;
}

bool Deshacer_Referencia()
{
    if (!g_estado.pendiente.isEmpty() && g_estado.asociada.isEmpty()) {
        g_estado.pendiente.clear();
        avisa();
    }
    return true;
}

bool Cancelar_Referencia()
{
    g_estado = {};
    avisa();
    return true;
}

std::optional<QString> Quita_Marca_Referencia_RTF(const QString& rtf, const QString& etiqueta)
{
    // A mark is "\cf1\..." control words up to a blank, the passage, " " and the label, then "\cf0\..."
    // control words up to a blank. The passage is kept whole; the switches, the label and the blank
    // before it go.
    const qsizetype p = rtf.indexOf(etiqueta);
    const qsizetype a = p >= 1 ? rtf.lastIndexOf(QStringLiteral("\\cf1\\"), p - 1) : -1;
    const qsizetype b = a >= 0 ? rtf.indexOf(u' ', a) : -1;
    const qsizetype c = p >= 0 ? rtf.indexOf(QStringLiteral("\\cf0\\"), p + etiqueta.size()) : -1;
    const qsizetype d = c >= 0 ? rtf.indexOf(u' ', c) : -1;
    if (p < 1 || a < 0 || b < 0 || b + 1 > p - 1 || c < 0 || d < 0) {
        MsgBox(QStringLiteral("No se ha podido quitar la marca de la referencia: el texto no se ha modificado."));
        return std::nullopt;
    }
    return rtf.left(a) + rtf.mid(b + 1, p - 1 - (b + 1)) + rtf.mid(d + 1);
}

std::optional<QString> referenciaDeLugar(Conexion& con, const QString& proyecto, const QString& documento, int hoja,
                                         int fila, int columna)
{
    Recordset rs = con.consulta(
        "SELECT REFERENCIA FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ? AND REF_DOC = ? "
        "AND HOJA_DOC = ? AND FILA_DOC = ? AND COL_DOC = ?",
        {proyecto.toLongLong(), documento, hoja, fila, columna});
    if (rs.Eof()) {
        MsgBox(QStringLiteral("Sin referencia."));
        return std::nullopt;
    }
    const QVariant r = rs.Fields("REFERENCIA");
    if (r.isNull()) {
        MsgBox(QStringLiteral("Referencia nula."));
        return std::nullopt;
    }
    return r.toString();
}

QString extremoAAbrir(const QString& referencia, const QString& clavePropia)
{
    const QString segunda = referencia.section(u'%', 1);
    return campo(segunda, 7) == clavePropia ? referencia.section(u'%', 0, 0) : segunda;
}

std::optional<QString> escribeFicheroReferido(Conexion& con, const QString& proyecto, const QString& idFichero,
                                              const QString& carpeta)
{
    Recordset rs = con.consulta("SELECT NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
                                {idFichero.toLongLong(), proyecto.toLongLong()});
    if (rs.Eof()) {
        MsgBox(QStringLiteral("Error en ficheros de proyecto al abrir"), Boton::Aceptar, Icono::Critico);
        return std::nullopt;
    }
    const QString ruta = QDir(carpeta).filePath(QFileInfo(rs.Fields("NOMBRE").toString().trimmed()).fileName());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(rs.Fields("FICHERO").toByteArray()) < 0 || !f.commit())
        throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede escribir ") + ruta);
    return ruta;
}

}  // namespace referencias
