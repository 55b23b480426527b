#pragma once
// The layout of a row's block, which the cell store's reading and the
// writing of blocks into chunks both follow.

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace qbx {

// A block comes in one of two widths, and starts with its count n in a
// 16-bit unit either way, then the n start positions and the end.
//
// Wide, in UTF-16 units: the positions are 16-bit and count units from the
// block's start, the end is the block's length, and each text is followed
// by a NUL, as a QString's is, so that a cell read from it can share the
// chunk.
//
// Narrow, when every character of the row is Latin-1, as nearly every
// catalogue row is: the texts follow the positions one byte a character
// with nothing between them, the positions count bytes from the block's
// start, and the end is where the last text ends; the block takes whole
// units. The positions are 16-bit, or single bytes in a short block (one of
// at most 255 bytes), which most catalogue rows are. The top bit of the
// count tells a narrow block, the next one a short one. It halves what a
// name costs, and a cell read from it is made with QString::fromLatin1.
//
// Positions are 16-bit, so a row whose block would pass 65,535 units (or
// bytes, narrow) is kept as cells instead.
inline constexpr qsizetype kMaxBlock = 0xFFFF;
inline constexpr char16_t kNarrowBlock = 0x8000;
inline constexpr char16_t kShortBlock = 0x4000;  // only beside kNarrowBlock
inline constexpr qsizetype kMaxShortBlock = 0xFF;
// A narrow block's count leaves room for both flags.
inline constexpr int kMaxNarrowCount = 0x3FFF;

inline bool BlockNarrow(const char16_t* u) { return (u[0] & kNarrowBlock) != 0; }
inline bool BlockShort(const char16_t* u) {
  return (u[0] & (kNarrowBlock | kShortBlock)) == (kNarrowBlock | kShortBlock);
}
inline int BlockCount(const char16_t* u) { return BlockNarrow(u) ? u[0] & kMaxNarrowCount : u[0]; }

// Position i of a narrow block (i == n: the end), in bytes.
inline qsizetype NarrowPosition(const char16_t* u, int i) {
  if (BlockShort(u)) return reinterpret_cast<const unsigned char*>(u)[2 + i];
  return u[1 + i];
}

// The block's length in units.
inline qsizetype BlockSize(const char16_t* u) {
  const int n = BlockCount(u);
  return BlockNarrow(u) ? (NarrowPosition(u, n) + 1) / 2 : u[1 + n];
}

// The bytes of a narrow block's text i.
inline QLatin1StringView NarrowText(const char16_t* u, int i) {
  const char* bytes = reinterpret_cast<const char*>(u);
  const qsizetype start = NarrowPosition(u, i);
  return QLatin1StringView(bytes + start, NarrowPosition(u, i + 1) - start);
}

// The units of a wide block's text i.
inline QStringView WideText(const char16_t* u, int i) {
  const qsizetype start = u[1 + i];
  return QStringView(u + start, u[2 + i] - 1 - start);
}

inline QAnyStringView BlockText(const char16_t* u, int i) {
  if (BlockNarrow(u)) return NarrowText(u, i);
  return WideText(u, i);
}

// Where text i of the block starts, for a prefetch.
inline const void* BlockTextStart(const char16_t* u, int i) {
  return BlockNarrow(u) ? static_cast<const void*>(reinterpret_cast<const char*>(u) + NarrowPosition(u, i))
                        : static_cast<const void*>(u + u[1 + i]);
}

// The views of every text of a block, pointing into it, and at least
// minCount of them.
inline QVarLengthArray<QAnyStringView, 32> BlockTexts(const char16_t* u, int minCount = 0) {
  const int n = u ? BlockCount(u) : 0;
  QVarLengthArray<QAnyStringView, 32> texts;
  texts.resize(std::max(n, minCount), QAnyStringView());
  for (int i = 0; i < n; ++i) texts[i] = BlockText(u, i);
  return texts;
}

}  // namespace qbx
