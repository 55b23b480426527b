#pragma once
// The species rows of the grid by key, for reading lists back into it.

#include <QHash>
#include <QLocale>
#include <QString>
#include <algorithm>

#include "grid/CellGrid.h"

namespace qbx {

// The species rows by key: the row FindCellFirst(key, WholeCell |
// CurrentColumnOnly) finds from (2, 1), that is the first species row from
// the top whose key equals the text without regard to letter case, folded
// the same way. Searching the column afresh for every line made reading a
// full list take time in the square of its length (50 ms for 950 species);
// the index is built once per load.
class TKeyIndex {
 public:
  explicit TKeyIndex(const TCellGrid& grid) {
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    rows_.reserve(std::max(0, last));
    // Walked from the bottom, so that the first of equal keys wins.
    for (int r = last; r >= grid.FixedRows(); --r) rows_.insert(locale_.toUpper(grid.GetCellText(2, r)), r);
  }
  // -1 when no species row has the key.
  int RowOf(const QString& key) const {
    if (key.isEmpty()) return -1;
    return rows_.value(locale_.toUpper(key), -1);
  }

 private:
  QLocale locale_;
  QHash<QString, int> rows_;
};

}  // namespace qbx
