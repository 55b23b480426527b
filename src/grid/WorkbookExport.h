#pragma once
// The pieces of the workbook export that callers and tests may want alone.

#include <QString>

namespace qbx {

// The letters of the n-th column, one-based: 1 "A", 26 "Z", 27 "AA",
// 702 "ZZ", 703 "AAA".
QString ExportColumnLetters(int n);

// "A1:" followed by the letters of the last column and the row count.
QString ExportRangeAddress(int cols, int rows);

}  // namespace qbx
