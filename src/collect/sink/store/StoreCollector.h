#pragma once
// The collection into a store as one run: the class its files share. The
// run itself (which files are read, the batches, the files that are gone)
// is in StoreRun.cpp, the rule for copies in StoreCopies.cpp, the rows
// written in StoreWrite.cpp and the workbook from the store in
// StoreWorkbook.cpp.

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <map>
#include <atomic>
#include <memory>
#include <vector>

#include "collect/Collect.h"
#include "collect/RunReport.h"
#include "collect/prepare/CopyRule.h"
#include "collect/prepare/ListChecks.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sheets/Sheets.h"
#include "collect/sink/store/RecordRows.h"
#include "collect/sink/store/StoreTallies.h"
#include "model/SpeciesNames.h"
#include "store/Store.h"
#include "store/StoredValues.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {

using store::DisplayOfStored;
using store::Hex;
using store::NativeColumn;
using store::NativeOfStored;
using store::Text;
using store::TFastStatement;
using store::TStore;

// A file read in this run, as the store will hold it.
struct TItem {
  QString Shown;           // as messages name it
  QString Display;         // as the Lists sheet names it
  QString Path;            // the store's key: the absolute path
  QByteArray Native;       // the same path as the disk holds its bytes, to open it by
  TReadFile Read;
  bool Known = false;      // the store has a row for the path
  QString OldOuting;       // what the file recorded before, when known
  bool Touched = false;    // known, same bytes: only its size and time are new
  bool LeftOut = false;
  bool Whole = false;
  QDate Date;
  QString Outing;          // empty when the header cannot be read
  QString Fault;
  QString Remark;
  QByteArray Content;
  int Records = 0;         // the list's records
  // After the transaction:
  bool Moved = false;      // the store knew the file under a path that is gone
  bool Kept = false;
  QString PassedOver;      // why another copy was kept
  // A copy collected in an earlier transaction of this run, and counted
  // then, that this one replaced.
  QString Replaced;
};

class TStoreRun {
 public:
  // gone: inputs named for --prune that are no longer there (their folder
  // was read and they are not in it): what the store knows under them is
  // forgotten.
  TStoreRun(const TCollectOptions& options, const TSpeciesNames& names, const QList<QByteArray>& gone = {})
      : options_(options),
        gone_(gone),
        names_(names),
        filter_(options),
        store_(options.Database),
        report_(options, CountListFiles()) {
  }

  TCollectResult Gather();
  void WriteWorkbook();

  // The workbook and its sheets.
  struct TBook {
    std::unique_ptr<TXlsxStream> Stream;
    int Lists = 0, Species = 0, Months = 0, Records = 0;
  };

 private:
  // Which files are read, and what the run tells of them (StoreRun.cpp).
  int CountListFiles() const;
  void Take(std::vector<TInputFile>& files);
  static QString FolderOf(const QString& key) { return key.left(key.lastIndexOf(u'/')); }
  QString KeyOf(const TInputFile& f) const;
  QString Key1252Of(const TInputFile& f) const;
  // The absolute path as the disk holds it, byte for byte: a name that is
  // not UTF-8 is opened by these bytes, never by the key re-encoded.
  static QByteArray NativeKeyOf(const TInputFile& f);
  // Whether a stored path lies under a folder this run could not read:
  // such a file is not gone, only out of sight.
  bool Unread(const QString& path) const;
  void Report(const QString& path, int line, const QString& reason) { report_.Tell(path, line, reason); }
  bool LeftOut(const TListFile& list) const { return filter_.LeftOut(list); }
  void Describe(TItem& item);
  void SaveNames();
  void Flush(std::vector<TItem>& batch);
  void Tell(const TItem& item);
  bool TakeOverMoved(TItem& item, const QSet<QString>& inBatch);
  void Prune();

  // The workbook (StoreWorkbook.cpp). A first collection into an SQLite
  // store writes the Records rows as it reads the lists, rather than
  // reading them back from the store; the workbook takes them when the
  // store holds what they foresaw.
  TBook MakeBook() const;
  void StartEarlyRecords();
  void Foresee(const QString& path, TReadFile& file);
  bool WriteLists(TBook& book, bool early, std::vector<TCollected>& collected, qint64& records);
  qint64 RecordRowsLimit() const;
  qint64 RecordsRoom(qint64 records) const;
  void WriteSpecies(TBook& book);
  std::map<QString, std::array<qint64, 3>> MonthFigures();
  void WriteMonths(TBook& book);
  static void PlaceChart(TXlsxStream& stream, int sheet, const TSheetSpec& spec, TXlsxChart chart, int categories);
  qint64 WriteRecordRows(TBook& book, TRecordRows& made);
  qint64 WriteRecordRows(TBook& book, const std::vector<TCollected>& collected, qint64 room);

  // The rule for copies across runs (StoreCopies.cpp).
  bool RemoveListOf(const QString& path, const QString& outing);
  void DropRecords(qint64 id, const QString& day);
  // replaced, when given: set to the file of the copy this one replaced.
  bool Offer(const QString& path, const TReadFile& read, int records, const QDate& date, const QString& outing,
             const QByteArray& content, QString* replaced = nullptr);
  // The lists this run collected and counted, by a hash of their outing
  // and of their file, each kept in order: a copy that replaces one of them
  // in a later transaction counts as that one passed over.
  void Counted(const std::vector<TItem>& batch);
  bool CountedOuting(const QString& outing) const;
  bool CountedFile(const QString& path) const;
  void TellReplaced(const TItem& item);
  void Reweigh(const QString& outing, const QSet<QString>& inBatch);
  QString PassedOverFor(const TItem& item);

  // The rows written, through SQLite itself or as JSON for PostgreSQL
  // (StoreWrite.cpp).
  void SaveFile(const TItem& item);
  TFastStatement& Fast(std::unique_ptr<TFastStatement>& slot, const char* sql);
  TFastStatement& RecordStatement();
  void InsertPacked(qint64 id, const TPackedList& list);
  void InsertRecords(qint64 id, const std::vector<TListEntry>& entries);
  void SaveTallies(TDeltas& deltas);
  // A first collection into an SQLite store keeps its tallies in memory
  // and writes them once, at the end, rather than changing the same rows in
  // every transaction (StoreWrite.cpp).
  enum class TOwing { Undecided, Deferred, Written };
  bool Holds(const QString& sql, const QVariantList& values = {});
  TOwing Owing();
  void SettleTallies();
  void RecoverTallies();
  void Recount();

  const TCollectOptions& options_;
  const QList<QByteArray> gone_;
  const TSpeciesNames& names_;
  const TListFilter filter_;
  TStore store_;
  TRunReport report_;
  TProgress& progress_ = report_.Progress();
  int done_ = 0;
  std::vector<TItem> batch_;
  qint64 batchRecords_ = 0;
  QSet<QString> found_;  // with --prune: the files found in this run
  // The folders this run could not read, by key, in the order of their
  // paths: their files are kept, and the Lists sheet says so.
  struct TUnread {
    QString Key;
    QString Display;
    QString Problem;
    // The key as the path of a file in it is decoded when that file's name
    // is not UTF-8: the whole path then reads as Windows-1252.
    QString Key1252;
  };
  std::vector<TUnread> unread_;
  QString recordsSql_, talliesSql_;  // made for the store's kind on first use
  TSpeciesNumbers species_;  // before deltas_, which uses it
  TDeltas deltas_{species_};
  // Whether the run's tallies are deferred (deltas_ then holds what its
  // committed transactions added), and its row in tallies_owed.
  TOwing owing_ = TOwing::Undecided;
  qint64 owedRun_ = 0;
  bool recount_ = false;  // deltas_ cannot be trusted: count from the records
  TCollectResult result_;
  std::vector<quint64> countedOutings_, countedFiles_;
  // The Records rows written as the lists were read: the book, whether
  // they may still be right, and the lists they hold (number on the Lists
  // sheet, file, records), as the store should number them.
  struct TForeseen {
    int Number;
    QString Path;
    int Records;
  };
  TBook early_;
  std::atomic<bool> earlyOn_{false};  // the run sets it false when a copy was passed over
  std::vector<TForeseen> foreseen_;
  QString earlyPath_;
  int earlyFiles_ = 0;
  qint64 earlyRecords_ = 0, earlyRows_ = 0;
  // The SQLite store's busiest statements; before store_ is gone.
  std::unique_ptr<TFastStatement> fastThere_, fastOffer_, fastRecord_, fastRecords_, fastRecords32_, fastTally_, fastTallies_, fastFile_;
};

}  // namespace qbx::collect
