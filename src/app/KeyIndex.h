#pragma once
// The species rows of the grid by key, for reading lists back into it.

#include <QHashFunctions>
#include <QLocale>
#include <QString>
#include <algorithm>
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
// It holds only the hash of each row's key, in an open-addressed table,
// and reads the key from the grid to confirm a match: a catalogue of
// 100,000 species is indexed at every load, and a table of key texts (or
// sorting the hashes) cost more than the rest of the load. The grid must
// not change while the index is used.
class TKeyIndex {
 public:
  explicit TKeyIndex(const TCellGrid& grid) : grid_(grid) {
    const int first = grid.FixedRows();
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    std::size_t size = 16;
    while (size < 2 * std::size_t(std::max(0, last - first + 1))) size *= 2;
    slots_.assign(size, TSlot{});
    // Rows go in from the top. Probing runs forward from a key's home
    // slot, so of two rows with one key the upper is met first.
    for (int r = first; r <= last; ++r) {
      const std::size_t hash = qHash(Upper(grid.GetCellText(2, r)));
      std::size_t at = hash & (size - 1);
      while (slots_[at].Row >= 0) at = (at + 1) & (size - 1);
      slots_[at] = {hash, r};
    }
  }
  // -1 when no species row has the key.
  int RowOf(const QString& key) const {
    if (key.isEmpty() || slots_.empty()) return -1;
    const QString upper = Upper(key);
    const std::size_t hash = qHash(upper);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].Row >= 0; at = (at + 1) & mask)
      if (slots_[at].Hash == hash && Upper(grid_.GetCellText(2, slots_[at].Row)) == upper) return slots_[at].Row;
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

  struct TSlot {
    std::size_t Hash = 0;
    int Row = -1;  // -1: empty
  };
  const TCellGrid& grid_;
  QLocale locale_;
  std::vector<TSlot> slots_;  // a power of two, at most half full
};

}  // namespace qbx
