#include "app/RecordsKeeper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "platform/Errors.h"

namespace qbx {
namespace {

// What the module gave, or its fault thrown as the keeper's other faults.
template <typename T>
std::shared_ptr<const T> Checked(std::shared_ptr<const T> made, const QString& problem) {
  if (!made) throw EQbxError(problem);
  return made;
}

}  // namespace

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
}

void TRecordsKeeper::Start(const QString& indexFile, const QStringList& folders, const QString& changesFile) {
  if (Started()) return;
  indexFile_ = indexFile;
  folders_ = folders;
  changesFile_ = changesFile;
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
  Post([this](records::IIndexKeeper& index, const TCounts& counts) -> TCounts {
    records::TIndexUpdate update;
    QString problem;
    const bool updated = index.Update(
        [this](int done, int total) {
          // A few hundred steps at most reach the window, whatever the files.
          if (done != total && done % std::max(1, total / 200) != 0) return;
          QMetaObject::invokeMethod(
              this, [this, done, total] { emit Progress(done, total); }, Qt::QueuedConnection);
        },
        &stop_, &update, &problem);
    if (!updated) throw EQbxError(problem);
    if (stop_ || (counts && update.Read + update.Forgotten == 0)) return nullptr;
    return Checked(index.First(&problem), problem);
  });
}

void TRecordsKeeper::FileChanged(const QString& path, bool written) {
  // Before the thread runs, the update at its start reads the file.
  if (!Started() || !thread_.isRunning()) return;
  Post([path, written](records::IIndexKeeper& index, const TCounts& counts) -> TCounts {
    bool changed = false;
    std::optional<records::TListFacts> was, now;
    QString problem;
    if (!index.Refresh(path, written, &changed, &was, &now, &problem)) throw EQbxError(problem);
    if (!changed) return nullptr;
    return counts ? counts->Changed(was, now) : Checked(index.First(&problem), problem);
  });
}

void TRecordsKeeper::Post(std::function<TCounts(records::IIndexKeeper&, const TCounts&)> job) {
  ++pending_;
  QMetaObject::invokeMethod(
      worker_,
      [this, job = std::move(job)] {
        std::shared_ptr<const records::TFirstRecords> first;
        std::shared_ptr<const records::TSpeciesTable> species;
        QString fault;
        try {
          if (!index_) index_ = OpenIndex();
          first = job(*index_, counts_);
          // A window closing waits for this: what it would read is not wanted.
          if (stop_) return;
          if (first) {
            counts_ = first;
            QString problem;
            species = Checked(index_->Species(&problem), problem);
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

std::unique_ptr<records::IIndexKeeper> TRecordsKeeper::OpenIndex() const {
  QString problem;
  const records::TRecordsModule* module = records::LoadRecordsModule(&problem);
  if (!module) throw EQbxError(problem);
  std::unique_ptr<records::IIndexKeeper> index(module->Open(indexFile_, folders_, changesFile_, &problem));
  if (!index) throw EQbxError(problem);
  return index;
}

void TRecordsKeeper::WaitIdle() {
  while (pending_ > 0) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace qbx
