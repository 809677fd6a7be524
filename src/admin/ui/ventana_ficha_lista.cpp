#include "admin/ui/ventana_ficha_lista.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "platform/widgets/grid.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>

VentanaFichaLista::VentanaFichaLista(QWidget* parent, QString titulo)
    : Ventana(parent)
    , titulo_(std::move(titulo))
{
}

VentanaFichaLista::~VentanaFichaLista() = default;

Grid* VentanaFichaLista::montaMarco(QWidget* ficha, const Marco& marco)
{
    FICHA = ficha;
    tabla_ = marco.tabla;
    const ficha_lista::Marco m =
        ficha_lista::creaMarco(this, marco.tamano, marco.nombreLista, FICHA, marco.textoAlta, marco.textoBaja);
    FR_PRINCIPAL = m.FR_PRINCIPAL;
    CB_FILTRAR = m.CB_FILTRAR;
    CB_EMAIL = m.CB_EMAIL;
    CB_IMPRIMIR = m.CB_IMPRIMIR;
    CB_Ayuda = m.CB_Ayuda;
    pila = m.pila;
    CB_NUEVO = m.CB_NUEVO;
    CB_Baja = m.CB_Baja;
    CB_ELIMINAR = m.CB_ELIMINAR;
    CB_Detalle = m.CB_Detalle;
    CB_GRABAR = m.CB_GRABAR;
    CB_SALIR = m.CB_SALIR;
    lista_ = std::make_unique<FichaLista>(pila, m.lista, FICHA, marco.tabla, marco.texto);

    connect(CB_NUEVO, &QPushButton::clicked, this, [this] { CB_NUEVO_Click(); });
    connect(CB_Volver, &QPushButton::clicked, this, [this] { CB_Volver_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { CB_SALIR_Click(); });
    connect(CB_FILTRAR, &QPushButton::clicked, this, [this] {
        lista_->filtra();
        recargaLista(QString());
    });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this,
            [this, t = marco.tituloListado, e = marco.errorListado] { lista_->imprime(t, e, titulo_); });
    connect(CB_Detalle, &QPushButton::clicked, this, [this] { Abre_Fila(); });
    connect(m.lista, &Grid::dblClick, this, [this] { Abre_Fila(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { grabar(); });
    connect(CB_Baja, &QPushButton::clicked, this, [this] { daDeBaja(); });
    connect(CB_ELIMINAR, &QPushButton::clicked, this, [this] { elimina(); });
    return m.lista;
}

void VentanaFichaLista::sigueFicha()
{
    Sigue_Ediciones(FICHA);
}

void VentanaFichaLista::Abre_Fila()
{
    if (!lista_->hayFilas())
        return;
    // "Ver detalle" stays enabled after "Alta": the record it opens would replace the card being typed.
    if (lista_->fichaVisible() && !ficha_lista::descartaCambios(*this, titulo_))
        return;
    Proceso p(QStringLiteral("Abre_Fila"));
    const auto rs = trap([&] {
        return G_Conexion.consulta(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(citaIdentificador(tabla_)),
                                   {lista_->idActual().toInt()});
    });
    if (!rs)
        return;
    muestraRegistro(*rs);
}

void VentanaFichaLista::CB_NUEVO_Click()
{
    // A new record empties the card: what was typed on the card shown goes only when the user says so.
    if (lista_->fichaVisible() && !ficha_lista::descartaCambios(*this, titulo_))
        return;
    nuevoRegistro();
}

void VentanaFichaLista::CB_Volver_Click()
{
    if (!ficha_lista::descartaCambios(*this, titulo_))
        return;
    olvidaRegistro();
    lista_->muestraLista();
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
}

void VentanaFichaLista::CB_SALIR_Click()
{
    if (ficha_lista::descartaCambios(*this, titulo_))
        Descargar();
}

void VentanaFichaLista::Cerrar_Ventana()
{
    Descargar();
}

bool VentanaFichaLista::Cerrar_Ventana_Pregunta()
{
    return ficha_lista::cierraPreguntando(*this, titulo_);
}

void VentanaFichaLista::closeEvent(QCloseEvent* evento)
{
    Ventana::closeEvent(evento);
    if (evento->isAccepted())
        alCerrar();
}

void VentanaFichaLista::resizeEvent(QResizeEvent* evento)
{
    Ventana::resizeEvent(evento);
    FR_PRINCIPAL->move(ficha_lista::colocaPanel(size(), FR_PRINCIPAL->size(), FR_PRINCIPAL->pos()));
}
