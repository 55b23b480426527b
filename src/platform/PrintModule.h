#pragma once
// Printing lives in a module of its own, libqbxprint.so, with Qt Print
// Support behind it: the printer, its dialog and the PDF writer it uses.
// The program loads it the first time the member prints, so that no start
// of the program maps the print system for a command most starts never
// use. The program paints on the printer as on any paged device
// (QPagedPaintDevice, of Qt Gui), so that nothing of its own needs Qt Print
// Support.
//
// The module is built with the program and loaded only if it carries the
// same kPrintModuleAbi. Where it is: the file the environment variable
// QBX_PRINT_MODULE names, else beside the program, else in ../lib/devurezi
// from there (the installed layout), as for the program's other modules. It
// stays loaded until the process ends.

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <functional>

class QPrinter;

namespace qbx {

// Changed whenever TPrintModule or a type it passes changes.
inline constexpr int kPrintModuleAbi = 1;

// Where a print job goes: the device to paint on and, when it prints to a
// PDF file, that file.
struct TPrintTarget {
  QPagedPaintDevice* Device = nullptr;
  QString OutputFile;
};

// The paper a printer starts with: Letter where the user's locale measures
// in inches, A4 elsewhere; and the margins every printout uses.
inline void SetUpPrinter(QPagedPaintDevice& device) {
  const bool inches = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
  device.setPageSize(QPageSize(inches ? QPageSize::Letter : QPageSize::A4));
  device.setPageOrientation(QPageLayout::Portrait);
  device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

struct TPrintModule {
  int Abi = kPrintModuleAbi;
  // A printer at high resolution with the paper SetUpPrinter gives and the
  // document's name, shown to the member through runDialog (the program's
  // dialogs' RunPrintDialog); then painted by paint. 1 when printed, 0
  // when the member cancelled, -1 when paint said why not in *problem.
  int (*Print)(const std::function<bool(QPrinter&, const QString& title)>& runDialog, const QString& dialogTitle,
               const QString& docName, const std::function<bool(const TPrintTarget&, QString* problem)>& paint,
               QString* problem) = nullptr;
  // Qt's print dialog on printer, in the dialogs' language.
  bool (*RunQtDialog)(QPrinter& printer, const QString& title, const QLocale& locale) = nullptr;
  // Has printer print to a PDF file on the paper given, as a scripted
  // answer to the print dialog does.
  void (*UsePdf)(QPrinter& printer, const QString& file, const QPageSize& paper) = nullptr;
};

// The module's one exported entry point, looked up by this name.
inline constexpr char kPrintModuleEntry[] = "qbx_print_module";
using TPrintModuleEntry = const TPrintModule* (*)();

// The module loaded (once per process); none, with why in *problem, when it
// is missing or of another version.
const TPrintModule* LoadPrintModule(QString* problem);
// The file the program would load the module from, as it would look now.
QString PrintModulePath();

// Prints through the module and the program's dialogs (Dialogs()): false
// when the member cancelled. paint may throw EQbxError, which comes back
// out of here; so does a module that cannot be loaded.
bool PrintThroughDialog(const QString& dialogTitle, const QString& docName,
                        const std::function<void(const TPrintTarget&)>& paint);

}  // namespace qbx

// The entry point as the module defines it.
extern "C" const qbx::TPrintModule* qbx_print_module();
