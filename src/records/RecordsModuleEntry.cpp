// The records module's entry point: the index behind IIndexKeeper, with
// what it throws turned into words, since an exception is not to cross from
// a loaded module.
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "model/CatalogueChanges.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"
#include "records/RecordsIndex.h"
#include "records/RecordsModule.h"

namespace qbx::records {
namespace {

template <typename Job>
bool Guarded(QString* problem, Job&& job) {
  try {
    job();
    return true;
  } catch (const EQbxError& e) {
    *problem = e.Message();
  } catch (const std::exception& e) {
    *problem = QString::fromLocal8Bit(e.what());
  }
  return false;
}

class TIndexKeeper final : public IIndexKeeper {
 public:
  explicit TIndexKeeper(std::unique_ptr<TRecordsIndex> index) : index_(std::move(index)) {}

  bool Update(const std::function<void(int, int)>& progress, const std::atomic<bool>* stop, TIndexUpdate* done,
              QString* problem) override {
    return Guarded(problem, [&] { *done = index_->Update(progress, stop); });
  }

  bool Refresh(const QString& path, bool written, bool* changed, std::optional<TListFacts>* was,
               std::optional<TListFacts>* now, QString* problem) override {
    return Guarded(problem, [&] {
      *was = TFirstRecords::FactsOf(index_->Store(), path);
      *changed = index_->Refresh(path, written);
      *now = *changed ? TFirstRecords::FactsOf(index_->Store(), path) : *was;
    });
  }

  std::shared_ptr<const TFirstRecords> First(QString* problem) override {
    std::shared_ptr<const TFirstRecords> first;
    Guarded(problem, [&] { first = TFirstRecords::Read(index_->Store()); });
    return first;
  }

  std::shared_ptr<const TSpeciesTable> Species(QString* problem) override {
    std::shared_ptr<const TSpeciesTable> table;
    Guarded(problem, [&] { table = TSpeciesTable::Read(index_->Store()); });
    return table;
  }

 private:
  std::unique_ptr<TRecordsIndex> index_;
};

std::unique_ptr<TRecordsIndex> OpenIndex(const QString& file) {
  try {
    return std::make_unique<TRecordsIndex>(file);
  } catch (const EQbxError& e) {
    // The index is made from the lists alone: a file that is no database
    // (cut short by a full disk, say) is made again.
    if (!e.Message().contains(QStringLiteral("is not a database"))) throw;
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + QString::fromLatin1(suffix));
    return std::make_unique<TRecordsIndex>(file);
  }
}

// The changes file's bytes; none for no file. One that cannot be read
// counts as none: the window tells the member of it when it reads a list.
QByteArray ChangesBytes(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return {};
  try {
    return ReadRegularFile(path, kMaxChangesFileBytes);
  } catch (const EQbxError&) {
    return {};
  }
}

IIndexKeeper* Open(const QString& file, const QStringList& folders, const QString& changesFile, QString* problem) {
  IIndexKeeper* keeper = nullptr;
  Guarded(problem, [&] {
    std::unique_ptr<TRecordsIndex> index = OpenIndex(file);
    index->SetFolders(folders);
    index->SetChanges(ChangesBytes(changesFile));
    keeper = new TIndexKeeper(std::move(index));
  });
  return keeper;
}

const TRecordsModule kModule{kRecordsModuleAbi, &Open};

}  // namespace
}  // namespace qbx::records

extern "C" __attribute__((visibility("default"))) const qbx::records::TRecordsModule* qbx_records_module() {
  return &qbx::records::kModule;
}
