// The texts of a window a user reads as its words that are in fact a program's names: a table's or a
// field's name ("CODIGO", "PT_TESORERIA"), a form's name ("Form1", "NARO_FR_…"), a bare column number
// as a list's header ("1"). A short all-capital word is an abbreviation users know (NIF, ROAC, DC). A
// caption may show a value (a count, a year, a user's code), so there only the shapes no value takes
// count.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace nombres_internos {

inline bool esNombreInterno(const QString& texto, bool caption = false)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression identificador(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    static const QRegularExpression numero(QStringLiteral("^\\d+$"));
    static const QRegularExpression formulario(QStringLiteral("^Form\\d*$|NARO_[A-Z]|\\b[A-Z]+_[A-Z0-9_]+\\b"));
    if (formulario.match(t).hasMatch())
        return true;
    if (caption)
        return false;
    if (numero.match(t).hasMatch())
        return true;
    return identificador.match(t).hasMatch() && t.size() >= 5 && t != QLatin1String("VELMO");
}

// Where `ventana`'s title, its tabs, frames, captions and lists' headers show such a name, each as
// "where: text". Hidden controls and hidden columns are not read.
inline QStringList en(QWidget* ventana)
{
    QStringList hallados;
    const auto mira = [&](const QString& donde, const QString& texto, bool caption = false) {
        if (esNombreInterno(texto, caption))
            hallados << donde + QStringLiteral(": ") + texto;
    };
    const QString nombre = ventana->objectName();
    mira(nombre + QStringLiteral(" (título)"), ventana->windowTitle());
    const auto visible = [ventana](QWidget* w) { return w->isVisibleTo(ventana); };
    for (auto* l : ventana->findChildren<QLabel*>())
        if (visible(l) && l->textFormat() != Qt::RichText)
            mira(nombre + QLatin1Char('.') + l->objectName(), l->text(), true);
    for (auto* b : ventana->findChildren<QAbstractButton*>())
        if (visible(b))
            mira(nombre + QLatin1Char('.') + b->objectName(), b->text(), true);
    for (auto* g : ventana->findChildren<QGroupBox*>())
        if (visible(g))
            mira(nombre + QLatin1Char('.') + g->objectName(), g->title());
    for (auto* t : ventana->findChildren<QTabWidget*>())
        if (visible(t))
            for (int i = 0; i < t->count(); ++i)
                mira(nombre + QLatin1Char('.') + t->objectName(), t->tabText(i));
    for (auto* v : ventana->findChildren<QAbstractItemView*>()) {
        if (!visible(v) || !v->model())
            continue;
        QHeaderView* cabecera = nullptr;
        if (auto* tabla = qobject_cast<QTableView*>(v))
            cabecera = tabla->horizontalHeader();
        else if (auto* arbol = qobject_cast<QTreeView*>(v))
            cabecera = arbol->header();
        if (!cabecera || cabecera->isHidden())
            continue;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!cabecera->isSectionHidden(c) && cabecera->sectionSize(c) > 0)
                mira(nombre + QLatin1Char('.') + v->objectName() + QStringLiteral(" (cabecera)"),
                     v->model()->headerData(c, Qt::Horizontal).toString());
    }
    return hallados;
}

}  // namespace nombres_internos
