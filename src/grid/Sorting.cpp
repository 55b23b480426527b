#include "grid/Sorting.h"

#include <QStringList>
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "grid/CellCompare.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/GridError.h"

namespace qbx {
namespace {

// The grid's quick sort (QuickSortRange) run on row numbers instead of rows:
// at[p] is the row now at position p, and compare(a, b) compares the rows'
// unchanging content. Every decision and exchange is the one the sort makes
// on the rows themselves, so at ends in the order it would leave them in.
template <class T, class Compare>
void QuickSortOrder(std::vector<T>& at, int lo, int hi, int sign, const Compare& compare) {
  while (lo < hi) {
    const T pivot = at[lo + (hi - lo) / 2];
    int i = lo;
    int j = hi;
    do {
      while (i < hi && compare(pivot, at[i]) == sign) ++i;
      while (j > lo && compare(at[j], pivot) == sign) --j;
      if (i <= j) {
        if (i != j && compare(at[i], at[j]) != 0) std::swap(at[i], at[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) QuickSortOrder(at, lo, j, sign, compare);
      lo = i;
    } else {
      if (i < hi) QuickSortOrder(at, i, hi, sign, compare);
      hi = j;
    }
  }
}

}  // namespace

void TSortSettings::SetRow(int value) {
  if (value >= grid_->FixedRows())
    throw ECellGridError(QStringLiteral("Sort row should be smaller than number of fixed rows"));
  row_ = value;
}

TGridSorting::TGridSorting(TCellGrid& grid, TRowAccess rows) : grid_(grid), rows_(std::move(rows)) {}

int TGridSorting::CompareKeyedCells(const TSortSettings& settings, int sign, const TCellKey& a, const TCellKey& b) {
  int result = CompareKeys(a, b, settings.AutoFormat);
  const bool blank1 = a.Text().isEmpty();
  const bool blank2 = b.Text().isEmpty();
  if (settings.IgnoreBlanks && blank1 != blank2) {
    // The value that puts an empty first cell at BlankPos in this direction.
    const int blankFirst = (settings.BlankPos == blLast ? 1 : -1) * sign;
    result = blank1 ? blankFirst : -blankFirst;
  }
  return result;
}

int TGridSorting::SortSign() const { return grid_.SortSettings.Direction == sdAscending ? 1 : -1; }

// ---------------------------------------------------------------------------
// The header click

void TGridSorting::RememberPress(const QPoint& pos, unsigned colWidthsVersion) {
  int col = -1;
  int row = -1;
  pressRow_ = grid_.MouseToCell(pos, col, row) ? row : -1;
  pressWidthsVersion_ = colWidthsVersion;
}

// Runs on release of the left button, after the grid's own release handling.
void TGridSorting::HeaderClickRelease(const QPoint& pos, unsigned colWidthsVersion) {
  const int pressRow = std::exchange(pressRow_, -1);
  // A press and release that dragged a column border only sized a column.
  if (pressWidthsVersion_ != colWidthsVersion) return;
  int col = -1;
  int row = -1;
  if (!grid_.MouseToCell(pos, col, row)) return;
  if (col < grid_.FixedCols() && !grid_.SortSettings.FixedCols) return;
  // Near a column border the user meant the border, not the header.
  if (row == 0 && (grid_.Options & goColSizing)) {
    const QRect r = grid_.CellRect(col, row);
    if (pos.x() - r.left() < 4 || r.left() + r.width() - pos.x() < 4) return;
  }
  const int sortRow = grid_.SortSettings.Row();
  if (row != sortRow || pressRow != sortRow || grid_.FixedRows() <= 0 || !grid_.SortSettings.Show ||
      grid_.RowCount() <= 2)
    return;
  bool doSort = true;
  if (grid_.OnCanSort) grid_.OnCanSort(&grid_, col, doSort);
  if (!doSort) return;

  // An open editor belongs to a cell that is about to move.
  grid_.CloseEditor();
  if (col == grid_.SortSettings.Column) {
    grid_.SortSettings.Direction = grid_.SortSettings.Direction == sdAscending ? sdDescending : sdAscending;
  } else {
    grid_.SortSettings.Direction = sdAscending;
    grid_.SortSettings.Column = col;
  }
  SortAllRows();
  if (grid_.OnClickSort) grid_.OnClickSort(&grid_, grid_.SortSettings.Column);
}

// ---------------------------------------------------------------------------
// The header-click sort

void TGridSorting::SortAllRows() {
  const int rowCount = grid_.RowCount();
  const bool keepColumn0 = grid_.SortSettings.NormalCellsOnly && grid_.FixedCols() > 0;
  QStringList column0;
  if (keepColumn0)
    for (int r = 0; r < rowCount; ++r) column0 << grid_.GetCellText(0, r);
  // However the sort ends: column 0 back as it was, where it stays, and
  // the grid repainted.
  const auto finish = [&] {
    if (keepColumn0)
      for (int r = 0; r < rowCount; ++r) rows_.Store.SetText(0, r, column0[r]);
    grid_.EndUpdate();
  };
  grid_.BeginUpdate();
  if (!grid_.OnGetCheckTrue && !grid_.SortSettings.SingleColumn) SortByRowNumbers(rowCount, finish);
  else SortThroughScratchRows(rowCount, finish);
}

// Nothing outside the grid is asked while it compares, so no one sees the
// rows in between: the sort runs on row numbers and the rows move once, at
// the end.
void TGridSorting::SortByRowNumbers(int rowCount, const std::function<void()>& finish) {
  const int first = grid_.FixedRows();
  const int last = rowCount - grid_.FixedFooters() - 1;
  std::vector<int> at(std::max(rowCount, 0));
  for (int r = 0; r < rowCount; ++r) at[r] = r;
  try {
    if (first < last) SortOrder(grid_.SortSettings.Column, first, last, at);
  } catch (...) {
    // Whatever the sort had done stays done, as when it moves rows.
    MoveRowsInto(first, last, at);
    finish();
    throw;
  }
  MoveRowsInto(first, last, at);
  finish();
}

// The quick sort that moves the rows as it goes, for handlers that may look
// at the grid in between.
void TGridSorting::SortThroughScratchRows(int rowCount, const std::function<void()>& finish) {
  // Three scratch rows go below the last row; the second holds the pivot.
  // The store keeps cells written beyond the row count, so whatever lies
  // where the scratch rows go is set aside and put back afterwards.
  TCellStore::TRow beyond[3];
  for (int k = 0; k < 3; ++k) beyond[k] = rows_.Store.TakeRow(rowCount + k);
  sortPivotRow_ = rowCount + 1;

  // Runs however the sort ends, also when an event handler throws: the
  // pivot's borrowed records are let go before anything else touches them.
  auto cleanUp = [&] {
    DropSortKeys();
    rows_.Store.DetachRow(sortPivotRow_);
    sortPivotRow_ = -1;
    for (int k = 0; k < 3; ++k) rows_.Store.PutRow(rowCount + k, std::move(beyond[k]));
    grid_.SetRowCount(rowCount);
    finish();
  };
  try {
    grid_.SetRowCount(rowCount + 3);
    const int last = grid_.RowCount() - grid_.FixedFooters() - 4;
    BuildSortKeys(grid_.SortSettings.Column, grid_.FixedRows(), last);
    QuickSortRange(grid_.SortSettings.Column, grid_.FixedRows(), last);
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

// Reads column c's cells of rows first..last: as ranks straight away for
// whole numbers, else as keys, turned into ranks where they are of one
// consistent kind.
void TGridSorting::ReadSortColumn(int c, int first, int last, int sign, TSortColumn& column) const {
  column.Read = true;
  if (WholeNumberColumnRanks(c, first, last, column.Ranks)) return;
  const TFormatSettings& fs = FormatSettings();
  std::vector<TCellKey>& k = column.Keys;
  k.resize(last + 1);
  for (int r = first; r <= last; ++r) {
    // Rows are read one after another, and each text lies elsewhere in
    // memory: the fetches of the rows ahead overlap this one's work.
    rows_.Store.PrefetchText(c, r + 24, 2);
    rows_.Store.PrefetchText(c, r + 12, 1);
    rows_.Store.PrefetchText(c, r + 4, 0);
    k[r] = MakeTextKey(rows_.Store.TextView(c, r), fs);
    k[r].CheckBox = grid_.GetCheckState(c, r, k[r].Checked);
  }
  if (OneConsistentKind(std::span<const TCellKey>(k).subspan(first, last - first + 1))) {
    column.Ranks = KeyRanks(k, first, last, sign);
    std::vector<TCellKey>().swap(k);
  }
}

// The header-click order of rows first..last into at, with the ties broken
// on the columns to the right as CompareRows does. Each column's keys are
// read the first time a comparison needs them. A column whose keys are one
// consistent ordering is turned into ranks, one number per row that compares
// as the keys do, so that comparisons look at two numbers instead of two
// texts. Where the ranks of the sort column, and of the columns to the right
// for its ties, leave no two rows equal, only one order satisfies them and
// the rows are put in it directly; otherwise the quick sort runs, making the
// same decisions on the ranks as on the keys, and leaves equal rows where it
// always has.
void TGridSorting::SortOrder(int col, int first, int last, std::vector<int>& at) {
  const int sign = SortSign();
  const int colCount = std::max(grid_.ColCount(), col + 1);
  std::vector<TSortColumn> columns(colCount);
  auto columnOf = [&](int c) -> const TSortColumn& {
    TSortColumn& column = columns[c];
    if (!column.Read) ReadSortColumn(c, first, last, sign, column);
    return column;
  };
  const bool full = grid_.SortSettings.Full;
  // Columns from c on, as CompareRows compares them.
  auto compareFrom = [&](int c, int a, int b) {
    for (;; ++c) {
      const TSortColumn& column = columnOf(c);
      const int result = column.Ranks.empty()
                             ? CompareKeyedCells(grid_.SortSettings, sign, column.Keys[a], column.Keys[b])
                             : CompareValues(column.Ranks[a], column.Ranks[b]);
      if (result != 0 || !full || c > colCount - 2) return result;
    }
  };
  const TSortColumn& sortColumn = columnOf(col);
  if (sortColumn.Ranks.empty()) {
    auto compare = [&](int a, int b) {
      // A row against itself (the pivot's own row) ties on every column.
      if (a == b) return 0;
      return compareFrom(col, a, b);
    };
    QuickSortOrder(at, first, last, sign, compare);
    return;
  }
  if (OrderWithoutTies(col, first, last, at, sortColumn.Ranks,
                       [&](int c) -> const std::vector<int>& { return columnOf(c).Ranks; }))
    return;
  // The sort column's rank travels with the row number, so that most
  // comparisons read nothing else.
  struct TRanked {
    int Rank;
    int Row;
  };
  std::vector<TRanked> ranked(last + 1);
  for (int r = first; r <= last; ++r) ranked[r] = {sortColumn.Ranks[at[r]], at[r]};
  const bool tiesGoRight = full && col <= colCount - 2;
  auto compare = [&](const TRanked& a, const TRanked& b) {
    if (a.Rank != b.Rank) return a.Rank < b.Rank ? -1 : 1;
    if (a.Row == b.Row || !tiesGoRight) return 0;
    return compareFrom(col + 1, a.Row, b.Row);
  };
  QuickSortOrder(ranked, first, last, sign, compare);
  for (int r = first; r <= last; ++r) at[r] = ranked[r].Row;
}

// Moves the rows so that position p holds what row at[p] held, records and
// heights along with them.
void TGridSorting::MoveRowsInto(int first, int last, const std::vector<int>& at) {
  const int n = last - first + 1;
  if (n < 2) return;
  const std::vector<int> order(at.begin() + first, at.begin() + last + 1);
  rows_.Store.PermuteRows(first, order);
  rows_.PermuteRowHeights(first, order);
}

// A quick sort on rows: the middle row is copied into the pivot row, so
// exchanges never disturb the value being compared against. The smaller part
// is sorted by recursion and the larger by the loop, which keeps the stack
// shallow on any input; the parts are disjoint and each takes a fresh pivot,
// so the order they are sorted in does not change the outcome.
void TGridSorting::QuickSortRange(int col, int lo, int hi) {
  const int sign = SortSign();
  const int pivot = sortPivotRow_;
  while (lo < hi) {
    const int middle = lo + (hi - lo) / 2;
    rows_.Store.ShareRow(middle, pivot);
    if (sortKeyColumn_ >= 0) sortKeys_[pivot] = sortKeys_[middle];
    int i = lo;
    int j = hi;
    do {
      while (i < hi && CompareRows(col, pivot, i) == sign) ++i;
      while (j > lo && CompareRows(col, j, pivot) == sign) --j;
      if (i <= j) {
        if (i != j && CompareRows(col, i, j) != 0) ExchangeRowContent(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) QuickSortRange(col, lo, j);
      lo = i;
    } else {
      if (i < hi) QuickSortRange(col, i, hi);
      hi = j;
    }
  }
}

// Ties go to the columns to the right, up to the last; never to the left.
int TGridSorting::CompareRows(int col, int row1, int row2) const {
  for (;; ++col) {
    const int result = CompareCells(col, row1, row2);
    if (result != 0 || !grid_.SortSettings.Full || col > grid_.ColCount() - 2) return result;
  }
}

// ---------------------------------------------------------------------------
// Comparing and exchanging

int TGridSorting::CompareCells(int ACol, int ARow1, int ARow2) const {
  bool blank1 = false;
  bool blank2 = false;
  int result = 0;
  if (ACol == sortKeyColumn_ && KeyedRow(ARow1) && KeyedRow(ARow2)) {
    return CompareKeyedCells(grid_.SortSettings, SortSign(), sortKeys_[ARow1], sortKeys_[ARow2]);
  } else {
    // Latin-1 texts are compared as UTF-16 copies.
    QVarLengthArray<char16_t, 64> buffer1;
    QVarLengthArray<char16_t, 64> buffer2;
    const QStringView text1 = AsUtf16(rows_.Store.TextView(ACol, ARow1), buffer1);
    const QStringView text2 = AsUtf16(rows_.Store.TextView(ACol, ARow2), buffer2);
    // Read before any handler runs: a check-text handler may write cells.
    blank1 = text1.isEmpty();
    blank2 = text2.isEmpty();
    if (!grid_.SortSettings.AutoFormat) {
      result = CompareTextBytes(text1, text2);
    } else if (grid_.IsCheckCell(ACol, ARow1)) {
      bool state1 = false;
      bool state2 = false;
      grid_.GetCheckState(ACol, ARow1, state1);
      grid_.GetCheckState(ACol, ARow2, state2);
      result = CompareValues(state1, state2);
    } else {
      const TFormatSettings& fs = FormatSettings();
      switch (ClassifyText(text1, fs)) {
        case TTextKind::tkText: result = CompareTextBytes(text1, text2); break;
        case TTextKind::tkNumber: result = CompareNumbers(text1, text2, fs.DecimalSeparator); break;
        case TTextKind::tkDateTime:
          result = CompareValues(ConvertDateTime(text1, fs), ConvertDateTime(text2, fs));
          break;
      }
    }
  }
  if (grid_.SortSettings.IgnoreBlanks && blank1 != blank2) {
    // The value that puts an empty first cell at BlankPos in this direction.
    const int blankFirst = (grid_.SortSettings.BlankPos == blLast ? 1 : -1) * SortSign();
    result = blank1 ? blankFirst : -blankFirst;
  }
  return result;
}

// Reads the sort column's cells of rows first..last into keys, so that each
// text is classified and converted once rather than at every comparison.
// Nothing else runs while a sort compares, so the keys stay true; except
// that a check-text handler is asked at every comparison of a data check
// box and may answer differently each time: with one assigned, the sort
// compares the cells themselves.
bool TGridSorting::BuildSortKeys(int col, int first, int last) {
  if (grid_.OnGetCheckTrue || first > last) return false;
  const TFormatSettings& fs = FormatSettings();
  std::vector<TCellKey> keys(grid_.RowCount());
  for (int r = first; r <= last; ++r) {
    TCellKey& key = keys[r];
    key = MakeTextKey(rows_.Store.TextView(col, r), fs);
    key.CheckBox = grid_.GetCheckState(col, r, key.Checked);
  }
  sortKeys_ = std::move(keys);
  sortKeyColumn_ = col;
  return true;
}

bool TGridSorting::KeyedRow(int row) const { return row >= 0 && row < static_cast<int>(sortKeys_.size()); }

void TGridSorting::DropSortKeys() {
  sortKeyColumn_ = -1;
  sortKeys_.clear();
}

void TGridSorting::ExchangeRowContent(int row1, int row2) {
  if (row1 == row2 || row1 < 0 || row2 < 0) return;
  const bool single = grid_.SortSettings.SingleColumn;
  if (single) {
    rows_.Store.SwapCells(grid_.SortSettings.Column, row1, row2);
  } else {
    rows_.Store.SwapRows(row1, row2);
    rows_.SwapRowHeights(row1, row2);
  }
  // The keys go where the cells they were read from went.
  if (sortKeyColumn_ >= 0 && KeyedRow(row1) && KeyedRow(row2) &&
      (!single || sortKeyColumn_ == grid_.SortSettings.Column))
    std::swap(sortKeys_[row1], sortKeys_[row2]);
}

void TGridSorting::ExchangeRows(int ARow1, int ARow2) {
  ExchangeRowContent(ARow1, ARow2);
  if (grid_.UpdateCount() == 0) grid_.viewport()->update();
}

}  // namespace qbx
