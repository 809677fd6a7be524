#pragma once
// The one message-box service. Every question and notice of the program goes through MsgBox, so tests
// can queue the answers and read what was shown instead of blocking on a modal dialog.
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

inline const QString TITULO_VELMO = QStringLiteral("VELMO. Modulo de auditoria.");

enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };

// The buttons a message box can offer. The program's own type, so that logic asking a question needs no
// widget header; the dialogue maps them to its own buttons.
enum class Boton : unsigned {
    Ninguno = 0,
    Aceptar = 1u << 0,
    Si = 1u << 1,
    No = 1u << 2,
    Cancelar = 1u << 3,
    Abortar = 1u << 4,
    Reintentar = 1u << 5,
    Ignorar = 1u << 6,
};
Q_DECLARE_FLAGS(Botones, Boton)
Q_DECLARE_OPERATORS_FOR_FLAGS(Botones)

// Shows a modal message box and returns the button pressed. Shown by the presenter the program installs
// (mensajes::ponPresentador); in a script (mensajes::guion) or with no presenter, nothing is shown. `porDefecto`
// NoButton means the first button.
Boton MsgBox(const QString& texto, Botones botones = Boton::Aceptar, Icono icono = Icono::Ninguno,
             const QString& titulo = TITULO_VELMO, Boton porDefecto = Boton::Ninguno);

// A question whose Yes deletes something: Yes and No with No as the default, so Enter never deletes.
Boton MsgBoxBorrar(const QString& texto, Icono icono = Icono::Ninguno, const QString& titulo = TITULO_VELMO);

// Says that a function this installation does not have yet is not available, naming it by the caption the
// user clicked (`funcion`; empty: "Esta función"): a window not built is no broken installation.
void MsgNoDisponible(const QString& funcion = {});

// Beep of the error handler's silent retries; tests count them.
void Pitido();

// A line of text asked of the user (a filter's name, a hidden code); std::nullopt when cancelled.
// `oculto` masks what is typed.
std::optional<QString> PideTexto(const QString& pregunta, const QString& titulo = TITULO_VELMO,
                                 const QString& inicial = {}, bool oculto = false);

// A file chosen by the user, to open or (when `guardar`) to write; std::nullopt when cancelled. The
// chooser starts in `carpeta`, or the user's documents folder when empty, with `nombre` suggested.
// `filtro` as Qt's file dialogues take it ("Libros (*.xlsx)").
std::optional<QString> PideFichero(const QString& titulo, const QString& filtro, bool guardar,
                                   const QString& carpeta = {}, const QString& nombre = {});

namespace mensajes {

struct Mensaje {
    QString texto;
    QString titulo;
    Botones botones;
    Icono icono = Icono::Ninguno;
    Boton porDefecto = Boton::Ninguno;
    QString filtro;  // of a file question: the file types offered
};

// Test script: once `guion()` is on, MsgBox shows nothing, records each message and answers with the
// next queued button; with the queue empty, the box's default button, or Abort where the box offers it.
void guion(bool activo = true);
void responder(Boton respuesta);
// Answers of PideTexto and PideFichero, in order; std::nullopt answers Cancel. Unanswered questions are
// cancelled. Each question asked is recorded in preguntas() (the question as the text), apart from the
// message boxes of mostrados().
void responderTexto(std::optional<QString> respuesta);
void responderFichero(std::optional<QString> ruta);
const QList<Mensaje>& mostrados();
const QList<Mensaje>& preguntas();
QStringList textos();
int pitidos();
void limpiar();

// What puts the questions on screen. The UI library installs its dialogues at start; with none installed
// (a program without windows) a message box answers its default button, or Abort where it offers it, as an
// unscripted test does, and text and file questions are cancelled.
class Presentador {
public:
    virtual ~Presentador() = default;
    virtual Boton caja(const Mensaje& m) = 0;
    virtual std::optional<QString> texto(const QString& pregunta, const QString& titulo, const QString& inicial,
                                         bool oculto) = 0;
    // `inicio`: the folder to start in, with the suggested name when there is one.
    virtual std::optional<QString> fichero(const QString& titulo, const QString& filtro, bool guardar,
                                           const QString& inicio) = 0;
    virtual void pitido() = 0;
};
void ponPresentador(std::unique_ptr<Presentador> presentador);

}  // namespace mensajes
