#include "documents/NARO_FR_ABRIR_EXCEL.h"

#include "core/configuracion.h"
#include "core/documentos_abiertos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/referencias.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNombre = QStringLiteral("NARO_FR_ABRIR_EXCEL");

// Draws the reference mark (white text on dark red) over the component's own painting of a cell, and
// hands every other duty to the component's delegate, whose edit events the window relies on.
class DelegadoMarcas : public QStyledItemDelegate {
public:
    DelegadoMarcas(QAbstractItemDelegate* propio, spreadsheet::SpreadsheetView* hoja,
                   const std::set<documento_excel::Celda>& marcas)
        : QStyledItemDelegate(hoja), propio_(propio), hoja_(hoja), marcas_(marcas)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        propio_->paint(p, o, i);
        if (!marcas_.count({hoja_->sheet(), i.row() + 1, i.column() + 1}))
            return;
        p->save();
        p->fillRect(o.rect.adjusted(1, 1, -1, -1), QColor(128, 0, 0));
        p->setPen(Qt::white);
        const QVariant alineado = i.data(Qt::TextAlignmentRole);
        p->drawText(o.rect.adjusted(3, 0, -3, 0),
                    alineado.isValid() ? alineado.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter),
                    i.data(Qt::DisplayRole).toString());
        p->restore();
    }
    QWidget* createEditor(QWidget* w, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        return propio_->createEditor(w, o, i);
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override { propio_->setEditorData(e, i); }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        propio_->setModelData(e, m, i);
    }
    void updateEditorGeometry(QWidget* e, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        propio_->updateEditorGeometry(e, o, i);
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override { return propio_->sizeHint(o, i); }

private:
    QAbstractItemDelegate* propio_;
    spreadsheet::SpreadsheetView* hoja_;
    const std::set<documento_excel::Celda>& marcas_;
};

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    return b;
}

}  // namespace

NARO_FR_ABRIR_EXCEL::NARO_FR_ABRIR_EXCEL(QWidget* parent) : Ventana(parent)
{
    setObjectName(kNombre);
    setWindowTitle(QStringLiteral("Documento"));
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"), QStringLiteral("Graba el documento en base de datos"));
    CB_RECARGA = boton(this, "CB_RECARGA", QStringLiteral("Recargar"),
                       QStringLiteral("Recarga el documento desde la base de datos."));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CB_TAREA = boton(this, "CB_TAREA", QStringLiteral("Tarea"), {});
    IMG_BLOQUEO = new QLabel(QStringLiteral("Bloqueado"), this);
    IMG_BLOQUEO->setObjectName(QStringLiteral("IMG_BLOQUEO"));
    IMG_BLOQUEO->hide();

    auto* barra = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(CB_GRABAR), static_cast<QWidget*>(CB_RECARGA),
                       static_cast<QWidget*>(CB_TAREA), static_cast<QWidget*>(IMG_BLOQUEO)})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(F1, 1);
    resize(900, 600);

    F1->table()->setItemDelegate(new DelegadoMarcas(F1->table()->itemDelegate(), F1, marcas_));
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_RECARGA, &QPushButton::clicked, this, [this] { Abrir_Documento_Excel(id_.toInt(), ruta_, true); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(CB_TAREA, &QPushButton::clicked, this, [] { MsgNoDisponible(QStringLiteral("NARO_FR_TAREAS")); });
    connect(F1, &spreadsheet::SpreadsheetView::cellDoubleClicked, this, [this](int f, int c) { dobleClic(f, c); });
    connect(F1, &spreadsheet::SpreadsheetView::startEdit, this, [this](int, int, bool& cancel) {
        cancel = bloqueada();
    });
    connect(F1, &spreadsheet::SpreadsheetView::endEdit, this, [this](int, int, QString&, bool& cancel) {
        cancel = bloqueada();
        if (!cancel)
            VPF_SEMAFORO = QStringLiteral("1");
    });
    connect(F1, &spreadsheet::SpreadsheetView::keyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
        if (tecla != Qt::Key_Delete)
            return;
        if (bloqueada())
            tecla = Qt::Key_Cancel;
        else
            VPF_SEMAFORO = QStringLiteral("1");
    });
}

NARO_FR_ABRIR_EXCEL::~NARO_FR_ABRIR_EXCEL()
{
    if (!registrada_)
        return;
    // An opening given up anywhere later keeps the working copies (the user may still need them).
    if (G_Continuar_Apertura && QFile::exists(ruta_))
        QFile::remove(ruta_);
    Esta_Documento_Abierto(3, this, id_.toLongLong(), referencia_, bis_, nombre_);
}

bool NARO_FR_ABRIR_EXCEL::bloqueada() const { return !IMG_BLOQUEO->isHidden(); }

void NARO_FR_ABRIR_EXCEL::Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga)
{
    if (!Recarga) {
        const QString clave = QString::number(ID);
        if (Esta_Formulario_Abierto(kNombre, clave, true)) {
            close();
            return;
        }
        setProperty(kPropiedadTag, clave);
        id_ = clave;
        ruta_ = Path_Fichero;
        nombre_ = QFileInfo(Path_Fichero).fileName();
        G_Continuar_Apertura = true;
        Comprueba_Estado_Documento_Master(this, QStringLiteral("EXC"), ID, nombre_, referencia_, bis_, false);
        Esta_Documento_Abierto(2, this, ID, referencia_, bis_, nombre_);
        registrada_ = true;
        if (!G_Continuar_Apertura) {
            close();
            return;
        }
        if (!QFile::exists(ruta_)) {
            MsgBox(QStringLiteral("El archivo no existe en la ruta: ") + ruta_,
                   Boton::Abortar | Boton::Reintentar | Boton::Ignorar);
            close();
            return;
        }
    }
    try {
        F1->read(ruta_);
    } catch (const spreadsheet::Error& e) {
        MsgBox(QString::fromStdString(e.what()), Boton::Aceptar, Icono::Critico);
        if (!Recarga)
            close();
        return;
    }
    F1->setEditable(!bloqueada());
    Carga_Referencias();
    show();
}

void NARO_FR_ABRIR_EXCEL::Carga_Referencias()
{
    marcas_ = documento_excel::Carga_Referencias(G_Conexion, G_Proyecto.ID, id_);
    F1->table()->viewport()->update();
}

// Writes the workbook to the working copy and stores it; the window keeps the workbook it shows.
bool NARO_FR_ABRIR_EXCEL::Graba()
{
    try {
        F1->write(ruta_);
        documento_excel::Graba_Documento_Excel(G_Conexion, G_Proyecto.ID, id_, ruta_);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error grabando documento."));
        return false;
    }
    return true;
}

void NARO_FR_ABRIR_EXCEL::CB_GRABAR_Click()
{
    if (!Graba())
        return;
    VPF_SEMAFORO.clear();
    MsgBox(QStringLiteral("El documento ha sido grabado correctamente."), Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_ABRIR_EXCEL::dobleClic(int fila, int columna)
{
    if (!marcas_.count({F1->sheet(), fila, columna}))
        return;
    const std::optional<QString> r =
        referencias::referenciaDeLugar(G_Conexion, G_Proyecto.ID, id_, F1->sheet(), fila, columna);
    if (r)
        Abrir_Documento_Referente(referencias::extremoAAbrir(*r, id_));
}
