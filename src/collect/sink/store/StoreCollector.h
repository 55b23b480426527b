#pragma once
// The collection into a store as one run: the files new or changed since
// the last run are read and their lists put into the store, which keeps
// one list per outing by the rule for copies; the workbook is then written
// from the store. The run is made of parts with one job each:
//   StoreCollector.cpp  which files are read, the batches, what the run tells,
//                       the files that are gone
//   StoreCopies.cpp     the rule for copies across runs
//   StoreWriter         the rows written
//   TallyLedger         the tallies the run owes
//   StoreWorkbook       the workbook from the store

#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "collect/Collect.h"
#include "collect/RunReport.h"
#include "collect/prepare/CopyRule.h"
#include "collect/prepare/ListChecks.h"
#include "collect/sink/store/StoreItem.h"
#include "collect/sink/store/StoreWorkbook.h"
#include "collect/sink/store/StoreWriter.h"
#include "collect/sink/store/TallyLedger.h"
#include "model/SpeciesNames.h"

namespace qbx::collect {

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
        report_(options, CountListFiles()),
        writer_(store_),
        ledger_(store_, writer_),
        book_(options, names, filter_, store_) {}

  TCollectResult Gather();
  void WriteWorkbook() { book_.Write(unread_); }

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
  std::vector<TUnread> unread_;
  TCollectResult result_;
  std::vector<quint64> countedOutings_, countedFiles_;
  TStoreWriter writer_;
  TTallyLedger ledger_;
  TStoreWorkbook book_;
  // The SQLite store's statements of the rule for copies; before store_ is gone.
  std::unique_ptr<TFastStatement> fastThere_, fastOffer_;
};

}  // namespace qbx::collect
