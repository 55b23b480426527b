#pragma once
// The collector's store: every list collected so far, in an SQLite file or
// a PostgreSQL database, through Qt SQL. One schema serves both; the few
// places where the two speak differently are kept here.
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
#include <QVariant>
#include <functional>
#include <initializer_list>

namespace qbx::collect {

// The version of the schema this program makes and reads.
inline constexpr int kStoreSchemaVersion = 1;

class TStore {
 public:
  // name: an SQLite file, or postgresql://user[:password]@[host][:port]/database
  // (host=/socket/folder may be given as ?host=...). Creates the schema on
  // first use. Throws EQbxError with a plain message when the store cannot
  // be opened or was made by a newer program.
  explicit TStore(const QString& name);
  ~TStore();
  TStore(const TStore&) = delete;
  TStore& operator=(const TStore&) = delete;

  static bool IsServerName(const QString& name);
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

  // The binary collation of paths, as the schema writes it.
  QString Binary() const;
  // The rows of a JSON array of arrays bound as one value, as a table with
  // a column value whose fields are value ->> 0, value ->> 1, ...: many
  // rows go in with one bound value, which Qt SQL binds far quicker than
  // one value per field.
  QString JsonRows() const;

 private:
  void CreateSchema();
  [[noreturn]] void Fail(const QSqlError& error, const QString& what);

  QString connection_;
  QString shown_;
  bool server_ = false;
  QSqlDatabase db_;
  QHash<QString, QSqlQuery> prepared_;
};

}  // namespace qbx::collect
