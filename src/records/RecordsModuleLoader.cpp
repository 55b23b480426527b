// The program's side of the records module: found, opened and checked the
// first time the records keeper asks for it.
#include <QCoreApplication>

#include "platform/ProgramModules.h"
#include "records/RecordsModule.h"

namespace qbx::records {
namespace {

struct TLoaded {
  const TRecordsModule* Module = nullptr;
  QString Problem;
};

TLoaded Load() {
  TLoaded loaded;
  const QString path = RecordsModulePath();
  const TOpenedModule opened = OpenProgramModule(path, kRecordsModuleEntry);
  if (opened.Fault == TOpenedModule::mfMissing) {
    loaded.Problem = QCoreApplication::translate("qbx::TF_Records",
                                                 "the program's records part %1 is missing; install the "
                                                 "program again")
                         .arg(path);
    return loaded;
  }
  if (opened.Fault == TOpenedModule::mfNotLoaded) {
    loaded.Problem =
        QCoreApplication::translate("qbx::TF_Records", "the program's records part %1 could not be loaded: %2")
            .arg(path, opened.LoaderError);
    return loaded;
  }
  const auto entry = reinterpret_cast<TRecordsModuleEntry>(opened.Entry);
  const TRecordsModule* module = entry ? entry() : nullptr;
  if (!module || module->Abi != kRecordsModuleAbi || !module->Open) {
    loaded.Problem = QCoreApplication::translate("qbx::TF_Records",
                                                 "the program's records part %1 belongs to another version "
                                                 "of the program; install the program again")
                         .arg(path);
    return loaded;
  }
  loaded.Module = module;
  return loaded;
}

}  // namespace

QString RecordsModulePath() { return ProgramModulePath("QBX_RECORDS_MODULE", QStringLiteral("libqbxrecords.so")); }

const TRecordsModule* LoadRecordsModule(QString* problem) {
  static const TLoaded loaded = Load();
  if (!loaded.Module && problem) *problem = loaded.Problem;
  return loaded.Module;
}

}  // namespace qbx::records
