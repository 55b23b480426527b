// libqbxprint.so: the printer, Qt's print dialog and the PDF writer behind
// them (Qt Print Support), for the program's printouts.
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/PrintModule.h"

namespace qbx {
namespace {

// Returns 0 as soon as runDialog reports a cancel, before paint runs. Otherwise paint gets the
// printer set up as the dialog left it, together with its output file name, and paint's bool
// becomes 1 or -1.
int Print(const std::function<bool(QPrinter&, const QString&)>& runDialog, const QString& dialogTitle,
          const QString& docName, const std::function<bool(const TPrintTarget&, QString*)>& paint, QString* problem) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  printer.setDocName(docName);
  if (!runDialog(printer, dialogTitle)) return 0;
  return paint({&printer, printer.outputFileName()}, problem) ? 1 : -1;
}

bool RunQtDialog(QPrinter& printer, const QString& title, const QLocale& locale) {
  // The dialog's parent is whichever window is active, which may be null.
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setLocale(locale);
  dialog.setWindowTitle(title);
  return dialog.exec() == QDialog::Accepted;
}

void UsePdf(QPrinter& printer, const QString& file, const QPageSize& paper) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(paper);
}

// Aggregate initialization fills the fields in declaration order: Abi, Print, RunQtDialog, UsePdf.
const TPrintModule kModule{kPrintModuleAbi, &Print, &RunQtDialog, &UsePdf};

}  // namespace
}  // namespace qbx

// The table has static storage, so the pointer stays valid while the module is loaded; default
// visibility exports the symbol under the name kPrintModuleEntry.
extern "C" __attribute__((visibility("default"))) const qbx::TPrintModule* qbx_print_module() { return &qbx::kModule; }
