#include "grid/CellCompare.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace qbx {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The value of the digits a text starts with: what a number that does not
// read contributes when compared with one that does.
double LeadingDigits(QStringView text) {
  double value = 0;
  for (QChar c : text) {
    if (!IsDigit(c.unicode())) break;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// Checks the shape of a decimal number and reads it with std::from_chars,
// which, unlike strtod, ignores the C locale that Qt switches to the user's.
bool ReadDecimal(const char* begin, const char* end, double& value) {
  const char* p = begin;
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* mantissa = p;
  int digits = 0;
  while (p != end && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p != end && *p == '.') {
    ++p;
    while (p != end && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  if (digits == 0) return false;
  bool tinyExponent = false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) tinyExponent = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return false;
    while (p != end && *p >= '0' && *p <= '9') ++p;
  }
  if (p != end) return false;
  const auto [stop, ec] = std::from_chars(mantissa, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    value = tinyExponent ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc() || stop != end) {
    return false;
  }
  if (negative) value = -value;
  return true;
}

// The short-date format's field order as three letters of "dmy".
std::array<char, 3> DateOrder(const QString& format) {
  std::array<char, 3> order{};
  int n = 0;
  for (QChar c : format) {
    const char16_t u = c.unicode();
    char field = 0;
    if (u == u'd' || u == u'D') field = 'd';
    else if (u == u'M' || u == u'm') field = 'm';
    else if (u == u'y' || u == u'Y') field = 'y';
    if (!field || (n > 0 && order[n - 1] == field)) continue;
    if (n == 3) break;
    order[n++] = field;
  }
  if (n != 3) order = {'d', 'm', 'y'};
  return order;
}

// Reads up to nine digits at pos; the count read is returned in digits.
bool ReadField(QStringView text, qsizetype& pos, int& value, int& digits) {
  value = 0;
  digits = 0;
  while (pos < text.size() && IsDigit(text[pos].unicode()) && digits < 9) {
    value = value * 10 + (text[pos].unicode() - u'0');
    ++pos;
    ++digits;
  }
  return digits > 0;
}

void SkipBlanks(QStringView text, qsizetype& pos) {
  while (pos < text.size() && text[pos] == u' ') ++pos;
}

}  // namespace

TTextKind ClassifyText(QStringView text, const TFormatSettings& fs) {
  if (!text.isEmpty()) {
    const char16_t decimal = fs.DecimalSeparator.unicode();
    const char16_t thousands = fs.ThousandSeparator.unicode();
    bool integerLike = true;
    bool decimalLike = true;
    int minus = 0;
    int decimals = 0;
    qsizetype lastThousands = -3;
    for (qsizetype i = 0; i < text.size() && decimalLike; ++i) {
      const char16_t c = text[i].unicode();
      if (IsDigit(c)) continue;
      if (c == u'-') {
        ++minus;
        continue;
      }
      integerLike = false;
      if (c == decimal) {
        ++decimals;
      } else if (c == thousands) {
        // Two separators need at least two characters between them.
        if (i == 0 || i - lastThousands < 3) decimalLike = false;
        lastThousands = i;
      } else {
        decimalLike = false;
      }
    }
    if ((integerLike || decimalLike) && minus <= 1 && decimals <= 1) return TTextKind::tkNumber;
  }
  const qsizetype slash = text.indexOf(u'/');
  if ((slash == 1 || slash == 2) && slash < text.size() - 1 && IsDigit(text[slash - 1].unicode()) &&
      IsDigit(text[slash + 1].unicode()))
    return TTextKind::tkDateTime;
  return TTextKind::tkText;
}

TNumberValue ConvertNumber(QStringView text, QChar decimalSeparator) {
  if (text.isEmpty()) return {true, 0};
  // Keys, counts and codes: up to fifteen digits, maybe after a '-', are a
  // whole number a double holds exactly, the value the full read gives.
  {
    const bool negative = text.front() == u'-';
    const qsizetype from = negative ? 1 : 0;
    const qsizetype digits = text.size() - from;
    if (digits > 0 && digits <= 15) {
      std::int64_t value = 0;
      qsizetype i = from;
      for (; i < text.size() && IsDigit(text[i].unicode()); ++i) value = value * 10 + (text[i].unicode() - u'0');
      if (i == text.size()) return {true, negative ? -double(value) : double(value)};
    }
  }
  // Texts are short; a long one takes the slow road through the heap.
  std::array<char, 64> small;
  std::string large;
  char* buffer = small.data();
  if (text.size() > static_cast<qsizetype>(small.size())) {
    large.resize(text.size());
    buffer = large.data();
  }
  bool replaced = decimalSeparator == u'.';
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (!replaced && c == decimalSeparator.unicode()) {
      c = u'.';
      replaced = true;
    }
    // No character outside ASCII belongs to a number; '#' fails the read.
    buffer[i] = c < 0x80 ? static_cast<char>(c) : '#';
  }
  double value = 0;
  if (ReadDecimal(buffer, buffer + text.size(), value)) return {true, value};
  return {false, LeadingDigits(text)};
}

int CompareNumberValues(const TNumberValue& a, const TNumberValue& b) {
  if (!a.Converted && !b.Converted) return 0;
  return CompareValues(a.Value, b.Value);
}

int CompareNumbers(QStringView a, QStringView b, QChar decimalSeparator) {
  return CompareNumberValues(ConvertNumber(a, decimalSeparator), ConvertNumber(b, decimalSeparator));
}

double ConvertDateTime(QStringView text, const TFormatSettings& fs) {
  qsizetype pos = 0;
  SkipBlanks(text, pos);
  if (pos == text.size()) return 0;
  const std::array<char, 3> order = DateOrder(fs.ShortDateFormat);
  int day = 0;
  int month = 0;
  int year = 0;
  int yearDigits = 0;
  for (int f = 0; f < 3; ++f) {
    if (f > 0) {
      if (pos >= text.size() || text[pos] != fs.DateSeparator) return 0;
      ++pos;
    }
    int value = 0;
    int digits = 0;
    if (!ReadField(text, pos, value, digits)) return 0;
    if (order[f] == 'd') day = value;
    else if (order[f] == 'm') month = value;
    else year = value, yearDigits = digits;
  }
  // A two-digit year lies in 1950..2049.
  if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
  const QDate date(year, month, day);
  if (!date.isValid()) return 0;

  int hour = 0;
  int minute = 0;
  int second = 0;
  SkipBlanks(text, pos);
  if (pos < text.size()) {
    int digits = 0;
    if (!ReadField(text, pos, hour, digits)) return 0;
    if (pos >= text.size() || text[pos] != u':') return 0;
    ++pos;
    if (!ReadField(text, pos, minute, digits)) return 0;
    if (pos < text.size() && text[pos] == u':') {
      ++pos;
      if (!ReadField(text, pos, second, digits)) return 0;
    }
    SkipBlanks(text, pos);
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return 0;
  }
  static const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();
  return static_cast<double>(date.toJulianDay() - kDayZero) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

namespace {

template <class View>
char16_t UnitAt(View v, qsizetype i) {
  if constexpr (std::is_same_v<View, QStringView>) return v[i].unicode();
  else return static_cast<unsigned char>(v.data()[i]);
}

int CompareUtf16Bytes(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t* pa = reinterpret_cast<const char16_t*>(a.data());
  const char16_t* pb = reinterpret_cast<const char16_t*>(b.data());
  // Names in a column share long beginnings ("Grey Go-away-bird 1...");
  // the equal part is skipped four units at a time.
  qsizetype start = 0;
  for (; start + 4 <= n; start += 4) {
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, pa + start, sizeof wa);
    std::memcpy(&wb, pb + start, sizeof wb);
    if (wa != wb) break;
  }
  for (qsizetype i = start; i < n; ++i) {
    char16_t ca = pa[i];
    char16_t cb = pb[i];
    if (ca == cb) continue;
    // UTF-16 puts characters above U+FFFF (surrogate pairs) before
    // U+E000..U+FFFF; UTF-8 bytes put them after. Shift both ranges so the
    // units compare in code-point, that is byte, order.
    if (ca >= 0xD800 && cb >= 0xD800) {
      ca = ca >= 0xE000 ? ca - 0x800 : ca + 0x2000;
      cb = cb >= 0xE000 ? cb - 0x800 : cb + 0x2000;
    }
    return ca < cb ? -1 : 1;
  }
  return CompareValues(a.size(), b.size());
}

}  // namespace

int CompareTextBytes(QAnyStringView a, QAnyStringView b) {
  // Latin-1 bytes are the characters' codes, which UTF-8 bytes compare in
  // the order of; beside UTF-16 they are below the range whose order the
  // two differ in.
  return a.visit([&b](auto x) {
    return b.visit([&x](auto y) {
      using X = decltype(x);
      using Y = decltype(y);
      if constexpr (std::is_same_v<X, QStringView> && std::is_same_v<Y, QStringView>) {
        return CompareUtf16Bytes(x, y);
      } else if constexpr (!std::is_same_v<X, QStringView> && !std::is_same_v<Y, QStringView>) {
        const qsizetype n = std::min(x.size(), y.size());
        const int bytes = n == 0 ? 0 : std::memcmp(x.data(), y.data(), std::size_t(n));
        if (bytes != 0) return bytes < 0 ? -1 : 1;
        return CompareValues(x.size(), y.size());
      } else {
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
          const char16_t cx = UnitAt(x, i);
          const char16_t cy = UnitAt(y, i);
          if (cx != cy) return cx < cy ? -1 : 1;
        }
        return CompareValues(x.size(), y.size());
      }
    });
  });
}

static_assert(sizeof(TCellKey) <= 32, "a sort holds one key for every row");

QStringView AsUtf16(QAnyStringView text, QVarLengthArray<char16_t, 64>& buffer) {
  return text.visit([&buffer](auto v) -> QStringView {
    if constexpr (std::is_same_v<decltype(v), QStringView>) {
      return v;
    } else {
      buffer.resize(v.size());
      for (qsizetype i = 0; i < v.size(); ++i) buffer[i] = static_cast<unsigned char>(v.data()[i]);
      return QStringView(buffer.constData(), buffer.size());
    }
  });
}

TCellKey MakeTextKey(QAnyStringView cellText, const TFormatSettings& fs) {
  TCellKey key;
  key.SetText(cellText);
  if (key.Narrow()) {
    // Keys, codes and counts: up to fifteen digits, maybe after a '-', give
    // what the reading below gives them, without a copy of the text.
    const auto* p = static_cast<const char*>(cellText.data());
    const qsizetype size = cellText.size();
    const bool negative = size > 0 && p[0] == '-';
    const qsizetype digits = size - (negative ? 1 : 0);
    if (digits > 0 && digits <= 15 && !QLatin1StringView(p, size).contains(fs.DateSeparator)) {
      std::int64_t value = 0;
      qsizetype i = negative ? 1 : 0;
      for (; i < size && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
      if (i == size) {
        key.Kind = TTextKind::tkNumber;
        key.NumberConverted = true;
        key.NumberValue = negative ? -double(value) : double(value);
        return key;
      }
    }
  }
  QVarLengthArray<char16_t, 64> buffer;
  const QStringView text = AsUtf16(cellText, buffer);
  key.Kind = ClassifyText(text, fs);
  // Most cells of a sort column are names. A text that starts with none of
  // blank, sign, digit or decimal separator neither reads as a number nor has
  // leading digits, and one without the date separator is no date: both give
  // what the conversions would, without their work.
  const char16_t c = text.isEmpty() ? u'0' : text.front().unicode();
  if (IsDigit(c) || c == u' ' || c == u'+' || c == u'-' || c == u'.' || c == fs.DecimalSeparator.unicode()) {
    const TNumberValue number = ConvertNumber(text, fs.DecimalSeparator);
    key.NumberConverted = number.Converted;
    key.NumberValue = number.Value;
  }
  if (text.contains(fs.DateSeparator)) key.DateTime = ConvertDateTime(text, fs);
  return key;
}

int CompareKeys(const TCellKey& a, const TCellKey& b, bool autoFormat) {
  if (!autoFormat) return CompareTextBytes(a.Text(), b.Text());
  if (a.CheckBox) return CompareValues(a.Checked, b.Checked);
  switch (a.Kind) {
    case TTextKind::tkNumber: return CompareNumberValues(a.Number(), b.Number());
    case TTextKind::tkDateTime: return CompareValues(a.DateTime, b.DateTime);
    case TTextKind::tkText: break;
  }
  return CompareTextBytes(a.Text(), b.Text());
}

}  // namespace qbx
