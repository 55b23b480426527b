// Reading a delimited text file into the grid. The separator is detected from
// the first two lines on every load unless FieldSeparator names one.

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "grid/CellGrid.h"
#include "grid/GridError.h"
#include "platform/TextFile.h"

namespace qbx {
namespace {

constexpr std::array<char16_t, 5> kSeparatorCandidates = {u',', u';', u'#', u'\t', u'|'};
constexpr char16_t kQuote = u'"';
constexpr char16_t kCtrlZ = 26;

// Splits the file text into lines. Only CR ends a line; an LF right after it
// is consumed with it, while an LF on its own stays in the line's text.
class TLineReader {
 public:
  explicit TLineReader(QStringView text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  QStringView Next() {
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

 private:
  QStringView text_;
  qsizetype pos_ = 0;
};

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

void TCellGrid::LoadDelimitedFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw ECellGridError(QStringLiteral("Cannot open file ") + fileName);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EInOutError(QStringLiteral("Read error on file %1: %2").arg(fileName, file.errorString()));
  file.close();

  const qsizetype ctrlZ = bytes.indexOf(char(kCtrlZ));
  if (ctrlZ >= 0) bytes.truncate(ctrlZ);
  // The rows the file will fill, counted before the text is decoded, so
  // that the grid and the store grow once.
  qsizetype lines = 1;
  for (const char* p = bytes.constData(), *end = p + bytes.size();
       (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
    ++lines;
  // The text is decoded a piece of whole lines at a time: a catalogue of a
  // million species would otherwise hold its whole text in UTF-16 beside
  // the rows made from it. The encoding is decided line by line anyway, so
  // pieces cut at line ends read exactly as the whole would.
  qsizetype decoded = 0;
  const auto nextPiece = [&bytes, &decoded](qsizetype atLeast) {
    qsizetype end = std::min(bytes.size(), decoded + atLeast);
    if (end < bytes.size()) {
      const char* cr = static_cast<const char*>(std::memchr(bytes.constData() + end, '\r', bytes.size() - end));
      end = cr ? cr - bytes.constData() + 1 : bytes.size();
      if (end < bytes.size() && bytes.at(end) == '\n') ++end;
    }
    const QString piece = DecodeText(QByteArray::fromRawData(bytes.constData() + decoded, end - decoded));
    decoded = end;
    return piece;
  };
  constexpr qsizetype kPiece = 4 * 1024 * 1024;
  QString text = nextPiece(kPiece);

  const int col0 = FixedCellsInFiles ? 0 : FixedCols();
  int row = FixedCellsInFiles ? 0 : FixedRows();

  const QChar savedSeparator = FieldSeparator;
  QChar sep = FieldSeparator;
  if (sep.isNull()) {
    // Both lines the guess reads are in the first piece.
    const auto twoLines = [&text] {
      const qsizetype first = text.indexOf(u'\r');
      return first >= 0 && text.indexOf(u'\r', first + 1) >= 0;
    };
    while (decoded < bytes.size() && !twoLines()) text += nextPiece(kPiece);
    TLineReader probe(text);
    const QStringView line1 = probe.Next();
    const QStringView line2 = probe.AtEnd() ? QStringView() : probe.Next();
    sep = DetectSeparator(line1, line2);
  }

  // A field that needs no change is read where it lies in the file's text;
  // only a field with doubled quotes or line breaks gets a text of its own.
  const auto lineBreaks = [this](QString field) {
    if (TildeLineBreaks) return field.replace(u'~', QStringLiteral("\r\n"));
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
  };
  const QChar breakChar = TildeLineBreaks ? QChar(u'~') : QChar(u'\n');
  const char16_t breakUnit = breakChar.unicode();
  const char16_t sepUnit = sep.unicode();
  std::vector<QStringView> fields;
  std::vector<QString> made;  // the texts of their own the fields point into
  const auto addField = [&](QStringView field, bool reduceQuotes) {
    if (reduceQuotes && field.contains(QStringLiteral("\"\""))) {
      made.push_back(lineBreaks(ReduceQuoteRuns(field)));
    } else if (field.contains(breakChar)) {
      made.push_back(lineBreaks(field.toString()));
    } else {
      fields.push_back(field);
      return;
    }
    fields.push_back(made.back());
  };

  if (row + lines > RowCount() - FixedFooters() && row + lines < std::numeric_limits<int>::max() - 1000)
    SetRowCount(static_cast<int>(row + lines + FixedFooters()));
  TCellStore& store = Store();
  store.ReserveRows(static_cast<int>(std::min<qsizetype>(row + lines, std::numeric_limits<int>::max())));

  TLineReader reader(text);
  for (;;) {
    if (reader.AtEnd()) {
      if (decoded >= bytes.size()) break;
      text = nextPiece(kPiece);
      reader = TLineReader(text);
      if (reader.AtEnd()) continue;
    }
    QStringView rest = reader.Next();
    if (row >= RowCount() - FixedFooters()) SetRowCount(row + 1000);
    fields.clear();
    made.clear();

    // Most lines have neither quotes nor line breaks: their fields are the
    // pieces between separators, found in one pass.
    const char16_t* units = rest.utf16();
    const qsizetype length = rest.size();
    qsizetype start = 0;
    bool plain = !sep.isNull();
    for (qsizetype i = 0; plain && i < length; ++i) {
      const char16_t c = units[i];
      if (c == sepUnit) {
        fields.push_back(rest.sliced(start, i - start));
        start = i + 1;
      } else if (c == kQuote || c == breakUnit) {
        plain = false;
      }
    }
    if (plain) {
      rest = rest.sliced(start);
    } else {
      fields.clear();
      qsizetype p = sep.isNull() ? -1 : rest.indexOf(sep);
      while (p >= 0) {
        if (rest.startsWith(kQuote)) {
          rest = rest.sliced(1);
          const qsizetype q = ClosingQuote(rest);
          if (q >= 0) {
            addField(rest.first(q), true);
            rest = rest.sliced(q + 1);
            const qsizetype again = rest.indexOf(sep);
            p = again >= 0 ? again : p;
          } else if (EndsWithOddQuoteRun(rest)) {
            // A quoted last field that holds the separator: the whole of it is
            // one field, rather than losing the text before the separator.
            addField(rest.first(rest.size() - 1), true);
            rest = {};
            p = -1;
          } else {
            // No closing quote at all: read up to the separator as plain text
            // so that nothing of the line is dropped.
            p = rest.indexOf(sep);
            addField(rest.first(p), false);
          }
        } else {
          addField(rest.first(p), false);
        }
        rest = p >= 0 && p + 1 <= rest.size() ? rest.sliced(p + 1) : QStringView();
        p = rest.indexOf(sep);
        if (sep.isNull()) p = -1;
      }
    }
    const int separated = static_cast<int>(fields.size());
    if (plain) {
      if (!rest.isEmpty()) fields.push_back(rest);
    } else if (!rest.isEmpty()) {
      if (rest.startsWith(kQuote)) rest = rest.sliced(1);
      if (!rest.isEmpty() && rest.endsWith(kQuote)) rest.chop(1);
      addField(rest, true);
    }

    // Every separator opens a column, a last field without one fills it.
    const int needed = col0 + separated + (static_cast<int>(fields.size()) > separated ? 1 : 0);
    if (ColCount() < needed) SetColCount(needed);
    if (!store.PackRow(row, col0, fields))
      for (int i = 0; i < static_cast<int>(fields.size()); ++i) store.SetText(col0 + i, row, fields[i].toString());
    ++row;
  }

  SetRowCount(row + FixedFooters());
  FieldSeparator = savedSeparator;
  viewport()->update();
  RaiseCellsChanged(0, 0, ColCount(), RowCount());
}

}  // namespace qbx
