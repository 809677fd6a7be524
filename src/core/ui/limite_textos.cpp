#include "core/ui/limite_textos.h"

#include "core/conexion.h"
#include "core/longitud_columnas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
void limita(QWidget* w, int largo)
{
    if (!w || largo <= 0)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (auto* linea = qobject_cast<QLineEdit*>(w)) {
        linea->setMaxLength(std::min(linea->maxLength(), largo));
        return;
    }
    if (auto* texto = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(texto, &QPlainTextEdit::textChanged, texto, [texto, largo] {
            const QString t = texto->toPlainText();
            if (t.size() <= largo)
                return;
            const QSignalBlocker b(texto);
            texto->setPlainText(t.left(largo));
            texto->moveCursor(QTextCursor::End);
        });
    }
}
}  // namespace

void Limita_Textos(const QString& tabla, const QList<QPair<QWidget*, QString>>& campos)
{
    const QHash<QString, int> largos = longitud_columnas::deTabla(G_Conexion, tabla);
    for (const auto& [control, columna] : campos)
        limita(control, largos.value(columna.toUpper()));
}

void Limita_Textos(QWidget* raiz, const QString& tabla)
{
    if (!raiz)
        return;
    const QHash<QString, int> largos = longitud_columnas::deTabla(G_Conexion, tabla);
    for (QLineEdit* linea : raiz->findChildren<QLineEdit*>()) {
        const QString nombre = linea->objectName();
        if (nombre.startsWith(QLatin1String("TB_"), Qt::CaseInsensitive))
            limita(linea, largos.value(nombre.mid(3).toUpper()));
    }
}
