// Sorting the grid's rows: the header click, the quick sort it runs, the
// adjacent-swap sort the application asks for, and the cell comparison both
// share.

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "grid/CellCompare.h"
#include "grid/CellGrid.h"
#include "grid/GridError.h"

namespace qbx {
namespace {

// Two cells by their keys, with empty cells put where IgnoreBlanks says.
int CompareKeyedCells(const TSortSettings& settings, int sign, const TCellKey& a, const TCellKey& b) {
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

// The grid's quick sort (QuickSortRange) run on row numbers instead of rows:
// at[p] is the row now at position p, and compare(a, b) compares the rows'
// unchanging content. Every decision and exchange is the one the sort makes
// on the rows themselves, so at ends in the order it would leave them in.
template <class Compare>
void QuickSortOrder(std::vector<int>& at, int lo, int hi, int sign, const Compare& compare) {
  while (lo < hi) {
    const int pivot = at[lo + (hi - lo) / 2];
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

int TCellGrid::SortSign() const { return SortSettings.Direction == sdAscending ? 1 : -1; }

// ---------------------------------------------------------------------------
// The header click

void TCellGrid::RememberPress(const QPoint& pos) {
  int col = -1;
  int row = -1;
  pressRow_ = MouseToCell(pos, col, row) ? row : -1;
  pressWidthsVersion_ = ColWidthsVersion();
}

// Runs on release of the left button, after the grid's own release handling.
void TCellGrid::HeaderClickRelease(const QPoint& pos) {
  const int pressRow = std::exchange(pressRow_, -1);
  // A press and release that dragged a column border only sized a column.
  if (pressWidthsVersion_ != ColWidthsVersion()) return;
  int col = -1;
  int row = -1;
  if (!MouseToCell(pos, col, row)) return;
  if (col < FixedCols() && !SortSettings.FixedCols) return;
  // Near a column border the user meant the border, not the header.
  if (row == 0 && (Options & goColSizing)) {
    const QRect r = CellRect(col, row);
    if (pos.x() - r.left() < 4 || r.left() + r.width() - pos.x() < 4) return;
  }
  const int sortRow = SortSettings.Row();
  if (row != sortRow || pressRow != sortRow || FixedRows() <= 0 || !SortSettings.Show || RowCount() <= 2) return;
  bool doSort = true;
  if (OnCanSort) OnCanSort(this, col, doSort);
  if (!doSort) return;

  // An open editor belongs to a cell that is about to move.
  CloseEditor();
  if (col == SortSettings.Column) {
    SortSettings.Direction = SortSettings.Direction == sdAscending ? sdDescending : sdAscending;
  } else {
    SortSettings.Direction = sdAscending;
    SortSettings.Column = col;
  }
  SortAllRows();
  if (OnClickSort) OnClickSort(this, SortSettings.Column);
}

// ---------------------------------------------------------------------------
// The header-click sort

void TCellGrid::SortAllRows() {
  const int rowCount = RowCount();
  const bool keepColumn0 = SortSettings.NormalCellsOnly && FixedCols() > 0;
  QStringList column0;
  if (keepColumn0)
    for (int r = 0; r < rowCount; ++r) column0 << GetCellText(0, r);

  BeginUpdate();
  if (!OnGetCheckTrue && !SortSettings.SingleColumn) {
    // Nothing outside the grid is asked while it compares, so no one sees
    // the rows in between: the sort runs on row numbers and the rows move
    // once, at the end.
    const int first = FixedRows();
    const int last = rowCount - FixedFooters() - 1;
    std::vector<int> at(std::max(rowCount, 0));
    for (int r = 0; r < rowCount; ++r) at[r] = r;
    try {
      if (first < last) SortOrder(SortSettings.Column, first, last, at);
    } catch (...) {
      // Whatever the sort had done stays done, as when it moves rows.
      MoveRowsInto(first, last, at);
      if (keepColumn0)
        for (int r = 0; r < rowCount; ++r) Store().SetText(0, r, column0[r]);
      EndUpdate();
      throw;
    }
    MoveRowsInto(first, last, at);
    if (keepColumn0)
      for (int r = 0; r < rowCount; ++r) Store().SetText(0, r, column0[r]);
    EndUpdate();
    return;
  }

  // Three scratch rows go below the last row; the second holds the pivot.
  // The store keeps cells written beyond the row count, so whatever lies
  // where the scratch rows go is set aside and put back afterwards.
  TCellStore::TRow beyond[3];
  for (int k = 0; k < 3; ++k) beyond[k] = Store().TakeRow(rowCount + k);
  sortPivotRow_ = rowCount + 1;

  // Runs however the sort ends, also when an event handler throws: the
  // pivot's borrowed records are let go before anything else touches them.
  auto cleanUp = [&] {
    DropSortKeys();
    Store().DetachRow(sortPivotRow_);
    sortPivotRow_ = -1;
    for (int k = 0; k < 3; ++k) Store().PutRow(rowCount + k, std::move(beyond[k]));
    SetRowCount(rowCount);
    if (keepColumn0)
      for (int r = 0; r < rowCount; ++r) Store().SetText(0, r, column0[r]);
    EndUpdate();
  };
  try {
    SetRowCount(rowCount + 3);
    const int last = RowCount() - FixedFooters() - 4;
    BuildSortKeys(SortSettings.Column, FixedRows(), last);
    QuickSortRange(SortSettings.Column, FixedRows(), last);
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

// The header-click order of rows first..last into at, with the ties broken
// on the columns to the right as CompareRows does. Each column's keys are
// read the first time a comparison needs them.
void TCellGrid::SortOrder(int col, int first, int last, std::vector<int>& at) {
  const int sign = SortSign();
  const TFormatSettings& fs = FormatSettings();
  const int colCount = std::max(ColCount(), col + 1);
  std::vector<std::vector<TCellKey>> keys(colCount);
  auto keysOf = [&](int c) -> const std::vector<TCellKey>& {
    std::vector<TCellKey>& k = keys[c];
    if (k.empty()) {
      k.resize(last + 1);
      for (int r = first; r <= last; ++r) {
        k[r] = MakeTextKey(Store().TextView(c, r), fs);
        k[r].CheckBox = GetCheckState(c, r, k[r].Checked);
      }
    }
    return k;
  };
  const bool full = SortSettings.Full;
  auto compare = [&](int a, int b) {
    // A row against itself (the pivot's own row) ties on every column.
    if (a == b) return 0;
    for (int c = col;; ++c) {
      const std::vector<TCellKey>& k = keysOf(c);
      const int result = CompareKeyedCells(SortSettings, sign, k[a], k[b]);
      if (result != 0 || !full || c > colCount - 2) return result;
    }
  };
  QuickSortOrder(at, first, last, sign, compare);
}

// Moves the rows so that position p holds what row at[p] held, with one
// exchange per misplaced row, so that records and heights go along.
void TCellGrid::MoveRowsInto(int first, int last, const std::vector<int>& at) {
  const int n = last - first + 1;
  if (n < 2) return;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = at[first + i];
  ApplyRowOrder(first, order);
}

// A quick sort on rows: the middle row is copied into the pivot row, so
// exchanges never disturb the value being compared against. The smaller part
// is sorted by recursion and the larger by the loop, which keeps the stack
// shallow on any input; the parts are disjoint and each takes a fresh pivot,
// so the order they are sorted in does not change the outcome.
void TCellGrid::QuickSortRange(int col, int lo, int hi) {
  const int sign = SortSign();
  const int pivot = sortPivotRow_;
  while (lo < hi) {
    const int middle = lo + (hi - lo) / 2;
    Store().ShareRow(middle, pivot);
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
int TCellGrid::CompareRows(int col, int row1, int row2) const {
  for (;; ++col) {
    const int result = CompareCells(col, row1, row2);
    if (result != 0 || !SortSettings.Full || col > ColCount() - 2) return result;
  }
}

// ---------------------------------------------------------------------------
// Comparing and exchanging

int TCellGrid::CompareCells(int ACol, int ARow1, int ARow2) const {
  bool blank1 = false;
  bool blank2 = false;
  int result = 0;
  if (ACol == sortKeyColumn_ && KeyedRow(ARow1) && KeyedRow(ARow2)) {
    return CompareKeyedCells(SortSettings, SortSign(), sortKeys_[ARow1], sortKeys_[ARow2]);
  } else {
    const QStringView text1 = Store().TextView(ACol, ARow1);
    const QStringView text2 = Store().TextView(ACol, ARow2);
    // Read before any handler runs: a check-text handler may write cells.
    blank1 = text1.isEmpty();
    blank2 = text2.isEmpty();
    if (!SortSettings.AutoFormat) {
      result = CompareTextBytes(text1, text2);
    } else if (IsCheckCell(ACol, ARow1)) {
      bool state1 = false;
      bool state2 = false;
      GetCheckState(ACol, ARow1, state1);
      GetCheckState(ACol, ARow2, state2);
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
  if (SortSettings.IgnoreBlanks && blank1 != blank2) {
    // The value that puts an empty first cell at BlankPos in this direction.
    const int blankFirst = (SortSettings.BlankPos == blLast ? 1 : -1) * SortSign();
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
bool TCellGrid::BuildSortKeys(int col, int first, int last) {
  if (OnGetCheckTrue || first > last) return false;
  const TFormatSettings& fs = FormatSettings();
  std::vector<TCellKey> keys(RowCount());
  for (int r = first; r <= last; ++r) {
    TCellKey& key = keys[r];
    key = MakeTextKey(Store().TextView(col, r), fs);
    key.CheckBox = GetCheckState(col, r, key.Checked);
  }
  sortKeys_ = std::move(keys);
  sortKeyColumn_ = col;
  return true;
}

bool TCellGrid::KeyedRow(int row) const { return row >= 0 && row < static_cast<int>(sortKeys_.size()); }

void TCellGrid::DropSortKeys() {
  sortKeyColumn_ = -1;
  sortKeys_.clear();
}

void TCellGrid::ExchangeRowContent(int row1, int row2) {
  if (row1 == row2 || row1 < 0 || row2 < 0) return;
  const bool single = SortSettings.SingleColumn;
  if (single) {
    Store().SwapCells(SortSettings.Column, row1, row2);
  } else {
    Store().SwapRows(row1, row2);
    SwapRowHeights(row1, row2);
  }
  // The keys go where the cells they were read from went.
  if (sortKeyColumn_ >= 0 && KeyedRow(row1) && KeyedRow(row2) && (!single || sortKeyColumn_ == SortSettings.Column))
    std::swap(sortKeys_[row1], sortKeys_[row2]);
}

void TCellGrid::ExchangeRows(int ARow1, int ARow2) {
  ExchangeRowContent(ARow1, ARow2);
  if (UpdateCount() == 0) viewport()->update();
}

// ---------------------------------------------------------------------------
// The sort by one column on request

// The adjacent-swap sort keeps equal rows in order, so wherever the
// comparison is a consistent ordering its result is the one order a stable
// sort gives. The comparison's kind follows the first cell, so it is
// consistent when every cell of the column is of one kind and, for numbers,
// every one reads: then each cell stands for one value and the sort runs in
// n log n. Any other column returns false and is sorted by adjacent swaps.
bool TCellGrid::SortStableWhereSafe(int col, int first, int last, int sign) {
  if (sortKeyColumn_ != col || SortSettings.SingleColumn) return false;
  if (!OneConsistentKind(std::span(sortKeys_).subspan(first, last - first + 1))) return false;

  std::vector<int> order(last - first + 1);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) order[i] = first + i;
  // a goes before b when comparing a with b gives the opposite of the sign:
  // the adjacent-swap sort's test with the two rows the other way round.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return CompareCells(col, a, b) == -sign; });

  ApplyRowOrder(first, order);
  return true;
}

// Whether every key is of the first one's kind and, for numbers, reads.
bool TCellGrid::OneConsistentKind(std::span<const TCellKey> keys) const {
  if (keys.empty()) return true;
  enum class TKind { Text, Number, DateTime, CheckBox };
  auto kindOf = [this](const TCellKey& key) {
    if (!SortSettings.AutoFormat) return TKind::Text;
    if (key.CheckBox) return TKind::CheckBox;
    switch (key.Kind) {
      case TTextKind::tkNumber: return TKind::Number;
      case TTextKind::tkDateTime: return TKind::DateTime;
      case TTextKind::tkText: break;
    }
    return TKind::Text;
  };
  const TKind kind = kindOf(keys.front());
  return std::all_of(keys.begin(), keys.end(), [&](const TCellKey& key) {
    return kindOf(key) == kind && (kind != TKind::Number || key.NumberConverted);
  });
}

std::vector<int> TCellGrid::RowsInSortOrder(int ACol, std::vector<int> rows) const {
  // Rows that compare equal keep their places in the grid.
  std::sort(rows.begin(), rows.end());
  const int first = FixedRows();
  const int last = RowCount() - FixedFooters() - 1;
  if (RowCount() < 2 || last - first < 1) return rows;
  // Rows the sort never moves (fixed rows, footers) stay before and after.
  const auto from = std::lower_bound(rows.begin(), rows.end(), first);
  const auto to = std::upper_bound(from, rows.end(), last);
  if (from == to) return rows;

  // The sort chooses between its two ways by looking at every cell of the
  // column, not only at the rows asked about: a column of mixed kinds is
  // sorted by adjacent swaps even where the rows asked about are all numbers,
  // and adjacent swaps on such a column leave an order no sort of those rows
  // alone would give. So the choice is made over the whole column here too.
  const int sign = SortSign();
  const TFormatSettings& fs = FormatSettings();
  std::vector<TCellKey> keys(last - first + 1);
  for (int r = first; r <= last; ++r) {
    TCellKey& key = keys[r - first];
    key = MakeTextKey(Store().TextView(ACol, r), fs);
    key.CheckBox = GetCheckState(ACol, r, key.Checked);
  }
  // As the sort compares: by the keys, or by the cells themselves when a
  // check-text handler may answer differently at every question.
  auto compare = [&](int a, int b) {
    if (OnGetCheckTrue) return CompareCells(ACol, a, b);
    return CompareKeyedCells(SortSettings, sign, keys[a - first], keys[b - first]);
  };
  if (!OnGetCheckTrue && !SortSettings.SingleColumn && OneConsistentKind(keys)) {
    // A consistent ordering: the rows' order among themselves is the same
    // whether the other rows take part or not.
    std::stable_sort(from, to, [&](int a, int b) { return compare(a, b) == -sign; });
    return rows;
  }
  // Adjacent swaps on the whole column's row numbers, as AdjacentSwapSort
  // makes them on the rows, then the rows asked about in the order reached.
  std::vector<int> at(keys.size());
  for (int i = 0; i < static_cast<int>(at.size()); ++i) at[i] = first + i;
  bool exchanged = true;
  for (std::size_t passes = at.size(); exchanged && passes > 0; --passes) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
      if (compare(at[i], at[i + 1]) == sign) {
        std::swap(at[i], at[i + 1]);
        exchanged = true;
      }
    }
  }
  std::vector<int> asked(at.size(), 0);  // a row asked about twice comes out twice
  for (auto it = from; it != to; ++it) ++asked[*it - first];
  auto out = from;
  for (const int r : at)
    for (int n = asked[r - first]; n > 0; --n) *out++ = r;
  return rows;
}

// Puts what row order[i] held at row first + i, with one exchange per
// misplaced row, so that cell records, heights and keys go along as
// exchanges take them.
void TCellGrid::ApplyRowOrder(int first, const std::vector<int>& order) {
  const int n = static_cast<int>(order.size());
  std::vector<int> at(n);   // at[i]: original index of the row now at first + i
  std::vector<int> pos(n);  // pos[k]: where original row first + k is now
  for (int i = 0; i < n; ++i) at[i] = pos[i] = i;
  for (int i = 0; i < n; ++i) {
    const int wanted = order[i] - first;
    const int from = pos[wanted];
    if (from == i) continue;
    ExchangeRowContent(first + i, first + from);
    pos[at[i]] = from;
    at[from] = at[i];
    at[i] = wanted;
    pos[wanted] = i;
  }
}

void TCellGrid::SortRowsByColumn(int ACol) {
  if (RowCount() < 2) return;
  const int sign = SortSign();
  // Positions are plain ints: grids above 65,535 rows sort like any other.
  const int first = FixedRows();
  const int last = RowCount() - FixedFooters() - 1;
  if (last - first < 1) return;
  try {
    BuildSortKeys(ACol, first, last);
    if (!SortStableWhereSafe(ACol, first, last, sign)) AdjacentSwapSort(ACol, first, last, sign);
  } catch (...) {
    DropSortKeys();
    throw;
  }
  DropSortKeys();
  UpdateScrollBars();
  viewport()->update();
}

// Where the comparison is a consistent ordering every pass settles at least
// one more row at the end, so there are never more passes than rows. A
// column whose cells contradict each other needs that limit: the kind
// follows the first cell, so "10" goes after "9a" as a number and "9a" after
// "10" as text, and the two would change places forever.
void TCellGrid::AdjacentSwapSort(int col, int first, int last, int sign) {
  bool exchanged = true;
  for (int passes = last - first + 1; exchanged && passes > 0; --passes) {
    exchanged = false;
    for (int i = first; i < last; ++i) {
      if (CompareCells(col, i, i + 1) == sign) {
        ExchangeRowContent(i, i + 1);
        exchanged = true;
      }
    }
  }
}

}  // namespace qbx
