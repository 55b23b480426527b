#include "store/Store.h"

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Errors.h"

namespace qbx::store {
namespace {

// The parts of a PostgreSQL URL that the connection and the name shown both
// read: each may be given in the URL itself or as a setting after "?",
// which wins.
struct TServerUrl {
  QUrl Url;
  QUrlQuery Query;
  QString Host, User, Database, Port;
};

TServerUrl ReadServerUrl(const QString& name) {
  TServerUrl s{QUrl(name), QUrlQuery(QUrl(name)), {}, {}, {}, {}};
  const auto setting = [&](const char* key, QString fromUrl) {
    const QString k = QString::fromLatin1(key);
    return s.Query.hasQueryItem(k) ? s.Query.queryItemValue(k, QUrl::FullyDecoded) : fromUrl;
  };
  s.Host = setting("host", s.Url.host());
  s.User = setting("user", s.Url.userName(QUrl::FullyDecoded));
  s.Database = setting("dbname", s.Url.path(QUrl::FullyDecoded).mid(1));
  s.Port = setting("port", s.Url.port() > 0 ? QString::number(s.Url.port()) : QString());
  return s;
}

// Thrown inside a transaction that lost a race; InTransaction runs it again.
struct TLostRace {};

// What the databases say when a transaction lost a race with another one:
// PostgreSQL's serialization failure and deadlock, a unique key taken while
// two collectors made the schema at once; SQLite's busy and locked.
bool LostRace(const QSqlError& error, bool server) {
  const QString code = error.nativeErrorCode();
  if (server) return code == u"40001" || code == u"40P01" || code == u"23505" || code == u"42P07";
  // Extended codes carry the primary one in their low byte.
  const int primary = code.toInt() & 0xff;
  return primary == 5 || primary == 6 || error.databaseText().contains(QStringLiteral("database is locked"));
}

std::atomic<int> connections{0};

// kRowsTable: a table SQLite asks the store's row source for, row by row.
// It has no rows of its own and nothing of it is in the file.
struct TRowsTable {
  sqlite3_vtab Base;
  const TStore* Store;
};
struct TRowsCursor {
  sqlite3_vtab_cursor Base;
  const TRowSource* Source;
  std::size_t Row;
};

// The table or cursor, in SQLite's memory: SQLite hands it back to be
// freed (RowsDisconnect, RowsClose).
template <typename T, typename TBase>
int MadeForSqlite(const T& value, TBase** made) {
  auto* p = static_cast<T*>(sqlite3_malloc(sizeof(T)));
  if (!p) return SQLITE_NOMEM;
  *p = value;
  *made = &p->Base;
  return SQLITE_OK;
}

int RowsConnect(sqlite3* db, void* store, int, const char* const*, sqlite3_vtab** table, char**) {
  const int rc =
      sqlite3_declare_vtab(db, "CREATE TABLE x (c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15)");
  if (rc != SQLITE_OK) return rc;
  return MadeForSqlite(TRowsTable{{}, static_cast<const TStore*>(store)}, table);
}

int RowsDisconnect(sqlite3_vtab* table) {
  sqlite3_free(table);
  return SQLITE_OK;
}

int RowsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  info->estimatedCost = 1000;
  info->estimatedRows = 1000;
  return SQLITE_OK;
}

int RowsOpen(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor) {
  return MadeForSqlite(TRowsCursor{{}, reinterpret_cast<TRowsTable*>(table)->Store->Rows(), 0}, cursor);
}

int RowsClose(sqlite3_vtab_cursor* cursor) {
  sqlite3_free(cursor);
  return SQLITE_OK;
}

int RowsFilter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
  auto* c = reinterpret_cast<TRowsCursor*>(cursor);
  c->Source = reinterpret_cast<TRowsTable*>(cursor->pVtab)->Store->Rows();
  c->Row = 0;
  return SQLITE_OK;
}

int RowsNext(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<TRowsCursor*>(cursor)->Row;
  return SQLITE_OK;
}

int RowsEof(sqlite3_vtab_cursor* cursor) {
  const auto* c = reinterpret_cast<TRowsCursor*>(cursor);
  return !c->Source || !c->Source->Has(c->Row);
}

int RowsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  const auto* c = reinterpret_cast<TRowsCursor*>(cursor);
  TRowSource::TCell cell(context);
  c->Source->Cell(c->Row, column, cell);
  return SQLITE_OK;
}

int RowsRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = sqlite3_int64(reinterpret_cast<TRowsCursor*>(cursor)->Row);
  return SQLITE_OK;
}

// No xCreate: the table is there on every connection it is made known to,
// under its own name, and no statement can make it part of a file.
sqlite3_module RowsModule() {
  sqlite3_module m{};
  m.xConnect = RowsConnect;
  m.xBestIndex = RowsBestIndex;
  m.xDisconnect = RowsDisconnect;
  m.xDestroy = RowsDisconnect;
  m.xOpen = RowsOpen;
  m.xClose = RowsClose;
  m.xFilter = RowsFilter;
  m.xNext = RowsNext;
  m.xEof = RowsEof;
  m.xColumn = RowsColumn;
  m.xRowid = RowsRowid;
  return m;
}
const sqlite3_module kRowsModule = RowsModule();

}  // namespace

void TRowSource::TCell::Utf8(std::string_view text) {
  sqlite3_result_text(context_, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
}

void TRowSource::TCell::Number(qint64 number) { sqlite3_result_int64(context_, number); }

void TRowSource::TCell::Null() { sqlite3_result_null(context_); }

bool TStore::IsServerName(const QString& name) {
  return name.startsWith(QStringLiteral("postgresql://")) || name.startsWith(QStringLiteral("postgres://"));
}

QString TStore::ShownName(const QString& name) {
  if (!IsServerName(name)) return name;
  const TServerUrl s = ReadServerUrl(name);
  const QString& host = s.Host;
  const QString& user = s.User;
  const QString& database = s.Database;
  const QString& port = s.Port;
  // A name the secretary can give to --db again: a socket folder as the
  // setting it was given as (before the database it would read as part of
  // the database's name), and the port, which tells two servers of one
  // machine apart.
  const bool socket = host.startsWith(u'/');
  QString shown = QStringLiteral("postgresql://") + (user.isEmpty() ? QString() : user + u'@') +
                  (socket ? QString() : host) + (port.isEmpty() || socket ? QString() : u':' + port) + u'/' + database;
  if (socket) {
    shown += QStringLiteral("?host=") + host;
    if (!port.isEmpty()) shown += QStringLiteral("&port=") + port;
  }
  return shown;
}

TStore::TStore(const QString& name) : server_(IsServerName(name)) {
  connection_ = QStringLiteral("devurezi-store-%1").arg(++connections);
  const QString driver = server_ ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
  if (!QSqlDatabase::isDriverAvailable(driver))
    throw EQbxError(server_ ? QStringLiteral("the PostgreSQL driver of Qt is not installed (Debian package "
                                             "libqt6sql6-psql); install it to use %1")
                                  .arg(ShownName(name))
                            : QStringLiteral("the SQLite driver of Qt is not installed (Debian package "
                                             "libqt6sql6-sqlite); install it to keep a store"));
  // SQLite counts the memory it holds under a lock taken at every
  // allocation, for figures nothing here reads; a first collection makes
  // millions of them. Said before SQLite starts, on the first store opened
  // (afterwards SQLite refuses it and goes on as it was).
  static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)uncounted;
  db_ = QSqlDatabase::addDatabase(driver, connection_);
  if (server_) {
    const TServerUrl s = ReadServerUrl(name);
    if (!s.Url.isValid() || s.Database.isEmpty())
      throw EQbxError(
          QStringLiteral("'%1' names no database; write postgresql://user@host/database").arg(ShownName(name)));
    db_.setHostName(s.Host);
    if (!s.Port.isEmpty()) db_.setPort(s.Port.toInt());
    db_.setUserName(s.User);
    db_.setPassword(s.Url.password(QUrl::FullyDecoded));
    db_.setDatabaseName(s.Database);
    QStringList options;
    for (const auto& [key, value] : s.Query.queryItems(QUrl::FullyDecoded))
      if (key != u"host" && key != u"port" && key != u"user" && key != u"dbname") options << key + u'=' + value;
    db_.setConnectOptions(options.join(u';'));
    shown_ = ShownName(name);
  } else {
    shown_ = name;
    const QFileInfo file(name);
    if (!file.absoluteDir().exists())
      throw EQbxError(
          QStringLiteral("the store %1 cannot be made: the folder %2 does not exist").arg(name, file.absolutePath()));
    if (file.exists() && !file.isFile()) throw EQbxError(QStringLiteral("the store %1 is not a file").arg(name));
    db_.setDatabaseName(name);
    // Another collector writing the same file makes this one wait, not fail.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=120000"));
  }
  if (!db_.open())
    throw EQbxError(QStringLiteral("the store %1 cannot be opened: %2").arg(shown_, db_.lastError().text()));
  try {
    // Two collectors that open a new store at once race for it too.
    Retried([&] { Prepare(name); });
    if (sqlite_) {
      const int rc = sqlite3_create_module_v2(sqlite_, kRowsTable, &kRowsModule, this, nullptr);
      if (rc != SQLITE_OK) FailSqlite(rc, QStringLiteral("be opened"));
    }
  } catch (...) {
    prepared_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    throw;
  }
}

void TStore::Prepare(const QString& name) {
  {
    // "already exists, skipping" and the like are no news to a secretary.
    if (server_) Exec(QStringLiteral("SET client_min_messages = warning"));
    if (!server_) {
      const QVariant handle = db_.driver()->handle();
      if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite_ = *static_cast<sqlite3* const*>(handle.constData());

      // A file that holds some other program's tables is not taken over,
      // nor changed at all: this is read before anything is written (the
      // journal mode is written into the file's header).
      QSqlQuery& tables =
          Run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite_%' AND name <> 'devurezi_schema' AND NOT EXISTS "
                             "(SELECT 1 FROM sqlite_master WHERE name = 'devurezi_schema')"));
      const bool foreign = tables.next() && tables.value(0).toInt() > 0;
      tables.finish();
      if (foreign)
        throw EQbxError(QStringLiteral("%1 is a database of another program; name a new file for the store").arg(name));
      // A new file gets pages of 16 KB rather than 4: a first collection
      // appends some 30 MB of rows, and a quarter as many pages to fill,
      // split and log cost it a tenth less. Said before anything is
      // written (the journal mode below writes the first page); a file
      // that holds anything keeps its own size, which SQLite reads from it.
      QSqlQuery& empty = Run(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
      const bool fresh = !empty.next();
      empty.finish();
      if (fresh) Exec(QStringLiteral("PRAGMA page_size=16384"));
      // Readers go on while one collector writes; a crash loses at most the
      // transaction under way.
      Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
      Exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
      // 32 MB of pages: a first collection appends most of what it writes,
      // and twice that saved it no time but held some 27 MB more.
      Exec(QStringLiteral("PRAGMA cache_size=-32768"));
      Exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    }
    MakeOrMigrate();
  }
}

TStore::~TStore() {
  prepared_.clear();
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

QString TStore::JsonRows() const {
  return server_ ? QStringLiteral("json_array_elements(CAST(? AS json))") : QStringLiteral("json_each(?)");
}

QString TStore::Binary() const { return server_ ? QStringLiteral("COLLATE \"C\"") : QString(); }

QString TStore::Busy() const {
  return QStringLiteral("the store %1 is too busy: another collector kept it for too long; try again").arg(shown_);
}

void TStore::RaceLost() {
  if (retrying_ > 0) throw TLostRace{};
  throw EQbxError(Busy());
}

// Runs work, and again after a short wait, different each time, so that
// the other collector can finish, while it loses races (up to a bound).
template <typename Work>
void TStore::Retried(Work&& work) {
  for (int attempt = 0;; ++attempt) {
    try {
      ++retrying_;
      struct TDone {
        int& depth;
        ~TDone() { --depth; }
      } done{retrying_};
      work();
      return;
    } catch (const TLostRace&) {
      if (attempt >= 100) throw EQbxError(Busy());
      std::this_thread::sleep_for(
          std::chrono::milliseconds(5 + QRandomGenerator::global()->bounded(20 * (attempt + 1))));
    }
  }
}

void TStore::Fail(const QSqlError& error, const QString& what) {
  if (LostRace(error, server_)) RaceLost();
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.text();
  if (text.contains(QStringLiteral("file is not a database")))
    throw EQbxError(QStringLiteral("%1 is not a database; name the store's file or a new file").arg(shown_));
  throw EQbxError(QStringLiteral("the store %1 could not %2: %3").arg(shown_, what, text));
}

void TStore::FailSqlite(int code, const QString& what) {
  const int primary = code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) RaceLost();
  const QString text = QString::fromUtf8(sqlite_ ? sqlite3_errmsg(sqlite_) : sqlite3_errstr(code));
  if (primary == SQLITE_NOTADB)
    throw EQbxError(QStringLiteral("%1 is not a database; name the store's file or a new file").arg(shown_));
  throw EQbxError(QStringLiteral("the store %1 could not %2: %3").arg(shown_, what, text));
}

TFastStatement::TFastStatement(TStore& store, const char* sql) : store_(store) {
  if (!store.Sqlite()) throw EQbxError(QStringLiteral("a fast statement needs an SQLite store"));
  const int rc = sqlite3_prepare_v3(store.Sqlite(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    store.FailSqlite(rc, QStringLiteral("be read"));
  }
  // Made once: a short text lives inside its buffer, which must not move
  // while SQLite points at it.
  texts_.resize(std::size_t(sqlite3_bind_parameter_count(statement_)) + 1);
}

TFastStatement::~TFastStatement() { sqlite3_finalize(statement_); }

void TFastStatement::Bind(int position, QStringView text) {
  if (position < 1 || std::size_t(position) >= texts_.size())
    store_.FailSqlite(SQLITE_RANGE, QStringLiteral("be written"));
  std::string& utf8 = texts_[std::size_t(position)];
  utf8.clear();
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  qsizetype ascii = 0;
  while (ascii < n && p[ascii] < 0x80) ++ascii;
  if (ascii == n) {
    utf8.resize(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i) utf8[std::size_t(i)] = char(p[i]);
  } else {
    const QByteArray bytes = text.toUtf8();
    utf8.assign(bytes.constData(), std::size_t(bytes.size()));
  }
  // The buffer stays as it is until the text at this position is bound
  // again, after the row was written.
  const int rc = sqlite3_bind_text(statement_, position, utf8.data(), int(utf8.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) store_.FailSqlite(rc, QStringLiteral("be written"));
}

void TFastStatement::BindUtf8(int position, std::string_view text) {
  // A pointer SQLite is never given for an empty text: the empty one it
  // knows stands in.
  const int rc =
      sqlite3_bind_text(statement_, position, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) store_.FailSqlite(rc, QStringLiteral("be written"));
}

void TFastStatement::Bind(int position, qint64 number) {
  const int rc = sqlite3_bind_int64(statement_, position, number);
  if (rc != SQLITE_OK) store_.FailSqlite(rc, QStringLiteral("be written"));
}

void TFastStatement::BindNull(int position) {
  const int rc = sqlite3_bind_null(statement_, position);
  if (rc != SQLITE_OK) store_.FailSqlite(rc, QStringLiteral("be written"));
}

bool TFastStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  // Reset also when it failed, so that the statement holds nothing open
  // when the transaction is rolled back and run again.
  sqlite3_reset(statement_);
  if (rc == SQLITE_DONE) return false;
  store_.FailSqlite(rc, QStringLiteral("be written"));
}

void TFastStatement::StepWith(const TRowSource& source) {
  struct TLent {
    const TRowSource*& rows;
    ~TLent() { rows = nullptr; }
  } lent{store_.rows_ = &source};
  while (Step()) {
  }
}

void TFastStatement::Reset() { sqlite3_reset(statement_); }

qint64 TFastStatement::Changes() const { return sqlite3_changes64(store_.Sqlite()); }

qint64 TFastStatement::LastRowid() const { return sqlite3_last_insert_rowid(store_.Sqlite()); }

qint64 TFastStatement::Number(int column) const { return sqlite3_column_int64(statement_, column); }

QString TFastStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (!text) return QString();
  return QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column));
}

QByteArrayView TFastStatement::Utf8(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (!text) return {};
  return QByteArrayView(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column));
}

bool TFastStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

void TStore::Exec(const QString& sql) {
  QSqlQuery q(db_);
  if (!q.exec(sql)) Fail(q.lastError(), QStringLiteral("be written"));
}

QSqlQuery& TStore::Run(const QString& sql, std::initializer_list<QVariant> values) {
  return Run(sql, QVariantList(values));
}

QSqlQuery& TStore::Run(const QString& sql, const QVariantList& values) {
  auto found = prepared_.find(sql);
  if (found == prepared_.end()) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) Fail(q.lastError(), QStringLiteral("be read"));
    found = prepared_.insert(sql, q);
  }
  QSqlQuery& q = *found;
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) Fail(q.lastError(), QStringLiteral("be written"));
  return q;
}

bool TStore::Holds(const QString& sql, const QVariantList& values) {
  QSqlQuery& q = Run(sql, values);
  const bool any = q.next();
  q.finish();
  return any;
}

void TStore::InTransaction(const std::function<void()>& work) {
  Retried([&] {
    Exec(server_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
      work();
      Exec(QStringLiteral("COMMIT"));
    } catch (...) {
      QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
      throw;
    }
  });
}

}  // namespace qbx::store
