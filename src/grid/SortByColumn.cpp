// The sort by one column that the application asks for, and the order it
// would give some rows without moving them.

#include <algorithm>
#include <vector>

#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/Sorting.h"

namespace qbx {

// The adjacent-swap sort keeps equal rows in order, so wherever the
// comparison is a consistent ordering its result is the one order a stable
// sort gives. The comparison's kind follows the first cell, so it is
// consistent when every cell of the column is of one kind and, for numbers,
// every one reads: then each cell stands for one value and the sort runs in
// n log n. Any other column returns false and is sorted by adjacent swaps.
bool TGridSorting::SortStableWhereSafe(int col, int first, int last, int sign) {
  if (sortKeyColumn_ != col || grid_.SortSettings.SingleColumn) return false;
  if (!OneConsistentKind(std::span(sortKeys_).subspan(first, last - first + 1))) return false;

  std::vector<int> order(last - first + 1);
  for (int i = 0; i < static_cast<int>(order.size()); ++i) order[i] = first + i;
  // a goes before b when comparing a with b gives the opposite of the sign:
  // the adjacent-swap sort's test with the two rows the other way round.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return CompareCells(col, a, b) == -sign; });

  ApplyRowOrder(first, order);
  return true;
}

// Whether every key is of the first one's kind and, for numbers, reads.
bool TGridSorting::OneConsistentKind(std::span<const TCellKey> keys) const {
  if (keys.empty()) return true;
  enum class TKind { Text, Number, DateTime, CheckBox };
  auto kindOf = [this](const TCellKey& key) {
    if (!grid_.SortSettings.AutoFormat) return TKind::Text;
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

std::vector<int> TGridSorting::RowsInSortOrder(int ACol, std::vector<int> rows) const {
  // Rows that compare equal keep their places in the grid.
  std::sort(rows.begin(), rows.end());
  const int first = grid_.FixedRows();
  const int last = grid_.RowCount() - grid_.FixedFooters() - 1;
  if (grid_.RowCount() < 2 || last - first < 1) return rows;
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
    key = MakeTextKey(rows_.Store.TextView(ACol, r), fs);
    key.CheckBox = grid_.GetCheckState(ACol, r, key.Checked);
  }
  // As the sort compares: by the keys, or by the cells themselves when a
  // check-text handler may answer differently at every question.
  auto compare = [&](int a, int b) {
    if (grid_.OnGetCheckTrue) return CompareCells(ACol, a, b);
    return CompareKeyedCells(grid_.SortSettings, sign, keys[a - first], keys[b - first]);
  };
  if (!grid_.OnGetCheckTrue && !grid_.SortSettings.SingleColumn && OneConsistentKind(keys)) {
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

std::vector<int> TGridSorting::RowsInKeyOrder(int ACol, std::vector<int> rows) const {
  // A check-text handler may answer differently at every question: then
  // the sort's own order is the best there is.
  if (grid_.OnGetCheckTrue) return RowsInSortOrder(ACol, std::move(rows));
  const int sign = SortSign();
  const TFormatSettings& fs = FormatSettings();
  struct TItem {
    int Row;
    int Rank;  // the kind of value; within one kind the comparison is consistent
    TCellKey Key;
  };
  std::vector<TItem> items;
  items.reserve(rows.size());
  for (const int r : rows) {
    TItem item{r, 0, MakeTextKey(rows_.Store.TextView(ACol, r), fs)};
    item.Key.CheckBox = grid_.GetCheckState(ACol, r, item.Key.Checked);
    if (!grid_.SortSettings.AutoFormat) item.Rank = 3;
    else if (item.Key.CheckBox) item.Rank = 2;
    else if (item.Key.Kind == TTextKind::tkNumber) item.Rank = item.Key.NumberConverted ? 0 : 4;
    else if (item.Key.Kind == TTextKind::tkDateTime) item.Rank = 1;
    else item.Rank = 3;
    items.push_back(item);
  }
  std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
    if (a.Rank != b.Rank) return a.Rank < b.Rank;
    if (const int c = CompareKeyedCells(grid_.SortSettings, sign, a.Key, b.Key); c != 0) return c == -sign;
    if (const int c = QAnyStringView::compare(rows_.Store.TextView(ACol, a.Row), rows_.Store.TextView(ACol, b.Row));
        c != 0)
      return c < 0;
    return a.Row < b.Row;
  });
  for (std::size_t i = 0; i < items.size(); ++i) rows[i] = items[i].Row;
  return rows;
}

// Puts what row order[i] held at row first + i, with one exchange per
// misplaced row, so that cell records, heights and keys go along as
// exchanges take them.
void TGridSorting::ApplyRowOrder(int first, const std::vector<int>& order) {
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

void TGridSorting::SortRowsByColumn(int ACol) {
  if (grid_.RowCount() < 2) return;
  const int sign = SortSign();
  // Positions are plain ints: grids above 65,535 rows sort like any other.
  const int first = grid_.FixedRows();
  const int last = grid_.RowCount() - grid_.FixedFooters() - 1;
  if (last - first < 1) return;
  try {
    BuildSortKeys(ACol, first, last);
    if (!SortStableWhereSafe(ACol, first, last, sign)) AdjacentSwapSort(ACol, first, last, sign);
  } catch (...) {
    DropSortKeys();
    throw;
  }
  DropSortKeys();
  rows_.RowsMoved();
  grid_.viewport()->update();
}

// Where the comparison is a consistent ordering every pass settles at least
// one more row at the end, so there are never more passes than rows. A
// column whose cells contradict each other needs that limit: the kind
// follows the first cell, so "10" goes after "9a" as a number and "9a" after
// "10" as text, and the two would change places forever.
void TGridSorting::AdjacentSwapSort(int col, int first, int last, int sign) {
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
