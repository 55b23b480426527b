#pragma once
// Start-up of the grid module, once per process before any grid is made.

#include <QString>

namespace qbx {

class TGridModule {
 public:
  // Maps the fonts the grid and windows are designed with onto free fonts
  // with the same metrics, registers the cell-copy format and the spreadsheet
  // server the workbook export creates.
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
