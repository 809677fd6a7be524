#include "core/recordset.h"

#include "core/conexion.h"
#include "core/errores.h"

#include <numeric>

namespace {

[[noreturn]] void filaYaLeida()
{
    throw ErrorEjecucion(3219, QStringLiteral("El recordset solo avanza: esa fila ya no está en memoria"));
}

// A failure of the stream (the connection lost) reaches the caller as every database error does.
template <class F>
auto delFlujo(F&& paso) -> decltype(paso())
{
    try {
        return paso();
    } catch (const mariadb::Error& e) {
        throw ErrorEjecucion(Error_De_Proveedor(e));
    }
}

}  // namespace

Recordset::Recordset(Conexion& c, mariadb::Result datos, bool actualizable)
    : con_(&c),
      datos_(std::move(datos)),
      abierto_(true),
      actualizable_(actualizable)
{
}

Recordset::Recordset(Conexion& c, std::unique_ptr<mariadb::Cursor> cursor, bool todas)
    : con_(&c),
      flujo_(std::move(cursor)),
      abierto_(true),
      todas_(todas)
{
    // A forward-only reader takes every value through Fields(), as a QVariant: the strings of the next
    // block are built while it works on this one. A client-side recordset keeps every row, and builds a
    // value's string only as it is read.
    if (todas_)
        flujo_->keepRowsOnClose();
    else
        flujo_->buildStringsAhead();
    leerBloque();
}

Recordset::Recordset(const Recordset& o)
{
    copiar(o);
}

Recordset& Recordset::operator=(const Recordset& o)
{
    if (this != &o)
        copiar(o);
    return *this;
}

void Recordset::copiar(const Recordset& o)
{
    o.leerResto();
    con_ = o.con_;
    datos_ = o.datos_;
    flujo_.reset();
    siguiente_ = {};
    base_ = o.base_;
    orden_ = o.orden_;
    nuevas_ = o.nuevas_;
    editadas_ = o.editadas_;
    pos_ = o.pos_;
    abierto_ = o.abierto_;
    actualizable_ = o.actualizable_;
    todas_ = false;  // every row was read above
    nueva_ = o.nueva_;
    editando_ = o.editando_;
    original_ = o.original_;
    cambiados_ = o.cambiados_;
}

void Recordset::leerBloque() const
{
    const bool hay = delFlujo([&] { return flujo_->next(siguiente_, kFilasPorBloque); });
    if (todas_) {
        if (datos_.columns.empty())  // the first block (an empty result still has its columns)
            std::swap(datos_, siguiente_);
        else if (hay)
            for (size_t c = 0; c < datos_.data.size(); ++c)
                datos_.data[c].appendRange(siguiente_.data[c], 0, siguiente_.data[c].size());
        if (!hay || flujo_->finished()) {
            flujo_.reset();
            siguiente_ = {};
            todas_ = false;  // every row is held: the recordset is as one read at once
        }
        return;
    }
    if (hay || datos_.columns.empty()) {  // an empty result still has its columns
        base_ += static_cast<long>(datos_.rowCount());
        std::swap(datos_, siguiente_);
    }
    if (!hay)
        flujo_.reset();
}

void Recordset::leerHasta(long fila) const
{
    while (flujo_ && fila >= filasLeidas())
        leerBloque();
}

void Recordset::leerResto() const
{
    if (todas_) {  // block by block, as the reading thread hands them over
        while (flujo_)
            leerBloque();
        return;
    }
    if (!flujo_)
        return;
    delFlujo([&] {
        while (flujo_->next(siguiente_, static_cast<size_t>(-1)))
            for (size_t c = 0; c < datos_.data.size(); ++c)
                datos_.data[c].appendRange(siguiente_.data[c], 0, siguiente_.data[c].size());
    });
    flujo_.reset();
    siguiente_ = {};
    todas_ = false;
}

void Recordset::avanzar()
{
    ++pos_;
    if (flujo_ && pos_ >= filasLeidas())
        leerBloque();
}

void Recordset::Close()
{
    abierto_ = false;
    todas_ = false;
    flujo_.reset();
    siguiente_ = {};
    base_ = 0;
    datos_ = {};
    orden_.clear();
    nuevas_.clear();
    editadas_.clear();
    pos_ = 0;
    nueva_ = editando_ = false;
}

long Recordset::RecordCount() const
{
    if (!abierto_)
        return 0;
    leerResto();
    return filasConocidas();
}

void Recordset::MoveFirst()
{
    if (base_ > 0)
        filaYaLeida();
    pos_ = 0;
}

void Recordset::MoveNext()
{
    if (Eof())
        throw ErrorEjecucion(3021, QStringLiteral("No hay registro actual (fin del recordset)"));
    avanzar();
}

void Recordset::MovePrevious()
{
    if (pos_ < 0)
        return;
    if (pos_ - 1 < base_ && base_ > 0)
        filaYaLeida();
    --pos_;
}

void Recordset::MoveLast()
{
    while (flujo_)  // through the blocks, holding one at a time
        leerBloque();
    pos_ = filasConocidas() - 1;
}

int Recordset::FieldIndex(const QString& nombre) const
{
    for (size_t i = 0; i < datos_.columns.size(); ++i)
        if (datos_.columns[i].name.compare(nombre, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int Recordset::indiceObligado(const QString& nombre) const
{
    const int i = FieldIndex(nombre);
    if (i < 0)
        throw ErrorEjecucion(3265, QStringLiteral("No se encuentra el campo '%1' en el recordset").arg(nombre));
    return i;
}

void Recordset::comprobarFila() const
{
    if (Eof() || Bof())
        throw ErrorEjecucion(3021, QStringLiteral("No hay registro actual"));
}

QVariant Recordset::valor(long fila, int columna) const
{
    const long f = fuente(fila);
    if (f < 0)
        return nuevas_[-1 - f].at(columna);
    if (!editadas_.empty()) {
        auto it = editadas_.find(f);
        if (it != editadas_.end())
            return it->second.at(columna);
    }
    if (f < base_)
        filaYaLeida();
    if (todas_)
        leerHasta(f);
    return datos_.value(f - base_, columna);
}

QVariant Recordset::Fields(const QString& nombre) const
{
    return Fields(indiceObligado(nombre));
}

QVariant Recordset::Fields(int indice) const
{
    // A row as fetched, in the block held (every row of a forward-only read): straight from the store.
    if (pos_ >= base_ && pos_ < filasLeidas() && orden_.empty() && editadas_.empty() && abierto_)
        return datos_.value(static_cast<size_t>(pos_ - base_), indice);
    comprobarFila();
    return valor(pos_, indice);
}

qulonglong Recordset::DefinedSize(const QString& nombre) const
{
    return datos_.columns.at(indiceObligado(nombre)).size;
}

std::vector<QVariant> Recordset::filaLeida(long f) const
{
    std::vector<QVariant> fila(datos_.columns.size());
    for (size_t c = 0; c < fila.size(); ++c)
        fila[c] = valor(f, static_cast<int>(c));
    return fila;
}

std::vector<QVariant>& Recordset::filaEditable()
{
    const long f = fuente(pos_);
    if (f < 0)
        return nuevas_[-1 - f];
    auto it = editadas_.find(f);
    if (it == editadas_.end())
        it = editadas_.emplace(f, filaLeida(pos_)).first;
    return it->second;
}

void Recordset::materializarOrden()
{
    if (!orden_.empty() || datos_.rowCount() == 0)
        return;
    orden_.resize(datos_.rowCount());
    std::iota(orden_.begin(), orden_.end(), 0L);
}

void Recordset::SetField(const QString& nombre, const QVariant& valorNuevo)
{
    comprobarActualizable();
    const int i = indiceObligado(nombre);
    comprobarFila();
    if (!editando_) {
        original_ = filaLeida(pos_);
        cambiados_.assign(datos_.columns.size(), false);
        editando_ = true;
    }
    filaEditable()[i] = valorNuevo;
    cambiados_[i] = true;
}

void Recordset::Find(const QString& columna, const QVariant& buscado)
{
    const int i = indiceObligado(columna);
    if (pos_ < 0)
        pos_ = 0;
    const QString texto = buscado.toString();
    for (; !Eof(); avanzar()) {
        const QVariant v = valor(pos_, i);
        if (v.isValid() && v.toString() == texto)
            return;
    }
}

void Recordset::comprobarActualizable() const
{
    if (!abierto_)
        throw ErrorEjecucion(3704, QStringLiteral("El recordset está cerrado"));
    if (!actualizable_)
        throw ErrorEjecucion(3251, QStringLiteral("El recordset es de solo lectura"));
}

QString Recordset::tabla() const
{
    QString t;
    for (const auto& c : datos_.columns) {
        if (c.table.isEmpty())
            continue;
        if (t.isEmpty())
            t = c.table;
        else if (t.compare(c.table, Qt::CaseInsensitive) != 0)
            throw ErrorEjecucion(3251, QStringLiteral("El recordset combina varias tablas y no se puede actualizar"));
    }
    if (t.isEmpty())
        throw ErrorEjecucion(3251, QStringLiteral("El recordset no tiene tabla base y no se puede actualizar"));
    return t;
}

void Recordset::AddNew()
{
    comprobarActualizable();
    if (editando_)
        Update();
    materializarOrden();
    nuevas_.push_back(std::vector<QVariant>(datos_.columns.size()));
    orden_.push_back(-static_cast<long>(nuevas_.size()));
    pos_ = RecordCount() - 1;
    original_ = nuevas_.back();
    cambiados_.assign(datos_.columns.size(), false);
    nueva_ = editando_ = true;
}

void Recordset::CancelUpdate()
{
    if (!editando_)
        return;
    if (nueva_) {
        orden_.erase(orden_.begin() + pos_);
        pos_ = RecordCount();
    } else {
        filaEditable() = original_;
    }
    nueva_ = editando_ = false;
}

static QString nombreColumna(const mariadb::Column& c)
{
    return '`' + (c.baseName.isEmpty() ? c.name : c.baseName) + '`';
}

void Recordset::Update()
{
    comprobarActualizable();
    if (!editando_)
        return;
    const QString t = tabla();
    const std::vector<QVariant>& fila = filaEditable();
    QVector<QVariant> params;
    QString sql;
    if (nueva_) {
        QStringList cols, marcas;
        for (size_t i = 0; i < fila.size(); ++i)
            if (cambiados_[i]) {
                cols << nombreColumna(datos_.columns[i]);
                marcas << "?";
                params << fila[i];
            }
        sql = "INSERT INTO `" + t + "` (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")";
    } else {
        const QStringList clave = con_->clavePrimaria(t);
        if (clave.isEmpty())
            throw ErrorEjecucion(3251, QStringLiteral("La tabla %1 no tiene clave primaria").arg(t));
        QStringList sets, donde;
        for (size_t i = 0; i < fila.size(); ++i)
            if (cambiados_[i]) {
                sets << nombreColumna(datos_.columns[i]) + " = ?";
                params << fila[i];
            }
        for (const QString& k : clave) {
            const int i = FieldIndex(k);
            if (i < 0)
                throw ErrorEjecucion(3251, QStringLiteral("El recordset no lee la clave %1 de %2").arg(k, t));
            donde << "`" + k + "` = ?";
            params << original_[i];
        }
        sql = "UPDATE `" + t + "` SET " + sets.join(", ") + " WHERE " + donde.join(" AND ");
    }
    con_->ejecuta(sql, params);
    if (nueva_)
        for (size_t i = 0; i < datos_.columns.size(); ++i)
            if (datos_.columns[i].autoIncrement && !cambiados_[i])
                filaEditable()[i] = con_->consulta("SELECT LAST_INSERT_ID()").valor(0, 0);
    nueva_ = editando_ = false;
}

void Recordset::Delete()
{
    comprobarActualizable();
    comprobarFila();
    if (nueva_) {
        CancelUpdate();
        return;
    }
    const QString t = tabla();
    const QStringList clave = con_->clavePrimaria(t);
    if (clave.isEmpty())
        throw ErrorEjecucion(3251, QStringLiteral("La tabla %1 no tiene clave primaria").arg(t));
    const std::vector<QVariant> fila = editando_ ? original_ : filaLeida(pos_);
    QStringList donde;
    QVector<QVariant> params;
    for (const QString& k : clave) {
        const int i = FieldIndex(k);
        if (i < 0)
            throw ErrorEjecucion(3251, QStringLiteral("El recordset no lee la clave %1 de %2").arg(k, t));
        donde << "`" + k + "` = ?";
        params << fila[i];
    }
    con_->ejecuta("DELETE FROM `" + t + "` WHERE " + donde.join(" AND "), params);
    materializarOrden();
    orden_.erase(orden_.begin() + pos_);
    editando_ = false;
}

std::vector<std::vector<QVariant>> Recordset::GetRows() const
{
    std::vector<std::vector<QVariant>> out(datos_.columns.size());
    const long n = RecordCount();
    for (size_t c = 0; c < out.size(); ++c) {
        out[c].reserve(n - base_);
        for (long f = base_; f < n; ++f)
            out[c].push_back(valor(f, static_cast<int>(c)));
    }
    return out;
}
