#include "core/access.h"

#include "core/errores.h"

#include <QDateTime>
#include <QFileInfo>

// mdbtools.h includes glib.h inside its own extern "C" block, which C++ refuses for glib's templates;
// glib included first makes that inner include a no-op.
#include <glib.h>
#include <mdbtools.h>

#include <vector>

std::unique_ptr<BaseAccess> G_BD_Local;

namespace {
// Text and memo values up to this size are read whole; mdbtools' default of 16 KiB would cut long memos.
constexpr size_t kTamanoEnlace = 256 * 1024;
const char* const kFormatoFecha = "%Y-%m-%d %H:%M:%S";

struct Tabla {
    MdbTableDef* t = nullptr;
    ~Tabla()
    {
        if (t)
            mdb_free_tabledef(t);
    }
};

QVariant convierte(MdbHandle* mdb, MdbColumn* col, const char* texto, int longitud)
{
    if (longitud <= 0)
        return {};
    if (col->col_type == MDB_OLE) {  // the bound value is only the reference to the object's pages
        size_t tam = 0;
        void* datos = mdb_ole_read_full(mdb, col, &tam);
        if (!datos)
            return {};
        QByteArray bytes(static_cast<const char*>(datos), static_cast<qsizetype>(tam));
        free(datos);
        return bytes;
    }
    const QString s = QString::fromUtf8(texto, longitud);
    switch (col->col_type) {
    case MDB_BOOL: return s != QLatin1String("0");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return s.toLongLong();
    case MDB_FLOAT:
    case MDB_DOUBLE: return s.toDouble();
    case MDB_DATETIME: return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case MDB_BINARY: return QByteArray(texto, longitud);
    default: return s;  // text, memo, currency and decimal (exact text), replication ids
    }
}
}  // namespace

struct BaseAccess::Datos {
    MdbHandle* mdb = nullptr;
    ~Datos()
    {
        if (mdb)
            mdb_close(mdb);
    }
    MdbTableDef* abreTabla(const QString& nombre) const
    {
        QByteArray n = nombre.toUtf8();
        MdbTableDef* t = mdb_read_table_by_name(mdb, n.data(), MDB_TABLE);
        if (!t)
            throw ErrorEjecucion(kErrorAccessTablaNoExiste,
                                 QStringLiteral("No existe la tabla %1 en la base de datos Access.").arg(nombre));
        return t;
    }
};

BaseAccess::BaseAccess(const QString& ruta) : ruta_(ruta), d_(std::make_unique<Datos>())
{
    const QFileInfo info(ruta);
    if (!info.exists() || !info.isFile())
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("No existe la base de datos Access %1.").arg(ruta));
    d_->mdb = mdb_open(QFile::encodeName(ruta).constData(), MDB_NOFLAGS);
    if (!d_->mdb || !mdb_read_catalog(d_->mdb, MDB_ANY))
        throw ErrorEjecucion(kErrorAccessNoReconocido,
                             QStringLiteral("%1 no es una base de datos Access que se pueda leer.").arg(ruta));
    mdb_set_date_fmt(d_->mdb, kFormatoFecha);
    mdb_set_boolean_fmt_numbers(d_->mdb);
    mdb_set_bind_size(d_->mdb, kTamanoEnlace);
}

BaseAccess::~BaseAccess() = default;

QStringList BaseAccess::tablas() const
{
    QStringList out;
    GPtrArray* catalogo = d_->mdb->catalog;
    for (guint i = 0; catalogo && i < catalogo->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalogo, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
            out << QString::fromUtf8(e->object_name);
    }
    return out;
}

QList<ColumnaAccess> BaseAccess::columnas(const QString& tabla) const
{
    Tabla t{d_->abreTabla(tabla)};
    mdb_read_columns(t.t);
    QList<ColumnaAccess> out;
    for (guint i = 0; i < t.t->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t.t->columns, i));
        out.append({QString::fromUtf8(c->name), QString::fromUtf8(mdb_get_colbacktype_string(c)), c->col_type,
                    c->col_size});
    }
    return out;
}

void BaseAccess::recorrer(const QString& tabla, const std::function<bool(const QVector<QVariant>&)>& fila) const
{
    Tabla t{d_->abreTabla(tabla)};
    mdb_read_columns(t.t);
    const int n = static_cast<int>(t.t->num_cols);
    std::vector<std::vector<char>> buffers(n, std::vector<char>(kTamanoEnlace + 1));
    std::vector<int> longitudes(n, 0);
    for (int i = 0; i < n; ++i)
        mdb_bind_column(t.t, i + 1, buffers[i].data(), &longitudes[i]);
    mdb_rewind_table(t.t);
    QVector<QVariant> valores(n);
    while (mdb_fetch_row(t.t)) {
        for (int i = 0; i < n; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t.t->columns, i));
            valores[i] = convierte(d_->mdb, c, buffers[i].data(), longitudes[i]);
        }
        if (!fila(valores))
            break;
    }
}

QVector<QVector<QVariant>> BaseAccess::filas(const QString& tabla) const
{
    QVector<QVector<QVariant>> out;
    recorrer(tabla, [&](const QVector<QVariant>& f) {
        out.append(f);
        return true;
    });
    return out;
}

bool Abre_Base_Datos_Access(const QString& ruta)
{
    Proceso p(QStringLiteral("Abre_Base_Datos_Access"));
    G_BD_Local.reset();  // the earlier file is released before the next is opened
    const bool abierta = trap([&] { G_BD_Local = std::make_unique<BaseAccess>(ruta); });
    return abierta && G_BD_Local;
}
