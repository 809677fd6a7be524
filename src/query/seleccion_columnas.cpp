#include "query/seleccion_columnas.h"

namespace filtro {

namespace {
QVector<ColumnaLista> todas(const Catalogo& cat)
{
    QVector<ColumnaLista> r;
    for (const ColumnaCatalogo& c : cat.ofrecidas)
        r.push_back({c.columna, c.descripcion});
    return r;
}

int buscar(const QVector<ColumnaLista>& lista, const QString& nombre)
{
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList campo(const QVector<ColumnaLista>& lista, QString ColumnaLista::*m)
{
    QStringList r;
    for (const ColumnaLista& c : lista)
        r << c.*m;
    return r;
}
}  // namespace

void SeleccionColumnas::cargar(const Catalogo& cat, const DescripcionesColumnas& columnasDelLlamante)
{
    disponibles_ = disponiblesOrden_ = todas(cat);
    mostrar_.clear();
    orden_.clear();
    for (const DescripcionColumna& d : columnasDelLlamante) {
        if (!d.PROPIEDADES.isEmpty())
            continue;
        for (int i = 0; i < disponibles_.size(); ++i)
            if (disponibles_[i].titulo == d.DESCRIPCION) {
                mostrarColumna(i);
                break;
            }
    }
}

void SeleccionColumnas::restaurar(const Catalogo& cat, const QStringList& mostrar, const QStringList& orden)
{
    cargar(cat);
    for (const QString& n : mostrar)
        mostrarColumna(buscar(disponibles_, n));
    for (const QString& n : orden)
        anadirOrden(buscar(disponiblesOrden_, n));
}

bool SeleccionColumnas::mover(QVector<ColumnaLista>& desde, QVector<ColumnaLista>& hacia, int i)
{
    if (i < 0 || i >= desde.size())
        return false;
    hacia.push_back(desde.takeAt(i));
    return true;
}

bool SeleccionColumnas::mostrarColumna(int i)
{
    return mover(disponibles_, mostrar_, i);
}
bool SeleccionColumnas::ocultarColumna(int i)
{
    return mover(mostrar_, disponibles_, i);
}
bool SeleccionColumnas::anadirOrden(int i)
{
    return mover(disponiblesOrden_, orden_, i);
}
bool SeleccionColumnas::quitarOrden(int i)
{
    return mover(orden_, disponiblesOrden_, i);
}

bool SeleccionColumnas::subir(int i)
{
    if (i <= 0 || i >= mostrar_.size())
        return false;
    mostrar_.swapItemsAt(i, i - 1);
    return true;
}

bool SeleccionColumnas::bajar(int i)
{
    if (i < 0 || i >= mostrar_.size() - 1)
        return false;
    mostrar_.swapItemsAt(i, i + 1);
    return true;
}

QStringList SeleccionColumnas::nombresMostrar() const
{
    return campo(mostrar_, &ColumnaLista::nombre);
}
QStringList SeleccionColumnas::titulosMostrar() const
{
    return campo(mostrar_, &ColumnaLista::titulo);
}
QStringList SeleccionColumnas::nombresOrden() const
{
    return campo(orden_, &ColumnaLista::nombre);
}

}  // namespace filtro
