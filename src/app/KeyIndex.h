#pragma once
// The species rows of the grid by key, for reading lists back into it.

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/ListSheet.h"
#include "grid/CellGrid.h"
#include "model/SpeciesKey.h"

namespace qbx {

// The species rows of some keys: for each, the first species row from the
// top whose key is the very same text; when none is, the first whose key
// equals it without regard to letter case. That is the row
// FindCellFirst(key, WholeCell | CurrentColumnOnly) finds from the top of the
// key column, but folded by FoldedKey, the same on every machine: the
// grid's search folds by the machine's language, and a Turkish machine
// would then tick another species for a list than the collector counts.
// A catalogue may hold keys that differ only in letter case (10a and 10A);
// a list must tick the species it names, not the
// first of those. Searching the column afresh for every line
// made reading a full list take time in the square of its length (50 ms
// for 950 species).
//
// The keys wanted are known before the rows are: they are put in a small
// table and the column is read once from the top, which keeps nothing of a
// catalogue of 100,000 species (an index of every row cost a third of a
// load, most of it in memory traffic). The grid must not change while the
// index is used.
class TKeyIndex {
 public:
  TKeyIndex(const TCellGrid& grid, const QStringList& keys) {
    // The keys wanted and not yet found, as given and folded.
    QSet<QString> exact, folded;
    for (const QString& key : keys)
      if (!key.isEmpty()) {
        exact.insert(key);
        folded.insert(FoldedKey(key));
      }
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    for (int r = grid.FixedRows(); (!exact.isEmpty() || !folded.isEmpty()) && r <= last; ++r) {
      const QString text = grid.GetCellText(TListSheet::colKey, r);
      const bool asGiven = exact.remove(text);
      const bool asFolded = folded.remove(FoldedKey(text));
      // The lookup keeps the first row of each key and of each folded key.
      if (asGiven || asFolded) rows_.Add(text, r);
    }
  }
  // -1 when no species row has the key, or it was not among those given.
  int RowOf(const QString& key) const {
    if (key.isEmpty()) return -1;
    const int* row = rows_.Find(key);
    return row ? *row : -1;
  }

 private:
  TKeyLookup<int> rows_;
};

}  // namespace qbx
