#include "core/ui/presentador_mensajes.h"

#include "core/mensajes.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <utility>

namespace {

// Our buttons and the dialogue's.
constexpr std::pair<Boton, QMessageBox::StandardButton> kBotonesQt[] = {
    {Boton::Aceptar, QMessageBox::Ok},
    {Boton::Si, QMessageBox::Yes},
    {Boton::No, QMessageBox::No},
    {Boton::Abortar, QMessageBox::Abort},
    {Boton::Reintentar, QMessageBox::Retry},
    {Boton::Ignorar, QMessageBox::Ignore},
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

QMessageBox::Icon iconoQt(Icono i)
{
    switch (i) {
        case Icono::Critico:
            return QMessageBox::Critical;
        case Icono::Pregunta:
            return QMessageBox::Question;
        case Icono::Exclamacion:
            return QMessageBox::Warning;
        case Icono::Informacion:
            return QMessageBox::Information;
        case Icono::Ninguno:
            break;
    }
    return QMessageBox::NoIcon;
}

class PresentadorQt : public mensajes::Presentador {
public:
    Boton caja(const mensajes::Mensaje& m) override
    {
        QMessageBox caja(iconoQt(m.icono), m.titulo, m.texto, botonesQt(m.botones), QApplication::activeWindow());
        caja.setDefaultButton(botonQt(m.porDefecto));
        // A short text makes a box narrower than its title, which the window manager then cuts: the box is
        // made at least as wide as the title and the frame's buttons.
        if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout()))
            rejilla->addItem(new QSpacerItem(caja.fontMetrics().horizontalAdvance(m.titulo) + 120, 0,
                                             QSizePolicy::Minimum, QSizePolicy::Fixed),
                             rejilla->rowCount(), 0, 1, rejilla->columnCount());
        return botonNuestro(caja.exec());
    }

    std::optional<QString> texto(const QString& pregunta, const QString& titulo, const QString& inicial,
                                 bool oculto) override
    {
        QInputDialog d(QApplication::activeWindow());
        d.setWindowTitle(titulo);
        d.setLabelText(pregunta);
        d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
        d.setTextValue(inicial);
        // Wide enough for the whole title beside the frame's icon and buttons: a narrow question would
        // otherwise cut the title short.
        if (auto* campo = d.findChild<QLineEdit*>())
            campo->setMinimumWidth(d.fontMetrics().horizontalAdvance(titulo) * 5 / 4 + 100);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.textValue();
    }

    std::optional<QString> fichero(const QString& titulo, const QString& filtro, bool guardar,
                                   const QString& inicio) override
    {
        QWidget* padre = QApplication::activeWindow();
        QFileDialog d(padre, titulo, inicio, filtro);
        d.setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Wide enough for the list's name, size, type and date columns whole (Qt opens it at about
        // 620 pixels, cutting them), within the screen.
        if (const QScreen* pantalla = padre ? padre->screen() : QGuiApplication::primaryScreen()) {
            const QRect libre = pantalla->availableGeometry();
            d.resize(std::min(libre.width() * 9 / 10, std::max(d.sizeHint().width(), 960)),
                     std::min(libre.height() * 9 / 10, std::max(d.sizeHint().height(), 540)));
        }
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().constFirst().isEmpty())
            return std::nullopt;
        return d.selectedFiles().constFirst();
    }

    void pitido() override { QApplication::beep(); }
};

}  // namespace

void instalarPresentadorMensajes()
{
    mensajes::ponPresentador(std::make_unique<PresentadorQt>());
}
