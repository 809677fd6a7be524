#include "dyndocs/plantillas.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "dyndocs/consultas_dinamicas.h"
#include "dyndocs/marcos_grid.h"
#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextDocument>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace plantillas {

namespace {

const QString kPlantillaCrLf = QStringLiteral("\r\n");
constexpr int kPlantillaTopInicial = 200;
constexpr int kPlantillaAltoMaxCasilla = 5000;

struct FilaPlantilla {
    QString CODIGO;
    qint32 ORDEN = 0;
    QVariant TEXTO, PROPIEDADES, AFECTADOS, FORMULA;
};

QVector<FilaPlantilla> plantillaFilas(Conexion& con, const QString& documento, const QString& parrafo, const QDate& hoy)
{
    QVector<FilaPlantilla> filas;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT CODIGO, ORDEN, TEXTO, PROPIEDADES, AFECTADOS, FORMULA "
                                    "FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS WHERE DOCUMENTO = ? AND PARRAFO = ? "
                                    "AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY CODIGO, ORDEN"),
                     {documento, parrafo.toLongLong(), hoy});
    for (; !rs.Eof(); rs.MoveNext())
        filas.push_back(
            {rs.Fields(0).toString(), rs.Fields(1).toInt(), rs.Fields(2), rs.Fields(3), rs.Fields(4), rs.Fields(5)});
    return filas;
}

// The state of one build: the paragraph, the running counters and the content height.
struct Obra {
    Conexion& con;
    const Construccion& c;
    CLS_Parrafo& parrafo;
    int numControles = 0;
    int indices[3] = {0, 0, 0};  // CK, RTF, GRID
    int alto = 0;

    CLS_Controles& agrega(ClaseControl clase, const FilaPlantilla& f, qint32 topSinAyuda)
    {
        const int arr = clase == ClaseControl::Casilla ? 0 : clase == ClaseControl::Rejilla ? 2 : 1;
        static const char* const kTipos[] = {"CK", "RTF", "GRID"};
        const int indice = ++indices[arr];
        const QString tipo = QLatin1String(kTipos[arr]);
        const QString objeto = tipo + u'_' + QString::number(indice);
        CLS_Controles& ctl = parrafo.CONTROLES.Add(objeto, tipo, indice, objeto);
        ctl.clase = clase;
        ctl.numero = ++numControles;
        ctl.CODIGO = f.CODIGO;
        ctl.Orden = f.ORDEN;
        ctl.Top_Sin_Ayuda = topSinAyuda;
        ctl.Width = c.anchoParrafo;
        return ctl;
    }
    qint32 siguienteTop() const
    {
        const int n = parrafo.CONTROLES.Count();
        if (n == 0)
            return kPlantillaTopInicial;
        const CLS_Controles& u = parrafo.CONTROLES.Item(n);
        return u.Top + u.Height + 300;
    }
    void alcanza(qint32 fondo) { alto = std::max(alto, fondo); }
};

// The text a composed line gets appended; nothing when the word composes nothing.
std::optional<QString> plantillaComposicion(Conexion& con, const Construccion& c, const QString& palabra,
                                            bool prefijoQuitado)
{
    const DatosProyecto* p = c.datos;
    if (palabra.startsWith(QLatin1String("@DATOS"))) {
        const QStringList valores = consultas_dinamicas::Dame_Datos_Dinamicos(con, c.proyecto, palabra);
        QString extra;
        for (int i = prefijoQuitado ? 2 : 1; i < valores.size(); ++i) {
            const QString& v = valores[i];
            if (v.isEmpty())
                continue;
            if (v.startsWith(QLatin1String("{\\rtf")))
                extra += kPlantillaCrLf + kPlantillaCrLf + rtf::plainText(v);
            else
                extra += kPlantillaCrLf + v + kPlantillaCrLf;
        }
        return extra;
    }
    if (palabra == QLatin1String("@NOMBRE_CLIENTE")) {
        if (p && p->Cliente != 0)
            return QStringLiteral(": ") +
                   consultas_dinamicas::Dame_Nombre_Completo(con, QStringLiteral("CLIENTE"), p->Cliente);
        return QString();
    }
    if (palabra == QLatin1String("@EJERCICIO_AUDITADO"))
        return QStringLiteral(": ") + QString::number(p ? p->Ejercicio_Auditado : 0);
    if (palabra == QLatin1String("@EQUIPO_TRABAJO")) {
        QString extra = QStringLiteral(":") + kPlantillaCrLf + kPlantillaCrLf;
        if (!p)
            return extra;
        const std::pair<const char*, int> cargos[] = {
            {"Socio: ", p->Socio}, {"Gerente: ", p->Gerente}, {"Jefe de equipo: ", p->Jefe_Equipo}};
        for (const auto& [cargo, id] : cargos)
            if (id != 0)
                extra += QString::fromUtf8(cargo) +
                         consultas_dinamicas::Dame_Nombre_Completo(con, QStringLiteral("USUARIO"), id) + kPlantillaCrLf;
        extra += QStringLiteral("Otros miembros del equipo: ") + kPlantillaCrLf + kPlantillaCrLf;
        for (const CLS_USUARIO& u : p->Usuarios)
            extra += u.Nombre + u' ' + u.Apellido_1 + u' ' + u.Apellido_2 + kPlantillaCrLf;
        return extra;
    }
    return std::nullopt;
}

// An "@SI" row is built only when the answer its condition names is "S".
bool plantillaCondicionCumplida(Conexion& con, const Construccion& c, const QString& valorTipo)
{
    QString referencia = valorTipo.section(u'*', 0, 0);
    referencia = referencia.mid(referencia.indexOf(u'=') + 1);
    if (referencia.isEmpty() || referencia == valorTipo.section(u'*', 0, 0))
        return true;
    const QStringList v = consultas_dinamicas::Dame_Datos_Dinamicos(con, c.proyecto, referencia);
    return v.value(1) == QLatin1String("S");
}

void plantillaGridFrame(Obra& o, CLS_Controles& caja, const TipoLinea& t)
{
    const auto filas = marcos_grid::Busca_Frame(o.con, t.parametro, o.c.hoy);
    if (filas.isEmpty()) {
        MsgBox(QStringLiteral("Falta Frame: ") + t.parametro, Boton::Aceptar, Icono::Ninguno, TITULO_VELMO);
        return;
    }
    auto malla = marcos_grid::Ajusta_Grid_Frame(o.con, filas, o.c.hoy);
    if (!malla) {
        MsgBox(QStringLiteral("Fallo en Frame: ") + t.parametro, Boton::Aceptar, Icono::Ninguno, TITULO_VELMO);
        return;
    }
    if (!t.origen.isEmpty())
        marcos_grid::Carga_Datos_MI_GRID(o.con, t.origen, o.c.proyecto, *malla);
    const FilaPlantilla f{caja.CODIGO, caja.Orden, {}, {}, {}, {}};
    CLS_Controles& g = o.agrega(ClaseControl::Rejilla, f, caja.Top_Sin_Ayuda);
    g.grid = std::make_shared<MallaGrid>(std::move(*malla));
    g.Height = marcos_grid::altoGrid(*g.grid);
    g.Top = caja.Top + caja.Height + 300;
    g.Top_Con_Ayuda = g.Top;
    g.Padre = caja.Indice;
    g.Key_Padre = caja.Objeto;
    g.Alto_Usar = g.Height + 200;
    g.Left = caja.Left + 100;
    g.Width = caja.Width - 200;
    caja.Height = g.Height + caja.Alto_Usar + 450;
    o.alcanza(g.Top + g.Height + 100);
}

void plantillaCajaRespuesta(Obra& o, CLS_Controles& titulo)
{
    const FilaPlantilla f{titulo.CODIGO, titulo.Orden, {}, {}, {}, {}};
    CLS_Controles& b = o.agrega(ClaseControl::CajaRespuesta, f, titulo.Top_Sin_Ayuda);
    b.Top = titulo.Top + titulo.Alto_Usar;
    b.Top_Con_Ayuda = b.Top;
    Ajusta_Control(b, QStringLiteral("CAJATEX"), o.c.propiedades);
    b.Padre = titulo.Indice;
    b.Key_Padre = titulo.Objeto;
    b.Alto_Usar = 1300;
    b.Propiedades = QStringLiteral("RTF_USER");
    b.Height = 1000;
    b.Left = titulo.Left + 100;
    b.Width = titulo.Width - 200;
    titulo.Height = b.Height + titulo.Alto_Usar + 150;
    b.ponTexto(o.c.mostrarCodigo ? b.CODIGO + QStringLiteral(" - ") + QString::number(b.Orden) + kPlantillaCrLf
                                 : QString());
    o.alcanza(b.Top + b.Height + 100);
}

// A check box's value from a default answer: 1 ticked ("1", "-1", "True"), 2 greyed (not answered yet),
// 0 otherwise.
int plantillaValorCasilla(const QString& defecto)
{
    const QString v = defecto.trimmed().toUpper();
    if (v == QLatin1String("2"))
        return 2;
    return v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("TRUE") ? 1 : 0;
}

// Builds the controls of one template row; returns the control whose Alto_Usar moves the running top.
CLS_Controles* plantillaConstruyeFila(Obra& o, const FilaPlantilla& f, qint32 top)
{
    const Construccion& c = o.c;
    const QString propiedades = f.PROPIEDADES.toString();
    const QString valorTipo = f.PROPIEDADES.isNull() ? QString() : Dame_Propiedad(QStringLiteral("TIPO:"), propiedades);
    if (valorTipo.startsWith(QLatin1String("@SI")) && !plantillaCondicionCumplida(o.con, c, valorTipo))
        return nullptr;
    const TipoLinea tipo = leeTipo(valorTipo);
    const QString texto = f.TEXTO.toString();
    const QString codigoVisible = f.CODIGO + QStringLiteral(" - ") + QString::number(f.ORDEN);
    const bool casilla = tipo.palabra == QLatin1String("CAJACHECK");
    const qint32 topControl = o.siguienteTop();
    CLS_Controles& ctl = o.agrega(casilla ? ClaseControl::Casilla : ClaseControl::LineaTexto, f, top);
    ctl.Top = topControl;
    ctl.Top_Con_Ayuda = topControl;
    if (!f.AFECTADOS.isNull())
        ctl.Afectados = f.AFECTADOS.toString();
    QString defecto;
    if (!f.FORMULA.isNull()) {
        ctl.Formula = f.FORMULA.toString();
        defecto = Dame_Propiedad(QStringLiteral("DEFECTO:"), ctl.Formula);
    }
    if (casilla) {
        ctl.Caption = c.mostrarCodigo ? codigoVisible + u' ' + texto : texto;
        const int medido = c.medidor ? c.medidor(texto, false) : 0;
        ctl.Height = medido >= kPlantillaAltoMaxCasilla ? kPlantillaAltoMaxCasilla : medido + 130;
        ctl.Alto_Usar = ctl.Height;
        if (!defecto.isEmpty())
            ctl.Valor = plantillaValorCasilla(defecto);
    } else {
        ctl.ponTexto(texto);
        if (c.mostrarCodigo)
            ctl.ponTexto(codigoVisible + kPlantillaCrLf + ctl.Texto);
        bool compuesta = false;
        if (!f.PROPIEDADES.isNull()) {
            QString v = valorTipo;
            const bool quitado = v.startsWith(QLatin1String("@SI=")) || v.startsWith(QLatin1String("@NO="));
            if (quitado)
                v = v.section(u'*', 1, 1);
            if (auto extra = plantillaComposicion(o.con, c, leeTipo(v).palabra, quitado)) {
                compuesta = true;
                ctl.ponTexto(ctl.Texto + *extra);
            }
        }
        const int medido = !c.medidor ? 0 : compuesta ? c.medidor(ctl.Texto, false) : c.medidor(texto, true);
        ctl.Height = medido + 300;
        ctl.Alto_Usar = ctl.Height;
    }
    CLS_Controles* ultimo = &ctl;
    if (!f.PROPIEDADES.isNull()) {
        ctl.Propiedades = propiedades;
        if (tipo.palabra == QLatin1String("CAJAFRAME")) {
            const int antes = o.parrafo.CONTROLES.Count();
            plantillaGridFrame(o, ctl, tipo);
            if (o.parrafo.CONTROLES.Count() > antes)
                ultimo = &o.parrafo.CONTROLES.Item(o.parrafo.CONTROLES.Count());
        } else if (tipo.palabra == QLatin1String("CAJATIT") || tipo.palabra == QLatin1String("CAJATEX") ||
                   tipo.palabra == QLatin1String("CAJACHECK_")) {
            Ajusta_Control(ctl, QStringLiteral("CAJATIT"), c.propiedades);
            if (tipo.palabra == QLatin1String("CAJATEX")) {
                plantillaCajaRespuesta(o, ctl);
                ultimo = &o.parrafo.CONTROLES.Item(o.parrafo.CONTROLES.Count());
            }
        }
    }
    if (ultimo->clase != ClaseControl::Casilla)
        o.alcanza(ultimo->Top + ultimo->Height + 100);
    return ultimo;
}

// A property value read as a Boolean: "True"/"False" (also in Spanish) or a number, non-zero being true.
std::optional<bool> plantillaBooleano(const QString& valor)
{
    const QString v = valor.trimmed().toUpper();
    if (v == QLatin1String("TRUE") || v == QLatin1String("VERDADERO"))
        return true;
    if (v == QLatin1String("FALSE") || v == QLatin1String("FALSO") || v.isEmpty())
        return false;
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

// Assigns one default property, by its trimmed upper-case name, to the control: the lock, the enabled
// state, the place and size, and the look (font, colours, alignment, frame, tool tip). The
// "SEL..." names format the whole text, which the property set selects first. False when the name or
// the value is not one a text box takes.
bool plantillaAplicaPropiedad(CLS_Controles& control, const QString& nombre, const QString& valor)
{
    FormatoControl& f = control.formato;
    const auto es = [&nombre](std::initializer_list<const char*> nombres) {
        for (const char* n : nombres)
            if (nombre == QLatin1String(n))
                return true;
        return false;
    };
    const auto booleano = [&](auto asigna) {
        const auto b = plantillaBooleano(valor);
        if (b)
            asigna(*b);
        return b.has_value();
    };
    const auto entero = [&](auto asigna) {
        bool ok = false;
        const double n = valor.trimmed().toDouble(&ok);
        if (ok)
            asigna(static_cast<qint32>(std::lround(n)));
        return ok;
    };
    if (es({"LOCKED"}))
        return booleano([&](bool b) { control.Bloqueado = b; });
    if (es({"ENABLED"}))
        return booleano([&](bool b) { control.Habilitado = b; });
    if (es({"VISIBLE", "APPEARANCE"}))
        return true;  // every control of the paragraph is shown once built; the 3-D look is the style's
    if (es({"FONTBOLD", "SELBOLD", "FONT.BOLD"}))
        return booleano([&](bool b) { f.negrita = b; });
    if (es({"FONTITALIC", "SELITALIC", "FONT.ITALIC"}))
        return booleano([&](bool b) { f.cursiva = b; });
    if (es({"FONTUNDERLINE", "SELUNDERLINE", "FONT.UNDERLINE"}))
        return booleano([&](bool b) { f.subrayado = b; });
    if (es({"FONTNAME", "SELFONTNAME", "FONT.NAME"})) {
        f.fuente = valor.trimmed();
        return !f.fuente.isEmpty();
    }
    if (es({"FONTSIZE", "SELFONTSIZE", "FONT.SIZE"})) {
        bool ok = false;
        const double n = valor.trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok && n > 0)
            f.puntos = n;
        return ok && n > 0;
    }
    if (es({"FORECOLOR", "SELCOLOR", "BACKCOLOR"})) {
        const auto c = colorWindows(valor);
        if (c)
            (nombre == QLatin1String("BACKCOLOR") ? f.fondo : f.color) = *c;
        return c.has_value();
    }
    if (es({"SELALIGNMENT"}))
        return entero([&](qint32 n) { f.alineacion = std::clamp(n, 0, 2); });
    if (es({"BORDERSTYLE"}))
        return entero([&](qint32 n) { f.borde = n != 0; });
    if (es({"TOOLTIPTEXT"})) {
        f.consejo = valor;
        return true;
    }
    if (es({"LEFT"}))
        return entero([&](qint32 n) { control.Left = n; });
    if (es({"TOP"}))
        return entero([&](qint32 n) { control.Top = n; });
    if (es({"WIDTH"}))
        return entero([&](qint32 n) { control.Width = n; });
    if (es({"HEIGHT"}))
        return entero([&](qint32 n) { control.Height = n; });
    return false;
}

}  // namespace

TipoLinea leeTipo(const QString& valor)
{
    TipoLinea t;
    t.palabra = valor.section(u':', 0, 0);
    if (valor.contains(u':'))
        t.parametro = valor.section(u':', 1, 1);
    const int i = valor.indexOf(QLatin1String("TABLA="));
    if (i >= 0)
        t.origen = valor.mid(i + 6);
    return t;
}

QStringList Carga_Combo_Documentos(Conexion& con, const QDate& hoy)
{
    QStringList r;
    Recordset rs = con.consulta(QStringLiteral("SELECT DISTINCT DOCUMENTO FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS "
                                               "WHERE ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY DOCUMENTO"),
                                {hoy});
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).toString();
    return r;
}

std::optional<QString> nombreDocumento(Conexion& con, const QString& proyecto, long long idFichero, int bis,
                                       const QString& documento)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT NOMBRE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND BIS = ? "
                                               "AND ID_PROYECTO = ?"),
                                {idFichero, bis, proyecto});
    if (rs.Eof())
        return std::nullopt;
    return rs.Fields(0).isNull() ? QStringLiteral("Documento --> ") + documento : rs.Fields(0).toString();
}

int bisDocumento(Conexion& con, const QString& proyecto, long long idFichero)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT BIS FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                     {idFichero, proyecto});
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

QVector<Propiedad_Control> Carga_Propiedades(Conexion& con)
{
    QVector<Propiedad_Control> r;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT TIPO, ORDEN, PROPIEDAD, VALOR FROM APP_PROPIEDADES ORDER BY TIPO, ORDEN"));
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields(0).toString(), rs.Fields(1).toInt(), rs.Fields(2).toString(), rs.Fields(3).toString()});
    return r;
}

QStringList Carga_Parrafos_Documento(Conexion& con, const QString& documento, const QDate& hoy)
{
    QStringList r;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT DISTINCT PARRAFO FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS "
                                    "WHERE DOCUMENTO = ? AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY PARRAFO"),
                     {documento, hoy});
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).toString();
    return r;
}

bool Ajusta_Control(CLS_Controles& control, const QString& tipo, const QVector<Propiedad_Control>& propiedades)
{
    bool encontrado = false;
    for (const Propiedad_Control& p : propiedades) {
        if (p.TIPO != tipo) {
            if (encontrado)
                break;
            continue;
        }
        encontrado = true;
        const QString nombre = p.PROPIEDAD.trimmed().toUpper();
        if (!plantillaAplicaPropiedad(control, nombre, p.VALOR))
            qWarning("Propiedad por defecto no aplicada a %s: %s = %s", qPrintable(tipo), qPrintable(nombre),
                     qPrintable(p.VALOR));
        control.propiedadesAplicadas << nombre + u'=' + p.VALOR;
    }
    return true;
}

Medidor medidorTexto(int anchoTwips, const QString& fuente, double puntos)
{
    // Laid out at 96 dots per inch, the layout unit of a document without a paint device; 1440 twips an inch.
    return [anchoTwips, fuente, puntos](const QString& texto, bool rico) {
        QTextDocument doc;
        QFont f(fuente);
        f.setPointSizeF(puntos);
        doc.setDefaultFont(f);
        doc.setDocumentMargin(0);
        if (rico)
            rtf::read(texto, doc);
        else
            doc.setPlainText(texto);
        const double px = 96.0;
        doc.setTextWidth(anchoTwips * px / 1440.0);
        return static_cast<int>(doc.documentLayout()->documentSize().height() * 1440.0 / px + 0.5);
    };
}

int Cargar_Parrafo(Conexion& con, const Construccion& c, COL_Documentos& docs, const QString& documento,
                   const QString& parrafo)
{
    const QVector<FilaPlantilla> filas = plantillaFilas(con, documento, parrafo, c.hoy);
    if (filas.isEmpty())
        return 0;
    CLS_Documento* doc = docs.Item(documento);
    if (!doc)
        doc = &docs.Add(documento, documento);
    CLS_Parrafo& p = doc->Parrafos.Add(parrafo, filas.front().ORDEN, filas.front().ORDEN, parrafo);
    Obra o{con, c, p};
    qint32 top = kPlantillaTopInicial;
    for (const FilaPlantilla& f : filas) {
        if (f.TEXTO.isNull())
            continue;
        if (const CLS_Controles* u = plantillaConstruyeFila(o, f, top))
            top += u->Alto_Usar;
    }
    return o.alto;
}

bool Carga_Parrafo(Conexion& con, const Construccion& c, COL_Documentos& docs, const QString& documento,
                   const QString& parrafo, int* altoContenido)
{
    if (documento.trimmed().isEmpty() || parrafo.trimmed().isEmpty())
        return false;
    if (!docs.Item(documento))
        docs.Add(documento, documento);
    const int alto = Cargar_Parrafo(con, c, docs, documento, parrafo);
    if (altoContenido)
        *altoContenido = alto;
    return true;
}

}  // namespace plantillas
