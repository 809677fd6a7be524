#include "risks/ui/consulta_registros.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/centrado.h"
#include "core/usuario.h"
#include "platform/widgets/check_delegate.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "risks/ui/ficha_registro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool marcada(const QVariant& v)
{
    return v.toInt() == -1 || v.toInt() == 1 || v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

const char* nombreLista(riesgos::Registro t)
{
    return t == riesgos::Registro::Riesgo ? "NARO_FR_CONSULTA_RIESGOS" : "NARO_FR_CONSULTA_CONTROLES";
}

const char* nombreFicha(riesgos::Registro t)
{
    return t == riesgos::Registro::Riesgo ? "NARO_FR_RIESGOS" : "NARO_FR_CONTROLES";
}

struct ColumnaLista {
    const char* titulo;
    int ancho;
};

QVector<ColumnaLista> columnasDe(riesgos::Registro t)
{
    if (t == riesgos::Registro::Riesgo)
        return {{"#", 500},       {"Sel.", 500},    {"Descripción corta", 3000}, {"Tipo de riesgo", 1800},
                {"Efecto", 3200}, {"Magnitud", 900}};
    return {{"#", 500},
            {"Sel.", 500},
            {"Descripción corta", 3300},
            {"Referencia 1", 1300},
            {"Referencia 2", 1300},
            {"Referencia 3", 1300},
            {"Referencia 4", 1300}};
}

}  // namespace

ConsultaRegistros::ConsultaRegistros(riesgos::Registro tipo, QWidget* parent)
    : Ventana(parent),
      tipo_(tipo)
{
    Grid_ = new Grid(this);
    Grid_->setObjectName(QStringLiteral("Grid"));
    QFont letra = Grid_->font();
    letra.setFamily(QStringLiteral("Verdana"));
    Grid_->setFont(letra);
    Grid_->setItemDelegateForColumn(1, new CheckDelegate(Grid_));
    const auto boton = [this](const char* nombre, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nombre));
        return b;
    };
    CB_NUEVO = boton("CB_NUEVO", "Alta");
    CB_Baja = boton("CB_Baja", "Baja");
    CB_Detalle = boton("CB_Detalle", "Ver detalle");
    CB_IMPRIMIR = boton("CB_IMPRIMIR", "Imprimir");
    CB_SALIR = boton("CB_SALIR", "Salir");
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_NUEVO, CB_Baja, CB_Detalle, CB_IMPRIMIR})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Grid_, 1);
    v->addLayout(botones);
    resize(Grid_->twipsToPixels(10000), Grid_->twipsToPixels(8000) * 3 / 4);

    connect(CB_NUEVO, &QPushButton::clicked, this, [this] { CB_NUEVO_Click(); });
    connect(CB_Baja, &QPushButton::clicked, this, [this] { CB_Baja_Click(); });
    connect(CB_Detalle, &QPushButton::clicked, this, [this] { CB_Detalle_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { close(); });
    // In selection mode the tick is the only thing the user changes: a click or the space bar on the
    // "Sel." cell turns it on or off.
    connect(Grid_, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
        if (Referencia_Llamante != 0 && i.column() == 1 && QGuiApplication::mouseButtons() == Qt::LeftButton)
            cambiaSeleccion(Grid_->apiRow(i));
    });
    connect(Grid_, &Grid::keyPress, this, [this](int& ch) {
        if (Referencia_Llamante != 0 && ch == ' ' && Grid_->col() == 1) {
            cambiaSeleccion(Grid_->row());
            ch = 0;
        }
    });
    connect(Grid_, &Grid::dblClick, this, [this] {
        if (Referencia_Llamante != 0 && Grid_->col() == 1)
            return;
        CB_Detalle_Click();
    });
    int bandas = 0;
    Pinta_Fondo(bandas);
    cargaModo();
}

ConsultaRegistros* ConsultaRegistros::Lista_Cargada(riesgos::Registro tipo)
{
    return qobject_cast<ConsultaRegistros*>(
        WindowRegistry::instance().findLoaded(QString::fromLatin1(nombreLista(tipo))));
}

ConsultaRegistros* ConsultaRegistros::Abre_Lista(riesgos::Registro tipo)
{
    ConsultaRegistros* lista = Lista_Cargada(tipo);
    if (!lista) {
        lista =
            qobject_cast<ConsultaRegistros*>(WindowRegistry::instance().create(QString::fromLatin1(nombreLista(tipo))));
        if (!lista) {
            MsgNoDisponible(tipo == riesgos::Registro::Riesgo ? QStringLiteral("Riesgos")
                                                              : QStringLiteral("Controles"));
            return nullptr;
        }
    }
    lista->show();
    lista->raise();
    lista->activateWindow();
    return lista;
}

FichaRegistro* Ficha_Compartida(riesgos::Registro tipo)
{
    const QString nombre = QString::fromLatin1(nombreFicha(tipo));
    WindowRegistry& r = WindowRegistry::instance();
    for (QWidget* w : r.findAllLoaded(nombre))
        if (w->property(kPropiedadTag).toString().isEmpty())
            if (auto* f = qobject_cast<FichaRegistro*>(w))
                return f;
    auto* f = qobject_cast<FichaRegistro*>(r.create(nombre));
    if (!f)
        MsgNoDisponible(tipo == riesgos::Registro::Riesgo ? QStringLiteral("Riesgos") : QStringLiteral("Controles"));
    return f;
}

void ConsultaRegistros::Prepara_Registro(const ContextoRegistro& contexto)
{
    Carga_Seleccion(contexto.referenciaLlamante, contexto.referenciasAsignadas, {});
}

void ConsultaRegistros::Carga_Seleccion(int llamante, const QString& lista, Devolucion devolver)
{
    // A list already picking for another record hands that record its ticks first.
    devuelve();
    Referencia_Llamante = llamante;
    MI_Referencias_ASIG = llamante != 0 ? lista : QString();
    devolver_ = llamante != 0 ? std::move(devolver) : Devolucion{};
    cargaModo();
}

void ConsultaRegistros::showEvent(QShowEvent* evento)
{
    if (isWindow() && !colocada_) {
        colocada_ = true;
        Centra_Sobre_Principal(this);
    }
    Ventana::showEvent(evento);
}

void ConsultaRegistros::cargaModo()
{
    VPF_SEMAFORO.clear();
    const bool riesgo = tipo_ == riesgos::Registro::Riesgo;
    QString titulo = riesgo ? QStringLiteral("Consulta de riesgos") : QStringLiteral("Consulta de controles");
    if (Referencia_Llamante != 0)
        titulo += QStringLiteral(" (Referencia:%1)").arg(Referencia_Llamante);
    setWindowTitle(titulo);
    CB_NUEVO->setEnabled(Referencia_Llamante == 0);
    CB_Baja->setEnabled(Referencia_Llamante == 0);
    Carga_Grid();
}

void ConsultaRegistros::inicializaGrid()
{
    const QVector<ColumnaLista> columnas = columnasDe(tipo_);
    Grid_->setEditable(false);
    Grid_->setFixedRows(1);
    Grid_->setCols(columnas.size());
    Grid_->setRows(1);
    for (int c = 0; c < columnas.size(); ++c) {
        Grid_->setColumnCaption(c, QString::fromUtf8(columnas[c].titulo));
        Grid_->setColumnWidthTwips(c, columnas[c].ancho);
        Grid_->setColumnType(c, ColumnType::Text);
    }
    Grid_->setColHidden(0, tipo_ == riesgos::Registro::Riesgo);
    Grid_->setColHidden(1, Referencia_Llamante == 0);
}

void ConsultaRegistros::Carga_Grid()
{
    Proceso p(QStringLiteral("Carga_Grid"));
    inicializaGrid();
    const auto filas = trap([&] { return riesgos::filasLista(G_Conexion, G_Proyecto.ID.toInt(), tipo_); });
    if (!filas)
        return;
    Grid_->load(*filas, {}, true);
    const QStringList marcadas = riesgos::camposLista(MI_Referencias_ASIG);
    for (int r = Grid_->fixedRows(); r < Grid_->rows(); ++r)
        if (marcadas.contains(Grid_->text(r, 0)))
            Grid_->setValue(r, 1, -1);
}

void ConsultaRegistros::Recarga_Tras_Grabar(bool mantenerFila)
{
    const QList<int> elegidas = Grid_->selectedRows();
    int fila = !elegidas.isEmpty() ? elegidas.first() : (Grid_->rows() > Grid_->fixedRows() ? Grid_->row() : 0);
    Carga_Grid();
    if (mantenerFila && fila >= Grid_->fixedRows() && fila < Grid_->rows())
        Grid_->setCurrentCell(fila, 2);
}

void ConsultaRegistros::cambiaSeleccion(int fila)
{
    if (fila < Grid_->fixedRows() || fila >= Grid_->rows())
        return;
    Grid_->setValue(fila, 1, marcada(Grid_->value(fila, 1)) ? 0 : -1);
}

int ConsultaRegistros::idActual() const
{
    const int r = Grid_->row();
    if (r < Grid_->fixedRows() || r >= Grid_->rows())
        return 0;
    return Grid_->text(r, 0).toInt();
}

void ConsultaRegistros::CB_NUEVO_Click()
{
    if (Referencia_Llamante != 0)
        return;
    // Risks and controls belong to a project: without one open there is nowhere to keep them.
    if (G_Proyecto.ID.toInt() <= 0) {
        MsgBox(kSinProyectoRegistros, Boton::Aceptar);
        return;
    }
    if (FichaRegistro* f = Ficha_Compartida(tipo_)) {
        if (f->Muestra_Registro(QStringLiteral("A"), QString()))
            f->show();
        f->raise();
        f->activateWindow();
    }
}

void ConsultaRegistros::CB_Detalle_Click()
{
    const int id = idActual();
    if (id == 0) {
        MsgBox(QStringLiteral("Seleccione antes una fila de la lista."));
        return;
    }
    FichaRegistro* f = Ficha_Compartida(tipo_);
    if (!f)
        return;
    const QString modo = Referencia_Llamante != 0 ? QStringLiteral("X") : QStringLiteral("M");
    if (!f->Muestra_Registro(modo, QString::number(id), QString::number(Referencia_Llamante)) &&
        f->VPF_SEMAFORO.isEmpty()) {
        // The row is gone (another session deleted it; the window said so): no empty window opens, and the
        // list shows what is stored now.
        f->hide();
        Recarga_Tras_Grabar(false);
        return;
    }
    f->show();
    f->raise();
    f->activateWindow();
}

void ConsultaRegistros::CB_Baja_Click()
{
    if (Referencia_Llamante != 0)
        return;
    const int id = idActual();
    if (id == 0) {
        MsgBox(QStringLiteral("Seleccione antes una fila de la lista."));
        return;
    }
    const QString pregunta = tipo_ == riesgos::Registro::Riesgo
                                 ? QStringLiteral("¿Está seguro de dar de baja el riesgo ")
                                 : QStringLiteral("¿Está seguro de dar de baja el Control ");
    if (MsgBoxBorrar(pregunta + QString::number(id) + QStringLiteral(" ?"), Icono::Pregunta) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_Baja_Click"));
    const auto hecho = trap([&] { return riesgos::borra(G_Conexion, G_Proyecto.ID.toInt(), tipo_, id); });
    if (!hecho) {
        MsgBox(QStringLiteral("No se ha podido dar de baja el registro"), Boton::Aceptar, Icono::Critico);
        return;
    }
    Carga_Grid();
}

void ConsultaRegistros::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    Prepara_Impresion_Registros(tipo_);
    if (!v->INICIA_IMPRESION(true))
        return;
    v->Pintar_Grid(Grid_, 0);
    v->FINALIZA_IMPRESION();
}

void Prepara_Impresion_Registros(riesgos::Registro tipo)
{
    const bool riesgo = tipo == riesgos::Registro::Riesgo;
    const int salida = G_Imp_Salida;
    impresion::G_Bloque_Impresion = impresion::BloqueImpresion{};
    G_Imp_Salida = salida;
    G_Imp_Tipo = 1;
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Titulo = riesgo ? QStringLiteral("Gestión de Riesgos") : QStringLiteral("Gestión de Controles");
    G_Imp_Titulo_2 = riesgo ? QStringLiteral("Riesgo:") : QStringLiteral("Contro:");
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    G_Imp_Fecha_Examen = G_Imp_Fecha_Preparado = G_Imp_Fecha_Revisado = hoy;
    G_Imp_Ini_Preparado = G_Imp_Ini_Revisado = G_Usuario.Iniciales;
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Usuario = true;
    G_Imp_Con_Paginacion = G_Imp_Con_Version = G_Imp_Con_Logotipo = true;
}

void ConsultaRegistros::devuelve()
{
    if (Referencia_Llamante == 0 || !devolver_)
        return;
    QStringList ids;
    QStringList descripciones;
    for (int r = Grid_->fixedRows(); r < Grid_->rows(); ++r)
        if (marcada(Grid_->value(r, 1))) {
            ids << Grid_->text(r, 0);
            descripciones << Grid_->text(r, 2);
        }
    const Devolucion d = std::move(devolver_);
    devolver_ = {};
    d(riesgos::listaDolares(ids), descripciones.join(QLatin1Char('\n')));
}

void ConsultaRegistros::closeEvent(QCloseEvent* evento)
{
    Ventana::closeEvent(evento);
    if (evento->isAccepted())
        devuelve();
}
