/*
 * Tests how TCellGrid compares and orders cells. CompareCells picks a numeric, date, check-box or
 * text comparison based on the first cell, and SortRowsByColumn, the header-click sort and
 * ExchangeRows move rows by that comparison. LocaleScope pins the shared FormatSettings for the
 * span of a test, because number and date parsing read them. The sort tests fill one column from a
 * table of cases, put each row's starting index in column 2, and compare final orders by those
 * indices. The comparison is a bubble sort of adjacent swaps, so rows that compare equal keep
 * their relative order.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "grid/CellGrid.h"
#include "platform/FormatSettings.h"

using namespace qbx;

namespace {

// Day-first dates with '/', '.' for decimals and ',' for thousands, whatever
// the machine's locale; the old conventions come back at the end.
class LocaleScope {
 public:
  LocaleScope() {
    FormatSettings().DateSeparator = u'/';
    FormatSettings().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
  }
  // Restores the whole settings object in one assignment, so fields that the tests change one at a
  // time are put back as well.
  ~LocaleScope() { FormatSettings() = saved_; }

 private:
  // A member initializer runs before the constructor body, so this copy is taken before the body
  // overwrites the separators.
  TFormatSettings saved_ = FormatSettings();
};

struct CompareCase {
  const char* name;
  const char16_t* first;
  const char16_t* second;
  int expected;
  bool autoFormat = true;
  bool ignoreBlanks = false;
  TSortBlankPosition blankPos = blFirst;
  TSortDirection direction = sdAscending;
  // The decimal separator for this case; the test sets the thousands separator to the other of '.'
  // and ',' so the two never coincide.
  char16_t decimal = u'.';
};

// Each expectation differs from what the other kinds of comparison would
// give, so a case passes only when the right kind was chosen.
const CompareCase kCompareCases[] = {
    {"integers by value", u"9", u"10", -1},
    {"integers by value, other way", u"10", u"9", 1},
    {"text that starts with digits", u"9a", u"10a", 1},
    {"a leading minus is still a number", u"-5", u"-50", 1},
    {"more than one minus is text", u"5-2-3", u"10", 1},
    {"decimal fractions", u"10.5", u"9.25", 1},
    {"the locale's decimal comma", u"2,5", u"10", -1, true, false, blFirst, sdAscending, u','},
    {"a text number against one that does not read", u"9", u"10x", -1},
    {"nothing reads", u"-", u"abc", 0},
    {"day-first dates", u"3/12/2004", u"25/11/2005", -1},
    {"dates with a time", u"3/12/2004 10:30", u"3/12/2004 9:15", 1},
    {"two-digit years", u"1/1/49", u"1/1/50", 1},
    {"a slash at position 5 is text", u"2004/11/25", u"1/1/1990", 1},
    {"an unreadable date counts as 0", u"31/31/2004", u"1/1/1900", -1},
    {"an unreadable date equals an empty one", u"31/31/2004", u"", 0},
    {"an empty first cell is text", u"", u"5", -1},
    {"a number against an empty cell compares with 0", u"-3", u"", -1},
    {"text compares character codes", u"B", u"a", -1},
    {"a proper prefix first", u"ab", u"a", 1},
    {"non-ASCII after ASCII", u"\u00e9", u"z", 1},
    {"characters above U+FFFF in UTF-8 byte order", u"\U0001F426", u"\uFFFD", 1},
    {"the same, after a long equal beginning", u"Grey Go-away-bird \U0001F426", u"Grey Go-away-bird \uFFFD", 1, false},
    {"texts that differ only in their last unit", u"Grey Go-away-bird 12", u"Grey Go-away-bird 13", -1, false},
    {"one long text the beginning of the other", u"Grey Go-away-bird", u"Grey Go-away-bird 1", -1, false},
    {"plain text when AutoFormat is off", u"9", u"10", 1, false},
    {"blanks last, ascending", u"", u"a", 1, true, true, blLast},
    {"blanks last, ascending, second blank", u"a", u"", -1, true, true, blLast},
    {"blanks last, descending", u"-3", u"", 1, true, true, blLast, sdDescending},
    {"blanks first, ascending", u"-3", u"", 1, true, true, blFirst},
    {"blanks first, descending", u"", u"a", 1, true, true, blFirst, sdDescending},
    {"two blanks stay level", u"", u"", 0, true, true, blLast},
};

}  // namespace

// All cases share one grid and reuse rows 1 and 2 of column 1. The settings and both texts are
// rewritten for each case, so nothing carries over except what each case sets.
TEST(CompareCells, ChoosesTheKindByTheFirstCell) {
  LocaleScope locale;
  TCellGrid grid;
  grid.SetRowCount(3);
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(c.name);
    FormatSettings().DecimalSeparator = c.decimal;
    // For the decimal-comma case, this makes '.' the thousands separator, so "2,5" reads as 2.5
    // and sorts before 10.
    FormatSettings().ThousandSeparator = c.decimal == u'.' ? u',' : u'.';
    grid.SortSettings.AutoFormat = c.autoFormat;
    grid.SortSettings.IgnoreBlanks = c.ignoreBlanks;
    grid.SortSettings.BlankPos = c.blankPos;
    grid.SortSettings.Direction = c.direction;
    grid.SetCellText(1, 1, QString::fromUtf16(c.first));
    grid.SetCellText(1, 2, QString::fromUtf16(c.second));
    // CompareCells takes the column and then the two rows, and returns -1, 0 or 1.
    EXPECT_EQ(grid.CompareCells(1, 1, 2), c.expected);
  }
}

TEST(CompareCells, CheckBoxesCompareTheirStates) {
  TCellGrid grid;
  grid.SetRowCount(4);
  grid.AddCheckCell(1, 1, true, false);
  grid.AddCheckCell(1, 2, false, false);
  grid.SetCellText(1, 3, QStringLiteral("Y"));  // no box: counts as unticked
  // A ticked box compares above an unticked one. A plain text, even the checked text "Y", compares
  // equal to an unticked box, because it has no box.
  EXPECT_EQ(grid.CompareCells(1, 1, 2), 1);
  EXPECT_EQ(grid.CompareCells(1, 2, 1), -1);
  EXPECT_EQ(grid.CompareCells(1, 2, 3), 0);
  EXPECT_EQ(grid.CompareCells(1, 1, 3), 1);
  // A data box is ticked when its text is the checked text.
  grid.AddCheckCell(1, 3, false, true);
  // With the fourth argument true, the box's state comes from the cell's text: row 3 still holds
  // "Y", so it counts as ticked despite the false state passed in, and it now ranks above row 2.
  EXPECT_EQ(grid.CompareCells(1, 3, 2), 1);
}

namespace {

// A column of texts; "[x]" and "[ ]" are ticked and unticked plain boxes.
struct ColumnCase {
  const char* name;
  std::vector<const char16_t*> cells;
  TSortDirection direction = sdAscending;
  bool ignoreBlanks = false;
  TSortBlankPosition blankPos = blFirst;
  bool autoFormat = true;
};

const ColumnCase kColumnCases[] = {
    {"integers with duplicates", {u"5", u"3", u"5", u"-2", u"10", u"3", u"5"}},
    {"integers descending", {u"5", u"3", u"5", u"-2", u"10", u"3"}, sdDescending},
    {"decimals", {u"1.5", u"10.25", u"-0.5", u"1.5", u"2"}},
    {"texts with blanks", {u"b", u"", u"a", u"B", u"", u"\u00e9", u"a"}},
    {"blanks last", {u"b", u"", u"a", u"B", u"", u"a"}, sdAscending, true, blLast},
    {"blanks last, descending", {u"b", u"", u"a", u"B", u"", u"a"}, sdDescending, true, blLast},
    {"dates", {u"3/12/2004", u"25/11/2004", u"31/31/2004", u"1/1/49", u"3/12/2004 10:30", u"25/11/2004"}},
    {"check boxes", {u"[x]", u"[ ]", u"[x]", u"[ ]", u"[ ]"}},
    {"check boxes descending", {u"[x]", u"[ ]", u"[x]", u"[ ]", u"[ ]"}, sdDescending},
    {"numbers mixed with texts", {u"9", u"10a", u"9a", u"10", u"", u"-", u"10", u"b"}},
    {"numbers that do not read", {u"1,000", u"2", u"1,500", u"1.5", u"2,000", u"1"}},
    {"dates mixed with numbers", {u"3/12/2004", u"7", u"25/11/2004", u"40000"}},
    {"boxes mixed with texts", {u"[x]", u"a", u"[ ]", u"", u"[x]"}},
    {"plain text comparison", {u"9", u"10", u"b", u"10", u"A"}, sdAscending, false, blFirst, false},
};

// Data starts at row 1, and row 0 is left empty, as the header row the click test clicks on.
// Column 2 records each row's starting index, so an order can be read back even after equal rows
// swap places.
void Fill(TCellGrid& grid, const ColumnCase& c) {
  grid.SetColCount(3);
  grid.SetRowCount(static_cast<int>(c.cells.size()) + 1);
  grid.SortSettings.Direction = c.direction;
  grid.SortSettings.IgnoreBlanks = c.ignoreBlanks;
  grid.SortSettings.BlankPos = c.blankPos;
  grid.SortSettings.AutoFormat = c.autoFormat;
  for (int i = 0; i < static_cast<int>(c.cells.size()); ++i) {
    const QString text = QString::fromUtf16(c.cells[i]);
    if (text == u"[x]" || text == u"[ ]") {
      grid.AddCheckCell(1, i + 1, text == u"[x]", false);
    } else {
      grid.SetCellText(1, i + 1, text);
    }
    grid.SetCellText(2, i + 1, QString::number(i));  // identifies the row
  }
}

// Reads the starting indices, not the sorted texts, so two rows with equal texts in a different
// order make the lists differ.
QStringList RowOrder(const TCellGrid& grid) {
  QStringList ids;
  for (int r = 1; r < grid.RowCount(); ++r) ids << grid.GetCellText(2, r);
  return ids;
}

}  // namespace

// SortRowsByColumn may take a faster road than adjacent swaps only where it
// ends in exactly the same order, including rows that compare equal.
TEST(SortRowsByColumn, GivesTheOrderOfAdjacentSwaps) {
  LocaleScope locale;
  for (const ColumnCase& c : kColumnCases) {
    SCOPED_TRACE(c.name);
    TCellGrid expected;
    Fill(expected, c);
    // Ascending order swaps a pair when the upper row compares greater (1), descending order when
    // it compares smaller (-1). Equal rows are never swapped, which keeps the reference order
    // stable.
    const int sign = c.direction == sdAscending ? 1 : -1;
    // At most one pass per row: some mixed columns never settle otherwise.
    bool exchanged = true;
    // Passes are capped at the number of data rows, because a column where two cells each compare
    // after the other (see EndsOnAColumnThatContradictsItself) would keep swapping forever. The
    // exchanged flag ends the loop early once a pass changes nothing.
    for (int passes = expected.RowCount() - 1; exchanged && passes > 0; --passes) {
      exchanged = false;
      for (int i = 1; i < expected.RowCount() - 1; ++i) {
        if (expected.CompareCells(1, i, i + 1) == sign) {
          expected.ExchangeRows(i, i + 1);
          exchanged = true;
        }
      }
    }
    TCellGrid actual;
    Fill(actual, c);
    actual.SortRowsByColumn(1);
    EXPECT_EQ(RowOrder(actual), RowOrder(expected));
  }
}

// "10" against "9a" compares as numbers (10 after 9), "9a" against "10" as
// text ("9" after "1"): each row belongs after the other.
// The header-click sort reads each cell of the sort column once, except
// while a check-text handler is assigned, when it compares the cells
// themselves; the two must agree on every column.
TEST(SortAllRows, ReadingCellsOnceChangesNoOrder) {
  LocaleScope locale;
  for (const ColumnCase& c : kColumnCases) {
    SCOPED_TRACE(c.name);
    QStringList orders[2];
    for (int withHandler = 0; withHandler < 2; ++withHandler) {
      TCellGrid grid;
      grid.resize(400, 300);
      Fill(grid, c);
      grid.SortSettings.Show = true;
      grid.SortSettings.Column = 1;
      // The direction starts opposite to the case's, so that one header click toggles it to the
      // case's direction; the assertion after the click confirms this.
      grid.SortSettings.Direction = c.direction == sdAscending ? sdDescending : sdAscending;
      // The handler does nothing with its arguments; assigning it switches the sort from reading
      // each cell once to comparing the cells themselves.
      if (withHandler) grid.OnGetCheckTrue = [](TCellGrid*, int, int, QString&) {};
      grid.show();
      // The click is sent only once the window is exposed; before that, the header cell has no
      // place on screen for the click to land.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(1, 0).center());
      ASSERT_EQ(grid.SortSettings.Direction, c.direction);
      orders[withHandler] = RowOrder(grid);
    }
    EXPECT_EQ(orders[0], orders[1]);
  }
}

TEST(SortRowsByColumn, EndsOnAColumnThatContradictsItself) {
  LocaleScope locale;
  TCellGrid grid;
  grid.SetRowCount(4);
  grid.SetColCount(2);
  const QStringList texts{"10", "9a", "3"};
  for (int r = 1; r < 4; ++r) grid.SetCellText(1, r, texts[r - 1]);
  // Each of rows 1 and 2 compares after the other, so no order satisfies both. The test checks
  // only that the sort returns and keeps the same three texts, sorted here so that their order
  // does not matter.
  ASSERT_EQ(grid.CompareCells(1, 1, 2), 1);
  ASSERT_EQ(grid.CompareCells(1, 2, 1), 1);
  grid.SortRowsByColumn(1);
  QStringList after;
  for (int r = 1; r < 4; ++r) after << grid.GetCellText(1, r);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (QStringList{"10", "3", "9a"}));
}

TEST(SortRowsByColumn, SortsGridsAboveSixteenBitRowCounts) {
  LocaleScope locale;
  TCellGrid grid;
  const int rows = 70'000;
  grid.SetColCount(3);
  grid.SetRowCount(rows + 1);
  grid.SetRowHeights(rows, 40);
  // Row r holds rows + 1 - r, so row 70000 holds "1" and row 1 holds "70000". After an ascending
  // sort, row r holds r, which the checks confirm around the 65535 and 65536 boundaries.
  for (int r = 1; r <= rows; ++r) grid.SetCellText(2, r, QString::number(rows + 1 - r));
  grid.SortRowsByColumn(2);
  for (int r : {1, 2, 65'535, 65'536, 65'537, rows}) EXPECT_EQ(grid.GetCellText(2, r), QString::number(r));
  // Row 70000 was given height 40 and held "1", which the sort moved to row 1, so the height
  // travels with its row.
  EXPECT_EQ(grid.RowHeights(1), 40);
  EXPECT_EQ(grid.RowCount(), rows + 1);
}

TEST(ExchangeRows, SingleColumnMovesOnlyTheSortColumn) {
  TCellGrid grid;
  grid.SetRowCount(3);
  grid.SetColCount(3);
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.SetCellText(c, r, QStringLiteral("%1%2").arg(c).arg(r));
  grid.AddCheckCell(1, 1, true, false);
  grid.SetRowHeights(1, 30);
  grid.SortSettings.Column = 1;
  grid.SortSettings.SingleColumn = true;
  // With SingleColumn set, only the sort column's texts and records change places: column 0 keeps
  // "01", row 1 keeps height 30, and the check cell moves to row 2.
  grid.ExchangeRows(1, 2);
  EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("12"));
  EXPECT_EQ(grid.GetCellText(0, 1), QStringLiteral("01"));
  EXPECT_EQ(grid.GetCellType(1, 2), ctCheckBox);
  EXPECT_EQ(grid.RowHeights(1), 30);

  grid.SortSettings.SingleColumn = false;
  // A full exchange moves the whole row, height included. This sends column 0's "02" up, brings
  // the check cell back to row 1, and moves height 30 to row 2.
  grid.ExchangeRows(1, 2);
  EXPECT_EQ(grid.GetCellText(0, 1), QStringLiteral("02"));
  EXPECT_EQ(grid.GetCellType(1, 1), ctCheckBox);
  EXPECT_EQ(grid.RowHeights(2), 30);
}
