// The grid worked from the keyboard and the mouse: keys, the wheel, zoom,
// column sizing and middle-button panning, through real Qt events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <vector>

#include "grid/CellGrid.h"
#include "grid/InplaceEdit.h"

using namespace qbx;

namespace {

// The species list as the main window sets it up, with 40 species rows and a
// text field below it to take the focus from the grid.
class NavGrid : public ::testing::Test {
 protected:
  // Puts the grid above a line edit in a layout with no margins. The fixture is rebuilt for every
  // TEST_F, so asked, sorted and clicks start empty in each test.
  void SetUp() override {
    window.resize(792, 320);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    grid = new TCellGrid;
    after = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(after);
    // With the vertical bar always shown and no horizontal bar, the viewport keeps one width
    // whatever the row count or scroll position.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->SetColCount(9);
    // 41 rows with one fixed header row leave species rows 1 to 40. The key, wheel and panning
    // tests use 40 as the last row.
    grid->SetRowCount(41);
    grid->SetFixedRows(1);
    grid->SetFixedCols(3);
    grid->SetDefaultRowHeight(18);
    const int widths[] = {180, 40, 40, 40, 40, 40, 70, 70, 250};
    // These are the same widths as the species case in the pure navigation test: 260 pixels of
    // fixed columns, then 40, 40, 40, 70, 70 and 250.
    for (int c = 0; c < 9; ++c) grid->SetColWidths(c, widths[c]);
    grid->Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected |
                    goColSizing | goEditing;
    grid->MouseActions.DirectEdit = true;
    grid->Navigation.CursorWalkEditor = true;
    grid->SortSettings.Show = true;
    grid->Color = RGB(174, 215, 255);
    const char* header[] = {"Name", "Code", "Key", "s", "h", "No", "No2", "Breeding", "Notes"};
    for (int c = 0; c < 9; ++c) grid->SetCellText(c, 0, QString::fromLatin1(header[c]));
    for (int r = 1; r < 41; ++r) {
      grid->SetCellText(0, r, QStringLiteral("Species %1").arg(r));
      grid->SetCellText(2, r, QString::number(r));
      // Columns 3 and 4 hold check boxes on every species row, and all of them start unticked.
      grid->AddCheckCell(3, r, false, false);
      grid->AddCheckCell(4, r, false, false);
    }
    // Records each cell the grid asks about as (col, row), and lets only columns after the three
    // fixed ones be edited.
    grid->OnCanEditCell = [this](TCellGrid*, int row, int col, bool& canEdit) {
      asked.push_back(QPoint(col, row));
      canEdit = col > 2;
    };
    grid->OnClickSort = [this](TCellGrid*, int col) { sorted.push_back(col); };
    grid->OnClick = [this](TCellGrid*) { ++clicks; };
    window.show();
    window.activateWindow();
    // Waits until the window is exposed. As an ASSERT in SetUp, a failure here stops the test
    // before any event is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    // Starts on (3, 1), the first normal cell, then clears asked and clicks so each test counts
    // only what its own events cause.
    grid->MoveCurrentCell(3, 1);
    asked.clear();
    clicks = 0;
  }

  QWidget* View() { return grid->viewport(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Sends the key to whichever widget has the focus, so after Tab the next key goes to the line
    // edit.
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  // A wheel message of the given distance; negative turns towards the user.
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint at = View()->rect().center();
    // No pixel delta and a vertical angle delta. Qt counts 120 per notch, positive when the wheel
    // turns away from the user.
    QWheelEvent event(at, View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
    // sendEvent delivers at once, so the grid has handled each piece before the next line runs.
    QApplication::sendEvent(View(), &event);
  }
  // The right border line of a header cell and a point some pixels from it.
  int BorderX(int col) {
    const QRect r = grid->CellRect(col, 0);
    // This equals r.right(): the last pixel column inside the header cell.
    return r.left() + r.width() - 1;
  }
  // y = 9 lies in the middle of the 18-pixel header row.
  QPoint OnBorder(int col, int dx = 0) { return QPoint(BorderX(col) + dx, 9); }
  // What the platform delivers for a double-click: press, release, the
  // second press as a double-click, release.
  void DoubleClick(QPoint at) {
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The fitting tests expect a fitted column to be this width plus 6.
  int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

  QWidget window;
  TCellGrid* grid = nullptr;
  QLineEdit* after = nullptr;
  std::vector<QPoint> asked;  // cells OnCanEditCell was asked about, (col, row)
  // Columns passed to OnClickSort, in the order of the calls.
  std::vector<int> sorted;
  // Counts OnClick calls since SetUp cleared it.
  int clicks = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Keys

TEST_F(NavGrid, KeysMoveThroughTheCellSelectionStep) {
  grid->MoveCurrentCell(5, 4);
  asked.clear();
  clicks = 0;
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->Selection(), QRect(QPoint(5, 4), QPoint(5, 6)));
  // Two Shift+Down presses from (5, 4) grow the selection to rows 4 to 6 in column 5, and each new
  // current cell is asked about once.
  EXPECT_EQ(asked, (std::vector<QPoint>{{5, 5}, {5, 6}})) << "each new current cell is asked whether it may be edited";
  // OnClick fires once for each key that moved the cell.
  EXPECT_EQ(clicks, 2);

  grid->MoveCurrentCell(6, 10);
  Key(Qt::Key_Home);
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 10));

  Key(Qt::Key_End, Qt::ControlModifier);
  // Ctrl+End goes to column 8, species row 40, which is the last normal cell, and the selection
  // shrinks to that single cell.
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(8, 40));
  EXPECT_FALSE(grid->CellRect(8, 40).isEmpty()) << "the view follows to the last cell";
  EXPECT_EQ(grid->Selection(), QRect(8, 40, 1, 1));

  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 1));
  // Ctrl+Home also scrolls back, so row 1 is again the first row shown.
  EXPECT_EQ(grid->FirstVisibleRow(), 1);
}

TEST_F(NavGrid, PageKeysMoveCellAndViewByAPage) {
  const int page = grid->FullyVisibleRows();
  ASSERT_GT(page, 5);
  // These two asserts keep two page moves clear of row 40, so neither move is clamped.
  ASSERT_LT(2 * page, 40) << "two pages fit in the list";
  Key(Qt::Key_PageDown);
  // From row 1 with the view at 1, Page Down moves both the cell and the view by one page.
  EXPECT_EQ(grid->Row(), 1 + page);
  EXPECT_EQ(grid->FirstVisibleRow(), 1 + page);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  // Ctrl+Page Down keeps the view and goes to the last fully shown row, top + page - 1, which is 2
  // × page here.
  EXPECT_EQ(grid->Row(), grid->FirstVisibleRow() + page - 1);
  Key(Qt::Key_Up, Qt::ControlModifier);
  // The view was at 1 + page, so one row up puts it at page. The cell stays on 2 × page.
  EXPECT_EQ(grid->FirstVisibleRow(), page) << "Ctrl+Up scrolls one row";
  EXPECT_EQ(grid->Row(), 2 * page) << "and leaves the current cell";
}

TEST_F(NavGrid, TabLeavesTheGridForTheNextControl) {
  grid->MoveCurrentCell(5, 3);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  // Tab moves the focus on but leaves the current cell where it was.
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(5, 3));
}

TEST_F(NavGrid, InsertDeleteAndClipboardKeysDoNothing) {
  grid->SetCellText(5, 2, QStringLiteral("12"));
  // The selection spans columns 5 to 6 and rows 2 to 3, as the expected rectangle below states.
  grid->SelectCellRange(5, 6, 2, 3);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {Qt::Key_Insert, Qt::NoModifier},      {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_X, Qt::ControlModifier},
      {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ShiftModifier},
      {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_A, Qt::ControlModifier},
  };
  // Each key is checked four ways: no editor opens, the cell text, the selection and the row count
  // all stay as they were.
  for (const auto& k : keys) {
    Key(k.key, k.mods);
    EXPECT_FALSE(grid->EditorOpen()) << k.key << " " << k.mods;
    EXPECT_EQ(grid->GetCellText(5, 2), QStringLiteral("12")) << k.key << " " << k.mods;
    EXPECT_EQ(grid->Selection(), QRect(QPoint(5, 2), QPoint(6, 3))) << k.key << " " << k.mods;
    EXPECT_EQ(grid->RowCount(), 41);
  }
}

// ---------------------------------------------------------------------------
// The wheel

TEST_F(NavGrid, WheelNotchesMoveTheStepAndOneRow) {
  // The cases run in order on one grid. A notch moves WheelStep rows plus one, so from row 1 one
  // notch gives 5 and two notches give 9; near the end the move stops at row 40.
  ASSERT_EQ(grid->WheelStep, 3) << "the offscreen desktop's setting";
  struct Case {
    const char* name;
    int from;
    std::vector<int> deltas;
    int to;
  } cases[] = {
      {"a notch towards the user on row 1", 1, {-120}, 5},
      {"a notch away on row 5", 5, {120}, 1},
      {"towards the user on the last row", 40, {-120}, 40},
      {"away on row 1", 1, {120}, 1},
      {"towards the user near the end stops on the last row", 38, {-120}, 40},
      {"a touchpad's pieces make up a notch", 1, {-30, -30, -30, -30}, 5},
      {"two notches in one message", 1, {-240}, 9},
      // Last: it leaves part of a notch behind.
      {"pieces short of a notch do not move", 1, {-40, -40, -30}, 1},
  };
  for (const Case& c : cases) {
    grid->MoveCurrentCell(5, c.from);
    for (int delta : c.deltas) Wheel(delta);
    EXPECT_EQ(grid->Row(), c.to) << c.name;
    EXPECT_EQ(grid->Col(), 5) << c.name;
    EXPECT_FALSE(grid->CellRect(5, grid->Row()).isEmpty()) << c.name << ": the row is in view";
    // An update count of zero after each case shows the wheel left no update pending.
    EXPECT_EQ(grid->UpdateCount(), 0) << c.name;
  }
  // The last case left -110 pending. Adding -10 makes -120, one full notch, which moves row 1 to
  // 5.
  Wheel(-10);
  EXPECT_EQ(grid->Row(), 5) << "the next piece completes the notch";
}

TEST_F(NavGrid, CtrlWheelZoomsWithinTenAndMovesOneRow) {
  std::vector<int> widths, heights;
  for (int c = 0; c < 9; ++c) widths.push_back(grid->ColWidths(c));
  for (int r = 0; r < 41; ++r) heights.push_back(grid->RowHeights(r));
  grid->MoveCurrentCell(5, 10);

  // A notch towards the user with Ctrl raises Zoom by 3 and adds 3 pixels to every column and row,
  // while the cell still moves one row.
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(grid->Zoom, 3);
  EXPECT_EQ(grid->Row(), 11) << "zoom replaces the wheel step, the one row stays";
  for (int c = 0; c < 9; ++c) EXPECT_EQ(grid->ColWidths(c), widths[c] + 3) << c;
  for (int r = 0; r < 41; ++r) EXPECT_EQ(grid->RowHeights(r), heights[r] + 3) << r;

  // Three more notches take Zoom to 6, then 9. The third would make 12, so it is refused and Zoom
  // stays at 9.
  for (int i = 0; i < 3; ++i) Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(grid->Zoom, 9) << "a fourth notch would pass 10";
  EXPECT_EQ(grid->ColWidths(8), widths[8] + 9);

  grid->SetColWidths(1, 7);
  // Eight notches away take Zoom 9, 6, 3, 0, -3, -6, -9, and the last two are refused, which is 18
  // pixels off in all. Column 1, set to 7, goes to 4 and then 1, and then stays because 1 - 3 is
  // not above 0.
  for (int i = 0; i < 8; ++i) Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(grid->Zoom, -9);
  EXPECT_EQ(grid->ColWidths(8), widths[8] - 9);
  EXPECT_EQ(grid->RowHeights(5), heights[5] - 9);
  EXPECT_EQ(grid->ColWidths(1), 1) << "a column shrinks while it stays wider than 0, then keeps its width";

  grid->IntelliZoom = false;
  grid->MoveCurrentCell(5, 10);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(grid->Zoom, -9);
  // Row 10 to 14 is WheelStep 3 plus the one row, and Zoom is left unchanged.
  EXPECT_EQ(grid->Row(), 14) << "without zoom Ctrl+wheel moves as the plain wheel";
}

// ---------------------------------------------------------------------------
// Column sizing

TEST_F(NavGrid, DoubleClickOnAHeaderBorderFitsTheColumnAndDoesNotSort) {
  grid->SetCellText(8, 3, QStringLiteral("a long note about the nest"));
  grid->SetCellText(8, 7, QStringLiteral("short"));
  const int widest = TextWidth(grid->font(), QStringLiteral("a long note about the nest"));
  // Two pixels left of column 8's right border, inside the sizing band. Row 3's long text is the
  // widest in the column.
  DoubleClick(OnBorder(8, -2));
  EXPECT_EQ(grid->ColWidths(8), widest + 6);
  EXPECT_TRUE(sorted.empty());

  // Just inside the next column's left edge sizes the column before it.
  grid->SetCellText(6, 9, QStringLiteral("twelve eggs in all"));
  // Two pixels right of column 6's border lies inside column 7, yet the double-click still fits
  // column 6.
  DoubleClick(OnBorder(6, 2));
  EXPECT_EQ(grid->ColWidths(6), TextWidth(grid->font(), QStringLiteral("twelve eggs in all")) + 6);
  EXPECT_TRUE(sorted.empty());

  // Away from the borders a header click still sorts.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(6, 0).center());
  // A single click at the centre of the header cell, away from any border, reaches OnClickSort
  // once.
  EXPECT_EQ(sorted, std::vector<int>{6});
}

// The platform turns a quick second press into a double-click; away from a
// column border it is an ordinary second press.
TEST_F(NavGrid, AQuickSecondClickIsASecondPress) {
  std::vector<bool> ticks;
  grid->OnCheckBoxClick = [&](TCellGrid*, int col, int row, bool state) {
    EXPECT_EQ(QPoint(col, row), QPoint(4, 6));
    ticks.push_back(state);
  };
  // The four events of a double-click toggle the box at (4, 6) twice, so OnCheckBoxClick sees true
  // and then false.
  DoubleClick(grid->CellRect(4, 6).center());
  bool state = true;
  grid->GetCheckState(4, 6, state);
  EXPECT_FALSE(state) << "ticked and unticked again";
  EXPECT_EQ(ticks, (std::vector<bool>{true, false}));

  DoubleClick(grid->CellRect(6, 0).center());
  // Both presses on the header centre sort column 6, and the second one on the same column leaves
  // the direction descending.
  EXPECT_EQ(sorted, (std::vector<int>{6, 6})) << "each click on the header sorts";
  EXPECT_EQ(grid->SortSettings.Direction, sdDescending);
}

TEST_F(NavGrid, ACheckBoxColumnFitsItsBoxAndText) {
  struct Case {
    const char* name;
    QString header;
    QString cellText;
  } cases[] = {
      {"the header is the widest", QStringLiteral("Seen by the observer"), QString()},
      {"a box with text is the widest", QStringLiteral("s"), QStringLiteral("seen twice at dawn")},
  };
  // For each case the header and check cell (3, 12) are set first. The header is measured in
  // FixedFont and the cell as CheckSize plus its text in the grid font; the fitted width is the
  // larger of the two plus 6.
  for (const Case& c : cases) {
    grid->SetCellText(3, 0, c.header);
    grid->SetCellText(3, 12, c.cellText);
    const int header = TextWidth(grid->FixedFont, c.header);
    const int cell = grid->ControlLook.CheckSize + TextWidth(grid->font(), c.cellText);
    DoubleClick(OnBorder(3, -1));
    EXPECT_EQ(grid->ColWidths(3), std::max(header, cell) + 6) << c.name;
  }
  EXPECT_TRUE(sorted.empty());
}

TEST_F(NavGrid, FixedColumnsAreNeverFittedByADoubleClick) {
  grid->SetCellText(1, 5, QStringLiteral("a code far wider than forty pixels"));
  grid->SetCellText(2, 5, QStringLiteral("a key far wider than forty pixels"));
  // None of the three double-clicks near fixed-column borders changes a width, including column
  // 3's, whose left edge the first one lands next to.
  DoubleClick(OnBorder(2, 2));   // column 3's left edge: column 2's border
  DoubleClick(OnBorder(2, -1));  // inside column 2
  DoubleClick(OnBorder(1, -1));
  EXPECT_EQ(grid->ColWidths(1), 40);
  EXPECT_EQ(grid->ColWidths(2), 40);
  EXPECT_EQ(grid->ColWidths(3), 40);
}

TEST_F(NavGrid, ColumnSizeEventsRefuseAndAdjust) {
  grid->SetCellText(6, 4, QStringLiteral("twelve eggs in all"));
  std::vector<int> askedCols;
  // The handler sees allow as true, records the column and refuses the change.
  grid->OnColumnSize = [&](TCellGrid*, int col, bool& allow) {
    askedCols.push_back(col);
    EXPECT_TRUE(allow);
    allow = false;
  };
  DoubleClick(OnBorder(6, -1));
  // Column 6 keeps its 70 pixels, although its text is wider.
  EXPECT_EQ(grid->ColWidths(6), 70);
  EXPECT_FALSE(askedCols.empty());
  EXPECT_EQ(askedCols.back(), 6);
  EXPECT_TRUE(sorted.empty()) << "a refused border is still a border";

  grid->OnColumnSize = nullptr;
  // The natural width is the text width plus 6. OnUpdateColumnSize receives exactly this before it
  // adds 20.
  const int natural = TextWidth(grid->font(), QStringLiteral("twelve eggs in all")) + 6;
  grid->OnUpdateColumnSize = [&](TCellGrid*, int col, int& width) {
    EXPECT_EQ(col, 6);
    EXPECT_EQ(width, natural);
    width += 20;
  };
  grid->AutoSizeColumn(6);
  EXPECT_EQ(grid->ColWidths(6), natural + 20);

  grid->OnUpdateColumnSize = nullptr;
  grid->AutoSizeMaxWidth = 60;
  grid->AutoSizeColumn(6);
  // With a maximum of 60, the natural width is cut down to 60.
  EXPECT_EQ(grid->ColWidths(6), 60) << "the upper limit";
  grid->AutoSizeMinWidth = 60;
  grid->AutoSizeColumn(6);
  // With the minimum and maximum both 60, neither limit applies and the natural width comes back.
  EXPECT_EQ(grid->ColWidths(6), natural) << "equal limits mean none";
  grid->AutoSizeMinWidth = grid->AutoSizeMaxWidth = 0;
  // Both limits are reset to 0. With only-grow on, a fitted width below the current 300 is not
  // applied.
  grid->AutoSizeOnlyGrow = true;
  grid->SetColWidths(6, 300);
  grid->AutoSizeColumn(6);
  EXPECT_EQ(grid->ColWidths(6), 300) << "only growing";
}

TEST_F(NavGrid, TheSizingCursorShowsInTheBandAroundABorder) {
  struct Case {
    const char* name;
    int dx;
    bool sizing;
  } cases[] = {
      {"on the line", 0, true}, {"3 left", -3, true},  {"4 left", -4, false},
      {"4 right", 4, true},     {"5 right", 5, false},
  };
  // The band runs from 3 pixels left of the border line to 4 pixels right of it, inclusive: -3 and
  // 4 show the sizing cursor, while -4 and 5 do not.
  for (const Case& c : cases) {
    QTest::mouseMove(View(), OnBorder(6, c.dx));
    EXPECT_EQ(View()->cursor().shape() == Qt::SplitHCursor, c.sizing) << c.name;
  }
  // The same x in row 3, below the header, shows no sizing cursor.
  QTest::mouseMove(View(), QPoint(BorderX(6), grid->CellRect(6, 3).center().y()));
  EXPECT_NE(View()->cursor().shape(), Qt::SplitHCursor) << "only in the header row";
}

TEST_F(NavGrid, DraggingABorderSetsTheWidthAndDoesNotSort) {
  const QPoint from = OnBorder(6, -2);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(View(), from + QPoint(15, 0));
  QTest::mouseMove(View(), from + QPoint(30, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
  // Pressed 2 pixels left of the border and dragged 30 to the right, the column goes from 70 to
  // 100.
  EXPECT_EQ(grid->ColWidths(6), 100);
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 1)) << "sizing selects nothing";

  // One pixel right of the border is inside column 7 but still grabs column 6. Dragging 300 to the
  // left would take its width below zero, so it stops at kMinDragWidth.
  const QPoint again = OnBorder(6, 1);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, again);
  QTest::mouseMove(View(), again - QPoint(300, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, again - QPoint(300, 0));
  EXPECT_EQ(grid->ColWidths(6), TCellGrid::kMinDragWidth) << "a column never vanishes";

  // The fixed columns can be dragged too; only their double-click is ordinary.
  const QPoint fixed = OnBorder(0, -1);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, fixed);
  QTest::mouseMove(View(), fixed - QPoint(30, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, fixed - QPoint(30, 0));
  // The fixed column 0 goes from 180 to 150 after a 30-pixel drag to the left.
  EXPECT_EQ(grid->ColWidths(0), 150);
  EXPECT_TRUE(sorted.empty());
}

// ---------------------------------------------------------------------------
// Panning

namespace {

// Collects what the viewport repaints.
class PaintSpy : public QObject {
 public:
  QRegion painted;
  // Adds every paint region to painted and returns false, so the viewport still paints.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

}  // namespace

TEST_F(NavGrid, MiddleButtonPansOneRowPerTickUntilTheLastRow) {
  grid->MoveCurrentCell(5, 1);
  // The origin is 10 pixels right of and 2 pixels below the top-left corner of cell (6, 4).
  const QPoint origin = grid->CellRect(6, 4).topLeft() + QPoint(10, 2);
  const QImage before = View()->grab().toImage();
  // A press and release without moving starts panning, and panning stays on after the release.
  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  QTest::mouseRelease(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  ASSERT_TRUE(grid->Panning());
  auto* timer = grid->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 10);
  EXPECT_EQ(View()->cursor().shape(), Qt::BitmapCursor) << "the pan cursor";
  const QImage marked = View()->grab().toImage();
  // This point is 14 pixels right of and below the origin, inside the mark. The repaint check
  // further down gives the mark's square as 32 by 32 from the origin.
  const QPoint centre = origin + QPoint(14, 14);
  EXPECT_NE(marked.pixel(centre), before.pixel(centre)) << "the origin mark is drawn";
  EXPECT_EQ(QColor(marked.pixel(origin)), QColor(Qt::white)) << "its background shows white";

  // The pointer is 3 pixels below the origin, inside the 5-pixel dead zone.
  QCursor::setPos(View()->mapToGlobal(origin + QPoint(0, 3)));
  grid->PanTick();
  EXPECT_EQ(grid->Row(), 1) << "within 5 pixels of the origin nothing moves";

  // With the pointer 20 pixels below, each tick moves one row down: tick n gives row 1 + n until
  // row 40 is reached at tick 39, and the later ticks stay there.
  QCursor::setPos(View()->mapToGlobal(origin + QPoint(0, 20)));
  for (int tick = 1; tick <= 45; ++tick) {
    grid->PanTick();
    ASSERT_EQ(grid->Row(), std::min(1 + tick, 40)) << "tick " << tick;
  }
  EXPECT_EQ(grid->Col(), 5);
  EXPECT_FALSE(grid->CellRect(5, 40).isEmpty());

  // One notch away while panning moves 40 to 39, not the WheelStep-plus-one move of the plain
  // wheel.
  Wheel(120);
  EXPECT_EQ(grid->Row(), 39) << "while panning a notch moves one row only";

  // The spy goes in just before Escape, so it collects only the repaint after panning ends.
  PaintSpy spy;
  View()->installEventFilter(&spy);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid->Panning());
  EXPECT_FALSE(timer->isActive());
  EXPECT_NE(View()->cursor().shape(), Qt::BitmapCursor);
  // Delivers the queued paint events before the region is checked.
  QApplication::processEvents();
  View()->removeEventFilter(&spy);
  EXPECT_TRUE(spy.painted.contains(QRect(origin, QSize(32, 32)))) << "the mark's square is repainted";
  const QImage after = View()->grab().toImage();
  EXPECT_NE(QColor(after.pixel(origin)), QColor(Qt::white)) << "the mark is gone";
}

TEST_F(NavGrid, AnyButtonEndsPanningAndIsThenHandledAsUsual) {
  const QPoint origin = grid->CellRect(6, 8).center();
  grid->MoveCurrentCell(5, 10);

  // A middle press alone, with no release, already starts panning.
  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  ASSERT_TRUE(grid->Panning());
  QCursor::setPos(View()->mapToGlobal(origin - QPoint(0, 20)));
  grid->PanTick();
  // With the pointer 20 pixels above, one tick moves row 10 up to 9.
  EXPECT_EQ(grid->Row(), 9) << "the pointer above pans up";
  QTest::mouseRelease(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  EXPECT_FALSE(grid->Panning()) << "the middle button ends what it began, without starting again";
  QTest::mouseRelease(View(), Qt::MiddleButton, Qt::NoModifier, origin);

  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  ASSERT_TRUE(grid->Panning());
  // A left click ends panning and is still handled, so it selects (8, 6).
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(8, 6).center());
  EXPECT_FALSE(grid->Panning());
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(8, 6)) << "the left press still selects its cell";

  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  ASSERT_TRUE(grid->Panning());
  // A right click also ends panning.
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, origin);
  EXPECT_FALSE(grid->Panning());

  // With IntelliPan set to ipNone, a middle press does not start panning.
  grid->IntelliPan = ipNone;
  QTest::mousePress(View(), Qt::MiddleButton, Qt::NoModifier, origin);
  EXPECT_FALSE(grid->Panning()) << "panning switched off";
}
