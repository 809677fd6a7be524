#include "query/NARO_FR_FILTRO.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "query/filtros_guardados.h"
#include "query/globales_filtro.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace filtro;

namespace {

// The messages of this window carry the application's own title, not the program's message title.
Boton aviso(const QString& texto, Botones botones = Boton::Aceptar, Boton porDefecto = Boton::Ninguno)
{
    return MsgBox(texto, botones, Icono::Ninguno, QGuiApplication::applicationDisplayName(), porDefecto);
}

template <class T>
T* control(QWidget* padre, const char* nombre)
{
    auto* w = new T(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

void llenar(QListWidget* lista, const QVector<ColumnaLista>& columnas)
{
    lista->clear();
    for (const ColumnaLista& c : columnas) {
        auto* item = new QListWidgetItem(c.titulo, lista);
        item->setData(Qt::UserRole, c.nombre);
    }
    lista->setCurrentRow(-1);
}

}  // namespace

NARO_FR_FILTRO::NARO_FR_FILTRO(QWidget* parent)
    : DialogoEdicion(parent)
{
    setObjectName("NARO_FR_FILTRO");
    setWindowTitle(QString());
    crearControles();
}

void NARO_FR_FILTRO::crearControles()
{
    CBB_CAMPO = control<QComboBox>(this, "CBB_CAMPO");
    CBB_OPERACION = control<QComboBox>(this, "CBB_OPERACION");
    TB_CAMPO = control<QLineEdit>(this, "TB_CAMPO");
    CBB_VALORES = control<MultiColumnCombo>(this, "CBB_VALORES");
    CBB_VALORES->setColumns({"Código", "Descripción"});  // headed in users' words, not by the statement's aliases
    CBB_VALORES->setDisplayColumn(1);
    CBB_VALORES->hide();
    RTF_WHERE = control<QTextEdit>(this, "RTF_WHERE");
    RTF_WHERE->setReadOnly(true);  // conditions come only from the buttons, so they stay structured
    CB_ANADIR = control<QPushButton>(this, "CB_ANADIR");
    CB_ANADIR->setText("AÑADIR");
    CB_AND = control<QPushButton>(this, "CB_AND");
    CB_AND->setText("Y");
    CB_AND->hide();
    CB_OR = control<QPushButton>(this, "CB_OR");
    CB_OR->setText("O");
    CB_OR->hide();
    CB_BORRAR_ULTIMA = control<QPushButton>(this, "CB_BORRAR_ULTIMA");
    CB_BORRAR_ULTIMA->setText("Borrar última condición");
    CB_BORRAR_TODAS = control<QPushButton>(this, "CB_BORRAR_TODAS");
    CB_BORRAR_TODAS->setText("Borrar todas las condiciones");
    RTF_SQL_FINAL = control<QTextEdit>(this, "RTF_SQL_FINAL");
    RTF_SQL_FINAL->hide();
    CB_LANZAR = control<QPushButton>(this, "CB_LANZAR");
    CB_LANZAR->setText("Lanzar consulta");
    CB_CANCELAR = control<QPushButton>(this, "CB_CANCELAR");
    CB_CANCELAR->setText("Cancelar");
    CBB_ARRIBA = control<QPushButton>(this, "CBB_ARRIBA");
    CBB_ARRIBA->setText(QString(QChar(0x25B2)));
    CBB_ABAJO = control<QPushButton>(this, "CBB_ABAJO");
    CBB_ABAJO->setText(QString(QChar(0x25BC)));
    LST_DISPONIBLES_ORDEN_2 = control<QListWidget>(this, "LST_DISPONIBLES_ORDEN_2");
    LST_CAMPOS_MOSTRAR = control<QListWidget>(this, "LST_CAMPOS_MOSTRAR");
    LST_DISPONIBLES_ORDEN = control<QListWidget>(this, "LST_DISPONIBLES_ORDEN");
    LST_ORDEN = control<QListWidget>(this, "LST_ORDEN");
    LST_ALMACENADAS = control<QListWidget>(this, "LST_ALMACENADAS");
    CB_GUARDAR = control<QPushButton>(this, "CB_GUARDAR");
    CB_GUARDAR->setText("Guardar filtro");
    CB_BORRAR = control<QPushButton>(this, "CB_BORRAR");
    CB_BORRAR->setText("Borrar filtro");
    disponer();
    conectar();
}

void NARO_FR_FILTRO::disponer()
{
    auto parLista = [](const QString& a, QListWidget* la, const QString& b, QListWidget* lb, QWidget* lado) {
        auto* g = new QGridLayout;
        g->addWidget(new QLabel(a), 0, 0);
        g->addWidget(new QLabel(b), 0, 1);
        g->addWidget(la, 1, 0);
        g->addWidget(lb, 1, 1);
        if (lado)
            g->addWidget(lado, 1, 2);
        return g;
    };
    auto* flechas = new QWidget;
    auto* vf = new QVBoxLayout(flechas);
    vf->addWidget(CBB_ARRIBA);
    vf->addStretch();
    vf->addWidget(CBB_ABAJO);

    auto* paso1 = new QGroupBox("Paso 1 (Obligatorio) - Seleccione los campos a visualizar.");
    paso1->setLayout(
        parLista("Campos disponibles", LST_DISPONIBLES_ORDEN_2, "Campos a mostrar", LST_CAMPOS_MOSTRAR, flechas));
    auto* paso2 =
        new QGroupBox("Paso 2 (Opcional) - Seleccione los campos por los que desea que salga ordenado su listado.");
    paso2->setLayout(parLista("Campos disponibles", LST_DISPONIBLES_ORDEN, "Ordenar por", LST_ORDEN, nullptr));

    auto* guardadas = new QGroupBox;
    auto* vg = new QVBoxLayout(guardadas);
    vg->addWidget(new QLabel("Filtros disponibles"));
    vg->addWidget(LST_ALMACENADAS);
    vg->addWidget(CB_GUARDAR);
    vg->addWidget(CB_BORRAR);

    auto* paso3 = new QGroupBox("Paso 3 (Opcional) - Establezca filtros a consultar.");
    auto* g3 = new QGridLayout(paso3);
    g3->addWidget(new QLabel("Campo"), 0, 0);
    g3->addWidget(new QLabel("Operación"), 0, 1);
    g3->addWidget(new QLabel("Valor"), 0, 2);
    g3->addWidget(CBB_CAMPO, 1, 0);
    g3->addWidget(CBB_OPERACION, 1, 1);
    g3->addWidget(TB_CAMPO, 1, 2);
    g3->addWidget(CBB_VALORES, 1, 2);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_ANADIR, CB_AND, CB_OR, CB_BORRAR_ULTIMA, CB_BORRAR_TODAS})
        botones->addWidget(b);
    g3->addLayout(botones, 2, 0, 1, 3);
    g3->addWidget(RTF_WHERE, 3, 0, 1, 3);

    auto* pasos = new QVBoxLayout;
    pasos->addWidget(paso1);
    pasos->addWidget(paso2);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(pasos, 3);
    arriba->addWidget(guardadas, 1);
    auto* fin = new QHBoxLayout;
    fin->addStretch();
    fin->addWidget(CB_LANZAR);
    fin->addWidget(CB_CANCELAR);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(paso3);
    todo->addLayout(fin);
    todo->addWidget(RTF_SQL_FINAL);
    // The window takes the size of its contents: lists and boxes of a few lines keep it whole on a screen of
    // 768 pixels, its buttons included; the lists scroll.
    for (QListWidget* lista : {LST_DISPONIBLES_ORDEN_2, LST_CAMPOS_MOSTRAR, LST_DISPONIBLES_ORDEN, LST_ORDEN})
        lista->setFixedHeight(130);
    RTF_WHERE->setFixedHeight(90);
    todo->setSizeConstraint(QLayout::SetFixedSize);
}

void NARO_FR_FILTRO::conectar()
{
    connect(CBB_CAMPO, &QComboBox::currentIndexChanged, this, &NARO_FR_FILTRO::CBB_CAMPO_Click);
    connect(CB_ANADIR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_ANADIR_Click);
    connect(CB_AND, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_AND_Click);
    connect(CB_OR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_OR_Click);
    connect(CB_BORRAR_ULTIMA, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_BORRAR_ULTIMA_Click);
    connect(CB_BORRAR_TODAS, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_BORRAR_TODAS_Click);
    connect(CB_LANZAR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_LANZAR_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_CANCELAR_Click);
    connect(CBB_ARRIBA, &QPushButton::clicked, this, &NARO_FR_FILTRO::CBB_ARRIBA_Click);
    connect(CBB_ABAJO, &QPushButton::clicked, this, &NARO_FR_FILTRO::CBB_ABAJO_Click);
    connect(CB_GUARDAR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_GUARDAR_Click);
    connect(CB_BORRAR, &QPushButton::clicked, this, &NARO_FR_FILTRO::CB_BORRAR_Click);
    connect(LST_DISPONIBLES_ORDEN_2, &QListWidget::itemDoubleClicked, this,
            &NARO_FR_FILTRO::LST_DISPONIBLES_ORDEN_2_DblClick);
    connect(LST_CAMPOS_MOSTRAR, &QListWidget::itemDoubleClicked, this, &NARO_FR_FILTRO::LST_CAMPOS_MOSTRAR_DblClick);
    connect(LST_DISPONIBLES_ORDEN, &QListWidget::itemDoubleClicked, this,
            &NARO_FR_FILTRO::LST_DISPONIBLES_ORDEN_DblClick);
    connect(LST_ORDEN, &QListWidget::itemDoubleClicked, this, &NARO_FR_FILTRO::LST_ORDEN_DblClick);
    connect(LST_ALMACENADAS, &QListWidget::itemDoubleClicked, this, &NARO_FR_FILTRO::LST_ALMACENADAS_DblClick);
    // A value typed or chosen for a condition is typed work; the field and operator chosen alone are not.
    Sigue_Ediciones(TB_CAMPO);
    Sigue_Ediciones(CBB_VALORES);
}

bool NARO_FR_FILTRO::Cerrar_Ventana_Pregunta()
{
    CB_CANCELAR_Click();
    return !isVisible();
}

qint64 NARO_FR_FILTRO::usuario() const
{
    return G_Usuario.ID.trimmed().toLongLong();
}

bool NARO_FR_FILTRO::Form_Load()
{
    Proceso p("Form_Load");
    cargada_ = true;
    CBB_CAMPO->blockSignals(true);
    CBB_CAMPO->clear();
    CBB_OPERACION->clear();
    CBB_VALORES->clearRows();
    G_Filtro_Recordset = Recordset();
    std::optional<Catalogo> cat;
    if (!G_Filtro_Tabla.isEmpty())
        if (auto leido = trap([] { return leerCatalogo(G_Filtro_Tabla); }))
            cat = *leido;
    if (!cat) {
        CBB_CAMPO->blockSignals(false);
        aviso("Error en tabla");
        return false;
    }
    catalogo_ = std::move(cat);
    for (const ColumnaCatalogo& c : catalogo_->ofrecidas)
        CBB_CAMPO->addItem(c.descripcion, c.relacion);
    seleccion_.cargar(*catalogo_, G_Descripciones_Columnas);
    condiciones_.clear();
    pintarListas();
    CBB_OPERACION->addItems(nombresOperadores());
    CBB_CAMPO->blockSignals(false);
    CBB_CAMPO->setCurrentIndex(CBB_CAMPO->count() > 0 ? 0 : -1);
    CBB_CAMPO_Click();
    CBB_OPERACION->setCurrentIndex(0);
    RTF_WHERE_Change();
    RTF_SQL_FINAL->setPlainText("SELECT * FROM " + catalogo_->tabla);
    Cargar_Lista_Guardadas(G_Usuario.ID, G_Filtro_Tabla);
    Sin_Cambios();
    return true;
}

int NARO_FR_FILTRO::exec()
{
    if (!cargada_ && !Form_Load())
        return QDialog::Rejected;
    return QDialog::exec();
}

void NARO_FR_FILTRO::showEvent(QShowEvent* e)
{
    // Shown without exec(): load now, and give no result when there is nothing to filter.
    if (!cargada_ && !Form_Load())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    QDialog::showEvent(e);
}

filtro::Filtro NARO_FR_FILTRO::filtroActual() const
{
    return {seleccion_.nombresMostrar(), seleccion_.nombresOrden(), condiciones_};
}

void NARO_FR_FILTRO::pintarListas()
{
    llenar(LST_DISPONIBLES_ORDEN_2, seleccion_.disponibles());
    llenar(LST_CAMPOS_MOSTRAR, seleccion_.mostrar());
    llenar(LST_DISPONIBLES_ORDEN, seleccion_.disponiblesOrden());
    llenar(LST_ORDEN, seleccion_.orden());
}

void NARO_FR_FILTRO::recomponer()
{
    if (catalogo_)
        RTF_SQL_FINAL->setPlainText(textoConsulta(*catalogo_, filtroActual()));
}

void NARO_FR_FILTRO::CBB_CAMPO_Click()
{
    Proceso p("CBB_CAMPO_Click");
    TB_CAMPO->clear();
    const int i = CBB_CAMPO->currentIndex();
    if (!catalogo_ || i < 0 || i >= catalogo_->ofrecidas.size() || !catalogo_->ofrecidas[i].conLista()) {
        CBB_VALORES->hide();
        TB_CAMPO->show();
        return;
    }
    CBB_VALORES->clearRows();
    if (auto valores = trap([&] { return valoresRelacion(catalogo_->ofrecidas[i]); }))
        for (const auto& [id, cadena] : *valores)
            CBB_VALORES->addRow({id, cadena});
    CBB_VALORES->setCurrentIndex(-1);
    CBB_VALORES->show();
    TB_CAMPO->hide();
}

void NARO_FR_FILTRO::anadir(Enlace enlace)
{
    if (!CBB_VALORES->isHidden())
        TB_CAMPO->setText(CBB_VALORES->value());
    const QString valor = TB_CAMPO->text();
    const int i = CBB_CAMPO->currentIndex();
    if (!catalogo_ || i < 0 || i >= catalogo_->ofrecidas.size()) {
        aviso(QStringLiteral("Elija el campo de la condición."));
        return;
    }
    // A button that adds nothing says why.
    if (valor.isEmpty()) {
        aviso(CBB_VALORES->isHidden() ? QStringLiteral("Escriba el valor de la condición.")
                                      : QStringLiteral("Elija en la lista el valor de la condición."));
        return;
    }
    const ColumnaCatalogo& col = catalogo_->ofrecidas[i];
    const Operador op = static_cast<Operador>(std::max(0, CBB_OPERACION->currentIndex()));
    const ValorCondicion v = comprobarValor(col.tipo, op, valor);
    if (!v.mensaje.isEmpty()) {
        aviso(v.mensaje);
        return;
    }
    anadirCondicion(condiciones_, {Enlace::Ninguno, col.columna, op, valor}, enlace);
    Marca_Edicion();
    RTF_WHERE_Change();
}

void NARO_FR_FILTRO::CB_ANADIR_Click()
{
    anadir(Enlace::Ninguno);
}
void NARO_FR_FILTRO::CB_AND_Click()
{
    anadir(Enlace::Y);
}
void NARO_FR_FILTRO::CB_OR_Click()
{
    anadir(Enlace::O);
}

void NARO_FR_FILTRO::CB_BORRAR_ULTIMA_Click()
{
    if (!condiciones_.isEmpty())
        Marca_Edicion();
    borrarUltimaCondicion(condiciones_);
    RTF_WHERE_Change();
}

void NARO_FR_FILTRO::CB_BORRAR_TODAS_Click()
{
    if (!condiciones_.isEmpty())
        Marca_Edicion();
    condiciones_.clear();
    RTF_WHERE_Change();
}

void NARO_FR_FILTRO::RTF_WHERE_Change()
{
    RTF_WHERE->clear();
    if (catalogo_) {
        QTextCursor cur(RTF_WHERE->document());
        QTextCharFormat normal, enlace;
        enlace.setForeground(QColor(0, 0, 255));
        bool primera = true;
        // The user reads captions and the values' descriptions, never the table's names or keys.
        QHash<QString, QHash<QString, QString>> listas;
        for (const Condicion& c : condiciones_) {
            if (!primera) {
                cur.insertBlock();
                cur.insertText(c.enlace == Enlace::O ? " O " : " Y ", enlace);
            }
            primera = false;
            const ColumnaCatalogo* col = catalogo_->ofrecida(c.columna);
            QString mostrado;
            if (col && col->conLista()) {
                if (!listas.contains(col->columna)) {
                    QHash<QString, QString>& l = listas[col->columna];
                    if (auto valores = trap([&] { return valoresRelacion(*col); }))
                        for (const auto& [id, cadena] : *valores)
                            l.insert(id, cadena);
                }
                mostrado = listas.value(col->columna).value(c.valor);
            }
            cur.insertText(textoVisible(c, col, mostrado), normal);
        }
    }
    const bool vacio = condiciones_.isEmpty();
    CB_ANADIR->setVisible(vacio);
    CB_AND->setVisible(!vacio);
    CB_OR->setVisible(!vacio);
    recomponer();
}

void NARO_FR_FILTRO::CB_LANZAR_Click()
{
    Proceso p("CB_LANZAR_Click");
    if (!catalogo_ || seleccion_.mostrar().isEmpty()) {
        aviso("Debe de seleccionar al menos un campo a mostrar");
        return;
    }
    const Filtro f = filtroActual();
    trap([&] { G_Filtro_Recordset = lanzar(*catalogo_, f); });
    accept();
}

void NARO_FR_FILTRO::CB_CANCELAR_Click()
{
    G_Filtro_Recordset = Recordset();
    reject();
}

void NARO_FR_FILTRO::LST_DISPONIBLES_ORDEN_2_DblClick()
{
    if (seleccion_.mostrarColumna(LST_DISPONIBLES_ORDEN_2->currentRow())) {
        Marca_Edicion();
        pintarListas();
    }
}

void NARO_FR_FILTRO::LST_CAMPOS_MOSTRAR_DblClick()
{
    if (seleccion_.ocultarColumna(LST_CAMPOS_MOSTRAR->currentRow())) {
        Marca_Edicion();
        pintarListas();
    }
}

void NARO_FR_FILTRO::LST_DISPONIBLES_ORDEN_DblClick()
{
    Proceso p("LST_DISPONIBLES_ORDEN_DblClick");
    if (seleccion_.anadirOrden(LST_DISPONIBLES_ORDEN->currentRow())) {
        Marca_Edicion();
        pintarListas();
        recomponer();
    }
}

void NARO_FR_FILTRO::LST_ORDEN_DblClick()
{
    if (seleccion_.quitarOrden(LST_ORDEN->currentRow())) {
        Marca_Edicion();
        pintarListas();
        recomponer();
    }
}

void NARO_FR_FILTRO::CBB_ARRIBA_Click()
{
    const int i = LST_CAMPOS_MOSTRAR->currentRow();
    if (i < 0)
        return;
    seleccion_.subir(i);
    Marca_Edicion();
    llenar(LST_CAMPOS_MOSTRAR, seleccion_.mostrar());
}

void NARO_FR_FILTRO::CBB_ABAJO_Click()
{
    if (seleccion_.bajar(LST_CAMPOS_MOSTRAR->currentRow())) {
        Marca_Edicion();
        llenar(LST_CAMPOS_MOSTRAR, seleccion_.mostrar());
    }
}

void NARO_FR_FILTRO::Cargar_Lista_Guardadas(const QString& usuario, const QString& tabla)
{
    Proceso p("Cargar_Lista_Guardadas");
    LST_ALMACENADAS->clear();
    idsGuardados_.clear();
    const auto filas = trap([&] { return listarGuardados(usuario.trimmed().toLongLong(), tabla); });
    if (!filas)
        return;
    for (const FiltroGuardado& g : *filas) {
        idsGuardados_.push_back(g.ID);
        LST_ALMACENADAS->addItem(g.NOMBRE);
    }
}

void NARO_FR_FILTRO::CB_GUARDAR_Click()
{
    Proceso p("CB_GUARDAR_Click");
    if (!catalogo_ || seleccion_.mostrar().isEmpty()) {
        aviso("Debe de seleccionar al menos un campo a mostrar");
        return;
    }
    G_Filtro_SQL = camposDesdeTitulos(seleccion_.titulosMostrar());
    // Cancelling the name box, or giving no name, saves nothing; a name of blanks is told so.
    const std::optional<QString> nombre =
        PideTexto("Indique el nombre que le quiere dar a este filtro para guardarlo", "Nombre de filtro");
    if (!nombre)
        return;
    if (nombre->trimmed().isEmpty()) {
        aviso("Indique un nombre para guardar el filtro.");
        return;
    }
    const auto r =
        trap([&] { return guardarFiltro(usuario(), G_Filtro_Tabla, *nombre, filtroActual(), G_Filtro_SQL); });
    if (!r || *r == ResultadoGuardar::Fallo)
        return;
    if (*r == ResultadoGuardar::NombreEnUso) {
        aviso("No puede usar ese nombre ya que esta en uso, seleccione otro");
        return;
    }
    Sin_Cambios();  // the query is stored under its name
    aviso("Consulta guardada");
    Cargar_Lista_Guardadas(G_Usuario.ID, G_Filtro_Tabla);
}

void NARO_FR_FILTRO::LST_ALMACENADAS_DblClick()
{
    Proceso p("LST_ALMACENADAS_DblClick");
    const int i = LST_ALMACENADAS->currentRow();
    if (!catalogo_ || i < 0 || i >= idsGuardados_.size())
        return;
    if (aviso("Tiene una consulta lista, si carga esta la perdera ¿Dessea continuar?", Boton::Si | Boton::No,
              Boton::No) != Boton::Si)
        return;
    const auto leido = trap([&] { return leerFiltro(idsGuardados_[i], usuario(), *catalogo_); });
    if (!leido)
        return;
    G_Filtro_SQL = leido->campos;
    seleccion_.restaurar(*catalogo_, leido->filtro.mostrar, leido->filtro.orden);
    condiciones_ = leido->filtro.condiciones;
    Sin_Cambios();
    pintarListas();
    RTF_WHERE_Change();
}

void NARO_FR_FILTRO::CB_BORRAR_Click()
{
    Proceso p("CB_BORRAR_Click");
    const int i = LST_ALMACENADAS->currentRow();
    if (i < 0 || i >= idsGuardados_.size()) {
        aviso("Seleccione en la lista el filtro que desea borrar.");
        return;
    }
    if (aviso("¿Seguro que desea borrar la consulta marcada?", Boton::Si | Boton::No, Boton::No) != Boton::Si)
        return;
    // A failed delete was already reported by the handler; it is not announced as done.
    if (!borrarFiltro(idsGuardados_[i], usuario()))
        return;
    aviso("Consulta borrada");
    Cargar_Lista_Guardadas(G_Usuario.ID, G_Filtro_Tabla);
}
