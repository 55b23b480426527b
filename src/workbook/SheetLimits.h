#pragma once
// What a worksheet holds at most, the letters of its columns and the address
// of its cells, and the check that content fits a format. Every writer, the
// spreadsheet server and the collector take them from here, so the formats'
// limits are written once.

#include <QString>
#include <QStringView>
#include <string>

namespace qbx {

struct TWorksheet;

// Office Open XML (.xlsx).
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxCols = 16384;
// The Excel 97-2003 format (.xls).
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxCols = 256;
// A cell text, in UTF-16 units, in both formats.
inline constexpr int kMaxCellText = 32767;
// A sheet name, in characters.
inline constexpr int kMaxSheetName = 31;

enum class TWorkbookFormat { wfXls, wfXlsx };

// The letters of the n-th column, one-based: 1 "A", 26 "Z", 27 "AA",
// 702 "ZZ", 703 "AAA".
QString ColumnLetters(int n);
// The same, appended to out, for writers that build their XML in bytes.
void AppendColumnLetters(std::string& out, int n);

// "B3" for the zero-based row 2 and column 1.
QString CellAddress(int row, int col);
// "B3" (letters in either case) into the zero-based row and column; false
// when the text is no address of a cell inside an .xlsx sheet.
bool ParseCellAddress(QStringView text, int& row, int& col);

// "A1:" followed by the letters of the last column and the row count.
QString RangeAddress(int cols, int rows);

// 1 to 31 characters, none of []:*?/\, and no apostrophe first or last.
bool ValidSheetName(const QString& name);

// Whether a text fits a cell.
inline bool CellTextFits(QStringView text) { return text.size() <= kMaxCellText; }

// Throws EQbxError "A text of <n> characters does not fit a workbook cell
// (at most 32767)" unless the text fits a cell.
void CheckCellText(QStringView text);

// Throws EQbxError unless every row, column and cell text of the sheet fits
// the format: "Sheet <name> has <r> rows and <c> columns; an .xls workbook
// holds at most 65536 rows and 256 columns" (or the .xlsx limits), or the
// message of CheckCellText.
void CheckSheetFits(const TWorksheet& sheet, TWorkbookFormat format);

}  // namespace qbx
