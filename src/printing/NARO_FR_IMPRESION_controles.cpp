#include "printing/NARO_FR_IMPRESION.h"

#include "core/ui/geometria.h"
#include "printing/ui/vista_previa.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace impresion;

namespace {

QRadioButton* opcion(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QRadioButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

QPushButton* boton(const char* nombre, const QString& texto, const QString& ayuda, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    return b;
}

// The desktop theme's picture for a tool, else the style's own; the zoom tools have no picture in the
// style and keep a short sign.
QIcon iconoHerramienta(const char* clave, const QStyle* estilo)
{
    struct Icono {
        const char* clave;
        const char* tema;
        QStyle::StandardPixmap estandar;
    };
    static const Icono iconos[] = {
        {"ABRIR", "document-open", QStyle::SP_DialogOpenButton},
        {"GUARDAR", "document-save", QStyle::SP_DialogSaveButton},
        {"IMPRIMIR", "document-print", QStyle::SP_FileIcon},
        {"PRIMERA", "go-first", QStyle::SP_MediaSkipBackward},
        {"PGUP", "go-previous", QStyle::SP_ArrowLeft},
        {"PGDN", "go-next", QStyle::SP_ArrowRight},
        {"ULTIMA", "go-last", QStyle::SP_MediaSkipForward},
        {"SALIR", "application-exit", QStyle::SP_DialogCloseButton},
    };
    for (const Icono& i : iconos)
        if (qstrcmp(i.clave, clave) == 0)
            return QIcon::fromTheme(QString::fromLatin1(i.tema), estilo->standardIcon(i.estandar));
    const bool mas = qstrcmp(clave, "ZOOM+") == 0;
    const QIcon delTema = QIcon::fromTheme(mas ? QStringLiteral("zoom-in") : QStringLiteral("zoom-out"));
    if (!delTema.isNull())
        return delTema;
    QPixmap signo(24, 24);
    signo.fill(Qt::transparent);
    QPainter p(&signo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(estilo->standardPalette().color(QPalette::ButtonText), 2.5));
    p.drawEllipse(QRectF(3, 3, 14, 14));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (mas)
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    return QIcon(signo);
}

}  // namespace

void NARO_FR_IMPRESION::crearControles()
{
    auto* raiz = new QVBoxLayout(this);
    crearBarra();
    raiz->addWidget(TBR_BARRA);

    auto* cuerpo = new QHBoxLayout;
    raiz->addLayout(cuerpo, 1);
    areaVista = new QScrollArea(this);
    VS = new VistaPrevia;
    areaVista->setWidget(VS);
    areaVista->setAlignment(Qt::AlignHCenter);
    cuerpo->addWidget(areaVista, 1);

    auto* lateral = new QVBoxLayout;
    cuerpo->addLayout(lateral);
    crearPaneles();
    for (QWidget* w : {static_cast<QWidget*>(PIC_Formato), static_cast<QWidget*>(PIC_Seleccion),
                       static_cast<QWidget*>(PIC_Opciones), PIC_Botones})
        lateral->addWidget(w);
    lateral->addStretch(1);
    conectar();
    resize(900, 700);
    // A preview of its own opens where the user left it, the first time maximised; one shown inside the
    // main window's area follows that area.
    if (!parentWidget())
        Restaura_Geometria(this, objectName());
}

void NARO_FR_IMPRESION::crearBarra()
{
    TBR_BARRA = new QToolBar(this);
    TBR_BARRA->setObjectName(QStringLiteral("TBR_BARRA"));
    // Pictures with the text as tool tip: as text the ten buttons are wider than a laptop's preview, and
    // the last ones ("Salir" among them) went into the overflow.
    TBR_BARRA->setToolButtonStyle(Qt::ToolButtonIconOnly);
    LB_PAGINA = new QLabel(this);
    LB_PAGINA->setObjectName(QStringLiteral("LB_PAGINA"));
    TBR_BARRA->addWidget(LB_PAGINA);
    const std::pair<const char*, QString> herramientas[] = {{"ABRIR", QStringLiteral("Cambiar nombre de fichero")},
                                                            {"GUARDAR", QStringLiteral("Grabar el documento")},
                                                            {"IMPRIMIR", QStringLiteral("Imprimir")},
                                                            {"PRIMERA", QStringLiteral("Primera Página")},
                                                            {"PGUP", QStringLiteral("Página anterior")},
                                                            {"PGDN", QStringLiteral("Página Siguiente")},
                                                            {"ULTIMA", QStringLiteral("Última página")},
                                                            {"ZOOM-", QStringLiteral("Zoom Menos (-)")},
                                                            {"ZOOM+", QStringLiteral("Zoom Mas (+)")},
                                                            {"SALIR", QStringLiteral("Salir")}};
    for (const auto& [clave, texto] : herramientas) {
        QAction* a = TBR_BARRA->addAction(iconoHerramienta(clave, style()), texto);
        a->setObjectName(QString::fromLatin1(clave));
        a->setToolTip(texto);
        const QString k = QString::fromLatin1(clave);
        connect(a, &QAction::triggered, this, [this, k] { TBR_BARRA_Click(k); });
    }
}

void NARO_FR_IMPRESION::crearPaneles()
{
    PIC_Formato = new QGroupBox(QStringLiteral("Formato fichero:"), this);
    PIC_Formato->setObjectName(QStringLiteral("PIC_Formato"));
    auto* lf = new QVBoxLayout(PIC_Formato);
    opt_VLM = opcion("opt_VLM", QStringLiteral(".VLM (Formato Velmo)"), PIC_Formato);
    opt_PDF = opcion("opt_PDF", QStringLiteral(".PDF (formato PDF)"), PIC_Formato);
    opt_Excel = opcion("opt_Excel", QStringLiteral(".XLSX (Formato Excel)"), PIC_Formato);
    opt_Ambos = opcion("opt_Ambos", QStringLiteral("Todos (todos los formatos)"), PIC_Formato);
    for (QRadioButton* b : {opt_VLM, opt_PDF, opt_Excel, opt_Ambos})
        lf->addWidget(b);
    opt_VLM->setChecked(true);

    PIC_Seleccion = new QGroupBox(QStringLiteral("Páginas a imprimir:"), this);
    PIC_Seleccion->setObjectName(QStringLiteral("PIC_Seleccion"));
    auto* ls = new QVBoxLayout(PIC_Seleccion);
    opt_Doc = opcion("opt_Doc", QStringLiteral("Todo"), PIC_Seleccion);
    opt_Pag_Act = opcion("opt_Pag_Act", QStringLiteral("Página actual"), PIC_Seleccion);
    opt_Hasta_Actual = opcion("opt_Hasta_Actual", QStringLiteral("Hasta la página actual"), PIC_Seleccion);
    opt_Hasta_Final = opcion("opt_Hasta_Final", QStringLiteral("Desde actual hasta final"), PIC_Seleccion);
    opt_Seleccion = opcion("opt_Seleccion", QStringLiteral("Selección:"), PIC_Seleccion);
    for (QRadioButton* b : {opt_Doc, opt_Pag_Act, opt_Hasta_Actual, opt_Hasta_Final, opt_Seleccion})
        ls->addWidget(b);
    opt_Doc->setChecked(true);
    auto* lr = new QHBoxLayout;
    LB_DESDE = new QLineEdit(PIC_Seleccion);
    LB_DESDE->setObjectName(QStringLiteral("LB_DESDE"));
    LB_HASTA = new QLineEdit(PIC_Seleccion);
    LB_HASTA->setObjectName(QStringLiteral("LB_HASTA"));
    lr->addWidget(LB_DESDE);
    lr->addWidget(LB_HASTA);
    ls->addLayout(lr);

    PIC_Opciones = new QGroupBox(QStringLiteral("Formato de impresión:"), this);
    PIC_Opciones->setObjectName(QStringLiteral("PIC_Opciones"));
    auto* lo = new QVBoxLayout(PIC_Opciones);
    const QString hojas[3] = {QStringLiteral("Una página por hoja"), QStringLiteral("Dos páginas por hoja (H)"),
                              QStringLiteral("Dos páginas por hoja (V)")};
    for (int i = 0; i < 3; ++i) {
        OP_DUPLEX[i] = new QRadioButton(hojas[i], PIC_Opciones);
        OP_DUPLEX[i]->setObjectName(QStringLiteral("OP_DUPLEX_%1").arg(i));
        lo->addWidget(OP_DUPLEX[i]);
    }
    OP_DUPLEX[0]->setChecked(true);

    PIC_Botones = new QWidget(this);
    auto* lb = new QVBoxLayout(PIC_Botones);
    CB_GUARDAR = boton("CB_GUARDAR", QStringLiteral("Guardar"),
                       QStringLiteral("Guarda el documento actual en el formato seleccionado"), PIC_Botones);
    CB_IMPRIMIR = boton("CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime el documento"), PIC_Botones);
    CB_CANCELAR = boton("CB_CANCELAR", QStringLiteral("Cancelar"),
                        QStringLiteral("Cancela la impresión/grabación del documento"), PIC_Botones);
    CB_MENU =
        boton("CB_MENU", QStringLiteral("Insertar"), QStringLiteral("Inserta documento en el índice"), PIC_Botones);
    for (QPushButton* b : {CB_GUARDAR, CB_IMPRIMIR, CB_MENU, CB_CANCELAR})
        lb->addWidget(b);
}

void NARO_FR_IMPRESION::conectar()
{
    CB_MENU->setEnabled(false);
    connect(opt_PDF, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CB_MENU->setEnabled(true);
    });
    connect(opt_Excel, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CB_MENU->setEnabled(true);
    });
    connect(opt_VLM, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CB_MENU->setEnabled(false);
    });
    connect(opt_Ambos, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CB_MENU->setEnabled(false);
    });
    connect(CB_GUARDAR, &QPushButton::clicked, this, &NARO_FR_IMPRESION::CB_GUARDAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_IMPRESION::CB_IMPRIMIR_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_IMPRESION::ocultarPaneles);
    connect(CB_MENU, &QPushButton::clicked, this, &NARO_FR_IMPRESION::CB_MENU_Click);
}
