#pragma once
// The grid's cell store: text and an optional properties record per cell,
// independent of the grid's row and column counts. Cells beyond the counts
// keep their text, and reading a cell that was never written gives an empty
// text. Rows are held as vectors that grow only as far as they are written,
// so an empty region costs nothing.

#include <QString>
#include <memory>
#include <vector>

#include "grid/CellTypes.h"

namespace qbx {

struct TCell {
  QString Text;
  std::unique_ptr<TCellProperties> Properties;
};

class TCellStore {
 public:
  const QString& Text(int col, int row) const;
  void SetText(int col, int row, QString text);
  TCellProperties* Properties(int col, int row) const;
  // Creates the record on first need.
  TCellProperties& EnsureProperties(TBaseGrid* owner, int col, int row);

  // Frees the record and empties the text of every cell of the rectangle.
  void ClearRange(int col1, int row1, int col2, int row2);
  // Column i takes the content of column i + count for every i >= col; the
  // last count columns become empty.
  void RemoveColumns(int col, int count);
  // Exchanges the whole content of two rows.
  void SwapRows(int row1, int row2);
  // Reorders rows first..first+order.size()-1 so that new row first+i holds
  // what old row order[i] held.
  void PermuteRows(int first, const std::vector<int>& order);

  // Exchanges the content of one cell of each of two rows.
  void SwapCells(int col, int row1, int row2);
  // Moves a row's cells out, leaving the row empty, and puts them back.
  std::vector<TCell> TakeRow(int row);
  void PutRow(int row, std::vector<TCell> cells);
  // Makes row `to` hold row `from`'s texts and records without owning the
  // records: a pivot copy for sorting, compared against but never changed.
  // Whatever `to` shares already is let go first. DetachRow lets go of the
  // shared records without freeing them and empties the texts; it must run
  // before the row is cleared, written or the store is destroyed.
  void ShareRow(int from, int to);
  void DetachRow(int row);

  // Writing straight into the store, for bulk loads: no checks beyond growth.
  TCell& At(int col, int row);
  void ReserveRows(int rows);
  int StoredRows() const { return static_cast<int>(rows_.size()); }

 private:
  const TCell* Find(int col, int row) const;
  std::vector<std::vector<TCell>> rows_;
};

}  // namespace qbx
