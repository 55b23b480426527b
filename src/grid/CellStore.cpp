#include "grid/CellStore.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qbx {
namespace {

const QString kEmpty;

// A block, in UTF-16 units: the count n, the n start positions and the end,
// then the n texts, each followed by a NUL. Positions are 16-bit, so a row
// whose block would pass 65,535 units is kept as cells instead.
constexpr qsizetype kMaxBlock = 0xFFFF;
// Chunks hold this many units; a block above half of it gets a chunk of its
// own. 64 KB stays below the size the allocator maps pages for one by one.
constexpr qsizetype kChunkUnits = 32 * 1024 - 16;
// Below this much dead space the rows are never laid out anew.
constexpr qsizetype kMinWaste = 256 * 1024;

int BlockCount(const char16_t* u) { return u[0]; }
qsizetype BlockSize(const char16_t* u) { return u[1 + u[0]]; }

// Start and length of text i of a block with n texts.
std::pair<qsizetype, qsizetype> BlockSpan(const char16_t* u, int i) {
  const qsizetype start = u[1 + i];
  return {start, u[2 + i] - 1 - start};
}

QStringView BlockText(const char16_t* u, int i) {
  const auto [start, length] = BlockSpan(u, i);
  return QStringView(u + start, length);
}

// A QString that shares the chunk and reads only its own part. The share
// counts like a copy of a QString, and the text's end is followed by a NUL
// like any other's.
QString SharedSlice(const QString& chunk, const char16_t* text, qsizetype length) {
  if (length == 0) return QString();
  QString::DataPointer& block = const_cast<QString&>(chunk).data_ptr();
  block.d_ptr()->ref();
  return QString(QString::DataPointer(block.d_ptr(), const_cast<char16_t*>(text), length));
}

// The length of the block for texts [0, count), trailing empty texts left
// out (count is lowered past them): 0 when every text is empty, -1 when it
// would be too long.
qsizetype BlockUnits(const QStringView* texts, int& count) {
  while (count > 0 && texts[count - 1].isEmpty()) --count;
  if (count == 0) return 0;
  qsizetype total = 2 + 2 * qsizetype(count);  // count, starts, end, a NUL per text
  for (int i = 0; i < count; ++i) total += texts[i].size();
  return total > kMaxBlock ? -1 : total;
}

// Writes the block of BlockUnits' length for texts [0, count) at u.
void FillBlock(char16_t* u, const QStringView* texts, int count, qsizetype total) {
  u[0] = static_cast<char16_t>(count);
  qsizetype at = 2 + count;
  for (int i = 0; i < count; ++i) {
    u[1 + i] = static_cast<char16_t>(at);
    if (!texts[i].isEmpty()) std::memcpy(u + at, texts[i].utf16(), texts[i].size() * sizeof(char16_t));
    at += texts[i].size();
    u[at++] = u'\0';
  }
  u[1 + count] = static_cast<char16_t>(total);
}

// The views of every text of a block, pointing into it, and at least
// minCount of them.
QVarLengthArray<QStringView, 32> BlockTexts(const char16_t* u, int minCount = 0) {
  const int n = u ? BlockCount(u) : 0;
  // Sized empty: a QVarLengthArray leaves views uninitialised.
  QVarLengthArray<QStringView, 32> texts;
  texts.resize(std::max(n, minCount), QStringView());
  for (int i = 0; i < n; ++i) texts[i] = BlockText(u, i);
  return texts;
}

// The four bits of a compact box.
constexpr unsigned kBoxPresent = 1;
constexpr unsigned kBoxChecked = 2;
constexpr int kBoxAlignShift = 2;

unsigned BoxBits(std::uint64_t boxes, int col) { return unsigned(boxes >> (4 * col)) & 0xF; }

std::uint64_t WithBoxBits(std::uint64_t boxes, int col, unsigned bits) {
  const int shift = 4 * col;
  return (boxes & ~(std::uint64_t{0xF} << shift)) | (std::uint64_t{bits} << shift);
}

// Bits for the columns from col on, all of them when col is 0.
std::uint64_t BoxMaskFrom(int col) {
  return col >= TCellStore::kCompactBoxCols ? 0 : ~std::uint64_t{0} << (4 * col);
}

int BoxAlignIndex(TCellVAlign valign) {
  switch (valign) {
    case vaTop: return 0;
    case vaCenter: return 1;
    case vaBottom: return 2;
    default: return -1;
  }
}

TCellVAlign BoxAlign(unsigned bits) {
  switch (bits >> kBoxAlignShift) {
    case 1: return vaCenter;
    case 2: return vaBottom;
    default: return vaTop;
  }
}

}  // namespace

const TCellStore::TRow* TCellStore::FindRow(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[row];
}

QString TCellStore::SharedText(const TRow& r, int col) const {
  const char16_t* u = BlockOf(r);
  if (col >= BlockCount(u)) return QString();
  // Its block may no longer be overwritten in place.
  if (r.Chunk == filling_ && r.Offset == tailOffset_) tailOffset_ = TRow::kNoBlock;
  const auto [start, length] = BlockSpan(u, col);
  return SharedSlice(chunks_[r.Chunk].Data, u + start, length);
}

QString TCellStore::Text(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return QString();
  if (r->Packed()) return SharedText(*r, col);
  if (r->CellList) return col < static_cast<int>(r->CellList->size()) ? (*r->CellList)[col].Text : kEmpty;
  return QString();
}

QStringView TCellStore::TextView(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return {};
  if (r->Packed()) {
    const char16_t* u = BlockOf(*r);
    return col < BlockCount(u) ? BlockText(u, col) : QStringView();
  }
  if (r->CellList) return col < static_cast<int>(r->CellList->size()) ? QStringView((*r->CellList)[col].Text) : QStringView();
  return {};
}

void TCellStore::PrefetchText(int col, int row, int step) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return;
  if (r->Packed()) {
    // A block: its start and, for a long one, the line the text is on; and
    // the cells holding the row's records, which a look at the cell's check
    // box reads next.
    const char16_t* u = BlockOf(*r);
    if (step == 2 && r->CellList) __builtin_prefetch(r->CellList.get());
    if (step == 1) {
      __builtin_prefetch(u);
      if (r->CellList && col < static_cast<int>(r->CellList->size())) __builtin_prefetch(&(*r->CellList)[col]);
    }
    if (step == 0 && col < BlockCount(u)) __builtin_prefetch(u + u[1 + col]);
    return;
  }
  if (!r->CellList) return;
  const std::vector<TCell>& cells = *r->CellList;
  if (step == 2) {
    __builtin_prefetch(&cells);
  } else if (col < static_cast<int>(cells.size())) {
    if (step == 1) __builtin_prefetch(&cells[col]);
    else __builtin_prefetch(cells[col].Text.constData());
  }
}

// ---------------------------------------------------------------------------
// Blocks and chunks

char16_t* TCellStore::Place(TRow& r, qsizetype units) {
  std::uint32_t c = filling_;
  if (units > kChunkUnits / 2 || c == TRow::kNoBlock || chunks_[c].Capacity - chunks_[c].Used < units) {
    // A new chunk: the filling one for ordinary blocks, one of its own for
    // a long block, so that the filling one keeps its room.
    const qsizetype capacity = units > kChunkUnits / 2 ? units : kChunkUnits;
    if (freeChunks_.empty()) {
      chunks_.emplace_back();
      c = static_cast<std::uint32_t>(chunks_.size() - 1);
    } else {
      c = freeChunks_.back();
      freeChunks_.pop_back();
    }
    TChunk& chunk = chunks_[c];
    chunk.Data = QString(capacity, Qt::Uninitialized);
    chunk.Units = reinterpret_cast<char16_t*>(chunk.Data.data());
    chunk.Capacity = capacity;
    chunk.Used = 0;
    chunk.Live = 0;
    chunk.Rows = 0;
    if (units <= kChunkUnits / 2) {
      // The chunk filled so far goes once no row is left in it.
      const std::uint32_t old = std::exchange(filling_, c);
      if (old != TRow::kNoBlock && chunks_[old].Rows == 0) FreeChunk(old);
      tailOffset_ = TRow::kNoBlock;
    }
  }
  TChunk& chunk = chunks_[c];
  r.Chunk = c;
  r.Offset = static_cast<std::uint32_t>(chunk.Used);
  if (c == filling_) tailOffset_ = r.Offset;
  chunk.Used += units;
  chunk.Live += units;
  ++chunk.Rows;
  usedUnits_ += units;
  liveUnits_ += units;
  return chunk.Units + r.Offset;
}

void TCellStore::FreeChunk(std::uint32_t c) {
  TChunk& chunk = chunks_[c];
  usedUnits_ -= chunk.Used;
  liveUnits_ -= chunk.Live;
  // Texts handed out keep their share of it.
  chunk = TChunk();
  freeChunks_.push_back(c);
}

void TCellStore::ReleaseBlock(TRow& r) {
  if (!r.Packed()) return;
  const std::uint32_t c = std::exchange(r.Chunk, TRow::kNoBlock);
  TChunk& chunk = chunks_[c];
  const qsizetype units = BlockSize(chunk.Units + r.Offset);
  if (c == filling_ && r.Offset == tailOffset_) tailOffset_ = TRow::kNoBlock;
  chunk.Live -= units;
  liveUnits_ -= units;
  if (--chunk.Rows > 0) return;
  if (c != filling_) {
    FreeChunk(c);
  } else if (chunk.Data.isDetached()) {
    // Nothing of it is read anywhere: it is filled again from the start.
    usedUnits_ -= chunk.Used;
    liveUnits_ -= chunk.Live;
    chunk.Used = 0;
    chunk.Live = 0;
  }
}

bool TCellStore::WriteBlock(TRow& r, const QStringView* texts, int count) {
  const qsizetype units = BlockUnits(texts, count);
  if (units < 0) return false;
  if (!r.Packed()) {
    // Nothing the texts could point into moves: written where it goes.
    if (units > 0) FillBlock(Place(r, units), texts, count, units);
    return true;
  }
  // The texts may lie in the old block, which the new one may overwrite.
  QVarLengthArray<char16_t, 512> block(units);
  if (units > 0) FillBlock(block.data(), texts, count, units);
  // The row written last is overwritten where it lies.
  const bool rewind = r.Chunk == filling_ && r.Offset == tailOffset_;
  const std::uint32_t offset = r.Offset;
  ReleaseBlock(r);
  if (rewind && chunks_[filling_].Used > 0) {
    TChunk& chunk = chunks_[filling_];
    usedUnits_ -= chunk.Used - offset;
    chunk.Used = offset;
  }
  if (units > 0) std::memcpy(Place(r, units), block.constData(), units * sizeof(char16_t));
  return true;
}

void TCellStore::CompactIfWasteful() {
  const qsizetype dead = usedUnits_ - liveUnits_;
  if (dead < kMinWaste || dead < liveUnits_) return;
  // Every block moves into new chunks in row order; the old chunks go with
  // the last share of them.
  std::vector<TChunk> old;
  old.swap(chunks_);
  freeChunks_.clear();
  filling_ = TRow::kNoBlock;
  tailOffset_ = TRow::kNoBlock;
  usedUnits_ = 0;
  liveUnits_ = 0;
  for (TRow& r : rows_) {
    if (!r.Packed()) continue;
    const char16_t* from = old[r.Chunk].Units + r.Offset;
    const qsizetype units = BlockSize(from);
    std::memcpy(Place(r, units), from, units * sizeof(char16_t));
  }
  tailOffset_ = TRow::kNoBlock;
}

std::vector<TCell>& TCellStore::Cells(int row, int minCount) {
  std::vector<TCell>& cells = Records(row, minCount);
  TRow& r = rows_[row];
  if (r.Packed()) {
    // Each cell shares the chunk until it is written.
    const int n = BlockCount(BlockOf(r));
    if (static_cast<int>(cells.size()) < n) cells.resize(n);
    for (int i = 0; i < n; ++i) cells[i].Text = SharedText(r, i);
    ReleaseBlock(r);
  }
  return cells;
}

std::vector<TCell>& TCellStore::Records(int row, int minCount) {
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  TRow& r = rows_[row];
  if (!r.CellList) r.CellList = std::make_unique<std::vector<TCell>>(minCount);
  else if (static_cast<int>(r.CellList->size()) < minCount) r.CellList->resize(minCount);
  return *r.CellList;
}

TCell& TCellStore::At(int col, int row) { return Cells(row, col + 1)[col]; }

void TCellStore::ReserveRows(int rows) {
  if (rows > static_cast<int>(rows_.capacity())) rows_.reserve(rows);
}

void TCellStore::FitRows() {
  if (rows_.capacity() > rows_.size() + rows_.size() / 8 + 1024) rows_.shrink_to_fit();
}

void TCellStore::SetText(int col, int row, QString text) {
  if (col < 0 || row < 0) return;
  const TRow* found = FindRow(row);
  if (found && found->CellList && !found->Packed()) {
    // Cells: an empty text past the last cell stores nothing.
    if (text.isEmpty() && col >= static_cast<int>(found->CellList->size())) return;
    At(col, row).Text = std::move(text);
    return;
  }
  // A block, or nothing yet: the same text again changes nothing.
  if (TextView(col, row) == QStringView(text)) return;
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  TRow& r = rows_[row];
  QVarLengthArray<QStringView, 32> texts = BlockTexts(r.Packed() ? BlockOf(r) : nullptr, col + 1);
  texts[col] = text;
  if (!WriteBlock(r, texts.constData(), static_cast<int>(texts.size()))) {
    // Too long for a block: cells.
    At(col, row).Text = std::move(text);
    return;
  }
  CompactIfWasteful();
}

bool TCellStore::PackRow(int row, int first, const std::vector<QStringView>& texts) {
  if (row < 0 || first < 0) return false;
  if (const TRow* r = FindRow(row); r && !r->IsEmpty()) return false;
  const bool allEmpty = std::none_of(texts.begin(), texts.end(), [](QStringView t) { return !t.isEmpty(); });
  // Nothing but empty texts: nothing to store.
  if (allEmpty) return true;
  // Written into a row of its own first: a row too long for a block leaves
  // the store as it was.
  TRow written;
  if (first == 0) {
    if (!WriteBlock(written, texts.data(), static_cast<int>(texts.size()))) return false;
  } else {
    QVarLengthArray<QStringView, 32> all;
    all.resize(first, QStringView());
    all.append(texts.data(), static_cast<qsizetype>(texts.size()));
    if (!WriteBlock(written, all.constData(), static_cast<int>(all.size()))) return false;
  }
  if (row == static_cast<int>(rows_.size())) {
    rows_.push_back(std::move(written));  // a file's rows come in order
    return true;
  }
  if (row > static_cast<int>(rows_.size())) rows_.resize(row + 1);
  rows_[row] = std::move(written);
  CompactIfWasteful();
  return true;
}

TCellProperties* TCellStore::Properties(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || !r->CellList || col < 0 || col >= static_cast<int>(r->CellList->size())) return nullptr;
  return (*r->CellList)[col].Properties.get();
}

TCellProperties& TCellStore::EnsureProperties(TBaseGrid* owner, int col, int row) {
  const std::optional<TCompactBox> box = CompactBox(col, row);
  // A record leaves the texts where they are.
  TCell& cell = Records(row, col + 1)[col];
  if (!cell.Properties) cell.Properties = std::make_unique<TCellProperties>(owner, col, row);
  if (box) {
    // The same box, now as a record.
    cell.Properties->Graphic = std::make_unique<TCellGraphic>(PlainCheckBox(box->Checked, box->VAlign));
    TRow& r = rows_[row];
    r.Boxes = WithBoxBits(r.Boxes, col, 0);
  }
  return *cell.Properties;
}

bool TCellStore::PutCompactBox(int col, int row, bool checked, TCellVAlign valign) {
  const int align = BoxAlignIndex(valign);
  if (col < 0 || row < 0 || col >= kCompactBoxCols || align < 0 || Properties(col, row)) return false;
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  TRow& r = rows_[row];
  r.Boxes = WithBoxBits(r.Boxes, col, kBoxPresent | (checked ? kBoxChecked : 0) | unsigned(align) << kBoxAlignShift);
  return true;
}

std::optional<TCellStore::TCompactBox> TCellStore::CompactBox(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0 || col >= kCompactBoxCols) return std::nullopt;
  const unsigned bits = BoxBits(r->Boxes, col);
  if (!(bits & kBoxPresent)) return std::nullopt;
  return TCompactBox{(bits & kBoxChecked) != 0, BoxAlign(bits)};
}

bool TCellStore::SetCompactBoxChecked(int col, int row, bool checked) {
  if (!CompactBox(col, row)) return false;
  TRow& r = rows_[row];
  const unsigned bits = BoxBits(r.Boxes, col);
  r.Boxes = WithBoxBits(r.Boxes, col, checked ? bits | kBoxChecked : bits & ~kBoxChecked);
  return true;
}

void TCellStore::ClearRange(int col1, int row1, int col2, int row2) {
  const int lastRow = std::min(row2, static_cast<int>(rows_.size()) - 1);
  col1 = std::max(col1, 0);
  const std::uint64_t boxMask =
      col2 < col1 ? 0 : BoxMaskFrom(col1) & ~(col2 >= kCompactBoxCols ? 0 : BoxMaskFrom(col2 + 1));
  for (int r = std::max(row1, 0); r <= lastRow; ++r) {
    TRow& row = rows_[r];
    row.Boxes &= ~boxMask;
    if (row.CellList) {
      auto& cells = *row.CellList;
      const int lastCol = std::min(col2, static_cast<int>(cells.size()) - 1);
      for (int c = col1; c <= lastCol; ++c) {
        cells[c].Properties.reset();
        if (!cells[c].Text.isEmpty()) cells[c].Text.clear();
      }
      // Cells left with nothing go, so that the row's texts go into a block
      // again when it is next written.
      if (std::all_of(cells.begin(), cells.end(), [](const TCell& cell) { return cell.Text.isEmpty() && !cell.Properties; }))
        row.CellList.reset();
    }
    if (!row.Packed()) continue;
    const int n = BlockCount(BlockOf(row));
    if (col1 >= n || col2 < col1) continue;
    if (col1 == 0 && col2 >= n - 1) {
      ReleaseBlock(row);
      continue;
    }
    QVarLengthArray<QStringView, 32> texts = BlockTexts(BlockOf(row));
    for (int c = col1; c <= std::min(col2, n - 1); ++c) texts[c] = {};
    WriteBlock(row, texts.constData(), n);  // never longer than it was
  }
  CompactIfWasteful();
}

void TCellStore::RemoveColumns(int col, int count) {
  if (col < 0 || count <= 0) return;
  for (TRow& row : rows_) {
    if (row.Boxes != 0 && col < kCompactBoxCols) {
      const std::uint64_t kept = row.Boxes & ~BoxMaskFrom(col);
      const std::uint64_t later = col + count >= kCompactBoxCols ? 0 : (row.Boxes & BoxMaskFrom(col + count)) >> (4 * count);
      row.Boxes = kept | later;
    }
    if (row.CellList) {
      auto& cells = *row.CellList;
      const int end = std::min(col + count, static_cast<int>(cells.size()));
      if (col < end) cells.erase(cells.begin() + col, cells.begin() + end);
    }
    if (!row.Packed()) continue;
    const int n = BlockCount(BlockOf(row));
    if (col >= n) continue;
    QVarLengthArray<QStringView, 32> texts = BlockTexts(BlockOf(row));
    texts.erase(texts.begin() + col, texts.begin() + std::min(col + count, n));
    WriteBlock(row, texts.constData(), static_cast<int>(texts.size()));  // never longer than it was
  }
  CompactIfWasteful();
}

void TCellStore::SwapRows(int row1, int row2) {
  const int needed = std::max(row1, row2) + 1;
  if (needed > static_cast<int>(rows_.size())) rows_.resize(needed);
  std::swap(rows_[row1], rows_[row2]);
}

void TCellStore::SwapCells(int col, int row1, int row2) {
  if (col < 0 || row1 < 0 || row2 < 0 || row1 == row2) return;
  // Neither cell stored: nothing to exchange, and nothing worth growing for.
  auto stored = [&](int row) {
    const TRow* r = FindRow(row);
    if (!r) return false;
    if (col < kCompactBoxCols && BoxBits(r->Boxes, col) != 0) return true;
    if (r->CellList && col < static_cast<int>(r->CellList->size())) return true;
    return r->Packed() && col < BlockCount(BlockOf(*r));
  };
  if (!stored(row1) && !stored(row2)) return;
  std::swap(At(col, row1), At(col, row2));
  if (col < kCompactBoxCols) {
    TRow& a = rows_[row1];
    TRow& b = rows_[row2];
    const unsigned bitsA = BoxBits(a.Boxes, col);
    a.Boxes = WithBoxBits(a.Boxes, col, BoxBits(b.Boxes, col));
    b.Boxes = WithBoxBits(b.Boxes, col, bitsA);
  }
}

TCellStore::TRow TCellStore::TakeRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return std::exchange(rows_[row], {});
}

void TCellStore::PutRow(int row, TRow content) {
  if (row < 0) return;
  if (row >= static_cast<int>(rows_.size())) {
    if (content.IsEmpty()) return;
    rows_.resize(row + 1);
  }
  ReleaseBlock(rows_[row]);
  rows_[row] = std::move(content);
}

void TCellStore::ShareRow(int from, int to) {
  DetachRow(to);
  if (from < 0 || to < 0 || from >= static_cast<int>(rows_.size())) return;
  if (to >= static_cast<int>(rows_.size())) rows_.resize(to + 1);
  // Grow first: once a record is shared, nothing here may throw.
  const std::size_t count = rows_[from].CellList ? rows_[from].CellList->size() : 0;
  std::vector<TCell>* cells = count > 0 ? &Records(to, static_cast<int>(count)) : nullptr;
  const TRow& source = rows_[from];
  TRow& target = rows_[to];
  target.Boxes = source.Boxes;
  if (source.Packed()) {
    // Pointing at the block is the whole copy of the texts. Neither row may
    // now be rewritten in place.
    TChunk& chunk = chunks_[source.Chunk];
    const qsizetype units = BlockSize(BlockOf(source));
    if (source.Chunk == filling_ && source.Offset == tailOffset_) tailOffset_ = TRow::kNoBlock;
    target.Chunk = source.Chunk;
    target.Offset = source.Offset;
    ++chunk.Rows;
    chunk.Live += units;
    liveUnits_ += units;
  }
  for (std::size_t c = 0; c < count; ++c) {
    (*cells)[c].Text = (*source.CellList)[c].Text;
    (*cells)[c].Properties.reset((*source.CellList)[c].Properties.get());
  }
}

void TCellStore::DetachRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TRow& r = rows_[row];
  ReleaseBlock(r);
  r.Boxes = 0;
  if (!r.CellList) return;
  for (TCell& cell : *r.CellList) {
    (void)cell.Properties.release();
    cell.Text.clear();
  }
}

void TCellStore::PermuteRows(int first, const std::vector<int>& order) {
  if (order.empty()) return;
  const int needed = first + static_cast<int>(order.size());
  if (needed > static_cast<int>(rows_.size())) rows_.resize(needed);
  std::vector<TRow> moved;
  moved.reserve(order.size());
  for (int from : order) moved.push_back(std::move(rows_[from]));
  for (std::size_t i = 0; i < moved.size(); ++i) rows_[first + i] = std::move(moved[i]);
}

}  // namespace qbx
