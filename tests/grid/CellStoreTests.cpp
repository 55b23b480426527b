#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "grid/CellStore.h"

using namespace qbx;

namespace {

const std::vector<QString> kRow = {
    QStringLiteral("Gewone Kwêvoël"), QString(), QStringLiteral("3"), QStringLiteral("412"), QString(),
    QStringLiteral("x\r\ny")};

std::vector<QStringView> Views(const std::vector<QString>& texts) { return {texts.begin(), texts.end()}; }

// Two stores with the same content: row 1 of `packed` written whole, of
// `cells` cell by cell. Whatever is done to both must read the same.
struct StorePair {
  StorePair() {
    for (TCellStore* s : {&packed, &cells}) {
      s->SetText(0, 0, QStringLiteral("above"));
      s->SetText(9, 2, QStringLiteral("below, beyond"));
    }
    EXPECT_TRUE(packed.PackRow(1, 1, Views(kRow)));
    for (std::size_t i = 0; i < kRow.size(); ++i) cells.SetText(1 + int(i), 1, kRow[i]);
  }
  void Both(const std::function<void(TCellStore&)>& op) {
    op(packed);
    op(cells);
  }
  void ExpectSame(const char* name) const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(packed.Text(c, r), cells.Text(c, r)) << name << " at " << c << "," << r;
        EXPECT_EQ(packed.TextView(c, r), cells.TextView(c, r)) << name << " at " << c << "," << r;
        EXPECT_EQ(packed.Properties(c, r) != nullptr, cells.Properties(c, r) != nullptr) << name;
      }
  }
  TCellStore packed;
  TCellStore cells;
};

}  // namespace

TEST(CellStore, RowWrittenWholeBehavesLikeOneWrittenCellByCell) {
  const struct Case {
    const char* name;
    std::function<void(TCellStore&)> op;
  } cases[] = {
      {"nothing", [](TCellStore&) {}},
      {"write a cell", [](TCellStore& s) { s.SetText(3, 1, QStringLiteral("new")); }},
      {"write past the row's last text", [](TCellStore& s) { s.SetText(10, 1, QStringLiteral("far")); }},
      {"empty an empty cell", [](TCellStore& s) { s.SetText(2, 1, QString()); }},
      {"empty a cell", [](TCellStore& s) { s.SetText(1, 1, QString()); }},
      {"clear part of the row", [](TCellStore& s) { s.ClearRange(2, 0, 4, 3); }},
      {"clear the whole row", [](TCellStore& s) { s.ClearRange(0, 1, 20, 1); }},
      {"clear all but the last text", [](TCellStore& s) { s.ClearRange(0, 1, 5, 1); }},
      {"remove a column", [](TCellStore& s) { s.RemoveColumns(1, 1); }},
      {"remove columns past the row", [](TCellStore& s) { s.RemoveColumns(4, 20); }},
      {"remove the first columns", [](TCellStore& s) { s.RemoveColumns(0, 2); }},
      {"remove columns, leaving an empty one last", [](TCellStore& s) { s.RemoveColumns(5, 2); }},
      {"remove every column with text", [](TCellStore& s) { s.RemoveColumns(1, 6); }},
      {"remove a column while a text of the row is held",
       [](TCellStore& s) {
         const QString held = s.Text(4, 1);
         s.RemoveColumns(2, 1);
         EXPECT_EQ(held, QStringLiteral("412"));
       }},
      {"exchange a cell with a row below", [](TCellStore& s) { s.SwapCells(4, 1, 3); }},
      {"exchange rows", [](TCellStore& s) { s.SwapRows(1, 3); }},
      {"record for a cell", [](TCellStore& s) { s.EnsureProperties(nullptr, 4, 1).FontSize = 9; }},
      {"record, then clear it",
       [](TCellStore& s) {
         s.EnsureProperties(nullptr, 4, 1);
         s.ClearRange(4, 1, 4, 1);
       }},
      {"move the row away and back", [](TCellStore& s) { s.PutRow(3, s.TakeRow(1)); }},
      {"reorder rows",
       [](TCellStore& s) {
         s.PermuteRows(0, {2, 1, 0});
       }},
      {"share a row as a pivot", [](TCellStore& s) { s.ShareRow(1, 3); }},
      {"share a row as a pivot, let go",
       [](TCellStore& s) {
         s.ShareRow(1, 3);
         s.DetachRow(3);
       }},
  };
  for (const Case& c : cases) {
    StorePair pair;
    pair.ExpectSame("before");
    pair.Both(c.op);
    pair.ExpectSame(c.name);
  }
}

TEST(CellStore, PackedRowTakesNoRowThatHoldsSomething) {
  TCellStore store;
  store.EnsureProperties(nullptr, 5, 1);
  store.SetText(0, 2, QStringLiteral("kept"));
  EXPECT_FALSE(store.PackRow(1, 0, Views(kRow))) << "a record";
  EXPECT_FALSE(store.PackRow(2, 0, Views(kRow))) << "a text";
  EXPECT_EQ(store.Text(0, 2), QStringLiteral("kept"));
  EXPECT_TRUE(store.Text(0, 1).isEmpty());

  // Too long for one block: the caller writes it cell by cell.
  const std::vector<QString> huge = {QString(70000, u'a')};
  EXPECT_FALSE(store.PackRow(3, 0, Views(huge)));
  EXPECT_TRUE(store.PackRow(4, 0, Views({QString(), QString()}))) << "only empty texts: nothing to store";
  EXPECT_EQ(store.StoredRows(), 3);
}

// A text read from a packed row shares the row's block: it must stay whole
// when the row is cleared, rewritten or the store is gone, and writing to
// it must not show through into the store. The sanitizers catch the rest.
TEST(CellStore, TextReadFromPackedRowOutlivesTheRow) {
  auto store = std::make_unique<TCellStore>();
  ASSERT_TRUE(store->PackRow(0, 0, Views(kRow)));
  QString name = store->Text(0, 0);
  QString key = store->Text(3, 0);
  EXPECT_EQ(name.utf16()[name.size()], u'\0') << "ends like any QString";
  key += QStringLiteral("9");
  EXPECT_EQ(store->Text(3, 0), QStringLiteral("412"));
  store->RemoveColumns(0, 1);
  store->ClearRange(0, 0, 10, 0);
  store.reset();
  EXPECT_EQ(name, QStringLiteral("Gewone Kwêvoël"));
  EXPECT_EQ(key, QStringLiteral("4129"));
  name.append(QStringLiteral(" (grey)"));
  EXPECT_EQ(name, QStringLiteral("Gewone Kwêvoël (grey)"));
}

// A file read whole fills one chunk the size of the file, and FitRows gives
// back the part of it no row took; texts read out of it before, which share
// it, must keep what they were, and the rows written before and after must
// read back. A text shared out keeps the chunk where it is.
TEST(CellStore, RoomReservedForAFileIsGivenBackWithoutLosingATextOrARow) {
  const std::vector<QString> wide = {QStringLiteral("\u20ac 5"), QStringLiteral("Gewone Kw\u00eavo\u00ebl")};
  for (const bool shareOne : {false, true}) {
    TCellStore store;
    store.SetText(0, 0, QStringLiteral("before"));
    store.ReserveBlocks(4 * 1024 * 1024);
    for (int row = 1; row < 200; ++row) ASSERT_TRUE(store.PackRow(row, 0, Views(row % 2 ? kRow : wide)));
    QString shared;
    if (shareOne) shared = store.Text(0, 2);
    store.FitRows();
    for (int row = 200; row < 300; ++row) ASSERT_TRUE(store.PackRow(row, 1, Views(kRow)));
    store.SetText(1, 3, QStringLiteral("rewritten"));
    EXPECT_EQ(store.Text(0, 0), QStringLiteral("before")) << shareOne;
    for (int row = 1; row < 300; ++row) {
      const std::vector<QString>& texts = row >= 200 ? kRow : row % 2 ? kRow : wide;
      const int first = row >= 200 ? 1 : 0;
      for (int col = 0; col < 8; ++col) {
        QString want = col >= first && col - first < int(texts.size()) ? texts[col - first] : QString();
        if (row == 3 && col == 1) want = QStringLiteral("rewritten");
        ASSERT_EQ(store.Text(col, row), want) << shareOne << " at (" << col << ", " << row << ")";
      }
    }
    if (shareOne) EXPECT_EQ(shared, QStringLiteral("\u20ac 5"));
  }
}

// Writes, records, clears, column removals, row and cell exchanges and
// whole-row writes at random against a plain table of the same texts and
// records. A row's block is rewritten in
// place when it was the last one written, moved to the end of the chunk
// otherwise, kept as cells when too long for a block, and every block laid
// out anew once enough is dead; through all of it the store must read as the
// table does, and texts read out on the way must keep what they were. Long
// texts (two of them pass a block) come often enough that the dead space
// is reclaimed many times over.
TEST(CellStore, RandomEditsReadAsAPlainTableAndTextsReadOutStayWhole) {
  constexpr int kRows = 12;
  constexpr int kCols = 6;
  TCellStore store;
  std::vector<std::vector<QString>> table(kRows, std::vector<QString>(kCols));
  std::vector<std::vector<bool>> records(kRows, std::vector<bool>(kCols));
  unsigned seed = 2004;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % n);
  };
  auto makeText = [&]() -> QString {
    switch (next(10)) {
      case 0: return QString();
      case 1: return QString(20000 + next(30000), QChar(u'a' + next(26)));
      default: return QString(next(30), QChar(u'a' + next(26))) + QString::number(next(1000));
    }
  };
  auto deepCopy = [](const QString& s) { return QString(s.constData(), s.size()); };
  std::vector<std::pair<QString, QString>> held;  // a text read out, and what it was
  auto expectSame = [&](int step) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols + 2; ++c) {
        const QString want = c < kCols ? table[r][c] : QString();
        ASSERT_EQ(store.Text(c, r), want) << "step " << step << " at " << c << "," << r;
        ASSERT_EQ(store.TextView(c, r), want) << "step " << step << " at " << c << "," << r;
        ASSERT_EQ(store.Properties(c, r) != nullptr, c < kCols && records[r][c])
            << "step " << step << " at " << c << "," << r;
      }
    for (const auto& [read, was] : held) ASSERT_EQ(read, was) << "step " << step;
  };
  for (int step = 0; step < 2500; ++step) {
    const int row = next(kRows);
    const int col = next(kCols);
    switch (next(12)) {
      case 0: {
        const int col1 = next(3) == 0 ? 0 : col;  // now and then whole rows
        const int col2 = col1 == 0 ? kCols + 1 : col + next(3);
        const int row2 = std::min(row + next(2), kRows - 1);
        store.ClearRange(col1, row, col2, row2);
        for (int r = row; r <= row2; ++r)
          for (int c = col1; c <= std::min(col2, kCols - 1); ++c) {
            table[r][c].clear();
            records[r][c] = false;
          }
        break;
      }
      case 1: {
        const int other = next(kRows);
        if (next(2)) {
          store.SwapRows(row, other);
          std::swap(table[row], table[other]);
          std::swap(records[row], records[other]);
        } else {
          store.SwapCells(col, row, other);
          std::swap(table[row][col], table[other][col]);
          const bool had = records[row][col];
          records[row][col] = records[other][col];
          records[other][col] = had;
        }
        break;
      }
      case 2: {
        std::vector<QString> texts(kCols);
        for (QString& t : texts) t = makeText();
        if (store.PackRow(row, 0, Views(texts))) table[row] = texts;
        break;
      }
      case 3:
        if (next(4) == 0) {
          store.RemoveColumns(col, 1);
          for (auto& cells : table) {
            cells.erase(cells.begin() + col);
            cells.emplace_back();
          }
          for (auto& has : records) {
            has.erase(has.begin() + col);
            has.push_back(false);
          }
        } else if (next(3) == 0) {
          store.EnsureProperties(nullptr, col, row).FontSize = 9;
          records[row][col] = true;
        }
        break;
      case 4:
        if (held.size() < 40) held.emplace_back(store.Text(col, row), deepCopy(table[row][col]));
        break;
      default: {
        const QString text = makeText();
        store.SetText(col, row, text);
        table[row][col] = text;
        break;
      }
    }
    if (step % 25 == 0) {
      expectSame(step);
      if (HasFatalFailure()) return;
    }
  }
  expectSame(-1);
}

// The row written last is rewritten where its block lies. Whatever still
// points at that block (a text read out, a pivot sharing the row) must
// keep reading the old texts, and the row the new ones.
TEST(CellStore, RewritingTheRowWrittenLastLeavesWhatSharesItsBlockAlone) {
  for (const bool pivot : {false, true}) {
    TCellStore store;
    ASSERT_TRUE(store.PackRow(0, 0, Views(kRow)));
    QString name;
    if (pivot) store.ShareRow(0, 5);
    else name = store.Text(0, 0);
    store.SetText(0, 0, QStringLiteral("Grey Go-away-bird, a longer name than before"));
    store.SetText(3, 0, QStringLiteral("9"));
    EXPECT_EQ(store.Text(0, 0), QStringLiteral("Grey Go-away-bird, a longer name than before")) << pivot;
    EXPECT_EQ(store.Text(3, 0), QStringLiteral("9")) << pivot;
    EXPECT_EQ(store.Text(5, 0), QStringLiteral("x\r\ny")) << pivot;
    if (pivot) {
      EXPECT_EQ(store.Text(0, 5), QStringLiteral("Gewone Kwêvoël"));
      EXPECT_EQ(store.Text(3, 5), QStringLiteral("412"));
      store.DetachRow(5);
    } else {
      EXPECT_EQ(name, QStringLiteral("Gewone Kwêvoël"));
    }
  }
}

// A row whose every character is Latin-1 is kept one byte a character, any
// other row in UTF-16. Every text must read back exactly whichever width its
// row is in, and a write that takes a row from one width to the other must
// keep the row's other texts: written at random against a plain table, with
// texts at both sides of U+00FF, NULs inside a text, a pair of surrogates,
// rows of Latin-1 on either side of the length whose positions fit a byte,
// and long texts that fit a block in one width only or in neither.
TEST(CellStore, TextsOfBothWidthsReadBackExactlyThroughEdits) {
  const QString pool[] = {
      QStringLiteral("Grey Go-away-bird"),
      QString::fromUtf16(u"Kw\u00eavo\u00ebl \u00ff"),  // Latin-1 to its last character
      QString::fromUtf16(u"Kw\u00eavo\u00ebl \u0100"),  // one past it
      QString::fromUtf16(u"\u20ac 5"),
      QString::fromUtf16(u"\U0001F426 bird"),
      QString(2, QChar(0)) + QStringLiteral("x"),
      QString(),
      QString(120, u'b'),  // two of these pass what single-byte positions reach
      QString(131, u'\u00e7'),
      QString(40000, u'\u00e9'),  // narrow or wide, depending on the rest of the row
      QString(65520, u'a'),       // narrow; cells beside a text beyond Latin-1
      QString(40000, u'\u0151'),  // wide only
  };
  constexpr int kRows = 6;
  constexpr int kCols = 5;
  TCellStore store;
  std::vector<std::vector<QString>> table(kRows, std::vector<QString>(kCols));
  unsigned seed = 1957;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % n);
  };
  // Long texts now and then: most rows stay in blocks.
  auto text = [&]() -> const QString& { return pool[next(4) == 0 ? 9 + next(3) : next(9)]; };
  for (int step = 0; step < 3000; ++step) {
    const int row = next(kRows);
    const int col = next(kCols);
    switch (next(6)) {
      case 0: {
        // A whole row written at once into an empty row.
        store.ClearRange(0, row, kCols, row);
        std::vector<QString> texts(kCols);
        for (QString& t : texts) t = text();
        if (!store.PackRow(row, 0, Views(texts)))
          for (int c = 0; c < kCols; ++c) store.SetText(c, row, texts[c]);
        table[row] = texts;
        break;
      }
      case 1:
        store.ClearRange(col, row, col, row);
        table[row][col].clear();
        break;
      case 2:
        if (next(4) != 0) continue;  // seldom: it rewrites every row
        store.RemoveColumns(col, 1);
        for (auto& cells : table) {
          cells.erase(cells.begin() + col);
          cells.push_back(QString());
        }
        break;
      default: {
        const QString& t = text();
        store.SetText(col, row, t);
        table[row][col] = t;
      }
    }
    // The row written, and now and then every row.
    const bool all = step % 50 == 0;
    for (int r = all ? 0 : row; r < (all ? kRows : row + 1); ++r)
      for (int c = 0; c <= kCols; ++c) {
        const QString want = c < kCols ? table[r][c] : QString();
        const QString got = store.Text(c, r);
        ASSERT_TRUE(got == want && got.size() == want.size()) << "step " << step << " at " << c << "," << r;
        ASSERT_TRUE(store.TextView(c, r) == want) << "step " << step << " at " << c << "," << r;
      }
  }
}
