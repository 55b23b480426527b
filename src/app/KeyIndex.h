#pragma once
// The species rows of the grid by key, for reading lists back into it.

#include <QHashFunctions>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "grid/CellGrid.h"

namespace qbx {

// The species rows by key: the row FindCellFirst(key, WholeCell |
// CurrentColumnOnly) finds from (2, 1), that is the first species row from
// the top whose key equals the text without regard to letter case, folded
// the same way. Searching the column afresh for every line made reading a
// full list take time in the square of its length (50 ms for 950 species);
// the index is built once per load.
//
// It holds only the hash of each row's key, sorted, and reads the key from
// the grid to confirm a match: a catalogue of 100,000 species is indexed
// at every load, and a table of key texts cost more than the rest of the
// load. The grid must not change while the index is used.
class TKeyIndex {
 public:
  explicit TKeyIndex(const TCellGrid& grid) : grid_(grid) {
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    entries_.reserve(std::size_t(std::max(0, last)));
    for (int r = grid.FixedRows(); r <= last; ++r) entries_.push_back({qHash(Upper(grid.GetCellText(2, r))), r});
    // By hash, and rows in order within a hash, so the first row wins.
    std::sort(entries_.begin(), entries_.end());
  }
  // -1 when no species row has the key.
  int RowOf(const QString& key) const {
    if (key.isEmpty()) return -1;
    const QString upper = Upper(key);
    const std::size_t hash = qHash(upper);
    auto at = std::lower_bound(entries_.begin(), entries_.end(), std::pair<std::size_t, int>{hash, -1});
    for (; at != entries_.end() && at->first == hash; ++at)
      if (Upper(grid_.GetCellText(2, at->second)) == upper) return at->second;
    return -1;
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

  const TCellGrid& grid_;
  QLocale locale_;
  std::vector<std::pair<std::size_t, int>> entries_;
};

}  // namespace qbx
