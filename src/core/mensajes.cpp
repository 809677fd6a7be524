#include "core/mensajes.h"

#include <QHash>

#include <QDir>
#include <QStandardPaths>

#include <deque>

namespace {
struct Guion {
    bool activo = false;
    std::deque<Boton> respuestas;
    std::deque<std::optional<QString>> textos;
    std::deque<std::optional<QString>> ficheros;
    QList<mensajes::Mensaje> mostrados;
    QList<mensajes::Mensaje> preguntas;
    int pitidos = 0;
};
Guion& guion()
{
    static Guion g;
    return g;
}

// The buttons in the order the dialogue lays them out: the first one offered is the default.
constexpr Boton kOrdenBotones[] = {Boton::Aceptar,    Boton::Si,      Boton::No,      Boton::Abortar,
                                   Boton::Reintentar, Boton::Ignorar, Boton::Cancelar};

Boton primerBoton(Botones botones)
{
    for (Boton b : kOrdenBotones)
        if (botones.testFlag(b))
            return b;
    return Boton::Aceptar;
}

std::unique_ptr<mensajes::Presentador>& presentador()
{
    static std::unique_ptr<mensajes::Presentador> p;
    return p;
}

// An error dialogue nobody answers aborts, so that an unexpected failure ends a test (or a program
// without windows) instead of retrying the failed statement without end.
Boton respuestaSinPantalla(const mensajes::Mensaje& m)
{
    return m.botones.testFlag(Boton::Abortar) ? Boton::Abortar : m.porDefecto;
}
}  // namespace

Boton MsgBox(const QString& texto, Botones botones, Icono icono, const QString& titulo, Boton porDefecto)
{
    if (porDefecto == Boton::Ninguno)
        porDefecto = primerBoton(botones);
    const mensajes::Mensaje m{texto, titulo, botones, icono, porDefecto, {}};
    Guion& g = guion();
    if (g.activo) {
        g.mostrados.push_back(m);
        if (g.respuestas.empty())
            return respuestaSinPantalla(m);
        const Boton r = g.respuestas.front();
        g.respuestas.pop_front();
        return r;
    }
    if (!presentador())
        return respuestaSinPantalla(m);
    return presentador()->caja(m);
}

namespace {

std::optional<QString> siguiente(std::deque<std::optional<QString>>& cola, const QString& pregunta,
                                 const QString& titulo, const QString& filtro = {})
{
    Guion& g = guion();
    g.preguntas.push_back(
        {pregunta, titulo, Boton::Aceptar | Boton::Cancelar, Icono::Pregunta, Boton::Aceptar, filtro});
    if (cola.empty())
        return std::nullopt;
    auto r = cola.front();
    cola.pop_front();
    return r;
}

}  // namespace

std::optional<QString> PideTexto(const QString& pregunta, const QString& titulo, const QString& inicial, bool oculto)
{
    if (guion().activo)
        return siguiente(guion().textos, pregunta, titulo);
    if (!presentador())
        return std::nullopt;
    return presentador()->texto(pregunta, titulo, inicial, oculto);
}

std::optional<QString> PideFichero(const QString& titulo, const QString& filtro, bool guardar, const QString& carpeta,
                                   const QString& nombre)
{
    if (guion().activo)
        return siguiente(guion().ficheros, titulo, titulo, filtro);
    QString inicio = carpeta;
    if (inicio.isEmpty()) {
        inicio = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(inicio);
    }
    if (!nombre.isEmpty())
        inicio = QDir(inicio).filePath(nombre);
    if (!presentador())
        return std::nullopt;
    return presentador()->fichero(titulo, filtro, guardar, inicio);
}

Boton MsgBoxBorrar(const QString& texto, Icono icono, const QString& titulo)
{
    return MsgBox(texto, Boton::Si | Boton::No, icono, titulo, Boton::No);
}

namespace {
// What users call the windows that a caller may name by their internal name; a window not listed here
// goes unnamed rather than by a name users never see.
QString nombreParaUsuario(const QString& funcion)
{
    if (!funcion.startsWith(QLatin1String("NARO_FR_")))
        return funcion;
    static const QHash<QString, QString> nombres{
        {QStringLiteral("NARO_FR_TAREAS"), QStringLiteral("Tareas")},
        {QStringLiteral("NARO_FR_GESTION_TAREAS"), QStringLiteral("Gestión de tareas")},
        {QStringLiteral("NARO_FR_EDITOR_RTF"), QStringLiteral("Editor de documentos de texto")},
        {QStringLiteral("NARO_FR_MOSTRAR_EXCEL"), QStringLiteral("Hoja de cálculo")},
        {QStringLiteral("NARO_FR_CONSULTA_RIESGOS"), QStringLiteral("Riesgos")},
        {QStringLiteral("NARO_FR_CONSULTA_CONTROLES"), QStringLiteral("Controles")},
        {QStringLiteral("NARO_FR_PARRAFOS"), QStringLiteral("Documentos dinámicos")},
        {QStringLiteral("NARO_FR_AYUDA"), QStringLiteral("Ayuda")},
        {QStringLiteral("NARO_FR_FIRMAR"), QStringLiteral("Firma de documentos")},
        {QStringLiteral("NARO_FR_IMP_DOC"), QStringLiteral("Añadir documentos")},
        {QStringLiteral("NARO_FR_IMP_DOC_PRO"), QStringLiteral("Copiar documentos de otro proyecto")},
        {QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR"), QStringLiteral("Visor de documentos vinculados")},
        {QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"), QStringLiteral("Cálculo de documentos vinculados")},
        {QStringLiteral("NARO_FR_DOC_FUSIONADOS_VISOR"), QStringLiteral("Visor de documentos fusionados")},
        {QStringLiteral("NARO_FR_EXCEL_IMPORTA_V2"), QStringLiteral("Importador de datos desde Excel")},
        {QStringLiteral("NARO_FR_IMPORTA_OBX"), QStringLiteral("Importador de datos de OBX")},
        {QStringLiteral("NARO_FR_IMPRESION_ESTRUCTURA"), QStringLiteral("Estructura de datos de proyecto")},
        {QStringLiteral("NARO_FR_COSTES"), QStringLiteral("Costes")},
        {QStringLiteral("NARO_FR_TASA_AUDITORIA"), QStringLiteral("Tasa auditoría")},
        {QStringLiteral("NARO_FR_MANTE_SIS_REF"), QStringLiteral("Sistemas de referencias")},
        {QStringLiteral("NARO_FR_CONSULTA_CARPETAS"), QStringLiteral("Carpetas del sistema de referencias")},
        {QStringLiteral("NARO_FR_ACTUALIZA_VELMO"), QStringLiteral("Actualizaciones")},
        {QStringLiteral("NARO_FR_VER_ACTUALIZACIONES"), QStringLiteral("Historial de actualizaciones")},
        {QStringLiteral("NARO_FR_LANZA_PROGRAMAS"), QStringLiteral("Actualizaciones pendientes")},
        {QStringLiteral("NARO_FR_ACERCA_DE"), QStringLiteral("Acerca de VELMO")},
    };
    return nombres.value(funcion);
}
}  // namespace

void MsgNoDisponible(const QString& funcion)
{
    const QString nombre = nombreParaUsuario(funcion);
    MsgBox(nombre.isEmpty()
               ? QStringLiteral("Esta función no está disponible en esta versión de VELMO.")
               : QStringLiteral("La función «%1» no está disponible en esta versión de VELMO.").arg(nombre),
           Boton::Aceptar, Icono::Informacion);
}

void Pitido()
{
    Guion& g = guion();
    if (g.activo)
        ++g.pitidos;
    else if (presentador())
        presentador()->pitido();
}

namespace mensajes {
void ponPresentador(std::unique_ptr<Presentador> p)
{
    presentador() = std::move(p);
}
void guion(bool activo)
{
    ::guion().activo = activo;
}
void responder(Boton respuesta)
{
    ::guion().respuestas.push_back(respuesta);
}
void responderTexto(std::optional<QString> respuesta)
{
    ::guion().textos.push_back(std::move(respuesta));
}
void responderFichero(std::optional<QString> ruta)
{
    ::guion().ficheros.push_back(std::move(ruta));
}
const QList<Mensaje>& preguntas()
{
    return ::guion().preguntas;
}
const QList<Mensaje>& mostrados()
{
    return ::guion().mostrados;
}
QStringList textos()
{
    QStringList t;
    for (const auto& m : ::guion().mostrados)
        t << m.texto;
    return t;
}
int pitidos()
{
    return ::guion().pitidos;
}
void limpiar()
{
    Guion& g = ::guion();
    g.respuestas.clear();
    g.textos.clear();
    g.ficheros.clear();
    g.mostrados.clear();
    g.preguntas.clear();
    g.pitidos = 0;
}
}  // namespace mensajes
