#pragma once
// The program's QApplication: the event-loop boundary of the error convention. An Abortar that
// reaches it (the user chose Abort, or a fatal condition) ends the program as the handler says;
// any other exception escaping an event handler is reported and ends it too, never silently.
#include <QApplication>
#include <QIcon>

class QTranslator;

class AplicacionVelmo : public QApplication {
public:
    AplicacionVelmo(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// Installs Qt's Spanish translation (package qt6-translations-l10n) so that standard buttons and
// dialogues speak Spanish; the installed translator (owned by `app`), or nullptr when it is not
// installed and Qt's English texts stay.
QTranslator* Carga_Traduccion_Qt(QCoreApplication& app);

// The program speaks Spanish whatever the machine's locale: Spanish (Spain) as the default locale, Qt's
// translation and the few texts of Qt's file dialogue that translation lacks.
void Pon_Idioma_Espanol(QCoreApplication& app);

// Qt's idea of the machine's locale (the dates and sizes of its file dialogue's list) in Spanish, leaving
// the environment and the C library's locale as they are. Acts only before Qt first reads that locale,
// which QApplication does: AplicacionVelmo calls it first.
void Pon_Locale_Del_Sistema_Espanol();

// The program's own picture: windows and the desktop's task bar show it.
QIcon Icono_Programa();
