#pragma once
// Plain lines of a delimited file split straight from its bytes, for the
// grid's import (DelimitedImport.cpp), which reads every other line decoded.
// Inline: the import's loop over a catalogue's lines calls it for each.

#include <QChar>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// SSE2 is there on every x86-64; AVX2 is asked for when the program starts.
#if defined(__x86_64__)
#include <immintrin.h>
#define QBX_PLAIN_LINES_X86 1
#define QBX_PLAIN_LINES_AVX2 [[gnu::target("avx2")]]
#else
#define QBX_PLAIN_LINES_AVX2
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
  // How the bytes are looked at: byte by byte, sixteen at a time, or
  // thirty-two at a time where the processor can. Each way finds the same.
  enum TWay { wyBytes, wySse2, wyAvx2 };
  // The quickest way this processor has.
  static TWay BestWay();

  // Whether lines separated so can be read here: the separator must be a
  // byte of its own, none of the bytes that send a line to the decoded path.
  static bool Usable(QChar separator, bool tildeBreaks) {
    const char16_t c = separator.unicode();
    return c != 0 && c < 0x80 && c != u'"' && c != u'\r' && c != u'\n' && !(tildeBreaks && c == u'~');
  }
  TPlainLineSplitter(QChar separator, bool tildeBreaks, TWay way = BestWay());

  // Splits the line that starts at bytes[start]: a line ends at CR, an LF
  // right after it going with it, or where the bytes end. The position
  // after the line, or -1 (nothing kept) when the line is not plain: it
  // holds a quote, an LF on its own, a "~" with tilde breaks, or a byte
  // beyond ASCII that is not part of the two-byte form of a Latin-1
  // character.
  qsizetype Split(const char* data, qsizetype size, qsizetype start) { return (this->*split_)(data, size, start); }
  // The line's fields, which the caller may change in place.
  std::span<TCellStore::TLatin1Bytes> Fields() { return {fields_.data(), std::size_t(count_)}; }
  // How many fields a separator ended, as TDelimitedSplitter::Separated.
  int Separated() const { return separated_; }
  // The two-byte forms the line's fields hold together.
  qsizetype Forms() const { return forms_; }

 private:
  // A bit for each of sixty-four bytes that is the separator, a CR, a
  // byte that sends the line to the decoded path, beyond ASCII, a lead
  // byte C2 or C3, a continuation byte.
  struct TMasks {
    std::uint64_t Sep, Cr, Other, High, Lead, Cont;
  };
  // The bytes looked for, each in every byte of a word.
  struct TSought {
    unsigned char Sep, Tilde;
  };
  struct TByBytes;
  struct TBySse2;
  struct TByAvx2;

  // The line split with the masks Way makes, inlined into each way's own
  // Split so that the masks are made with that way's instructions.
  template <class Way>
  [[gnu::always_inline]] qsizetype SplitWith(const char* data, qsizetype size, qsizetype start);
  qsizetype SplitBytes(const char* data, qsizetype size, qsizetype start);
  qsizetype SplitSse2(const char* data, qsizetype size, qsizetype start);
  QBX_PLAIN_LINES_AVX2 qsizetype SplitAvx2(const char* data, qsizetype size, qsizetype start);

  // Room for a window's fields and one more after the first `used`.
  void Grow(qsizetype used) { fields_.resize(std::max<std::size_t>(fields_.size() * 2, std::size_t(used) + 128)); }

  TSought sought_;
  qsizetype (TPlainLineSplitter::*split_)(const char*, qsizetype, qsizetype);
  // Written through a pointer of the splitter's own rather than pushed:
  // sized ahead, count_ of them this line's.
  std::vector<TCellStore::TLatin1Bytes> fields_;
  qsizetype count_ = 0;
  int separated_ = 0;
  qsizetype forms_ = 0;
};

// One byte at a time, where nothing quicker is known.
struct TPlainLineSplitter::TByBytes {
  static TMasks Of(const unsigned char* at, TSought s) {
    TMasks m{};
    for (int k = 0; k < 64; ++k) {
      const unsigned char c = at[k];
      const std::uint64_t bit = std::uint64_t{1} << k;
      if (c == s.Sep) m.Sep |= bit;
      if (c == '\r') m.Cr |= bit;
      if (c == '\n' || c == '"' || c == s.Tilde) m.Other |= bit;
      if (c >= 0x80) m.High |= bit;
      if ((c & 0xFE) == 0xC2) m.Lead |= bit;
      if ((c & 0xC0) == 0x80) m.Cont |= bit;
    }
    return m;
  }
};

#if defined(QBX_PLAIN_LINES_X86)
struct TPlainLineSplitter::TBySse2 {
  [[gnu::always_inline]] static TMasks Of(const unsigned char* at, TSought s) {
    const __m128i sep = _mm_set1_epi8(static_cast<char>(s.Sep));
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i tilde = _mm_set1_epi8(static_cast<char>(s.Tilde));
    const auto bits = [](__m128i v) { return std::uint64_t(unsigned(_mm_movemask_epi8(v))); };
    TMasks m{};
    __m128i x[4];
    for (int k = 0; k < 4; ++k) {
      x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      m.Sep |= bits(_mm_cmpeq_epi8(x[k], sep)) << (16 * k);
      m.Cr |= bits(_mm_cmpeq_epi8(x[k], cr)) << (16 * k);
      m.Other |= bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x[k], lf), _mm_cmpeq_epi8(x[k], quote)),
                                   _mm_cmpeq_epi8(x[k], tilde)))
                 << (16 * k);
      m.High |= bits(x[k]) << (16 * k);
    }
    if (m.High != 0) {
      const __m128i leadBits = _mm_set1_epi8(static_cast<char>(0xFE));
      const __m128i lead = _mm_set1_epi8(static_cast<char>(0xC2));
      const __m128i contBits = _mm_set1_epi8(static_cast<char>(0xC0));
      const __m128i cont = _mm_set1_epi8(static_cast<char>(0x80));
      for (int k = 0; k < 4; ++k) {
        m.Lead |= bits(_mm_cmpeq_epi8(_mm_and_si128(x[k], leadBits), lead)) << (16 * k);
        m.Cont |= bits(_mm_cmpeq_epi8(_mm_and_si128(x[k], contBits), cont)) << (16 * k);
      }
    }
    return m;
  }
};

struct TPlainLineSplitter::TByAvx2 {
  QBX_PLAIN_LINES_AVX2 static std::uint64_t Bits(__m256i v) { return std::uint32_t(_mm256_movemask_epi8(v)); }
  QBX_PLAIN_LINES_AVX2 static TMasks Of(const unsigned char* at, TSought s) {
    const __m256i sep = _mm256_set1_epi8(static_cast<char>(s.Sep));
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i tilde = _mm256_set1_epi8(static_cast<char>(s.Tilde));
    TMasks m{};
    __m256i x[2];
    for (int k = 0; k < 2; ++k) {
      x[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * k));
      m.Sep |= Bits(_mm256_cmpeq_epi8(x[k], sep)) << (32 * k);
      m.Cr |= Bits(_mm256_cmpeq_epi8(x[k], cr)) << (32 * k);
      m.Other |= Bits(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x[k], lf), _mm256_cmpeq_epi8(x[k], quote)),
                                      _mm256_cmpeq_epi8(x[k], tilde)))
                 << (32 * k);
      m.High |= Bits(x[k]) << (32 * k);
    }
    if (m.High != 0) {
      const __m256i leadBits = _mm256_set1_epi8(static_cast<char>(0xFE));
      const __m256i lead = _mm256_set1_epi8(static_cast<char>(0xC2));
      const __m256i contBits = _mm256_set1_epi8(static_cast<char>(0xC0));
      const __m256i cont = _mm256_set1_epi8(static_cast<char>(0x80));
      for (int k = 0; k < 2; ++k) {
        m.Lead |= Bits(_mm256_cmpeq_epi8(_mm256_and_si256(x[k], leadBits), lead)) << (32 * k);
        m.Cont |= Bits(_mm256_cmpeq_epi8(_mm256_and_si256(x[k], contBits), cont)) << (32 * k);
      }
    }
    return m;
  }
};
#endif

inline TPlainLineSplitter::TWay TPlainLineSplitter::BestWay() {
#if defined(QBX_PLAIN_LINES_X86)
  static const TWay best = __builtin_cpu_supports("avx2") ? wyAvx2 : wySse2;
  return best;
#else
  return wyBytes;
#endif
}

inline TPlainLineSplitter::TPlainLineSplitter(QChar separator, bool tildeBreaks, TWay way)
    : sought_{static_cast<unsigned char>(separator.unicode()),
              // Without tilde breaks a "~" is a character like any other; the
              // quote stands in for it so that the same test finds nothing more.
              static_cast<unsigned char>(tildeBreaks ? '~' : '"')},
      split_(&TPlainLineSplitter::SplitBytes),
      fields_(128) {
#if defined(QBX_PLAIN_LINES_X86)
  if (way == wySse2) split_ = &TPlainLineSplitter::SplitSse2;
  if (way == wyAvx2 && __builtin_cpu_supports("avx2")) split_ = &TPlainLineSplitter::SplitAvx2;
#else
  (void)way;
#endif
}

template <class Way>
inline qsizetype TPlainLineSplitter::SplitWith(const char* data, qsizetype size, qsizetype start) {
  const auto* const p = reinterpret_cast<const unsigned char*>(data);
  const TSought sought = sought_;
  // Kept in registers: written back when the line is split.
  TCellStore::TLatin1Bytes* out = fields_.data();
  TCellStore::TLatin1Bytes* roomEnd = out + fields_.size() - 65;
  qsizetype forms = 0;
  qsizetype fieldStart = start;
  std::uint64_t carried = 0;  // a lead byte ended the window before: its continuation opens this one
  qsizetype i = start;
  for (;; i += 64) {
    const qsizetype windowBytes = size - i;
    if (windowBytes <= 0) {
      if (carried != 0) return -1;
      i = size;
      break;
    }
    // The last bytes, padded with NULs, which are none of the bytes looked
    // for.
    alignas(32) unsigned char padded[64];
    const unsigned char* window = p + i;
    if (windowBytes < 64) {
      std::memset(padded, 0, sizeof padded);
      std::memcpy(padded, window, std::size_t(windowBytes));
      window = padded;
    }
    const TMasks m = Way::Of(window, sought);
    // The bytes of the window up to the line's end: its CR, or where the
    // bytes end.
    const std::uint64_t line = m.Cr != 0           ? (m.Cr & (0 - m.Cr)) - 1
                               : windowBytes >= 64 ? ~std::uint64_t{0}
                                                   : (std::uint64_t{1} << windowBytes) - 1;
    if ((m.Other & line) != 0) return -1;
    if (((m.High & line) | carried) != 0) {
      // Beyond ASCII only lead bytes C2 and C3, each followed by one
      // continuation byte: a continuation byte where and only where a
      // lead byte comes before it, and no lead byte last in the line.
      const std::uint64_t leads = m.Lead & line;
      const std::uint64_t expected = (leads << 1) | carried;
      if ((m.Cont & line) != (expected & line) || (expected & ~line) != 0 || (m.High & line & ~(m.Lead | m.Cont)) != 0)
        return -1;
      carried = leads >> 63;
      forms += __builtin_popcountll(leads);
    }
    if (out > roomEnd) {
      const qsizetype used = out - fields_.data();
      Grow(used);
      out = fields_.data() + used;
      roomEnd = fields_.data() + fields_.size() - 65;
    }
    for (std::uint64_t seps = m.Sep & line; seps != 0; seps &= seps - 1) {
      const qsizetype at = i + __builtin_ctzll(seps);
      *out++ = {data + fieldStart, at - fieldStart};
      fieldStart = at + 1;
    }
    if (m.Cr != 0) {
      i += __builtin_ctzll(m.Cr);
      break;
    }
    // A line of more than a window: the rest is looked at from the next.
  }
  // i: the line's CR, or where the bytes end.
  separated_ = static_cast<int>(out - fields_.data());
  // The text after the last separator is a field when it is not empty.
  if (i > fieldStart) *out++ = {data + fieldStart, i - fieldStart};
  count_ = out - fields_.data();
  forms_ = forms;
  if (i >= size) return size;
  qsizetype next = i + 1;
  if (next < size && p[next] == '\n') ++next;
  return next;
}

inline qsizetype TPlainLineSplitter::SplitBytes(const char* data, qsizetype size, qsizetype start) {
  return SplitWith<TByBytes>(data, size, start);
}

#if defined(QBX_PLAIN_LINES_X86)
inline qsizetype TPlainLineSplitter::SplitSse2(const char* data, qsizetype size, qsizetype start) {
  return SplitWith<TBySse2>(data, size, start);
}
QBX_PLAIN_LINES_AVX2 inline qsizetype TPlainLineSplitter::SplitAvx2(const char* data, qsizetype size, qsizetype start) {
  return SplitWith<TByAvx2>(data, size, start);
}
#else
inline qsizetype TPlainLineSplitter::SplitSse2(const char* data, qsizetype size, qsizetype start) {
  return SplitBytes(data, size, start);
}
inline qsizetype TPlainLineSplitter::SplitAvx2(const char* data, qsizetype size, qsizetype start) {
  return SplitBytes(data, size, start);
}
#endif

}  // namespace qbx
