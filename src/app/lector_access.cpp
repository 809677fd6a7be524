// velmo_lector_access: reads an Access file with mdbtools for the program, in a process of its own.
// mdbtools trusts the file's structure: a damaged file can crash it or make it read forever, so the
// program never loads it; it runs this reader under a time and memory limit and reads its answer.
//
//   velmo_lector_access <file> tablas
//   velmo_lector_access <file> columnas <table>
//   velmo_lector_access <file> filas <table>
//
// The answer on stdout is a sequence of records, each a kind byte and its fields; numbers are 32-bit
// little-endian, a text is its byte length and its UTF-8 bytes:
//   'T' name                                 a user table, in catalogue order
//   'C' name, type name, type code, size     a column, in table order (before the rows)
//   'R' count, then per value: 0 (NULL) or 1 and the value as mdbtools formats it (OLE: its bytes)
//   'E' error number, text                   the last record of a failed read
//   'F'                                      the last record of a complete answer
// The exit status is 0 after 'F' and 'E'; anything else means the reader did not finish.

// mdbtools.h includes glib.h inside its own extern "C" block, which C++ refuses for glib's templates;
// glib included first makes that inner include a no-op.
#include <glib.h>
#include <mdbtools.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kErrorNoReconocido = 3343;
constexpr std::int32_t kErrorTablaNoExiste = 3078;
// Text and memo values up to this size are read whole; mdbtools' default of 16 KiB would cut long memos.
constexpr size_t kTamanoEnlace = 256 * 1024;

void escribe(const void* datos, size_t n)
{
    if (n && std::fwrite(datos, 1, n, stdout) != n)
        std::exit(3);  // the program stopped reading
}
void numero(std::int32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    escribe(b, 4);
}
void texto(const char* s, size_t n)
{
    numero(static_cast<std::int32_t>(n));
    escribe(s, n);
}
void texto(const char* s)
{
    texto(s ? s : "", s ? std::strlen(s) : 0);
}
void tipo(char t)
{
    escribe(&t, 1);
}

[[noreturn]] void falla(std::int32_t n, const std::string& mensaje)
{
    tipo('E');
    numero(n);
    texto(mensaje.c_str());
    std::fflush(stdout);
    std::exit(0);
}
[[noreturn]] void termina()
{
    tipo('F');
    std::fflush(stdout);
    std::exit(0);
}

MdbTableDef* abreTabla(MdbHandle* mdb, const char* nombre)
{
    std::string n(nombre);
    MdbTableDef* t = mdb_read_table_by_name(mdb, n.data(), MDB_TABLE);
    if (!t)
        falla(kErrorTablaNoExiste, "No existe la tabla " + n + " en la base de datos Access.");
    if (!mdb_read_columns(t))
        falla(kErrorNoReconocido,
              "no es una base de datos Access que se pueda leer: las columnas de la tabla " + n + " están dañadas");
    return t;
}

MdbColumn* columna(MdbTableDef* t, guint i)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

void columnas(MdbTableDef* t)
{
    for (guint i = 0; i < t->num_cols; ++i) {
        MdbColumn* c = columna(t, i);
        tipo('C');
        texto(c->name);
        texto(mdb_get_colbacktype_string(c));
        numero(c->col_type);
        numero(c->col_size);
    }
}

void filas(MdbHandle* mdb, MdbTableDef* t)
{
    const guint n = t->num_cols;
    std::vector<std::vector<char>> buffers(n, std::vector<char>(kTamanoEnlace + 1));
    std::vector<int> longitudes(n, 0);
    for (guint i = 0; i < n; ++i)
        mdb_bind_column(t, static_cast<int>(i + 1), buffers[i].data(), &longitudes[i]);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        tipo('R');
        numero(static_cast<std::int32_t>(n));
        for (guint i = 0; i < n; ++i) {
            MdbColumn* c = columna(t, i);
            const int largo = longitudes[i];
            if (largo <= 0) {
                escribe("\0", 1);
            } else if (c->col_type == MDB_OLE) {  // the bound value is only the reference to the object's pages
                size_t tam = 0;
                void* datos = mdb_ole_read_full(mdb, c, &tam);
                if (!datos) {
                    escribe("\0", 1);
                } else {
                    escribe("\1", 1);
                    texto(static_cast<const char*>(datos), tam);
                    std::free(datos);
                }
            } else {
                escribe("\1", 1);
                texto(buffers[i].data(), static_cast<size_t>(largo) < kTamanoEnlace ? largo : kTamanoEnlace);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string modo = argc >= 3 ? argv[2] : "";
    if (!(modo == "tablas" && argc == 3) && !((modo == "columnas" || modo == "filas") && argc == 4)) {
        std::fprintf(stderr, "uso: %s <fichero> tablas | columnas <tabla> | filas <tabla>\n", argv[0]);
        return 2;
    }
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_ANY))
        falla(kErrorNoReconocido, "no es una base de datos Access que se pueda leer");
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, kTamanoEnlace);

    if (modo == "tablas") {
        for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) {
                tipo('T');
                texto(e->object_name);
            }
        }
        termina();
    }
    MdbTableDef* t = abreTabla(mdb, argv[3]);
    columnas(t);
    if (modo == "filas")
        filas(mdb, t);
    termina();  // the process ends here; the operating system releases what mdbtools holds
}
