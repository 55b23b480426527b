/*
 * Checks that TCellStore reads the same whether a row was packed whole with PackRow or written
 * cell by cell, through edits, row moves and column removals. It also checks when PackRow refuses
 * a row, and that a text read from a packed row stays whole after the row and the store are gone.
 * StorePair builds two stores with equal content, applies each case's operation to both, and
 * compares every cell over a fixed grid.
 */
#include <gtest/gtest.h>

#include <functional>

#include "grid/CellStore.h"

using namespace qbx;

namespace {

// Six texts with empty ones in between, a non-ASCII name and a CR LF inside a cell, so packing has
// gaps, multi-byte text and line breaks to keep.
const std::vector<QString> kRow = {QStringLiteral("Gewone Kwêvoël"), QString(), QStringLiteral("3"),
                                   QStringLiteral("412"), QString(), QStringLiteral("x\r\ny")};

// The views point into the given vector's strings, which must stay alive while the views are used.
std::vector<QStringView> Views(const std::vector<QString>& texts) { return {texts.begin(), texts.end()}; }

// Two stores with the same content: row 1 of `packed` written whole, of
// `cells` cell by cell. Whatever is done to both must read the same.
struct StorePair {
  StorePair() {
    // Cells above the row and below it, past its last column, give row and column operations
    // neighbours that must move or stay as they did before.
    for (TCellStore* s : {&packed, &cells}) {
      s->SetText(0, 0, QStringLiteral("above"));
      s->SetText(9, 2, QStringLiteral("below, beyond"));
    }
    // PackRow takes row, then first column. Row 1 is still empty here, so the pack must succeed
    // and the row starts at column 1 like the cell-by-cell copy.
    EXPECT_TRUE(packed.PackRow(1, 1, Views(kRow)));
    for (std::size_t i = 0; i < kRow.size(); ++i) cells.SetText(1 + int(i), 1, kRow[i]);
  }
  void Both(const std::function<void(TCellStore&)>& op) {
    op(packed);
    op(cells);
  }
  void ExpectSame(const char* name) const {
    // Four rows by twelve columns cover every written cell, including row 2 column 9, and column
    // 10, which one case writes.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(packed.Text(c, r), cells.Text(c, r)) << name << " at " << c << "," << r;
        EXPECT_EQ(packed.TextView(c, r), cells.TextView(c, r)) << name << " at " << c << "," << r;
        // Records are compared only by whether they exist, not by their content.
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
         // The text "412" from row 1 column 4 is copied before a column is removed. The removal
         // shifts the row, and the held copy must not change with it.
         const QString held = s.Text(4, 1);
         s.RemoveColumns(2, 1);
         EXPECT_EQ(held, QStringLiteral("412"));
       }},
      {"exchange a cell with a row below", [](TCellStore& s) { s.SwapCells(4, 1, 3); }},
      {"exchange rows", [](TCellStore& s) { s.SwapRows(1, 3); }},
      {"record for a cell", [](TCellStore& s) { s.EnsureProperties(nullptr, 4, 1).FontSize = 9; }},
      {"record, then clear it", [](TCellStore& s) { s.EnsureProperties(nullptr, 4, 1); s.ClearRange(4, 1, 4, 1); }},
      {"move the row away and back", [](TCellStore& s) { s.PutRow(3, s.TakeRow(1)); }},
      {"reorder rows", [](TCellStore& s) { s.PermuteRows(0, {2, 1, 0}); }},
      {"share a row as a pivot", [](TCellStore& s) { s.ShareRow(1, 3); }},
      {"share a row as a pivot, let go", [](TCellStore& s) { s.ShareRow(1, 3); s.DetachRow(3); }},
  };
  // Each case gets a fresh pair so no case sees another's edits, and "before" confirms both stores
  // start out equal.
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
  // Row 1 has a record at column 5 and row 2 a text, so both packs are refused.
  EXPECT_FALSE(store.PackRow(1, 0, Views(kRow))) << "a record";
  EXPECT_FALSE(store.PackRow(2, 0, Views(kRow))) << "a text";
  // A refused pack must leave the row's existing content as it was, and must add no text to the
  // row it was refused for.
  EXPECT_EQ(store.Text(0, 2), QStringLiteral("kept"));
  EXPECT_TRUE(store.Text(0, 1).isEmpty());

  // Too long for one block: the caller writes it cell by cell.
  const std::vector<QString> huge = {QString(70000, u'a')};
  // The text is 70000 characters, more than one block can hold, so PackRow refuses it.
  EXPECT_FALSE(store.PackRow(3, 0, Views(huge)));
  // A row of nothing but empty texts is accepted, though nothing is stored for it.
  EXPECT_TRUE(store.PackRow(4, 0, Views({QString(), QString()}))) << "only empty texts: nothing to store";
  EXPECT_EQ(store.StoredRows(), 3);
}

// A text read from a packed row shares the row's block: it must stay whole
// when the row is cleared, rewritten or the store is gone, and writing to
// it must not show through into the store. The sanitizers catch the rest.
TEST(CellStore, TextReadFromPackedRowOutlivesTheRow) {
  // The store is held in a unique_ptr so reset can destroy it while name and key, read from its
  // block, are still in use.
  auto store = std::make_unique<TCellStore>();
  ASSERT_TRUE(store->PackRow(0, 0, Views(kRow)));
  QString name = store->Text(0, 0);
  QString key = store->Text(3, 0);
  // The text shares the block, yet it must still end in a terminating null at its size, as any
  // QString does.
  EXPECT_EQ(name.utf16()[name.size()], u'\0') << "ends like any QString";
  // Appending to key must give it its own copy, so the store still reads "412".
  key += QStringLiteral("9");
  EXPECT_EQ(store->Text(3, 0), QStringLiteral("412"));
  // The column removal, the clear and the destruction each rewrite or free the block that name and
  // key were read from.
  store->RemoveColumns(0, 1);
  store->ClearRange(0, 0, 10, 0);
  store.reset();
  EXPECT_EQ(name, QStringLiteral("Gewone Kwêvoël"));
  EXPECT_EQ(key, QStringLiteral("4129"));
  // Appending after the store is gone must work on name's own data.
  name.append(QStringLiteral(" (grey)"));
  EXPECT_EQ(name, QStringLiteral("Gewone Kwêvoël (grey)"));
}
