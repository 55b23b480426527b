// Workbook export: every cell of a table (the grid's, header row and fixed
// columns included), handed to the spreadsheet server in one block and saved
// there.

#include <QApplication>
#include <QCursor>

#include "grid/Export.h"

#include "grid/CellGrid.h"
#include "grid/GridError.h"
#include "platform/Automation.h"
#include "workbook/SheetLimits.h"
#include "workbook/SpreadsheetServer.h"

namespace qbx {

namespace {

// The hourglass for the length of the export; the grid's own cursor comes
// back however the export ends.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

void TCellGrid::ExportToWorkbook(const QString& fileName) { ExportToWorkbookSheet(fileName, QString()); }

void TCellGrid::ExportToWorkbookSheet(const QString& fileName, const QString& sheetName) {
  // Fixed cells are always exported, so the table starts at the top-left cell.
  ExportTableToWorkbook(
      ColCount(), RowCount(), [this](int col, int row) { return CellOutputText(col, row); }, fileName, sheetName);
}

void ExportTableToWorkbook(int cols, int rows, const TCellTextAt& textAt, const QString& fileName,
                           const QString& sheetName) {
  TWaitCursor wait;
  TVariant app;
  try {
    app = CreateOleObject(kSpreadsheetProgId);
  } catch (...) {
    throw ECellGridError(QStringLiteral("Excel OLE server not found"));
  }

  try {
    bool newFile = true;
    TVariant book;
    TVariant sheet;
    if (sheetName.isEmpty()) {
      book = app.Call(QStringLiteral("WorkBooks")).Call(QStringLiteral("Add"));
      sheet = book.Call(QStringLiteral("WorkSheets")).Call(QStringLiteral("Add"));
    } else {
      book = app.Call(QStringLiteral("WorkBooks")).Call(QStringLiteral("Open"), {fileName});
      if (book.IsEmpty()) book = app.Call(QStringLiteral("WorkBooks")).Call(QStringLiteral("Add"));
      else newFile = false;
      // Every sheet is looked at; of several with the name, the last wins.
      const int count = book.Call(QStringLiteral("Sheets")).Call(QStringLiteral("Count")).AsInteger();
      for (int i = 1; i <= count; ++i)
        if (book.Get(QStringLiteral("Sheets"), {i}).Call(QStringLiteral("Name")).AsString() == sheetName)
          sheet = book.Get(QStringLiteral("Sheets"), {i});
      if (sheet.IsEmpty()) {
        sheet = book.Call(QStringLiteral("WorkSheets")).Call(QStringLiteral("Add"));
        sheet.Put(QStringLiteral("Name"), sheetName);
      }
    }

    auto block = std::make_shared<TVariantArray>(rows, cols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        QString text = textAt(c, r);
        text.remove(u'\r');
        block->At(r, c) = TVariant(std::move(text));
      }

    sheet.Get(QStringLiteral("Range"), {RangeAddress(cols, rows)})
        .Put(QStringLiteral("Value"), TVariant(std::move(block)));
    if (newFile) book.Call(QStringLiteral("SaveAs"), {fileName});
    else book.Call(QStringLiteral("Save"));
    app.Call(QStringLiteral("Quit"));
  } catch (...) {
    // A server left running would hold the workbook; tell it to quit before
    // the failure goes on to the caller. Its own failure to quit is not the
    // news here.
    try {
      app.Call(QStringLiteral("Quit"));
    } catch (...) {
    }
    throw;
  }
}

}  // namespace qbx
