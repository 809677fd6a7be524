#pragma once
// A date box that takes a date typed whole, day first ("31122023", "31/12/2023", "3/6/2023"), however the
// user entered it: by the tab key, a click on any of its parts, a double-click that selected one part, or
// after selecting all of it. The digits are gathered and the box shows the date they spell at each key;
// a part not typed yet keeps the box's value. The arrow keys and the calendar keep working by parts.
#include <QDate>
#include <QObject>
#include <QString>

class QCoreApplication;
class QDateEdit;

class TecleoFecha : public QObject {
    Q_OBJECT
public:
    // Watches the box (and its text line) for its whole life; the box owns the watcher. A box already
    // watched, or one whose parts are not day, month and year in that order (a time, a month alone), is
    // left as it is.
    static void instala(QDateEdit* fecha);
    // Watches every such date box of the program as it is first shown, wherever it is made; the
    // application owns the returned installer (deleting it stops watching new boxes).
    static QObject* instalaEnTodas(QCoreApplication& app);

    // The date that the typed text spells over the box's date `base`, and the part the next key fills
    // (0 day, 1 month, 2 year; 3 when the date is complete). An invalid date when the text gives a day or
    // month that cannot be (a 13th month, a 30th of February).
    struct Lectura {
        QDate fecha;
        int siguiente = 0;
    };
    static Lectura lee(const QString& tecleado, const QDate& base);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit TecleoFecha(QDateEdit* fecha);
    void empieza();
    bool tecla(const QString& texto);

    QDateEdit* fecha_;
    QString tecleado_;  // the digits and separators typed since the box was entered or last touched
    QDate antes_;       // the box's date when the typing began
};
