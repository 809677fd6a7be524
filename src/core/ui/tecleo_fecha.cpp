#include "core/ui/tecleo_fecha.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

bool esSeparador(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool esModificador(int tecla)
{
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_AltGr ||
           tecla == Qt::Key_Meta;
}

}  // namespace

TecleoFecha::TecleoFecha(QDateEdit* fecha)
    : QObject(fecha)
    , fecha_(fecha)
{
}

namespace {

// Puts a watcher on each date box as the application first polishes it (before it is shown).
class InstaladorTecleoFecha : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Polish)
            if (auto* fecha = qobject_cast<QDateEdit*>(objeto))
                TecleoFecha::instala(fecha);
        return false;
    }
};

}  // namespace

QObject* TecleoFecha::instalaEnTodas(QCoreApplication& app)
{
    auto* instalador = new InstaladorTecleoFecha(&app);
    app.installEventFilter(instalador);
    return instalador;
}

void TecleoFecha::instala(QDateEdit* fecha)
{
    if (fecha->findChild<TecleoFecha*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    if (fecha->sectionCount() != 3 || fecha->sectionAt(0) != QDateTimeEdit::DaySection ||
        fecha->sectionAt(1) != QDateTimeEdit::MonthSection || fecha->sectionAt(2) != QDateTimeEdit::YearSection)
        return;
    auto* t = new TecleoFecha(fecha);
    fecha->installEventFilter(t);
    if (auto* linea = fecha->findChild<QLineEdit*>())
        linea->installEventFilter(t);
}

TecleoFecha::Lectura TecleoFecha::lee(const QString& tecleado, const QDate& base)
{
    QString partes[3];
    int i = 0;
    for (const QChar c : tecleado) {
        if (esSeparador(c)) {
            // A separator closes a part begun; right after a part that filled itself it is the one the
            // user writes by habit, and changes nothing.
            if (i < 2 && !partes[i].isEmpty())
                ++i;
            continue;
        }
        if (i < 2 && partes[i].size() == 2)
            ++i;
        if (i == 2 && partes[2].size() == 4)
            break;
        partes[i] += c;
    }
    Lectura l;
    l.siguiente = i < 2 ? (partes[i].size() < 2 ? i : i + 1) : (partes[2].size() == 4 ? 3 : 2);
    const int mes = partes[1].isEmpty() ? base.month() : partes[1].toInt();
    const int dia = partes[0].isEmpty() ? base.day() : partes[0].toInt();
    const int anio = partes[2].size() == 4 ? partes[2].toInt() : base.year();
    // A part already closed that no date can have is wrong now; one being typed ("0", "3") may still
    // become right.
    const bool diaCerrado = i > 0 || partes[0].size() == 2;
    const bool mesCerrado = i > 1 || partes[1].size() == 2;
    if ((diaCerrado && (dia < 1 || dia > 31)) || (mesCerrado && (mes < 1 || mes > 12)))
        return l;
    if (l.siguiente == 3) {
        l.fecha = QDate(anio, mes, dia);
        return l;
    }
    // While typing, the box shows the nearest date there is: the 31st typed over a June shows the 30th
    // until the month comes.
    const int mesVisto = qBound(1, mes, 12);
    l.fecha = QDate(anio, mesVisto, qBound(1, dia, QDate(anio, mesVisto, 1).daysInMonth()));
    return l;
}

void TecleoFecha::empieza()
{
    tecleado_.clear();
    antes_ = fecha_->date();
}

bool TecleoFecha::tecla(const QString& texto)
{
    if (tecleado_.isEmpty()) {
        antes_ = fecha_->date();
        // A separator before any digit is the box's own move to its next part.
        if (esSeparador(texto.at(0)))
            return false;
    } else if (!esSeparador(texto.at(0)) && lee(tecleado_, QDate::currentDate()).siguiente == 3) {
        // A digit after a whole date begins another one.
        empieza();
    }
    const QString tecleado = tecleado_ + texto;
    // An empty box (its lowest date, shown blank) is typed over today, so that the parts not typed yet
    // show a date of these years rather than the blank or the lowest year.
    const Lectura l = lee(tecleado, antes_ == fecha_->minimumDate() ? QDate::currentDate() : antes_);
    if (!l.fecha.isValid()) {
        QApplication::beep();
        if (l.siguiente == 3) {
            // A whole date that does not exist (30/02): the box goes back to its date, to be typed again.
            fecha_->setDate(antes_);
            empieza();
            fecha_->setSelectedSection(QDateTimeEdit::DaySection);
        }
        return true;
    }
    tecleado_ = tecleado;
    fecha_->setDate(l.fecha);
    static constexpr QDateTimeEdit::Section kParte[] = {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection,
                                                        QDateTimeEdit::YearSection, QDateTimeEdit::YearSection};
    fecha_->setSelectedSection(kParte[l.siguiente]);
    return true;
}

bool TecleoFecha::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QString texto = k->text();
        const bool cifraOSeparador = texto.size() == 1 && (texto.at(0).isDigit() || esSeparador(texto.at(0))) &&
                                     !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (cifraOSeparador && fecha_->isEnabled() && !fecha_->isReadOnly())
            return tecla(texto);
        if (!esModificador(k->key()))
            empieza();
        break;
    }
    case QEvent::FocusIn:
        empieza();
        // A click leaves the cursor where it fell; the day is shown chosen, as when the box is reached
        // with the tab key, because a typed date fills it from the day.
        if (objeto == fecha_ && static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, fecha_, [f = fecha_] {
                if (f->hasFocus())
                    f->setSelectedSection(QDateTimeEdit::DaySection);
            });
        break;
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        empieza();
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}
