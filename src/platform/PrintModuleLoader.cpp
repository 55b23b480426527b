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

struct TLoaded {
  const TPrintModule* Module = nullptr;
  QString Problem;
};

TLoaded Load() {
  TLoaded loaded;
  const QString path = PrintModulePath();
  const TOpenedModule opened = OpenProgramModule(path, kPrintModuleEntry);
  if (opened.Fault == TOpenedModule::mfMissing) {
    loaded.Problem =
        QCoreApplication::translate("Printing", "The program's printing part %1 is missing; install the program again")
            .arg(path);
    return loaded;
  }
  if (opened.Fault == TOpenedModule::mfNotLoaded) {
    loaded.Problem = QCoreApplication::translate("Printing", "The program's printing part %1 could not be loaded: %2")
                         .arg(path, opened.LoaderError);
    return loaded;
  }
  const auto entry = reinterpret_cast<TPrintModuleEntry>(opened.Entry);
  const TPrintModule* module = entry ? entry() : nullptr;
  if (!module || module->Abi != kPrintModuleAbi || !module->Print || !module->RunQtDialog || !module->UsePdf) {
    loaded.Problem = QCoreApplication::translate("Printing",
                                                 "The program's printing part %1 belongs to another version of "
                                                 "the program; install the program again")
                         .arg(path);
    return loaded;
  }
  loaded.Module = module;
  return loaded;
}

}  // namespace

QString PrintModulePath() { return ProgramModulePath("QBX_PRINT_MODULE", QStringLiteral("libqbxprint.so")); }

const TPrintModule* LoadPrintModule(QString* problem) {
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
  if (thrown) std::rethrow_exception(thrown);
  if (printed < 0) throw EQbxError(problem);
  return printed > 0;
}

}  // namespace qbx
