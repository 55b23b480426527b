// Where keys, wheel notches and panning ticks lead, worked out without a
// window.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "grid/Navigation.h"

using namespace qbx;

namespace qbx {
static std::ostream& operator<<(std::ostream& os, const TNavPlace& p) {
  return os << "cell (" << p.Col << ", " << p.Row << ") anchor (" << p.AnchorCol << ", " << p.AnchorRow
            << ") first visible (" << p.LeftCol << ", " << p.TopRow << ")";
}
}  // namespace qbx

namespace {

// Twelve columns of 50 pixels, three of them fixed, in a viewport that shows
// four scrollable columns in full and half of a fifth; thirty rows of 18
// pixels, one fixed, showing ten in full and half of an eleventh. The last
// column then starts the view at 8, the last row at 20.
const std::vector<int> kWidths(12, 50);
const std::vector<int> kHeights(30, 18);
// The extent is 375 pixels: the three fixed columns take 150, which leaves 225, room for four
// columns of 50 and half of a fifth. Columns 8 to 11 need 200 and fit, but 7 to 11 need 250 and do
// not, so the view starts at 8 at most. The third value is 0 here; the footer test sets it to make
// trailing cells never current.
TNavAxis Cols(int first) { return TNavAxis{12, 3, 0, first, 3 * 50 + 4 * 50 + 25, kWidths}; }
// The extent is 207 pixels: the fixed row takes 18, which leaves 189, room for ten rows of 18
// (180) and half of another. Rows 20 to 29 fit in 180, but 19 to 29 need 198, so the view starts
// at row 20 at most.
TNavAxis RowAxis(int first) { return TNavAxis{30, 1, 0, first, 18 + 10 * 18 + 9, kHeights}; }

// Shift and Ctrl default to off, so Key(Left) is a bare arrow press.
TNavInput Key(TNavKey key, bool shift = false, bool ctrl = false) { return TNavInput{key, shift, ctrl}; }
TNavInput Shift(TNavKey key) { return Key(key, true, false); }
TNavInput Ctrl(TNavKey key) { return Key(key, false, true); }
TNavInput ShiftCtrl(TNavKey key) { return Key(key, true, true); }

// A place with the anchor on the current cell.
TNavPlace At(int col, int row, int left, int top) { return TNavPlace{col, row, col, row, left, top}; }
// The anchor is set apart from the current cell, so the place carries a selection from the anchor
// to the cell.
TNavPlace Sel(int col, int row, int anchorCol, int anchorRow, int left, int top) {
  return TNavPlace{col, row, anchorCol, anchorRow, left, top};
}

// Applies the keys in order and rebuilds both axes from the place's own first column and row
// before each key, so each key sees the scrolling the one before it did. Left out, the settings
// are TNavSettings's defaults, and the shift cases need those to keep the anchor.
TNavPlace Press(TNavPlace place, const std::vector<TNavInput>& keys, TNavSettings settings = {}) {
  for (const TNavInput& key : keys) place = Navigate(place, key, Cols(place.LeftCol), RowAxis(place.TopRow), settings);
  return place;
}

using enum TNavKey;

// A page here is the four fully shown columns or the ten fully shown rows. Ctrl+Left from column 9
// with the view at 8 lands on 5 with the view at 4. Page Down from row 10 with the view at 5 lands
// on 20 with the view at 15. Moves stop at the first normal cell (3, 1) and at the view limits 8
// and 20.
TEST(Navigate, EveryKeyWithAndWithoutShiftAndCtrl) {
  struct Case {
    const char* name;
    TNavPlace from;
    std::vector<TNavInput> keys;
    TNavPlace to;
  } cases[] = {
      // Along the row.
      {"left moves one column", At(5, 10, 4, 5), {Key(Left)}, At(4, 10, 4, 5)},
      {"left in column 3 stays: fixed columns are never current", At(3, 10, 3, 5), {Key(Left)}, At(3, 10, 3, 5)},
      {"left onto a column scrolled off shows it", At(4, 10, 4, 5), {Key(Left)}, At(3, 10, 3, 5)},
      {"right moves one column", At(5, 10, 4, 5), {Key(Right)}, At(6, 10, 4, 5)},
      {"right past the last fully shown column scrolls by one", At(7, 10, 4, 5), {Key(Right)}, At(8, 10, 5, 5)},
      {"right in the last column stays, no wrap", At(11, 10, 8, 5), {Key(Right)}, At(11, 10, 8, 5)},
      {"home goes to the first normal column of the row", At(6, 10, 5, 5), {Key(Home)}, At(3, 10, 3, 5)},
      {"end goes to the last column of the row", At(5, 10, 4, 5), {Key(End)}, At(11, 10, 8, 5)},
      {"ctrl+left moves cell and view a page of columns", At(9, 10, 8, 5), {Ctrl(Left)}, At(5, 10, 4, 5)},
      {"ctrl+left near the start stops at the first normal column", At(5, 10, 4, 5), {Ctrl(Left)}, At(3, 10, 3, 5)},
      {"ctrl+right stops the view where the last column shows", At(5, 10, 4, 5), {Ctrl(Right)}, At(9, 10, 8, 5)},
      // Along the column.
      {"up moves one row", At(5, 10, 4, 5), {Key(Up)}, At(5, 9, 4, 5)},
      {"up in row 1 stays", At(5, 1, 4, 1), {Key(Up)}, At(5, 1, 4, 1)},
      {"up onto a row scrolled off shows it", At(5, 5, 4, 5), {Key(Up)}, At(5, 4, 4, 4)},
      {"down moves one row", At(5, 10, 4, 5), {Key(Down)}, At(5, 11, 4, 5)},
      {"down past the last fully shown row scrolls by one", At(5, 14, 4, 5), {Key(Down)}, At(5, 15, 4, 6)},
      {"down on the last row stays", At(5, 29, 4, 20), {Key(Down)}, At(5, 29, 4, 20)},
      {"ctrl+up scrolls the view and keeps the cell", At(5, 10, 4, 5), {Ctrl(Up)}, At(5, 10, 4, 4)},
      {"ctrl+down scrolls the view even past the cell", At(5, 5, 4, 5), {Ctrl(Down)}, At(5, 5, 4, 6)},
      {"ctrl+up at the top does nothing", At(5, 3, 4, 1), {Ctrl(Up)}, At(5, 3, 4, 1)},
      {"ctrl+down at the end does nothing", At(5, 25, 4, 20), {Ctrl(Down)}, At(5, 25, 4, 20)},
      // Pages.
      {"page down moves cell and view a page", At(5, 10, 4, 5), {Key(PageDown)}, At(5, 20, 4, 15)},
      {"page down near the end stops on the last row", At(5, 25, 4, 20), {Key(PageDown)}, At(5, 29, 4, 20)},
      {"page up moves cell and view a page", At(5, 20, 4, 15), {Key(PageUp)}, At(5, 10, 4, 5)},
      {"page up near the top stops on row 1", At(5, 6, 4, 3), {Key(PageUp)}, At(5, 1, 4, 1)},
      {"ctrl+page up goes to the first shown row", At(5, 10, 4, 5), {Ctrl(PageUp)}, At(5, 5, 4, 5)},
      {"ctrl+page down goes to the last fully shown row", At(5, 10, 4, 5), {Ctrl(PageDown)}, At(5, 14, 4, 5)},
      // Corners.
      {"ctrl+home goes to the first normal cell", At(9, 25, 8, 20), {Ctrl(Home)}, At(3, 1, 3, 1)},
      {"ctrl+end goes to the last cell", At(5, 10, 4, 5), {Ctrl(End)}, At(11, 29, 8, 20)},
      // Shift keeps the anchor.
      {"shift+down twice from row 4 selects rows 4 to 6",
       At(5, 4, 4, 1),
       {Shift(Down), Shift(Down)},
       Sel(5, 6, 5, 4, 4, 1)},
      {"shift+right then shift+left shrinks back",
       At(5, 4, 4, 1),
       {Shift(Right), Shift(Right), Shift(Left)},
       Sel(6, 4, 5, 4, 4, 1)},
      {"shift+up", At(5, 10, 4, 5), {Shift(Up)}, Sel(5, 9, 5, 10, 4, 5)},
      {"shift+left", At(5, 10, 4, 5), {Shift(Left)}, Sel(4, 10, 5, 10, 4, 5)},
      {"shift+page down", At(5, 10, 4, 5), {Shift(PageDown)}, Sel(5, 20, 5, 10, 4, 15)},
      {"shift+page up", At(5, 20, 4, 15), {Shift(PageUp)}, Sel(5, 10, 5, 20, 4, 5)},
      {"shift+home", At(6, 10, 5, 5), {Shift(Home)}, Sel(3, 10, 6, 10, 3, 5)},
      {"shift+end", At(5, 10, 4, 5), {Shift(End)}, Sel(11, 10, 5, 10, 8, 5)},
      {"shift+ctrl+home", At(5, 10, 4, 5), {ShiftCtrl(Home)}, Sel(3, 1, 5, 10, 3, 1)},
      {"shift+ctrl+end", At(5, 10, 4, 5), {ShiftCtrl(End)}, Sel(11, 29, 5, 10, 8, 20)},
      {"shift+ctrl+right", At(5, 10, 4, 5), {ShiftCtrl(Right)}, Sel(9, 10, 5, 10, 8, 5)},
      {"shift+ctrl+page down", At(5, 10, 4, 5), {ShiftCtrl(PageDown)}, Sel(5, 14, 5, 10, 4, 5)},
      {"shift+ctrl+down only scrolls", Sel(5, 10, 4, 8, 4, 5), {ShiftCtrl(Down)}, Sel(5, 10, 4, 8, 4, 6)},
      {"a move without shift drops the selection", Sel(7, 10, 5, 8, 4, 5), {Key(Right)}, At(8, 10, 5, 5)},
      {"a key that cannot move keeps the selection", Sel(3, 10, 5, 8, 3, 5), {Key(Left)}, Sel(3, 10, 5, 8, 3, 5)},
      // The view.
      {"a view past the usual end stays until a key moves it", At(5, 22, 4, 21), {Key(Left)}, At(4, 22, 4, 21)},
      {"a move back to a cell above the view scrolls to it", At(5, 3, 4, 21), {Key(Down)}, At(5, 4, 4, 4)},
  };
  // Streaming the case name after the check makes a failure show which case broke, next to both
  // printed places.
  for (const Case& c : cases) EXPECT_EQ(Press(c.from, c.keys), c.to) << c.name;
}

TEST(Navigate, SettingsChangeShiftAndHomeEnd) {
  TNavSettings noRange;
  // With range selection off, Shift+Down moves the anchor along with the cell, which gives the
  // same place a bare Down would.
  noRange.RangeSelect = false;
  EXPECT_EQ(Press(At(5, 4, 4, 1), {Shift(Down)}, noRange), At(5, 5, 4, 1))
      << "without range selection the anchor follows";

  TNavSettings byRow;
  // With this setting Home and End go to the first and last normal row and keep the column. End
  // from row 10 also scrolls the view to start at row 20, the last start row.
  byRow.HomeEndKey = heFirstLastRow;
  EXPECT_EQ(Press(At(5, 10, 4, 5), {Key(Home)}, byRow), At(5, 1, 4, 1));
  EXPECT_EQ(Press(At(5, 10, 4, 5), {Key(End)}, byRow), At(5, 29, 4, 20));
}

// The species list: a 250-pixel column at the end, wider than the room the
// fixed columns leave in a narrow window.
TEST(Navigate, AColumnWiderThanTheViewStartsTheView) {
  // The fixed columns 180, 40 and 40 take 260 of the 400-pixel extent, which leaves 140 for
  // scrollable columns.
  const std::vector<int> widths{180, 40, 40, 40, 40, 40, 70, 70, 250};
  const TNavAxis cols{9, 3, 0, 3, 400, widths};
  // From column 3, columns 3 to 5 take 120 of the 140 pixels. Adding column 6 (70) would need 190,
  // so three columns are fully visible.
  EXPECT_EQ(FullyVisible(cols, 3), 3);
  // Column 8 is 250 pixels wide and no view can show it in full, yet the last start is column 8
  // itself rather than a column before it.
  EXPECT_EQ(MaxFirst(cols), 8);
  // End puts the view's start on that wide column, even though the column still does not show in
  // full.
  const TNavPlace to = Navigate(At(3, 5, 3, 1), Key(End), cols, RowAxis(1), {});
  EXPECT_EQ(to, At(8, 5, 8, 1));
  // To show column 6 from a view at 3: columns 5 and 6 take 110 of the 140 pixels, while 4 to 6
  // would take 150, so the smallest scroll starts the view at 5.
  EXPECT_EQ(LeastScroll(cols, 3, 6), 5) << "column 6 fits with 4 and 5 dropped, not more";
}

TEST(Navigate, FooterRowsAndRightColumnsAreNeverCurrent) {
  // Two trailing columns and one trailing row are set apart, so the last cell that can be current
  // is column 9, row 28.
  const TNavAxis cols{12, 3, 2, 4, 375, kWidths};
  const TNavAxis rows{30, 1, 1, 5, 207, kHeights};
  // Columns 6 to 9 take 200 of the 225 pixels beside the fixed columns, and rows 19 to 28 take 180
  // of the 189 below the fixed row. That gives the view start (6, 19) for the cell (9, 28).
  EXPECT_EQ(Navigate(At(5, 10, 4, 5), Ctrl(End), cols, rows, {}), At(9, 28, 6, 19));
}

TEST(NavInputFromKey, TakesOnlyTheMovementKeys) {
  // Shift and Ctrl together are accepted on a movement key.
  EXPECT_TRUE(NavInputFromKey(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier).has_value());
  const auto keypad = NavInputFromKey(Qt::Key_Down, Qt::KeypadModifier);
  ASSERT_TRUE(keypad.has_value());
  // The keypad modifier is accepted, but it sets neither Shift nor Ctrl.
  EXPECT_FALSE(keypad->Shift || keypad->Ctrl);
  // Tab, Back-Tab, Insert, Delete and letters give no navigation input.
  for (int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab), int(Qt::Key_Insert), int(Qt::Key_Delete), int(Qt::Key_A)})
    EXPECT_FALSE(NavInputFromKey(key, Qt::NoModifier).has_value()) << key;
  EXPECT_FALSE(NavInputFromKey(Qt::Key_Left, Qt::AltModifier).has_value()) << "Alt+arrows belong to the window";
}

TEST(AdvanceStep, AcrossOrDownThenWrapOrAddARow) {
  // Columns 3..11 and rows 1..29 are the normal cells.
  struct Case {
    const char* name;
    int col, row;
    bool down, add;
    // Written as column and row, plus a true flag in the cases that add a row past the last one.
    TAdvanceStep to;
  } cases[] = {
      {"across", 5, 7, false, false, {6, 7}},
      {"across, end of a row", 11, 7, false, false, {3, 8}},
      {"across, last cell wraps", 11, 29, false, false, {3, 1}},
      {"across, last cell adds a row", 11, 29, false, true, {3, 30, true}},
      {"across, adds only past the last row", 11, 28, false, true, {3, 29}},
      {"down", 5, 7, true, false, {5, 8}},
      {"down, foot of a column", 5, 29, true, false, {6, 1}},
      {"down, last cell wraps", 11, 29, true, false, {3, 1}},
      {"down, foot of any column adds a row", 5, 29, true, true, {5, 30, true}},
      {"from a fixed cell", 0, 0, false, false, {4, 1}},
  };
  // Every case uses the twelve-column, thirty-row axes with the view at (3, 1). From the fixed
  // cell (0, 0) the expected (4, 1) is one step past the first normal cell (3, 1).
  for (const Case& c : cases) EXPECT_EQ(AdvanceStep(c.col, c.row, Cols(3), RowAxis(1), c.down, c.add), c.to) << c.name;

  // One footer row makes row 28 the last normal row, so the cell after (11, 28) would be a footer.
  const TNavAxis withFooter{30, 1, 1, 1, 207, kHeights};
  EXPECT_EQ(AdvanceStep(11, 28, Cols(3), withFooter, false, true), (TAdvanceStep{3, 1}))
      << "a new row would land among the footers: wrap instead";
}

TEST(Wheel, TargetRowStaysInTheNormalRows) {
  const TNavAxis rows = RowAxis(1);
  // The target moves by the step and is held to rows 1 to 29: 28 plus 3 gives 29, and 2 minus 3
  // gives 1.
  EXPECT_EQ(WheelTargetRow(1, true, 3, rows), 4);
  EXPECT_EQ(WheelTargetRow(28, true, 3, rows), 29);
  EXPECT_EQ(WheelTargetRow(2, false, 3, rows), 1);
  EXPECT_EQ(WheelTargetRow(20, false, 3, rows), 17);
}

TEST(Wheel, ZoomStaysWithinTenEitherWay) {
  EXPECT_EQ(ZoomAfterNotch(0, true, 3), 3);
  EXPECT_EQ(ZoomAfterNotch(6, true, 3), 9);
  // A notch that would pass 10 either way gives no zoom at all rather than being clamped: 9 plus 3
  // and -9 minus 3 both give nullopt, while 7 plus 3 lands on 10 exactly.
  EXPECT_EQ(ZoomAfterNotch(9, true, 3), std::nullopt);
  EXPECT_EQ(ZoomAfterNotch(-9, false, 3), std::nullopt);
  EXPECT_EQ(ZoomAfterNotch(7, true, 3), 10) << "10 itself is allowed";
}

TEST(Panning, DirectionFollowsThePointerBeyondFivePixels) {
  const QPoint o(100, 100);
  struct Case {
    const char* name;
    QPoint pointer;
    TIntelliPan mode;
    QPoint direction;
  } cases[] = {
      {"20 below", {100, 120}, ipVertical, {0, 1}},
      {"5 below is still the origin", {100, 105}, ipVertical, {0, 0}},
      {"6 below", {100, 106}, ipVertical, {0, 1}},
      {"6 above", {100, 94}, ipVertical, {0, -1}},
      {"right is ignored when panning rows", {130, 100}, ipVertical, {0, 0}},
      {"right when panning columns", {130, 130}, ipHorizontal, {1, 0}},
      {"up-left when panning both", {80, 80}, ipBoth, {-1, -1}},
      {"nothing with panning off", {100, 150}, ipNone, {0, 0}},
  };
  // Offsets of up to 5 pixels from the origin count as none, and 6 or more give a unit step.
  // ipVertical drops the horizontal part and ipHorizontal drops the vertical part, as the point
  // (130, 130) shows.
  for (const Case& c : cases) EXPECT_EQ(PanDirection(o, c.pointer, c.mode), c.direction) << c.name;
}

}  // namespace
