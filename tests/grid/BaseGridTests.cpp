/*
 * Tests TCellGrid's bookkeeping and geometry: how row and column counts limit the fixed counts,
 * the defaults of a new grid, texts and cell records kept apart from the counts, clearing and
 * column removal, remembered column widths, and how scrolling, selection and ScrollCellIntoView
 * move the view. The GridTest fixture builds a 400 by 200 grid of 10 columns and 100 rows with 3
 * fixed columns and 1 fixed row. It collects each range the grid passes to OnCellsChanged in
 * changes, so a test can check which cells the grid reported after an edit.
 */
#include <gtest/gtest.h>

#include "grid/CellGrid.h"

using namespace qbx;

namespace {

// A grid laid out like the species list: three fixed columns, one fixed row.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(400, 200);
    // The counts are set before the fixed counts because a count at or below a fixed count lowers
    // that fixed count; setting the fixed counts first could leave them lower than asked.
    grid.SetColCount(10);
    grid.SetRowCount(100);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(18);
    // Each reported range is in cell coordinates (left column and top row to right column and
    // bottom row), not pixels; the clearing tests read the last one.
    grid.OnCellsChanged = [this](TCellGrid*, const QRect& r) { changes.push_back(r); };
  }
  // Gives each cell the text "col:row", for example "3:2" for column 3, row 2, so a later check
  // can tell which cell a text came from.
  void Fill() {
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int c = 0; c < grid.ColCount(); ++c) grid.SetCellText(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
  }

  TCellGrid grid;
  std::vector<QRect> changes;
};

}  // namespace

// The rule the cases show: a count below 1 is stored as 1, and a fixed count is kept below its
// count. For "equal to fixed lowers fixed", 1 row against 1 fixed row leaves 0 fixed rows, and 3
// columns against 3 fixed columns leaves 2 fixed columns.
TEST(GridCounts, CountRulesLowerFixedCounts) {
  struct Case {
    const char* name;
    int rows;
    int cols;
    int wantRows, wantCols, wantFixedRows, wantFixedCols;
  } cases[] = {
      {"zero stores one", 0, -5, 1, 1, 0, 0},
      {"equal to fixed lowers fixed", 1, 3, 1, 3, 0, 2},
      {"above fixed keeps fixed", 10, 10, 10, 10, 1, 3},
  };
  for (const Case& c : cases) {
    TCellGrid grid;
    // Counts of 10 come first so that 3 fixed columns and 1 fixed row are taken as given before
    // the count under test is set.
    grid.SetColCount(10);
    grid.SetRowCount(10);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    grid.SetRowCount(c.rows);
    grid.SetColCount(c.cols);
    EXPECT_EQ(grid.RowCount(), c.wantRows) << c.name;
    EXPECT_EQ(grid.ColCount(), c.wantCols) << c.name;
    EXPECT_EQ(grid.FixedRows(), c.wantFixedRows) << c.name;
    EXPECT_EQ(grid.FixedCols(), c.wantFixedCols) << c.name;
  }
}

TEST_F(GridTest, NewGridDefaults) {
  TCellGrid fresh;
  EXPECT_EQ(fresh.DefaultRowHeight(), 21);
  EXPECT_EQ(fresh.CheckedText(), QStringLiteral("Y"));
  EXPECT_EQ(fresh.UncheckedText(), QStringLiteral("N"));
  EXPECT_EQ(fresh.VAlignment, vtaTop);
  EXPECT_TRUE(fresh.FieldSeparator.isNull());
  EXPECT_TRUE(fresh.FixedCellsInFiles);
  EXPECT_EQ(fresh.FloatFormat, QStringLiteral("%.2f"));
}

TEST_F(GridTest, TextBeyondTheCountsIsKeptAndShowsWhenTheyGrow) {
  grid.SetCellText(12, 3, QStringLiteral("far"));
  EXPECT_EQ(grid.GetCellText(12, 3), QStringLiteral("far"));
  grid.SetColCount(13);
  EXPECT_EQ(grid.GetCellText(12, 3), QStringLiteral("far"));
  grid.SetColCount(5);  // lowering a count erases nothing
  grid.SetColCount(13);
  EXPECT_EQ(grid.GetCellText(12, 3), QStringLiteral("far"));
  // A cell past both counts that was never written reads as an empty QString.
  EXPECT_EQ(grid.GetCellText(50, 500), QString());
}

TEST_F(GridTest, AttachCellGraphicGivesAFreshRecordAndKeepsTheText) {
  EXPECT_EQ(grid.GetCellType(4, 2), ctEmpty);
  EXPECT_EQ(grid.GetCellGraphic(4, 2), nullptr);
  grid.SetCellText(4, 2, QStringLiteral("kept"));
  TCellGraphic* g = grid.AttachCellGraphic(4, 2);
  EXPECT_EQ(g->CellType, ctNone);
  EXPECT_FALSE(g->CellCreated);
  EXPECT_FALSE(g->CellBoolean);
  g->CellBoolean = true;
  // A second attach replaces the record with a fresh one, as the cleared CellBoolean shows, and
  // GetCellGraphic returns that new record, while the text is kept.
  TCellGraphic* again = grid.AttachCellGraphic(4, 2);
  EXPECT_FALSE(again->CellBoolean);
  EXPECT_EQ(grid.GetCellGraphic(4, 2), again);
  EXPECT_EQ(grid.GetCellText(4, 2), QStringLiteral("kept"));

  const TCellProperties* p = grid.GetCellProperties(4, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OwnerGrid, &grid);
  EXPECT_EQ(p->OwnerCol, 4);
  EXPECT_EQ(p->OwnerRow, 2);
  EXPECT_EQ(p->BrushColor, 0x1FFFFFFFu);
  EXPECT_EQ(p->FontColor, 0x1FFFFFFFu);
  EXPECT_EQ(p->CellSpanX, -1);
  EXPECT_EQ(p->CellSpanY, -1);
  EXPECT_TRUE(p->IsBaseCell);
  EXPECT_FALSE(p->ReadOnly);

  // An empty cell holds a record without getting any text.
  grid.AttachCellGraphic(5, 5);
  // A record alone turns the type from ctEmpty to ctNone, so GetCellType tells an untouched cell
  // from one that holds a record.
  EXPECT_EQ(grid.GetCellType(5, 5), ctNone);
  EXPECT_EQ(grid.GetCellText(5, 5), QString());
}

// Clearing drops the check cell too: GetCheckState returns false once no record is left. Counts,
// fixed counts and widths survive, and the whole grid, from (0,0) to (9,99), is reported as one
// change.
TEST_F(GridTest, ClearAllCellsDropsTextsAndRecordsButKeepsCountsAndWidths) {
  Fill();
  grid.AddCheckCell(3, 1, true, false);
  grid.SetColWidths(4, 77);
  grid.ClearAllCells();
  EXPECT_EQ(grid.GetCellText(0, 0), QString());
  EXPECT_EQ(grid.GetCellText(9, 99), QString());
  EXPECT_EQ(grid.GetCellType(3, 1), ctEmpty);
  bool state = false;
  EXPECT_FALSE(grid.GetCheckState(3, 1, state));
  EXPECT_EQ(grid.RowCount(), 100);
  EXPECT_EQ(grid.ColCount(), 10);
  EXPECT_EQ(grid.FixedCols(), 3);
  EXPECT_EQ(grid.ColWidths(4), 77);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), QRect(QPoint(0, 0), QPoint(9, 99)));
}

TEST_F(GridTest, ClearCellRangeClearsOnlyTheRectangle) {
  Fill();
  // The arguments are left column, top row, right column and bottom row, both ends included, so
  // the untouched neighbours (3,2) and (1,3) mark the edges.
  grid.ClearCellRange(1, 1, 2, 2);
  EXPECT_EQ(grid.GetCellText(1, 1), QString());
  EXPECT_EQ(grid.GetCellText(2, 2), QString());
  EXPECT_EQ(grid.GetCellText(3, 2), QStringLiteral("3:2"));
  EXPECT_EQ(grid.GetCellText(1, 3), QStringLiteral("1:3"));
  EXPECT_EQ(changes.back(), QRect(QPoint(1, 1), QPoint(2, 2)));
}

// Each remaining column takes the text and width of the column count places to its right. The
// reported range runs from col to col + count over rows 0 to 3; for "two in the middle", that is
// (4,0) to (6,3).
TEST_F(GridTest, RemoveColumnsShiftsTextsRecordsAndWidths) {
  struct Case {
    const char* name;
    int col;
    int count;
    std::vector<int> oldColumnAt;  // what old column each new column 0..n holds
  } cases[] = {
      {"first column", 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"second column", 1, 1, {0, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"two in the middle", 4, 2, {0, 1, 2, 3, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    TCellGrid g;
    g.SetColCount(10);
    g.SetRowCount(4);
    g.SetFixedCols(3);
    for (int col = 0; col < 10; ++col) {
      g.SetRealColumnWidth(col, 100 + col);
      for (int r = 0; r < 4; ++r) g.SetCellText(col, r, QStringLiteral("%1:%2").arg(col).arg(r));
    }
    g.AddCheckCell(9, 2, true, false);
    QRect changed;
    g.OnCellsChanged = [&](TCellGrid*, const QRect& r) { changed = r; };
    g.RemoveColumns(c.col, c.count);

    ASSERT_EQ(g.ColCount(), static_cast<int>(c.oldColumnAt.size())) << c.name;
    for (int col = 0; col < g.ColCount(); ++col) {
      const int old = c.oldColumnAt[col];
      EXPECT_EQ(g.GetCellText(col, 3), QStringLiteral("%1:3").arg(old)) << c.name << " col " << col;
      EXPECT_EQ(g.ColWidths(col), 100 + old) << c.name << " col " << col;
    }
    // The check cell written at column 9 moves along with its column and ends up in the new last
    // column.
    EXPECT_EQ(g.GetCellType(g.ColCount() - 1, 2), ctCheckBox) << c.name;
    EXPECT_EQ(g.GetCellText(g.ColCount(), 3), QString()) << c.name << ": the old last position is empty";
    EXPECT_EQ(changed, QRect(QPoint(c.col, 0), QPoint(c.col + c.count, 3))) << c.name;
  }
}

// Widths are remembered per column index even past the count and apply once the count grows to
// reach them.
TEST(GridWidths, AWidthSetBeyondTheLastColumnAppliesWhenTheColumnComes) {
  // A catalogue may have fewer columns than the widths the list sets.
  TCellGrid g;
  g.SetColCount(5);
  g.SetFixedCols(3);
  for (int col = 0; col < 10; ++col) g.SetRealColumnWidth(col, 100 + col);
  EXPECT_EQ(g.ColWidths(4), 104);
  g.SetColCount(8);
  EXPECT_EQ(g.ColWidths(6), 106);
  EXPECT_EQ(g.ColWidths(7), 107);
  // Removing a column moves the remembered widths with the columns after it.
  g.RemoveColumns(0, 1);
  EXPECT_EQ(g.ColCount(), 7);
  g.SetColCount(9);
  // After removing column 0, the width set for old column c + 1 applies to column c, so column 8
  // gets 109. Nothing was set for an old column 10, so column 9 falls back to the default width.
  for (int col = 0; col < 9; ++col) EXPECT_EQ(g.ColWidths(col), 101 + col) << "col " << col;
  g.SetColCount(10);
  EXPECT_EQ(g.ColWidths(9), g.DefaultColWidth()) << "nothing was remembered for it";
}

// CellRect returns pixel rectangles in the viewport. The fixed column stays at the left edge, but
// it scrolls down with the rows, so (0,40) lines up with (3,40). A row scrolled out of view gets
// an empty rectangle, and MouseToCell maps a point back to its cell.
TEST_F(GridTest, FixedCellsStayInViewWhileTheRestScrolls) {
  grid.SetColWidths(0, 30);
  EXPECT_EQ(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
  const QRect firstScrolled = grid.CellRect(3, 1);
  grid.SetFirstVisibleRow(40);
  EXPECT_EQ(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
  EXPECT_TRUE(grid.CellRect(3, 1).isEmpty());
  EXPECT_EQ(grid.CellRect(3, 40), firstScrolled);
  EXPECT_EQ(grid.CellRect(0, 40).top(), firstScrolled.top());

  int col = -1;
  int row = -1;
  ASSERT_TRUE(grid.MouseToCell(firstScrolled.center(), col, row));
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 40);
  ASSERT_TRUE(grid.MouseToCell(QPoint(1, 1), col, row));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
}

TEST_F(GridTest, SelectCellRangeMovesCurrentCellWithoutScrolling) {
  grid.SetFirstVisibleRow(50);
  // The arguments are first column, last column, first row and last row. The anchor takes the
  // first corner and the current cell the last, as (4,7) in the second call shows. Row 1 lies
  // above the visible rows, yet FirstVisibleRow stays at 50.
  grid.SelectCellRange(2, 2, 1, 1);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.AnchorCol(), 2);
  EXPECT_EQ(grid.AnchorRow(), 1);
  EXPECT_EQ(grid.FirstVisibleRow(), 50);

  grid.SelectCellRange(3, 4, 7, 7);
  EXPECT_EQ(grid.Selection(), QRect(QPoint(3, 7), QPoint(4, 7)));
  EXPECT_EQ(grid.Col(), 4);
}

TEST_F(GridTest, ScrollCellIntoViewFromTheEndBringsRowOneBack) {
  grid.MoveCurrentCell(3, 99);
  ASSERT_GT(grid.FirstVisibleRow(), 50);
  // Row 1 is the first row below the single fixed row, so scrolling it into view brings the top
  // back to 1.
  grid.ScrollCellIntoView(3, 1);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.FirstVisibleRow(), 1);
}

TEST_F(GridTest, ScrollCellIntoViewCentresAFarCellAndClampsWithRoomForOneMore) {
  const int visible = grid.FullyVisibleRows();
  // A cell out of view is centred; for example, with 10 fully visible rows, row 60 puts row 55 at
  // the top.
  grid.ScrollCellIntoView(3, 60);
  EXPECT_EQ(grid.Row(), 60);
  EXPECT_EQ(grid.FirstVisibleRow(), 60 - visible / 2);

  // Near the end the top row is capped at count - visible + 1.
  grid.ScrollCellIntoView(3, 1);
  grid.ScrollCellIntoView(4, 99);
  // With 10 fully visible rows, centring row 99 would put row 94 at the top, but the cap gives
  // min(94, 100 - 10 + 1) = 91.
  EXPECT_EQ(grid.FirstVisibleRow(), std::min(99 - visible / 2, 100 - visible + 1));

  // A cell already in view changes nothing.
  const int top = grid.FirstVisibleRow();
  const int row = grid.Row();
  grid.ScrollCellIntoView(4, top + 1);
  EXPECT_EQ(grid.FirstVisibleRow(), top);
  EXPECT_EQ(grid.Row(), row);

  // A cell beyond the counts is ignored.
  grid.ScrollCellIntoView(4, 100);
  grid.ScrollCellIntoView(10, 5);
  EXPECT_EQ(grid.FirstVisibleRow(), top);
  EXPECT_EQ(grid.Row(), row);
}
