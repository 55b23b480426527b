#pragma once
// The species rows of the grid by key, for reading lists back into it.

#include <QHash>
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
    for (const QString& key : keys)
      if (!key.isEmpty()) {
        rows_.insert(FoldedKey(key), -1);
        exact_.insert(key, -1);
      }
    qsizetype left = rows_.size() + exact_.size();
    const int last = grid.RowCount() - grid.FixedFooters() - 1;
    for (int r = grid.FixedRows(); left > 0 && r <= last; ++r) {
      const QString text = grid.GetCellText(TListSheet::colKey, r);
      if (const auto it = exact_.find(text); it != exact_.end() && *it < 0) {
        *it = r;
        --left;
      }
      const auto it = rows_.find(FoldedKey(text));
      if (it != rows_.end() && *it < 0) {
        *it = r;
        --left;
      }
    }
  }
  // -1 when no species row has the key, or it was not among those given.
  int RowOf(const QString& key) const {
    if (key.isEmpty()) return -1;
    const int exact = exact_.value(key, -1);
    return exact >= 0 ? exact : rows_.value(FoldedKey(key), -1);
  }

 private:
  QHash<QString, int> rows_;   // by folded key; -1: no row has it
  QHash<QString, int> exact_;  // by the key as given; -1: no row has it
};

}  // namespace qbx
