/*
 * Checks TCellGrid::FindCellFirst on a fixed 5 by 5 grid with three fixed columns and one fixed
 * header row. A table of cases sets the current cell, runs one search with a set of TFindOption
 * flags, and checks three things: the hit, with (-1, -1) for none; the current cell afterwards;
 * and the selection, which must shrink to that cell. Further tests check that a search leaves
 * every text as it was, that GoToFound scrolls to the hit and fires OnClick, and that the raw
 * option value 322 matches its named flags.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "grid/CellGrid.h"

using namespace qbx;
using enum TFindOption;

namespace {

// Laid out as the species grid is: three fixed columns (name, code, key)
// under one fixed header row, and two normal columns.
//
//          0 fixed    1 fixed  2 fixed  3        4
//   0      Name       Code     Key      s        Note
//   1      Ostrich    3        112      abc      x12
//   2      Grebe      5        12                Abc
//   3      Ibis       1        12a      12       ab<BR>c
//   4      Hadeda     A        x        x        x
const char* const kCells[5][5] = {
    {"Name", "Code", "Key", "s", "Note"},  {"Ostrich", "3", "112", "abc", "x12"}, {"Grebe", "5", "12", "", "Abc"},
    {"Ibis", "1", "12a", "12", "ab<BR>c"}, {"Hadeda", "A", "x", "x", "x"},
};

class SearchTest : public ::testing::Test {
 protected:
  // kCells is indexed row first, while SetCellText takes the column first.
  void SetUp() override {
    grid.resize(400, 200);
    grid.SetColCount(5);
    grid.SetRowCount(5);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) grid.SetCellText(c, r, QString::fromLatin1(kCells[r][c]));
  }

  TCellGrid grid;
};

struct SearchCase {
  const char* name;
  const char* text;
  TFindOptions options;
  QPoint current;  // current cell before the search
  QPoint found;    // (-1, -1) for a miss
  QPoint after;    // current cell after the search
};

// Points are (column, row). The raw value 322 equals WholeCell | CurrentColumnOnly | GoToFound, as
// a test below checks, so those rows match whole cells of the current column and move to the hit.
// Cases without GoToFound leave the current cell where it was.
const SearchCase kSearchCases[] = {
    // The list loader's lookup: whole cell, current column, go to the hit.
    {"loader finds the whole key, not a longer one", "12", 322, {2, 1}, {2, 2}, {2, 2}},
    {"loader miss leaves the current cell", "13", 322, {2, 1}, {-1, -1}, {2, 1}},
    {"loader ignores letter case", "12A", 322, {2, 1}, {2, 3}, {2, 3}},
    {"anywhere in the cell", "12", CurrentColumnOnly, {2, 1}, {2, 1}, {2, 1}},
    {"at the start of the cell", "12", CurrentColumnOnly | AtStart, {2, 1}, {2, 2}, {2, 1}},
    {"at the start, from the bottom", "12", CurrentColumnOnly | AtStart | Backward, {2, 1}, {2, 3}, {2, 1}},

    {"letter case folded", "ABC", 0, {3, 1}, {3, 1}, {3, 1}},
    {"letter case kept with MatchCase", "Abc", MatchCase, {3, 1}, {4, 2}, {3, 1}},
    {"letter case differs with MatchCase", "ABC", MatchCase, {3, 1}, {-1, -1}, {3, 1}},

    {"empty text finds nothing", "", 0, {3, 1}, {-1, -1}, {3, 1}},
    {"empty text finds no empty cell", "", WholeCell | IncludeFixed, {3, 1}, {-1, -1}, {3, 1}},

    {"header not searched by default", "Key", 0, {3, 1}, {-1, -1}, {3, 1}},
    {"header searched with IncludeFixed", "Key", IncludeFixed, {3, 1}, {2, 0}, {3, 1}},
    {"fixed column searched with IncludeFixed", "hadeda", IncludeFixed, {3, 1}, {0, 4}, {3, 1}},

    {"down the columns first", "12", 0, {3, 1}, {3, 3}, {3, 1}},
    {"across the rows with RowMajor", "12", RowMajor, {3, 1}, {4, 1}, {3, 1}},
    {"backward up the columns", "12", Backward, {3, 1}, {4, 1}, {3, 1}},
    {"backward across the rows", "12", Backward | RowMajor, {3, 1}, {3, 3}, {3, 1}},
    {"backward starts at the bottom-right normal cell", "x", Backward, {3, 1}, {4, 4}, {3, 1}},
    {"only the current row", "ab", CurrentRowOnly, {3, 3}, {4, 3}, {3, 3}},
    {"current row with IncludeFixed covers its fixed cells",
     "ostrich",
     CurrentRowOnly | IncludeFixed,
     {3, 1},
     {0, 1},
     {3, 1}},

    {"markup kept by default", "B\r\nC", 0, {3, 1}, {-1, -1}, {3, 1}},
    {"markup taken out with IgnoreMarkup", "B\r\nC", IgnoreMarkup, {3, 1}, {4, 3}, {3, 1}},
    {"tags are not text with IgnoreMarkup", "<BR>", IgnoreMarkup, {3, 1}, {-1, -1}, {3, 1}},

    {"pattern: any one character", "12?", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 3}, {2, 1}},
    {"pattern: any run of characters", "*2", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 1}, {2, 1}},
    {"pattern: the whole cell must match", "12", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 2}, {2, 1}},
    {"pattern: letter case folded", "12A", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 3}, {2, 1}},
    {"pattern: or, with spaces around it", " 13 ;  x ", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 4}, {2, 1}},
    {"pattern: and", "1* & *a", CurrentColumnOnly | PatternMatch, {2, 1}, {2, 3}, {2, 1}},
    // ((112 or x) and 12) holds nowhere; "112 or (x and 12)" would hold in row 1.
    {"pattern: combined left to right", "112 | x & 12", CurrentColumnOnly | PatternMatch, {2, 1}, {-1, -1}, {2, 1}},
    {"pattern: empty finds nothing", "  ", CurrentColumnOnly | PatternMatch, {2, 1}, {-1, -1}, {2, 1}},
    {"pattern: empty part finds nothing", "13|", CurrentColumnOnly | PatternMatch, {3, 2}, {-1, -1}, {3, 2}},
};

}  // namespace

TEST_F(SearchTest, FindsTheFirstCellInScanOrder) {
  for (const SearchCase& c : kSearchCases) {
    // A one-cell range makes that cell current and shrinks the selection to it, so each case
    // starts from its own cell whatever the previous case left behind.
    grid.SelectCellRange(c.current.x(), c.current.x(), c.current.y(), c.current.y());
    const QPoint found = grid.FindCellFirst(QString::fromLatin1(c.text), c.options);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), c.after) << c.name;
    EXPECT_EQ(grid.Selection(), QRect(c.after, c.after)) << c.name << ": the anchor follows the current cell";
  }
}

TEST_F(SearchTest, SearchingChangesNoCell) {
  // IgnoreMarkup takes tags out for matching only: the cell holding "ab<BR>c" still reads so
  // afterwards, even though GoToFound moved to it.
  grid.FindCellFirst(QStringLiteral("ab"), IgnoreMarkup | GoToFound);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.GetCellText(c, r), QString::fromLatin1(kCells[r][c]));
}

TEST_F(SearchTest, GoToFoundIsAUsersMove) {
  // The grid is 200 pixels high, so row 150 lies far below the visible rows, and reaching it takes
  // a scroll.
  grid.SetRowCount(200);
  grid.SetCellText(4, 150, QStringLiteral("far"));
  int clicks = 0;
  grid.OnClick = [&clicks](TCellGrid*) { ++clicks; };
  grid.show();
  // The check below treats a non-empty CellRect for row 150 as the sign that the view scrolled
  // there.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // A 2 by 2 selection, columns 3 to 4 and rows 1 to 2, which the jump must shrink to the single
  // hit cell.
  grid.SelectCellRange(3, 4, 1, 2);

  EXPECT_EQ(grid.FindCellFirst(QStringLiteral("far"), GoToFound), QPoint(4, 150));
  EXPECT_EQ(grid.Selection(), QRect(4, 150, 1, 1));
  EXPECT_FALSE(grid.CellRect(4, 150).isEmpty()) << "the view scrolls to the hit";
  EXPECT_GE(clicks, 1) << "the grid's click processing runs";

  // Finding the cell that is current already moves nothing.
  clicks = 0;
  // FirstVisibleRow is kept so the test can show that the view does not scroll either.
  const int top = grid.FirstVisibleRow();
  EXPECT_EQ(grid.FindCellFirst(QStringLiteral("far"), GoToFound), QPoint(4, 150));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid.FirstVisibleRow(), top);
}

TEST_F(SearchTest, OptionValuesAreThoseOfTheStoredSet) {
  // The raw stored value 322 must give exactly these three options.
  EXPECT_EQ(TFindOptions(322), WholeCell | CurrentColumnOnly | GoToFound);
  // Every listed option must be contained in the set built from 0xFFFF.
  const TFindOptions all = 0xFFFF;
  for (TFindOption o : {MatchCase, WholeCell, PatternMatch, RowMajor, AtStart, CurrentRowOnly, CurrentColumnOnly,
                        IncludeFixed, GoToFound, IgnoreMarkup, Backward, IncludeHidden})
    EXPECT_TRUE(all.Contains(o));
  EXPECT_FALSE(TFindOptions(322).Contains(MatchCase));
}
