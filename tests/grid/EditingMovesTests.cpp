// Where a press puts the text editor's caret, and where Enter goes after a
// commit: the grid's settings for both, driven with presses and keys.

#include <gtest/gtest.h>

#include "EditingTest.h"

using namespace qbx;

// With CaretPositioning off, a press selects the whole text. Escape alone leaves the editor open,
// so CloseEditor ends the edit before the next press opens the editor afresh.
TEST_F(EditingTest, CaretPositioningPutsTheCaretWhereThePressFell) {
  grid.SetCellText(8, 1, QStringLiteral("Roadside"));
  Press(8, 1, 20);
  ASSERT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->selectedText(), QStringLiteral("Roadside")) << "off: the whole text is selected";
  Key(Qt::Key_Escape);
  grid.CloseEditor();

  // Press adds offsetX to the cell's left edge. Column 8 is 150 px wide: 4 px is just past the
  // edge band where a press only selects, and 140 px lies beyond the drawn word, so the caret
  // lands at 8, the end of "Roadside".
  grid.MouseActions.CaretPositioning = true;
  const struct {
    const char* name;
    int offsetX;
    int caret;
  } cases[] = {{"at the left edge", 4, 0}, {"past the text", 140, 8}};
  for (const auto& c : cases) {
    Press(8, 1, c.offsetX);
    ASSERT_TRUE(TextEditorShown()) << c.name;
    EXPECT_FALSE(Edit()->hasSelectedText()) << c.name;
    EXPECT_EQ(Edit()->cursorPosition(), c.caret) << c.name;
    grid.CloseEditor();
  }
  // A press 30 px in falls somewhere inside the word. The test only bounds the caret strictly
  // between 0 and 8, then checks that "-" goes in at exactly that index.
  Press(8, 1, 30);
  ASSERT_TRUE(TextEditorShown());
  const int inside = Edit()->cursorPosition();
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 8);
  Keys(QStringLiteral("-"));
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(8, 1), QStringLiteral("Roadside").insert(inside, u'-')) << "typing inserts at the caret";
}

// Enter commits, closes the editor and moves the current cell one column right: 5 to 6, then 6 to
// 7. Typing on the new current cell reopens the editor there.
TEST_F(EditingTest, AdvanceOnEnterMovesOnAfterTheCommit) {
  grid.Navigation.AdvanceOnEnter = true;
  Press(5, 1);
  Keys(QStringLiteral("12"));
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(5, 1), QStringLiteral("12"));
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(6, 1));
  Keys(QStringLiteral("3"));
  ASSERT_TRUE(TextEditorShown()) << "typing opens the editor in the next cell";
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(6, 1), QStringLiteral("3"));
  EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(7, 1));

  // The list editor's Enter advances too, and Enter on a closed editor
  // still only opens it.
  Key(Qt::Key_Return);
  // The empty cell (7, 1) opens on the blank item " ", so one Down picks "1 = None"; that Enter
  // commits and advances to column 8.
  ASSERT_TRUE(ComboShown());
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(7, 1), QStringLiteral("1 = None"));
  EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(8, 1));

  // Down the column instead; a refused value stays in its editor.
  grid.Navigation.AdvanceDirection = adTopBottom;
  // The validator refuses exactly "bad". The refused value keeps the editor and the current cell
  // at (6, 2); under adTopBottom the next accepted commit moves down to (6, 3).
  grid.OnCellValidate = [](TCellGrid*, int, int, QString& value, bool& valid) { valid = value != u"bad"; };
  Press(6, 2);
  Keys(QStringLiteral("bad"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(TextEditorShown());
  EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(6, 2));
  Keys(QStringLiteral("ok"));
  Key(Qt::Key_Return);
  EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(6, 3));
}

// Row 3 is the last of four rows, and column 8 is the last column. Without AdvanceInsert, Enter
// wraps to (3, 1). With it, RowCount goes from 4 to 5 and the cell moves to (3, 4). The false pass
// runs first, so the grid still has four rows when the insert pass starts.
TEST_F(EditingTest, AdvanceInsertAddsARowPastTheLastOne) {
  grid.Navigation.AdvanceOnEnter = true;
  for (const bool insert : {false, true}) {
    grid.Navigation.AdvanceInsert = insert;
    Press(8, 3);
    Keys(QStringLiteral("end"));
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(8, 3), QStringLiteral("end"));
    EXPECT_EQ(grid.RowCount(), insert ? 5 : 4) << insert;
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), insert ? QPoint(3, 4) : QPoint(3, 1)) << insert;
  }
}
