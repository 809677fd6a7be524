#include "core/ui/ventana.h"

#include "core/descarte.h"
#include "core/mensajes.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimeEdit>

namespace {

// The line edit inside an editable combo or a spin box is part of that control, not a field.
bool esInterno(const QWidget* w)
{
    const QWidget* padre = w->parentWidget();
    return qobject_cast<const QLineEdit*>(w) && padre &&
           (qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre));
}

// The edit window whose field `w` is. A cell editor of a grid or list belongs to that view, which keeps
// Enter and the arrows for its own editing, so it has none.
Ventana* ventanaDe(QWidget* w)
{
    for (QWidget* c = w; c; c = c->parentWidget()) {
        if (auto* v = qobject_cast<Ventana*>(c))
            return v;
        if (c != w && qobject_cast<QAbstractItemView*>(c))
            return nullptr;
        if (c->isWindow())
            break;
    }
    return nullptr;
}

// The widget the user's input being handled now (a key, a click, a wheel turn, a drop) went to. A field's
// value that changes while it is handled changed by the user's hand; a value the program writes (a load)
// changes outside it. It is forgotten once the event loop has handled the events waiting with it.
QPointer<QWidget> g_entrada;
bool g_olvidoPendiente = false;

bool esEntrada(QEvent::Type t)
{
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:  // Space checks a check box on release
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
    }
}

void anotaEntrada(QWidget* destino)
{
    g_entrada = destino;
    if (g_olvidoPendiente)
        return;
    g_olvidoPendiente = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            g_olvidoPendiente = false;
            g_entrada = nullptr;
        },
        Qt::QueuedConnection);
}

// True while the user's input goes to `campo` or to something it holds (its popup list or calendar, a
// cell editor, a context menu), across window boundaries.
bool entradaEn(const QWidget* campo)
{
    for (const QWidget* w = g_entrada; w; w = w->parentWidget())
        if (w == campo)
            return true;
    return false;
}

// One filter for the whole program: keys reach the focused field before the field handles them, so
// that Up/Down in a combo or a date move between fields instead of stepping the value. It also notes
// where the user's input goes (g_entrada).
class FiltroSaltaCampo : public QObject {
public:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (!objeto->isWidgetType() || !esEntrada(evento->type()))
            return false;
        anotaEntrada(static_cast<QWidget*>(objeto));
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* control = static_cast<QWidget*>(objeto);
        Ventana* v = ventanaDe(control);
        return v && v->SaltaCampo(static_cast<QKeyEvent*>(evento), control);
    }
};

void instalaFiltro()
{
    static FiltroSaltaCampo* filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new FiltroSaltaCampo;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
}

QString nombreDe(QWidget* control)
{
    if (control->objectName().isEmpty())  // an unnamed field would leave an entry no one can remove
        control->setObjectName(QStringLiteral("campo_%1").arg(reinterpret_cast<quintptr>(control), 0, 16));
    return control->objectName();
}

void pintaCampo(QWidget* control, const QColor& color)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    if (qobject_cast<QComboBox*>(control))
        p.setColor(QPalette::Button, color);  // a closed non-editable combo paints its button role
    control->setPalette(p);
}

bool esTexto(const QWidget* c)
{
    return (qobject_cast<const QLineEdit*>(c) && !esInterno(c)) || qobject_cast<const QPlainTextEdit*>(c) ||
           qobject_cast<const QComboBox*>(c);
}

QString textoCampo(const QWidget* c)
{
    return ventana::valorMostrado(c).toString();
}

QWidget* siguienteCampo(QWidget* ventana, QWidget* desde, bool adelante)
{
    QWidget* w = desde;
    for (;;) {
        w = adelante ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == desde)
            return nullptr;
        if (ventana->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->isEnabled() && w->isVisibleTo(ventana))
            return w;
    }
}

}  // namespace

Ventana::Ventana(QWidget* parent)
    : QWidget(parent)
{
    instalaFiltro();
}

Ventana::~Ventana() = default;

bool Ventana::preguntaCierre()
{
    if (VPF_SEMAFORO.isEmpty())
        return true;
    // Yes discards the changes, so Enter keeps them
    return MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Ninguno,
                  QCoreApplication::applicationName(), Boton::No) == Boton::Si;
}

bool Ventana::Cerrar_Ventana_Pregunta()
{
    if (!preguntaCierre())
        return false;
    cierreDecidido_ = true;
    const QPointer<Ventana> yo(this);
    const bool cerrada = close();
    if (yo)
        cierreDecidido_ = false;
    return cerrada;
}

void Ventana::Sigue_Ediciones(QWidget* raiz)
{
    sigueEdiciones(raiz ? raiz : this, this, [this] { Marca_Edicion(); });
}

// One entry for every edit made outside the loaded-value comparison; it stays until the window is saved,
// loaded again or its work discarded.
void Ventana::Marca_Edicion()
{
    static const QString kEntrada = QStringLiteral("$EDICION$#");
    if (!VPF_SEMAFORO.contains(kEntrada))
        VPF_SEMAFORO += kEntrada;
    pintaGrabar();
}

void Ventana::Sin_Cambios()
{
    VPF_SEMAFORO.clear();
    pintaGrabar();
}

bool Ventana::Confirma_Salida(const QString& accion)
{
    if (!Hay_Cambios())
        return true;
    if (!Confirma_Descarte(true, accion))
        return false;
    Sin_Cambios();
    return true;
}

void Ventana::Descargar()
{
    cierreDecidido_ = true;
    const QPointer<Ventana> yo(this);
    close();
    if (yo)
        cierreDecidido_ = false;
}

// Every close of the window (its title-bar button included) asks unless the caller already decided.
void Ventana::closeEvent(QCloseEvent* evento)
{
    if (cierreDecidido_ || preguntaCierre())
        evento->accept();
    else
        evento->ignore();
}

void Ventana::CARGA_TAG()
{
    for (QWidget* c : findChildren<QWidget*>()) {
        if (esInterno(c))
            continue;
        const QVariant valor = ventana::valorMostrado(c);
        if (valor.isNull())
            continue;
        c->setProperty(kPropiedadTag, valor.toString());
        if (esTexto(c) && ventana::colorCampo(c) == kColorCampoCambiado)
            pintaCampo(c, ventana::colorCampoNormal(c));
    }
    VPF_SEMAFORO.clear();
    pintaGrabar();
}

// The button always follows the list, so it shows unsaved changes from the first changed field of any
// kind until the last one returns to its loaded value.
void Ventana::Marca_Cambio(QWidget* control)
{
    if (!control)
        return;
    QString actual;
    QString cargado = control->property(kPropiedadTag).toString();
    const bool fecha = qobject_cast<QDateTimeEdit*>(control) != nullptr;
    if (fecha) {
        actual = textoCampo(control).trimmed();
        cargado = cargado.trimmed();
    } else if (esTexto(control)) {
        actual = textoCampo(control);
    } else {
        return;
    }
    const QString nombre = nombreDe(control);
    const QString delimitado = QLatin1Char('$') + nombre + QLatin1Char('$');
    if (actual != cargado) {
        if (!fecha)
            pintaCampo(control, kColorCampoCambiado);
        if (!VPF_SEMAFORO.contains(delimitado))
            VPF_SEMAFORO += delimitado + QLatin1Char('#');
    } else {
        if (!fecha)
            pintaCampo(control, ventana::colorCampoNormal(control));
        quitaDeLista(nombre);
    }
    pintaGrabar();
}

// Rebuilds the list without the entry of `nombre`; an entry is "$NAME$" and each is followed by "#".
void Ventana::quitaDeLista(const QString& nombre)
{
    if (!VPF_SEMAFORO.contains(QLatin1Char('$') + nombre + QLatin1Char('$')))
        return;
    QStringList entradas = VPF_SEMAFORO.split(QLatin1Char('#'));
    entradas.removeLast();  // the empty text after the final "#" is no entry
    QString nueva;
    for (const QString& e : entradas) {
        const QString n = e.mid(1, e.size() - 2);
        if (!n.isEmpty() && n != nombre)
            nueva += e + QLatin1Char('#');
    }
    VPF_SEMAFORO = nueva;
}

void Ventana::Muestra_Cambios()
{
    pintaGrabar();
}

QAbstractButton* Ventana::botonGrabar() const
{
    return findChild<QAbstractButton*>(QStringLiteral("CB_GRABAR"));
}

QColor Ventana::colorGrabar() const
{
    const QAbstractButton* b = botonGrabar();
    return b ? b->property(kPropiedadGradiente).value<QColor>() : QColor();
}

void Ventana::pintaGrabar()
{
    QAbstractButton* b = botonGrabar();
    if (!b)
        return;
    const QColor fin = VPF_SEMAFORO.isEmpty() ? kColorGrabarSinCambios : kColorGrabarConCambios;
    b->setProperty(kPropiedadGradiente, fin);
    const QColor inicio = fin.lighter(180);
    b->setStyleSheet(QStringLiteral("QAbstractButton { color: white; border: 1px solid #404040; border-radius: 3px;"
                                    " padding: 3px 12px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                    " stop:0 %1, stop:1 %2); }")
                         .arg(inicio.name(), fin.name()));
}

void Ventana::Sigue_Cambios(QWidget* control)
{
    if (!control) {
        for (QWidget* c : findChildren<QWidget*>())
            if (!esInterno(c) && (esTexto(c) || qobject_cast<QDateTimeEdit*>(c)))
                Sigue_Cambios(c);
        return;
    }
    if (control->property("_sigueCambios").toBool())
        return;
    control->setProperty("_sigueCambios", true);
    auto marca = [this, control] { Marca_Cambio(control); };
    if (auto* e = qobject_cast<QLineEdit*>(control))
        connect(e, &QLineEdit::textChanged, this, marca);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(control))
        connect(t, &QPlainTextEdit::textChanged, this, marca);
    else if (auto* cb = qobject_cast<QComboBox*>(control))
        connect(cb, &QComboBox::currentTextChanged, this, marca);
    else if (auto* d = qobject_cast<QDateTimeEdit*>(control))
        connect(d, &QDateTimeEdit::dateTimeChanged, this, marca);
}

bool Ventana::ControlValido(const QWidget* c)
{
    if (!c)
        return false;
    if (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c))
        return true;
    if (qobject_cast<const QAbstractButton*>(c))
        return false;  // Enter presses the button
    // Multi-line text, grids and trees keep Enter and the arrows for their own editing and movement.
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
           qobject_cast<const QAbstractSpinBox*>(c);
}

bool Ventana::SaltaCampo(QKeyEvent* tecla, QWidget* control)
{
    if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    bool adelante;
    switch (tecla->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            adelante = true;
            break;
        case Qt::Key_Up:
            adelante = false;
            break;
        default:
            return false;
    }
    if (auto* boton = qobject_cast<QPushButton*>(control);
        boton && tecla->key() != Qt::Key_Up && tecla->key() != Qt::Key_Down) {
        boton->click();  // Enter presses a focused button, inside a dialog or not
        return true;
    }
    if (!ControlValido(control) || esInterno(control))
        return false;
    if (QWidget* destino = siguienteCampo(this, control, adelante))
        destino->setFocus(adelante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Ventana::Pinta_Fondo(int& longitud)
{
    QPalette p = palette();
    p.setColor(backgroundRole(), Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    if (longitud == 0)
        longitud = 20;
    longitudFondo_ = longitud;
    update();
}

void Ventana::paintEvent(QPaintEvent* evento)
{
    if (longitudFondo_ <= 0) {
        QWidget::paintEvent(evento);
        return;
    }
    // 86 bands from RGB(170, 170, 255) down to white; the band height makes length 10 cover the whole
    // window and length 20 about half of it.
    const int banda = qRound(height() / (longitudFondo_ / 10.0) / 85.0);
    QPainter pintor(this);
    int y = 0;
    for (int i = 0; i <= 85 && y < height(); ++i) {
        pintor.fillRect(0, y, width(), banda + 1, QColor(170 + i, 170 + i, 255));
        y += banda + 1;
    }
}

namespace {

bool excluido(const QWidget* w, const QWidget* raiz)
{
    for (const QWidget* c = w; c; c = c->parentWidget()) {
        if (c->property(kPropiedadSinCambios).toBool())
            return true;
        if (c == raiz)
            break;
    }
    return false;
}

// A change of `campo`'s value: an edit when the user's input is going to that field.
template <class Senal, class Emisor>
void alCambiarAMano(Emisor* emisor, Senal senal, QWidget* campo, QObject* receptor, const std::function<void()>& marca)
{
    QObject::connect(emisor, senal, receptor, [campo, marca] {
        if (entradaEn(campo))
            marca();
    });
}

// The user's own edits of a field: the signals Qt emits only for them where it has such signals (typed or
// pasted text, a list's choice, a click on a check box, a cell committed, an editing step of a document),
// and for the others a change while the user's input goes to the field.
void sigueCampo(QWidget* c, QObject* receptor, const std::function<void()>& marca)
{
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        QObject::connect(e, &QLineEdit::textEdited, receptor, marca);  // typed, deleted, pasted, dropped
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) {
        QObject::connect(t->document(), &QTextDocument::undoCommandAdded, receptor, marca);
        alCambiarAMano(t, &QPlainTextEdit::textChanged, c, receptor, marca);
    } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
        // Typing, pasting, a drop and a format or alignment set through the cursor are editing steps.
        QObject::connect(t->document(), &QTextDocument::undoCommandAdded, receptor, marca);
        alCambiarAMano(t, &QTextEdit::textChanged, c, receptor, marca);
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        QObject::connect(cb, &QComboBox::activated, receptor, marca);  // chosen by mouse, key or wheel
        if (QLineEdit* e = cb->lineEdit())
            QObject::connect(e, &QLineEdit::textEdited, receptor, marca);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(c)) {
        alCambiarAMano(d, &QDateTimeEdit::dateTimeChanged, c, receptor, marca);
    } else if (auto* n = qobject_cast<QSpinBox*>(c)) {
        alCambiarAMano(n, &QSpinBox::textChanged, c, receptor, marca);
    } else if (auto* n = qobject_cast<QDoubleSpinBox*>(c)) {
        alCambiarAMano(n, &QDoubleSpinBox::textChanged, c, receptor, marca);
    } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        if (b->isCheckable())
            QObject::connect(b, &QAbstractButton::clicked, receptor, marca);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->editTriggers() != QAbstractItemView::NoEditTriggers) {
        // A list the user only chooses from holds no typed work.
        if (v->itemDelegate())
            QObject::connect(v->itemDelegate(), &QAbstractItemDelegate::commitData, receptor, marca);
        if (QAbstractItemModel* m = v->model())
            alCambiarAMano(m, &QAbstractItemModel::dataChanged, c, receptor, marca);  // a check box in a cell
    }
}

}  // namespace

void sigueEdiciones(QWidget* raiz, QObject* receptor, const std::function<void()>& marca)
{
    instalaFiltro();
    QList<QWidget*> campos = raiz->findChildren<QWidget*>();
    campos.prepend(raiz);
    const QByteArray clave = "_sigueEdiciones_" + QByteArray::number(reinterpret_cast<quintptr>(receptor), 16);
    for (QWidget* c : campos) {
        if (esInterno(c) || c->property(clave.constData()).toBool() || excluido(c, raiz))
            continue;
        c->setProperty(clave.constData(), true);
        sigueCampo(c, receptor, marca);
    }
}

namespace ventana {

bool entradaDelUsuario(const QWidget* control)
{
    return entradaEn(control);
}

QColor colorCampoNormal(const QWidget* control)
{
    return QApplication::palette(control).color(QPalette::Base);
}

QColor colorCampo(const QWidget* control)
{
    return control->palette().color(QPalette::Base);
}

QVariant valorMostrado(const QWidget* c)
{
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return e->text();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(c))
        return t->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(c))
        return l->text();
    if (auto* cb = qobject_cast<const QComboBox*>(c))
        return cb->currentText();
    if (auto* d = qobject_cast<const QDateEdit*>(c))
        return d->date().toString(Qt::ISODate);
    if (auto* h = qobject_cast<const QTimeEdit*>(c))
        return h->time().toString(Qt::ISODate);
    if (auto* dt = qobject_cast<const QDateTimeEdit*>(c))
        return dt->dateTime().toString(Qt::ISODate);
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
        return b->text();
    return {};
}

}  // namespace ventana
