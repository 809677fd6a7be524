#pragma once
// Client-side recordset: every row is fetched when it opens; the cursor moves over the rows in memory.
// An updatable recordset writes AddNew/Update/Delete back to its table by the primary key, with
// bound parameters, inside the connection's open transaction when there is one.
#include "platform/mariadb/client.h"

#include <QString>
#include <QVariant>
#include <unordered_map>
#include <vector>

class Conexion;

namespace cursor {
inline constexpr long adOpenKeyset = 1;
inline constexpr long adOpenStatic = 3;
inline constexpr long adLockReadOnly = 1;
inline constexpr long adLockOptimistic = 3;
}  // namespace cursor

class Recordset {
public:
    Recordset() = default;
    Recordset(Conexion& c, mariadb::Result datos, bool actualizable);

    bool estaAbierto() const { return abierto_; }
    void Close();

    bool Eof() const { return !abierto_ || pos_ >= RecordCount(); }
    bool Bof() const { return !abierto_ || pos_ < 0 || RecordCount() == 0; }
    long RecordCount() const;
    long AbsolutePosition() const { return pos_ + 1; }
    void MoveFirst() { pos_ = 0; }
    void MoveNext();
    void MovePrevious();
    void MoveLast() { pos_ = RecordCount() - 1; }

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
    // (rows added or deleted here are not in it).
    const mariadb::Result& datos() const { return datos_; }
    // True while the rows are the fetched rows as fetched: none added, deleted or changed here.
    bool comoSeLeyo() const { return orden_.empty() && editadas_.empty(); }
    // All rows as [column][row], as grids take them.
    std::vector<std::vector<QVariant>> GetRows() const;

private:
    // A row is either one of the fetched rows (>= 0) or a row added here (-1 - index into nuevas_).
    long fuente(long fila) const { return orden_.empty() ? fila : orden_[fila]; }
    void materializarOrden();
    std::vector<QVariant> filaLeida(long f) const;
    std::vector<QVariant>& filaEditable();
    int indiceObligado(const QString& nombre) const;
    QString tabla() const;
    void comprobarActualizable() const;
    void comprobarFila() const;

    Conexion* con_ = nullptr;
    mariadb::Result datos_;
    std::vector<long> orden_;                                 // empty while no row was added or deleted
    std::vector<std::vector<QVariant>> nuevas_;
    std::unordered_map<long, std::vector<QVariant>> editadas_;  // changed fetched rows, by source row
    long pos_ = 0;
    bool abierto_ = false;
    bool actualizable_ = false;
    bool nueva_ = false;               // the edited row is an AddNew not yet written
    bool editando_ = false;
    std::vector<QVariant> original_;   // the row as it was before the edit, for the key of the UPDATE
    std::vector<bool> cambiados_;
};
