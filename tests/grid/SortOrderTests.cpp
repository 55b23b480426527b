// The order a sort leaves the rows in: the same whether rows move at once or
// as it compares, the rows' order afterwards, rows edited after filling, and
// rows kept one byte a character beside rows of wider characters.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <map>

#include "TestUtil.h"
#include "grid/CellGrid.h"
#include "grid/GridError.h"
#include "platform/Dialogs.h"

using namespace qbx;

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
    test::TDraws next(7);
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
      grid.SetCellText(7, r,
                       (next(2) ? QStringLiteral("Grey go-away-bird ") : QString()) +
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
    test::TDraws next(11);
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
    test::TDraws next(11);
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
  const std::vector<std::u16string> names = {u"Ibis",
                                             u"Ibis ",
                                             u"Ibis\u00e9",
                                             u"Ibis\u00ff",
                                             u"Ibis\u0100",
                                             u"Ibis\u20ac",
                                             u"Ibis\U0001F426",
                                             u"Ibis\uFFFD",
                                             u"Ibis\u00e9\u00e9 long beyond twelve",
                                             u"Ibis\u00e9\u00e9 long beyond twelve\u0151",
                                             u"ibis",
                                             u"Grey",
                                             u"\u00c5lf",
                                             u"Ibis long name \u00e9",
                                             u"Ibis long name \u0151"};
  const struct Column {
    const char* name;
    std::vector<QString> numbers;
  } columns[] = {
      {"whole numbers",
       {"7", "-5", "007", "0", "-0", "123456789", "-123456789", "12", "3", "40", "41", "5", "6", "8", "-1"}},
      {"a ten-digit number",
       {"7", "-5", "1234567890", "0", "-0", "123456789", "-123456789", "12", "3", "40", "41", "5", "6", "8", "-1"}},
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
