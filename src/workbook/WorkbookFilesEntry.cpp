// The module's entry point: the writers, with what they throw turned into
// words, since an exception is not to cross from a loaded module.
#include <exception>

#include "platform/Errors.h"
#include "workbook/WorkbookFilesModule.h"

namespace qbx {
namespace {

template <void (*Write)(const QString&, const TWorkbookContent&)>
bool Guarded(const QString& path, const TWorkbookContent& book, QString* problem) {
  try {
    Write(path, book);
    return true;
  } catch (const EQbxError& e) {
    *problem = e.Message();
  } catch (const std::exception& e) {
    *problem = QString::fromLocal8Bit(e.what());
  }
  return false;
}

const TWorkbookFiles kFiles{kWorkbookFilesAbi, &Guarded<&WriteXlsWorkbook>, &Guarded<&WriteXlsxWorkbook>};

}  // namespace
}  // namespace qbx

extern "C" __attribute__((visibility("default"))) const qbx::TWorkbookFiles* qbx_workbook_files() {
  return &qbx::kFiles;
}
