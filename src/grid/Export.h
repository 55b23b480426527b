#pragma once
// Workbook export of a table of texts, which the grid's ExportToWorkbook and
// ExportToWorkbookSheet hand their cells to.

#include <QString>
#include <functional>

namespace qbx {

// The text of the cell at (col, row) of the table.
using TCellTextAt = std::function<QString(int col, int row)>;

// Writes the cols x rows texts, top-left at A1 and carriage returns left
// out, into a new workbook saved under fileName (sheetName empty), or into
// the named sheet of the workbook there. Throws ECellGridError "Excel OLE
// server not found" when no spreadsheet server can be created; a later
// failure of the server reaches the caller unchanged, after the server was
// told to quit. The cursor is the hourglass meanwhile and restored however
// it ends.
void ExportTableToWorkbook(int cols, int rows, const TCellTextAt& textAt, const QString& fileName,
                           const QString& sheetName);

}  // namespace qbx
