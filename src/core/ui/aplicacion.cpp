#include "core/ui/aplicacion.h"

#include "core/conexion.h"
#include "core/dialogos_hoja.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/salida.h"
#include "core/ui/presentador_mensajes.h"
#include "core/ui/tecleo_fecha.h"

#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace {

int& conLocaleDelSistemaEspanol(int& argc)
{
    Pon_Locale_Del_Sistema_Espanol();
    return argc;
}

}  // namespace

AplicacionVelmo::AplicacionVelmo(int& argc, char** argv)
    : QApplication(conLocaleDelSistemaEspanol(argc), argv)
{
    setApplicationName("VELMO");
    instalarPresentadorMensajes();
    Pon_Fin_Programa([] {
        G_Conexion.cerrar();
        std::exit(Estado_Salida());
    });
    Pon_Idioma_Espanol(*this);
    // Pictures of the Debian icon theme (adwaita-icon-theme) where the desktop names none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    setWindowIcon(Icono_Programa());
    Conecta_Dialogos_Hoja();
    // Every date box takes a date typed whole, day first, however the user entered it.
    TecleoFecha::instalaEnTodas(*this);
}

bool AplicacionVelmo::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const Abortar&) {
        Fin_Programa();
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), Boton::Aceptar, Icono::Critico);
        Fin_Programa();
    }
    return false;
}

QTranslator* Carga_Traduccion_Qt(QCoreApplication& app)
{
    // Qt's own texts (standard buttons, file and print dialogues) in Spanish, as every other text.
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return nullptr;
    }
    return t;
}

namespace {

// Texts of Qt's file dialogue that its Spanish translation (Qt 6.4) does not carry: the kind of a folder,
// a drive or a link in the file list.
class TraduccionComplementaria : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char* desambiguacion, int n) const override
    {
        Q_UNUSED(desambiguacion);
        Q_UNUSED(n);
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> kTextos[] = {
            {"Drive", "Unidad"}, {"Folder", "Carpeta"},          {"File Folder", "Carpeta de archivos"},
            {"Alias", "Alias"},  {"Shortcut", "Acceso directo"}, {"Unknown", "Desconocido"}};
        for (const auto& [ingles, espanol] : kTextos)
            if (qstrcmp(texto, ingles) == 0)
                return QString::fromUtf8(espanol);
        return {};
    }
};

}  // namespace

void Pon_Idioma_Espanol(QCoreApplication& app)
{
    // Dates, month and day names and numbers of Qt's own dialogues and calendars, whatever the
    // machine's locale (often C on a server or a fresh desktop).
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    Carga_Traduccion_Qt(app);
    auto* complemento = new TraduccionComplementaria(&app);
    QCoreApplication::installTranslator(complemento);
}

void Pon_Locale_Del_Sistema_Espanol()
{
    // Qt formats a few texts with the machine's locale instead of the default one: the dates and sizes
    // of its file dialogue's list. It reads that locale from the environment once, the first time it is
    // asked, so it is asked here under a Spanish environment, which is then given back as it was: the C
    // library (which QApplication sets from the environment afterwards) and the programs this one starts
    // keep the machine's settings, and numbers are read as before.
    const bool habia = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray antes = qgetenv("LC_ALL");
    qputenv("LC_ALL", "es_ES.UTF-8");
    (void)QLocale::system();
    if (habia)
        qputenv("LC_ALL", antes);
    else
        qunsetenv("LC_ALL");
}

QIcon Icono_Programa()
{
    QIcon icono;
    for (int lado : {16, 32, 48, 64, 128}) {
        QPixmap p(lado, lado);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0, 64, 64));
        pintor.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
        QFont letra(QStringLiteral("DejaVu Sans"));
        letra.setBold(true);
        letra.setPixelSize(lado * 3 / 4);
        pintor.setFont(letra);
        pintor.setPen(Qt::white);
        pintor.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("V"));
        icono.addPixmap(p);
    }
    return icono;
}
