#include "admin/ui/ficha_lista.h"

#include "core/huella_filas.h"

#include "admin/ui/grid_filas_hijas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "core/utilidades.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/ui/impresion.h"
#include "query/globales_filtro.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

FichaLista::FichaLista(QStackedWidget* pila, Grid* lista, QWidget* ficha, QString tabla, TextoCelda texto)
    : pila_(pila),
      lista_(lista),
      ficha_(ficha),
      tabla_(std::move(tabla)),
      texto_(std::move(texto))
{
    preparaGrid();
}

void FichaLista::preparaGrid()
{
    lista_->setRows(1);
    lista_->setFixedRows(1);
    lista_->setCols(0);
    lista_->setFont(QFont(QStringLiteral("Verdana"), 10));
    lista_->setEditable(false);
    lista_->setRowSelection(true);
}

QString FichaLista::tomaParametroMenu(const QString& parametro, const QString& columnasPorDefecto)
{
    if (parametro.isEmpty())
        return columnasPorDefecto;
    // A failed read leaves a closed recordset (the handler was asked): the list then stays empty.
    Recordset rs = Consulta_Controlada(Dame_Token(parametro, 1, QStringLiteral("$")));
    QStringList columnas;
    for (int c = 0; c < rs.FieldCount(); ++c)
        columnas << QLatin1Char('\'') + rs.Column(c).name + QLatin1Char('\'');
    entrega_ = std::move(rs);
    return columnas.isEmpty() ? columnasPorDefecto : columnas.join(QStringLiteral(", "));
}

void FichaLista::filtra()
{
    G_Filtro_Tabla = tabla_;
    G_Filtro_Recordset = Recordset();
    Abre_Modal(QStringLiteral("NARO_FR_FILTRO"), lista_->window());
    entrega_ = std::move(G_Filtro_Recordset);
    G_Filtro_Recordset = Recordset();
}

bool FichaLista::carga(const std::function<Recordset()>& porDefecto, const QString& idSeleccion)
{
    Recordset rs;
    if (entrega_) {
        rs = std::move(*entrega_);
        entrega_.reset();
        if (!rs.estaAbierto())
            return false;
        if (rs.RecordCount() > 0)
            rs.MoveFirst();
    } else {
        rs = porDefecto();
    }
    preparaGrid();
    cargaGrid(rs);
    if (!idSeleccion.isEmpty())
        for (int r = lista_->fixedRows(); r < lista_->rows(); ++r)
            if (lista_->text(r, colId_) == idSeleccion) {
                lista_->setCurrentCell(r, colId_);
                break;
            }
    return true;
}

void FichaLista::cargaGrid(Recordset& rs)
{
    Reloj espera;
    G_Filtro_SQL.clear();
    const int n = rs.FieldCount();
    QStringList nombres;
    for (int c = 0; c < n; ++c)
        nombres << rs.Column(c).name;
    QVector<QVector<QVariant>> datos;
    for (long f = 0; f < rs.RecordCount(); ++f) {
        QVector<QVariant> fila;
        for (int c = 0; c < n; ++c)
            fila << texto_(nombres[c], rs.valor(f, c));
        datos << fila;
    }
    lista_->setCols(n);
    lista_->load(datos, nombres, false);
    for (int c = 0; c < n; ++c) {
        bool clave = false;
        lista_->setColumnCaption(c, Dame_Descripcion_Campo(descripciones, nombres[c], clave));
        lista_->setColHidden(c, clave);
        if (nombres[c].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            colId_ = c;
    }
    if (n > 0)
        lista_->autoSize(0, n - 1);
}

QString FichaLista::idActual() const
{
    const int r = lista_->row();
    return r >= lista_->fixedRows() ? lista_->text(r, colId_).trimmed() : QString();
}

bool FichaLista::hayFilas() const
{
    return lista_->rows() > lista_->fixedRows();
}

void FichaLista::muestraLista()
{
    pila_->setCurrentWidget(lista_);
}

void FichaLista::muestraFicha()
{
    pila_->setCurrentWidget(ficha_);
}

bool FichaLista::fichaVisible() const
{
    return pila_->currentWidget() == ficha_;
}

void FichaLista::imprime(const QString& titulo, const QString& error, const QString& tituloMensajes)
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    NARO_FR_IMPRESION* impresion = Nueva_Ventana_Impresion();
    Rellena_Bloque_Papel_Proyecto(titulo);
    G_Imp_Tipo = 2;
    G_Imp_Fecha_Examen.clear();
    G_Imp_Descripcion = titulo;  // the list page prints its title from the description
    G_Imp_Salida = 2;
    G_Imp_Orientacion = 2;
    if (!impresion->INICIA_IMPRESION(true))
        MsgBox(error, Boton::Aceptar, Icono::Ninguno, tituloMensajes);
    if (!impresion->Pintar_Grid(lista_, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."), Boton::Aceptar, Icono::Ninguno, tituloMensajes);
    if (!impresion->FINALIZA_IMPRESION())
        MsgBox(error, Boton::Aceptar, Icono::Ninguno, tituloMensajes);
}

namespace ficha_lista {

QPushButton* boton(const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    return b;
}

QLabel* etiqueta(const QString& texto, bool obligatoria)
{
    auto* l = new QLabel(texto);
    l->setFont(QFont(QStringLiteral("Verdana"), 9));
    pintaObligatoria(l, obligatoria);
    return l;
}

void pintaObligatoria(QLabel* etiqueta, bool obligatoria)
{
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::WindowText, obligatoria ? QColor(192, 0, 0) : QColor(Qt::black));
    etiqueta->setPalette(p);
}

QHBoxLayout* filaBotones(const QList<QPushButton*>& izquierda, const QList<QPushButton*>& derecha)
{
    auto* fila = new QHBoxLayout;
    for (auto* b : izquierda)
        fila->addWidget(b);
    fila->addStretch();
    for (auto* b : derecha)
        fila->addWidget(b);
    return fila;
}

void pestana(QTabWidget* tabs, const QString& titulo, GridFilasHijas* grid, QPushButton* nuevo, QPushButton* eliminar)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(grid, 1);
    l->addLayout(filaBotones({nuevo, eliminar}, {}));
    tabs->addTab(w, titulo);
}

void llenaCombo(MultiColumnCombo* combo, const QString& sql)
{
    trap([&] {
        Recordset rs = G_Conexion.consulta(sql);
        Carga_Combo(combo, rs);
        combo->setBoundColumn(0);
        combo->setDisplayColumn(2);
        combo->setColumnHidden(0, true);
        combo->setColumnHidden(1, true);
        combo->setCurrentIndex(-1);
    });
}

void seleccionaPorColumna(MultiColumnCombo* combo, int columna, const QString& valor)
{
    for (int r = 0; r < combo->rows(); ++r)
        if (combo->cell(r, columna) == valor) {
            combo->setCurrentIndex(r);
            return;
        }
    combo->setCurrentIndex(-1);
}

Marco creaMarco(QWidget* ventana, QSize tamano, const QString& nombreLista, QWidget* ficha, const QString& textoAlta,
                const QString& textoBaja)
{
    Marco m;
    m.FR_PRINCIPAL = new QWidget(ventana);
    m.FR_PRINCIPAL->setObjectName(QStringLiteral("FR_PRINCIPAL"));
    m.FR_PRINCIPAL->setFixedSize(tamano);
    ventana->resize(tamano);
    m.capas = new QVBoxLayout(m.FR_PRINCIPAL);
    m.CB_FILTRAR = boton(QStringLiteral("CB_FILTRAR"), QStringLiteral("Filtro"));
    m.CB_EMAIL = boton(QStringLiteral("CB_EMAIL"), QStringLiteral("E-Mail"));
    m.CB_IMPRIMIR = boton(QStringLiteral("CB_IMPRIMIR"), QStringLiteral("Imprimir"));
    m.CB_Ayuda = boton(QStringLiteral("CB_Ayuda"), QStringLiteral("Ayuda"));
    m.capas->addLayout(filaBotones({m.CB_FILTRAR, m.CB_EMAIL, m.CB_IMPRIMIR}, {m.CB_Ayuda}));
    m.pila = new QStackedWidget;
    m.lista = new Grid;
    m.lista->setObjectName(nombreLista);
    m.pila->addWidget(m.lista);
    m.pila->addWidget(ficha);
    m.capas->addWidget(m.pila, 1);
    m.CB_NUEVO = boton(QStringLiteral("CB_NUEVO"), textoAlta);
    m.CB_Baja = boton(QStringLiteral("CB_Baja"), textoBaja);
    m.CB_ELIMINAR = boton(QStringLiteral("CB_ELIMINAR"), QStringLiteral("Eliminar"));
    m.CB_Detalle = boton(QStringLiteral("CB_Detalle"), QStringLiteral("Ver detalle"));
    m.CB_GRABAR = boton(QStringLiteral("CB_GRABAR"), QStringLiteral("Guardar"));
    m.CB_SALIR = boton(QStringLiteral("CB_SALIR"), QStringLiteral("Salir"));
    m.capas->addLayout(filaBotones({m.CB_NUEVO, m.CB_Baja, m.CB_ELIMINAR, m.CB_Detalle, m.CB_GRABAR}, {m.CB_SALIR}));
    QObject::connect(m.CB_Ayuda, &QPushButton::clicked, ventana, [ventana] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(ventana, &f1);
    });
    return m;
}

QPoint colocaPanel(QSize ventana, QSize panel, QPoint actual)
{
    constexpr int kSubida = 600 / 15;  // 600 twips at 15 twips to the pixel
    QPoint p = actual;
    if (panel.width() < ventana.width())
        p.setX((ventana.width() - panel.width()) / 2);
    if (panel.height() < ventana.height())
        p.setY(std::max(0, (ventana.height() - panel.height()) / 2 - kSubida));
    return p;
}

bool descartaCambios(Ventana& ventana, const QString& titulo)
{
    if (ventana.VPF_SEMAFORO.isEmpty())
        return true;
    if (MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Ninguno, titulo, Boton::No) != Boton::Si)
        return false;
    ventana.VPF_SEMAFORO.clear();
    return true;
}

QString textoFichaCambiada(const QString& registro, const filas_hijas::MaestroCambiado& cambio)
{
    return textoCambioAjeno(registro, CambioAjeno{cambio.borrado, cambio.autor});
}

void marcaTecleado(Ventana& ventana)
{
    ventana.Marca_Edicion();
}

void vigilaHijas(Ventana& ventana, const QList<GridFilasHijas*>& grids)
{
    for (auto* g : grids)
        QObject::connect(g, &GridFilasHijas::filaCambiada, &ventana, [&ventana] { marcaTecleado(ventana); });
}

void eliminaFilaHija(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla, int id, const QStringList& preguntas,
                     bool preguntaSiNueva, const std::function<bool(const QString&)>& pregunta, const QString& titulo)
{
    if (grid->rows() <= grid->fixedRows() || grid->row() < grid->fixedRows())
        return;
    const int orden = grid->ordenActual();
    if (orden == 0 && !preguntaSiNueva) {
        grid->quitaFilaActual();
        return;
    }
    for (const auto& t : preguntas)
        if (!pregunta(t))
            return;
    const auto leida = grid->leida(orden);
    if (!leida) {
        grid->quitaFilaActual();
        return;
    }
    Proceso p(QStringLiteral("Elimina_Fila"));
    const auto r = trap([&] { return filas_hijas::eliminarLeida(G_Conexion, tabla, id, *leida); });
    if (!r)
        return;
    if (*r == filas_hijas::Eliminacion::CambiadaPorOtro) {
        MsgBox(QStringLiteral("Otro usuario ha cambiado esta fila después de que usted abriera la ficha: no se ha "
                              "borrado nada. Vuelva a la lista y abra la ficha de nuevo para ver cómo ha quedado."),
               Boton::Aceptar, Icono::Exclamacion, titulo);
        return;
    }
    if (*r == filas_hijas::Eliminacion::YaNoEstaba)
        MsgBox(QStringLiteral("Otro usuario ya había borrado esta fila."), Boton::Aceptar, Icono::Informacion, titulo);
    grid->olvidaLeida(orden);
    grid->quitaFilaActual();
}

bool cierraPreguntando(Ventana& ventana, const QString& titulo)
{
    if (!ventana.VPF_SEMAFORO.isEmpty() &&
        MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Ninguno, titulo, Boton::No) != Boton::Si)
        return false;
    ventana.Descargar();
    return true;
}

}  // namespace ficha_lista
