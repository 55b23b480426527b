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
    grid.Options |= goColSizing;
    grid.SortSettings.Show = true;
    grid.SortSettings.FixedCols = true;
    grid.SortSettings.Column = 2;
    const char* rows[][7] = {
        {"Name", "Code", "Key", "s", "h", "No", "Notes"},
        {"Hadeda", "1", "38", "", "", "12", "x"},
        {"Ostrich", "3", "1", "", "", "9", "b"},
        {"Grebe", "3", "2", "", "", "", "c"},
        {"Lourie", "1", "231", "", "", "100", "a"},
    };
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 7; ++c) grid.SetCellText(c, r, QString::fromLatin1(rows[r][c]));
    for (int r = 1; r < 5; ++r) {
      grid.AddCheckCell(3, r, false, false);
      grid.AddCheckCell(4, r, false, false);
    }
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
  EXPECT_EQ(Column(2), (QStringList{"2", "38", "231", "1"}));
  EXPECT_EQ(grid.SortSettings.Direction, sdAscending);
  EXPECT_EQ(grid.SortSettings.Column, 0);
  EXPECT_EQ(sorted, (std::vector<int>{5, 5, 0}));
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.UpdateCount(), 0);
}

TEST_F(SortTest, ReleaseFourPixelsInsideABorderStillSorts) {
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
      {"press in a data row, release in the header",
       [](SortGrid& t) { t.Drag(t.At(5, 2), t.At(5, 0)); }},
      {"press in the header, release in a data row",
       [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 2)); }},
      {"release 3 pixels right of the left border", [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0, 3)); }},
      {"release 3 pixels left of the right border",
       [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0, t.grid.ColWidths(5) - 3)); }},
      {"a column border was dragged between press and release",
       [](SortGrid& t) { t.Drag(t.At(5, 0), t.At(5, 0), [&] { t.grid.SetColWidths(4, 90); }); }},
      {"fixed column while fixed columns do not sort",
       [](SortGrid& t) {
         t.grid.SortSettings.FixedCols = false;
         t.ClickHeader(0);
       }},
      {"sorting switched off", [](SortGrid& t) {
         t.grid.SortSettings.Show = false;
         t.ClickHeader(5);
       }},
      {"OnCanSort refuses", [](SortGrid& t) {
         int asked = -1;
         t.grid.OnCanSort = [&](TCellGrid*, int col, bool& doSort) {
           asked = col;
           EXPECT_TRUE(doSort);
           doSort = false;
         };
         t.ClickHeader(5);
         EXPECT_EQ(asked, 5);
       }},
      {"a header and one data row", [](SortGrid& t) {
         t.grid.SetRowCount(2);
         t.ClickHeader(5);
         t.ClickHeader(5);
       }},
  };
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
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, At(6, 2));  // Ostrich's notes
  ASSERT_TRUE(grid.EditorOpen());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pair"));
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
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs(dialogs);
  grid.SortSettings.NormalCellsOnly = true;
  grid.SetCellText(1, 6, QStringLiteral("beyond"));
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
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("no check text.")});
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Column(0), (QStringList{"Hadeda", "Ostrich", "Grebe", "Lourie"}));
  EXPECT_EQ(grid.GetCellText(1, 6), QStringLiteral("beyond"));

  // The next sort runs normally.
  grid.OnGetCheckTrue = nullptr;
  ClickHeader(2);
  EXPECT_EQ(Column(2), (QStringList{"1", "2", "38", "231"}));
  EXPECT_EQ(Column(0), (QStringList{"Hadeda", "Ostrich", "Grebe", "Lourie"}));
  EXPECT_EQ(sorted, std::vector<int>{2});
}

// The header click sorts row numbers and moves the rows once; with a
// check-text handler assigned it moves the rows as it compares. Both must
// leave the rows in the very same order, ties, blanks, mixed kinds and
// descending sorts included, since the quick sort is not stable.
TEST(Sorting, HeaderClickOrderIsTheSameWhetherRowsMoveAtOnceOrAsItCompares) {
  auto fill = [](TCellGrid& grid) {
    grid.resize(900, 300);
    grid.SetColCount(8);
    grid.SetRowCount(300);
    grid.SetFixedRows(1);
    grid.SetFixedCols(3);
    grid.SortSettings.Show = true;
    grid.SortSettings.FixedCols = true;
    unsigned seed = 7;
    auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    for (int r = 1; r < 300; ++r) {
      grid.SetCellText(0, r, QStringLiteral("Kite %1").arg(next(20)));
      grid.SetCellText(1, r, next(5) == 0 ? QString() : QString::number(next(4)));
      grid.SetCellText(2, r, QString::number(r));
      grid.AddCheckCell(3, r, next(3) == 0, false);
      grid.SetCellText(5, r, next(6) == 0 ? QStringLiteral("x%1").arg(next(3)) : QString::number(next(30) / 4.0));
      grid.SetCellText(6, r, QStringLiteral("%1/0%2/2004").arg(next(28) + 1).arg(next(9) + 1));
      // Numbers far apart and below zero; names that differ early or only
      // after their first dozen characters, in characters past ASCII and
      // past U+FFFF too.
      grid.SetCellText(4, r, QString::number(int(next(200000)) - 100000));
      static const char16_t* const ends[] = {u"", u"a", u"\u00e9", u"\uFFFD", u"\U0001F426", u"A b"};
      grid.SetCellText(7, r, (next(2) ? QStringLiteral("Grey go-away-bird ") : QString()) +
                                 QString::fromUtf16(ends[next(6)]) + QString::number(next(3)));
      grid.SetRowHeights(r, 18 + r % 5);
    }
    grid.show();
  };
  const struct Setting {
    const char* name;
    bool full, ignoreBlanks, autoFormat;
  } settings[] = {{"ties to the right", true, false, true},
                  {"no ties", false, false, true},
                  {"blanks last", true, true, true},
                  {"texts as texts, ties to the right", true, false, false},
                  {"texts as texts, blanks last", true, true, false}};
  for (const Setting& s : settings) {
    for (int col : {0, 1, 3, 4, 5, 6, 7}) {
      TCellGrid atOnce;
      TCellGrid moving;
      for (TCellGrid* g : {&atOnce, &moving}) {
        fill(*g);
        g->SortSettings.Full = s.full;
        g->SortSettings.IgnoreBlanks = s.ignoreBlanks;
        g->SortSettings.AutoFormat = s.autoFormat;
        g->SortSettings.BlankPos = blLast;
      }
      moving.OnGetCheckTrue = [](TCellGrid*, int, int, QString&) {};
      for (int click = 0; click < 2; ++click) {  // ascending, then descending
        for (TCellGrid* g : {&atOnce, &moving}) {
          const QPoint header = g->CellRect(col, 0).center();
          QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, header);
        }
        for (int r = 1; r < 300; ++r) {
          ASSERT_EQ(atOnce.GetCellText(2, r), moving.GetCellText(2, r))
              << s.name << ", column " << col << ", click " << click << ", row " << r;
          bool ticked1 = false, ticked2 = false;
          atOnce.GetCheckState(3, r, ticked1);
          moving.GetCheckState(3, r, ticked2);
          ASSERT_EQ(ticked1, ticked2);
          ASSERT_EQ(atOnce.RowHeights(r), moving.RowHeights(r));
        }
      }
    }
  }
}

// A list saved as it leaves the window is written in the order a sort by
// key would give, without the rows being moved first: the rows' order among
// themselves must be the one the sort leaves them in.
TEST(Sorting, RowsInSortOrderIsTheOrderTheSortLeavesThemIn) {
  auto fill = [](TCellGrid& grid) {
    grid.SetColCount(8);
    grid.SetRowCount(300);
    grid.SetFixedRows(1);
    unsigned seed = 11;
    auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    for (int r = 1; r < 300; ++r) {
      grid.SetCellText(0, r, QStringLiteral("Kite %1").arg(next(20)));  // ties
      grid.SetCellText(1, r, next(5) == 0 ? QString() : QString::number(next(4)));
      grid.SetCellText(2, r, QString::number(r));  // tells the rows apart
      grid.AddCheckCell(3, r, next(3) == 0, false);
      grid.SetCellText(6, r, QStringLiteral("%1/0%2/2004").arg(next(28) + 1).arg(next(9) + 1));
      // Keys of mixed kinds, where the rows picked below are all numbers:
      // the kind of comparison is settled over the whole column.
      const char* keys[] = {"1b", "10", "10a", "12", "2"};
      grid.SetCellText(5, r, r % 7 == 5 ? QString::number(next(30)) : QString::fromLatin1(keys[next(5)]));
    }
  };
  const struct Setting {
    const char* name;
    bool ignoreBlanks, autoFormat;
    TSortDirection direction;
  } settings[] = {{"ascending", false, true, sdAscending},
                  {"descending, blanks last", true, true, sdDescending},
                  {"texts as texts", false, false, sdAscending}};
  for (const Setting& s : settings) {
    for (int col : {0, 1, 2, 3, 5, 6}) {
      TCellGrid grid;
      fill(grid);
      grid.SortSettings.IgnoreBlanks = s.ignoreBlanks;
      grid.SortSettings.AutoFormat = s.autoFormat;
      grid.SortSettings.BlankPos = blLast;
      grid.SortSettings.Direction = s.direction;
      std::vector<int> some;
      for (int r = 299; r >= 1; r -= 7) some.push_back(r);
      QStringList expected;
      for (int r : grid.RowsInSortOrder(col, some)) expected << grid.GetCellText(2, r);
      QStringList picked;
      for (int r : some) picked << grid.GetCellText(2, r);

      grid.SortRowsByColumn(col);
      QStringList got;
      for (int r = 1; r < 300; ++r)
        if (picked.contains(grid.GetCellText(2, r))) got << grid.GetCellText(2, r);
      EXPECT_EQ(expected, got) << s.name << ", column " << col;
    }
  }
}

// Rows whose cells were edited after they were filled lie apart from the
// others, some as blocks written again, some as cells (a record, a text too
// long for a block). A header click must still keep each row's cells
// together and leave the order the quick sort makes on moving rows; names
// of up to twelve characters that differ only in length or in trailing
// NULs must not be taken for equal.
TEST(Sorting, RowsEditedAfterFillingSortLikeTheRest) {
  constexpr int kRows = 400;
  auto fill = [](TCellGrid& grid) {
    grid.resize(900, 300);
    grid.SetColCount(7);
    grid.SetRowCount(kRows);
    grid.SetFixedRows(1);
    grid.SetFixedCols(3);
    grid.SortSettings.Show = true;
    grid.SortSettings.FixedCols = true;
    grid.SortSettings.Column = -1;  // the first click on a column sorts ascending
    unsigned seed = 11;
    auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    const QString ends[] = {QString(), QString(1, QChar(0)), QString(2, QChar(0)), QStringLiteral("a"),
                            QString::fromUtf16(u"\U0001F426")};
    for (int r = 1; r < kRows; ++r) {
      grid.SetCellText(0, r, QStringLiteral("Ibis") + ends[next(5)]);
      grid.SetCellText(1, r, QString::number(next(3)));
      grid.SetCellText(2, r, QString::number(r));
      grid.SetCellText(6, r, QStringLiteral("note %1").arg(r));
    }
    grid.AddCheckCells(3, 1, kRows - 1, false);
    grid.AddCheckCells(4, 1, kRows - 1, false);
    for (int r = 1; r < kRows; r += 7) grid.SetCellText(5, r, QStringLiteral("edited %1").arg(r));
    for (int r = 3; r < kRows; r += 11) grid.SetCellText(0, r, QStringLiteral("Ibis, renamed %1").arg(r % 4));
    for (int r = 5; r < kRows; r += 13) grid.SetCheckState(3, r, true);
    grid.AddCheckCell(4, 9, true, false);
    grid.SetCellText(6, 20, QString(70000, u'n'));
    grid.show();
  };
  TCellGrid atOnce;
  TCellGrid moving;
  fill(atOnce);
  fill(moving);
  moving.OnGetCheckTrue = [](TCellGrid*, int, int, QString&) {};
  // What each row held, by its key.
  std::map<QString, QStringList> before;
  for (int r = 1; r < kRows; ++r) {
    QStringList cells;
    for (int c = 0; c < 7; ++c) cells << atOnce.GetCellText(c, r);
    before[atOnce.GetCellText(2, r)] = cells;
  }
  for (int col : {0, 6, 3}) {
    for (int click = 0; click < 2; ++click) {
      for (TCellGrid* g : {&atOnce, &moving})
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->CellRect(col, 0).center());
      for (int r = 1; r < kRows; ++r) {
        ASSERT_EQ(atOnce.GetCellText(2, r), moving.GetCellText(2, r)) << "column " << col << ", click " << click;
        QStringList cells;
        for (int c = 0; c < 7; ++c) cells << atOnce.GetCellText(c, r);
        ASSERT_EQ(cells, before[atOnce.GetCellText(2, r)]) << "row " << r;
        if (col == 0 && r > 1) {
          const int order = CompareTextBytes(atOnce.GetCellText(0, r - 1), atOnce.GetCellText(0, r));
          ASSERT_NE(order, click == 0 ? 1 : -1) << "row " << r;
        }
      }
    }
  }
}

// Rows whose every character is Latin-1 are stored one byte a character,
// others in UTF-16; a row goes wide for a character in any of its cells. A
// header click must order texts by their characters' codes and numbers by
// their values whichever width each row is in: here against an order worked
// out from the texts alone. Whole numbers of up to nine digits are ranked
// straight from the cells; a column with a ten-digit one goes the way of
// the other numbers, and both must agree.
TEST(Sorting, RowsOfBothWidthsSortByTheirCharactersAndValues) {
  const std::vector<std::u16string> names = {
      u"Ibis", u"Ibis ", u"Ibis\u00e9", u"Ibis\u00ff", u"Ibis\u0100", u"Ibis\u20ac", u"Ibis\U0001F426",
      u"Ibis\uFFFD", u"Ibis\u00e9\u00e9 long beyond twelve", u"Ibis\u00e9\u00e9 long beyond twelve\u0151",
      u"ibis", u"Grey", u"\u00c5lf", u"Ibis long name \u00e9", u"Ibis long name \u0151"};
  const struct Column {
    const char* name;
    std::vector<QString> numbers;
  } columns[] = {
      {"whole numbers", {"7", "-5", "007", "0", "-0", "123456789", "-123456789", "12", "3", "40", "41", "5", "6", "8", "-1"}},
      {"a ten-digit number", {"7", "-5", "1234567890", "0", "-0", "123456789", "-123456789", "12", "3", "40", "41", "5", "6", "8", "-1"}},
  };
  const int n = static_cast<int>(names.size());
  for (const Column& column : columns) {
    for (bool wideRows : {false, true}) {
      TCellGrid grid;
      grid.resize(900, 300);
      grid.SetColCount(4);
      grid.SetRowCount(n + 1);
      grid.SetFixedRows(1);
      grid.SetFixedCols(3);
      grid.SortSettings.Show = true;
      grid.SortSettings.FixedCols = true;
      for (int i = 0; i < n; ++i) {
        grid.SetCellText(0, i + 1, QString::fromStdU16String(names[i]));
        grid.SetCellText(1, i + 1, column.numbers[i]);
        grid.SetCellText(2, i + 1, QString::number(i));
        // A character beyond Latin-1 in the last column makes every other
        // row wide.
        grid.SetCellText(3, i + 1, wideRows && i % 2 ? QString::fromUtf16(u"\u0151") : QStringLiteral("o"));
      }
      // By code points: UTF-16 units would put the bird before U+FFFD.
      auto byCodes = [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); };
      grid.show();
      // Ties go to the key column to the right, whose numbers are unique.
      auto expectOrder = [&](int col, auto less) {
        std::vector<int> want(n);
        for (int i = 0; i < n; ++i) want[i] = i;
        std::sort(want.begin(), want.end(), [&](int a, int b) {
          const QString x = grid.GetCellText(col, 1 + a);
          const QString y = grid.GetCellText(col, 1 + b);
          if (less(x, y) || less(y, x)) return less(x, y);
          return grid.GetCellText(2, 1 + a).toInt() < grid.GetCellText(2, 1 + b).toInt();
        });
        std::vector<QString> wantKeys;
        for (int i : want) wantKeys.push_back(grid.GetCellText(2, 1 + i));
        grid.SortSettings.Column = -1;  // the click sorts ascending
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(col, 0).center());
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(grid.GetCellText(2, 1 + i), wantKeys[i])
              << column.name << (wideRows ? ", wide rows" : ", narrow rows") << ", column " << col << ", row " << i;
      };
      expectOrder(0, byCodes);
      // "007" and "7", "0" and "-0" are equal.
      expectOrder(1, [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    }
  }
}
