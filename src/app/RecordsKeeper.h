#pragma once
// The main window's keeper of the member's records index: the index lives
// on a thread of its own, where its connection was made, and is brought up
// to date there at start-up and after every Save and Load, so that neither
// the first frame nor a tick waits for it. The index and its database are
// in the records module (records/RecordsModule.h), loaded on that thread
// when the keeper starts. The window's thread reads the views and the
// first-record counts from what the keeper last read into memory.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "records/FirstRecords.h"
#include "records/RecordsModule.h"
#include "records/SpeciesTable.h"

namespace qbx {

class TRecordsKeeper : public QObject {
  Q_OBJECT

 public:
  explicit TRecordsKeeper(QObject* parent = nullptr);
  ~TRecordsKeeper() override;

  // Opens the index at indexFile over folders, then brings it up to date
  // with the files, on the keeper's thread. changesFile: the catalogue's
  // changes file, which the records count through (records/RecordsIndex.h).
  void Start(const QString& indexFile, const QStringList& folders, const QString& changesFile = {});
  bool Started() const { return !indexFile_.isEmpty(); }
  const QString& IndexFile() const { return indexFile_; }
  const QStringList& Folders() const { return folders_; }
  // A list file was written (a Save) or read (a Load): the index takes it
  // in, when it lies in a folder the index covers.
  void FileChanged(const QString& path, bool written);

  // The counts behind the marks as of the last update; none before the
  // first one is done.
  std::shared_ptr<const records::TFirstRecords> First() const { return first_; }
  // The views' records in memory as of the last update; none before the
  // first one is done.
  std::shared_ptr<const records::TSpeciesTable> Species() const { return species_; }
  // Why the index cannot be kept; empty when it can.
  const QString& Fault() const { return fault_; }
  // Work asked for and not yet done.
  bool Busy() const { return pending_ > 0; }
  // Runs the events until the work asked for is done.
  void WaitIdle();

 signals:
  // The index changed: views and marks are read again.
  void Updated();
  // Files read so far of those an update reads.
  void Progress(int done, int total);

 private:
  // Runs job on the keeper's thread with the counts as they stand there;
  // the counts it gives back (none when the index did not change) are handed
  // to this thread.
  using TCounts = std::shared_ptr<const records::TFirstRecords>;
  void Post(std::function<TCounts(records::IIndexKeeper&, const TCounts&)> job);
  void BringUpToDate();
  // The index opened through the records module; throws EQbxError when the
  // module or the index cannot be had.
  std::unique_ptr<records::IIndexKeeper> OpenIndex() const;
  static constexpr int kStartDelay = 300;  // ms after Start
  void Finished(std::shared_ptr<const records::TFirstRecords> first,
                std::shared_ptr<const records::TSpeciesTable> species, const QString& fault);

  QThread thread_;
  QObject* worker_ = nullptr;  // lives on thread_
  // Made, used and destroyed on thread_ alone.
  std::unique_ptr<records::IIndexKeeper> index_;
  TCounts counts_;
  std::atomic<bool> stop_{false};
  QString indexFile_;
  QStringList folders_;
  QString changesFile_;
  int pending_ = 0;
  std::shared_ptr<const records::TFirstRecords> first_;
  std::shared_ptr<const records::TSpeciesTable> species_;
  QString fault_;
};

}  // namespace qbx
