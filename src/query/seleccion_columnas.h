#pragma once
// Shown columns and sort order of the filter. Each step keeps every offered column in exactly one of its
// two lists: step 1 "available" or "shown" (in display order), step 2 "available" or "sort" (in sort
// order). A column moved between lists goes to the end of the destination.
#include "query/catalogo.h"
#include "query/globales_filtro.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace filtro {

struct ColumnaLista {
    QString nombre;  // COLUMNA
    QString titulo;  // DESCRIPCION
    bool operator==(const ColumnaLista&) const = default;
};

class SeleccionColumnas {
public:
    // Every offered column available in both steps, then the opener's plain columns (empty PROPIEDADES)
    // shown in the opener's order, matched by caption; captions not offered are skipped.
    void cargar(const Catalogo& cat, const DescripcionesColumnas& columnasDelLlamante = {});
    // As after cargar, with the shown and sort columns given by name in their order; names no longer
    // offered are skipped.
    void restaurar(const Catalogo& cat, const QStringList& mostrar, const QStringList& orden);

    // Moves of one entry, by its index in the source list; false (nothing changed) for an index out of range.
    bool mostrarColumna(int i);  // available -> shown
    bool ocultarColumna(int i);  // shown -> available
    bool subir(int i);           // shown i and i - 1 change places
    bool bajar(int i);           // shown i and i + 1 change places
    bool anadirOrden(int i);     // step 2 available -> sort
    bool quitarOrden(int i);     // sort -> step 2 available

    const QVector<ColumnaLista>& disponibles() const { return disponibles_; }
    const QVector<ColumnaLista>& mostrar() const { return mostrar_; }
    const QVector<ColumnaLista>& disponiblesOrden() const { return disponiblesOrden_; }
    const QVector<ColumnaLista>& orden() const { return orden_; }
    QStringList nombresMostrar() const;
    QStringList titulosMostrar() const;
    QStringList nombresOrden() const;

private:
    static bool mover(QVector<ColumnaLista>& desde, QVector<ColumnaLista>& hacia, int i);

    QVector<ColumnaLista> disponibles_, mostrar_, disponiblesOrden_, orden_;
};

}  // namespace filtro
