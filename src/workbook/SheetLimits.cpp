/*
 * Turns column numbers into letters and back, builds cell and range addresses, and checks sheet
 * names, cell texts and sheet sizes against the .xls and .xlsx limits, throwing EQbxError where
 * content does not fit.
 */
#include "workbook/SheetLimits.h"

#include "platform/Errors.h"
#include "workbook/WorkbookContent.h"

namespace qbx {

namespace {

// Bijective base 26: there is no zero digit, "Z" follows "Y" and "AA"
// follows "Z", at every length. Three letters reach past the last column.
int LettersOf(int n, char (&letters)[8]) {
  int count = 0;
  // The letters come out last first: for n = 28, (28 - 1) % 26 = 1 gives B and n becomes 1, then 0
  // gives A, so the caller reads back AB. An n of 0 or less gives no letters.
  for (; n > 0 && count < 8; n = (n - 1) / 26) letters[count++] = char('A' + (n - 1) % 26);
  return count;  // in reverse order
}

}  // namespace

QString ColumnLetters(int n) {
  char letters[8];
  QString text;
  for (int i = LettersOf(n, letters); i > 0; --i) text += QChar(letters[i - 1]);
  return text;
}

void AppendColumnLetters(std::string& out, int n) {
  char letters[8];
  for (int i = LettersOf(n, letters); i > 0; --i) out += letters[i - 1];
}

QString CellAddress(int row, int col) { return ColumnLetters(col + 1) + QString::number(row + 1); }

bool ParseCellAddress(QStringView text, int& row, int& col) {
  qsizetype i = 0;
  long long c = 0, r = 0;
  // Letters stop being read once the column passes the .xlsx limit, so c cannot overflow; the
  // letter left unread then fails the digit loop. For "b3", c becomes 2 and r becomes 3, giving
  // row 2 and column 1.
  while (i < text.size() && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'Z' && c <= kXlsxMaxCols)
    c = c * 26 + (text[i++].toUpper().unicode() - u'A' + 1);
  // No letters, or letters with no digits after them, is no address.
  if (i == 0 || i == text.size()) return false;
  for (; i < text.size(); ++i) {
    // r is checked before it is multiplied again, so it stays small enough not to overflow.
    if (!text[i].isDigit() || r > kXlsxMaxRows) return false;
    r = r * 10 + text[i].digitValue();
  }
  // r < 1 refuses row 0, as in "A0".
  if (c > kXlsxMaxCols || r < 1 || r > kXlsxMaxRows) return false;
  row = int(r - 1);
  col = int(c - 1);
  return true;
}

// For 3 columns and 10 rows this gives "A1:C10".
QString RangeAddress(int cols, int rows) { return QStringLiteral("A1:") + ColumnLetters(cols) + QString::number(rows); }

bool ValidSheetName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxSheetName || name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
  for (QChar c : name)
    if (QStringView(u"[]:*?/\\").contains(c)) return false;
  return true;
}

void CheckCellText(QStringView text) {
  if (!CellTextFits(text))
    throw EQbxError(QStringLiteral("A text of %1 characters does not fit a workbook cell (at most %2)")
                        .arg(text.size())
                        .arg(kMaxCellText));
}

void CheckSheetFits(const TWorksheet& sheet, TWorkbookFormat format) {
  const bool xls = format == TWorkbookFormat::wfXls;
  const int maxRows = xls ? kXlsMaxRows : kXlsxMaxRows;
  const int maxCols = xls ? kXlsMaxCols : kXlsxMaxCols;
  // The size is checked before any cell text, so an oversized sheet is reported as such; ColCount
  // is the length of the longest row.
  if (sheet.RowCount() > maxRows || sheet.ColCount() > maxCols)
    throw EQbxError(
        QStringLiteral("Sheet %1 has %2 rows and %3 columns; an %4 workbook holds at most %5 rows and %6 columns")
            .arg(sheet.Name)
            .arg(sheet.RowCount())
            .arg(sheet.ColCount())
            .arg(xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"))
            .arg(maxRows)
            .arg(maxCols));
  for (const auto& row : sheet.Rows)
    for (const TWorkbookCell& cell : row) CheckCellText(cell.Text);
}

}  // namespace qbx
