#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <array>
#include <memory>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/SpeciesFinder.h"
#include "grid/CellGrid.h"

using namespace qbx;

TEST(FoldForSearch, DropsAccentsAndCaseAndTreatsHyphensAsBlanks) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Kwêvoël", "kwevoel"},
      {"Grey Go-away-bird", "grey go away bird"},
      {"  Go -  away ", "go away"},
      {"SLANGHALSVOËL", "slanghalsvoel"},
      {"231", "231"},
      {"\xC4\x8C"
       "apek",
       "capek"},  // outside the Latin-1 table: full decomposition
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoldForSearch(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

// The Latin-1 letters fold by a table, everything else by decomposition;
// both must give the same for every character the table knows.
TEST(FoldForSearch, TheTableFoldsLatin1AsDecompositionDoes) {
  for (char16_t u = 0x20; u < 0x100; ++u) {
    if ((u >= 0x7F && u < 0xC0) || u == 0xDF) continue;  // not in the table
    const QString text = QStringLiteral("A") + QChar(u) + QStringLiteral("b");
    QString expected;
    for (QChar c : text.normalized(QString::NormalizationForm_KD).toCaseFolded())
      if (c.category() != QChar::Mark_NonSpacing) expected += c.isSpace() || c == u'-' ? QChar(u' ') : c;
    EXPECT_EQ(FoldForSearch(text), expected) << "U+" << std::hex << int(u);
  }
}

namespace {

// Rows in catalogue order; a grey go-away-bird twice, under two keys, so
// that next and previous have somewhere to go.
const QByteArray kFinderCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,231,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,38,,,,,,\r\n"
    "Bosloerie,Narina Trogon,4,431,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl (west),Grey Go-away-bird (west),2,232,,,,,,\r\n";

class FinderTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(kFinderCatalogue, "Rietvlei\r\n", "Observer=Ann\r\nLanguage=English\r\n");
    Start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Ctrl+F from the grid, then the text typed as a user would.
  void Type(const QString& text) {
    window->List->setFocus();
    QTest::keyClick(window->List, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(window->FindEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->FindEdit, Qt::Key_Delete);
    for (QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, window->FindEdit, Qt::Key_unknown, c, {});
  }
  QString CurrentKey() const { return window->List->GetCellText(2, window->List->Row()); }
};

}  // namespace

TEST_F(FinderTest, TypingMovesToTheFirstMatchingSpeciesSeenBox) {
  const struct {
    const char* typed;
    const char* key;
  } cases[] = {
      {"hadeda", "38"},           {"trog", "431"},  // part of the English name
      {"bosloerie", "431"},                         // the Afrikaans name, though English shows
      {"kwevoel", "231"},                           // accents ignored
      {"KWÊVOËL", "231"},                           // and letter case
      {"go away", "231"},                           // a blank for a hyphen
      {"go-away-bird (w", "232"}, {"43", "431"},    // the start of a key
  };
  for (const auto& c : cases) {
    window->List->MoveCurrentCell(5, 1);
    Type(QString::fromUtf8(c.typed));
    EXPECT_EQ(CurrentKey(), QString::fromLatin1(c.key)) << c.typed;
    EXPECT_EQ(window->List->Col(), 3) << c.typed << ": the seen box is current";
    EXPECT_TRUE(window->FindEdit->styleSheet().isEmpty()) << c.typed;
  }
}

TEST_F(FinderTest, NoMatchLeavesTheCurrentCellAndMarksTheField) {
  window->List->MoveCurrentCell(5, 3);
  Type(QStringLiteral("xyz"));
  EXPECT_EQ(window->List->Row(), 3);
  EXPECT_EQ(window->List->Col(), 5);
  EXPECT_FALSE(window->FindEdit->styleSheet().isEmpty());
  Type(QString());
  EXPECT_TRUE(window->FindEdit->styleSheet().isEmpty());
}

TEST_F(FinderTest, EnterAndF3GoToTheNextMatchAndShiftF3BackWrappingRound) {
  Type(QStringLiteral("grey"));
  EXPECT_EQ(CurrentKey(), QStringLiteral("231"));
  QTest::keyClick(window->FindEdit, Qt::Key_Return);
  EXPECT_EQ(CurrentKey(), QStringLiteral("232"));
  QTest::keyClick(window->FindEdit, Qt::Key_F3);
  EXPECT_EQ(CurrentKey(), QStringLiteral("231")) << "wraps to the top";
  QTest::keyClick(window->FindEdit, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(CurrentKey(), QStringLiteral("232")) << "wraps to the bottom";
  window->List->setFocus();
  QTest::keyClick(window->List, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(CurrentKey(), QStringLiteral("231")) << "F3 works from the grid too";
}

TEST_F(FinderTest, EscapeReturnsToTheGridWhereSpaceTicksTheFoundSpecies) {
  Type(QStringLiteral("hadeda"));
  QTest::keyClick(window->FindEdit, Qt::Key_Escape);
  ASSERT_TRUE(window->List->hasFocus());
  QTest::keyClick(window->List, Qt::Key_Space);
  bool seen = false;
  ASSERT_TRUE(window->List->GetCheckState(3, window->List->Row(), seen));
  EXPECT_TRUE(seen);
  EXPECT_EQ(CurrentKey(), QStringLiteral("38"));
  EXPECT_EQ(window->Selected->text(), QStringLiteral("1"));
}

TEST_F(FinderTest, FindsTheRowWhereASortHasMovedTheSpecies) {
  window->List->SortSettings.Direction = sdDescending;
  window->List->SortRowsByColumn(2);
  Type(QStringLiteral("ostrich"));
  EXPECT_EQ(CurrentKey(), QStringLiteral("1"));
  EXPECT_EQ(window->List->Row(), window->List->RowCount() - 1);
}

// New reads the catalogue again; the finder must know the names it now
// holds, also when a name was changed for one of the same length.
TEST_F(FinderTest, NewFindsTheNamesOfTheCatalogueAsItNowIs) {
  Type(QStringLiteral("hadeda"));
  ASSERT_EQ(CurrentKey(), QStringLiteral("38"));

  QByteArray renamed = kFinderCatalogue;
  renamed.replace("Hadeda Ibis", "Jadeda Ibis");  // no other name holds a j
  dir.File(QStringLiteral("devurezi.txt"), renamed);
  window->ItemNew->trigger();
  window->List->MoveCurrentCell(5, 1);
  Type(QStringLiteral("jadeda"));
  EXPECT_EQ(CurrentKey(), QStringLiteral("38"));

  window->ItemNew->trigger();  // the same bytes again
  Type(QStringLiteral("trogon"));
  EXPECT_EQ(CurrentKey(), QStringLiteral("431"));
}

// The finder learns the names from the file after the list is shown, a
// slice of lines whenever the program is idle. A search typed before it
// has learnt them all (at once after New, after part of the catalogue, or
// after a New on the same file meanwhile) must find what it finds
// afterwards, by either name and by key.
TEST_F(FinderTest, SearchesBeforeTheNamesAreLearntFindTheSameRows) {
  constexpr int kSpecies = 8'000;
  const struct {
    const char* typed;
    const char* key;
  } cases[] = {{"voel 7999a", "107999"}, {"bird 7e", "100007"}, {"10799", "107990"}, {"voel 2a", "100002"}};
  const struct {
    int idle;  // passes of the event loop, each learning a slice
    bool newAgain;
  } moments[] = {{0, false}, {1, false}, {1, true}, {100, false}};
  for (const auto& m : moments) {
    // Captions of their own each time: bytes the finder has not learnt.
    QByteArray catalogue = "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes " + QByteArray::number(m.idle) +
                           (m.newAgain ? "+" : "") + "\r\n";
    for (int i = 1; i <= kSpecies; ++i)
      catalogue += "Vo\xC3\xABl " + QByteArray::number(i) + "a,Bird " + QByteArray::number(i) + "e,3," +
                   QByteArray::number(100000 + i) + ",,,,,,\r\n";
    dir.File(QStringLiteral("devurezi.txt"), catalogue);
    window->ItemNew->trigger();
    for (int i = 0; i < m.idle; ++i) QCoreApplication::processEvents();
    if (m.newAgain) window->ItemNew->trigger();
    for (const auto& c : cases) {
      window->List->MoveCurrentCell(5, 1);
      Type(QString::fromUtf8(c.typed));
      EXPECT_EQ(CurrentKey(), QString::fromLatin1(c.key))
          << c.typed << " after " << m.idle << " idle passes" << (m.newAgain ? " and a New" : "");
    }
  }
}

// Names are kept one byte a character until the first name that folds to a
// character beyond Latin-1; entries on both sides of that point must still
// be found, and a search beyond Latin-1 in a Latin-1 catalogue finds none.
TEST(SpeciesFinder, FindsEntriesWhetherTheNamesFitLatin1OrNot) {
  auto grid = [](const std::vector<std::array<const char*, 3>>& rows) {
    auto g = std::make_unique<TCellGrid>();
    g->SetColCount(3);
    g->SetRowCount(int(rows.size()) + 1);
    g->SetFixedRows(1);
    for (int r = 0; r < int(rows.size()); ++r)
      for (int c = 0; c < 3; ++c) g->SetCellText(c, r + 1, QString::fromUtf8(rows[std::size_t(r)][std::size_t(c)]));
    return g;
  };
  const auto latin1 = grid({{"Hadeda", "Hadeda Ibis", "38"}, {"Kwêvoël", "Grey Go-away-bird", "231"}});
  const auto mixed = grid({{"Hadeda", "Hadeda Ibis", "38"},
                           {"Puszcza Białowieska", "Białowieża owl", "77"},
                           {"Kwêvoël", "Grey Go-away-bird", "231"}});
  const struct {
    const char* typed;
    QSet<QString> inLatin1, inMixed;
  } cases[] = {
      {"ibis", {"38"}, {"38"}}, {"go away", {"231"}, {"231"}}, {"kwevoel", {"231"}, {"231"}},
      {"białowie", {}, {"77"}}, {"owl", {}, {"77"}},           {"3", {"38"}, {"38"}},
  };
  TSpeciesFinder a;
  TSpeciesFinder b;
  a.IndexCatalogue(*latin1, 2);
  b.IndexCatalogue(*mixed, 2);
  for (const auto& c : cases) {
    EXPECT_EQ(a.MatchingKeys(QString::fromUtf8(c.typed)), c.inLatin1) << c.typed;
    EXPECT_EQ(b.MatchingKeys(QString::fromUtf8(c.typed)), c.inMixed) << c.typed;
  }
}

// The window's search tries rows one at a time instead of gathering every
// matching key first; it must land where the gathered keys would, from any
// row and in both directions, with keys that repeat or are missing, names
// on both sides of Latin-1, and the rows sorted away from catalogue order.
TEST(SpeciesFinder, TryingRowsOneAtATimeFindsWhatTheMatchingKeysFind) {
  test::TDraws next(3);
  const char* words[] = {"Grey", "Go-away-bird", "Kwêvoël", "Hadeda", "Ibis", "Białowieża", "owl", "Trogon"};
  for (const bool wide : {false, true}) {
    TCellGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(400);
    grid.SetFixedRows(1);
    for (int r = 1; r < 400; ++r) {
      const auto name = [&] {
        QString n = QString::fromUtf8(words[next(wide ? 8 : 5)]);
        return n + u' ' + QString::fromUtf8(words[next(5)]) + u' ' + QString::number(next(50));
      };
      grid.SetCellText(0, r, name());
      grid.SetCellText(1, r, name());
      grid.SetCellText(2, r, next(10) == 0 ? QString() : QString::number(next(300)));  // repeats, blanks
    }
    TSpeciesFinder finder;
    finder.IndexCatalogue(grid, 2);
    grid.SortSettings.Column = 0;
    grid.SortRowsByColumn(0);
    for (const char* typed :
         {"g", "GREY go", "kwevoel ibis", "owl", "bia", "12", "7", "ibis 4", "nothing", "1 hadeda"}) {
      const QString text = QString::fromUtf8(typed);
      const QSet<QString> keys = finder.MatchingKeys(text);
      for (const int from : {0, 1, 57, 398, 399, 400})
        for (const int step : {+1, -1})
          ASSERT_EQ(finder.FindRow(grid, 2, text, from, step), TSpeciesFinder::FindRow(grid, 2, keys, from, step))
              << typed << " from " << from << " step " << step << (wide ? " (wide)" : "");
    }
  }
}

// Keys are kept one byte a character until the first beyond Latin-1. The
// search looks a row's key up by a hash of its characters, and a row whose
// texts are all Latin-1 hands its key over one byte a character: keys on
// both sides of Latin-1, in rows of either kind, must be found as the
// gathered keys find them, by their start and by names.
TEST(SpeciesFinder, KeysOfEitherWidthAreFoundAsTheGatheredKeysFindThem) {
  test::TDraws next(5);
  const char* keyStarts[] = {"", "\xC3\xA9", "x", "\xC5\x91"};  // "", é, x, ő
  for (const bool wideKeys : {false, true}) {
    TCellGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(300);
    grid.SetFixedRows(1);
    for (int r = 1; r < 300; ++r) {
      grid.SetCellText(0, r, QStringLiteral("Bird %1").arg(next(40)));
      // Now and then a name beyond Latin-1 makes the row wide.
      grid.SetCellText(
          1, r, next(4) == 0 ? QStringLiteral("Bia\u0142owie\u017Ca %1").arg(r) : QStringLiteral("Ibis %1").arg(r));
      grid.SetCellText(2, r, QString::fromUtf8(keyStarts[next(wideKeys ? 4 : 3)]) + QString::number(next(60)));
    }
    TSpeciesFinder finder;
    finder.IndexCatalogue(grid, 2);
    for (const char* typed : {"\xC3\xA9"
                              "1",
                              "\xC3\x89"
                              "1",
                              "e1",
                              "\xC5\x91"
                              "2",
                              "\xC5\x90", "o2", "x3", "bird", "bird 3", "ibis 1", "bia"}) {
      const QString text = QString::fromUtf8(typed);
      const QSet<QString> keys = finder.MatchingKeys(text);
      for (const int from : {0, 1, 150, 299})
        for (const int step : {+1, -1})
          ASSERT_EQ(finder.FindRow(grid, 2, text, from, step), TSpeciesFinder::FindRow(grid, 2, keys, from, step))
              << typed << " from " << from << " step " << step << (wideKeys ? " (wide keys)" : "");
    }
    EXPECT_FALSE(finder.MatchingKeys(QStringLiteral("X3")).isEmpty()) << "a key's start in capitals";
  }
}

// A name typed on a key at a time is looked for among the entries the
// text before it found, and on from where that search stopped (it stops
// after a few thousand); the first character of a key picks the keys
// tried. Typed key by key, every step must find what a finder that never
// searched before finds for the same text.
TEST(SpeciesFinder, TypingOnFindsWhatAFreshSearchFinds) {
  test::TDraws next(7);
  const char* keyStarts[] = {"", "\xC3\xA9", "X", "b", "\xC5\x91"};  // "", é, X, b, ő
  TCellGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(5000);
  grid.SetFixedRows(1);
  for (int r = 1; r < grid.RowCount(); ++r) {
    grid.SetCellText(0, r, QStringLiteral("Grey Go-away-bird %1").arg(next(300)));
    grid.SetCellText(1, r,
                     next(5) == 0 ? QStringLiteral("Bia\u0142owie\u017Ca %1").arg(r)
                                  : QStringLiteral("Kw\u00EAvo\u00EBl %1").arg(r));
    grid.SetCellText(2, r, QString::fromUtf8(keyStarts[next(5)]) + QString::number(next(90)));
  }
  TSpeciesFinder typing;
  typing.IndexCatalogue(grid, 2);
  for (const char* name : {"grey go-away-bird 12", "x12",
                           "\xC3\x89"
                           "3",
                           "bia\xC5\x82owie\xC5\xBC"
                           "a 5"}) {
    const QString text = QString::fromUtf8(name);
    for (qsizetype n = 1; n <= text.size(); ++n) {
      const QString typed = text.left(n);
      TSpeciesFinder fresh;
      fresh.IndexCatalogue(grid, 2);
      const int freshRow = fresh.FindRow(grid, 2, typed, 1, +1);
      ASSERT_EQ(typing.FindRow(grid, 2, typed, 1, +1), freshRow) << qPrintable(typed);
      ASSERT_EQ(typing.MatchingKeys(typed), fresh.MatchingKeys(typed)) << qPrintable(typed);
    }
  }
  EXPECT_TRUE(typing.MatchingKeys(QStringLiteral("x1")).contains(QStringLiteral("X1")))
      << "a key in capitals typed in small letters";
  // Sorted away from catalogue order, a text that more entries hold than a
  // search keeps ("g") is found through every entry's key.
  grid.SortSettings.Column = 1;
  grid.SortRowsByColumn(1);
  for (const char* typed : {"g", "grey go-away-bird 1", "bia", "x1", "kwevoel 49"}) {
    const QString text = QString::fromUtf8(typed);
    const QSet<QString> keys = typing.MatchingKeys(text);
    for (const int from : {1, 2500, 4999})
      for (const int step : {+1, -1})
        ASSERT_EQ(typing.FindRow(grid, 2, text, from, step), TSpeciesFinder::FindRow(grid, 2, keys, from, step))
            << typed << " from " << from << " step " << step;
  }
}

// A key is found by its start typed as a name is: without minding case,
// accents or hyphens. The search gathers the keys of a few matches, and
// tries rows one at a time when many species match; both must find it.
TEST(SpeciesFinder, AKeyIsFoundByItsStartWithoutMindingAccentsOrHyphens) {
  const char* keys[] = {
      "\xC3\x89"
      "12",
      "10-A", "ab  3",
      "\xC3\x98"
      "7",
      "77"};  // É12, Ø7
  // `others` rows more after the five, whose names all hold "e" and "10 a".
  auto grid = [&keys](int others) {
    auto g = std::make_unique<TCellGrid>();
    g->SetColCount(3);
    g->SetRowCount(1 + 5 + others);
    g->SetFixedRows(1);
    for (int r = 1; r < g->RowCount(); ++r) {
      const bool mine = r <= 5;
      g->SetCellText(0, r, mine ? QStringLiteral("Bird") : QStringLiteral("Other 10-a"));
      g->SetCellText(1, r, mine ? QStringLiteral("Kiwi") : QStringLiteral("Ander"));
      g->SetCellText(2, r, mine ? QString::fromUtf8(keys[r - 1]) : QStringLiteral("9%1").arg(r));
    }
    return g;
  };
  const auto few = grid(0);
  TSpeciesFinder finder;
  finder.IndexCatalogue(*few, 2);
  const struct {
    const char* typed;
    int row;  // -1: none
  } cases[] = {
      {"\xC3\xA9"
       "1",
       1},
      {"E12", 1},
      {"e1", 1},  // é1, E12, e1
      {"10-a", 2},
      {"10 A", 2},
      {"10a", -1},
      {"ab-3", 3},
      {"AB 3", 3},
      {"\xC3\xB8", 4},
      {"o7", -1},  // ø: a letter of its own, not o
      {"7", 5},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.typed);
    const QSet<QString> expected = c.row < 0 ? QSet<QString>() : QSet<QString>{few->GetCellText(2, c.row)};
    EXPECT_EQ(finder.MatchingKeys(text), expected) << c.typed;
    EXPECT_EQ(finder.FindRow(*few, 2, text, 1, +1), c.row) << c.typed;
  }
  const auto many = grid(40);
  finder.IndexCatalogue(*many, 2);
  EXPECT_EQ(finder.FindRow(*many, 2, QStringLiteral("e"), 1, +1), 1);
  EXPECT_EQ(finder.FindRow(*many, 2, QStringLiteral("10 a"), 1, +1), 2);
  EXPECT_EQ(finder.FindRow(*many, 2, QStringLiteral("10 a"), 3, -1), 2);
}
