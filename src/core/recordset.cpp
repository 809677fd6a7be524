#include "core/recordset.h"

#include "core/conexion.h"
#include "core/errores.h"

namespace {
ErrorEjecucion errorRecordset(long numero, const QString& texto)
{
    return ErrorEjecucion(numero, texto);
}
}  // namespace

Recordset::Recordset(Conexion& c, odbc::Result datos, bool actualizable)
    : con_(&c),
      columnas_(std::move(datos.columns)),
      filas_(std::move(datos.rows)),
      abierto_(true),
      actualizable_(actualizable)
{
}

void Recordset::Close()
{
    abierto_ = false;
    filas_.clear();
    columnas_.clear();
    pos_ = 0;
    nueva_ = false;
}

void Recordset::MoveNext()
{
    if (Eof())
        throw errorRecordset(3021, QStringLiteral("No hay registro actual (fin del recordset)"));
    ++pos_;
}

void Recordset::MovePrevious()
{
    if (pos_ >= 0)
        --pos_;
}

int Recordset::FieldIndex(const QString& nombre) const
{
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].name.compare(nombre, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int Recordset::indiceObligado(const QString& nombre) const
{
    const int i = FieldIndex(nombre);
    if (i < 0)
        throw errorRecordset(3265, QStringLiteral("No se encuentra el campo '%1' en el recordset").arg(nombre));
    return i;
}

QVariant Recordset::Fields(const QString& nombre) const
{
    return Fields(indiceObligado(nombre));
}

QVariant Recordset::Fields(int indice) const
{
    if (Eof() || Bof())
        throw errorRecordset(3021, QStringLiteral("No hay registro actual"));
    return filas_[pos_].at(indice);
}

qulonglong Recordset::DefinedSize(const QString& nombre) const
{
    return columnas_.at(indiceObligado(nombre)).size;
}

void Recordset::SetField(const QString& nombre, const QVariant& valor)
{
    comprobarActualizable();
    const int i = indiceObligado(nombre);
    if (Eof() || Bof())
        throw errorRecordset(3021, QStringLiteral("No hay registro actual"));
    if (original_.empty()) {
        original_ = filas_[pos_];
        cambiados_.assign(columnas_.size(), false);
    }
    filas_[pos_][i] = valor;
    cambiados_[i] = true;
}

void Recordset::Find(const QString& columna, const QVariant& valor)
{
    const int i = indiceObligado(columna);
    if (pos_ < 0)
        pos_ = 0;
    for (; pos_ < static_cast<long>(filas_.size()); ++pos_) {
        const QVariant& v = filas_[pos_][i];
        if (v.isValid() && v.toString() == valor.toString())
            return;
    }
}

void Recordset::comprobarActualizable() const
{
    if (!abierto_)
        throw errorRecordset(3704, QStringLiteral("El recordset está cerrado"));
    if (!actualizable_)
        throw errorRecordset(3251, QStringLiteral("El recordset es de solo lectura"));
}

QString Recordset::tabla() const
{
    QString t;
    for (const auto& c : columnas_) {
        if (c.table.isEmpty())
            continue;
        if (t.isEmpty())
            t = c.table;
        else if (t.compare(c.table, Qt::CaseInsensitive) != 0)
            throw errorRecordset(3251, QStringLiteral("El recordset combina varias tablas y no se puede actualizar"));
    }
    if (t.isEmpty())
        throw errorRecordset(3251, QStringLiteral("El recordset no tiene tabla base y no se puede actualizar"));
    return t;
}

void Recordset::AddNew()
{
    comprobarActualizable();
    if (!original_.empty())
        Update();
    filas_.push_back(std::vector<QVariant>(columnas_.size()));
    pos_ = static_cast<long>(filas_.size()) - 1;
    original_ = filas_[pos_];
    cambiados_.assign(columnas_.size(), false);
    nueva_ = true;
}

void Recordset::CancelUpdate()
{
    if (original_.empty())
        return;
    if (nueva_) {
        filas_.erase(filas_.begin() + pos_);
        pos_ = static_cast<long>(filas_.size());
    } else {
        filas_[pos_] = original_;
    }
    original_.clear();
    nueva_ = false;
}

static QString nombreColumna(const odbc::Column& c)
{
    return '`' + (c.baseName.isEmpty() ? c.name : c.baseName) + '`';
}

void Recordset::Update()
{
    comprobarActualizable();
    if (original_.empty())
        return;
    const QString t = tabla();
    QVector<QVariant> params;
    QString sql;
    if (nueva_) {
        QStringList cols, marcas;
        for (size_t i = 0; i < columnas_.size(); ++i)
            if (cambiados_[i]) {
                cols << nombreColumna(columnas_[i]);
                marcas << "?";
                params << filas_[pos_][i];
            }
        sql = "INSERT INTO `" + t + "` (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")";
    } else {
        const QStringList clave = con_->clavePrimaria(t);
        if (clave.isEmpty())
            throw errorRecordset(3251, QStringLiteral("La tabla %1 no tiene clave primaria").arg(t));
        QStringList sets, donde;
        for (size_t i = 0; i < columnas_.size(); ++i)
            if (cambiados_[i]) {
                sets << nombreColumna(columnas_[i]) + " = ?";
                params << filas_[pos_][i];
            }
        if (sets.isEmpty()) {
            original_.clear();
            return;
        }
        for (const QString& k : clave) {
            const int i = FieldIndex(k);
            if (i < 0)
                throw errorRecordset(3251, QStringLiteral("El recordset no lee la clave %1 de %2").arg(k, t));
            donde << "`" + k + "` = ?";
            params << original_[i];
        }
        sql = "UPDATE `" + t + "` SET " + sets.join(", ") + " WHERE " + donde.join(" AND ");
    }
    try {
        con_->odbc().execute(sql, params);
        if (nueva_)
            for (size_t i = 0; i < columnas_.size(); ++i)
                if (columnas_[i].autoIncrement && !cambiados_[i])
                    filas_[pos_][i] = con_->odbc().query("SELECT LAST_INSERT_ID()").rows.at(0).at(0);
    } catch (const odbc::Error& e) {
        throw ErrorEjecucion(Error_De_Proveedor(e));
    }
    original_.clear();
    nueva_ = false;
}

void Recordset::Delete()
{
    comprobarActualizable();
    if (Eof() || Bof())
        throw errorRecordset(3021, QStringLiteral("No hay registro actual"));
    if (nueva_) {
        CancelUpdate();
        return;
    }
    const QString t = tabla();
    const QStringList clave = con_->clavePrimaria(t);
    if (clave.isEmpty())
        throw errorRecordset(3251, QStringLiteral("La tabla %1 no tiene clave primaria").arg(t));
    const std::vector<QVariant>& fila = original_.empty() ? filas_[pos_] : original_;
    QStringList donde;
    QVector<QVariant> params;
    for (const QString& k : clave) {
        const int i = FieldIndex(k);
        if (i < 0)
            throw errorRecordset(3251, QStringLiteral("El recordset no lee la clave %1 de %2").arg(k, t));
        donde << "`" + k + "` = ?";
        params << fila[i];
    }
    try {
        con_->odbc().execute("DELETE FROM `" + t + "` WHERE " + donde.join(" AND "), params);
    } catch (const odbc::Error& e) {
        throw ErrorEjecucion(Error_De_Proveedor(e));
    }
    filas_.erase(filas_.begin() + pos_);
    original_.clear();
}

std::vector<std::vector<QVariant>> Recordset::GetRows() const
{
    std::vector<std::vector<QVariant>> out(columnas_.size());
    for (size_t c = 0; c < columnas_.size(); ++c) {
        out[c].reserve(filas_.size());
        for (const auto& f : filas_)
            out[c].push_back(f[c]);
    }
    return out;
}
