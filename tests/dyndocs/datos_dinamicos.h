#pragma once
// The fixture document of the dynamic-document tests: templates, a grid frame with a value list and help,
// answers stored elsewhere in the project and dependent-line rules; the default properties are the shipped ones.
#include "core/conexion.h"

namespace datos_dinamicos {

inline const QString kProyecto = QStringLiteral("9901");
inline const QString kDocumento = QStringLiteral("TDIN");
inline const QString kUsuario = QStringLiteral("AUDITOR1");

void crear(Conexion& con);
void borrar(Conexion& con);

}  // namespace datos_dinamicos
