/*
 * Drives the grid's in-place text and list editors with real presses and key clicks through the
 * EditingTest fixture. The tests check when an editor opens, what it shows, where it lies and what
 * a commit or Escape leaves in the cell. Text editing runs on columns 5, 6 and 8; the list editor
 * sits on column 7, whose six items come from the fixture. Outcomes are read back from the grid
 * (EditorOpen, Col, Row, GetCellText, focus) and from the editor widgets, in the order a user's
 * actions would produce them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "EditingTest.h"
#include "grid/CellGrid.h"
#include "grid/InplaceEdit.h"

using namespace qbx;

// A centre press opens the editor with the old text selected, so typing replaces it rather than
// appending. The editor covers the cell rect less one pixel at the right and bottom, leaving the
// grid lines visible. After Enter, focus returns to the grid and the current cell stays at (5, 1).
TEST_F(EditingTest, PressOpensTheEditorTypingReplacesAndEnterWrites) {
  grid.SetCellText(5, 1, QStringLiteral("old"));
  Press(5, 1);
  ASSERT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->selectedText(), QStringLiteral("old"));
  EXPECT_EQ(Edit()->geometry(), grid.CellRect(5, 1).adjusted(0, 0, -1, -1));
  Keys(QStringLiteral("12"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(grid.GetCellText(5, 1), QStringLiteral("12"));
  EXPECT_EQ(grid.Col(), 5);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_TRUE(grid.hasFocus());
}

// The key that opens the editor becomes its content: "was" is replaced by "3", not extended.
TEST_F(EditingTest, TypingOnACurrentCellOpensItsEditorWithThatCharacter) {
  grid.SetCellText(6, 2, QStringLiteral("was"));
  grid.MoveCurrentCell(6, 2);
  grid.setFocus();
  Key(Qt::Key_3);
  ASSERT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->text(), QStringLiteral("3"));
}

// Keys go to QApplication::focusWidget, so the grid takes focus before each opener is sent. Return
// and F2 both open the editor, and Return then closes it.
TEST_F(EditingTest, EnterAndF2OpenTheEditorAndEnterClosesIt) {
  for (Qt::Key opener : {Qt::Key_Return, Qt::Key_F2}) {
    grid.MoveCurrentCell(8, 3);
    grid.setFocus();
    Key(opener);
    ASSERT_TRUE(TextEditorShown()) << opener;
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.EditorOpen());
  }
}

// Unlike the list editor, the text editor stays shown after Escape. Its text reverts to the cell's
// "before", and the cell itself is never touched.
TEST_F(EditingTest, EscapeRestoresTheEditorAndTheCellAndStaysOpen) {
  grid.SetCellText(5, 2, QStringLiteral("before"));
  Press(5, 2);
  Keys(QStringLiteral("after"));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->text(), QStringLiteral("before"));
  EXPECT_EQ(grid.GetCellText(5, 2), QStringLiteral("before"));
}

// Each case puts the caret at the text end the arrow points to, so the arrow leaves the text and
// walks. Fixed columns 0-2 are never entered. Columns 3 and 4 are box cells where no editor opens,
// and the walk past the last row wraps to row 1.
TEST_F(EditingTest, ArrowsAtTheEndsOfTheTextWalkToTheNeighbouringCell) {
  struct Case {
    const char* name;
    int col;
    int row;
    Qt::Key key;
    int toCol;
    int toRow;
    bool editorThere;
  } cases[] = {
      {"right from 5 goes to 6", 5, 1, Qt::Key_Right, 6, 1, true},
      {"right from 6 goes to the list in 7", 6, 1, Qt::Key_Right, 7, 1, true},
      {"right from the last column wraps to the first box of the next row", 8, 1, Qt::Key_Right, 3, 2, false},
      {"left from 5 stops on the heard box", 5, 2, Qt::Key_Left, 4, 2, false},
      {"right on the last row wraps to the first row", 8, 3, Qt::Key_Right, 3, 1, false},
  };
  for (const Case& c : cases) {
    grid.SetCellText(c.col, c.row, QStringLiteral("ab"));
    Press(c.col, c.row);
    ASSERT_TRUE(TextEditorShown()) << c.name;
    Key(c.key == Qt::Key_Right ? Qt::Key_End : Qt::Key_Home);
    Keys(QStringLiteral("c"));
    if (c.key == Qt::Key_Left) Key(Qt::Key_Home);
    Key(c.key);
    EXPECT_EQ(grid.Col(), c.toCol) << c.name;
    EXPECT_EQ(grid.Row(), c.toRow) << c.name;
    EXPECT_EQ(grid.EditorOpen(), c.editorThere) << c.name;
    EXPECT_EQ(grid.GetCellText(c.col, c.row), c.key == Qt::Key_Right ? QStringLiteral("abc") : QStringLiteral("cab"))
        << c.name << ": the walk commits";
    // Cases that walk onto columns 6 or 7 leave an editor open; closing it lets the next Press
    // start from a closed editor.
    grid.CloseEditor();
  }
}

// The press selects "abc" whole. Neither arrow then moves the caret past the end of the text it
// faces: the caret finishes at 2 inside the text, and the current cell stays at column 5.
TEST_F(EditingTest, ArrowsInsideTheTextMoveTheCaretOnly) {
  grid.SetCellText(5, 1, QStringLiteral("abc"));
  Press(5, 1);
  Key(Qt::Key_Right);  // collapses the selection: the caret moves, no walk
  Key(Qt::Key_Left);
  EXPECT_EQ(grid.Col(), 5);
  EXPECT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->cursorPosition(), 2);
}

// Down commits "x" and moves to row 3 with the editor closed. Compare the Right walk from 5 to 6,
// which opens the editor on the target.
TEST_F(EditingTest, UpAndDownCommitAndMoveWithoutReopening) {
  Press(6, 2);
  Keys(QStringLiteral("x"));
  Key(Qt::Key_Down);
  EXPECT_EQ(grid.GetCellText(6, 2), QStringLiteral("x"));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_FALSE(grid.EditorOpen());
}

// Moving the current cell by program commits the pending "notes" into (8, 1) and closes the
// editor.
TEST_F(EditingTest, MovingTheCurrentCellByProgramCommitsTheEditor) {
  Press(8, 1);
  Keys(QStringLiteral("notes"));
  grid.SelectCellRange(5, 5, 2, 2);
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(grid.GetCellText(8, 1), QStringLiteral("notes"));
}

// Column 6 is 70 px wide. Offsets 0, 3, 66 and 69 fall in the 4-px band at either edge and only
// make the cell current; offset 4 is the first that opens the editor.
TEST_F(EditingTest, PressNearACellEdgeSelectsWithoutEditing) {
  const int width = grid.ColWidths(6);
  for (int offset : {0, 3, width - 4, width - 1}) {
    Press(6, 1, offset);
    EXPECT_EQ(grid.Col(), 6) << offset;
    EXPECT_FALSE(grid.EditorOpen()) << "offset " << offset;
  }
  Press(6, 1, 4);
  EXPECT_TRUE(grid.EditorOpen());
}

// Columns 0-2 are refused by OnCanEditCell. Column 3 passes that handler (col > 2), yet as a
// check-box cell it opens no editor on a press, a letter, Return or F2. Its text stays empty.
TEST_F(EditingTest, FixedAndCheckBoxCellsNeverEdit) {
  for (int col : {0, 1, 2}) {
    Press(col, 2);
    EXPECT_FALSE(grid.EditorOpen()) << col;
  }
  Press(3, 2);
  EXPECT_FALSE(grid.EditorOpen());
  grid.setFocus();
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_F2}) {
    Key(key);
    EXPECT_FALSE(grid.EditorOpen()) << key;
  }
  EXPECT_EQ(grid.GetCellText(3, 2), QString());
}

// The replacement handler also refuses column 6. After the refusal the test expects goEditing
// cleared from Options, yet a press on column 5 still opens an editor.
TEST_F(EditingTest, ARefusedCellOpensNoEditor) {
  grid.OnCanEditCell = [](TCellGrid*, int, int col, bool& canEdit) { canEdit = col > 2 && col != 6; };
  Press(6, 1);
  EXPECT_FALSE(grid.EditorOpen());
  grid.setFocus();
  Key(Qt::Key_A);
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_FALSE(grid.Options & goEditing);
  Press(5, 1);
  EXPECT_TRUE(grid.EditorOpen()) << "editing comes back on an allowed cell";
}

// The list opens on the item that matches the cell text, ignoring case: "2 = possibly" selects "2
// = Possibly". Empty or unknown text opens on the blank item " ". Escape closes the list editor
// outright, unlike the text editor.
TEST_F(EditingTest, ListEditorOpensOnTheCellsItemAndEnterWritesTheChoice) {
  struct Case {
    const char* cellText;
    const char* selected;
  } cases[] = {{"", " "}, {"4 = Confirmed", "4 = Confirmed"}, {"2 = possibly", "2 = Possibly"}, {"junk", " "}};
  for (const Case& c : cases) {
    grid.SetCellText(7, 1, QString::fromLatin1(c.cellText));
    Press(7, 1);
    ASSERT_TRUE(ComboShown()) << c.cellText;
    EXPECT_EQ(grid.ComboEditor()->currentText(), QString::fromLatin1(c.selected)) << c.cellText;
    EXPECT_EQ(grid.ComboEditor()->count(), 6);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorOpen());
  }

  // From the blank item, three Down presses step through "1 = None" and "2 = Possibly" to "3 =
  // Probably".
  grid.SetCellText(7, 2, QString());
  Press(7, 2);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(grid.ComboEditor()->currentText(), QStringLiteral("3 = Probably"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(grid.GetCellText(7, 2), QStringLiteral("3 = Probably"));
  EXPECT_TRUE(grid.hasFocus());
  EXPECT_EQ(grid.Col(), 7);
}

// An editor stands in for its cell: it lies inside the cell's grid lines
// and writes in the font the cell is drawn in, the zoom included.
TEST_F(EditingTest, TheEditorsFitTheirCellAndWriteInItsZoomedFont) {
  // Gives the last-row cell its text for the part below that zooms while its editor is open.
  grid.SetCellText(8, 3, QStringLiteral("a nest"));
  const struct {
    const char* name;
    int col, row;
  } cells[] = {{"the text editor", 5, 1}, {"the list editor", 7, 2}};
  // The test expects each editor's font at 11 + Zoom pixels, so 11, 14 and 8 for zooms 0, 3 and
  // -3, with the geometry still one pixel inside the cell.
  for (int zoom : {0, 3, -3}) {
    grid.Zoom = zoom;
    for (const auto& c : cells) {
      Press(c.col, c.row);
      ASSERT_TRUE(grid.EditorOpen()) << c.name;
      // The cast gives both branches of the conditional the same pointer type.
      QWidget* editor = c.col == 7 ? static_cast<QWidget*>(grid.ComboEditor()) : Edit();
      EXPECT_EQ(editor->geometry(), grid.CellRect(c.col, c.row).adjusted(0, 0, -1, -1)) << c.name << ", zoom " << zoom;
      EXPECT_EQ(QFontInfo(editor->font()).pixelSize(), 11 + zoom) << c.name << ", zoom " << zoom;
      grid.CloseEditor();
    }
  }

  // Zoomed while it is open (on the last row the wheel moves no row, so the
  // editor stays), the editor takes the new size at once.
  grid.Zoom = 0;
  // With Ctrl held, one wheel notch (angle delta 120) changes Zoom by WheelStep, here from 0 to 3,
  // so the open editor's font must become 11 + 3 = 14 px.
  grid.WheelStep = 3;
  Press(8, 3);
  ASSERT_TRUE(TextEditorShown());
  const QPoint at = grid.viewport()->rect().center();
  QWheelEvent notch(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &notch);
  ASSERT_EQ(grid.Zoom, 3);
  ASSERT_TRUE(TextEditorShown());
  EXPECT_EQ(QFontInfo(Edit()->font()).pixelSize(), 14);
  EXPECT_EQ(Edit()->geometry(), grid.CellRect(8, 3).adjusted(0, 0, -1, -1));
}

// Down always moves the list off the cell's text. For "2 = Possibly" it lands on "3 = Probably";
// for empty or unknown text it goes from " " to "1 = None". Escape must discard that change.
TEST_F(EditingTest, EscapeInTheListEditorKeepsTheCellsOwnText) {
  // An empty cell, or one holding no item, keeps its text too: the item the
  // list opens on is not the cell's.
  for (const QString& text : {QStringLiteral("2 = Possibly"), QString(), QStringLiteral("not an item")}) {
    grid.SetCellText(7, 3, text);
    Press(7, 3);
    Key(Qt::Key_Down);
    EXPECT_NE(grid.ComboEditor()->currentText(), text);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorOpen());
    EXPECT_EQ(grid.GetCellText(7, 3), text);
  }
}

// Two Downs from the blank item reach "2 = Possibly". The press on (5, 3) commits that item before
// moving, and it hides the list.
TEST_F(EditingTest, ClickingElsewhereCommitsTheListEditorsItem) {
  Press(7, 1);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Press(5, 3);
  EXPECT_EQ(grid.GetCellText(7, 1), QStringLiteral("2 = Possibly"));
  EXPECT_FALSE(grid.ComboEditor()->isVisible());
}

// Each key commits and closes the list editor on row 2. Tab and Right move to column 8; Backtab,
// sent with Shift as a keyboard delivers it, and Left move to column 6.
TEST_F(EditingTest, ListEditorTabAndArrowsLeaveTheCell) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int toCol;
  } cases[] = {{"tab", Qt::Key_Tab, Qt::NoModifier, 8},
               {"shift tab", Qt::Key_Backtab, Qt::ShiftModifier, 6},
               {"left", Qt::Key_Left, Qt::NoModifier, 6},
               {"right", Qt::Key_Right, Qt::NoModifier, 8}};
  for (const Case& c : cases) {
    Press(7, 2);
    ASSERT_TRUE(ComboShown()) << c.name;
    Key(c.key, c.mods);
    EXPECT_FALSE(grid.EditorOpen()) << c.name;
    EXPECT_EQ(grid.Col(), c.toCol) << c.name;
    EXPECT_EQ(grid.Row(), 2) << c.name;
  }
}

// A typed character on a closed list cell opens the list on the item that begins with it: "4"
// picks "4 = Confirmed".
TEST_F(EditingTest, TypedLetterPicksTheListItem) {
  grid.MoveCurrentCell(7, 1);
  grid.setFocus();
  Key(Qt::Key_4);
  ASSERT_TRUE(ComboShown());
  EXPECT_EQ(grid.ComboEditor()->currentText(), QStringLiteral("4 = Confirmed"));
}

// The validator rewrites the value through its reference and refuses through valid. "bad" is
// refused, so the editor stays open and its text reverts to the cell's "kept". selectAll is needed
// so that "good" replaces that text; it is stored as "GOOD".
TEST_F(EditingTest, ValidationMayChangeOrRefuseAValue) {
  grid.OnCellValidate = [](TCellGrid*, int, int, QString& value, bool& valid) {
    if (value == QStringLiteral("bad")) valid = false;
    value = value.toUpper();
  };
  grid.SetCellText(5, 1, QStringLiteral("kept"));
  Press(5, 1);
  Keys(QStringLiteral("bad"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(TextEditorShown()) << "a refused value keeps the editor open";
  EXPECT_EQ(Edit()->text(), QStringLiteral("kept"));
  Edit()->selectAll();
  Keys(QStringLiteral("good"));
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(5, 1), QStringLiteral("GOOD"));
}

// With a limit of 3, the editor takes "abc" and ignores "def".
TEST_F(EditingTest, MaxEditLengthRefusesFurtherCharacters) {
  grid.MaxEditLength = 3;
  Press(8, 2);
  Keys(QStringLiteral("abcdef"));
  EXPECT_EQ(Edit()->text(), QStringLiteral("abc"));
}

// Sixty rows make the grid scroll. After the first visible row changes, the editor's geometry
// still matches the moved cell rect, one pixel in.
TEST_F(EditingTest, EditorFollowsItsCellWhenTheGridScrolls) {
  grid.SetRowCount(60);
  Press(5, 2);
  grid.SetFirstVisibleRow(2);
  EXPECT_EQ(Edit()->geometry(), grid.CellRect(5, 2).adjusted(0, 0, -1, -1));
}

// Control characters and Ctrl or Alt chords leave the editor closed. Backspace, a plain letter and
// a shifted accented letter open it.
TEST_F(EditingTest, OnlyBackspaceAndPrintableCharactersOpenTheEditor) {
  // Keys as a real keyboard delivers them: Delete comes with the text DEL.
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool opens;
  } cases[] = {
      {"delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), false},
      {"escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), false},
      {"ctrl+a", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), false},
      {"ctrl+v", Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"), false},
      {"alt+x", Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), false},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), true},
      {"letter", Qt::Key_K, Qt::NoModifier, QStringLiteral("k"), true},
      {"shifted accent", Qt::Key_Ecircumflex, Qt::ShiftModifier, QStringLiteral("\u00ca"), true},
  };
  for (const Case& c : cases) {
    grid.SetCellText(5, 1, QStringLiteral("keep"));
    grid.MoveCurrentCell(5, 1);
    grid.setFocus();
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c.key, c.text, c.mods);
    EXPECT_EQ(grid.EditorOpen(), c.opens) << c.name;
    // Moving away commits whatever an editor would hold.
    grid.MoveCurrentCell(6, 1);
    // An opening key changes what the editor holds, so after the commit the cell no longer reads
    // "keep".
    if (!c.opens) EXPECT_EQ(grid.GetCellText(5, 1), QStringLiteral("keep")) << c.name;
    else EXPECT_NE(grid.GetCellText(5, 1), QStringLiteral("keep")) << c.name;
  }
}

// From "2 = Possibly", Down gives "3 = Probably". Enter commits it and Escape keeps "2 =
// Possibly", with the popup open or closed. Either way the popup must go and focus return to the
// grid.
TEST_F(EditingTest, EnterAndEscapeCloseTheListEditorAlsoWhenDroppedDown) {
  struct Case {
    const char* name;
    bool dropped;
    Qt::Key key;
    const char* cellAfter;
  } cases[] = {
      {"enter, closed", false, Qt::Key_Return, "3 = Probably"},
      {"enter, dropped down", true, Qt::Key_Return, "3 = Probably"},
      {"escape, closed", false, Qt::Key_Escape, "2 = Possibly"},
      {"escape, dropped down", true, Qt::Key_Escape, "2 = Possibly"},
  };
  for (const Case& c : cases) {
    grid.SetCellText(7, 2, QStringLiteral("2 = Possibly"));
    Press(7, 2);
    ASSERT_TRUE(ComboShown()) << c.name;
    if (c.dropped) {
      grid.ComboEditor()->showPopup();
      ASSERT_NE(QApplication::activePopupWidget(), nullptr) << c.name;
    }
    // Keys reach the drop-down as the window system routes them: to the
    // open popup when there is one.
    QWidget* target = c.dropped ? QApplication::activePopupWidget() : QApplication::focusWidget();
    // Sending to the QWindow rather than the widget lets Qt pick the receiver, so an open popup
    // gets the keys.
    QTest::keyClick(target->windowHandle(), Qt::Key_Down);
    QTest::keyClick(target->windowHandle(), c.key);
    EXPECT_FALSE(grid.EditorOpen()) << c.name;
    EXPECT_FALSE(grid.ComboEditor()->isVisible()) << c.name;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name;
    EXPECT_EQ(grid.GetCellText(7, 2), QString::fromLatin1(c.cellAfter)) << c.name;
    EXPECT_TRUE(grid.hasFocus()) << c.name;
    EXPECT_EQ(grid.Col(), 7) << c.name;
  }
}

// A MaxEditLength of 0 sets no limit. All 40000 characters open, and End plus "y" commits 40001.
TEST_F(EditingTest, WithoutALengthLimitALongTextOpensAndCommitsWhole) {
  grid.MaxEditLength = 0;
  const QString longText(40000, u'x');
  grid.SetCellText(8, 1, longText);
  Press(8, 1);
  ASSERT_TRUE(TextEditorShown());
  EXPECT_EQ(Edit()->text().size(), longText.size());
  Key(Qt::Key_End);
  Keys(QStringLiteral("y"));
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.GetCellText(8, 1), longText + u'y');
}

// The counter is captured by reference and reset per case. std::function lets the case table hold
// lambdas that capture this.
TEST_F(EditingTest, EachCommitIsValidatedOnce) {
  int validations = 0;
  grid.OnCellValidate = [&](TCellGrid*, int, int, QString&, bool&) { ++validations; };
  struct Case {
    const char* name;
    int col;
    std::function<void()> change;
  } cases[] = {
      {"text editor", 5, [this] { Keys(QStringLiteral("12")); }},
      {"list editor", 7, [this] { Key(Qt::Key_Down); }},
  };
  for (const Case& c : cases) {
    validations = 0;
    Press(c.col, 1);
    ASSERT_TRUE(grid.EditorOpen()) << c.name;
    c.change();
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.EditorOpen()) << c.name;
    EXPECT_EQ(validations, 1) << c.name;
  }
}

// The press on the check box at (3, 2) must commit the editor's "7" before OnCheckBoxClick runs.
// The callback reads (5, 1) at that moment, and the box is still ticked.
TEST_F(EditingTest, ACheckBoxPressCommitsTheOpenEditorFirst) {
  QString entryWhenTicked;
  grid.OnCheckBoxClick = [&](TCellGrid* g, int, int, bool) { entryWhenTicked = g->GetCellText(5, 1); };
  Press(5, 1);
  Keys(QStringLiteral("7"));
  Press(3, 2);
  EXPECT_FALSE(grid.EditorOpen());
  EXPECT_EQ(entryWhenTicked, QStringLiteral("7"));
  bool ticked = false;
  grid.GetCheckState(3, 2, ticked);
  EXPECT_TRUE(ticked);
}
