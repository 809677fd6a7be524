#include "dyndocs/modelo_documento.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/rtf/rtf.h"

#include <QSet>
#include <QUuid>

namespace {

constexpr long kModeloClaveDuplicada = 457;
constexpr long kModeloFueraDeRango = 9;
constexpr int kModeloMaxEnlaces = 9;

[[noreturn]] void modeloFueraDeRango()
{
    throw ErrorEjecucion(kModeloFueraDeRango, QStringLiteral("Subíndice fuera del intervalo"));
}

void modeloCompruebaClave(const QStringList& claves, const QString& clave)
{
    if (!clave.isEmpty() && claves.contains(clave))
        throw ErrorEjecucion(kModeloClaveDuplicada,
                             QStringLiteral("Esta clave ya está asociada a un elemento de esta colección"));
}

template <class V>
auto& modeloEn(V& v, int posicion)
{
    if (posicion < 1 || posicion > v.size())
        modeloFueraDeRango();
    return v[posicion - 1];
}

}  // namespace

CLS_Enlaces& COL_Enlaces::Add(const QString& codigo, const QString& descripcion, int icono, const QString& nombre,
                              qint32 posicionX, qint32 posicionY, const QString& tipo, const QString& clave)
{
    modeloCompruebaClave(claves_, clave);
    CLS_Enlaces e;
    e.CODIGO = codigo;
    e.DESCRIPCION = descripcion;
    e.Icono = icono;
    e.Nombre = nombre;
    e.Posicion_X = posicionX;
    e.Posicion_Y = posicionY;
    e.Tipo = tipo;
    enlaces_.push_back(e);
    claves_.push_back(clave);
    return enlaces_.back();
}

CLS_Enlaces& COL_Enlaces::Item(int posicion)
{
    return modeloEn(enlaces_, posicion);
}
const CLS_Enlaces& COL_Enlaces::Item(int posicion) const
{
    return modeloEn(enlaces_, posicion);
}

void COL_Enlaces::Remove(int posicion)
{
    modeloEn(enlaces_, posicion);
    enlaces_.removeAt(posicion - 1);
    claves_.removeAt(posicion - 1);
}

int COL_Enlaces::posicionDe(const QString& codigo) const
{
    for (int i = 0; i < enlaces_.size(); ++i)
        if (enlaces_[i].CODIGO == codigo)
            return i + 1;
    return 0;
}

void MallaGrid::redimensiona(int nFilas, int nColumnas)
{
    filas = nFilas;
    columnas = nColumnas;
    columna.resize(nColumnas);
    ayudaFila.resize(nFilas);
    for (auto* m : {&texto, &nota}) {
        m->resize(nFilas);
        for (auto& f : *m)
            f.resize(nColumnas);
    }
    marcaNota.resize(nFilas);
    for (auto& f : marcaNota)
        f.resize(nColumnas);
}

bool MallaGrid::columnaDeAyuda(int c) const
{
    return cabecera(c).trimmed().toUpper() == QLatin1String("AYUDA");
}

QString CLS_Controles::tag() const
{
    QString t = QString::number(numero);
    switch (clase) {
        case ClaseControl::Casilla:
            t += QStringLiteral("$CK");
            break;
        case ClaseControl::CajaRespuesta:
            t += QStringLiteral("$TXT");
            break;
        case ClaseControl::Rejilla:
            if (grid && grid->notas)
                t += QStringLiteral("$NOTAS$");
            if (grid && !grid->programacion.isEmpty())
                t += QStringLiteral("$PROGRAMACION:") + grid->programacion + u'$';
            t += QStringLiteral("$GRID");
            if (grid && grid->noEditable)
                t += QStringLiteral("$NO_EDIT");
            break;
        case ClaseControl::LineaTexto:
            break;
    }
    if (Apagado)
        t += QStringLiteral("$NO_IMP$NV:") + QString::number(NivelApagado) + u'$';
    return t;
}

bool MallaGrid::columnaDeCasilla(int c) const
{
    if (c < 1 || c >= columna.size() || columnaDeAyuda(c))
        return false;
    const QString& t = columna[c].tipo;
    return t == QLatin1String("BOL") || t == QLatin1String("CK") || t == QLatin1String("OPT");
}

bool MallaGrid::marcada(const QString& texto)
{
    static const QStringList kMarcas{"1", "-1", "TRUE", "VERDADERO", "S", "SI", "SÍ", "X"};
    return kMarcas.contains(texto.trimmed().toUpper());
}

void CLS_Controles::ponTexto(const QString& rtfOTexto)
{
    TextoRTF = rtfOTexto;
    Texto = rtfOTexto.startsWith(QLatin1String("{\\rtf")) ? rtf::plainText(rtfOTexto) : rtfOTexto;
}

CLS_Controles& COL_Controles::Add(const QString& objeto, const QString& tipo, int indice, const QString& clave)
{
    if (!clave.isEmpty() && Item(clave))
        modeloCompruebaClave({clave}, clave);
    auto c = std::make_shared<CLS_Controles>();
    c->Objeto = objeto;
    c->Tipo = tipo;
    c->Indice = indice;
    controles_.push_back(c);
    return *c;
}

CLS_Controles& COL_Controles::Item(int posicion)
{
    return *modeloEn(controles_, posicion);
}
const CLS_Controles& COL_Controles::Item(int posicion) const
{
    return *modeloEn(controles_, posicion);
}

CLS_Controles* COL_Controles::Item(const QString& clave)
{
    for (const auto& c : controles_)
        if (c->Objeto == clave)
            return c.get();
    return nullptr;
}

void COL_Controles::Remove(int posicion)
{
    modeloEn(controles_, posicion);
    controles_.removeAt(posicion - 1);
}

CLS_Parrafo& COL_Parrafos::Add(const QString& codigo, qint32 orden, int indice, const QString& clave)
{
    modeloCompruebaClave(claves_, clave);
    auto p = std::make_shared<CLS_Parrafo>();
    p->CODIGO = codigo;
    p->Orden = orden;
    p->Indice = indice;
    parrafos_.push_back(p);
    claves_.push_back(clave);
    return *p;
}

CLS_Parrafo& COL_Parrafos::Item(int posicion)
{
    return *modeloEn(parrafos_, posicion);
}
const CLS_Parrafo& COL_Parrafos::Item(int posicion) const
{
    return *modeloEn(parrafos_, posicion);
}

CLS_Parrafo* COL_Parrafos::Item(const QString& clave)
{
    const int i = claves_.indexOf(clave);
    return i < 0 ? nullptr : parrafos_[i].get();
}

void COL_Parrafos::Remove(int posicion)
{
    modeloEn(parrafos_, posicion);
    parrafos_.removeAt(posicion - 1);
    claves_.removeAt(posicion - 1);
}

CLS_Documento& COL_Documentos::Add(const QString& codigo, const QString& clave)
{
    modeloCompruebaClave(claves_, clave);
    auto d = std::make_shared<CLS_Documento>();
    d->CODIGO = codigo;
    documentos_.push_back(d);
    claves_.push_back(clave);
    return *d;
}

CLS_Documento& COL_Documentos::Item(int posicion)
{
    return *modeloEn(documentos_, posicion);
}
const CLS_Documento& COL_Documentos::Item(int posicion) const
{
    return *modeloEn(documentos_, posicion);
}

CLS_Documento* COL_Documentos::Item(const QString& clave)
{
    const int i = claves_.indexOf(clave);
    return i < 0 ? nullptr : documentos_[i].get();
}

void COL_Documentos::Remove(int posicion)
{
    modeloEn(documentos_, posicion);
    documentos_.removeAt(posicion - 1);
    claves_.removeAt(posicion - 1);
}

QString Dame_Propiedad(const QString& clave, const QString& texto)
{
    const int i = texto.indexOf(clave);
    if (i < 0 || clave.isEmpty())
        return {};
    const int desde = i + clave.size();
    const int fin = texto.indexOf(u'$', desde);
    return fin < 0 ? texto.mid(desde) : texto.mid(desde, fin - desde);
}

std::optional<QColor> colorWindows(const QString& valor)
{
    QString v = valor.trimmed().toUpper();
    bool ok = false;
    qlonglong n = 0;
    if (v.startsWith(QLatin1String("&H"))) {
        v = v.mid(2);
        if (v.endsWith(u'&'))
            v.chop(1);
        n = v.toLongLong(&ok, 16);
    } else {
        n = v.toLongLong(&ok);
    }
    if (!ok || n < 0 || n > 0xFFFFFF)
        return std::nullopt;
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

namespace modelo_documento {

int ReDibuja_Documento(CLS_Parrafo& parrafo, bool conAyuda)
{
    QSet<QString> marcos;
    for (int i = 1; i <= parrafo.CONTROLES.Count(); ++i)
        if (!parrafo.CONTROLES.Item(i).Key_Padre.isEmpty())
            marcos.insert(parrafo.CONTROLES.Item(i).Key_Padre);
    int alto = 0;
    for (int i = 1; i <= parrafo.CONTROLES.Count(); ++i) {
        CLS_Controles& c = parrafo.CONTROLES.Item(i);
        c.Visible = conAyuda || !marcos.contains(c.Objeto);
        c.Top = conAyuda ? c.Top_Con_Ayuda : c.Top_Sin_Ayuda;
        if (c.Visible)
            alto = std::max(alto, c.Top + c.Height + 100);
    }
    return alto;
}

ParrafoActual parrafoActual(COL_Documentos& docs)
{
    for (int d = 1; d <= docs.Count(); ++d) {
        CLS_Documento& doc = docs.Item(d);
        if (doc.Parrafos.Count() > 0)
            return {&doc, &doc.Parrafos.Item(1)};
    }
    return {};
}

bool tipoEnlaceConocido(const QString& tipo)
{
    static const QStringList kTipos{"REFERENCIA", "ASOCIAR", "ALERTA",  "TAREA",
                                    "RIESGO",     "CONTROL", "DETALLE", "PUNTO"};
    return kTipos.contains(tipo);
}

QString etiquetaEnlace(const QString& tipo)
{
    if (tipo == QLatin1String("REFERENCIA") || tipo == QLatin1String("ASOCIAR"))
        return QStringLiteral("Referencia");
    if (tipo.isEmpty())
        return {};
    return tipo.left(1) + tipo.mid(1).toLower();
}

int Agregar_Enlace(CLS_Controles& control, const QString& tipo, bool restaurar, QString& codigo)
{
    if (!tipoEnlaceConocido(tipo)) {
        MsgBox(QStringLiteral("Tipo de enlace desconocido al insertar enlace: ") + tipo);
        return 0;
    }
    const int n = control.Enlaces.Count() + 1;
    if (n > kModeloMaxEnlaces) {
        MsgBox(QStringLiteral("Demasiados enlaces para un párrafo"));
        return -1;
    }
    if (!restaurar) {
        codigo = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The link's code is the identifier of its task or review point, whose kind is its first three
        // characters.
        if (tipo == QLatin1String("TAREA"))
            codigo = QStringLiteral("TAR[") + codigo + QLatin1Char(']');
        else if (tipo == QLatin1String("PUNTO"))
            codigo = QStringLiteral("PTO[") + codigo + QLatin1Char(']');
    }
    control.Enlaces.Add(codigo, {}, 0, {}, 0, 0, tipo, codigo);
    return n;
}

int Eliminar_Enlace_Control(COL_Documentos& docs, const QString& documento, const QString& parrafo, int posicion,
                            const QString& codigo)
{
    CLS_Documento* d = docs.Item(documento);
    CLS_Parrafo* p = d ? d->Parrafos.Item(parrafo) : nullptr;
    if (!p)
        modeloFueraDeRango();
    CLS_Controles& c = p->CONTROLES.Item(posicion);
    const int i = c.Enlaces.posicionDe(codigo);
    if (i == 0)
        return 0;
    const int icono = c.Enlaces.Item(i).Icono;
    c.Enlaces.Remove(i);
    return icono;
}

void Guardar_Nota_Celda(MallaGrid& grid, int fila, int col, const QString& nota)
{
    if (fila < 0 || col < 0 || fila >= grid.filas || col >= grid.columnas)
        modeloFueraDeRango();
    if (!nota.isEmpty()) {
        grid.nota[fila][col] = nota;
        return;
    }
    grid.nota[fila][col].clear();
    grid.marcaNota[fila][col] = false;
}

CuentaEnlaces cuentaEnlaces(const CLS_Documento* documento)
{
    CuentaEnlaces r;
    if (!documento)
        return r;
    static const QStringList kItems{"REFERENCIA", "ALERTA", "TAREA", "RIESGO", "CONTROL"};
    for (int p = 1; p <= documento->Parrafos.Count(); ++p) {
        const COL_Controles& cs = documento->Parrafos.Item(p).CONTROLES;
        for (int c = 1; c <= cs.Count(); ++c) {
            const COL_Enlaces& es = cs.Item(c).Enlaces;
            for (int e = 1; e <= es.Count(); ++e) {
                const QString& t = es.Item(e).Tipo;
                const int i = kItems.indexOf(t);
                if (i >= 0) {
                    ++r.cuenta[i];
                    r.visibles = true;
                } else if (t == QLatin1String("DETALLE") || t == QLatin1String("PUNTO")) {
                    ++r.cuenta[5];
                }
            }
        }
    }
    return r;
}

}  // namespace modelo_documento
