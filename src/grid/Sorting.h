#pragma once
// Sorting the grid's rows, behind TCellGrid: the header click, the quick
// sort it runs, the adjacent-swap sort the application asks for, and the
// cell comparison both share. It works the grid through its public
// operations and events; rows move through the cell store and the row
// heights the grid hands it.

#include <QPoint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "grid/CellCompare.h"

namespace qbx {

class TCellGrid;
class TCellStore;
class TSortSettings;

class TGridSorting {
 public:
  // The grid's rows beyond its public operations: where the cells are
  // kept, how two rows' heights change places without a repaint, and what
  // follows a sort that moved rows (the scroll bars).
  struct TRowAccess {
    TCellStore& Store;
    std::function<void(int row1, int row2)> SwapRowHeights;
    std::function<void(int first, const std::vector<int>& order)> PermuteRowHeights;
    std::function<void()> RowsMoved;
  };

  TGridSorting(TCellGrid& grid, TRowAccess rows);
  TGridSorting(const TGridSorting&) = delete;
  TGridSorting& operator=(const TGridSorting&) = delete;

  // The header click: the press is remembered with the column widths as
  // they were, and the release sorts when both were on the sort row and no
  // border was dragged in between.
  void RememberPress(const QPoint& pos, unsigned colWidthsVersion);
  void HeaderClickRelease(const QPoint& pos, unsigned colWidthsVersion);

  // TCellGrid's sorting operations.
  void SortRowsByColumn(int col);
  std::vector<int> RowsInSortOrder(int col, std::vector<int> rows) const;
  std::vector<int> RowsInKeyOrder(int col, std::vector<int> rows) const;
  void ExchangeRows(int row1, int row2);
  int CompareCells(int col, int row1, int row2) const;

 private:
  // A column's cells as the header-click sort reads them.
  struct TSortColumn {
    bool Read = false;
    std::vector<TCellKey> Keys;  // by row; empty once ranked
    std::vector<int> Ranks;      // by row, when the keys are consistent
  };

  void SortAllRows();
  void SortByRowNumbers(int rowCount, const std::function<void()>& finish);
  void SortThroughScratchRows(int rowCount, const std::function<void()>& finish);
  void ReadSortColumn(int c, int first, int last, int sign, TSortColumn& column) const;
  void QuickSortRange(int col, int lo, int hi);
  void SortOrder(int col, int first, int last, std::vector<int>& at);
  void MoveRowsInto(int first, int last, const std::vector<int>& at);
  void ApplyRowOrder(int first, const std::vector<int>& order);
  int CompareRows(int col, int row1, int row2) const;
  void ExchangeRowContent(int row1, int row2);
  bool SortStableWhereSafe(int col, int first, int last, int sign);
  bool OneConsistentKind(std::span<const TCellKey> keys) const;
  bool OrderWithoutTies(int col, int first, int last, std::vector<int>& at, const std::vector<int>& ranks,
                        const std::function<const std::vector<int>&(int)>& columnRanks);
  struct TTieScratch;
  bool OrderTiedByKeys(int c, int begin, int end, int sign, std::vector<int>& order,
                       std::vector<std::pair<int, int>>& stillTied, TTieScratch& scratch) const;
  std::vector<int> KeyRanks(const std::vector<TCellKey>& keys, int first, int last, int sign) const;
  // The ranks KeyRanks would give column col's keys when every cell of
  // rows first..last is a whole number of at most nine digits, maybe after
  // a '-', without a check box; read without making the keys, which for a
  // million rows are 32 MB. False for any other column.
  bool WholeNumberColumnRanks(int col, int first, int last, std::vector<int>& ranks) const;
  void AdjacentSwapSort(int col, int first, int last, int sign);
  bool BuildSortKeys(int col, int first, int last);
  void DropSortKeys();
  bool KeyedRow(int row) const;
  int SortSign() const;
  // Two cells by their keys, with empty cells put where IgnoreBlanks says.
  static int CompareKeyedCells(const TSortSettings& settings, int sign, const TCellKey& a, const TCellKey& b);

  TCellGrid& grid_;
  TRowAccess rows_;
  int pressRow_ = -1;                // row under the last press, -1 outside the cells
  unsigned pressWidthsVersion_ = 0;  // column widths as they were at that press
  int sortPivotRow_ = -1;            // scratch row holding the quick sort's pivot
  // While a sort runs: the sort column's cells read once, indexed by row and
  // moved along with the rows.
  std::vector<TCellKey> sortKeys_;
  int sortKeyColumn_ = -1;
};

}  // namespace qbx
