#pragma once
// The collection into a store as one run: the files new or changed since
// the last run are read and their lists put into the store, which keeps
// one list per outing by the rule for copies; the workbook is then written
// from the store. The run is made of parts with one job each:
//   StoreCollector.cpp  which files are read, the batches, what the run tells,
//                       the files that are gone
//   CopyKeeper          the rule for copies across runs
//   StoreWriter         the rows written
//   TallyLedger         the tallies the run owes
//   StoreWorkbook       the workbook from the store

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "collect/Collect.h"
#include "collect/Pipeline.h"
#include "collect/RunReport.h"
#include "collect/prepare/CopyRule.h"
#include "collect/prepare/ListChecks.h"
#include "collect/sink/store/CopyKeeper.h"
#include "collect/sink/store/StoreItem.h"
#include "collect/sink/store/StoreWorkbook.h"
#include "collect/sink/store/StoreWriter.h"
#include "collect/sink/store/TallyLedger.h"
#include "model/SpeciesNames.h"

namespace qbx::collect {

class TStoreRun : public TSink {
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
        book_(options, names, filter_, store_),
        keeper_(store_, writer_, ledger_, ChangesOf(options_)) {}

  TCollectResult Gather();
  void WriteWorkbook() { book_.Write(unread_, ledger_.Figures()); }

  // The sink of the pipeline (StoreScan.cpp): of a folder's files, those
  // new or changed since the last run are read and put into batches.
  TReading Reading() const override;
  void Begin(const TScanStep& files) override;
  bool Wants(const TScanStep& files, std::size_t i) override;
  void Chosen() override;
  void Prepare(TReadFile& file, std::size_t k) override;
  void Unreadable(const TInputFile& folder, std::size_t i) override;
  void Take(const TScanStep& files, std::size_t i, TReadFile&& file) override;

 private:
  // Lists per transaction: enough that committing costs little and that
  // the lists of one day share their tallies' rows, few enough that a
  // transaction run again after a lost race repeats little. SQLite lets one
  // writer in at a time, so its transactions may be longer; a batch is held
  // in memory with its records packed, so the records bound it too.
  static constexpr std::size_t kBatch = 500;
  static constexpr std::size_t kSqliteBatch = 5000;
  static constexpr qint64 kSqliteBatchRecords = 200000;
  // Files read ahead of the run when their records are packed: enough to
  // keep reading through much of a batch's writing, a few MB held.
  static constexpr std::size_t kPackedAhead = 1024;
  // Files in a folder enough to look at them on two threads.
  static constexpr std::size_t kStatAhead = 512;

  // Which files are read (StoreScan.cpp).
  // What the store knows of a step's files, in one block of bytes: each
  // file's path and display as UTF-8, its size and time, sorted by path.
  class TStoredFiles {
   public:
    struct TRow {
      quint32 Path = 0, PathSize = 0;
      quint32 Display = 0, DisplaySize = 0;
      qint64 Size = 0, Modified = 0;
      bool Native = false;  // its native column is set
    };
    bool empty() const { return rows_.empty(); }
    void Clear();
    void Add(QByteArrayView path, QByteArrayView display, qint64 size, qint64 modified, bool native);
    void Sort();
    const TRow* Find(QByteArrayView path);
    QByteArrayView Display(const TRow& row) const {
      return QByteArrayView(bytes_).sliced(row.Display, row.DisplaySize);
    }

   private:
    QByteArrayView PathOf(const TRow& row) const { return QByteArrayView(bytes_).sliced(row.Path, row.PathSize); }
    QByteArray bytes_;
    std::vector<TRow> rows_;
    std::size_t next_ = 0;  // the row after the one found last
  };
  struct TKnownFile {  // a file the store read before, changed since
    std::size_t File;
    QString Outing, Hash;
  };
  struct TMend {
    QString Key, Native, Display;
  };
  int CountListFiles() const;
  void TakeFolder(const TListFolder& files);
  void StoredFiles(const TScanStep& files);
  const TStoredFiles::TRow* StoredFile(const QString& path);
  void Fast();
  // The folder of the step under way, held open.
  struct TOpenFolder {
    explicit TOpenFolder(const QByteArray& path);
    ~TOpenFolder();
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;
    QByteArray Path;  // ends in "/"
    int Fd = -1;
  };
  bool StatOf(const QByteArray& native, struct stat& st) const;
  struct TStat {
    qint64 Size = 0, Modified = 0;
    bool Ok = false;
  };
  void StatAhead(std::atomic<std::size_t>& next);
  TKnownFile ChangedFile(std::size_t i, const QString& path);
  bool Unchanged(const TScanStep& files, std::size_t i);
  void Mend(const std::vector<TMend>& mends);
  static QString FolderOf(const QString& key) { return key.left(key.lastIndexOf(u'/')); }
  QString KeyOf(const TInputFile& f) const;
  QString Key1252Of(const TInputFile& f) const;
  // The absolute path as the disk holds it, byte for byte: a name that is
  // not UTF-8 is opened by these bytes, never by the key re-encoded.
  QByteArray NativeKeyOf(const TInputFile& f) const;
  // The working folder, which relative inputs are under: asked for once a
  // run rather than once a file.
  const QByteArray& WorkingFolder() const { return workingFolder_; }
  // Whether a stored path lies under a folder this run could not read:
  // such a file is not gone, only out of sight.
  bool Unread(const QString& path) const;

  // What the run makes of the files and tells of them (StoreCollector.cpp).
  void Report(const QString& path, int line, const QString& reason) { report_.Tell(path, line, reason); }
  bool LeftOut(const TListFile& list) const { return filter_.LeftOut(list); }
  void Describe(TItem& item);
  void CountAgain();
  void SaveNames();
  void Flush(std::vector<TItem>& batch);
  void Put(TItem& item, const QSet<QString>& inBatch);
  void Conclude(TItem& item, const QSet<QString>& inBatch);
  void Tell(const TItem& item);
  bool TakeOverMoved(TItem& item, const QSet<QString>& inBatch);
  void Prune();

  // The lists this run collected and counted, by a hash of their outing
  // and of their file, each kept in order: a copy that replaces one of them
  // in a later transaction counts as that one passed over.
  void Counted(const std::vector<TItem>& batch);
  bool CountedOuting(const QString& outing) const;
  bool CountedFile(const QString& path) const;
  void TellReplaced(const TItem& item);

  const TCollectOptions& options_;
  const QByteArray workingFolder_ = QFile::encodeName(QDir::currentPath());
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
  // The step of the scan under way: what the store knows of its folder,
  // the files it read before that changed, the rows to mend, and the keys
  // of the files read (for the early Records rows, when rows_).
  TStoredFiles stored_;
  std::optional<TOpenFolder> folder_;
  const TListFolder* step_ = nullptr;
  std::vector<TStat> stats_;  // of the step's files by place, when looked at ahead
  // Where the step's folder is UTF-8 and a file's name is ASCII, the
  // file's key is key_'s first keyFolder_ bytes and its name, and its
  // display displayFolder_ and its name: nothing is made for a file that
  // did not change (Fast).
  bool fast_ = false;
  QByteArray key_;
  qsizetype keyFolder_ = 0;
  QByteArray displayFolder_;
  std::vector<TKnownFile> known_;
  std::size_t nextKnown_ = 0;
  std::vector<TMend> mends_;
  std::vector<QString> keys_;
  std::size_t taken_ = 0;  // the step's files taken so far
  bool rows_ = false;
  // The folders this run could not read, by key, in the order of their
  // paths: their files are kept, and the Lists sheet says so.
  std::vector<TUnread> unread_;
  TCollectResult result_;
  // Hashes held a transaction's at a time, each sorted, as they came: no
  // copy of all is made to grow or merge them, and they are looked in only
  // for a copy that replaced one collected earlier in the run.
  class THashes {
   public:
    void Add(std::vector<quint64>&& hashes);
    bool Holds(quint64 hash) const;

   private:
    std::vector<std::vector<quint64>> runs_;
  };
  THashes countedOutings_, countedFiles_;
  TStoreWriter writer_;
  std::unique_ptr<TFastStatement> fastStored_, fastMoved_;  // after store_, which outlives them
  TTallyLedger ledger_;
  TStoreWorkbook book_;
  TCopyKeeper keeper_;
};

}  // namespace qbx::collect
