#pragma once
// The store: lists and their records in an SQLite file or a PostgreSQL
// database, through Qt SQL. One schema serves both (Schema.h); the few
// places where the two speak differently are kept here. The collector
// fills it with every list collected so far; the same library keeps a
// member's index of their own lists (ListIndex.h).
//
// Work that changes the store runs in a transaction. When the database
// says the transaction lost a race with another collector (a serialization
// failure, a deadlock, a database locked too long), the work runs again from
// its start, so two collectors feeding one store at once lose nothing and
// duplicate nothing.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;

namespace qbx::store {

class TRowSource;

class TStore {
 public:
  // name: an SQLite file, or postgresql://user[:password]@[host][:port]/database
  // (host=/socket/folder may be given as ?host=...). Creates the schema on
  // first use and brings an older one up to date (Schema.h). Throws
  // EQbxError with a plain message when the store cannot be opened or was
  // made by a newer program.
  explicit TStore(const QString& name);
  ~TStore();
  TStore(const TStore&) = delete;
  TStore& operator=(const TStore&) = delete;

  static bool IsServerName(const QString& name);
  // The store as messages may name it: an SQLite file as given, a
  // PostgreSQL database as postgresql://user@host:port/database (a socket
  // folder as postgresql://user@/database?host=/folder), never with its
  // password (whether in the user part or as ?password=) or other settings.
  static QString ShownName(const QString& name);
  bool IsServer() const { return server_; }
  // The store as the workbook and the messages name it: the file, or the
  // database without its password.
  const QString& Shown() const { return shown_; }

  // Runs work in one transaction, again (up to a bound) when it lost a race.
  // Throws EQbxError when the work fails for another reason.
  void InTransaction(const std::function<void()>& work);

  // A statement prepared once and kept; each call binds the values given in
  // order and runs it. Throws on failure.
  QSqlQuery& Run(const QString& sql, std::initializer_list<QVariant> values = {});
  QSqlQuery& Run(const QString& sql, const QVariantList& values);
  // A statement run once, not kept.
  void Exec(const QString& sql);
  // Whether the query gives a row.
  bool Holds(const QString& sql, const QVariantList& values = {});

  // The SQLite store's own connection, for TFastStatement; none for a
  // PostgreSQL store.
  sqlite3* Sqlite() const { return sqlite_; }
  // Throws what a failed SQLite call means: a lost race (run again by
  // InTransaction) or EQbxError with SQLite's message.
  [[noreturn]] void FailSqlite(int code, const QString& what);
  // The rows an SQLite store's statement reads from kRowsTable while it
  // runs (TFastStatement::StepWith).
  const TRowSource* Rows() const { return rows_; }

  // The binary collation of paths, as the schema writes it.
  QString Binary() const;
  // The rows of a JSON array of arrays bound as one value, as a table with
  // a column value whose fields are value ->> 0, value ->> 1, ...: many
  // rows go in with one bound value, which Qt SQL binds far quicker than
  // one value per field.
  QString JsonRows() const;

 private:
  void Prepare(const QString& name);
  // Schema.cpp: makes the tables of a new store, brings an older one up
  // to kStoreSchemaVersion, refuses a newer one.
  void MakeOrMigrate();
  int SchemaVersion();
  bool HasColumn(const QString& table, const QString& column);
  [[noreturn]] void Fail(const QSqlError& error, const QString& what);
  // A lost race is run again where something can (a transaction, the
  // store's opening); anywhere else it is the store being too busy.
  [[noreturn]] void RaceLost();
  QString Busy() const;
  template <typename Work>
  void Retried(Work&& work);

  QString connection_;
  QString shown_;
  bool server_ = false;
  QSqlDatabase db_;
  QHash<QString, QSqlQuery> prepared_;
  sqlite3* sqlite_ = nullptr;
  int retrying_ = 0;  // how many of the calls under way run a lost race again
  const TRowSource* rows_ = nullptr;
  friend class TFastStatement;
};

// Rows handed to SQLite where the program holds them. On an SQLite store's
// connection (and in no file) they are the table kRowsTable, of the columns
// c0 to c15, which a statement run by TFastStatement::StepWith reads: an
// INSERT ... SELECT of it writes many rows in one statement, each value
// read where it is. Binding every value of every row instead cost SQLite
// more than writing the rows. SQLite gives the values the affinity of the
// columns they go into, as it gives bound ones.
inline constexpr const char* kRowsTable = "devurezi_rows";

class TRowSource {
 public:
  // One value of the row, as SQLite asks for it.
  class TCell {
   public:
    explicit TCell(sqlite3_context* context) : context_(context) {}
    // UTF-8 read where it is: it must stay as it is until the source
    // is asked for its next row.
    void Utf8(std::string_view text);
    void Number(qint64 number);
    void Null();

   private:
    sqlite3_context* context_;
  };

  virtual ~TRowSource() = default;
  // Whether there is a row numbered so (from 0, asked in turn).
  virtual bool Has(std::size_t row) const = 0;
  // The value of a column (from 0) of a row Has said is there.
  virtual void Cell(std::size_t row, int column, TCell& cell) const = 0;
};

// A statement on an SQLite store's connection, prepared once, its values
// bound straight from the program's strings and numbers. A first
// collection writes a row per record and per species and day; through Qt
// SQL every value of those rows became a QVariant and a copy, which cost
// several times SQLite's own work. It runs in the store's transactions,
// since it shares their connection. Destroy it before the store.
class TFastStatement {
 public:
  TFastStatement(TStore& store, const char* sql);
  ~TFastStatement();
  TFastStatement(const TFastStatement&) = delete;
  TFastStatement& operator=(const TFastStatement&) = delete;

  // Values by position, from 1. A null string is bound as an empty text,
  // as the store's columns hold no NULL but where BindNull says so.
  void Bind(int position, QStringView text);
  void Bind(int position, qint64 number);
  // A text already in UTF-8, read where it is: it must stay as it is until
  // the statement has run.
  void BindUtf8(int position, std::string_view text);
  void BindUtf8(int position, const QByteArray& text) {
    BindUtf8(position, std::string_view(text.constData(), std::size_t(text.size())));
  }
  void BindNull(int position);
  // Runs the statement or fetches its next row: true for a row, false when
  // done (and the statement is ready to bind and run again). Throws as
  // TStore::FailSqlite does.
  bool Step();
  // Runs a statement that gives no rows with kRowsTable holding the rows
  // of source.
  void StepWith(const TRowSource& source);
  // Makes the statement ready again before all its rows were fetched.
  void Reset();
  // After an INSERT, UPDATE or DELETE has run: the rows it changed, and
  // the number of the row an INSERT made last on the connection.
  qint64 Changes() const;
  qint64 LastRowid() const;
  qint64 Number(int column) const;
  QString Text(int column) const;
  // The text as SQLite holds it, UTF-8, where it is: valid until the next
  // Step or Reset.
  QByteArrayView Utf8(int column) const;
  bool IsNull(int column) const;

 private:
  TStore& store_;
  sqlite3_stmt* statement_ = nullptr;
  // The texts bound, as UTF-8, per position: SQLite reads them where they
  // are, and the buffers are used again for the next row.
  std::vector<std::string> texts_;
};

}  // namespace qbx::store
