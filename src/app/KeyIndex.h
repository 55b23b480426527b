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
    for (int r = last; r >= grid.FixedRows(); --r) rows_.insert(Upper(grid.GetCellText(2, r)), r);
  }
  // -1 when no species row has the key.
  int RowOf(const QString& key) const {
    if (key.isEmpty()) return -1;
    return rows_.value(Upper(key), -1);
  }

 private:
  // Keys are nearly always numbers. A text of ASCII without a small letter
  // is its own upper case in every locale, and asking the locale for it
  // was most of the index's cost.
  QString Upper(const QString& text) const {
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
      return c.unicode() < 0x80 && !(c.unicode() >= u'a' && c.unicode() <= u'z');
    });
    return plain ? text : locale_.toUpper(text);
  }

  QLocale locale_;
  QHash<QString, int> rows_;
};

}  // namespace qbx
