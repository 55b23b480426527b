#pragma once
// The member's records index lives in a module of its own,
// libqbxrecords.so, with Qt SQL and the SQLite driver behind it: the main
// window opens it a moment after its first frame, on the records keeper's
// thread, so that no start of the program maps the database libraries
// before the member sees the window.
//
// The module is built with the program from the same sources and loaded
// only if it carries the same kRecordsModuleAbi. Where it is: the file the
// environment variable QBX_RECORDS_MODULE names, else beside the program,
// else in ../lib/devurezi from there (the installed layout), as for the
// program's other modules. It stays loaded until the process ends. Nothing
// thrown crosses from the module: each call says what went wrong in words.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "records/FirstRecords.h"
#include "records/RecordsFolders.h"
#include "records/SpeciesTable.h"

namespace qbx::records {

// Changed whenever IIndexKeeper, TRecordsModule or a type they pass changes.
inline constexpr int kRecordsModuleAbi = 2;

// The index opened, used and closed on one thread.
class IIndexKeeper {
 public:
  virtual ~IIndexKeeper() = default;
  // Brings the index up to date with its folders (RecordsIndex.h). False,
  // with the fault in *problem, when it cannot.
  virtual bool Update(const std::function<void(int done, int total)>& progress, const std::atomic<bool>* stop,
                      TIndexUpdate* done, QString* problem) = 0;
  // Brings one file up to date after a Save or Load: *changed tells whether
  // the index changed, *was and *now the list's facts before and after.
  virtual bool Refresh(const QString& path, bool written, bool* changed, std::optional<TListFacts>* was,
                       std::optional<TListFacts>* now, QString* problem) = 0;
  // The first-record counts and the records in memory, read whole; none,
  // with the fault in *problem, when they cannot be read.
  virtual std::shared_ptr<const TFirstRecords> First(QString* problem) = 0;
  virtual std::shared_ptr<const TSpeciesTable> Species(QString* problem) = 0;
};

struct TRecordsModule {
  int Abi = kRecordsModuleAbi;
  // Opens the index at file over folders, making it when there is none and
  // making it again when the file is no database; none, with the fault in
  // *problem, when it cannot be opened. changesFile: the catalogue's
  // changes file (changes.txt beside it), read on the caller's thread;
  // the records count through it (RecordsIndex.h), and are counted again
  // when it is not the file they were counted by.
  IIndexKeeper* (*Open)(const QString& file, const QStringList& folders, const QString& changesFile,
                        QString* problem) = nullptr;
};

// The module's one exported entry point, looked up by this name.
inline constexpr char kRecordsModuleEntry[] = "qbx_records_module";
using TRecordsModuleEntry = const TRecordsModule* (*)();

// The module loaded (once per process, by whichever thread asks first);
// none, with why in *problem, when it is missing or of another version.
const TRecordsModule* LoadRecordsModule(QString* problem);
// The file the program would load the module from, as it would look now.
QString RecordsModulePath();

}  // namespace qbx::records

// The entry point as the module defines it.
extern "C" const qbx::records::TRecordsModule* qbx_records_module();
