#pragma once
// Controls of the entry windows made as the windows name them: the object name is the control's name.
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace asientos_controles {
QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda);
QLineEdit* caja(QWidget* padre, const char* nombre, bool soloLectura);
}  // namespace asientos_controles
