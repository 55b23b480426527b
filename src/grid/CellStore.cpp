#include "grid/CellStore.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace qbx {
namespace {

const QString kEmpty;

// A packed row, in UTF-16 units: the count n, the n start positions, then
// the n texts, each followed by a NUL. Positions are 16-bit, so a row whose
// block would pass 65,535 units is kept as cells instead.
constexpr qsizetype kMaxPacked = 0xFFFF;

const char16_t* Units(const QString& packed) { return reinterpret_cast<const char16_t*>(packed.constData()); }

int PackedCount(const QString& packed) { return packed.isEmpty() ? 0 : Units(packed)[0]; }

// Start and length of text i of a packed row with n texts.
std::pair<qsizetype, qsizetype> PackedSpan(const QString& packed, int i, int n) {
  const char16_t* u = Units(packed);
  const qsizetype start = u[1 + i];
  const qsizetype end = (i + 1 < n ? u[2 + i] : packed.size()) - 1;  // the NUL
  return {start, end - start};
}

// A QString that shares the packed block and reads only its own part. The
// block is the packed row's own allocation, so the share counts like a copy
// of a QString, and the text's end is followed by a NUL like any other's.
QString SharedSlice(const QString& packed, qsizetype start, qsizetype length) {
  if (length == 0) return QString();
  QString::DataPointer& block = const_cast<QString&>(packed).data_ptr();
  block.d_ptr()->ref();
  return QString(QString::DataPointer(block.d_ptr(), block.data() + start, length));
}

// The block for texts placed from column first on, empty cells before it;
// trailing empty texts are left out. A null string when every text is empty
// or the block would be too long.
QString Pack(int first, const QStringView* texts, int count) {
  while (count > 0 && texts[count - 1].isEmpty()) --count;
  if (count == 0) return QString();
  const qsizetype n = first + count;
  qsizetype total = 1 + 2 * n;  // count, starts, and a NUL per text
  for (int i = 0; i < count; ++i) total += texts[i].size();
  if (total > kMaxPacked) return QString();
  QString packed(total, Qt::Uninitialized);
  char16_t* u = reinterpret_cast<char16_t*>(packed.data());
  u[0] = static_cast<char16_t>(n);
  qsizetype at = 1 + n;
  for (qsizetype i = 0; i < n; ++i) {
    u[1 + i] = static_cast<char16_t>(at);
    const QStringView text = i < first ? QStringView() : texts[i - first];
    if (!text.isEmpty()) std::memcpy(u + at, text.utf16(), text.size() * sizeof(char16_t));
    at += text.size();
    u[at++] = u'\0';
  }
  return packed;
}

// The views of every text of a packed row, pointing into it.
std::vector<QStringView> PackedTexts(const QString& packed) {
  const int n = PackedCount(packed);
  std::vector<QStringView> texts(n);
  for (int i = 0; i < n; ++i) {
    const auto [start, length] = PackedSpan(packed, i, n);
    texts[i] = QStringView(Units(packed) + start, length);
  }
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

// Takes texts [from, to) out of a packed row that nobody else shares, in
// its own block: a catalogue loses a name column from every one of its rows
// at each new list, and a new block per row was most of that. False when
// the row would be left with only empty texts, which the caller packs anew
// (to the null block an empty row is).
bool RemovePackedInPlace(QString& packed, int from, int to) {
  const int n = PackedCount(packed);
  const int kept = n - (to - from);
  char16_t* u = reinterpret_cast<char16_t*>(packed.data());
  // Trailing empty texts are never stored; work out the count that stays.
  int last = kept;
  auto oldIndex = [&](int i) { return i < from ? i : i + (to - from); };
  while (last > 0) {
    const auto [start, length] = PackedSpan(packed, oldIndex(last - 1), n);
    if (length > 0) break;
    --last;
  }
  if (last == 0) return false;
  // New layout: count, `last` starts, then the texts moved down in order.
  // Every text only moves towards the front, so copying in order is safe.
  QVarLengthArray<std::pair<qsizetype, qsizetype>, 32> spans(last);
  for (int i = 0; i < last; ++i) spans[i] = PackedSpan(packed, oldIndex(i), n);
  qsizetype at = 1 + last;
  u[0] = static_cast<char16_t>(last);
  for (int i = 0; i < last; ++i) {
    const auto [start, length] = spans[i];
    u[1 + i] = static_cast<char16_t>(at);
    std::memmove(u + at, u + start, length * sizeof(char16_t));
    at += length;
    u[at++] = u'\0';
  }
  packed.truncate(at);
  return true;
}

}  // namespace

const TCellStore::TRow* TCellStore::FindRow(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[row];
}

QString TCellStore::Text(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return QString();
  if (r->CellList) return col < static_cast<int>(r->CellList->size()) ? (*r->CellList)[col].Text : kEmpty;
  const int n = PackedCount(r->Packed);
  if (col >= n) return QString();
  const auto [start, length] = PackedSpan(r->Packed, col, n);
  return SharedSlice(r->Packed, start, length);
}

QStringView TCellStore::TextView(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return {};
  if (r->CellList) return col < static_cast<int>(r->CellList->size()) ? QStringView((*r->CellList)[col].Text) : QStringView();
  const int n = PackedCount(r->Packed);
  if (col >= n) return {};
  const auto [start, length] = PackedSpan(r->Packed, col, n);
  return QStringView(Units(r->Packed) + start, length);
}

void TCellStore::PrefetchText(int col, int row, int step) const {
  const TRow* r = FindRow(row);
  if (!r || col < 0) return;
  if (!r->CellList) {
    // A packed row: the block is all there is.
    if (step == 0) __builtin_prefetch(r->Packed.constData());
    return;
  }
  const std::vector<TCell>& cells = *r->CellList;
  if (step == 2) {
    __builtin_prefetch(&cells);
  } else if (col < static_cast<int>(cells.size())) {
    if (step == 1) __builtin_prefetch(&cells[col]);
    else __builtin_prefetch(cells[col].Text.constData());
  }
}

std::vector<TCell>& TCellStore::Cells(int row, int minCount) {
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  TRow& r = rows_[row];
  if (!r.CellList) {
    // Each cell shares the packed block until it is written.
    const int n = PackedCount(r.Packed);
    auto cells = std::make_unique<std::vector<TCell>>(std::max(n, minCount));
    for (int i = 0; i < n; ++i) {
      const auto [start, length] = PackedSpan(r.Packed, i, n);
      (*cells)[i].Text = SharedSlice(r.Packed, start, length);
    }
    r.CellList = std::move(cells);
    r.Packed = QString();
  } else if (static_cast<int>(r.CellList->size()) < minCount) {
    r.CellList->resize(minCount);
  }
  return *r.CellList;
}

TCell& TCellStore::At(int col, int row) { return Cells(row, col + 1)[col]; }

void TCellStore::ReserveRows(int rows) {
  if (rows > static_cast<int>(rows_.capacity())) rows_.reserve(rows);
}

void TCellStore::SetText(int col, int row, QString text) {
  if (col < 0 || row < 0) return;
  if (text.isEmpty()) {
    // Nothing stored, nothing to clear; an empty packed text stays packed.
    const TRow* r = FindRow(row);
    if (!r) return;
    if (r->CellList ? col >= static_cast<int>(r->CellList->size()) : TextView(col, row).isEmpty()) return;
  }
  At(col, row).Text = std::move(text);
}

bool TCellStore::PackRow(int row, int first, const std::vector<QStringView>& texts) {
  if (row < 0 || first < 0) return false;
  if (const TRow* r = FindRow(row); r && !r->IsEmpty()) return false;
  QString packed = Pack(first, texts.data(), static_cast<int>(texts.size()));
  if (packed.isNull()) {
    // Nothing but empty texts: nothing to store. A block too long to pack:
    // the caller writes the cells one by one.
    return std::none_of(texts.begin(), texts.end(), [](QStringView t) { return !t.isEmpty(); });
  }
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  rows_[row].Packed = std::move(packed);
  return true;
}

TCellProperties* TCellStore::Properties(int col, int row) const {
  const TRow* r = FindRow(row);
  if (!r || !r->CellList || col < 0 || col >= static_cast<int>(r->CellList->size())) return nullptr;
  return (*r->CellList)[col].Properties.get();
}

TCellProperties& TCellStore::EnsureProperties(TBaseGrid* owner, int col, int row) {
  const std::optional<TCompactBox> box = CompactBox(col, row);
  TCell& cell = At(col, row);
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
      continue;
    }
    const int n = PackedCount(row.Packed);
    if (col1 >= n || col2 < col1) continue;
    if (col1 == 0 && col2 >= n - 1) {
      row.Packed = QString();
      continue;
    }
    std::vector<QStringView> texts = PackedTexts(row.Packed);
    for (int c = col1; c <= std::min(col2, n - 1); ++c) texts[c] = {};
    row.Packed = Pack(0, texts.data(), n);
  }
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
      if (col >= static_cast<int>(cells.size())) continue;
      const int end = std::min(col + count, static_cast<int>(cells.size()));
      cells.erase(cells.begin() + col, cells.begin() + end);
      continue;
    }
    const int n = PackedCount(row.Packed);
    if (col >= n) continue;
    if (!row.Packed.isDetached() || !RemovePackedInPlace(row.Packed, col, std::min(col + count, n))) {
      std::vector<QStringView> texts = PackedTexts(row.Packed);
      texts.erase(texts.begin() + col, texts.begin() + std::min(col + count, n));
      row.Packed = Pack(0, texts.data(), static_cast<int>(texts.size()));
    }
  }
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
    return r->CellList ? col < static_cast<int>(r->CellList->size()) : col < PackedCount(r->Packed);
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
  rows_[row] = std::move(content);
}

void TCellStore::ShareRow(int from, int to) {
  DetachRow(to);
  if (from < 0 || to < 0 || from >= static_cast<int>(rows_.size())) return;
  if (to >= static_cast<int>(rows_.size())) rows_.resize(to + 1);
  const TRow& source = rows_[from];
  TRow& target = rows_[to];
  target.Boxes = source.Boxes;
  if (!source.CellList) {
    // Packed texts have no records: a share of the block is the whole copy.
    target.CellList.reset();
    target.Packed = source.Packed;
    return;
  }
  // Grow first: once a record is shared, nothing here may throw.
  auto& cells = Cells(to, static_cast<int>(source.CellList->size()));
  for (std::size_t c = 0; c < source.CellList->size(); ++c) {
    cells[c].Text = (*source.CellList)[c].Text;
    cells[c].Properties.reset((*source.CellList)[c].Properties.get());
  }
}

void TCellStore::DetachRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TRow& r = rows_[row];
  r.Packed = QString();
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
