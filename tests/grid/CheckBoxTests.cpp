/*
 * Drives the grid's check-box cells through simulated presses, Space keys and direct calls. The
 * fixture shows a 6x4 grid and records every OnCanEditCell question and OnCheckBoxClick report in
 * vectors, which the tests read afterwards. The fixture clears the questions after the first event
 * pass, because painting a box also asks. A final group runs the same steps on a grid of compact
 * boxes (AddCheckCells) and on a grid of boxes with records (AddCheckCell). It then compares
 * states, cell types, output texts and the painted image of the two grids.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <functional>

#include "grid/CellGrid.h"

using namespace qbx;

namespace {

// One OnCanEditCell call: preset is canEdit as it arrived, before the handler overwrites it. Row
// comes before column here, as in that handler's parameters.
struct Question {
  int row;
  int col;
  bool preset;
};
// One OnCheckBoxClick report, in that handler's order: column first, then row.
struct Click {
  int col;
  int row;
  bool state;
};

// Three fixed columns, boxes in columns 3 and 4 of rows 1..3, and the main
// window's rule that only columns above 2 may be edited.
class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(500, 200);
    grid.SetColCount(6);
    grid.SetRowCount(4);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    // With goEditing set, the first question arrives with canEdit true; a later test clears the
    // option to see it arrive false.
    grid.Options |= goEditing;
    // As a new list makes them: kept without records.
    grid.AddCheckCells(3, 1, 3, false);
    grid.AddCheckCells(4, 1, 3, false);
    // A box in a fixed column and in the header, which no user may toggle.
    grid.AddCheckCell(1, 2, false, false);
    // Column 3 passes the handler's rule, so only the fixed row keeps this header box from
    // toggling.
    grid.AddCheckCell(3, 0, false, false);
    grid.OnCanEditCell = [this](TCellGrid*, int row, int col, bool& canEdit) {
      questions.push_back({row, col, canEdit});
      // Columns 0 to 2 are refused, so (1,2) is refused because 1 is not above 2; clearing allow
      // refuses every cell.
      canEdit = allow && col > 2;
    };
    grid.OnCheckBoxClick = [this](TCellGrid*, int col, int row, bool state) { clicks.push_back({col, row, state}); };
    grid.show();
    // Clicks need the viewport on screen; a fatal failure here stops the test before its body
    // runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Drawing a box asks the same question; only the user's actions count here.
    QCoreApplication::processEvents();
    questions.clear();
  }

  // An offset of (0,0) counts as null and so means the centre. The mouse event goes to the
  // viewport, the widget that receives the grid's mouse presses.
  void Press(int col, int row, QPoint offset = {}) {
    const QRect r = grid.CellRect(col, row);
    ASSERT_FALSE(r.isEmpty());
    const QPoint at = offset.isNull() ? r.center() : r.topLeft() + offset;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Returns false both for an unchecked box and for a cell without a box, since GetCheckState's
  // result is ignored and state starts false.
  bool State(int col, int row) {
    bool state = false;
    grid.GetCheckState(col, row, state);
    return state;
  }

  TCellGrid grid;
  // A test sets this to false to refuse every edit.
  bool allow = true;
  std::vector<Question> questions;
  std::vector<Click> clicks;
};

}  // namespace

TEST_F(CheckBoxTest, MousePressTogglesAndReportsTheNewState) {
  Press(3, 2);
  EXPECT_TRUE(State(3, 2));
  Press(3, 2);
  EXPECT_FALSE(State(3, 2));
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].col, 3);
  EXPECT_EQ(clicks[0].row, 2);
  // The report carries the state after the toggle, not before it.
  EXPECT_TRUE(clicks[0].state);
  EXPECT_FALSE(clicks[1].state);
  // The pressed cell becomes current.
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(grid.Row(), 2);
}

TEST_F(CheckBoxTest, AMouseToggleRaisesItsEventsInOrder) {
  // The box changes, OnCheckBoxClick sees the new state, then the cell
  // becomes current and the click processing runs on it.
  grid.MoveCurrentCell(5, 1);
  QStringList events;
  grid.OnCheckBoxClick = [&](TCellGrid* g, int col, int row, bool state) {
    events << QStringLiteral("box %1,%2 %3 while %4,%5 current")
                  .arg(col)
                  .arg(row)
                  .arg(state ? "on" : "off")
                  .arg(g->Col())
                  .arg(g->Row());
  };
  grid.OnClick = [&](TCellGrid* g) { events << QStringLiteral("click at %1,%2").arg(g->Col()).arg(g->Row()); };
  Press(4, 3);
  EXPECT_EQ(events, (QStringList{"box 4,3 on while 5,1 current", "click at 4,3"}));
}

TEST_F(CheckBoxTest, PressAnywhereInTheCellTogglesNotOnlyOnTheBox) {
  const QRect r = grid.CellRect(4, 1);
  // The point is three pixels in from the bottom-right corner, well away from the box drawn before
  // the text, and it still toggles.
  Press(4, 1, QPoint(r.width() - 3, r.height() - 3));
  EXPECT_TRUE(State(4, 1));
}

TEST_F(CheckBoxTest, MouseAsksTwiceFirstWithTheGridsEditingOptionThenWithTrue) {
  grid.Options &= ~goEditing;
  Press(3, 1);
  // Making the cell current afterwards asks once more, for editing.
  ASSERT_GE(questions.size(), 2u);
  EXPECT_EQ(questions[0].row, 1);
  EXPECT_EQ(questions[0].col, 3);
  // The first question arrives with goEditing cleared (false); the second always arrives with
  // true.
  EXPECT_FALSE(questions[0].preset);
  EXPECT_TRUE(questions[1].preset);
}

TEST_F(CheckBoxTest, FixedCellsAndTheHeaderNeverToggle) {
  Press(1, 2);
  Press(3, 0);
  EXPECT_FALSE(State(1, 2));
  EXPECT_FALSE(State(3, 0));
  // Neither press reaches OnCheckBoxClick.
  EXPECT_TRUE(clicks.empty());
}

TEST_F(CheckBoxTest, RefusalChangesNothingAndRaisesNoClick) {
  allow = false;
  Press(3, 1);
  grid.MoveCurrentCell(4, 2);
  // The key goes to the grid widget itself; the refused cell (4,2) must stay unchecked as well.
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_FALSE(State(3, 1));
  EXPECT_FALSE(State(4, 2));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(CheckBoxTest, SpaceTogglesTheCurrentBox) {
  grid.MoveCurrentCell(4, 3);
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_TRUE(State(4, 3));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].col, 4);
  EXPECT_EQ(clicks[0].row, 3);
  EXPECT_TRUE(clicks[0].state);
  // A cell without a box ignores the key.
  grid.MoveCurrentCell(5, 3);
  // Column 5 has no box, so the click count stays at one.
  QTest::keyClick(&grid, Qt::Key_Space);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(CheckBoxTest, ProgramStateChangesRaiseNoEvents) {
  // A program change returns true for a cell with a box and asks no question.
  EXPECT_TRUE(grid.SetCheckState(3, 1, true));
  EXPECT_TRUE(State(3, 1));
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(clicks.empty());

  // A cell without a box: false, and the caller's state stays as it was.
  bool state = true;
  EXPECT_FALSE(grid.GetCheckState(5, 1, state));
  // On failure GetCheckState leaves the caller's value untouched, so true remains.
  EXPECT_TRUE(state);
  EXPECT_FALSE(grid.SetCheckState(5, 1, true));
  EXPECT_FALSE(grid.ToggleCheckCell(5, 1, false));
}

TEST_F(CheckBoxTest, AddCheckCellPlacesThePlainBoxBeforeTheText) {
  grid.SetCellText(5, 2, QStringLiteral("text"));
  // The grid's vtaCenter setting appears in the new record as vaCenter.
  grid.VAlignment = vtaCenter;
  const TCellGraphic* g = grid.AddCheckCell(5, 2, true, false);
  EXPECT_EQ(g->CellType, ctCheckBox);
  EXPECT_TRUE(g->CellBoolean);
  EXPECT_EQ(g->CellHAlign, haBeforeText);
  EXPECT_EQ(g->CellVAlign, vaCenter);
  EXPECT_TRUE(g->CellTransparent);
  EXPECT_EQ(grid.GetCellText(5, 2), QStringLiteral("text"));
  // The last argument true makes a data box instead of a plain one.
  EXPECT_EQ(grid.AddCheckCell(5, 3, false, true)->CellType, ctDataCheckBox);
}

// Only the exact text "Y" reads as checked. A toggle writes "N" on a checked box and "Y" on any
// other, so "maybe" reads as unchecked and becomes "Y".
TEST_F(CheckBoxTest, DataCheckBoxesKeepTheirStateInTheText) {
  grid.AddCheckCell(5, 1, false, true);
  struct Case {
    const char* text;
    bool checked;
    const char* afterToggle;
  } cases[] = {
      {"Y", true, "N"},
      {"y", false, "Y"},      // differs only in letter case: unchecked
      {"maybe", false, "Y"},  // neither text: a toggle checks it
      {"N", false, "Y"},
  };
  for (const Case& c : cases) {
    // Each case sets the text anew, so the previous toggle's result does not carry over.
    grid.SetCellText(5, 1, QString::fromLatin1(c.text));
    EXPECT_EQ(State(5, 1), c.checked) << c.text;
    EXPECT_TRUE(grid.ToggleCheckCell(5, 1, false));
    EXPECT_EQ(grid.GetCellText(5, 1), QString::fromLatin1(c.afterToggle)) << c.text;
  }
  grid.SetCheckState(5, 1, false);
  // Setting the state false on a data box writes "N" into its text.
  EXPECT_EQ(grid.GetCellText(5, 1), QStringLiteral("N"));
}

TEST_F(CheckBoxTest, OutputTextStandsInForEmptyPlainBoxes) {
  grid.SetCheckedText(QStringLiteral("Yes"));
  grid.SetUncheckedText(QString());
  grid.SetCheckState(3, 1, true);
  grid.SetCheckState(3, 3, true);
  grid.SetCellText(3, 3, QStringLiteral("own text"));
  // A checked plain box with no text of its own outputs the checked text.
  EXPECT_EQ(grid.CellOutputText(3, 1), QStringLiteral("Yes"));
  // The unchecked (3,2) outputs the unchecked text, which is empty here.
  EXPECT_EQ(grid.CellOutputText(3, 2), QString());
  EXPECT_EQ(grid.CellOutputText(3, 3), QStringLiteral("own text"));
  EXPECT_EQ(grid.CellOutputText(5, 1), QString());

  // The handler replaces the checked text for each cell; row 1 gives "s1".
  grid.OnGetCheckTrue = [](TCellGrid*, int, int row, QString& value) { value = QStringLiteral("s%1").arg(row); };
  EXPECT_EQ(grid.CellOutputText(3, 1), QStringLiteral("s1"));
}

// Boxes kept without records (AddCheckCells) must behave exactly like boxes
// made one by one with records (AddCheckCell): two grids, one of each, go
// through the same steps and must then read and paint the same.
TEST(CompactCheckBoxes, BehaveLikeBoxesWithRecords) {
  const struct Case {
    const char* name;
    std::function<void(TCellGrid&)> op;
  } cases[] = {
      {"nothing", [](TCellGrid&) {}},
      {"ticked by the program", [](TCellGrid& g) { g.SetCheckState(3, 2, true); }},
      {"toggled", [](TCellGrid& g) { g.ToggleCheckCell(4, 5, false); }},
      {"ticked, then sorted on the box column",
       [](TCellGrid& g) {
         g.SetCheckState(3, 2, true);
         g.SetCheckState(3, 6, true);
         g.SortRowsByColumn(3);
       }},
      {"ticked, then sorted on a name",
       [](TCellGrid& g) {
         g.SetCheckState(4, 1, true);
         g.SortRowsByColumn(1);
       }},
      {"a column before the boxes removed",
       [](TCellGrid& g) {
         g.SetCheckState(4, 3, true);
         g.RemoveColumns(0, 1);
       }},
      {"the box column removed",
       [](TCellGrid& g) {
         g.SetCheckState(4, 3, true);
         g.RemoveColumns(3, 1);
       }},
      {"cleared", [](TCellGrid& g) { g.ClearCellRange(3, 2, 3, 4); }},
      {"the record asked for, then changed", [](TCellGrid& g) { g.GetCellGraphic(3, 4)->CellBoolean = true; }},
      {"a setting of the cell's own",
       [](TCellGrid& g) {
         g.SetCheckState(4, 2, true);
         g.GetCellProperties(4, 2);  // none yet for a compact box: nothing made
         g.AttachCellGraphic(5, 2);
       }},
      {"text beside the box",
       [](TCellGrid& g) {
         g.SetCheckState(3, 5, true);
         g.SetCellText(3, 5, QStringLiteral("3 heard"));
       }},
  };
  // Seven columns and eight rows, with bird names in column 1 to sort on and boxes in columns 3
  // and 4 of rows 1 to 7. They are made either by two AddCheckCells calls or by fourteen
  // AddCheckCell calls.
  auto make = [](bool compact) {
    auto g = std::make_unique<TCellGrid>();
    g->resize(420, 200);
    g->SetColCount(7);
    g->SetRowCount(8);
    g->SetFixedCols(3);
    g->SetFixedRows(1);
    g->VAlignment = vtaCenter;
    const char* names[] = {"Hoopoe", "Barbet", "Drongo", "Sunbird", "Coucal", "Roller", "Oriole"};
    for (int r = 1; r < 8; ++r) g->SetCellText(1, r, QString::fromLatin1(names[r - 1]));
    if (compact) {
      g->AddCheckCells(3, 1, 7, false);
      g->AddCheckCells(4, 1, 7, false);
    } else {
      for (int r = 1; r < 8; ++r) {
        g->AddCheckCell(3, r, false, false);
        g->AddCheckCell(4, r, false, false);
      }
    }
    return g;
  };
  // Each case gets two fresh grids, so no case builds on another's changes.
  for (const Case& c : cases) {
    auto compact = make(true);
    auto records = make(false);
    c.op(*compact);
    c.op(*records);
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 7; ++col) {
        bool a = false;
        bool b = false;
        // Both the result (whether a box is there) and the state read must match.
        EXPECT_EQ(compact->GetCheckState(col, r, a), records->GetCheckState(col, r, b)) << c.name << col << r;
        EXPECT_EQ(a, b) << c.name << " at " << col << "," << r;
        EXPECT_EQ(compact->GetCellType(col, r), records->GetCellType(col, r)) << c.name << col << r;
        EXPECT_EQ(compact->CellOutputText(col, r), records->CellOutputText(col, r)) << c.name << col << r;
      }
    // grab paints each widget; the two images must match pixel for pixel.
    EXPECT_EQ(compact->grab().toImage(), records->grab().toImage()) << c.name;
  }
}

TEST(CompactCheckBoxes, ACellWithARecordGetsABoxWithARecord) {
  TCellGrid g;
  g.SetColCount(20);
  g.SetRowCount(3);
  g.GetCellGraphic(3, 1);  // nothing there: no record made
  EXPECT_EQ(g.GetCellProperties(3, 1), nullptr);
  g.AttachCellGraphic(3, 2)->CellType = ctCheckBox;
  // Rows 1 and 2 of column 3 are checked. (3,2) already has a record, so its box keeps one, while
  // (3,1) stays compact.
  g.AddCheckCells(3, 1, 2, true);
  g.AddCheckCells(17, 1, 1, true);  // beyond the columns kept compactly
  EXPECT_EQ(g.GetCellProperties(3, 1), nullptr);
  ASSERT_NE(g.GetCellProperties(3, 2), nullptr);
  ASSERT_NE(g.GetCellProperties(17, 1), nullptr);
  // Compact or not, each cell reads through GetCellGraphic as a checked plain box placed before
  // the text.
  for (auto [col, row] : {std::pair{3, 1}, std::pair{3, 2}, std::pair{17, 1}}) {
    const TCellGraphic* graphic = g.GetCellGraphic(col, row);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->CellType, ctCheckBox);
    EXPECT_TRUE(graphic->CellBoolean);
    EXPECT_EQ(graphic->CellHAlign, haBeforeText);
  }
}
