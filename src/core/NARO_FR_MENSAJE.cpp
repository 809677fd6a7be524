#include "core/NARO_FR_MENSAJE.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// 200 twips around the text, 100 twips from the screen's top and right edges, at 96 dots per inch.
constexpr int kMargenTexto = 13;
constexpr int kMargenPantalla = 7;
}  // namespace

NARO_FR_MENSAJE::NARO_FR_MENSAJE(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_MENSAJE"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    PN_TEXTO = new QLabel(this);
    PN_TEXTO->setObjectName(QStringLiteral("PN_TEXTO"));
    PN_TEXTO->setAlignment(Qt::AlignCenter);
    PN_TEXTO->setAutoFillBackground(true);
    capa->addWidget(PN_TEXTO);
}

void NARO_FR_MENSAJE::Ver_Ventana(int& modo, const QString& texto, const QVariant&, const QColor& color)
{
    if (modo != -1) {
        if (instancia_) {
            instancia_->Descargar();
            delete instancia_;
        }
        return;
    }
    if (!instancia_)
        instancia_ = new NARO_FR_MENSAJE;
    NARO_FR_MENSAJE* v = instancia_;
    v->PN_TEXTO->setText(texto);
    QPalette p = v->PN_TEXTO->palette();
    p.setColor(QPalette::Window, color);
    v->PN_TEXTO->setPalette(p);
    const QSize medida = v->PN_TEXTO->fontMetrics().size(0, texto);
    v->setFixedSize(medida.width() + 2 * kMargenTexto, medida.height() + 2 * kMargenTexto);
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
    v->move(area.right() + 1 - v->width() - kMargenPantalla, area.top() + kMargenPantalla);
    v->show();
}
