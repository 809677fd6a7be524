#pragma once
// Screen capture to a picture file in the export folder, and a new mail message with the capture
// attached through the desktop's mail program (xdg-email). Without a mail program the user is told
// where the capture was saved.
#include <QDateTime>
#include <QString>

class QWidget;

// Shows a new mail message, unsent, with the capture of `ventana` attached: the subject "Asunto del mensaje",
// the body "Cuerpo del mensaje" and `destinatario` both as recipient and as copy (a blank recipient is left
// for the user to fill). Without a mail program, when it cannot be started or when it ends with an error
// (xdg-email finding no mail program), one information message names the capture file instead.
void OutLook_Captura(const QString& destinatario, QWidget* ventana);

// Captures the window of `ventana` (the whole primary screen when null) into G_Path_Exportacion, named
// after the current minute (captures of one minute replace each other), and returns the file's path. A
// capture or a save that fails goes to the error handler under "Captura_Screen"; when the handler lets the
// caller go on the result is empty.
QString Captura_Screen(QWidget* ventana);

namespace captura {
// "CAP_" + ddMMyy + "_" + hhmm (24 hours) + ".png".
QString nombreFichero(const QDateTime& momento);
// The notice shown when no mail program can take the capture.
QString avisoSinCorreo(const QString& fichero);
// The desktop's mail program: xdg-email found in PATH unless another was set; empty when there is none.
QString programaCorreo();
void ponProgramaCorreo(const QString& programa);  // tests and installations without xdg-utils
}  // namespace captura
