#include "admin/NARO_FR_LOGOTIPOS.h"

#include "admin/auditores.h"
#include "admin/logotipos.h"
#include "admin/ui/ficha_lista.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/servidor.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDate>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

using ficha_lista::boton;

namespace {

const QString kNoSoportada = QStringLiteral("Imagen no soportada por la aplicación: ");

QFrame* marco(const QString& nombre, QFrame::Shape forma = QFrame::Box)
{
    auto* f = new QFrame;
    f->setObjectName(nombre);
    f->setFrameShape(forma);
    return f;
}

QLabel* texto(const QString& t)
{
    auto* l = new QLabel(t);
    l->setFont(QFont(QStringLiteral("Verdana"), 7));
    return l;
}

// A logo space with its logo image near the top-left corner.
QFrame* espacio(const QString& nombre, QLabel*& logo, const QString& nombreLogo)
{
    QFrame* e = marco(nombre);
    e->setMinimumHeight(60);
    logo = new QLabel(e);
    logo->setObjectName(nombreLogo);
    logo->setGeometry(4, 4, 120, 50);
    logo->setScaledContents(true);
    return e;
}

}  // namespace

NARO_FR_LOGOTIPOS::NARO_FR_LOGOTIPOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_LOGOTIPOS"));
    setWindowTitle(QStringLiteral("Configuración de impresión"));
    crearControles();
    conectar();
    VPF_SEMAFORO.clear();
    Bloqueo_Pantalla_Servidor_Local(this);
    Elige_Tipo(PIC_Oficial);
    Carga_Combo_Auditores();
    Muestra_Carpeta(QDir::homePath());
    setWindowTitle(QStringLiteral("Configuración de impresión"));
}

void NARO_FR_LOGOTIPOS::crearControles()
{
    auto* exterior = new QVBoxLayout(this);
    SSPanel1 = new QWidget;
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    exterior->addWidget(SSPanel1);
    auto* g = new QGridLayout(SSPanel1);

    LB_Auditor = ficha_lista::etiqueta(QStringLiteral("Auditor:"));
    LB_Auditor->setObjectName(QStringLiteral("LB_Auditor"));
    CBB_AUDITOR = ficha_lista::campo<MultiColumnCombo>(QStringLiteral("CBB_AUDITOR"));
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(LB_Auditor);
    arriba->addWidget(CBB_AUDITOR, 1);
    g->addLayout(arriba, 0, 0, 1, 2);
    optTrabajo = new QRadioButton(QStringLiteral("Principal"));
    optGenerico = new QRadioButton(QStringLiteral("Listado"));
    optBlanco = new QRadioButton(QStringLiteral("Blanco"));
    auto* opciones = new QHBoxLayout;
    for (auto [o, n] : {std::pair{optTrabajo, "optTrabajo"}, {optGenerico, "optGenerico"}, {optBlanco, "optBlanco"}}) {
        o->setObjectName(QString::fromLatin1(n));
        opciones->addWidget(o);
    }
    optTrabajo->setChecked(true);
    g->addLayout(opciones, 0, 2);

    carpetas_ = new QFileSystemModel(this);
    carpetas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    carpetas_->setRootPath(QDir::rootPath());
    ficheros_ = new QFileSystemModel(this);
    ficheros_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    ExplorerTree1 = new QTreeView;
    ExplorerTree1->setObjectName(QStringLiteral("ExplorerTree1"));
    ExplorerTree1->setModel(carpetas_);
    for (int c = 1; c < carpetas_->columnCount(); ++c)
        ExplorerTree1->hideColumn(c);
    ExplorerTree1->setHeaderHidden(true);
    ExplorerList1 = new QListView;
    ExplorerList1->setObjectName(QStringLiteral("ExplorerList1"));
    ExplorerList1->setModel(ficheros_);
    g->addWidget(ExplorerTree1, 1, 0);
    g->addWidget(ExplorerList1, 1, 1);
    g->addWidget(crearMaquetas(), 1, 2);

    LB_Ruta = new QLabel;
    LB_Ruta->setObjectName(QStringLiteral("LB_Ruta"));
    g->addWidget(LB_Ruta, 2, 0, 1, 2);
    CB_Cargar_Logo = boton(QStringLiteral("CB_Cargar_Logo"), QStringLiteral("Cargar"));
    g->addWidget(CB_Cargar_Logo, 2, 2, Qt::AlignCenter);
    CB_GUARDAR = boton(QStringLiteral("CB_GUARDAR"), QStringLiteral("Guardar"));
    CB_ELIMINAR = boton(QStringLiteral("CB_ELIMINAR"), QStringLiteral("Eliminar"));
    CB_SALIR = boton(QStringLiteral("CB_SALIR"), QStringLiteral("Salir"));
    auto* abajo = ficha_lista::filaBotones({}, {CB_SALIR});
    abajo->insertWidget(0, CB_ELIMINAR);
    abajo->insertWidget(0, CB_GUARDAR);
    abajo->insertStretch(0);
    g->addLayout(abajo, 3, 0, 1, 3);
}

QWidget* NARO_FR_LOGOTIPOS::crearMaquetas()
{
    auto* pila = new QWidget;
    auto* capas = new QVBoxLayout(pila);

    // The working-paper page: logo, status and reference boxes, the title block, sign-offs and foot.
    PIC_Oficial = marco(QStringLiteral("PIC_Oficial"), QFrame::Panel);
    auto* o = new QGridLayout(PIC_Oficial);
    o->addWidget(espacio(QStringLiteral("PIC_ESPACIO"), IMG_Logo_1, QStringLiteral("IMG_Logo_1")), 0, 0, 1, 2);
    o->addWidget(texto(QStringLiteral("Estado")), 0, 2);
    o->addWidget(texto(QStringLiteral("Ref.")), 0, 3);
    o->addWidget(texto(QStringLiteral("Cliente:\nExamen al:\nTítulo:")), 1, 0, 1, 2);
    auto* text1 = texto(QStringLiteral("Preparado por:    /  /\nRevisado por:    /  /"));
    text1->setObjectName(QStringLiteral("Text1"));
    o->addWidget(text1, 1, 2, 1, 2);
    auto* text2 = texto(QStringLiteral("Fecha y hora:    Usuario:    VELMO    Pag."));
    text2->setObjectName(QStringLiteral("Text2"));
    o->addWidget(text2, 3, 0, 1, 4);
    o->setRowStretch(2, 1);
    PIC_ESPACIO = PIC_Oficial->findChild<QFrame*>(QStringLiteral("PIC_ESPACIO"));

    // The list page: a logo strip across the top, the title, the foot line.
    PIC_Generico = marco(QStringLiteral("PIC_Generico"), QFrame::Panel);
    auto* l = new QVBoxLayout(PIC_Generico);
    l->addWidget(espacio(QStringLiteral("Picture2"), IMG_Logo_2, QStringLiteral("IMG_Logo_2")));
    auto* label8 = texto(QStringLiteral("Título:"));
    label8->setObjectName(QStringLiteral("Label8"));
    l->addWidget(label8);
    l->addStretch();
    auto* text3 = texto(QStringLiteral("Pág."));
    text3->setObjectName(QStringLiteral("Text3"));
    text3->setAlignment(Qt::AlignRight);
    l->addWidget(text3);
    Picture2 = PIC_Generico->findChild<QFrame*>(QStringLiteral("Picture2"));

    // The blank page: the logo alone.
    PIC_Blanco = marco(QStringLiteral("PIC_Blanco"), QFrame::Panel);
    auto* b = new QGridLayout(PIC_Blanco);
    b->addWidget(espacio(QStringLiteral("PIC_ESPACIO_BL"), IMG_Logo_3, QStringLiteral("IMG_Logo_3")), 0, 0);
    b->setColumnStretch(1, 1);
    b->setRowStretch(1, 1);
    PIC_ESPACIO_BL = PIC_Blanco->findChild<QFrame*>(QStringLiteral("PIC_ESPACIO_BL"));

    for (QFrame* m : {PIC_Oficial, PIC_Generico, PIC_Blanco}) {
        m->setMinimumSize(300, 220);
        capas->addWidget(m);
    }
    return pila;
}

void NARO_FR_LOGOTIPOS::conectar()
{
    IMG_Logo_1->installEventFilter(this);
    IMG_Logo_3->installEventFilter(this);
    connect(CBB_AUDITOR, &QComboBox::currentIndexChanged, this, [this] {
        // The combo passes through "no row" while it settles a choice; the logos are read once per auditor.
        if (auditorActual() == 0 || auditorActual() == auditorMostrado_)
            return;
        // Another auditor's pictures replace a picked one not stored: asked first, No keeps it and the auditor.
        if (!ficha_lista::descartaCambios(*this, TITULO_VELMO)) {
            CBB_AUDITOR->selectByKey(QString::number(auditorMostrado_));
            return;
        }
        auditorMostrado_ = auditorActual();
        for (QLabel* i : {IMG_Logo_1, IMG_Logo_2, IMG_Logo_3})
            i->clear();
        Carga_Logo_Auditor();
    });
    connect(optTrabajo, &QRadioButton::clicked, this, [this] { Elige_Tipo(PIC_Oficial); });
    connect(optGenerico, &QRadioButton::clicked, this, [this] { Elige_Tipo(PIC_Generico); });
    connect(optBlanco, &QRadioButton::clicked, this, [this] { Elige_Tipo(PIC_Blanco); });
    connect(ExplorerTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        const QString carpeta = carpetas_->filePath(i);
        ExplorerList1->setRootIndex(ficheros_->setRootPath(carpeta));
        setWindowTitle(carpeta);
    });
    connect(ExplorerList1, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        if (ficheros_->isDir(i))
            Muestra_Carpeta(ficheros_->filePath(i));
    });
    connect(ExplorerList1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Selecciona_Fichero(); });
    connect(CB_Cargar_Logo, &QPushButton::clicked, this, [this] {
        Cargar_Logo(PIC_Oficial->isVisibleTo(this) ? 1 : PIC_Generico->isVisibleTo(this) ? 2 : 3);
    });
    connect(CB_GUARDAR, &QPushButton::clicked, this, [this] {
        Reloj espera;
        Guarda_Logo();
    });
    connect(CB_ELIMINAR, &QPushButton::clicked, this, [this] { CB_ELIMINAR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] {
        if (ficha_lista::descartaCambios(*this, TITULO_VELMO))
            Descargar();
    });
}

void NARO_FR_LOGOTIPOS::Cerrar_Ventana()
{
    Descargar();
}

bool NARO_FR_LOGOTIPOS::Cerrar_Ventana_Pregunta()
{
    return ficha_lista::cierraPreguntando(*this, TITULO_VELMO);
}

bool NARO_FR_LOGOTIPOS::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* logo = qobject_cast<QLabel*>(objeto);
    if (logo && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseMove)) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->buttons() == Qt::LeftButton) {
            if (evento->type() == QEvent::MouseButtonPress)
                agarre_ = raton->position().toPoint();
            else
                logo->move(logo->mapToParent(raton->position().toPoint()) - agarre_);
            return true;
        }
    }
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_LOGOTIPOS::Muestra_Carpeta(const QString& carpeta)
{
    ExplorerTree1->setCurrentIndex(carpetas_->index(carpeta));
    ExplorerList1->setRootIndex(ficheros_->setRootPath(carpeta));
}

void NARO_FR_LOGOTIPOS::Carga_Combo_Auditores()
{
    Proceso p(QStringLiteral("Carga_Combo_Auditores"));
    const auto lista = trap([] { return auditores::vigentes(G_Conexion, QDate::currentDate()); });
    // Filling the combo chooses no auditor: the first row added would otherwise be taken as the user's
    // choice, its logos read (or their absence told) before anything was chosen and that auditor then
    // ignored when the user chose him.
    const QSignalBlocker sinEleccion(CBB_AUDITOR);
    auditorMostrado_ = 0;
    CBB_AUDITOR->setColumns({QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Auditor")});
    CBB_AUDITOR->clearRows();
    int filas = 0;
    for (const auto& a : lista.value_or(QVector<auditores::AuditorVigente>{})) {
        CBB_AUDITOR->addRow(
            {QString::number(a.id), a.codigo, logotipos::nombreCombo(a.nombre, a.apellidos, a.razonSocial)});
        ++filas;
    }
    CBB_AUDITOR->setColumnWidth(1, 80);
    CBB_AUDITOR->setColumnWidth(2, 200);
    CBB_AUDITOR->setColumnHidden(0, true);
    CBB_AUDITOR->setBoundColumn(0);
    CBB_AUDITOR->setDisplayColumn(2);
    CBB_AUDITOR->setMaxDropDownRows(filas <= 16 ? filas : 15);
    CBB_AUDITOR->setCurrentIndex(-1);
}

int NARO_FR_LOGOTIPOS::auditorActual() const
{
    return CBB_AUDITOR->columnValue(0).toInt();
}

int NARO_FR_LOGOTIPOS::tipoActual() const
{
    return optTrabajo->isChecked() ? 1 : optGenerico->isChecked() ? 2 : 3;
}

QLabel* NARO_FR_LOGOTIPOS::imagen(int tipo) const
{
    return tipo == 1 ? IMG_Logo_1 : tipo == 2 ? IMG_Logo_2 : IMG_Logo_3;
}

void NARO_FR_LOGOTIPOS::Carga_Logo_Auditor()
{
    Proceso p(QStringLiteral("Carga_Logo_Auditor"));
    const int id = auditorActual();
    huellas_.clear();
    const auto logos = trap([&] {
        auto l = logotipos::cargar(G_Conexion, id);
        for (int tipo = 1; tipo <= 3; ++tipo)
            huellas_[tipo] = logotipos::huellaLogo(G_Conexion, id, tipo);
        return l;
    });
    if (!logos)
        return;
    if (logos->isEmpty()) {
        MsgBox(QStringLiteral("Auditor sin logotipos asociados."), Boton::Aceptar, Icono::Ninguno, TITULO_VELMO);
        return;
    }
    // Pictures go straight from the stored bytes to the screen; no work file is written.
    for (auto i = logos->cbegin(); i != logos->cend(); ++i)
        if (i.key() >= 1 && i.key() <= 3) {
            QPixmap logo;
            logo.loadFromData(i->bytes);
            imagen(i.key())->setPixmap(logo);
        }
    LB_Ruta->clear();
}

void NARO_FR_LOGOTIPOS::Elige_Tipo(QFrame* maqueta)
{
    for (QFrame* m : {PIC_Oficial, PIC_Generico, PIC_Blanco})
        m->setVisible(m == maqueta);
    LB_Ruta->clear();
}

void NARO_FR_LOGOTIPOS::Selecciona_Fichero()
{
    LB_Ruta->clear();
    const QString ruta = ficheros_->filePath(ExplorerList1->currentIndex());
    const bool valida = !ruta.isEmpty() && logotipos::aceptada(ruta);
    CB_Cargar_Logo->setEnabled(valida);
    if (valida)
        LB_Ruta->setText(ruta);
}

void NARO_FR_LOGOTIPOS::Cargar_Logo(int tipo)
{
    Proceso p(QStringLiteral("Cargar_Logo"));
    LB_Ruta->clear();
    const QString ruta = ficheros_->filePath(ExplorerList1->currentIndex());
    QPixmap logo;
    if (!logotipos::aceptada(ruta) || !logotipos::kExtensionesLegibles.contains(logotipos::extension(ruta)) ||
        !logo.load(ruta)) {
        MsgBox(kNoSoportada + logotipos::extension(ruta), Boton::Aceptar, Icono::Critico, TITULO_VELMO);
        return;
    }
    imagen(tipo)->setPixmap(logo);
    LB_Ruta->setText(ruta);
    // A picture shown and not yet stored is unsaved work: Salir and closing ask before it goes.
    VPF_SEMAFORO = QStringLiteral("$%1$#").arg(imagen(tipo)->objectName());
}

bool NARO_FR_LOGOTIPOS::hayAuditor()
{
    if (auditorActual() != 0)
        return true;
    MsgBox(QStringLiteral("Debe seleccionar un auditor."), Boton::Aceptar, Icono::Informacion, TITULO_VELMO);
    return false;
}

// A logo belongs to an auditor: without one chosen nothing is stored (it would belong to nobody).
void NARO_FR_LOGOTIPOS::Guarda_Logo()
{
    Proceso p(QStringLiteral("Guarda_Logo"));
    if (!hayAuditor())
        return;
    const QString ruta = LB_Ruta->text();
    if (ruta.isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar un fichero de imagen."), Boton::Aceptar, Icono::Informacion,
               TITULO_VELMO);
        return;
    }
    const int id = auditorActual();
    const int tipo = tipoActual();
    const std::optional<QByteArray> leida =
        id == auditorMostrado_ && huellas_.contains(tipo) ? std::optional<QByteArray>(huellas_.value(tipo)) : std::nullopt;
    std::optional<logotipos::Resultado> r;
    try {
        r = trap([&] { return logotipos::guardar(G_Conexion, id, tipo, ruta, leida); });
    } catch (const RegistroCambiado& e) {
        // Nothing stored: the chosen file stays chosen.
        MsgBox(e.texto(), Boton::Aceptar, Icono::Exclamacion, TITULO_VELMO);
        return;
    }
    if (!r)
        return;
    switch (*r) {
        case logotipos::Resultado::Guardado:
            VPF_SEMAFORO.clear();
            if (const auto nueva = trap([&] { return logotipos::huellaLogo(G_Conexion, id, tipo); }))
                huellas_[tipo] = *nueva;
            MsgBox(QStringLiteral("Imagen asociada."), Boton::Aceptar, Icono::Ninguno, QStringLiteral("VELMO"));
            break;
        case logotipos::Resultado::NoLegible:
            MsgBox(QStringLiteral("No se puede leer el fichero: ") + ruta, Boton::Aceptar, Icono::Critico,
                   TITULO_VELMO);
            break;
        case logotipos::Resultado::NoSoportado:
            MsgBox(kNoSoportada + logotipos::extension(ruta), Boton::Aceptar, Icono::Critico, TITULO_VELMO);
            break;
    }
}

// Without an auditor there is nothing to delete: that is said first, rather than after a confirmation
// that could not lead anywhere.
void NARO_FR_LOGOTIPOS::CB_ELIMINAR_Click()
{
    const int id = auditorActual();
    if (!hayAuditor())
        return;
    if (MsgBox(QStringLiteral("¿Eliminar logotipo?"), Boton::Si | Boton::No, Icono::Ninguno, TITULO_VELMO, Boton::No) !=
        Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_ELIMINAR_Click"));
    const int tipo = tipoActual();
    if (trap([&] { logotipos::eliminar(G_Conexion, id, tipo); })) {
        imagen(tipo)->clear();
        huellas_[tipo].clear();
    }
}
