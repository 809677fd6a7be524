#include "dyndocs/NARO_FR_PARRAFOS.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "dyndocs/afectados.h"
#include "dyndocs/almacen_parrafos.h"
#include "dyndocs/impresion_parrafo.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/grid.h"
#include "printing/ui/impresion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kNombreVentanaParrafos = QStringLiteral("NARO_FR_PARRAFOS");
const char* const kParrafosTextoCargado = "textoCargado";

// Gives the whole text of a box, and what is typed into it, the font and look of the default properties.
void parrafosFormatea(QTextEdit* t, const FormatoControl& f)
{
    if (f.vacio())
        return;
    QTextCharFormat car;
    if (f.negrita)
        car.setFontWeight(*f.negrita ? QFont::Bold : QFont::Normal);
    if (f.cursiva)
        car.setFontItalic(*f.cursiva);
    if (f.subrayado)
        car.setFontUnderline(*f.subrayado);
    if (!f.fuente.isEmpty())
        car.setFontFamilies({f.fuente});
    if (f.puntos > 0)
        car.setFontPointSize(f.puntos);
    if (f.color)
        car.setForeground(*f.color);
    QTextCursor todo(t->document());
    todo.select(QTextCursor::Document);
    todo.mergeCharFormat(car);
    if (f.alineacion) {
        static const Qt::Alignment kAlineaciones[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        QTextBlockFormat bloque;
        bloque.setAlignment(kAlineaciones[*f.alineacion]);
        todo.mergeBlockFormat(bloque);
    }
    t->mergeCurrentCharFormat(car);
    // What is typed into an empty box, wherever the cursor is put, takes the box's font and text colour.
    QFont base = t->document()->defaultFont();
    if (f.negrita)
        base.setBold(*f.negrita);
    if (f.cursiva)
        base.setItalic(*f.cursiva);
    if (f.subrayado)
        base.setUnderline(*f.subrayado);
    if (!f.fuente.isEmpty())
        base.setFamilies({f.fuente});
    if (f.puntos > 0)
        base.setPointSizeF(f.puntos);
    t->document()->setDefaultFont(base);
    QPalette pal = t->palette();
    if (f.fondo)
        pal.setColor(QPalette::Base, *f.fondo);
    if (f.color)
        pal.setColor(QPalette::Text, *f.color);
    t->setPalette(pal);
    if (f.borde)
        t->setFrameShape(*f.borde ? QFrame::StyledPanel : QFrame::NoFrame);
    if (!f.consejo.isEmpty())
        t->setToolTip(f.consejo);
}
// What a grid's cell shows: the model's text, except a line's help, whose identifier means nothing to the
// user: a mark stands for it, and a double click on it shows the help.
QString parrafosTextoCelda(const MallaGrid& m, int r, int k)
{
    if (k == m.columnas - 1 && r < m.ayudaFila.size() && !m.ayudaFila[r].isEmpty() && m.texto[r][k] == m.ayudaFila[r])
        return QStringLiteral("(?)");
    return m.texto[r][k];
}
}  // namespace

NARO_FR_PARRAFOS::NARO_FR_PARRAFOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(kNombreVentanaParrafos);
    setWindowTitle(QStringLiteral("Documento dinámico"));
    crearControles();
    resize(1000, 680);
}

NARO_FR_PARRAFOS::~NARO_FR_PARRAFOS() = default;

void NARO_FR_PARRAFOS::crearControles()
{
    auto* raiz = new QVBoxLayout(this);
    barraMenus = new QMenuBar(this);
    MN_Eliminar = barraMenus->addMenu(QStringLiteral("Eliminar"));
    MN_Eliminar->setObjectName("MN_Eliminar");
    Mn_Ir_a = barraMenus->addMenu(QStringLiteral("Ir a"));
    Mn_Ir_a->setObjectName("Mn_Ir_a");
    Mn_Agregar_Enlace = barraMenus->addMenu(QStringLiteral("Enlaces"));
    Mn_Agregar_Enlace->setObjectName("Mn_Agregar_Enlace");
    crearMenusEnlaces();
    raiz->setMenuBar(barraMenus);

    TB_BARRA = new QToolBar(this);
    TB_BARRA->setObjectName("TB_BARRA");
    // The save is the second tool: the read-only lock of a copy or of a document open elsewhere disables it.
    for (const auto& [clave, texto] : {std::pair{"SALIR", "Salir"}, {"GRABAR", "Grabar"}, {"IMPRIMIR", "Imprimir"}}) {
        QAction* a = TB_BARRA->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(clave));
        const QString k = QLatin1String(clave);
        connect(a, &QAction::triggered, this, [this, k] { TB_BARRA_Click(k); });
    }
    QAction* ayuda = TB_BARRA->addAction(QStringLiteral("Textos de ayuda"));
    ayuda->setObjectName(QStringLiteral("AYUDA"));
    ayuda->setCheckable(true);
    ayuda->setChecked(true);
    ayuda->setToolTip(QStringLiteral("Muestra u oculta los textos que acompañan a las respuestas"));
    connect(ayuda, &QAction::toggled, this, [this](bool on) {
        conAyuda_ = on;
        ReDibuja_Documento();
    });
    raiz->addWidget(TB_BARRA);

    auto* cabecera = new QHBoxLayout;
    CBB_DOCUMENTOS = new QComboBox(this);
    CBB_DOCUMENTOS->setObjectName("CBB_DOCUMENTOS");
    CBB_DOCUMENTOS->setMinimumWidth(220);
    LB_DOCUMENTO = new QLineEdit(this);
    LB_DOCUMENTO->setObjectName("LB_DOCUMENTO");
    LB_DOCUMENTO->setReadOnly(true);
    CK_MOSTRAR_CODIGO = new QCheckBox(QStringLiteral("Mostrar códigos"), this);
    CK_MOSTRAR_CODIGO->setObjectName("CK_MOSTRAR_CODIGO");
    LB_CONT = new QLabel(this);
    LB_CONT->setObjectName("LB_CONT");
    IMG_BLOQUEO = new QLabel(QStringLiteral("Documento bloqueado: sólo lectura"), this);
    IMG_BLOQUEO->setObjectName("IMG_BLOQUEO");
    IMG_BLOQUEO->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    IMG_BLOQUEO->setVisible(false);
    cabecera->addWidget(CBB_DOCUMENTOS);
    cabecera->addWidget(LB_DOCUMENTO, 1);
    cabecera->addWidget(CK_MOSTRAR_CODIGO);
    cabecera->addWidget(IMG_BLOQUEO);
    cabecera->addWidget(LB_CONT);
    raiz->addLayout(cabecera);
    // One button per paragraph: a long document scrolls its buttons sideways instead of widening the window.
    auto* barraParrafos = new QScrollArea(this);
    barraParrafos->setObjectName(QStringLiteral("barraParrafos"));
    barraParrafos->setWidgetResizable(true);
    barraParrafos->setFrameShape(QFrame::NoFrame);
    barraParrafos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barraParrafos->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* panelParrafos = new QWidget;
    auto* botones = new QHBoxLayout(panelParrafos);
    botones->setObjectName("botonesParrafo");
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch();
    barraParrafos->setWidget(panelParrafos);
    barraParrafos->setFixedHeight(QPushButton().sizeHint().height() +
                                  barraParrafos->horizontalScrollBar()->sizeHint().height() + 4);
    raiz->addWidget(barraParrafos);
    // The codes are written by the build: the paragraph on display is built again with them or without.
    connect(CK_MOSTRAR_CODIGO, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int i = 0; i < CB_Parrafo.size(); ++i)
            if (!Parrafo_Act.isEmpty() && CB_Parrafo[i]->property(kPropiedadTag).toString() == Parrafo_Act) {
                CB_Parrafo_Click(i + 1);
                if (!VPF_SEMAFORO.isEmpty()) {  // the user kept the unsaved changes: nothing was built
                    QSignalBlocker b(CK_MOSTRAR_CODIGO);
                    CK_MOSTRAR_CODIGO->setChecked(!marcado);
                }
                return;
            }
    });
    connect(CBB_DOCUMENTOS, &QComboBox::activated, this, [this](int i) {
        // Another document builds its own first paragraph: what was typed here and not saved would go.
        acabaEdiciones();
        if (!VPF_SEMAFORO.isEmpty() && !cambiarSinGrabar()) {
            QSignalBlocker b(CBB_DOCUMENTOS);
            CBB_DOCUMENTOS->setCurrentIndex(documentoMostrado_);
            return;
        }
        documentoMostrado_ = i;
        Documento_Act = CBB_DOCUMENTOS->itemData(i).toString();
        LB_DOCUMENTO->setText(CBB_DOCUMENTOS->itemText(i));
        Carga_Parrafos_Documento(Documento_Act);
        VPF_SEMAFORO.clear();
    });

    VP = new QScrollArea(this);
    VP->setObjectName("VP");
    contenido = new QWidget;
    VP->setWidget(contenido);
    VP->setWidgetResizable(false);
    raiz->addWidget(VP, 1);
}

int NARO_FR_PARRAFOS::pixeles(int twips) const
{
    return twips * logicalDpiY() / 1440;
}

CLS_Parrafo* NARO_FR_PARRAFOS::parrafo()
{
    return modelo_documento::parrafoActual(Documentos).parrafo;
}

plantillas::Construccion NARO_FR_PARRAFOS::construccion() const
{
    plantillas::Construccion c;
    c.proyecto = G_Proyecto.ID;
    c.datos = &G_Proyecto;
    c.propiedades = propiedades_;
    c.mostrarCodigo = CK_MOSTRAR_CODIGO->isChecked();
    c.anchoParrafo = anchoParrafo_;
    c.hoy = QDate::currentDate();
    c.medidor = plantillas::medidorTexto(anchoParrafo_);
    return c;
}

void NARO_FR_PARRAFOS::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
        return;
    }
    // The one window asked to show another document: the one on display goes as a close would take it.
    const QString mostrado = property(kPropiedadTag).toString();
    if (ID_fichero.isEmpty() || ID_fichero == mostrado)
        return;
    acabaEdiciones();
    if (!VPF_SEMAFORO.isEmpty() &&
        MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si) {
        ID_fichero = mostrado;
        return;
    }
    if (!Borrar_Tareas_Temporales()) {
        ID_fichero = mostrado;
        return;
    }
    Esta_Documento_Abierto(3, this, mostrado.toLongLong(), referencia_, bis_, QString());
    VPF_SEMAFORO.clear();
    Limpia_Objetos_Y_Clases();
    Form_Load();
}

void NARO_FR_PARRAFOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    const long long idFichero = ID_fichero.toLongLong();
    if (Esta_Formulario_Abierto(kNombreVentanaParrafos, ID_fichero, true)) {
        close();
        return;
    }
    setProperty(kPropiedadTag, ID_fichero);
    int bis = 0;
    trap([&] { bis = plantillas::bisDocumento(G_Conexion, G_Proyecto.ID, idFichero); });
    QString referencia;
    Comprueba_Estado_Documento_Master(this, QStringLiteral("DIN"), idFichero, QString(), referencia, bis, false);
    G_Continuar_Apertura = true;
    Esta_Documento_Abierto(2, this, idFichero, referencia, bis, ID_Documento);
    referencia_ = referencia;
    bis_ = bis;
    if (!G_Continuar_Apertura) {
        close();
        return;
    }
    const QDate hoy = QDate::currentDate();
    trap([&] {
        CBB_DOCUMENTOS->clear();
        for (const QString& d : plantillas::Carga_Combo_Documentos(G_Conexion, hoy))
            CBB_DOCUMENTOS->addItem(QStringLiteral("Documento --> ") + d, d);
        documentoMostrado_ = CBB_DOCUMENTOS->currentIndex();
        Documento_Act = ID_Documento;
        if (auto nombre = plantillas::nombreDocumento(G_Conexion, G_Proyecto.ID, idFichero, bis, Documento_Act))
            LB_DOCUMENTO->setText(*nombre);
        propiedades_ = plantillas::Carga_Propiedades(G_Conexion);
    });
    Carga_Parrafos_Documento(Documento_Act);
}

void NARO_FR_PARRAFOS::Carga_Parrafos_Documento(const QString& documento)
{
    Proceso p(QStringLiteral("Carga_Parrafos_Documento"));
    const auto codigos =
        trap([&] { return plantillas::Carga_Parrafos_Documento(G_Conexion, documento, QDate::currentDate()); });
    if (!codigos)
        return;
    auto* botones = findChild<QHBoxLayout*>("botonesParrafo");
    qDeleteAll(CB_Parrafo);
    CB_Parrafo.clear();
    for (int n = 1; n <= codigos->size(); ++n) {
        auto* b = new QPushButton(QString::number(n), this);
        b->setObjectName(QStringLiteral("CB_Parrafo_%1").arg(n));
        b->setProperty(kPropiedadTag, codigos->at(n - 1));
        b->setToolTip(QStringLiteral("Parrafo -->") + codigos->at(n - 1) + QStringLiteral("<--"));
        b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, [this, n] { CB_Parrafo_Click(n); });
        botones->insertWidget(n - 1, b);
        b->show();
        CB_Parrafo << b;
    }
    // The button bar takes its new width now, before the paragraph is laid out below it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    if (codigos->isEmpty())
        return;
    Cargar_Parrafo_Completo(codigos->front());
    trap([&] { almacen_parrafos::Recupera_Datos_Documento(G_Conexion, Documentos, G_Proyecto.ID); });
    modeloAVista();
    Ajusta_Menus_Enlaces();
}

void NARO_FR_PARRAFOS::Limpia_Objetos_Y_Clases()
{
    for (QWidget* w : contenido->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    CK.clear();
    RTF.clear();
    GridCtl.clear();
    IMG_Enlace.clear();
    Documentos = COL_Documentos();
    Parrafo_Act.clear();
    contenido->resize(VP->viewport()->width(), VP->viewport()->height());
}

void NARO_FR_PARRAFOS::Cargar_Parrafo_Completo(const QString& codigo)
{
    Proceso p(QStringLiteral("Cargar_Parrafo_Completo"));
    VP->setEnabled(false);
    Limpia_Objetos_Y_Clases();
    int alto = 0;
    bool hecho = false;
    trap([&] {
        hecho = plantillas::Carga_Parrafo(G_Conexion, construccion(), Documentos, Documento_Act, codigo, &alto);
    });
    if (!hecho) {
        MsgBox(QStringLiteral("Error al cargar el Documento - parrafo: ") + Documento_Act + u'-' + codigo,
               Boton::Aceptar, Icono::Ninguno, QString());
    } else {
        Parrafo_Act = codigo;
        muestraParrafo(alto);
    }
    Ajusta_Menus_Enlaces();
    VP->setEnabled(true);
}

QWidget* NARO_FR_PARRAFOS::creaControl(CLS_Controles& c)
{
    QWidget* w = nullptr;
    const int indice = c.Indice;
    switch (c.clase) {
        case ClaseControl::Casilla: {
            auto* ck = new QCheckBox(c.Caption, contenido);
            connect(ck, &QCheckBox::clicked, this, [this, indice] { CK_Click(indice); });
            CK[indice] = ck;
            w = ck;
            break;
        }
        case ClaseControl::Rejilla: {
            auto* g = new Grid(contenido);
            const MallaGrid& m = *c.grid;
            g->setFixedRows(1);
            g->setCols(m.columnas);
            g->setRows(m.filas);
            QFont fuente(QStringLiteral("Verdana"));
            fuente.setPointSize(m.tamanoLetra > 0 ? m.tamanoLetra : 10);
            g->setFont(fuente);
            // Headings in bold dark blue; the answers in blue.
            QFont cabecera = fuente;
            cabecera.setBold(true);
            g->horizontalHeader()->setFont(cabecera);
            QPalette pal = g->horizontalHeader()->palette();
            pal.setColor(QPalette::ButtonText, QColor(0, 61, 122));
            g->horizontalHeader()->setPalette(pal);
            // Columns sized to their headings and lines; a width of the definition comes after. A column with
            // help shows a mark in its heading, and a double click on the heading shows the help.
            for (int r = 1; r < m.filas; ++r)
                for (int k = 0; k < m.columnas; ++k)
                    g->setText(r, k, parrafosTextoCelda(m, r, k));
            for (int k = 0; k < m.columnas; ++k)
                g->setColumnCaption(
                    k, m.columna[k].ayuda.isEmpty() ? m.texto[0][k] : m.texto[0][k] + QStringLiteral(" (?)"));
            // A long question wraps in its column instead of pushing the answers out of view.
            g->autoSize(0, 0, c.Width / 2);
            if (m.columnas > 1)
                g->autoSize(1, m.columnas - 1, c.Width / 3);
            for (int k = 0; k < m.columnas; ++k) {
                const QString& tipo = m.columna[k].tipo;
                if (k > 0 && !m.columna[k].esAyuda) {
                    if (tipo == QLatin1String("IMP") || tipo == QLatin1String("LONG")) {
                        g->setColumnAlignment(k, Qt::AlignRight | Qt::AlignVCenter);
                        g->setColumnFormat(k, QStringLiteral("###,###"));
                    } else if (tipo == QLatin1String("POR")) {
                        g->setColumnFormat(k, QStringLiteral("##.##"));
                    } else if (!m.columnaDeCasilla(k)) {
                        g->setColumnAlignment(k, Qt::AlignLeft | Qt::AlignVCenter);
                    }
                }
                if (tipo == QLatin1String("CBB"))
                    g->setColumnComboList(k, m.columna[k].lista);
                if (m.columna[k].ancho > 0)
                    g->setColumnWidthTwips(k, m.columna[k].ancho);
            }
            if (m.filas > 1 && m.columnas > 1) {
                CellStyle respuesta;
                respuesta.fore = m.noEditable ? QColor(0, 0, 128) : QColor(0, 0, 255);  // navy: the project's risks
                g->setCellStyle(1, 1, m.filas - 1, m.columnas - 1, respuesta);
            }
            if (m.altoCabecera > 0)
                g->horizontalHeader()->setFixedHeight(pixeles(m.altoCabecera));
            g->setWordWrap(true);
            g->resizeRowsToContents();
            g->setEditable(!m.noEditable);
            GridCtl[indice] = g;
            w = g;
            break;
        }
        default: {
            auto* t = new QTextEdit(contenido);
            t->setReadOnly(c.clase == ClaseControl::LineaTexto || c.Bloqueado);
            if (c.clase == ClaseControl::LineaTexto) {
                t->setFrameShape(QFrame::NoFrame);
                t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            connect(t, &QTextEdit::textChanged, this, [this] {
                if (!VPF_SEMAFORO.contains(QLatin1String("$RTF$")))
                    VPF_SEMAFORO += QStringLiteral("$RTF$#");
            });
            RTF[indice] = t;
            w = t;
            break;
        }
    }
    w->setObjectName(c.Objeto);
    w->setProperty(kPropiedadTag, c.tag());
    w->setGeometry(pixeles(c.Left), pixeles(c.Top), pixeles(c.Width), pixeles(c.Height));
    w->installEventFilter(this);
    return w;
}

void NARO_FR_PARRAFOS::muestraParrafo(int altoContenido)
{
    CLS_Parrafo* p = parrafo();
    contenido->resize(pixeles(anchoParrafo_ + 400), std::max(pixeles(altoContenido), VP->viewport()->height()));
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i) {
        CLS_Controles& c = p->CONTROLES.Item(i);
        QWidget* w = creaControl(c);
        const int posicion = i;
        if (auto* t = qobject_cast<QTextEdit*>(w))
            connect(t, &QTextEdit::cursorPositionChanged, this, [this, posicion] { Control_Act = posicion; });
        if (auto* ck = qobject_cast<QCheckBox*>(w))
            connect(ck, &QCheckBox::pressed, this, [this, posicion] { Control_Act = posicion; });
        if (auto* g = qobject_cast<Grid*>(w))
            conectaGrid(g, posicion);
        w->show();
        w->raise();
    }
    LB_CONT->setText(QString::number(p ? p->CONTROLES.Count() : 0));
    if (!conAyuda_)
        ReDibuja_Documento();
    modeloAVista();
}

void NARO_FR_PARRAFOS::ReDibuja_Documento()
{
    CLS_Parrafo* p = parrafo();
    if (!p)
        return;
    const int alto = modelo_documento::ReDibuja_Documento(*p, conAyuda_);
    for (int i = 1; i <= p->CONTROLES.Count(); ++i) {
        const CLS_Controles& c = p->CONTROLES.Item(i);
        if (QWidget* w = contenido->findChild<QWidget*>(c.Objeto, Qt::FindDirectChildrenOnly)) {
            w->setGeometry(pixeles(c.Left), pixeles(c.Top), pixeles(c.Width), pixeles(c.Height));
            w->setVisible(c.Visible);
        }
    }
    contenido->resize(contenido->width(), std::max(pixeles(alto), VP->viewport()->height()));
    dibujaEnlaces();
}

// Puts the model's answers, on/off states and links on the controls.
void NARO_FR_PARRAFOS::modeloAVista()
{
    CLS_Parrafo* p = parrafo();
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i) {
        const CLS_Controles& c = p->CONTROLES.Item(i);
        if (c.clase == ClaseControl::Casilla && CK.contains(c.Indice)) {
            QSignalBlocker b(CK[c.Indice]);
            // A greyed box (2: not answered yet) stays greyed until it is answered.
            CK[c.Indice]->setTristate(c.Valor == 2);
            CK[c.Indice]->setCheckState(c.Valor == 1   ? Qt::Checked
                                        : c.Valor == 2 ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
            CK[c.Indice]->setEnabled(c.Habilitado);
        } else if (c.clase == ClaseControl::Rejilla && GridCtl.contains(c.Indice)) {
            Grid* g = GridCtl[c.Indice];
            QSignalBlocker b(g);
            for (int r = 1; r < c.grid->filas; ++r)
                for (int k = 0; k < c.grid->columnas; ++k)
                    g->setText(r, k, parrafosTextoCelda(*c.grid, r, k));
            g->setEnabled(c.Habilitado);
        } else if (RTF.contains(c.Indice)) {
            QTextEdit* t = RTF[c.Indice];
            QSignalBlocker b(t);
            // A text is loaded again only when the model's differs, so that what the box shows keeps its look.
            if (!t->property(kParrafosTextoCargado).isValid() ||
                t->property(kParrafosTextoCargado).toString() != c.TextoRTF) {
                const bool rico = c.TextoRTF.startsWith(QLatin1String("{\\rtf"));
                if (rico)
                    rtf::read(c.TextoRTF, *t->document());
                else
                    t->setPlainText(c.TextoRTF);
                // A stored answer keeps the look it was written with; template texts and empty boxes take
                // the default properties.
                if (!rico || c.clase == ClaseControl::LineaTexto)
                    parrafosFormatea(t, c.formato);
                t->setProperty(kParrafosTextoCargado, c.TextoRTF);
            }
            t->setEnabled(c.Habilitado);
        }
        if (QWidget* w = contenido->findChild<QWidget*>(c.Objeto))
            w->setProperty(kPropiedadTag, c.tag());
    }
    dibujaEnlaces();
}

// Reads what the user typed and ticked into the model.
void NARO_FR_PARRAFOS::vistaAModelo()
{
    CLS_Parrafo* p = parrafo();
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i) {
        CLS_Controles& c = p->CONTROLES.Item(i);
        if (c.clase == ClaseControl::Casilla && CK.contains(c.Indice)) {
            const Qt::CheckState e = CK[c.Indice]->checkState();
            c.Valor = e == Qt::Checked ? 1 : e == Qt::PartiallyChecked ? 2 : 0;
        } else if (c.clase == ClaseControl::Rejilla && GridCtl.contains(c.Indice)) {
            for (int r = 1; r < c.grid->filas; ++r)
                for (int k = 1; k < c.grid->columnas; ++k)
                    if (const QString t = GridCtl[c.Indice]->text(r, k); t != parrafosTextoCelda(*c.grid, r, k))
                        c.grid->texto[r][k] = t;
        } else if (c.clase == ClaseControl::CajaRespuesta && RTF.contains(c.Indice)) {
            const QTextEdit* t = RTF[c.Indice];
            c.TextoRTF = QString::fromLatin1(rtf::write(*t->document()));
            c.Texto = t->toPlainText();
            RTF[c.Indice]->setProperty(kParrafosTextoCargado, c.TextoRTF);
        }
    }
}

bool NARO_FR_PARRAFOS::cambiarSinGrabar()
{
    return MsgBox(QStringLiteral("Atención, no se han grabado las modificaciones en el párrafo actual.\n\n"
                                 "¿Desea cambiar de párrafo sin grabar cambios?"),
                  Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
}

// An answer being typed into a grid's cell is still in the cell's editor: the commands that read the
// answers, or that drop them, take it first, as leaving the cell would.
void NARO_FR_PARRAFOS::acabaEdiciones()
{
    for (Grid* g : std::as_const(GridCtl))
        g->finishEdit();
}

bool NARO_FR_PARRAFOS::Cerrar_Ventana_Pregunta()
{
    acabaEdiciones();
    return Ventana::Cerrar_Ventana_Pregunta();
}

void NARO_FR_PARRAFOS::CB_Parrafo_Click(int i)
{
    acabaEdiciones();
    if (!VPF_SEMAFORO.isEmpty() && !cambiarSinGrabar())
        return;
    Reloj espera;
    for (QPushButton* b : CB_Parrafo)
        b->setEnabled(false);
    Cargar_Parrafo_Completo(CB_Parrafo.value(i - 1)->property(kPropiedadTag).toString());
    trap([&] { almacen_parrafos::Recupera_Datos_Documento(G_Conexion, Documentos, G_Proyecto.ID); });
    modeloAVista();
    Ajusta_Menus_Enlaces();
    for (QPushButton* b : CB_Parrafo)
        b->setEnabled(true);
    VPF_SEMAFORO.clear();
}

void NARO_FR_PARRAFOS::CK_Click(int indice)
{
    CLS_Parrafo* p = parrafo();
    int pulsada = 0;
    int antes = 0;
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i)
        if (p->CONTROLES.Item(i).clase == ClaseControl::Casilla && p->CONTROLES.Item(i).Indice == indice) {
            Control_Act = pulsada = i;
            antes = p->CONTROLES.Item(i).Valor;
        }
    acabaEdiciones();
    vistaAModelo();
    // The lines this answer switches off are emptied: what was written in them goes only if the user says so.
    if (pulsada > 0 && afectados::Vaciaria_Respuestas(G_Conexion, Documentos, pulsada) &&
        MsgBox(QStringLiteral("Con esta respuesta se vacían las líneas que dependen de ella, que ya tienen datos.\n\n"
                              "¿Desea borrar esos datos?"),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si) {
        p->CONTROLES.Item(pulsada).Valor = antes;
        modeloAVista();
        return;
    }
    if (!VPF_SEMAFORO.contains(QLatin1String("$CK$")))
        VPF_SEMAFORO += QStringLiteral("$CK$#");
    if (Control_Act > 0)
        afectados::Reajusta_Afectados(G_Conexion, Documentos, Control_Act, QStringLiteral("CK"));
    afectados::Reajusta_Afectados_Parrafo(G_Conexion, Documentos);
    modeloAVista();
}

void NARO_FR_PARRAFOS::Graba_Documento()
{
    vistaAModelo();
    if (almacen_parrafos::Graba_Documento(G_Conexion, Documentos, G_Proyecto.ID) !=
        almacen_parrafos::Grabacion::Grabada)
        return;
    VPF_SEMAFORO.clear();
    // The tasks of the saved links are confirmed: they are no longer this window's to take back.
    CLS_Parrafo* p = parrafo();
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i)
        for (int n = 1; n <= p->CONTROLES.Item(i).Enlaces.Count(); ++n)
            tareasNuevas_.removeAll(p->CONTROLES.Item(i).Enlaces.Item(n).CODIGO);
}

void NARO_FR_PARRAFOS::Imprimir_Documento()
{
    vistaAModelo();
    CLS_Parrafo* p = parrafo();
    if (!p) {
        MsgBox(QStringLiteral("No hay ningún párrafo en pantalla que imprimir."));
        return;
    }
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Salida = 0;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Descripcion =
        LB_DOCUMENTO->text().isEmpty() ? QStringLiteral("Documento --> ") + Documento_Act : LB_DOCUMENTO->text();
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Logotipo = G_Imp_Con_Fecha = G_Imp_Con_Usuario =
        G_Imp_Con_Paginacion = true;
    G_Imp_Orientacion = 1;
    const QString error = QStringLiteral("Error al imprimir documento. ");
    if (!v->INICIA_IMPRESION(true)) {
        MsgBox(error);
        v->close();
        return;
    }
    impresion_parrafo::pintaParrafo(v->trabajo().documento(), *p);
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_PARRAFOS::TB_BARRA_Click(const QString& clave)
{
    const QAction* herramienta = TB_BARRA->findChild<QAction*>(clave);
    if (herramienta && !herramienta->isEnabled())
        return;
    acabaEdiciones();
    Reloj espera;
    if (clave == QLatin1String("GRABAR"))
        Graba_Documento();
    else if (clave == QLatin1String("IMPRIMIR"))
        Imprimir_Documento();
    else if (clave == QLatin1String("SALIR"))
        Cerrar_Ventana_Pregunta();
}

bool NARO_FR_PARRAFOS::Borrar_Tareas_Temporales()
{
    // Only the provisional tasks made from this window's links since they were last saved: one made from
    // another window, or from this one and saved, is not this window's to delete.
    if (tareasNuevas_.isEmpty())
        return true;
    QStringList marcas;
    QVector<QVariant> clave{G_Proyecto.ID.toLongLong()};
    for (const QString& t : std::as_const(tareasNuevas_)) {
        marcas << QStringLiteral("?");
        clave << t;
    }
    const QString donde = QStringLiteral(
                              " FROM PRO_TAREAS WHERE PROYECTO = ? AND ID IN (%1) AND PROGRAMA IS NULL AND "
                              "PENDIENTE_OK = 1")
                              .arg(marcas.join(u','));
    long long n = 0;
    trap([&] { n = G_Conexion.consulta(QStringLiteral("SELECT COUNT(*)") + donde, clave).Fields(0).toLongLong(); });
    if (n == 0)
        return true;
    if (MsgBoxBorrar(QStringLiteral("¿Está seguro de salir sin grabar?")) != Boton::Si)
        return false;
    if (trap([&] { G_Conexion.ejecuta(QStringLiteral("DELETE") + donde, clave); }))
        tareasNuevas_.clear();
    return true;
}

void NARO_FR_PARRAFOS::closeEvent(QCloseEvent* e)
{
    acabaEdiciones();
    Ventana::closeEvent(e);
    if (!e->isAccepted())
        return;
    if (!Borrar_Tareas_Temporales()) {
        e->ignore();
        return;
    }
    Limpia_Objetos_Y_Clases();
    if (cargado_)
        Esta_Documento_Abierto(3, this, ID_fichero.toLongLong(), referencia_, bis_, QString());
}
