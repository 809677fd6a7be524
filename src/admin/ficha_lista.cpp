#include "admin/ficha_lista.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/utilidades.h"
#include "core/ventanas_modales.h"
#include "platform/widgets/grid.h"
#include "printing/impresion.h"
#include "query/globales_filtro.h"

#include <QFont>
#include <QStackedWidget>

FichaLista::FichaLista(QStackedWidget* pila, Grid* lista, QWidget* ficha, QString tabla, TextoCelda texto)
    : pila_(pila), lista_(lista), ficha_(ficha), tabla_(std::move(tabla)), texto_(std::move(texto))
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
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(Dame_Token(parametro, 1, QStringLiteral("$")), error,
                                            cursor::adOpenKeyset, cursor::adLockOptimistic);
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
        MsgBox(error, QMessageBox::Ok, Icono::Ninguno, tituloMensajes);
    if (!impresion->Pintar_Grid(lista_, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."), QMessageBox::Ok, Icono::Ninguno, tituloMensajes);
    if (!impresion->FINALIZA_IMPRESION())
        MsgBox(error, QMessageBox::Ok, Icono::Ninguno, tituloMensajes);
}
