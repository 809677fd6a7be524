#include "core/mensajes.h"

#include <QMessageBox>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QStandardPaths>

#include <QGridLayout>
#include <QSpacerItem>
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

// Our buttons and the dialogue's, in the order the dialogue lays them out.
constexpr std::pair<Boton, QMessageBox::StandardButton> kBotonesQt[] = {
    {Boton::Aceptar, QMessageBox::Ok},       {Boton::Si, QMessageBox::Yes},
    {Boton::No, QMessageBox::No},            {Boton::Abortar, QMessageBox::Abort},
    {Boton::Reintentar, QMessageBox::Retry}, {Boton::Ignorar, QMessageBox::Ignore},
    {Boton::Cancelar, QMessageBox::Cancel},
};

QMessageBox::StandardButton botonQt(Boton b)
{
    for (const auto& [nuestro, qt] : kBotonesQt)
        if (nuestro == b)
            return qt;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons botonesQt(Botones botones)
{
    QMessageBox::StandardButtons r;
    for (const auto& [nuestro, qt] : kBotonesQt)
        if (botones.testFlag(nuestro))
            r |= qt;
    return r;
}

Boton botonNuestro(int qt)
{
    for (const auto& [nuestro, suyo] : kBotonesQt)
        if (suyo == qt)
            return nuestro;
    return Boton::Ninguno;
}

Boton primerBoton(Botones botones)
{
    for (const auto& [nuestro, qt] : kBotonesQt)
        if (botones.testFlag(nuestro))
            return nuestro;
    return Boton::Aceptar;
}

QMessageBox::Icon iconoQt(Icono i)
{
    switch (i) {
    case Icono::Critico: return QMessageBox::Critical;
    case Icono::Pregunta: return QMessageBox::Question;
    case Icono::Exclamacion: return QMessageBox::Warning;
    case Icono::Informacion: return QMessageBox::Information;
    case Icono::Ninguno: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

Boton MsgBox(const QString& texto, Botones botones, Icono icono, const QString& titulo, Boton porDefecto)
{
    if (porDefecto == Boton::Ninguno)
        porDefecto = primerBoton(botones);
    Guion& g = guion();
    if (g.activo) {
        g.mostrados.push_back({texto, titulo, botones, icono, porDefecto});
        // Nothing queued: the box's default, except for an error dialogue, which aborts so that an
        // unexpected failure ends the test instead of retrying the failed statement without end.
        if (g.respuestas.empty())
            return botones.testFlag(Boton::Abortar) ? Boton::Abortar : porDefecto;
        const Boton r = g.respuestas.front();
        g.respuestas.pop_front();
        return r;
    }
    QMessageBox caja(iconoQt(icono), titulo, texto, botonesQt(botones), QApplication::activeWindow());
    caja.setDefaultButton(botonQt(porDefecto));
    // A short text makes a box narrower than its title, which the window manager then cuts: the box is
    // made at least as wide as the title and the frame's buttons.
    if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout()))
        rejilla->addItem(new QSpacerItem(caja.fontMetrics().horizontalAdvance(titulo) + 120, 0, QSizePolicy::Minimum,
                                         QSizePolicy::Fixed),
                         rejilla->rowCount(), 0, 1, rejilla->columnCount());
    return botonNuestro(caja.exec());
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
    bool aceptado = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), titulo, pregunta,
                                            oculto ? QLineEdit::Password : QLineEdit::Normal, inicial, &aceptado);
    if (!aceptado)
        return std::nullopt;
    return t;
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
    QWidget* padre = QApplication::activeWindow();
    const QString r = guardar ? QFileDialog::getSaveFileName(padre, titulo, inicio, filtro)
                              : QFileDialog::getOpenFileName(padre, titulo, inicio, filtro);
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

Boton MsgBoxBorrar(const QString& texto, Icono icono, const QString& titulo)
{
    return MsgBox(texto, Boton::Si | Boton::No, icono, titulo, Boton::No);
}

void MsgNoDisponible(const QString& funcion)
{
    MsgBox(funcion.isEmpty() ? QStringLiteral("Esta función no está disponible en esta versión de VELMO.")
                             : QStringLiteral("La función «%1» no está disponible en esta versión de VELMO.").arg(funcion),
           Boton::Aceptar, Icono::Informacion);
}

void Pitido()
{
    Guion& g = guion();
    if (g.activo)
        ++g.pitidos;
    else
        QApplication::beep();
}

namespace mensajes {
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
