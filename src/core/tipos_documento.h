#pragma once
// The kinds of document the program opens from the database with the desktop's programs. A stored file is
// opened only when its name ends in one of them and its content is of that kind where the kind has a
// signature; Office documents that carry macros are refused. Anything else (a program, a launcher, a
// script, a name the desktop would read another way) is never handed to the desktop.
#include <QByteArray>
#include <QString>

namespace tipos_documento {

bool conocido(const QByteArray& contenido, const QString& nombre);

// Why the file is not opened, for the user: its name and the reason; empty when it is one of the kinds.
QString rechazo(const QByteArray& contenido, const QString& nombre);

}  // namespace tipos_documento
