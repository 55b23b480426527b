#pragma once
// The pieces of the grid's cell comparison that look only at texts: what
// kind of value a text holds, and comparing texts, numbers and dates the way
// the sorts do.

#include <QAnyStringView>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>
#include <type_traits>

#include "platform/FormatSettings.h"

namespace qbx {

enum class TTextKind : std::uint8_t { tkText, tkNumber, tkDateTime };

// Decides how a cell text is compared. Number: every character is a digit
// or '-' (integer-like), or also the locale's separators with no thousands
// separator first and none two closer than two characters apart
// (decimal-like); never more than one '-' or decimal separator, never empty.
// Date-time: otherwise, when the first '/' is the 2nd or 3rd character,
// has a digit on each side and is not the last character. Text: the rest.
TTextKind ClassifyText(QStringView text, const TFormatSettings& fs);

// A text read as a decimal number: optional leading blanks, optional sign,
// digits with an optional '.' fraction, optional exponent, nothing after.
// The locale's decimal separator stands for '.' once. The empty text reads
// as 0. A text that does not read gives Converted false and the value of
// the digits it starts with (0 when it starts with none).
struct TNumberValue {
  bool Converted = false;
  double Value = 0;
};
TNumberValue ConvertNumber(QStringView text, QChar decimalSeparator);

// Both texts as numbers: 0 when neither reads, otherwise the order of the
// two values (a text that does not read stands in with its leading digits).
int CompareNumbers(QStringView a, QStringView b, QChar decimalSeparator);
int CompareNumberValues(const TNumberValue& a, const TNumberValue& b);

// A date, optionally followed by a time, in the locale's short-date order
// and separator, as days since 30 December 1899 with the time as fraction.
// The empty text and a text that is no valid date give 0.
double ConvertDateTime(QStringView text, const TFormatSettings& fs);

// Compares as the texts' bytes in the system code page (UTF-8) would:
// character codes, letter case counts, a proper prefix sorts first. Each
// text UTF-16 or Latin-1, as the cell store hands them out.
int CompareTextBytes(QAnyStringView a, QAnyStringView b);

// The text as UTF-16: a UTF-16 text itself, a Latin-1 one copied into buffer.
QStringView AsUtf16(QAnyStringView text, QVarLengthArray<char16_t, 64>& buffer);

// What comparing one cell needs to know, read once, so that a sort does not
// classify and convert the same text at every comparison. Text views the
// cell's text (UTF-16 or Latin-1) and is valid while that text is not
// written.
struct TCellKey {
  QAnyStringView Text() const {
    const qsizetype size = qsizetype(textSize_ & ~kNarrow);
    if (textSize_ & kNarrow) return QLatin1StringView(static_cast<const char*>(text_), size);
    return QStringView(static_cast<const char16_t*>(text_), size);
  }
  bool Narrow() const { return (textSize_ & kNarrow) != 0; }
  // A cell holds far less than 2 G characters.
  void SetText(QAnyStringView text) {
    text_ = text.data();
    textSize_ = std::uint32_t(text.size()) |
                (text.visit([](auto v) { return std::is_same_v<decltype(v), QStringView>; }) ? 0 : kNarrow);
  }
  TNumberValue Number() const { return {NumberConverted, NumberValue}; }

  double NumberValue = 0;
  double DateTime = 0;

 private:
  // The text as a pointer and a 32-bit length, and the members in this
  // order: a sort holds a key for every row, and so a million rows' keys
  // are 32 MB, not 48.
  static constexpr std::uint32_t kNarrow = 0x80000000;
  const void* text_ = nullptr;
  std::uint32_t textSize_ = 0;  // the top bit: Latin-1

 public:
  TTextKind Kind = TTextKind::tkText;
  bool NumberConverted = false;
  bool CheckBox = false;  // the cell has a check box; Checked is its state
  bool Checked = false;
};
TCellKey MakeTextKey(QAnyStringView text, const TFormatSettings& fs);

// The comparison of two cells by their keys, the kind following the first:
// its check box, else its text's kind; plain text when autoFormat is off.
int CompareKeys(const TCellKey& a, const TCellKey& b, bool autoFormat);

template <class T>
int CompareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace qbx
