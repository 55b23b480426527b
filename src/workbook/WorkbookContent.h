#pragma once
// What the spreadsheet server holds between the assignment of cell values
// and the save: sheets of cells, each empty, a text or a number. The two
// writers turn it into a workbook file.

#include <QString>
#include <cstdint>
#include <vector>

#include "workbook/SheetLimits.h"

namespace qbx {

struct TWorkbookCell {
  enum TKind : std::uint8_t { wcEmpty, wcText, wcNumber };
  TKind Kind = wcEmpty;
  double Number = 0;
  QString Text;
};

struct TWorksheet {
  QString Name;
  // Row by row; a row may be shorter than the sheet is wide.
  std::vector<std::vector<TWorkbookCell>> Rows;

  int RowCount() const { return int(Rows.size()); }
  int ColCount() const;
  const TWorkbookCell* Find(int row, int col) const;
  TWorkbookCell& At(int row, int col);  // grows the sheet to hold the cell
};

struct TWorkbookContent {
  std::vector<TWorksheet> Sheets;  // at least one when written
};

// Write the workbook to path, replacing the file only once the whole
// workbook is written: the target is either left as it was or complete.
// The .xls is Excel 97-2003 (BIFF8 records in an OLE2 compound file), the
// .xlsx Office Open XML. Throw EQbxError ("Cannot create file <path>")
// when it cannot be written, when the content does not fit the format, or
// when the program's workbook module cannot be loaded (WorkbookFilesModule.h).
void WriteXlsFile(const QString& path, const TWorkbookContent& book);
void WriteXlsxFile(const QString& path, const TWorkbookContent& book);

}  // namespace qbx
