#include "documents/NARO_FR_ABRIR_EXCEL.h"

#include "core/identificadores.h"

#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/referencias.h"
#include "documents/ui/apertura_hoja.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/imprime_hoja_calculo.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNombreVentanaExcel = QStringLiteral("NARO_FR_ABRIR_EXCEL");

// Draws the reference mark (white text on dark red) over the component's own painting of a cell, and
// hands every other duty to the component's delegate, whose edit events the window relies on.
class DelegadoMarcas : public QStyledItemDelegate {
public:
    DelegadoMarcas(QAbstractItemDelegate* propio, spreadsheet::SpreadsheetView* hoja,
                   const std::set<documento_excel::Celda>& marcas)
        : QStyledItemDelegate(hoja),
          propio_(propio),
          hoja_(hoja),
          marcas_(marcas)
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
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        return propio_->sizeHint(o, i);
    }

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

NARO_FR_ABRIR_EXCEL::NARO_FR_ABRIR_EXCEL(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(kNombreVentanaExcel);
    setWindowTitle(QStringLiteral("Documento"));
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    CB_GRABAR =
        boton(this, "CB_GRABAR", QStringLiteral("Grabar"), QStringLiteral("Graba el documento en base de datos"));
    CB_RECARGA = boton(this, "CB_RECARGA", QStringLiteral("Recargar"),
                       QStringLiteral("Recarga el documento desde la base de datos."));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CB_TAREA = boton(this, "CB_TAREA", QStringLiteral("Tarea"), QStringLiteral("Añade el documento en el menú."));
    CB_IMPRIMIR = boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime la página actual"));
    CB_IMPRIMIR_HOJA =
        boton(this, "CB_IMPRIMIR_HOJA", QStringLiteral("Imprimir libro"), QStringLiteral("Imprime el libro completo"));
    CB_EXPORTAR = boton(this, "CB_EXPORTAR", QStringLiteral("Exportar"),
                        QStringLiteral("Crea un documentos XLS de la hoja actual."));
    IMG_BLOQUEO = new QLabel(QStringLiteral("Bloqueado"), this);
    IMG_BLOQUEO->setObjectName(QStringLiteral("IMG_BLOQUEO"));
    IMG_BLOQUEO->hide();

    auto* barra = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(CB_GRABAR), static_cast<QWidget*>(CB_RECARGA), static_cast<QWidget*>(CB_TAREA),
          static_cast<QWidget*>(CB_IMPRIMIR), static_cast<QWidget*>(CB_IMPRIMIR_HOJA),
          static_cast<QWidget*>(CB_EXPORTAR), static_cast<QWidget*>(IMG_BLOQUEO)})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(F1, 1);
    resize(900, 600);

    mnu_Referencias = new QMenu(QStringLiteral("Referencias"), this);
    mnu_Referencias->setObjectName(QStringLiteral("mnu_Referencias"));
    const auto accion = [this](const char* nombre, const QString& texto, void (NARO_FR_ABRIR_EXCEL::*orden)()) {
        QAction* a = mnu_Referencias->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, orden);
        return a;
    };
    mnu_Insertar =
        accion("mnu_Insertar", QStringLiteral("Insertar referencia"), &NARO_FR_ABRIR_EXCEL::mnu_Insertar_Click);
    mnu_Asociar = accion("mnu_Asociar", QStringLiteral("Asociar referencia"), &NARO_FR_ABRIR_EXCEL::mnu_Asociar_Click);
    mnu_Deshacer =
        accion("mnu_Deshacer", QStringLiteral("Deshacer insertar"), &NARO_FR_ABRIR_EXCEL::mnu_Deshacer_Click);
    mnu_Eliminar =
        accion("mnu_Eliminar", QStringLiteral("Eliminar referencia"), &NARO_FR_ABRIR_EXCEL::mnu_Eliminar_Click);
    mnu_Cancelar = accion("mnu_Cancelar", QStringLiteral("Cancelar"), &NARO_FR_ABRIR_EXCEL::mnu_Cancelar_Click);
    mnu_Sep1 = mnu_Referencias->addSeparator();
    mnu_Sep1->setObjectName(QStringLiteral("mnu_Sep1"));
    mnu_Editor = accion("mnu_Editor", QStringLiteral("Editor de cálculo"), &NARO_FR_ABRIR_EXCEL::mnu_Editor_Click);
    connect(F1, &spreadsheet::SpreadsheetView::cellClicked, this, [this](int, int) { Ajusta_Menu_Referencias(); });
    connect(F1, &spreadsheet::SpreadsheetView::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
                if (b == Qt::RightButton)
                    mnu_Referencias->popup(QCursor::pos());
            });

    F1->table()->setItemDelegate(new DelegadoMarcas(F1->table()->itemDelegate(), F1, marcas_));
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_RECARGA, &QPushButton::clicked, this, [this] {
        // Reloading replaces the sheet: cells typed since the last save go only if the user says so.
        if (Confirma_Descarte(!VPF_SEMAFORO.isEmpty(), QStringLiteral("recargar")))
            Abrir_Documento_Excel(doc_.id.toInt(), doc_.ruta, true);
    });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { Imprime(F1->sheet()); });
    connect(CB_IMPRIMIR_HOJA, &QPushButton::clicked, this, [this] {
        if (!VPF_SEMAFORO.isEmpty() &&
            MsgBox(QStringLiteral("Tiene modificaciones en el documento. ¿Desea grabar antes de imprimir?"),
                   Boton::Si | Boton::No) == Boton::Si)
            CB_GRABAR_Click();
        Imprime(0);
    });
    connect(CB_EXPORTAR, &QPushButton::clicked, this, [this] { CB_EXPORTAR_Click(); });
    connect(CB_TAREA, &QPushButton::clicked, this, [this] { CB_TAREA_Click(); });
    connect(F1, &spreadsheet::SpreadsheetView::cellDoubleClicked, this, [this](int f, int c) { dobleClic(f, c); });
    connect(F1, &spreadsheet::SpreadsheetView::startEdit, this,
            [this](int, int, bool& cancel) { cancel = bloqueada(); });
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
    doc_.libera(this);
}

bool NARO_FR_ABRIR_EXCEL::bloqueada() const
{
    return !IMG_BLOQUEO->isHidden();
}

void NARO_FR_ABRIR_EXCEL::Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga)
{
    if (!Recarga) {
        const QString clave = QString::number(ID);
        if (Esta_Formulario_Abierto(kNombreVentanaExcel, clave, true)) {
            close();
            return;
        }
        setProperty(kPropiedadTag, clave);
        if (!doc_.registra(this, ID, Path_Fichero)) {
            close();
            return;
        }
    }
    try {
        F1->read(doc_.ruta);
    } catch (const spreadsheet::Error& e) {
        MsgBox(QString::fromStdString(e.what()), Boton::Aceptar, Icono::Critico);
        if (!Recarga)
            close();
        return;
    }
    VPF_SEMAFORO.clear();  // the sheet shows the working copy as read: nothing typed over it yet
    F1->setEditable(!bloqueada());
    Carga_Referencias();
    show();
}

// The stored ends in this file, and the pending first end when it lies here.
void NARO_FR_ABRIR_EXCEL::Carga_Referencias()
{
    marcas_ = documento_excel::Carga_Referencias(G_Conexion, G_Proyecto.ID, doc_.id);
    if (const auto e = referencias::leeExtremo(referencias::estado().pendiente);
        e && e->tipo == referencias::kExcel && e->documento == doc_.id)
        marcas_.insert({e->hoja, e->fila, e->columna});
    F1->table()->viewport()->update();
    Ajusta_Menu_Referencias();
}

referencias::Extremo NARO_FR_ABRIR_EXCEL::celdaActual() const
{
    return {referencias::kExcel, QStringLiteral("VALOR"), F1->sheet(), F1->row(), F1->col(), doc_.id, F1->text(), {}};
}

bool NARO_FR_ABRIR_EXCEL::marcada() const
{
    return marcas_.count({F1->sheet(), F1->row(), F1->col()}) > 0;
}

void NARO_FR_ABRIR_EXCEL::Ajusta_Menu_Referencias()
{
    const bool pendiente = !referencias::estado().pendiente.isEmpty();
    const bool enCelda = marcada();
    mnu_Insertar->setEnabled(!enCelda && !pendiente);
    mnu_Asociar->setEnabled(!enCelda && pendiente);
    mnu_Deshacer->setEnabled(pendiente);
    mnu_Eliminar->setEnabled(enCelda && !pendiente);
}

void NARO_FR_ABRIR_EXCEL::mnu_Insertar_Click()
{
    if (referencias::Insertar_Referencia(celdaActual()))
        Carga_Referencias();
}

void NARO_FR_ABRIR_EXCEL::mnu_Asociar_Click()
{
    if (referencias::Asociar_Referencia(G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO, celdaActual()))
        Carga_Referencias();
}

// The marks are not in the workbook, so nothing needs saving after a delete: the rows are gone and both
// ends, here or elsewhere, lose their marks when drawn again.
void NARO_FR_ABRIR_EXCEL::mnu_Eliminar_Click()
{
    referencias::ExtremoLejano lejano;
    if (referencias::Eliminar_Referencia(G_Conexion, G_Proyecto.ID, referencias::kExcel, doc_.id, F1->sheet(),
                                         F1->row(), F1->col(), lejano))
        Carga_Referencias();
}

void NARO_FR_ABRIR_EXCEL::mnu_Deshacer_Click()
{
    referencias::Deshacer_Referencia();
    Carga_Referencias();
}

void NARO_FR_ABRIR_EXCEL::mnu_Cancelar_Click()
{
    referencias::Cancelar_Referencia();
    Carga_Referencias();
}

// Writes the workbook to the working copy and stores it; the window keeps the workbook it shows. A
// write that fails is tried once more before the save gives up.
bool NARO_FR_ABRIR_EXCEL::Graba()
{
    QString motivo;
    const bool grabado = [this, &motivo] {
        Reloj espera;
        try {
            documento_excel::Graba_Libro(G_Conexion, G_Proyecto.ID, doc_.id, doc_.ruta, [this] {
                try {
                    F1->write(doc_.ruta);
                } catch (const spreadsheet::Error& e) {
                    throw ErrorEjecucion(documento_excel::kErrorEscrituraLibro, e.text());
                }
            });
            return true;
        } catch (const ErrorEjecucion& e) {
            motivo = e.error().descripcion;
            return false;
        }
    }();
    // The sheet and its mark stay as typed; the user is told why nothing was stored.
    if (!grabado)
        MsgBox(QStringLiteral("Error grabando documento.") +
               (motivo.isEmpty() ? QString() : QStringLiteral("\n\n") + motivo));
    return grabado;
}

// A locked paper (a copy, or open elsewhere) is never stored, whichever command asks for the save.
void NARO_FR_ABRIR_EXCEL::CB_GRABAR_Click()
{
    if (bloqueada() || !Graba())
        return;
    VPF_SEMAFORO.clear();
    MsgBox(QStringLiteral("El documento ha sido grabado correctamente."), Boton::Aceptar, Icono::Informacion);
}

// The workbook as shown, saved or not, printed from a temporary copy that the print deletes.
void NARO_FR_ABRIR_EXCEL::Imprime(int hoja)
{
    const QString ruta = G_Path_Exportacion + impresion::Dame_Nombre_Temporal() + impresion::kExtensionLibroTemporal;
    F1->write(ruta);
    Imprime_Hoja_Calculo(ruta, hoja, tituloImpresion(), impresion::FirmasDocumento{doc_.referencia, {}, {}, {}, {}});
}

// Titled as the project tree shows the document, without its reference; a stored file that no document
// of the project holds is titled by its file name.
QString NARO_FR_ABRIR_EXCEL::tituloImpresion() const
{
    const auto nodo = trap([this] { return documento_excel::textoNodoDocumento(G_Conexion, G_Proyecto.ID, doc_.id); });
    const QString titulo = nodo ? documento_excel::tituloImpresion(*nodo) : QString();
    return titulo.isEmpty() ? doc_.nombre : titulo;
}

// The component's own editor on the same workbook. What is typed there is a change like any other: it
// marks the window, so that closing asks before it is lost; a locked paper is shown read-only there too.
void NARO_FR_ABRIR_EXCEL::mnu_Editor_Click()
{
    spreadsheet::WorkbookEditor* editor = F1->openEditor();
    editor->setObjectName(QStringLiteral("EditorCalculo"));
    spreadsheet::SpreadsheetView* hoja = editor->sheetView();
    hoja->setEditable(!bloqueada());
    editor->entryLine()->setReadOnly(bloqueada());
    const auto cambio = [this] { VPF_SEMAFORO = QStringLiteral("1"); };
    connect(hoja, &spreadsheet::SpreadsheetView::endEdit, this, [cambio](int, int, QString&, bool& cancel) {
        if (!cancel)
            cambio();
    });
    connect(editor->entryLine(), &QLineEdit::returnPressed, this, cambio);
    connect(hoja, &spreadsheet::SpreadsheetView::keyDown, this, [this, cambio](int& tecla, Qt::KeyboardModifiers) {
        if (tecla != Qt::Key_Delete)
            return;
        if (bloqueada())
            tecla = Qt::Key_Cancel;
        else
            cambio();
    });
    // The sheet of this window shows the workbook the editor changed.
    connect(editor, &QDialog::finished, this, [this] {
        const int hojaActual = F1->sheet();
        F1->setWorkbook(F1->sharedWorkbook());
        F1->setSheet(hojaActual);
        F1->table()->viewport()->update();
    });
}

// A new task about this paper in the one task window, handed over as its task context, under an
// identifier of the project's own that is never handed out twice.
void NARO_FR_ABRIR_EXCEL::CB_TAREA_Click()
{
    const QString nombre = QStringLiteral("NARO_FR_TAREAS");
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(nombre);
    if (!w)
        w = r.create(nombre);
    if (!w) {
        MsgNoDisponible(QStringLiteral("Tareas"));
        return;
    }
    auto* tarea = interfazDe<AperturaTarea>(w, nombre);
    if (!tarea)
        return;
    const QPointer<QWidget> vivo(w);
    tarea->Abrir_Tarea(ContextoTarea{Nuevo_Id_Tarea(QStringLiteral("TAR_EXC_")), QStringLiteral("TAR"),
                                     QStringLiteral("EXC"), true, {}, doc_.referencia});
    if (!vivo)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

// The next reload reads this exported state.
void NARO_FR_ABRIR_EXCEL::CB_EXPORTAR_Click()
{
    try {
        F1->write(doc_.ruta);
    } catch (const std::exception&) {
        return;
    }
    if (QFile::exists(doc_.ruta))
        MsgBox(QStringLiteral("Documento generado en: \r\n\r\n") + doc_.ruta, Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_ABRIR_EXCEL::dobleClic(int fila, int columna)
{
    if (!marcas_.count({F1->sheet(), fila, columna}))
        return;
    const std::optional<QString> r =
        referencias::referenciaDeLugar(G_Conexion, G_Proyecto.ID, doc_.id, F1->sheet(), fila, columna);
    if (r)
        Abrir_Documento_Referente(referencias::extremoAAbrir(*r, doc_.id));
}
