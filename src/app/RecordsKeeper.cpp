#include "app/RecordsKeeper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>

#include "platform/Errors.h"

namespace qbx {

TRecordsKeeper::TRecordsKeeper(QObject* parent) : QObject(parent) {
  thread_.setObjectName(QStringLiteral("records"));
  worker_ = new QObject;
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

TRecordsKeeper::~TRecordsKeeper() {
  if (thread_.isRunning()) {
    // An update under way stops after the file it is reading; the index
    // keeps what was read, and the next start goes on from there.
    stop_ = true;
    QMetaObject::invokeMethod(
        worker_,
        [this] {
          counts_.reset();
          index_.reset();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  } else {
    delete worker_;
  }
  views_.reset();
}

void TRecordsKeeper::Start(const QString& indexFile, const QStringList& folders) {
  if (Started()) return;
  indexFile_ = indexFile;
  folders_ = folders;
  // The first frame comes first: the thread, the database driver it loads
  // and the reading of the folders wait until the window has been painted
  // (a frame takes far less than this), and the work counts as asked for
  // from now on.
  ++pending_;
  QTimer::singleShot(kStartDelay, this, [this] {
    --pending_;
    thread_.start(QThread::LowPriority);
    BringUpToDate();
  });
}

void TRecordsKeeper::BringUpToDate() {
  Post([this](records::TRecordsIndex& index, const TCounts& counts) -> TCounts {
    const records::TIndexUpdate update = index.Update(
        [this](int done, int total) {
          // A few hundred steps at most reach the window, whatever the files.
          if (done != total && done % std::max(1, total / 200) != 0) return;
          QMetaObject::invokeMethod(
              this, [this, done, total] { emit Progress(done, total); }, Qt::QueuedConnection);
        },
        &stop_);
    if (stop_ || (counts && update.Read + update.Forgotten == 0)) return nullptr;
    return records::TFirstRecords::Read(index.Store());
  });
}

void TRecordsKeeper::FileChanged(const QString& path, bool written) {
  // Before the thread runs, the update at its start reads the file.
  if (!Started() || !thread_.isRunning()) return;
  Post([path, written](records::TRecordsIndex& index, const TCounts& counts) -> TCounts {
    const std::optional<records::TListFacts> was = records::TFirstRecords::FactsOf(index.Store(), path);
    if (!index.Refresh(path, written)) return nullptr;
    const std::optional<records::TListFacts> now = records::TFirstRecords::FactsOf(index.Store(), path);
    return counts ? counts->Changed(was, now) : records::TFirstRecords::Read(index.Store());
  });
}

void TRecordsKeeper::Post(std::function<TCounts(records::TRecordsIndex&, const TCounts&)> job) {
  ++pending_;
  QMetaObject::invokeMethod(
      worker_,
      [this, job = std::move(job)] {
        std::shared_ptr<const records::TFirstRecords> first;
        std::shared_ptr<const records::TSpeciesTable> species;
        QString fault;
        try {
          if (!index_) {
            try {
              index_ = std::make_unique<records::TRecordsIndex>(indexFile_);
            } catch (const EQbxError& e) {
              // The index is made from the lists alone: a file that is no
              // database (cut short by a full disk, say) is made again.
              if (!e.Message().contains(QStringLiteral("is not a database"))) throw;
              for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(indexFile_ + QString::fromLatin1(suffix));
              index_ = std::make_unique<records::TRecordsIndex>(indexFile_);
            }
            index_->SetFolders(folders_);
          }
          first = job(*index_, counts_);
          // A window closing waits for this: what it would read is not wanted.
          if (stop_) return;
          if (first) {
            counts_ = first;
            species = records::TSpeciesTable::Read(index_->Store());
          }
        } catch (const EQbxError& e) {
          fault = e.Message();
        }
        QMetaObject::invokeMethod(
            this, [this, first, species, fault] { Finished(first, species, fault); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void TRecordsKeeper::Finished(std::shared_ptr<const records::TFirstRecords> first,
                              std::shared_ptr<const records::TSpeciesTable> species, const QString& fault) {
  --pending_;
  const bool faultChanged = fault != fault_;
  fault_ = fault;
  // A list read again unchanged leaves the views as they are shown.
  if (!first && !faultChanged) return;
  if (first) first_ = std::move(first);
  if (species) species_ = std::move(species);
  emit Updated();
}

store::TStore* TRecordsKeeper::Views() {
  if (views_ || !Started() || !first_) return views_.get();
  try {
    views_ = std::make_unique<store::TStore>(indexFile_);
  } catch (const EQbxError& e) {
    fault_ = e.Message();
  }
  return views_.get();
}

void TRecordsKeeper::WaitIdle() {
  while (pending_ > 0) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace qbx
