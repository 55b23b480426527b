#include "model/DelimitedFields.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qbx {
namespace {

constexpr char16_t kQuote = u'"';

// Runs of ch of odd length that are followed by another character. Doubled
// separators (an empty field in some exporters, an escaped one in others) and
// a trailing separator do not count.
int OddRunCount(QStringView s, QChar ch) {
  int count = 0;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    if (s[i] != ch) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && s[j] == ch) ++j;
    if ((j - i) % 2 == 1 && j < n) ++count;
    i = j;
  }
  return count;
}

int PlainCount(QStringView s, QChar ch) { return static_cast<int>(s.count(ch)); }

QString ReduceQuoteRuns(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == kQuote && i > 0 && s[i - 1] == kQuote) continue;
    out += s[i];
  }
  return out;
}

// Position of the closing quote of a quoted field whose opening quote is
// already removed: the last quote of the first odd run of quotes that has
// another character after it. -1 when there is none.
qsizetype ClosingQuote(QStringView s) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    if (s[i] != kQuote) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && s[j] == kQuote) ++j;
    if ((j - i) % 2 == 1 && j < n) return j - 1;
    i = j;
  }
  return -1;
}

bool EndsWithOddQuoteRun(QStringView s) {
  qsizetype run = 0;
  for (qsizetype i = s.size() - 1; i >= 0 && s[i] == kQuote; --i) ++run;
  return run % 2 == 1;
}

}  // namespace

QStringView TDelimitedLines::Next() {
  const qsizetype start = pos_;
  qsizetype cr = text_.indexOf(u'\r', start);
  if (cr < 0) {
    pos_ = text_.size();
    return text_.sliced(start);
  }
  pos_ = cr + 1;
  if (pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
  return text_.sliced(start, cr - start);
}

QByteArray UpToCtrlZ(const QByteArray& bytes) {
  const qsizetype z = bytes.indexOf(kCtrlZ);
  return z < 0 ? bytes : bytes.first(z);
}

QChar DetectSeparator(QStringView line1, QStringView line2) {
  QChar separator(u'\0');
  int best = 0;
  auto equalCountsPass = [&](auto count) {
    for (char16_t c : kSeparatorCandidates) {
      const int a = count(line1, QChar(c));
      const int b = count(line2, QChar(c));
      if (a == b && a > best) {
        separator = QChar(c);
        best = a;
      }
    }
  };
  equalCountsPass(OddRunCount);
  if (best == 0) equalCountsPass(PlainCount);
  if (best == 0) {
    for (char16_t c : kSeparatorCandidates) {
      const int a = PlainCount(line1, QChar(c));
      const int b = PlainCount(line2, QChar(c));
      if (a > best || b > best) {
        separator = QChar(c);
        best = std::max(a, b);
      }
    }
  }
  return separator;
}

TDelimitedSplitter::TDelimitedSplitter(QChar separator, TFieldBreaks breaks) : sep_(separator), breaks_(breaks) {}

QString TDelimitedSplitter::LineBreaks(QString field) const {
  if (breaks_ == TFieldBreaks::fbTilde) return field.replace(u'~', QStringLiteral("\r\n"));
  if (field.contains(u'\n')) {
    QString out;
    out.reserve(field.size() + 8);
    for (QChar c : field) {
      if (c == u'\n') out += u'\r';
      out += c;
    }
    return out;
  }
  return field;
}

// A field that needs no change is read where it lies in the line; only a
// field with doubled quotes or line breaks gets a text of its own.
void TDelimitedSplitter::Add(QStringView field, bool reduceQuotes) {
  const QChar breakChar = breaks_ == TFieldBreaks::fbTilde ? QChar(u'~') : QChar(u'\n');
  if (reduceQuotes && field.contains(QStringLiteral("\"\""))) {
    made_.push_back(LineBreaks(ReduceQuoteRuns(field)));
  } else if (field.contains(breakChar)) {
    made_.push_back(LineBreaks(field.toString()));
  } else {
    fields_.push_back(field);
    return;
  }
  fields_.emplace_back(made_.back());
}

bool TDelimitedSplitter::SplitPlain(QStringView& rest) {
  const QChar sep = sep_;
  if (sep.isNull()) return false;
  const char16_t sepUnit = sep.unicode();
  const char16_t breakUnit = breaks_ == TFieldBreaks::fbTilde ? u'~' : u'\n';
  const char16_t* units = rest.utf16();
  const qsizetype length = rest.size();
  qsizetype start = 0;
  qsizetype i = 0;
#if defined(__SSE2__)
  // Eight units at a time: most of a catalogue's units are none of the three.
  const __m128i sepUnits = _mm_set1_epi16(static_cast<short>(sepUnit));
  const __m128i quoteUnits = _mm_set1_epi16(static_cast<short>(kQuote));
  const __m128i breakUnits = _mm_set1_epi16(static_cast<short>(breakUnit));
  for (; i + 8 <= length; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, quoteUnits), _mm_cmpeq_epi16(x, breakUnits))) != 0)
      return false;
    // Two bits per unit found.
    for (unsigned seps = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(x, sepUnits))); seps != 0;
         seps &= seps - 1, seps &= seps - 1) {
      const qsizetype at = i + __builtin_ctz(seps) / 2;
      fields_.push_back(rest.sliced(start, at - start));
      start = at + 1;
    }
  }
#endif
  for (; i < length; ++i) {
    const char16_t c = units[i];
    if (c == sepUnit) {
      fields_.push_back(rest.sliced(start, i - start));
      start = i + 1;
    } else if (c == kQuote || c == breakUnit) {
      return false;
    }
  }
  rest = rest.sliced(start);
  return true;
}

void TDelimitedSplitter::SplitQuoted(QStringView& rest) {
  const QChar sep = sep_;
  qsizetype p = sep.isNull() ? -1 : rest.indexOf(sep);
  while (p >= 0) {
    if (rest.startsWith(kQuote)) {
      rest = rest.sliced(1);
      const qsizetype q = ClosingQuote(rest);
      if (q >= 0) {
        Add(rest.first(q), true);
        rest = rest.sliced(q + 1);
        const qsizetype again = rest.indexOf(sep);
        p = again >= 0 ? again : p;
      } else if (EndsWithOddQuoteRun(rest)) {
        // A quoted last field that holds the separator: the whole of it is
        // one field, rather than losing the text before the separator.
        Add(rest.first(rest.size() - 1), true);
        rest = {};
        p = -1;
      } else {
        // No closing quote at all: read up to the separator as plain text
        // so that nothing of the line is dropped.
        p = rest.indexOf(sep);
        Add(rest.first(p), false);
      }
    } else {
      Add(rest.first(p), false);
    }
    rest = p >= 0 && p + 1 <= rest.size() ? rest.sliced(p + 1) : QStringView();
    p = rest.indexOf(sep);
    if (sep.isNull()) p = -1;
  }
}

std::vector<QStringView>& TDelimitedSplitter::Split(QStringView rest) {
  fields_.clear();
  made_.clear();
  // Most lines have neither quotes nor line breaks: their fields are the
  // pieces between separators, found in one pass.
  QStringView plainRest = rest;
  const bool plain = SplitPlain(plainRest);
  if (plain) {
    rest = plainRest;
  } else {
    fields_.clear();
    SplitQuoted(rest);
  }
  separated_ = static_cast<int>(fields_.size());
  if (plain) {
    if (!rest.isEmpty()) fields_.push_back(rest);
  } else if (!rest.isEmpty()) {
    if (rest.startsWith(kQuote)) rest = rest.sliced(1);
    if (!rest.isEmpty() && rest.endsWith(kQuote)) rest.chop(1);
    Add(rest, true);
  }
  return fields_;
}

}  // namespace qbx
