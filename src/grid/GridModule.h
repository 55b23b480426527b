#pragma once
// Start-up of the grid module, once per process before any grid is made.

#include <QString>

namespace qbx {

class TGridModule {
 public:
  // Marks the module started. The program's start maps the design fonts
  // (UseDesignFonts) and registers the spreadsheet server the workbook
  // export creates (RegisterSpreadsheetServer) beside it.
  TGridModule();
  ~TGridModule();
  TGridModule(const TGridModule&) = delete;
  TGridModule& operator=(const TGridModule&) = delete;

  static bool IsStarted();
  // The MIME type under which cells would be copied.
  static QString ClipboardFormat();
  // The date-picker in-place editor needs a date control; Qt always has one.
  static bool DatePickerEditorAvailable() { return true; }
};

}  // namespace qbx
