#pragma once
// Plain lines of a delimited file split straight from its bytes, for the
// grid's import (DelimitedImport.cpp), which reads every other line decoded.
// Inline: the import's loop over a catalogue's lines calls it for each.

#include <QChar>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "grid/CellStore.h"

namespace qbx {

// Most lines of a catalogue hold no quotes, no line breaks inside a field
// and no character beyond Latin-1. Such a line is split and stored straight
// from the file's bytes, where decoding it first would widen every byte to
// two, look at each of them again to find it Latin-1 throughout, and narrow
// them back into the row's block. Any other line is left to the decoded
// path, which reads it as before; a plain line reads the same either way.
class TPlainLineSplitter {
 public:
  // Whether lines separated so can be read here: the separator must be a
  // byte of its own, none of the bytes that send a line to the decoded path.
  static bool Usable(QChar separator, bool tildeBreaks) {
    const char16_t c = separator.unicode();
    return c != 0 && c < 0x80 && c != u'"' && c != u'\r' && c != u'\n' && !(tildeBreaks && c == u'~');
  }
  TPlainLineSplitter(QChar separator, bool tildeBreaks)
      : sep_(static_cast<unsigned char>(separator.unicode())),
        // Without tilde breaks a "~" is a character like any other; the
        // quote stands in for it so that the same test finds nothing more.
        tilde_(tildeBreaks ? '~' : '"') {}

  // Splits the line that starts at bytes[start]: a line ends at CR, an LF
  // right after it going with it, or where the bytes end. The position
  // after the line, or -1 (nothing kept) when the line is not plain: it
  // holds a quote, an LF on its own, a "~" with tilde breaks, or a byte
  // beyond ASCII that is not part of the two-byte form of a Latin-1
  // character.
  qsizetype Split(const char* data, qsizetype size, qsizetype start);
  std::vector<TCellStore::TLatin1Bytes>& Fields() { return fields_; }
  // How many fields a separator ended, as TDelimitedSplitter::Separated.
  int Separated() const { return separated_; }
  // The two-byte forms the line's fields hold together.
  qsizetype Forms() const { return forms_; }

 private:
  // A bit for each of sixteen bytes that is the separator, a CR, a byte
  // that sends the line to the decoded path, beyond ASCII, a lead byte C2
  // or C3, a continuation byte.
  struct TMasks {
    unsigned Sep, Cr, Other, High, Lead, Cont;
  };
  TMasks Masks(const unsigned char* at) const;
  // The last bytes, fewer than sixteen, padded with NULs, which are none
  // of the bytes looked for.
  TMasks TailMasks(const unsigned char* at, qsizetype count) const;

  // The text after the last separator is a field when it is not empty.
  void End(const char* data, qsizetype fieldStart, qsizetype end) {
    if (end > fieldStart) fields_.push_back({data + fieldStart, end - fieldStart});
  }

  unsigned char sep_;
  unsigned char tilde_;
  std::vector<TCellStore::TLatin1Bytes> fields_;
  int separated_ = 0;
  qsizetype forms_ = 0;
};

inline qsizetype TPlainLineSplitter::Split(const char* data, qsizetype size, qsizetype start) {
  fields_.clear();
  separated_ = 0;
  const auto* const p = reinterpret_cast<const unsigned char*>(data);
  forms_ = 0;
  qsizetype fieldStart = start;
  unsigned carried = 0;  // a lead byte ended the block before: its continuation opens this one
  for (qsizetype i = start;; i += 16) {
    const qsizetype blockBytes = std::min<qsizetype>(16, size - i);
    if (blockBytes <= 0) {
      if (carried != 0) return -1;
      break;
    }
    const TMasks m = blockBytes == 16 ? Masks(p + i) : TailMasks(p + i, blockBytes);
    // The bytes of the block up to the line's end: its CR, or where the
    // bytes end.
    const unsigned line = m.Cr != 0 ? (m.Cr & (0u - m.Cr)) - 1 : (1u << blockBytes) - 1;
    if ((m.Other & line) != 0) return -1;
    const unsigned leads = m.Lead & line;
    if (((m.High & line) | carried) != 0) {
      // Beyond ASCII only lead bytes C2 and C3, each followed by one
      // continuation byte: a continuation byte where and only where a
      // lead byte comes before it, and no lead byte last in the line.
      const unsigned expected = (leads << 1) | carried;
      if ((m.Cont & line) != (expected & line) || (expected & ~line & 0xFFFF) != 0 ||
          (m.High & line & ~(m.Lead | m.Cont)) != 0)
        return -1;
      carried = (leads >> 15) & 1;
    }
    if (leads != 0) forms_ += __builtin_popcount(leads);
    for (unsigned seps = m.Sep & line; seps != 0; seps &= seps - 1) {
      const qsizetype at = i + __builtin_ctz(seps);
      fields_.push_back({data + fieldStart, at - fieldStart});
      ++separated_;
      fieldStart = at + 1;
    }
    if (m.Cr != 0) {
      const qsizetype at = i + __builtin_ctz(m.Cr);
      End(data, fieldStart, at);
      qsizetype next = at + 1;
      if (next < size && p[next] == '\n') ++next;
      return next;
    }
  }
  End(data, fieldStart, size);
  return size;
}

inline TPlainLineSplitter::TMasks TPlainLineSplitter::Masks(const unsigned char* at) const {
  TMasks m{};
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto bits = [](__m128i v) { return unsigned(_mm_movemask_epi8(v)); };
  m.Sep = bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(sep_))));
  m.Cr = bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')));
  m.Other =
      bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, _mm_set1_epi8('"'))),
                        _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(tilde_)))));
  m.High = bits(x);
  if (m.High != 0) {
    m.Lead = bits(_mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xFE))),
                                 _mm_set1_epi8(static_cast<char>(0xC2))));
    m.Cont = bits(_mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xC0))),
                                 _mm_set1_epi8(static_cast<char>(0x80))));
  }
#else
  for (int k = 0; k < 16; ++k) {
    const unsigned char c = at[k];
    const unsigned bit = 1u << k;
    if (c == sep_) m.Sep |= bit;
    if (c == '\r') m.Cr |= bit;
    if (c == '\n' || c == '"' || c == tilde_) m.Other |= bit;
    if (c >= 0x80) m.High |= bit;
    if ((c & 0xFE) == 0xC2) m.Lead |= bit;
    if ((c & 0xC0) == 0x80) m.Cont |= bit;
  }
#endif
  return m;
}

inline TPlainLineSplitter::TMasks TPlainLineSplitter::TailMasks(const unsigned char* at, qsizetype count) const {
  unsigned char padded[16] = {};
  std::memcpy(padded, at, std::size_t(count));
  return Masks(padded);
}

}  // namespace qbx
