#pragma once
// The layout of a row's block, which the cell store's reading and the
// writing of blocks into chunks both follow.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace qbx {

// A block, in UTF-16 units: the count n, the n start positions and the end,
// then the n texts, each followed by a NUL. Positions are 16-bit, so a row
// whose block would pass 65,535 units is kept as cells instead.
inline constexpr qsizetype kMaxBlock = 0xFFFF;

inline int BlockCount(const char16_t* u) { return u[0]; }
inline qsizetype BlockSize(const char16_t* u) { return u[1 + u[0]]; }

// Start and length of text i of a block with n texts.
inline std::pair<qsizetype, qsizetype> BlockSpan(const char16_t* u, int i) {
  const qsizetype start = u[1 + i];
  return {start, u[2 + i] - 1 - start};
}

inline QStringView BlockText(const char16_t* u, int i) {
  const auto [start, length] = BlockSpan(u, i);
  return QStringView(u + start, length);
}

// The views of every text of a block, pointing into it, and at least
// minCount of them.
inline QVarLengthArray<QStringView, 32> BlockTexts(const char16_t* u, int minCount = 0) {
  const int n = u ? BlockCount(u) : 0;
  // Sized empty: a QVarLengthArray leaves views uninitialised.
  QVarLengthArray<QStringView, 32> texts;
  texts.resize(std::max(n, minCount), QStringView());
  for (int i = 0; i < n; ++i) texts[i] = BlockText(u, i);
  return texts;
}

}  // namespace qbx
