/*
 * Keeps a worksheet's rows as vectors of differing lengths: Find reads a cell without changing the
 * sheet, while At grows the rows and that row's cells until the cell exists.
 */
#include "workbook/WorkbookContent.h"

#include <algorithm>

namespace qbx {

int TWorksheet::ColCount() const {
  std::size_t cols = 0;
  // Rows may differ in length, so the widest one gives the count.
  for (const auto& row : Rows) cols = std::max(cols, row.size());
  return int(cols);
}

const TWorkbookCell* TWorksheet::Find(int row, int col) const {
  if (row < 0 || col < 0 || std::size_t(row) >= Rows.size()) return nullptr;
  const auto& cells = Rows[std::size_t(row)];
  return std::size_t(col) < cells.size() ? &cells[std::size_t(col)] : nullptr;
}

TWorkbookCell& TWorksheet::At(int row, int col) {
  if (std::size_t(row) >= Rows.size()) Rows.resize(std::size_t(row) + 1);
  auto& cells = Rows[std::size_t(row)];
  if (std::size_t(col) >= cells.size()) cells.resize(std::size_t(col) + 1);
  return cells[std::size_t(col)];
}

}  // namespace qbx
