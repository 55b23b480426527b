#include "grid/CellStore.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

#include "grid/CellBlocks.h"

namespace qbx {
namespace {

const QString kEmpty;

// A QString that shares the chunk and reads only its own part. The share
// counts like a copy of a QString, and the text's end is followed by a NUL
// like any other's.
QString SharedSlice(const QString& chunk, const char16_t* text, qsizetype length) {
  if (length == 0) return QString();
  QString::DataPointer& block = const_cast<QString&>(chunk).data_ptr();
  block.d_ptr()->ref();
  return QString(QString::DataPointer(block.d_ptr(), const_cast<char16_t*>(text), length));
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
std::uint64_t BoxMaskFrom(int col) { return col >= TCellStore::kCompactBoxCols ? 0 : ~std::uint64_t{0} << (4 * col); }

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
  if (BlockNarrow(u)) {
    const QLatin1StringView bytes = NarrowText(u, col);
    return bytes.isEmpty() ? QString() : QString(bytes);
  }
  // Its block may no longer be overwritten in place.
  if (r.Chunk == filling_ && r.Offset == tailOffset_) tailOffset_ = TRow::kNoBlock;
  const QStringView text = WideText(u, col);
  return SharedSlice(chunks_[r.Chunk].Data, text.utf16(), text.size());
}

QString TCellStore::Text(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return QString();
  if (r->Packed()) return SharedText(*r, col);
  if (r->CellList) return col < static_cast<int>(r->CellList->size()) ? (*r->CellList)[col].Text : kEmpty;
  return QString();
}

QAnyStringView TCellStore::TextView(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return {};
  if (r->Packed()) {
    const char16_t* u = BlockOf(*r);
    return col < BlockCount(u) ? BlockText(u, col) : QAnyStringView();
  }
  if (r->CellList)
    return col < static_cast<int>(r->CellList->size()) ? QStringView((*r->CellList)[col].Text) : QStringView();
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
    if (step == 0 && col < BlockCount(u)) __builtin_prefetch(BlockTextStart(u, col));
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
  FitFillingChunk();
  const std::size_t spare = rows_.capacity() - rows_.size();
  if (spare <= rows_.size() / 8 + 1024) return;
  // Shrinking copies the rows, holding them twice for a moment. For a large
  // store (a catalogue of a million species, whose length was guessed from
  // its first lines) that moment is the load's peak of memory; the room
  // reserved but never written costs address space only, so there it is
  // given back only when it outweighs the rows themselves.
  constexpr std::size_t kLarge = 4 * 1024 * 1024 / sizeof(TRow);
  if (rows_.capacity() < kLarge || spare > rows_.size()) rows_.shrink_to_fit();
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
  if (TextView(col, row) == text) return;
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  TRow& r = rows_[row];
  QVarLengthArray<QAnyStringView, 32> texts = BlockTexts(r.Packed() ? BlockOf(r) : nullptr, col + 1);
  texts[col] = text;
  if (!WriteBlock(r, texts.constData(), static_cast<int>(texts.size()))) {
    // Too long for a block: cells.
    At(col, row).Text = std::move(text);
    return;
  }
  CompactIfWasteful();
}

bool TCellStore::PackRow(int row, int first, const std::vector<QStringView>& texts, bool latin1) {
  if (row < 0 || first < 0) return false;
  if (const TRow* r = FindRow(row); r && !r->IsEmpty()) return false;
  const bool allEmpty = std::none_of(texts.begin(), texts.end(), [](QStringView t) { return !t.isEmpty(); });
  // Nothing but empty texts: nothing to store.
  if (allEmpty) return true;
  // Written into a row of its own first: a row too long for a block leaves
  // the store as it was.
  TRow written;
  if (first == 0) {
    if (!WriteBlock(written, texts.data(), static_cast<int>(texts.size()), latin1)) return false;
  } else {
    QVarLengthArray<QStringView, 32> all;
    all.resize(first, QStringView());
    all.append(texts.data(), static_cast<qsizetype>(texts.size()));
    if (!WriteBlock(written, all.constData(), static_cast<int>(all.size()), latin1)) return false;
  }
  PutPackedRow(row, std::move(written));
  return true;
}

void TCellStore::PutPackedRow(int row, TRow&& written) {
  if (row == static_cast<int>(rows_.size())) {
    rows_.push_back(std::move(written));  // a file's rows come in order
    return;
  }
  if (row > static_cast<int>(rows_.size())) rows_.resize(row + 1);
  rows_[row] = std::move(written);
  CompactIfWasteful();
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
      if (std::all_of(cells.begin(), cells.end(),
                      [](const TCell& cell) { return cell.Text.isEmpty() && !cell.Properties; }))
        row.CellList.reset();
    }
    if (!row.Packed()) continue;
    const int n = BlockCount(BlockOf(row));
    if (col1 >= n || col2 < col1) continue;
    if (col1 == 0 && col2 >= n - 1) {
      ReleaseBlock(row);
      continue;
    }
    QVarLengthArray<QAnyStringView, 32> texts = BlockTexts(BlockOf(row));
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
      const std::uint64_t later =
          col + count >= kCompactBoxCols ? 0 : (row.Boxes & BoxMaskFrom(col + count)) >> (4 * count);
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
    QVarLengthArray<QAnyStringView, 32> texts = BlockTexts(BlockOf(row));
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
  // Each cycle of the permutation is followed round in place: a copy of a
  // million rows would be 24 MB held beside them.
  const std::size_t n = order.size();
  std::vector<bool> done(n);
  const bool permutation = std::all_of(order.begin(), order.end(), [&](int from) {
    const std::size_t i = std::size_t(from - first);
    if (from < first || i >= n || done[i]) return false;
    done[i] = true;
    return true;
  });
  if (!permutation) {
    // Rows from outside the range, or one row twice: copied out first.
    std::vector<TRow> moved;
    moved.reserve(n);
    for (int from : order) moved.push_back(std::move(rows_[from]));
    for (std::size_t i = 0; i < n; ++i) rows_[first + i] = std::move(moved[i]);
    return;
  }
  done.assign(n, false);
  for (std::size_t start = 0; start < n; ++start) {
    if (done[start]) continue;
    TRow held = std::move(rows_[first + start]);
    std::size_t to = start;
    for (;;) {
      done[to] = true;
      const std::size_t from = std::size_t(order[to] - first);
      if (from == start) {
        rows_[first + to] = std::move(held);
        break;
      }
      rows_[first + to] = std::move(rows_[first + from]);
      to = from;
    }
  }
}

}  // namespace qbx
