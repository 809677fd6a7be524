#pragma once
// Thin wrapper over the raw ODBC API (unixODBC + MariaDB Connector/ODBC).
//
// Values travel as QVariant: NULL is an invalid QVariant; integers qlonglong; floating double;
// DECIMAL as QString text so that amounts stay exact; DATE QDate; DATETIME/TIMESTAMP QDateTime;
// TIME QTime; text QString (UTF-8 on the wire); binary QByteArray.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <stdexcept>
#include <vector>

namespace odbc {

struct Diagnostic {
    QString sqlstate;
    long native = 0;
    QString message;
};

// A failed ODBC call, with every diagnostic record the driver gave.
class Error : public std::runtime_error {
public:
    Error(QString where, QVector<Diagnostic> diags, bool lost);
    const QVector<Diagnostic>& diagnostics() const { return diags_; }
    long native() const { return diags_.isEmpty() ? 0 : diags_.front().native; }
    QString sqlstate() const { return diags_.isEmpty() ? QString() : diags_.front().sqlstate; }
    QString message() const;
    bool connectionLost() const { return lost_; }

private:
    QVector<Diagnostic> diags_;
    bool lost_;
};

enum class Kind { Integer, Real, Decimal, Text, Binary, Date, DateTime, Time, Other };

struct Column {
    QString name;        // label as the statement names it
    QString baseName;    // the table's own column name, when the driver knows it
    QString table;       // the base table, when the driver knows it
    short sqlType = 0;
    Kind kind = Kind::Other;
    qulonglong size = 0;
    short decimals = 0;
    bool nullable = true;
    bool autoIncrement = false;
};

// The values of one column of a result, stored by type in contiguous arrays: a million-row result is
// a few large blocks, not millions of small objects. Values become QVariants only when read.
class ColumnData {
public:
    explicit ColumnData(Kind kind = Kind::Other) : kind_(kind) {}
    void appendNull();
    void appendInt(qint64 v);
    void appendReal(double v);
    void appendBytes(const char* p, qsizetype n);
    void appendDate(const QDate& d);
    void appendDateTime(const QDateTime& t);
    void appendTime(const QTime& t);
    void reserve(size_t n);
    // After the first rows: reserves room for `total` rows at the text size seen so far.
    void reserveLike(size_t total);
    size_t size() const { return null_.size(); }
    bool isNull(size_t row) const { return null_[row] != 0; }
    QVariant value(size_t row) const;

private:
    Kind kind_;
    std::vector<quint8> null_;
    std::vector<qint64> num_;    // integers, dates (Julian day), date-times (ms), times (ms), or end offsets
    std::vector<double> real_;
    QByteArray bytes_;           // text, decimals and binaries, one after another
};

struct Result {
    std::vector<Column> columns;
    std::vector<ColumnData> data;  // one per column
    size_t rowCount() const { return data.empty() ? 0 : data.front().size(); }
    QVariant value(size_t row, int column) const { return data.at(column).value(row); }
};

// Escapes one value for a connection string: wrapped in braces, '}' doubled.
QString connectionValue(const QString& value);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const QString& connectionString);
    void close() noexcept;
    bool isOpen() const { return dbc_ != nullptr && open_; }
    // True when the server has dropped the connection (killed, gone away, packet too large).
    bool isDead() const;

    // Runs a statement and returns the rows it changed (-1 when the driver does not know).
    long long execute(const QString& sql, const QVector<QVariant>& params = {});
    // Runs a statement and fetches every row (the driver buffers whole results; page large reads).
    Result query(const QString& sql, const QVector<QVariant>& params = {});

    void setAutocommit(bool on);
    bool autocommit() const { return autocommit_; }
    void commit();
    void rollback();

    // SQL literal for a text value, escaped as the connection's sql_mode requires.
    QString quote(const QString& text) const;
    // Server-side number of this session (for KILL, process lists).
    long long connectionId();

    // Diagnostics of the last failed call, kept for the error dialogue.
    const QVector<Diagnostic>& lastDiagnostics() const { return last_; }
    void clearDiagnostics() { last_.clear(); }

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool open_ = false;
    bool autocommit_ = true;
    bool backslashEscapes_ = true;
    QVector<Diagnostic> last_;

    friend class Statement;
    [[noreturn]] void fail(const QString& where, short handleType, void* handle);
};

}  // namespace odbc
