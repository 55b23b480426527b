#include <QSqlQuery>

#include <algorithm>
#include <span>

#include "collect/sink/store/StoreWriter.h"
#include "model/SpeciesKey.h"

namespace qbx::collect {
namespace {

// A text as a JSON string.
void AppendJson(QString& out, const QString& text) {
  out += u'"';
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c.unicode() < 0x20) {
      out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  out += u'"';
}

void AppendJson(QString& out, qint64 n) { out += QString::number(n); }

// How an SQLite store's statements of many rows begin. A statement that
// may fail after some of its rows went in makes SQLite keep, for each,
// a journal of its own of the pages it changed, to undo it alone. Here a
// failed statement fails its whole transaction, which is rolled back
// (TStore::InTransaction) and never committed in part: OR ROLLBACK says so,
// and SQLite keeps no such journal.
constexpr const char* kSqliteInsert = "INSERT OR ROLLBACK INTO ";

// A list's packed records as the rows of store::kRowsTable, in the columns
// of records: SQLite reads every text where the packed list holds it.
class TPackedRows : public store::TRowSource {
 public:
  TPackedRows(qint64 id, const TPackedList& list) : id_(id), list_(list) {}
  bool Has(std::size_t row) const override { return row < list_.Records.size(); }
  void Cell(std::size_t row, int column, TCell& cell) const override {
    const TPackedList::TRecord& r = list_.Records[row];
    switch (column) {
      case 0: cell.Number(id_); return;
      case 1: cell.Number(r.Line); return;
      case 8: cell.Number(r.BreedingIndex); return;
      case 9:
        if (r.Notes) cell.Utf8(list_.Field(r, TPackedList::pfNotes));
        else cell.Null();
        return;
      case 10: cell.Utf8(list_.Field(r, TPackedList::pfCounted)); return;
      // species, key, seen, no, count and breeding, in the order of their
      // fields from pfSpecies.
      default: cell.Utf8(list_.Field(r, TPackedList::TField(column - 2))); return;
    }
  }

 private:
  const qint64 id_;
  const TPackedList& list_;
};

// The tallies' rows deltas.Ordered() gave, in the columns of tallies.
class TTallyRows : public store::TRowSource {
 public:
  TTallyRows(const TDeltas& deltas, std::span<const std::uint32_t> ordered) : deltas_(deltas), ordered_(ordered) {}
  bool Has(std::size_t row) const override { return row < ordered_.size(); }
  void Cell(std::size_t row, int column, TCell& cell) const override {
    // SQLite asks for a row's columns one after another: the row is found
    // once (its parts lie apart in memory, in the order the tallies came).
    if (row != row_) {
      row_ = row;
      current_ = deltas_.Row(ordered_[row]);
      key_ = &deltas_.KeyUtf8(ordered_[row]);
      // Rows a little further on are fetched into the cache meanwhile.
      if (row + kAhead < ordered_.size()) deltas_.Prefetch(ordered_[row + kAhead]);
    }
    const TDelta& d = *current_.Delta;
    switch (column) {
      case 0: cell.Utf8(Bytes(*current_.Species)); return;
      case 1: cell.Utf8(Bytes(*current_.Day)); return;
      case 2: cell.Utf8(Bytes(*key_)); return;
      case 3: cell.Number(d.Lists); return;
      case 4: cell.Number(d.Counted); return;
      case 5: cell.Number(d.Total); return;
      default: cell.Number(d.Breeding[std::size_t(column - 6)]); return;  // b1 to b5
    }
  }

 private:
  static std::string_view Bytes(const QByteArray& text) {
    return std::string_view(text.constData(), std::size_t(text.size()));
  }
  static constexpr std::size_t kAhead = 8;
  const TDeltas& deltas_;
  const std::span<const std::uint32_t> ordered_;
  mutable std::size_t row_ = std::size_t(-1);
  mutable TDeltas::TRow current_{};
  mutable const QByteArray* key_ = nullptr;
};

}  // namespace

void TStoreWriter::SaveFile(const TItem& item) {
  const TListFile& list = item.Read.Read.List;
  static const char* const sql =
      "INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, area, date, start, stop, "
      "whole, records, content, fault, remark, native) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON "
      "CONFLICT (path) DO UPDATE SET display = excluded.display, size = excluded.size, modified = "
      "excluded.modified, hash = excluded.hash, outing = excluded.outing, observer = excluded.observer, area = "
      "excluded.area, date = excluded.date, start = excluded.start, stop = excluded.stop, whole = excluded.whole, "
      "records = excluded.records, content = excluded.content, fault = excluded.fault, remark = excluded.remark, "
      "native = excluded.native";
  // The bytes of a name that is not the path's UTF-8, to open it by again.
  const QString native = NativeColumn(item.Path, item.Native);
  if (!store_.IsServer()) {
    TFastStatement& file = Fast(fastFile_, sql);
    file.Bind(1, item.Path);
    file.Bind(2, QStringView(item.Path).left(item.Path.lastIndexOf(u'/')));
    file.Bind(3, item.Display);
    file.Bind(4, item.Read.Size);
    file.Bind(5, item.Read.Modified);
    file.Bind(6, Hex(item.Read.Hash));
    if (item.Outing.isEmpty()) file.BindNull(7);
    else file.Bind(7, item.Outing);
    file.Bind(8, list.Observer);
    file.Bind(9, list.Area);
    file.Bind(10, list.Date);
    file.Bind(11, list.Start);
    file.Bind(12, list.Stop);
    file.Bind(13, qint64(item.Whole ? 1 : 0));
    file.Bind(14, qint64(item.Whole ? item.Records : 0));
    file.Bind(15, Hex(item.Content));
    file.Bind(16, item.Fault);
    file.Bind(17, item.Remark);
    if (native.isEmpty()) file.BindNull(18);
    else file.Bind(18, native);
    file.Step();
    return;
  }
  store_.Run(QString::fromLatin1(sql),
             {item.Path, item.Path.left(item.Path.lastIndexOf(u'/')), Text(item.Display), item.Read.Size,
              item.Read.Modified, Text(Hex(item.Read.Hash)),
              item.Outing.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(item.Outing),
              Text(list.Observer), Text(list.Area), Text(list.Date), Text(list.Start), Text(list.Stop),
              item.Whole ? 1 : 0, item.Whole ? item.Records : 0, Text(Hex(item.Content)), Text(item.Fault),
              Text(item.Remark), native.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(native)});
}

// The SQLite store's statement in slot, prepared on first use.
TFastStatement& TStoreWriter::Fast(std::unique_ptr<TFastStatement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<TFastStatement>(store_, sql);
  return *slot;
}

TFastStatement& TStoreWriter::RecordStatement() {
  return Fast(fastRecord_,
              "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes, "
              "counted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

void TStoreWriter::InsertPacked(qint64 id, const TPackedList& list) {
  if (list.Records.empty()) return;
  // A list's records in one statement, read where the packed list holds them.
  static const QByteArray sql = QByteArray(kSqliteInsert) +
                                "records (list_id, line, species, key, seen, no, count, breeding, breeding_index, "
                                "notes, counted) SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 FROM " +
                                store::kRowsTable;
  Fast(fastRecords_, sql.constData()).StepWith(TPackedRows(id, list));
}

void TStoreWriter::InsertRecords(qint64 id, const std::vector<TListEntry>& entries,
                                 const std::vector<QString>& counted) {
  if (entries.empty()) return;
  if (!store_.IsServer()) {
    TFastStatement& insert = RecordStatement();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const TListEntry& e = entries[i];
      insert.Bind(1, id);
      insert.Bind(2, qint64(e.Line));
      insert.Bind(3, FoldedKey(counted[i]));
      insert.Bind(4, e.Key);
      insert.Bind(5, SightingLetter(e.Sighting));
      insert.Bind(6, e.No);
      insert.Bind(7, e.Count);
      insert.Bind(8, e.Breeding);
      insert.Bind(9, qint64(e.BreedingIndex));
      if (e.Notes) insert.Bind(10, *e.Notes);
      else insert.BindNull(10);
      insert.Bind(11, counted[i]);
      insert.Step();
    }
    return;
  }
  static const QString sql = QStringLiteral(
      "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes, counted) "
      "SELECT ?, CAST(e.value ->> 0 AS INTEGER), e.value ->> 1, e.value ->> 2, e.value ->> 3, e.value ->> 4, e.value "
      "->> 5, e.value ->> 6, CAST(e.value ->> 7 AS INTEGER), e.value ->> 8, e.value ->> 9 FROM %1 AS e");
  if (recordsSql_.isEmpty()) recordsSql_ = sql.arg(store_.JsonRows());
  QString rows;
  rows.reserve(qsizetype(entries.size()) * 48);
  rows += u'[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TListEntry& e = entries[i];
    if (rows.size() > 1) rows += u',';
    rows += u'[';
    AppendJson(rows, e.Line);
    rows += u',';
    AppendJson(rows, FoldedKey(counted[i]));
    rows += u',';
    AppendJson(rows, e.Key);
    rows += e.Sighting == siHeard  ? QStringLiteral(",\"h\",")
            : e.Sighting == siSeen ? QStringLiteral(",\"s\",")
                                   : QStringLiteral(",\"\",");
    AppendJson(rows, e.No);
    rows += u',';
    AppendJson(rows, e.Count);
    rows += u',';
    AppendJson(rows, e.Breeding);
    rows += u',';
    AppendJson(rows, e.BreedingIndex);
    rows += u',';
    if (e.Notes) AppendJson(rows, *e.Notes);
    else rows += QStringLiteral("null");
    rows += u',';
    AppendJson(rows, counted[i]);
    rows += u']';
  }
  rows += u']';
  store_.Run(recordsSql_, {id, rows});
}

// The tallies' rows added to those there, with what comes in for %1,
// begun by %2 ("INSERT INTO " or kSqliteInsert).
const char* const kTalliesUpsert =
    "%2tallies (species, day, key, lists, counted, total, b1, b2, b3, b4, b5) %1 ON CONFLICT (species, "
    "day) DO UPDATE SET lists = tallies.lists + excluded.lists, counted = tallies.counted + excluded.counted, "
    "total = tallies.total + excluded.total, b1 = tallies.b1 + excluded.b1, b2 = tallies.b2 + excluded.b2, b3 = "
    "tallies.b3 + excluded.b3, b4 = tallies.b4 + excluded.b4, b5 = tallies.b5 + excluded.b5";

void TStoreWriter::SaveTallies(TDeltas& deltas) { SaveTallies(deltas, deltas.Ordered()); }

void TStoreWriter::SaveTallies(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered) {
  if (ordered.empty()) return;
  if (!store_.IsServer()) SaveTalliesFast(deltas, ordered);
  else SaveTalliesAsJson(deltas, ordered);
}

void TStoreWriter::SaveTalliesFast(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered) {
  // The rows read where the set holds them. "WHERE true": the ON CONFLICT
  // that follows a SELECT is then the upsert's, not a join's.
  static const QByteArray sql =
      QString::fromLatin1(kTalliesUpsert)
          .arg(QStringLiteral("SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 FROM %1 WHERE true")
                   .arg(QLatin1String(store::kRowsTable)),
               QLatin1String(kSqliteInsert))
          .toLatin1();
  TFastStatement& tallies = Fast(fastTallies_, sql.constData());
  // So many rows a statement: a first collection over ten years has a
  // million tallies or more, and one statement for all of them took some
  // 50 MB more at its peak than statements of a few thousand rows.
  constexpr std::size_t kRowsPerStatement = 4096;
  const std::span<const std::uint32_t> all(ordered);
  for (std::size_t from = 0; from < all.size(); from += kRowsPerStatement)
    tallies.StepWith(TTallyRows(deltas, all.subspan(from, std::min(kRowsPerStatement, all.size() - from))));
}

// PostgreSQL binds one value far quicker than many: the rows go in as
// one JSON value per statement.
void TStoreWriter::SaveTalliesAsJson(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered) {
  if (talliesSql_.isEmpty())
    talliesSql_ =
        QString::fromLatin1(kTalliesUpsert)
            .arg(QStringLiteral(
                     "SELECT e.value ->> 0, e.value ->> 1, e.value ->> 2, CAST(e.value ->> 3 AS INTEGER), "
                     "CAST(e.value ->> 4 AS INTEGER), CAST(e.value ->> 5 AS BIGINT), CAST(e.value ->> 6 AS "
                     "INTEGER), CAST(e.value ->> 7 AS INTEGER), CAST(e.value ->> 8 AS INTEGER), CAST(e.value ->> "
                     "9 AS INTEGER), CAST(e.value ->> 10 AS INTEGER) FROM %1 AS e WHERE true")
                     .arg(store_.JsonRows()),
                 QStringLiteral("INSERT INTO "));
  constexpr std::size_t kPerStatement = 5000;
  for (std::size_t from = 0; from < ordered.size(); from += kPerStatement) {
    QString rows = QStringLiteral("[");
    for (std::size_t k = from; k < std::min(ordered.size(), from + kPerStatement); ++k) {
      const auto [species, day, key, d] = deltas.Row(ordered[k]);
      if (rows.size() > 1) rows += u',';
      rows += u'[';
      AppendJson(rows, QString::fromUtf8(*species));
      rows += u',';
      AppendJson(rows, QString::fromUtf8(*day));
      rows += u',';
      AppendJson(rows, *key);
      for (qint64 n : {qint64(d->Lists), qint64(d->Counted), d->Total, qint64(d->Breeding[0]), qint64(d->Breeding[1]),
                       qint64(d->Breeding[2]), qint64(d->Breeding[3]), qint64(d->Breeding[4])}) {
        rows += u',';
        AppendJson(rows, n);
      }
      rows += u']';
    }
    rows += u']';
    store_.Run(talliesSql_, {rows});
  }
}

// Every tally counted from the records, in the transaction under way.
void TStoreWriter::Recount() {
  store_.Exec(QStringLiteral("DELETE FROM tallies"));
  // A No entry counts as WholeCount reads it: one to twelve digits. The
  // statement is one both databases read: a store counted again for new
  // catalogue changes may be either.
  const QString whole = store_.IsServer()
                            ? QStringLiteral("(r.no ~ '^[0-9]{1,12}$')")
                            : QStringLiteral("(r.no <> '' AND length(r.no) <= 12 AND r.no NOT GLOB '*[^0-9]*')");
  const auto count = [](const QString& test) {
    return QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(test);
  };
  QStringList breeding;
  for (int b = 1; b <= 5; ++b) breeding << count(QStringLiteral("r.breeding_index = %1").arg(b));
  store_.Exec(QStringLiteral("INSERT INTO tallies (species, day, key, lists, counted, total, b1, b2, b3, b4, b5) "
                             "SELECT r.species, l.date, MIN(r.counted), COUNT(DISTINCT r.list_id), %1, SUM(CASE "
                             "WHEN %2 THEN CAST(r.no AS BIGINT) ELSE 0 END), %3 FROM records r JOIN lists l ON l.id = "
                             "r.list_id GROUP BY r.species, l.date")
                  .arg(count(whole), whole, breeding.join(QStringLiteral(", "))));
}

}  // namespace qbx::collect
