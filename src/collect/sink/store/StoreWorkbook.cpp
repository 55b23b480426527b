#include "collect/sink/store/StoreWorkbook.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "collect/sheets/Rows.h"
#include "collect/sheets/Sheets.h"
#include "collect/sink/store/IntoStore.h"
#include "collect/sink/store/RecordRows.h"
#include "platform/Errors.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {
namespace {

// The rows of a query, through SQLite itself for an SQLite store and
// through Qt SQL for PostgreSQL, read alike.
class TRows {
 public:
  TRows(TStore& store, const char* sql) : store_(store), sql_(sql) {
    if (store.Sqlite()) fast_ = std::make_unique<TFastStatement>(store, sql);
  }
  ~TRows() { Done(); }
  // Runs the query, with the value given for its one parameter.
  void Run(std::optional<qint64> value = std::nullopt) {
    Done();
    if (fast_) {
      if (value) fast_->Bind(1, *value);
    } else {
      query_ = value ? &store_.Run(QString::fromLatin1(sql_), {*value}) : &store_.Run(QString::fromLatin1(sql_));
    }
  }
  bool Next() { return more_ = fast_ ? fast_->Step() : query_->next(); }
  QString Text(int column) const { return fast_ ? fast_->Text(column) : query_->value(column).toString(); }
  qint64 Number(int column) const { return fast_ ? fast_->Number(column) : query_->value(column).toLongLong(); }
  bool IsNull(int column) const { return fast_ ? fast_->IsNull(column) : query_->value(column).isNull(); }

 private:
  void Done() {
    if (fast_ && more_) fast_->Reset();
    if (query_) query_->finish();
    more_ = false;
  }

  TStore& store_;
  const char* sql_;
  std::unique_ptr<TFastStatement> fast_;
  QSqlQuery* query_ = nullptr;
  bool more_ = false;
};

}  // namespace

TStoreWorkbook::TBook TStoreWorkbook::MakeBook() const {
  TBook book;
  book.Stream = std::make_unique<TXlsxStream>(options_.Output);
  book.Lists = AddSheet(*book.Stream, ListsSheet());
  book.Species = AddSheet(*book.Stream, SpeciesSheet(TBookKind::Store));
  book.Months = AddSheet(*book.Stream, MonthsSheet());
  book.Records = AddSheet(*book.Stream, RecordsSheet(TBookKind::Store));
  return book;
}

// The rows come early only where the store's numbering of its files is
// this run's: an SQLite store that knows no file yet.
void TStoreWorkbook::StartEarly() {
  if (options_.Output.isEmpty() || !store_.Sqlite() || store_.Holds(QStringLiteral("SELECT 1 FROM files LIMIT 1")))
    return;
  try {
    early_ = MakeBook();
  } catch (const EQbxError&) {
    return;  // the workbook is made at the end as ever, and its failure told then
  }
  earlyOn_ = true;
}

// A file as the reader thread reads it, in the order of the run: a whole
// list is foreseen to be kept, under the number its file will have on the
// Lists sheet (files are walked in the order of their paths, most often),
// and its rows go into the Records sheet. The store tells at the end
// whether that was so. The reader thread alone touches the early rows until
// the run is through its files.
void TStoreWorkbook::Foresee(const QString& path, TReadFile& file) {
  std::vector<TRow> rows = std::move(file.Rows);
  file.Rows = {};
  const TListFile& list = file.Read.List;
  if (!earlyOn_ || (file.IoError.isEmpty() && filter_.LeftOut(list))) return;
  // Files walked out of the order of their paths (a folder's files come
  // before its subfolders') are numbered otherwise by the store.
  if (path < earlyPath_) {
    earlyOn_ = false;
    return;
  }
  earlyPath_ = path;
  const int number = ++earlyFiles_;
  if (!file.IoError.isEmpty() || file.Read.Error || list.Type != kListType || !ReadListDate(list.Date, u'/')) return;
  const qint64 recordRows = RecordRowsLimit();
  if (earlyRecords_ >= recordRows) return;
  const int records = int(list.Entries.size());
  if (!file.Prepared || rows.size() != std::size_t(records)) {
    earlyOn_ = false;  // the reader could not make them
    return;
  }
  foreseen_.push_back({number, path, records});
  earlyRecords_ += records;
  // A sheet full to the last row might need that row for the line that
  // says the rest are in the store: the rows stop one short of it.
  try {
    for (TRow& r : rows) {
      if (earlyRows_ >= recordRows - 1) break;
      r[0] = NumberCell(number);
      early_.Stream->AppendRow(early_.Records, r);
      ++earlyRows_;
    }
  } catch (...) {
    earlyOn_ = false;  // the workbook is made afresh at the end, and a failure told then
  }
}

// The Lists sheet: every file the store knows, by path, numbered as the
// file-only workbook numbers them; the lists whose records the Records
// sheet shows. With early, returns whether the early Records rows are the
// store's.
bool TStoreWorkbook::WriteLists(TBook& book, const std::vector<TUnread>& folders, bool early,
                                std::vector<TCollected>& collected, qint64& records) {
  collected.clear();
  records = 0;
  const qint64 recordRows = RecordRowsLimit();
  bool same = early;
  TRow row;
  TRows q(store_,
          "SELECT f.path, f.display, f.observer, f.area, f.date, f.start, f.stop, f.whole, f.records, f.content, "
          "f.modified, f.fault, f.remark, l.id, l.file, l.records, l.content, l.modified, k.display FROM files f "
          "LEFT JOIN lists l ON l.outing = f.outing LEFT JOIN files k ON k.path = l.file ORDER BY f.path");
  q.Run();
  int number = 0;
  // The folders this run could not read, each where its files would be,
  // as the file-only workbook has them.
  std::vector<TUnread> unread = folders;
  std::sort(unread.begin(), unread.end(), [](const TUnread& a, const TUnread& b) { return a.Key < b.Key; });
  auto folder = unread.cbegin();
  auto foldersBefore = [&](const QString* path) {
    for (; folder != unread.cend() && (!path || folder->Key + u'/' < *path); ++folder) {
      FolderRowCells(row, folder->Display, folder->Problem);
      book.Stream->AppendRow(book.Lists, row);
    }
  };
  while (q.Next()) {
    const QString path = q.Text(0);
    foldersBefore(&path);
    ++number;
    TListFile header;
    header.Observer = q.Text(2);
    header.Area = q.Text(3);
    header.Date = q.Text(4);
    header.Start = q.Text(5);
    header.Stop = q.Text(6);
    const bool whole = q.Number(7) != 0;
    const int count = int(q.Number(8));
    const std::optional<int> shown = whole ? std::optional<int>(count) : std::nullopt;
    QString problem;
    if (!q.IsNull(14) && q.Text(14) == q.Text(0)) {
      problem = q.Text(12);
      if (records < recordRows) {
        const std::size_t k = collected.size();
        same = same && k < foreseen_.size() && foreseen_[k].Number == number && foreseen_[k].Records == count &&
               foreseen_[k].Path == q.Text(0);
        collected.push_back({q.Number(13), number});
      }
      records += count;
    } else if (!q.IsNull(13)) {
      const TCopyFacts kept{DisplayOfStored(q.Text(14), q.Text(18)),    true, int(q.Number(15)), q.Number(17),
                            QByteArray::fromHex(q.Text(16).toLatin1()), {}};
      const TCopyFacts self{DisplayOfStored(path, q.Text(1)),          whole,     count, q.Number(10),
                            QByteArray::fromHex(q.Text(9).toLatin1()), q.Text(11)};
      problem = PassedOverText(kept, self);
    } else if (!whole) {
      problem = q.Text(11) + QStringLiteral(". Not collected.");
    }
    ListRowCells(row, number, DisplayOfStored(path, q.Text(1)), header, shown, problem);
    book.Stream->AppendRow(book.Lists, row);
  }
  foldersBefore(nullptr);
  return same && collected.size() == foreseen_.size() && earlyRows_ == std::min(records, RecordsRoom(records));
}

void TStoreWorkbook::Write(const std::vector<TUnread>& unread, const TTallyFigures* figures) {
  std::vector<TCollected> collected;
  qint64 records = 0;
  bool early = earlyOn_.load() && early_.Stream;
  TBook book = early ? std::move(early_) : MakeBook();
  early_ = {};
  if (!WriteLists(book, unread, early, collected, records) && early) {
    // The store numbers its files otherwise, or kept other copies: the
    // workbook is made afresh, its Records rows read back from the store.
    early = false;
    book = MakeBook();
    WriteLists(book, unread, false, collected, records);
  }
  foreseen_ = {};
  // The Records rows are made on a thread of their own from here on.
  const qint64 room = RecordsRoom(records);
  std::optional<TRecordRows> made;
  if (store_.Sqlite() && !early) made.emplace(options_.Database, store_.Shown(), std::move(collected), room, names_);
  WriteSpecies(book, figures);
  WriteMonths(book, figures);
  qint64 written = early ? earlyRows_ : 0;
  if (made) {
    written = WriteRecordRows(book, *made);
  } else if (!early) {
    // collected was moved only into the rows made above, which this is not.
    written = WriteRecordRows(book, collected, room);  // NOLINT(bugprone-use-after-move)
  }
  if (written < records && RecordsSheet(TBookKind::Store).Overflow == TOverflow::ClosingLine) {
    // The sheet's overflow rule: a closing line, where a row was kept for it.
    const TRow row{TextCell(QStringLiteral("This sheet holds the first %L1 of the %L2 records, as many as a sheet "
                                           "holds. All of them are in the store %3, in its table records.")
                                .arg(written)
                                .arg(records)
                                .arg(store_.Shown()))};
    book.Stream->AppendRow(book.Records, row);
  }
  book.Stream->Commit();
}

qint64 TStoreWorkbook::RecordRowsLimit() const { return std::max(options_.RecordsLimit - 1, 1); }

// The Records rows there is room for: all of them when they fit, else one
// fewer, for the closing line.
qint64 TStoreWorkbook::RecordsRoom(qint64 records) const {
  const qint64 limit = RecordRowsLimit();
  return records <= limit ? limit : limit - 1;
}

// Species, summed from the tallies of each day, and beside them the chart
// of the species with the highest reporting rates.
void TStoreWorkbook::WriteSpecies(TBook& book, const TTallyFigures* figures) {
  QSqlQuery& total = store_.Run(QStringLiteral("SELECT COUNT(*) FROM lists"));
  const int lists = total.next() ? total.value(0).toInt() : 0;
  total.finish();
  TSpeciesSummary summary;
  if (figures) {
    for (const TSpeciesTally& t : figures->Species) summary.Put(t);
  } else {
    summary = StoreSpeciesSummary(store_);
  }
  const std::vector<const TSpeciesTally*> ordered = summary.Ordered(names_);
  std::vector<const TSpeciesTally*> top = ordered;
  std::stable_sort(top.begin(), top.end(),
                   [](const TSpeciesTally* a, const TSpeciesTally* b) { return a->Lists > b->Lists; });
  top.resize(std::min<std::size_t>(top.size(), kChartedSpecies));
  const int n = int(top.size());
  // The chart draws the figures in the two columns after the table's gap.
  const int namesColumn = int(SpeciesTitles().size()) + 1;
  TXlsxChart rates;
  rates.Kind = TXlsxChart::ckBar;
  rates.Title = QStringLiteral("The %1 species with the highest reporting rate").arg(n);
  rates.Categories = {namesColumn, 1, n};
  rates.Series.push_back({QStringLiteral("Reporting rate"), {namesColumn + 1, 1, n}, {}});
  rates.Percent = true;
  TRow row;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    SpeciesRowCells(row, *ordered[i], names_, lists);
    if (i < top.size()) {
      const TSpeciesName* s = names_.Find(top[i]->Key);
      const QString name = s && !s->English.isEmpty() ? s->English : top[i]->Key;
      const double rate = double(top[i]->Lists) / lists;
      row.push_back(TWorkbookCell{});
      row.push_back(FitText(name));
      row.push_back(NumberCell(rate));
      rates.CategoryTexts << Fit(name);
      rates.Series[0].Values.push_back(rate);
    }
    book.Stream->AppendRow(book.Species, row);
  }
  if (n > 0) PlaceChart(*book.Stream, book.Species, SpeciesSheet(TBookKind::Store), std::move(rates), n);
}

void TStoreWorkbook::PlaceChart(TXlsxStream& stream, int sheet, const TSheetSpec& spec, TXlsxChart chart,
                                int categories) {
  chart.From = spec.Chart->From;
  chart.To = spec.Chart->To(categories);
  stream.AddChart(sheet, std::move(chart));
}

// Per month: lists, observers and species; every month from the first to
// the last, those without lists too, so that the chart shows a gap as one.
std::map<QString, std::array<qint64, 3>> TStoreWorkbook::MonthFigures(const TTallyFigures* figures) {
  std::map<QString, std::array<qint64, 3>> months;
  QSqlQuery& q =
      store_.Run(QStringLiteral("SELECT substr(date, 1, 7), COUNT(*), COUNT(DISTINCT observer_key) FROM "
                                "lists GROUP BY substr(date, 1, 7)"));
  while (q.next()) months[q.value(0).toString()] = {q.value(1).toLongLong(), q.value(2).toLongLong(), 0};
  q.finish();
  if (figures) {
    for (const auto& [month, species] : figures->MonthSpecies) months[month][2] = species;
  } else if (store_.Sqlite()) {
    // The tallies in the order of their key, species then day: a species
    // counts once in a month where its month changes. Quicker than SQLite
    // counting the distinct species of each month.
    TFastStatement s(store_, "SELECT species, substr(day, 1, 7) FROM tallies WHERE lists > 0 ORDER BY species, day");
    QString species, month;
    while (s.Step()) {
      QString nextSpecies = s.Text(0), nextMonth = s.Text(1);
      if (nextSpecies != species || nextMonth != month) ++months[nextMonth][2];
      species = std::move(nextSpecies);
      month = std::move(nextMonth);
    }
  } else {
    QSqlQuery& s =
        store_.Run(QStringLiteral("SELECT substr(day, 1, 7), COUNT(DISTINCT species) FROM tallies "
                                  "WHERE lists > 0 GROUP BY substr(day, 1, 7)"));
    while (s.next()) months[s.value(0).toString()][2] = s.value(1).toLongLong();
    s.finish();
  }
  if (!months.empty()) {
    const QDate first = QDate::fromString(months.begin()->first + QStringLiteral("-01"), Qt::ISODate);
    const QDate last = QDate::fromString(months.rbegin()->first + QStringLiteral("-01"), Qt::ISODate);
    if (first.isValid() && last.isValid())
      for (QDate m = first.addMonths(1); m < last; m = m.addMonths(1))
        months.try_emplace(m.toString(QStringLiteral("yyyy-MM")), std::array<qint64, 3>{0, 0, 0});
  }
  return months;
}

void TStoreWorkbook::WriteMonths(TBook& book, const TTallyFigures* figures) {
  const std::map<QString, std::array<qint64, 3>> months = MonthFigures(figures);
  TXlsxChart chart;
  chart.Kind = TXlsxChart::ckColumn;
  chart.Title = QStringLiteral("Lists and species per month");
  const int n = int(months.size());
  chart.Categories = {0, 1, n};  // the months, and of their figures the lists and the species
  chart.Series = {{QStringLiteral("Lists"), {1, 1, n}, {}}, {QStringLiteral("Species"), {3, 1, n}, {}}};
  TRow row;
  for (const auto& [month, counts] : months) {
    row = {TextCell(month), NumberCell(double(counts[0])), NumberCell(double(counts[1])),
           NumberCell(double(counts[2]))};
    book.Stream->AppendRow(book.Months, row);
    chart.CategoryTexts << month;
    chart.Series[0].Values.push_back(double(counts[0]));
    chart.Series[1].Values.push_back(double(counts[2]));
  }
  if (n > 0) PlaceChart(*book.Stream, book.Months, MonthsSheet(), std::move(chart), n);
}

// The Records rows made on their own thread from an SQLite store.
qint64 TStoreWorkbook::WriteRecordRows(TBook& book, TRecordRows& made) {
  qint64 written = 0;
  for (std::vector<TRow> rows = made.Next(); !rows.empty(); rows = made.Next())
    for (const TRow& r : rows) {
      book.Stream->AppendRow(book.Records, r);
      ++written;
    }
  return written;
}

// The Records rows read from a PostgreSQL store, as far as there is room.
qint64 TStoreWorkbook::WriteRecordRows(TBook& book, const std::vector<TCollected>& collected, qint64 room) {
  qint64 written = 0;
  TRow row;
  TListEntry e;
  TRows q(store_,
          "SELECT key, seen, no, count, breeding, breeding_index, notes, counted FROM records WHERE list_id = ? "
          "ORDER BY line");
  for (const TCollected& c : collected) {
    q.Run(c.Id);
    while (written < room && q.Next()) {
      e.Key = q.Text(0);
      e.Sighting = SightingOf(q.Text(1));
      e.No = q.Text(2);
      e.Count = q.Text(3);
      e.Breeding = q.Text(4);
      e.BreedingIndex = int(q.Number(5));
      if (q.IsNull(6)) e.Notes.reset();
      else e.Notes = q.Text(6);
      const QString counted = q.Text(7);
      RecordRowCells(row, c.Number, e, counted, names_.Find(counted));
      book.Stream->AppendRow(book.Records, row);
      ++written;
    }
    if (written >= room) break;
  }
  return written;
}

TSpeciesSummary StoreSpeciesSummary(TStore& store) {
  TSpeciesSummary summary;
  {
    QSqlQuery& q = store.Run(QStringLiteral(
        "SELECT species, MIN(key), SUM(lists), MIN(day), MAX(day), SUM(counted), SUM(total), SUM(b1), SUM(b2), "
        "SUM(b3), SUM(b4), SUM(b5) FROM tallies WHERE lists > 0 GROUP BY species"));
    while (q.next()) {
      TSpeciesTally t;
      t.Key = q.value(1).toString();
      t.Lists = q.value(2).toInt();
      t.First = QDate::fromString(q.value(3).toString(), Qt::ISODate);
      t.Last = QDate::fromString(q.value(4).toString(), Qt::ISODate);
      t.Counted = q.value(5).toLongLong() > 0;
      t.Sum = q.value(6).toLongLong();
      for (int b = 5; b >= 1; --b)
        if (q.value(6 + b).toLongLong() > 0) {
          t.HighestBreeding = b;
          break;
        }
      summary.Put(t);
    }
    q.finish();
  }
  return summary;
}

}  // namespace qbx::collect
