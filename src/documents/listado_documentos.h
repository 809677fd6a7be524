#pragma once
// The list of every document of the open project: reference, name, type, folder, state and
// original/copy mark, and in the first view the sign-offs. Read only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class Conexion;

namespace listado_documentos {

inline const QString kTodos = QStringLiteral("XXX");

// "XXX" "TODOS", then every document type (ID, name) in the server's order.
QList<std::pair<QString, QString>> tipos(Conexion& con);

QString textoEstado(const QVariant& estado);      // 0 1 2 4 by name; any other value or NULL ""
QString textoOriginal(const QVariant& original);  // 0 "Original", 1 "Copia"; else ""

// The rows of the project's documents of type `tipo` ("XXX": all): ID, reference, name, type, folder,
// state and mark decoded, and with `conFirmas` the preparer's and reviewer's initials and dates
// (dd/mm/yyyy). A document whose type or folder is not in the tables is not listed. The load view
// (`conFirmas`) is ordered by reference unless `parametroMenu` (the menu entry's stored text: further
// conditions and an order of its own) is given; the type view comes in the server's order.
QList<QStringList> filas(Conexion& con, int proyecto, const QString& tipo, bool conFirmas,
                         const QString& parametroMenu = {});

}  // namespace listado_documentos
