/*
 * Checks the header-click sort of TCellGrid on a small species grid that SortGrid builds, with
 * four data rows under a header. The tests cover which press and release pairs sort and how the
 * direction flips between clicks. They also check that ticks, row heights and an open editor's
 * text follow their rows, and they exercise SortRowsByColumn, the sort-row setting, cells stored
 * beyond the row count, and recovery when a handler throws mid-sort. OnClickSort appends each
 * sorted column to `sorted`, which the tests read to tell whether a click sorted.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <map>

#include "grid/CellGrid.h"
#include "grid/GridError.h"
#include "platform/Dialogs.h"

using namespace qbx;

namespace {

// A species grid as the main window sets it up: name, code and key in the
// three fixed columns, seen and heard boxes in columns 3 and 4, entries after.
class SortGrid {
 public:
  SortGrid() {
    grid.resize(700, 300);
    grid.SetColCount(7);
    grid.SetRowCount(5);
    grid.SetFixedRows(1);
    grid.SetFixedCols(3);
    // goColSizing lets the pointer grab column borders in the header. The tests below show that a
    // release 3 pixels inside a border does not sort and one 4 pixels inside does.
    grid.Options |= goColSizing;
    grid.SortSettings.Show = true;
    grid.SortSettings.FixedCols = true;
    // Column starts at 2, so the first click on any other column counts as a new column and sorts
    // ascending.
    grid.SortSettings.Column = 2;
    const char* rows[][7] = {
        {"Name", "Code", "Key", "s", "h", "No", "Notes"}, {"Hadeda", "1", "38", "", "", "12", "x"},
        {"Ostrich", "3", "1", "", "", "9", "b"},          {"Grebe", "3", "2", "", "", "", "c"},
        {"Lourie", "1", "231", "", "", "100", "a"},
    };
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 7; ++c) grid.SetCellText(c, r, QString::fromLatin1(rows[r][c]));
    // Columns 3 and 4 of every data row are check boxes, all unticked.
    for (int r = 1; r < 5; ++r) {
      grid.AddCheckCell(3, r, false, false);
      grid.AddCheckCell(4, r, false, false);
    }
    // An empty list afterwards means no click sorted.
    grid.OnClickSort = [this](TCellGrid*, int col) { sorted.push_back(col); };
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // Points in a cell: its centre, or an offset from its top-left corner.
  QPoint At(int col, int row, int dx = -1) {
    const QRect r = grid.CellRect(col, row);
    EXPECT_FALSE(r.isEmpty());
    return dx < 0 ? r.center() : QPoint(r.left() + dx, r.center().y());
  }
  // Press and release are sent apart rather than as one click, so the release point can differ
  // from the press point, and between can change the grid in the middle.
  void Drag(QPoint from, QPoint to, const std::function<void()>& between = {}) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    if (between) between();
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  }
  void ClickHeader(int col) { Drag(At(col, 0), At(col, 0)); }

  QStringList Column(int col) {
    QStringList texts;
    for (int r = 1; r < grid.RowCount(); ++r) texts << grid.GetCellText(col, r);
    return texts;
  }
  bool Ticked(int col, int row) {
    bool state = false;
    grid.GetCheckState(col, row, state);
    return state;
  }

  TCellGrid grid;
  std::vector<int> sorted;  // columns OnClickSort reported
};

class SortTest : public ::testing::Test, public SortGrid {};

}  // namespace

TEST_F(SortTest, HeaderClicksSortAscendingThenFlipThenStartAscendingOnANewColumn) {
  ClickHeader(5);
  // Numbers compare by value; the empty cell is text and sorts first.
  EXPECT_EQ(Column(5), (QStringList{"", "9", "12", "100"}));
  EXPECT_EQ(grid.SortSettings.Direction, sdAscending);
  EXPECT_EQ(grid.SortSettings.Column, 5);

  ClickHeader(5);
  EXPECT_EQ(Column(5), (QStringList{"100", "12", "9", ""}));
  EXPECT_EQ(grid.SortSettings.Direction, sdDescending);

  // A fixed column sorts too, and the whole row goes along.
  ClickHeader(0);
  EXPECT_EQ(Column(0), (QStringList{"Grebe", "Hadeda", "Lourie", "Ostrich"}));
  // The keys follow their names (Grebe 2, Hadeda 38, Lourie 231, Ostrich 1), so the key cells
  // moved with their rows.
  EXPECT_EQ(Column(2), (QStringList{"2", "38", "231", "1"}));
  EXPECT_EQ(grid.SortSettings.Direction, sdAscending);
  EXPECT_EQ(grid.SortSettings.Column, 0);
  EXPECT_EQ(sorted, (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(grid.RowCount(), 5);
  // The painting suspension taken for the sort has been fully released.
  EXPECT_EQ(grid.UpdateCount(), 0);
}

TEST_F(SortTest, ReleaseFourPixelsInsideABorderStillSorts) {
  // Releases 4 pixels inside the left border and 4 pixels inside the right border both sort;
  // together with the 3-pixel cases that must not sort, they mark the edge of the border zone.
  const QRect r = grid.CellRect(5, 0);
  Drag(At(5, 0), At(5, 0, 4));
  Drag(At(5, 0), QPoint(r.left() + r.width() - 4, r.center().y()));
  EXPECT_EQ(sorted, (std::vector<int>{5, 5}));
}

TEST(Sorting, ClicksThatMustNotSort) {
  struct Case {
    const char* name;
    std::function<void(SortGrid&)> act;
  };
  const Case cases[] = {
      {"press in a data row, release in the header", [](SortGrid& t) { t.Drag(t.At(5, 2), t.At(5, 0)); }},
      {"press in the header, release in a data row", [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 2)); }},
      {"release 3 pixels right of the left border", [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0, 3)); }},
      {"release 3 pixels left of the right border",
       [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0, t.grid.ColWidths(5) - 3)); }},
      {"a column border was dragged between press and release",
       [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0), [&] { t.grid.SetColWidths(4, 90); }); }},
      {"fixed column while fixed columns do not sort",
       [](SortGrid& t) {
         // Column 0 is a fixed column, so turning FixedCols off must refuse it.
         t.grid.SortSettings.FixedCols = false;
         t.ClickHeader(0);
       }},
      {"sorting switched off",
       [](SortGrid& t) {
         t.grid.SortSettings.Show = false;
         t.ClickHeader(5);
       }},
      {"OnCanSort refuses",
       [](SortGrid& t) {
         int asked = -1;
         // OnCanSort is handed the clicked column and doSort as true; setting doSort to false
         // stops the sort.
         t.grid.OnCanSort = [&](TCellGrid*, int col, bool& doSort) {
           asked = col;
           EXPECT_TRUE(doSort);
           doSort = false;
         };
         t.ClickHeader(5);
         EXPECT_EQ(asked, 5);
       }},
      {"a header and one data row",
       [](SortGrid& t) {
         // With one data row left, two clicks must neither report a sort nor flip the direction.
         t.grid.SetRowCount(2);
         t.ClickHeader(5);
         t.ClickHeader(5);
       }},
  };
  // Each case gets a fresh grid and must leave no sort reported, rows 1 to 4 as stored, and the
  // sort column and direction unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SortGrid t;
    // Rows 1 to 4 as stored, also where the row count hides some of them.
    auto names = [&t] {
      QStringList texts;
      for (int r = 1; r < 5; ++r) texts << t.grid.GetCellText(0, r);
      return texts;
    };
    const QStringList before = names();
    const int column = t.grid.SortSettings.Column;
    c.act(t);
    EXPECT_TRUE(t.sorted.empty());
    EXPECT_EQ(names(), before);
    EXPECT_EQ(t.grid.SortSettings.Column, column);
    EXPECT_EQ(t.grid.SortSettings.Direction, sdAscending);
  }
}

TEST_F(SortTest, TicksAndRowHeightsMoveWithTheirSpecies) {
  grid.SetCheckState(3, 1, true);  // Hadeda seen
  grid.SetCheckState(4, 4, true);  // Lourie heard
  grid.SetRowHeights(2, 30);       // Ostrich
  grid.MoveCurrentCell(5, 3);
  ClickHeader(0);
  // Hadeda moves from row 1 to row 2 with its seen tick, Lourie from row 4 to row 3 with its heard
  // tick, and Ostrich from row 2 to row 4 with its 30-pixel height; row 2 now has the default
  // height.
  ASSERT_EQ(Column(0), (QStringList{"Grebe", "Hadeda", "Lourie", "Ostrich"}));
  EXPECT_TRUE(Ticked(3, 2));
  EXPECT_FALSE(Ticked(4, 2));
  EXPECT_TRUE(Ticked(4, 3));
  EXPECT_FALSE(Ticked(3, 3));
  EXPECT_FALSE(Ticked(3, 1) || Ticked(4, 1) || Ticked(3, 4) || Ticked(4, 4));
  EXPECT_EQ(grid.RowHeights(4), 30);
  EXPECT_EQ(grid.RowHeights(2), grid.DefaultRowHeight());
  // The current cell keeps its place; the species under it changed.
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 5);
}

TEST_F(SortTest, AnOpenEditorCommitsIntoItsOwnSpeciesBeforeTheRowsMove) {
  grid.Options |= goEditing;
  grid.MouseActions.DirectEdit = true;
  grid.OnCanEditCell = [](TCellGrid*, int, int col, bool& canEdit) { canEdit = col > 2; };
  // Only columns right of the three fixed ones may be edited, and with DirectEdit one click on
  // Ostrich's notes opens the editor; the typed text replaces "b".
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, At(6, 2));  // Ostrich's notes
  ASSERT_TRUE(grid.EditorOpen());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pair"));
  // The sort must commit "pair" into Ostrich's row before that row moves to row 4, and must close
  // the editor.
  ClickHeader(0);
  ASSERT_EQ(Column(0), (QStringList{"Grebe", "Hadeda", "Lourie", "Ostrich"}));
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(Column(6), (QStringList{"c", "x", "a", "pair"}));
}

TEST_F(SortTest, SeenColumnPutsUntickedFirstAndBreaksTiesOnTheColumnsToItsRight) {
  grid.SetCheckState(3, 2, true);  // Ostrich seen
  grid.SetCheckState(3, 4, true);  // Lourie seen
  grid.SetCheckState(4, 1, true);  // Hadeda heard
  ClickHeader(3);
  // Unticked Grebe and Hadeda first, ordered by the heard box; the ticked two
  // are level on both boxes and go by column 5 ("9" before "100").
  EXPECT_EQ(Column(0), (QStringList{"Grebe", "Hadeda", "Ostrich", "Lourie"}));
}

TEST_F(SortTest, SortRowsByColumnSortsTheNormalRowsAndLeavesTheSortColumnAlone) {
  grid.SortSettings.Column = 5;
  grid.SortSettings.Direction = sdAscending;
  grid.SetCheckState(3, 4, true);
  // SortRowsByColumn sorts by the key in SortSettings.Direction. It leaves SortSettings.Column at
  // 5, does not call OnClickSort and keeps the header row in place. Lourie's tick stays on row 4
  // because its key 231 sorts last.
  grid.SortRowsByColumn(2);
  EXPECT_EQ(Column(2), (QStringList{"1", "2", "38", "231"}));
  EXPECT_EQ(Column(0), (QStringList{"Ostrich", "Grebe", "Hadeda", "Lourie"}));
  EXPECT_TRUE(Ticked(3, 4));
  EXPECT_EQ(grid.GetCellText(2, 0), QStringLiteral("Key"));
  EXPECT_EQ(grid.SortSettings.Column, 5);
  EXPECT_TRUE(sorted.empty());

  grid.SortSettings.Direction = sdDescending;
  grid.SortRowsByColumn(2);
  EXPECT_EQ(Column(2), (QStringList{"231", "38", "2", "1"}));
}

TEST_F(SortTest, SortRowAcceptsOnlyAFixedRow) {
  try {
    // Row 1 is not below the single fixed row, so SetRow throws and the sort row stays 0; once
    // there are two fixed rows, row 1 is accepted.
    grid.SortSettings.SetRow(1);
    FAIL() << "no error";
  } catch (const ECellGridError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Sort row should be smaller than number of fixed rows"));
  }
  EXPECT_EQ(grid.SortSettings.Row(), 0);
  grid.SetRowCount(6);
  grid.SetFixedRows(2);
  grid.SortSettings.SetRow(1);
  EXPECT_EQ(grid.SortSettings.Row(), 1);
}

TEST_F(SortTest, CellsStoredBelowTheLastRowSurviveTheScratchRows) {
  // The store keeps cells beyond the row count; the sort borrows those rows.
  grid.SetCellText(0, 5, QStringLiteral("kept"));
  grid.SetCellText(6, 6, QStringLiteral("kept too"));
  grid.AddCheckCell(3, 6, true, false);
  // Rows 5 to 7 lie past the five-row count. After the sort the count is 5 again, the cells stored
  // at rows 5 and 6 are back with their check type, and row 7 is empty.
  ClickHeader(0);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.GetCellText(0, 5), QStringLiteral("kept"));
  EXPECT_EQ(grid.GetCellText(6, 6), QStringLiteral("kept too"));
  EXPECT_EQ(grid.GetCellText(0, 7), QString());
  EXPECT_EQ(grid.GetCellType(3, 6), ctCheckBox);
  grid.SetRowCount(7);
  EXPECT_EQ(Column(0).mid(4), (QStringList{"kept", ""}));
}

// A handler that throws in the middle of a sort: the error reaches the user,
// and the grid is whole again afterwards.
TEST_F(SortTest, HandlerErrorDuringASortLeavesTheGridWhole) {
  // Message boxes go to the scripted dialogs, whose Texts() lists what was shown.
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs(dialogs);
  grid.SortSettings.NormalCellsOnly = true;
  grid.SetCellText(1, 6, QStringLiteral("beyond"));
  // Column 6 now holds check cells, so sorting it calls OnGetCheckTrue, and the third call throws;
  // the cell at row 6 beyond the count must outlast the aborted sort.
  for (int r = 1; r < 5; ++r) grid.AddCheckCell(6, r, false, true);
  int calls = 0;
  int updateCountSeen = -1;
  int rowCountSeen = -1;
  grid.OnGetCheckTrue = [&](TCellGrid* g, int, int, QString&) {
    updateCountSeen = g->UpdateCount();
    rowCountSeen = g->RowCount();
    if (++calls == 3) throw EConvertError(QStringLiteral("no check text"));
  };
  ClickHeader(6);
  EXPECT_EQ(updateCountSeen, 1);  // painting was suspended while rows moved
  EXPECT_EQ(rowCountSeen, 8);     // with the three scratch rows
  // The error's message is shown once, with a full stop added.
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("no check text.")});
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.RowCount(), 5);
  // The rows are back in the order they had before the click, and only the later, successful sort
  // is reported.
  EXPECT_EQ(Column(0), (QStringList{"Hadeda", "Ostrich", "Grebe", "Lourie"}));
  EXPECT_EQ(grid.GetCellText(1, 6), QStringLiteral("beyond"));

  // The next sort runs normally.
  grid.OnGetCheckTrue = nullptr;
  ClickHeader(2);
  EXPECT_EQ(Column(2), (QStringList{"1", "2", "38", "231"}));
  EXPECT_EQ(Column(0), (QStringList{"Hadeda", "Ostrich", "Grebe", "Lourie"}));
  EXPECT_EQ(sorted, std::vector<int>{2});
}
