#include "dyndocs/NARO_FR_AYUDA.h"

#include "platform/rtf/rtf.h"

#include <QTextEdit>
#include <QVBoxLayout>

NARO_FR_AYUDA::NARO_FR_AYUDA(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_AYUDA"));
    setWindowTitle(QStringLiteral("Ayuda"));
    RTF_AYUDA = new QTextEdit(this);
    RTF_AYUDA->setObjectName(QStringLiteral("RTF_AYUDA"));
    RTF_AYUDA->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(RTF_AYUDA);
    resize(480, 320);
}

void NARO_FR_AYUDA::muestraAyuda(const QString& texto)
{
    rtf::read(texto, *RTF_AYUDA->document());
}
