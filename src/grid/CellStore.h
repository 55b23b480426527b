#pragma once
// The grid's cell store: text and an optional properties record per cell,
// independent of the grid's row and column counts. Cells beyond the counts
// keep their text, and reading a cell that was never written gives an empty
// text. Rows are held as vectors that grow only as far as they are written,
// so an empty region costs nothing.
//
// A catalogue of a hundred thousand species is read once and mostly only
// read after that, so the texts of a row are kept together as one block: a
// table of where each text starts, then the texts, each ended by a NUL as
// every QString's text is. Blocks are not allocations of their own: they are
// laid one after another into large shared chunks, so a row costs its texts
// and a few bytes, and rows written one after another lie one after another
// in memory, which is how a sort or a search reads them. A row whose every
// character is Latin-1 keeps its texts one byte a character; a cell read
// from it is a QString made from those bytes. A cell read from any other
// row is a QString that shares the chunk and points at its own part of it,
// which costs no more than copying a stored QString.
//
// Writing a text rewrites the row's block: at the end of the chunk being
// filled, where the row that was written last is simply rewritten in place,
// so a row filled cell by cell ends as one block too. A block left behind is
// dead space; a chunk goes when no row is left in it, and once the dead space
// outgrows what is still in use, every row is laid out anew. A record for a
// cell is kept beside the block. A row too long for a block (16-bit
// positions), or one whose cells were exchanged with another row's or given
// records before any text, is kept as one cell per column instead, each cell
// still sharing the chunk until it is written.
//
// The catalogue's rows also carry two check boxes each. A plain box as the
// grid makes it (no settings of its own) is kept as four bits of its row
// rather than as a record, so neither the boxes nor a first look at them
// touch a block; the record is made from the bits the first time anyone
// asks for it, and from then on the cell is an ordinary one.

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "grid/CellTypes.h"

namespace qbx {

struct TCell {
  QString Text;
  std::unique_ptr<TCellProperties> Properties;
};

class TCellStore {
 public:
  // One row's content: its texts in a block or in cells. A row with a
  // block may have cells too, holding only records (their texts stay
  // empty), so that a record does not take the row's texts out of its
  // block. Only the store reads and writes its members; others move a row's content
  // whole (TakeRow, PutRow) or ask whether it is empty. A row taken out
  // must be put back before the store is next written: its block is counted
  // as in use, and may be moved, only while it is in the store.
  struct TRow {
    static constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;
    TRow() = default;
    // A row moved from holds nothing, so that no two rows count one block.
    TRow(TRow&& other) noexcept
        : Chunk(std::exchange(other.Chunk, kNoBlock)),
          Offset(other.Offset),
          CellList(std::move(other.CellList)),
          Boxes(std::exchange(other.Boxes, 0)) {}
    TRow& operator=(TRow&& other) noexcept {
      Chunk = std::exchange(other.Chunk, kNoBlock);
      Offset = other.Offset;
      CellList = std::move(other.CellList);
      Boxes = std::exchange(other.Boxes, 0);
      return *this;
    }
    bool IsEmpty() const { return Chunk == kNoBlock && !CellList && Boxes == 0; }
    bool Packed() const { return Chunk != kNoBlock; }

    // The block: its chunk and where in it the block starts, in UTF-16 units.
    std::uint32_t Chunk = kNoBlock;
    std::uint32_t Offset = 0;
    std::unique_ptr<std::vector<TCell>> CellList;
    // The compact boxes of columns 0 to kCompactBoxCols - 1, four bits each:
    // present, checked, and the vertical alignment (top, centre, bottom).
    std::uint64_t Boxes = 0;
  };

  // A plain check box kept without a record.
  struct TCompactBox {
    bool Checked = false;
    TCellVAlign VAlign = vaTop;
  };
  static constexpr int kCompactBoxCols = 16;

  // Makes the cell a plain check box without a record. Only a cell without
  // a record, in one of the first kCompactBoxCols columns, aligned top,
  // centre or bottom, can be one; false (and nothing changed) otherwise.
  bool PutCompactBox(int col, int row, bool checked, TCellVAlign valign);
  std::optional<TCompactBox> CompactBox(int col, int row) const;
  // False when the cell holds no compact box.
  bool SetCompactBoxChecked(int col, int row, bool checked);

  QString Text(int col, int row) const;
  // The text without taking a share of it or copying it: valid until the
  // store is next written (any cell's text, a row written whole, a clear or
  // a column removed), since a write may move blocks. UTF-16, or Latin-1
  // for a row whose every character is Latin-1 (see CellBlocks.h).
  QAnyStringView TextView(int col, int row) const;
  void SetText(int col, int row, QString text);
  // Asks the processor to start fetching what reading the cell's text will
  // touch, one step of its chain of pointers per call: a loop over many
  // rows calls it with step 2 for a row far ahead, 1 for a nearer one and 0
  // for the next few, so that each step finds the one before it in cache.
  // Changes nothing and costs a few loads.
  void PrefetchText(int col, int row, int step) const;
  // The cell's record; nullptr for a cell without one, a compact box too.
  TCellProperties* Properties(int col, int row) const;
  // Creates the record on first need; a compact box becomes a record with
  // the same graphic.
  TCellProperties& EnsureProperties(TBaseGrid* owner, int col, int row);

  // Writes a whole row at once: cell first + i gets texts[i], the cells
  // before first stay empty. Only a row that holds nothing yet can be
  // written so; false (and nothing changed) for any other row, and for a
  // row too long for a block, which the caller then writes cell by cell.
  // latin1: the caller knows every text to be Latin-1 (it checked the
  // whole piece of file they come from at once), which spares a look at
  // each.
  bool PackRow(int row, int first, const std::vector<QStringView>& texts, bool latin1 = false);
  // A text as UTF-8 bytes whose every character is Latin-1: ASCII bytes and
  // the two-byte forms of U+0080 to U+00FF (lead byte C2 or C3), nothing
  // else.
  struct TLatin1Bytes {
    const char* Bytes;
    qsizetype Size;
  };
  // PackRow for such texts, which a file's plain lines are handed over as
  // without being decoded first; forms: how many two-byte forms the texts
  // hold together. The block is the one PackRow writes for the same texts.
  // False (and nothing changed) where PackRow would refuse, and for a row
  // too long for a block of one byte a character, which the caller then
  // hands to PackRow.
  bool PackLatin1Row(int row, int first, std::span<const TLatin1Bytes> texts, qsizetype forms);

  // Frees the record and empties the text of every cell of the rectangle.
  void ClearRange(int col1, int row1, int col2, int row2);
  // Column i takes the content of column i + count for every i >= col; the
  // last count columns become empty.
  void RemoveColumns(int col, int count);
  // Exchanges the whole content of two rows.
  void SwapRows(int row1, int row2);
  // Reorders rows first..first+order.size()-1 so that new row first+i holds
  // what old row order[i] held.
  void PermuteRows(int first, const std::vector<int>& order);

  // Exchanges the content of one cell of each of two rows.
  void SwapCells(int col, int row1, int row2);
  // Moves a row's content out, leaving the row empty, and puts it back.
  TRow TakeRow(int row);
  void PutRow(int row, TRow content);
  // Makes row `to` hold row `from`'s texts and records without owning the
  // records: a pivot copy for sorting, compared against but never changed.
  // Whatever `to` shares already is let go first. DetachRow lets go of the
  // shared records without freeing them and empties the texts; it must run
  // before the row is cleared, written or the store is destroyed.
  void ShareRow(int from, int to);
  void DetachRow(int row);

  void ReserveRows(int rows);
  // Room for about this many units of blocks to come, written one row after
  // another (a file read whole): one chunk of that size rather than many
  // small ones. FitRows gives back what was not used.
  void ReserveBlocks(qsizetype units);
  // Gives back room reserved for rows well beyond the last one stored, and
  // the room ReserveBlocks made that no block took.
  void FitRows();
  int StoredRows() const { return static_cast<int>(rows_.size()); }

 private:
  // A chunk of blocks. Data holds the store's share of it; Units is where
  // its text is written, which never detaches it.
  struct TChunk {
    QString Data;
    char16_t* Units = nullptr;
    qsizetype Capacity = 0;
    qsizetype Used = 0;  // units handed out, dead blocks included
    qsizetype Live = 0;  // units of the blocks rows still point at
    int Rows = 0;        // rows pointing into it
  };

  const TRow* FindRow(int row) const;
  const char16_t* BlockOf(const TRow& r) const { return chunks_[r.Chunk].Units + r.Offset; }
  // A text of a packed row as a QString: sharing the chunk for a wide block,
  // a copy for a narrow one.
  QString SharedText(const TRow& r, int col) const;
  // The row's cells, turning a block into cells first; at least minCount
  // of them.
  std::vector<TCell>& Cells(int row, int minCount);
  // The row's cells for records, leaving a block where it is; at least
  // minCount of them.
  std::vector<TCell>& Records(int row, int minCount);
  TCell& At(int col, int row);
  // Gives the row the block built from texts [0, count), laid at the end of
  // the chunk being filled; the old block, if any, is let go. The texts may
  // point into the old block. False (row unchanged) when the block would be
  // too long; a row of only empty texts is left without a block.
  // Texts as QStringView (a row read whole) or QAnyStringView.
  // latin1: every text is known to be Latin-1.
  template <class View>
  bool WriteBlock(TRow& r, const View* texts, int count, bool latin1 = false);
  // Lets go of the row's block, if it has one.
  void ReleaseBlock(TRow& r);
  // Room for a block of `units` units; sets the row's chunk and offset.
  char16_t* Place(TRow& r, qsizetype units);
  // A new chunk with room for a block of `units` units: the chunk filled
  // from now on, or one of the block's own for a long block.
  std::uint32_t NewChunk(qsizetype units);
  // A new chunk of `capacity` units, not yet filled from.
  std::uint32_t AddChunk(qsizetype capacity);
  // A new chunk to fill from now on, with room for `capacity` units.
  std::uint32_t NewFillingChunk(qsizetype capacity);
  // Gives back the room at the end of the chunk being filled, beyond an
  // ordinary chunk's, that no block took.
  void FitFillingChunk();
  void FreeChunk(std::uint32_t c);
  // Lays every block out anew once dead space outgrows the blocks in use.
  void CompactIfWasteful();
  // Puts a row written whole into place (PackRow, PackLatin1Row).
  void PutPackedRow(int row, TRow&& written);

  std::vector<TRow> rows_;
  std::vector<TChunk> chunks_;
  std::vector<std::uint32_t> freeChunks_;
  std::uint32_t filling_ = TRow::kNoBlock;  // the chunk new blocks go into
  qsizetype usedUnits_ = 0;                 // over all chunks
  qsizetype liveUnits_ = 0;
  // The block last laid at the end of the filling chunk: rewriting its row
  // may overwrite it in place, as long as no text of it was handed out as
  // a QString and no other row shares it.
  mutable std::uint32_t tailOffset_ = TRow::kNoBlock;
};

}  // namespace qbx
