#pragma once
// Recordsets. A client-side recordset holds every row of its result; its cursor moves over the rows in
// memory. A read-only one opens once its first block of rows is read: a thread of the connection reads
// the next blocks (two at most ahead), and the recordset takes those rows as its cursor reaches them (or
// all at once, for whatever needs the whole result), so the caller's work on the rows it has overlaps the
// server's sending of the next. Any statement on the connection, or its closing, first reads the rows
// still on their way. An updatable recordset writes AddNew/Update/Delete back to its table by the primary key, with
// bound parameters, inside the connection's open transaction when there is one.
//
// A forward-only read-only recordset streams: it holds the block of rows around the current row and takes
// the next block as MoveNext leaves it, so a result of any size takes the memory of a few blocks. The next
// blocks are read, and their text and decimal values built, on another thread while the caller works on
// the current one. While it streams the connection is busy with it; a statement run on the same connection
// meanwhile (an UPDATE per row inside the loop, a commit) first reads the recordset's remaining rows into
// memory, and the recordset goes on over them: no row is lost and nothing else breaks, at the memory of
// the rows still unread then. A connection lost in the middle raises the lost-connection error on the
// MoveNext that needs the missing rows, never an early Eof. Whatever needs the whole result reads the rest
// into memory first: RecordCount, MoveLast, GetRows, a copy. Moving back to a row of an earlier block, no
// longer held, raises error 3219.
#include "platform/mariadb/client.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

class Conexion;

namespace cursor {
inline constexpr long adOpenForwardOnly = 0;
inline constexpr long adOpenKeyset = 1;
inline constexpr long adOpenStatic = 3;
inline constexpr long adLockReadOnly = 1;
inline constexpr long adLockOptimistic = 3;
}  // namespace cursor

// How a statement's rows are read: all into memory (read-only or updatable), or streamed forward-only.
enum class Lectura { Cliente, Actualizable, Avance };

class Recordset {
public:
    Recordset() = default;
    Recordset(Conexion& c, mariadb::Result datos, bool actualizable);
    // A recordset over an open cursor, its first block read here: forward-only (holding the block of the
    // current row), or read-only client-side (keeping every row) when `todas`.
    Recordset(Conexion& c, std::unique_ptr<mariadb::Cursor> cursor, bool todas = false);
    // A copy of a streaming recordset reads its remaining rows first: the two never share the stream.
    Recordset(const Recordset& o);
    Recordset& operator=(const Recordset& o);
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    bool estaAbierto() const { return abierto_; }
    void Close();

    bool Eof() const { return !abierto_ || pos_ >= filasConocidas(); }
    bool Bof() const { return !abierto_ || pos_ < 0 || filasConocidas() == 0; }
    long RecordCount() const;
    long AbsolutePosition() const { return pos_ + 1; }
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();

    // Field value of the current row by column name (case-insensitive); NULL is an invalid QVariant.
    // An unknown name or a cursor off the rows raises a run-time error.
    QVariant Fields(const QString& nombre) const;
    QVariant Fields(int indice) const;
    void SetField(const QString& nombre, const QVariant& valor);
    int FieldCount() const { return static_cast<int>(datos_.columns.size()); }
    int FieldIndex(const QString& nombre) const;  // -1 when absent
    const mariadb::Column& Column(int indice) const { return datos_.columns.at(indice); }
    qulonglong DefinedSize(const QString& nombre) const;

    // Moves forward from the current row to the first whose column equals the value; Eof when none.
    void Find(const QString& columna, const QVariant& valor);

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    // Value at any row (from 0) and column, without moving the cursor.
    QVariant valor(long fila, int columna) const;
    // The fetched rows as the column store holds them, for readers that must not build a value per cell
    // (rows added or deleted here are not in it). Of a streaming recordset: the block that holds the
    // current row, whose first row is row inicioBloque().
    const mariadb::Result& datos() const
    {
        if (todas_)
            leerResto();
        return datos_;
    }
    long inicioBloque() const { return base_; }
    // True while a forward-only result streams: rows still come from the server as the cursor moves, and
    // only the block around the current row is held.
    bool enFlujo() const { return flujo_ != nullptr && !todas_; }
    // True while the rows are the fetched rows as fetched: none added, deleted or changed here (a
    // client-side recordset reads its remaining rows first).
    bool comoSeLeyo() const
    {
        if (todas_)
            leerResto();
        return orden_.empty() && editadas_.empty() && base_ == 0 && !flujo_;
    }
    // All rows as [column][row], as grids take them (of a forward-only recordset, from the first row
    // still held).
    std::vector<std::vector<QVariant>> GetRows() const;

private:
    static constexpr size_t kFilasPorBloque = 2048;
    // A row is either one of the fetched rows (>= base_) or a row added here (-1 - index into nuevas_).
    long fuente(long fila) const { return orden_.empty() ? fila : orden_[fila]; }
    long filasLeidas() const { return base_ + static_cast<long>(datos_.rowCount()); }
    // The rows known without reading further: those fetched so far and those added here.
    long filasConocidas() const { return orden_.empty() ? filasLeidas() : static_cast<long>(orden_.size()); }
    // Moves to the next row, reading the next block when the cursor leaves the one held.
    void avanzar();
    // The next block: of a forward-only recordset in place of the one held, of a client-side one after it.
    void leerBloque() const;
    // Reads on until the row is held (or the result ends).
    void leerHasta(long fila) const;
    // Reads the rest of a streaming result into memory, after the block held.
    void leerResto() const;
    void copiar(const Recordset& o);
    void materializarOrden();
    std::vector<QVariant> filaLeida(long f) const;
    std::vector<QVariant>& filaEditable();
    int indiceObligado(const QString& nombre) const;
    QString tabla() const;
    void comprobarActualizable() const;
    void comprobarFila() const;

    Conexion* con_ = nullptr;
    // The stream state changes when a const reader (RecordCount, a copy) needs the whole result.
    mutable mariadb::Result datos_;
    mutable std::shared_ptr<mariadb::Cursor> flujo_;  // set while rows still come from the server
    mutable mariadb::Result siguiente_;               // the next block, read into the last one's memory
    mutable long base_ = 0;                           // row number of datos_'s first row
    std::vector<long> orden_;                         // empty while no row was added or deleted
    std::vector<std::vector<QVariant>> nuevas_;
    std::unordered_map<long, std::vector<QVariant>> editadas_;  // changed fetched rows, by source row
    long pos_ = 0;
    bool abierto_ = false;
    bool actualizable_ = false;
    mutable bool todas_ = false;  // a client-side recordset whose rows still come: every block is kept
    bool nueva_ = false;          // the edited row is an AddNew not yet written
    bool editando_ = false;
    std::vector<QVariant> original_;  // the row as it was before the edit, for the key of the UPDATE
    std::vector<bool> cambiados_;
};
