// The program's side of the print module: found, opened and checked the
// first time the member prints.
#include <QCoreApplication>
#include <exception>

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/PrintModule.h"
#include "platform/ProgramModules.h"

namespace qbx {
namespace {

// The outcome of the one load: a module, or the text telling why there is none.
struct TLoaded {
  const TPrintModule* Module = nullptr;
  QString Problem;
};

// False for a table from another build or with any entry point null, so callers can call all three
// functions without checking them.
bool Fits(const TPrintModule& module) {
  return module.Abi == kPrintModuleAbi && module.Print && module.RunQtDialog && module.UsePdf;
}

TLoaded Load() {
  TLoaded loaded;
  const TModuleTexts texts{
      QCoreApplication::translate("Printing", "The program's printing part %1 is missing; install the program again"),
      QCoreApplication::translate("Printing", "The program's printing part %1 could not be loaded: %2"),
      QCoreApplication::translate("Printing",
                                  "The program's printing part %1 belongs to another version of "
                                  "the program; install the program again")};
  // Fits is the test the loaded table must pass; the three texts give the messages for a missing
  // file, a failed load and another version.
  loaded.Module = LoadProgramModule<TPrintModule>(PrintModulePath(), kPrintModuleEntry, texts, &Fits, &loaded.Problem);
  return loaded;
}

}  // namespace

QString PrintModulePath() { return ProgramModulePath("QBX_PRINT_MODULE", QStringLiteral("libqbxprint.so")); }

const TPrintModule* LoadPrintModule(QString* problem) {
  // The first call loads and every later call gets the same result, a failure included, without
  // trying again; C++ runs this initialization once even across threads.
  static const TLoaded loaded = Load();
  if (!loaded.Module && problem) *problem = loaded.Problem;
  return loaded.Module;
}

bool PrintThroughDialog(const QString& dialogTitle, const QString& docName,
                        const std::function<void(const TPrintTarget&)>& paint) {
  QString problem;
  const TPrintModule* module = LoadPrintModule(&problem);
  if (!module) throw EQbxError(problem);
  // What paint throws is kept here and thrown again once the module's
  // call has returned, rather than let it pass through the module.
  std::exception_ptr thrown;
  const int printed =
      module->Print([](QPrinter& printer, const QString& title) { return Dialogs().RunPrintDialog(printer, title); },
                    dialogTitle, docName,
                    [&](const TPrintTarget& target, QString*) {
                      try {
                        paint(target);
                        return true;
                      } catch (...) {
                        thrown = std::current_exception();
                        return false;
                      }
                    },
                    &problem);
  // The exception from paint is rethrown before the result is looked at, so the caller gets
  // paint's own error rather than the empty problem text that goes with -1.
  if (thrown) std::rethrow_exception(thrown);
  if (printed < 0) throw EQbxError(problem);
  // 0, a cancel, becomes false; 1 becomes true.
  return printed > 0;
}

}  // namespace qbx
