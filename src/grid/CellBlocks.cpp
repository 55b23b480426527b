#include "grid/CellStore.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include "grid/CellBlocks.h"

// Blocks laid into the store's chunks: placing, releasing and rewriting a
// row's block, and laying every block out anew once too much is dead.

namespace qbx {
namespace {

// Chunks hold this many units; a block above half of it gets a chunk of its
// own. 64 KB stays below the size the allocator maps pages for one by one.
constexpr qsizetype kChunkUnits = 32 * 1024 - 16;
// Below this much dead space the rows are never laid out anew.
constexpr qsizetype kMinWaste = 256 * 1024;
// The most ReserveBlocks makes room for at once.
constexpr qsizetype kMaxReservedUnits = qsizetype(64) * 1024 * 1024;

// A chunk this large is filled on huge pages where the system has them:
// a file read whole writes megabytes of fresh memory, which a page fault
// for every 4 KB of it makes costly; a fault for every 2 MB much less so.
constexpr qsizetype kHugePage = 2 * 1024 * 1024;
constexpr qsizetype kHugePageUnits = 2 * kHugePage / qsizetype(sizeof(char16_t));

void AskForHugePages(char16_t* units, qsizetype count) {
#if defined(MADV_HUGEPAGE)
  // Only the whole huge pages inside the chunk, which is the store's alone.
  char* const begin = reinterpret_cast<char*>(units);
  const auto page = std::uintptr_t(kHugePage);
  const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(begin) % page) % page;
  const std::size_t bytes = std::size_t(count) * sizeof(char16_t);
  if (bytes <= skip) return;
  // Only advice: without huge pages the chunk is filled as any other memory.
  if (const std::size_t whole = (bytes - skip) / page * page; whole > 0) madvise(begin + skip, whole, MADV_HUGEPAGE);
#else
  (void)units;
  (void)count;
#endif
}

// The texts come as UTF-16 views (a row read from a file) or as views of
// either width (a row rewritten from its old block); the first kind, which
// a whole catalogue goes through, is read without asking each view its kind.
// A UTF-8 view is never handed in; were it, only ASCII reads the same.

bool IsUtf8(QStringView) { return false; }
bool IsUtf8(QAnyStringView text) {
  return text.visit([](auto v) {
    return !std::is_same_v<decltype(v), QStringView> && !std::is_same_v<decltype(v), QLatin1StringView>;
  });
}

// Whether a text fits a narrow block.
bool FitsLatin1(QStringView text) { return QtPrivate::isLatin1(text); }
bool FitsLatin1(QAnyStringView text) {
  return text.visit([](auto v) {
    using V = decltype(v);
    if constexpr (std::is_same_v<V, QLatin1StringView>) {
      return true;
    } else if constexpr (std::is_same_v<V, QStringView>) {
      return FitsLatin1(v);
    } else {
      return std::all_of(v.begin(), v.end(), [](auto c) { return static_cast<unsigned char>(c) < 0x80; });
    }
  });
}

// Copies a text into a narrow block, one byte a character.
void CopyNarrow(char* to, QStringView text) {
  const char16_t* from = text.utf16();
  for (qsizetype k = 0; k < text.size(); ++k) to[k] = static_cast<char>(from[k]);
}
void CopyNarrow(char* to, QAnyStringView text) {
  text.visit([to](auto v) {
    if constexpr (std::is_same_v<decltype(v), QStringView>) CopyNarrow(to, v);
    else if (!v.isEmpty()) std::memcpy(to, v.data(), std::size_t(v.size()));
  });
}

// Copies a text into a wide block.
void CopyWide(char16_t* to, QStringView text) {
  if (!text.isEmpty()) std::memcpy(to, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
}
void CopyWide(char16_t* to, QAnyStringView text) {
  text.visit([to](auto v) {
    if constexpr (std::is_same_v<decltype(v), QStringView>) {
      CopyWide(to, v);
    } else {
      for (qsizetype k = 0; k < v.size(); ++k) to[k] = static_cast<unsigned char>(v.data()[k]);
    }
  });
}

// The length of the block for texts [0, count), trailing empty texts left
// out (count is lowered past them): 0 when every text is empty, -1 when it
// would be too long. narrow tells which width it is made in: narrow when
// every text fits Latin-1 and the block fits 16-bit byte positions.
template <class View>
qsizetype BlockUnits(const View* texts, int& count, bool& narrow, bool knownLatin1) {
  while (count > 0 && texts[count - 1].isEmpty()) --count;
  narrow = false;
  if (count == 0) return 0;
  qsizetype length = 0;
  bool latin1 = true;
  for (int i = 0; i < count; ++i) {
    length += texts[i].size();
    if (!knownLatin1 && latin1 && !texts[i].isEmpty()) latin1 = FitsLatin1(texts[i]);
  }
  const qsizetype header = 2 + qsizetype(count);  // count, starts, end
  if (latin1 && count <= kMaxNarrowCount && 2 * header + length <= kMaxBlock) {
    narrow = true;
    // Short: the count's unit and a byte for each position.
    const qsizetype shortBytes = 2 + (count + 1) + length;
    return ((shortBytes <= kMaxShortBlock ? shortBytes : 2 * header + length) + 1) / 2;
  }
  // UTF-8 beyond ASCII is written in neither width: the row is kept as cells.
  if (std::any_of(texts, texts + count, [](View t) { return IsUtf8(t) && !FitsLatin1(t); })) return -1;
  const qsizetype total = header + length + count;  // a NUL per text
  return total > kMaxBlock ? -1 : total;
}

// Writes the block of BlockUnits' length and width for texts [0, count) at u.
template <class View>
void FillBlock(char16_t* u, const View* texts, int count, qsizetype total, bool narrow) {
  if (narrow) {
    char* const bytes = reinterpret_cast<char*>(u);
    qsizetype length = 0;
    for (int i = 0; i < count; ++i) length += texts[i].size();
    const bool isShort = 2 + (count + 1) + length <= kMaxShortBlock;
    u[0] = static_cast<char16_t>(count) | kNarrowBlock | (isShort ? kShortBlock : 0);
    const auto setPosition = [&](int i, qsizetype at) {
      if (isShort) reinterpret_cast<unsigned char*>(u)[2 + i] = static_cast<unsigned char>(at);
      else u[1 + i] = static_cast<char16_t>(at);
    };
    qsizetype at = isShort ? 2 + (count + 1) : 2 * (2 + qsizetype(count));
    for (int i = 0; i < count; ++i) {
      setPosition(i, at);
      CopyNarrow(bytes + at, texts[i]);
      at += texts[i].size();
    }
    setPosition(count, at);
    // The odd byte that rounds the block to whole units.
    if (at & 1) bytes[at] = 0;
    return;
  }
  u[0] = static_cast<char16_t>(count);
  qsizetype at = 2 + count;
  for (int i = 0; i < count; ++i) {
    u[1 + i] = static_cast<char16_t>(at);
    CopyWide(u + at, texts[i]);
    at += texts[i].size();
    u[at++] = u'\0';
  }
  u[1 + count] = static_cast<char16_t>(total);
}

}  // namespace

std::uint32_t TCellStore::NewChunk(qsizetype units) {
  // The filling one for ordinary blocks, one of its own for a long block,
  // so that the filling one keeps its room.
  if (units <= kChunkUnits / 2) return NewFillingChunk(kChunkUnits);
  return AddChunk(units);
}

std::uint32_t TCellStore::NewFillingChunk(qsizetype capacity) {
  const std::uint32_t c = AddChunk(capacity);
  // The chunk filled so far goes once no row is left in it.
  const std::uint32_t old = std::exchange(filling_, c);
  if (old != TRow::kNoBlock && chunks_[old].Rows == 0) FreeChunk(old);
  tailOffset_ = TRow::kNoBlock;
  return c;
}

std::uint32_t TCellStore::AddChunk(qsizetype capacity) {
  std::uint32_t c;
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
  if (capacity >= kHugePageUnits) AskForHugePages(chunk.Units, capacity);
  return c;
}

void TCellStore::ReserveBlocks(qsizetype units) {
  units = std::min(units, kMaxReservedUnits);
  if (units <= kChunkUnits) return;
  if (filling_ != TRow::kNoBlock && chunks_[filling_].Capacity - chunks_[filling_].Used >= units) return;
  NewFillingChunk(units);
}

void TCellStore::FitFillingChunk() {
  if (filling_ == TRow::kNoBlock) return;
  TChunk& chunk = chunks_[filling_];
  // Only a chunk nothing else shares: giving back its end may move it.
  if (chunk.Capacity <= kChunkUnits || chunk.Capacity - chunk.Used < kChunkUnits || !chunk.Data.isDetached()) return;
  chunk.Capacity = std::max(chunk.Used, kChunkUnits);
  chunk.Data.resize(chunk.Capacity);
  chunk.Data.squeeze();
  chunk.Units = reinterpret_cast<char16_t*>(chunk.Data.data());
}

// Inline: a whole catalogue's rows are placed one after another, nearly
// every one in the chunk being filled.
inline char16_t* TCellStore::Place(TRow& r, qsizetype units) {
  std::uint32_t c = filling_;
  if (units > kChunkUnits / 2 || c == TRow::kNoBlock || chunks_[c].Capacity - chunks_[c].Used < units)
    c = NewChunk(units);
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

template <class View>
bool TCellStore::WriteBlock(TRow& r, const View* texts, int count, bool latin1) {
  bool narrow = false;
  const qsizetype units = BlockUnits(texts, count, narrow, latin1);
  if (units < 0) return false;
  if (!r.Packed()) {
    // Nothing the texts could point into moves: written where it goes.
    if (units > 0) FillBlock(Place(r, units), texts, count, units, narrow);
    return true;
  }
  // The texts may lie in the old block, which the new one may overwrite.
  QVarLengthArray<char16_t, 512> block(units);
  if (units > 0) FillBlock(block.data(), texts, count, units, narrow);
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

template bool TCellStore::WriteBlock(TRow& r, const QStringView* texts, int count, bool latin1);
template bool TCellStore::WriteBlock(TRow& r, const QAnyStringView* texts, int count, bool latin1);

namespace {

// Texts are a few bytes each, and a call of memcpy costs more than the
// copy: words are copied here, the last one overlapping the one before
// rather than running past the text.
inline void CopyShort(char* to, const char* from, qsizetype n) {
  if (n >= 8) {
    for (qsizetype k = 0; k + 8 < n; k += 8) __builtin_memcpy(to + k, from + k, 8);
    __builtin_memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Copies a text of Latin-1 characters in UTF-8 one byte a character,
// turning its two-byte forms into single bytes and counting them off
// forms; returns the characters written. A word of the text goes whole
// where the block has room for it: what it brings beyond its plain bytes
// is written over by what follows.
inline qsizetype CopyLatin1Bytes(char* to, const char* blockEnd, const char* from, qsizetype n, qsizetype& forms) {
  char* const start = to;
  const char* const end = from + n;
  while (from < end) {
    if (end - from >= 8 && blockEnd - to >= 8) {
      std::uint64_t word;
      __builtin_memcpy(&word, from, 8);
      __builtin_memcpy(to, &word, 8);
      const std::uint64_t high = word & 0x8080808080808080ULL;
      if (high == 0) {
        to += 8;
        from += 8;
        continue;
      }
      // The plain bytes before the first byte beyond ASCII.
      const int plain = __builtin_ctzll(high) / 8;
      to += plain;
      from += plain;
    }
    const auto b = static_cast<unsigned char>(*from++);
    if (b < 0x80) {
      *to++ = static_cast<char>(b);
    } else {
      // The lead byte C2 or C3 holds the character's top two bits.
      *to++ = static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(*from++) & 0x3F));
      if (--forms == 0) {
        // The rest is plain.
        CopyShort(to, from, end - from);
        to += end - from;
        break;
      }
    }
  }
  return to - start;
}

// Writes a narrow block's positions (Position: a byte each in a short
// block, else a unit) and its texts [0, n) after `first` empty ones; the
// end of the texts. The block is `size` bytes long.
template <class Position>
qsizetype FillLatin1Texts(char16_t* u, const TCellStore::TLatin1Bytes* texts, qsizetype first, qsizetype n,
                          qsizetype size, qsizetype forms) {
  char* const bytes = reinterpret_cast<char*>(u);
  const char* const blockEnd = bytes + size;
  // Positions start after the count's unit either way.
  Position* const position = reinterpret_cast<Position*>(u + 1);
  const qsizetype count = first + n;
  qsizetype at = sizeof(Position) == 1 ? 2 + (count + 1) : 2 * (2 + count);
  for (qsizetype i = 0; i < first; ++i) position[i] = static_cast<Position>(at);
  for (qsizetype i = 0; i < n; ++i) {
    position[first + i] = static_cast<Position>(at);
    if (forms == 0) {
      CopyShort(bytes + at, texts[i].Bytes, texts[i].Size);
      at += texts[i].Size;
    } else {
      at += CopyLatin1Bytes(bytes + at, blockEnd, texts[i].Bytes, texts[i].Size, forms);
    }
  }
  position[count] = static_cast<Position>(at);
  return at;
}

}  // namespace

bool TCellStore::PackLatin1Row(int row, int first, std::span<const TLatin1Bytes> texts, qsizetype forms) {
  if (row < 0 || first < 0) return false;
  if (const TRow* r = FindRow(row); r && !r->IsEmpty()) return false;
  qsizetype n = qsizetype(texts.size());
  while (n > 0 && texts[n - 1].Size == 0) --n;
  // Nothing but empty texts: nothing to store.
  if (n == 0) return true;
  // The narrow block FillBlock makes of the same texts, empty ones before
  // first included.
  const qsizetype count = first + n;
  qsizetype length = -forms;
  for (qsizetype i = 0; i < n; ++i) length += texts[i].Size;
  const qsizetype header = 2 + count;
  if (count > kMaxNarrowCount || 2 * header + length > kMaxBlock) return false;
  const qsizetype shortBytes = 2 + (count + 1) + length;
  const bool isShort = shortBytes <= kMaxShortBlock;
  const qsizetype size = isShort ? shortBytes : 2 * header + length;

  TRow written;
  char16_t* const u = Place(written, (size + 1) / 2);
  char* const bytes = reinterpret_cast<char*>(u);
  u[0] = static_cast<char16_t>(count) | kNarrowBlock | (isShort ? kShortBlock : 0);
  const qsizetype at = isShort ? FillLatin1Texts<unsigned char>(u, texts.data(), first, n, size, forms)
                               : FillLatin1Texts<char16_t>(u, texts.data(), first, n, size, forms);
  // The odd byte that rounds the block to whole units.
  if (at & 1) bytes[at] = 0;

  PutPackedRow(row, std::move(written));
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

}  // namespace qbx
