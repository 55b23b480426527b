// The program's side of the records module: found, opened and checked the
// first time the records keeper asks for it.
#include <QCoreApplication>

#include "platform/ProgramModules.h"
#include "records/RecordsModule.h"

namespace qbx::records {
namespace {

// The loaded module, or the words saying why there is none; kept once for the whole process.
struct TLoaded {
  const TRecordsModule* Module = nullptr;
  QString Problem;
};

// A module is taken only when it carries this build's kRecordsModuleAbi and sets Open, so a module
// of another build is refused before any call into it.
bool Fits(const TRecordsModule& module) { return module.Abi == kRecordsModuleAbi && module.Open; }

TLoaded Load() {
  TLoaded loaded;
  // The three texts for a missing module, one that fails to load (%2 the loader's reason) and one
  // of another version; %1 is the module's path.
  const TModuleTexts texts{
      QCoreApplication::translate("qbx::TF_Records",
                                  "the program's records part %1 is missing; install the "
                                  "program again"),
      QCoreApplication::translate("qbx::TF_Records", "the program's records part %1 could not be loaded: %2"),
      QCoreApplication::translate("qbx::TF_Records",
                                  "the program's records part %1 belongs to another version "
                                  "of the program; install the program again")};
  loaded.Module =
      LoadProgramModule<TRecordsModule>(RecordsModulePath(), kRecordsModuleEntry, texts, &Fits, &loaded.Problem);
  return loaded;
}

}  // namespace

QString RecordsModulePath() { return ProgramModulePath("QBX_RECORDS_MODULE", QStringLiteral("libqbxrecords.so")); }

const TRecordsModule* LoadRecordsModule(QString* problem) {
  // A static local is made once, on the first call, even when threads race; a failure is kept too,
  // so later calls give the same problem and never try the file again.
  static const TLoaded loaded = Load();
  // problem may be null, for a caller that wants only the module.
  if (!loaded.Module && problem) *problem = loaded.Problem;
  return loaded.Module;
}

}  // namespace qbx::records
