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
#include "platform/RegularFile.h"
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

// The file's bytes in pieces of whole lines, each ending just after a CR
// (and the LF that follows it, if any), up to the first Ctrl+Z. Reading a
// catalogue whole would hold all its bytes beside the rows made from them.
class TPieceReader {
 public:
  TPieceReader(const QString& fileName, qsizetype pieceSize) : fileName_(fileName), pieceSize_(pieceSize) {
    // Only an ordinary file: a pipe or a device in its place would hold the
    // program or never end.
    try {
      OpenRegularFile(file_, fileName);
    } catch (const EFOpenError& e) {
      throw ECellGridError(e.Message());
    }
  }
  // Line ends before the end, counted in a first pass so that the grid and
  // the store grow once.
  qsizetype CountLineEnds() {
    qsizetype count = 0;
    std::vector<char> chunk(1 << 20);
    bool ctrlZ = false;
    for (qint64 n; !ctrlZ && (n = Read(chunk.data(), qint64(chunk.size()))) > 0;) {
      const char* end = chunk.data() + n;
      if (const void* z = std::memchr(chunk.data(), char(kCtrlZ), std::size_t(n))) {
        end = static_cast<const char*>(z);
        ctrlZ = true;
      }
      for (const char* p = chunk.data(); (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
        ++count;
    }
    if (!file_.seek(0)) Fail();
    return count;
  }
  bool AtEnd() const { return done_ && carry_.isEmpty(); }
  // The next piece of whole lines; the last one ends where the file does.
  QByteArray Next() {
    for (;;) {
      if (!done_) {
        const qsizetype had = carry_.size();
        carry_.resize(had + pieceSize_);
        const qint64 n = Read(carry_.data() + had, pieceSize_);
        carry_.resize(had + std::max<qint64>(n, 0));
        if (const qsizetype z = carry_.indexOf(char(kCtrlZ), had); z >= 0) {
          carry_.truncate(z);
          done_ = true;
        }
        if (n <= 0) done_ = true;
      }
      // The last CR with a byte after it, so that an LF after it is seen.
      const qsizetype cr = carry_.size() < 2 ? -1 : carry_.lastIndexOf('\r', carry_.size() - 2);
      if (done_ || cr >= 0) {
        qsizetype cut = carry_.size();
        if (!done_) {
          cut = cr + 1;
          if (carry_.at(cut) == '\n') ++cut;
        }
        QByteArray piece = carry_.first(cut);
        carry_.remove(0, cut);
        return piece;
      }
      // A line longer than a piece: read on.
    }
  }

 private:
  qint64 Read(char* into, qint64 size) {
    const qint64 n = file_.read(into, size);
    if (n < 0 || file_.error() != QFileDevice::NoError) Fail();
    return n;
  }
  [[noreturn]] void Fail() {
    throw EInOutError(QStringLiteral("Read error on file %1: %2").arg(fileName_, file_.errorString()));
  }

  QFile file_;
  QString fileName_;
  qsizetype pieceSize_;
  QByteArray carry_;  // read and not yet handed out
  bool done_ = false;
};

}  // namespace

void TCellGrid::LoadDelimitedFile(const QString& fileName) { LoadDelimitedFile(fileName, -1, {}); }

void TCellGrid::LoadDelimitedFile(const QString& fileName, int skipColumn, const TImportLine& eachLine) {
  // The text is decoded a piece of whole lines at a time. The encoding is
  // decided line by line anyway, so pieces cut at line ends read exactly as
  // the whole would.
  constexpr qsizetype kPiece = 4 * 1024 * 1024;
  TPieceReader bytes(fileName, kPiece);
  const qsizetype lines = bytes.CountLineEnds() + 1;
  const auto nextPiece = [&bytes] { return DecodeText(bytes.Next()); };
  QString text = nextPiece();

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
    while (!bytes.AtEnd() && !twoLines()) text += nextPiece();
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
      if (bytes.AtEnd()) break;
      text = nextPiece();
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

    if (eachLine) eachLine(row, fields);
    // Every separator opens a column, a last field without one fills it.
    int needed = col0 + separated + (static_cast<int>(fields.size()) > separated ? 1 : 0);
    if (skipColumn >= col0) {
      if (const std::size_t at = std::size_t(skipColumn - col0); at < fields.size()) fields.erase(fields.begin() + at);
      if (needed > skipColumn) --needed;
    }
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
