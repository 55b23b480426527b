// Reading a delimited text file into the grid. The separator is detected from
// the first two lines on every load unless FieldSeparator names one.

#include <QFile>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "grid/DelimitedImport.h"

#include "grid/BaseGrid.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/DelimitedFileReader.h"
#include "grid/GridError.h"
#include "model/DelimitedFields.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qbx {
// Not in the anonymous namespace below: TDelimitedFileReader's pieces, a
// class the header names, derive from it.
namespace import_detail {

// The file's bytes in pieces of whole lines, each ending just after a CR
// (and the LF that follows it, if any), up to the first Ctrl+Z. Reading a
// catalogue whole would hold all its bytes beside the rows made from them;
// small pieces go through the same few buffers, which stay in the cache,
// where large ones would be fresh pages every time.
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
  qint64 FileSize() const { return file_.size(); }
  // The length of the piece last handed out.
  qsizetype Handed() const { return handed_; }
  bool AtEnd() const { return done_ && handed_ == carry_.size(); }
  // How many pieces were handed out.
  qint64 Pieces() const { return pieces_; }
  // The next piece of whole lines; the last one ends where the file does.
  // It shares the reader's buffer and is good until the next call.
  QByteArray Next() {
    carry_.remove(0, std::exchange(handed_, 0));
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
        handed_ = cut;
        ++pieces_;
        return QByteArray::fromRawData(carry_.constData(), cut);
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
    throw EInOutError(
        QCoreApplication::translate("grid", "Read error on file %1: %2").arg(fileName_, file_.errorString()));
  }

  QFile file_;
  QString fileName_;
  qsizetype pieceSize_;
  QByteArray carry_;      // read and not yet handed out, after the piece last handed out
  qsizetype handed_ = 0;  // the piece last handed out, at the start of carry_
  qint64 pieces_ = 0;
  bool done_ = false;
};

}  // namespace import_detail

using import_detail::TPieceReader;

namespace {

// Pieces the size the load reads.
constexpr qsizetype kPiece = 48 * 1024;

// The separator the load uses: the one named, or the one the first two
// lines show, reading on into text until it holds two lines.
QChar FindSeparator(QChar named, QString& text, TPieceReader& bytes) {
  if (!named.isNull()) return named;
  const auto twoLines = [&text] {
    const qsizetype first = text.indexOf(u'\r');
    return first >= 0 && text.indexOf(u'\r', first + 1) >= 0;
  };
  while (!bytes.AtEnd() && !twoLines()) text += DecodeText(bytes.Next());
  TDelimitedLines probe(text);
  const QStringView line1 = probe.Next();
  const QStringView line2 = probe.AtEnd() ? QStringView() : probe.Next();
  return DetectSeparator(line1, line2);
}

// The lines a file holds, judged from its first piece's, so that the grid
// and the store grow once for a file of lines much alike; a file that holds
// more grows them as it goes.
qsizetype ExpectedLines(const QString& firstPiece, qsizetype firstBytes, const TPieceReader& bytes,
                        qsizetype pieceSize) {
  const qsizetype firstLines = firstPiece.count(u'\r') + 1;
  // A first piece cut short by a long line after it tells nothing.
  if (bytes.AtEnd() || firstBytes < pieceSize / 2) return firstLines;
  const double bytesPerLine = double(firstBytes) / double(firstLines);
  return qsizetype(double(bytes.FileSize()) / bytesPerLine * 1.02) + 16;
}

// Where a line goes: its row, the column its first field goes in, and the
// file's column left out of the grid (-1: none).
struct TLinePlace {
  int Row;
  int Col0;
  int SkipColumn;
};

// The skipped column taken out of a line's fields and the grid widened to
// hold the rest.
template <class Field>
void PlaceFields(TBaseGrid& grid, TLinePlace at, std::vector<Field>& fields, int separated) {
  // Every separator opens a column, a last field without one fills it.
  int needed = at.Col0 + separated + (static_cast<int>(fields.size()) > separated ? 1 : 0);
  if (at.SkipColumn >= at.Col0) {
    if (const std::size_t skip = std::size_t(at.SkipColumn - at.Col0); skip < fields.size())
      fields.erase(fields.begin() + skip);
    if (needed > at.SkipColumn) --needed;
  }
  if (grid.ColCount() < needed) grid.SetColCount(needed);
}

void StoreFields(TCellStore& store, TLinePlace at, const std::vector<QStringView>& fields, bool latin1) {
  if (!store.PackRow(at.Row, at.Col0, fields, latin1))
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) store.SetText(at.Col0 + i, at.Row, fields[i].toString());
}

// One line's fields into its row, the grid widened to hold them.
void PutFields(TBaseGrid& grid, TCellStore& store, TLinePlace at, std::vector<QStringView>& fields, int separated,
               bool latin1) {
  PlaceFields(grid, at, fields, separated);
  StoreFields(store, at, fields, latin1);
}

using TLatin1Bytes = TCellStore::TLatin1Bytes;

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
  qsizetype Split(const char* data, qsizetype size, qsizetype start) {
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
  std::vector<TLatin1Bytes>& Fields() { return fields_; }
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
  TMasks Masks(const unsigned char* at) const {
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
  // The last bytes, fewer than sixteen, padded with NULs, which are none
  // of the bytes looked for.
  TMasks TailMasks(const unsigned char* at, qsizetype count) const {
    unsigned char padded[16] = {};
    std::memcpy(padded, at, std::size_t(count));
    return Masks(padded);
  }

  // The text after the last separator is a field when it is not empty.
  void End(const char* data, qsizetype fieldStart, qsizetype end) {
    if (end > fieldStart) fields_.push_back({data + fieldStart, end - fieldStart});
  }

  unsigned char sep_;
  unsigned char tilde_;
  std::vector<TLatin1Bytes> fields_;
  int separated_ = 0;
  qsizetype forms_ = 0;
};

// A plain line's fields into its row, as PutFields puts the same line
// decoded.
void PutPlainFields(TBaseGrid& grid, TCellStore& store, TLinePlace at, std::vector<TLatin1Bytes>& fields, int separated,
                    qsizetype forms) {
  // The skipped field's two-byte forms (one lead byte each) go with it.
  if (forms != 0 && at.SkipColumn >= at.Col0) {
    if (const std::size_t skip = std::size_t(at.SkipColumn - at.Col0); skip < fields.size())
      forms -= std::count_if(fields[skip].Bytes, fields[skip].Bytes + fields[skip].Size,
                             [](char c) { return (static_cast<unsigned char>(c) & 0xE0) == 0xC0; });
  }
  PlaceFields(grid, at, fields, separated);
  if (store.PackLatin1Row(at.Row, at.Col0, fields, forms)) return;
  // A row that holds cells already, or one too long for a narrow block.
  std::vector<QString> texts;
  texts.reserve(fields.size());
  for (const TLatin1Bytes& f : fields) texts.push_back(QString::fromUtf8(f.Bytes, f.Size));
  const std::vector<QStringView> views(texts.begin(), texts.end());
  StoreFields(store, at, views, true);
}

}  // namespace

class TDelimitedFileReader::TPieces : public TPieceReader {
 public:
  using TPieceReader::TPieceReader;
};

TDelimitedFileReader::TDelimitedFileReader(const QString& fileName, QChar separator, TFieldBreaks breaks)
    : bytes_(std::make_unique<TPieces>(fileName, kPiece)) {
  text_ = DecodeText(bytes_->Next());
  splitter_.emplace(FindSeparator(separator, text_, *bytes_), breaks);
  lines_ = TDelimitedLines(text_);
}

TDelimitedFileReader::~TDelimitedFileReader() = default;

const std::vector<QStringView>* TDelimitedFileReader::Next() {
  while (lines_.AtEnd()) {
    if (bytes_->AtEnd()) return nullptr;
    text_ = DecodeText(bytes_->Next());
    lines_ = TDelimitedLines(text_);
  }
  return &splitter_->Split(lines_.Next());
}

void TCellGrid::LoadDelimitedFile(const QString& fileName) { LoadDelimitedFile(fileName, -1, {}); }

void TCellGrid::LoadDelimitedFile(const QString& fileName, int skipColumn, const TImportLine& eachLine) {
  ImportDelimitedFile(*this, Store(), fileName,
                      {.Separator = FieldSeparator,
                       .FixedCellsInFiles = FixedCellsInFiles,
                       .TildeLineBreaks = TildeLineBreaks,
                       .SkipColumn = skipColumn,
                       .EachLine = eachLine});
  viewport()->update();
  RaiseCellsChanged(0, 0, ColCount(), RowCount());
}

void ImportDelimitedFile(TBaseGrid& grid, TCellStore& store, const QString& fileName, const TImportSettings& settings) {
  // The text is decoded a piece of whole lines at a time. The encoding is
  // decided line by line anyway, so pieces cut at line ends read exactly as
  // the whole would.
  const qsizetype pieceSize = settings.PieceBytes > 0 ? settings.PieceBytes : kPiece;
  TPieceReader bytes(fileName, pieceSize);
  const QByteArray firstPiece = bytes.Next();
  QString text = DecodeText(firstPiece);
  const qsizetype firstBytes = bytes.Handed();
  const qsizetype lines = ExpectedLines(text, firstBytes, bytes, pieceSize);

  const int col0 = settings.FixedCellsInFiles ? 0 : grid.FixedCols();
  int row = settings.FixedCellsInFiles ? 0 : grid.FixedRows();
  const QChar sep = FindSeparator(settings.Separator, text, bytes);
  // Whether finding the separator took more than the first piece, whose
  // bytes are then gone: that text is read decoded.
  const bool firstPieceKept = bytes.Pieces() == 1;

  TDelimitedSplitter splitter(sep, settings.TildeLineBreaks ? TFieldBreaks::fbTilde : TFieldBreaks::fbLineFeed);
  // Plain lines are read straight from the bytes, the others decoded. A
  // line's fields are shown to EachLine decoded.
  const bool plainBytes =
      !settings.DecodeEveryLine && !settings.EachLine && TPlainLineSplitter::Usable(sep, settings.TildeLineBreaks);
  TPlainLineSplitter plain(sep, settings.TildeLineBreaks);

  const int footers = grid.FixedFooters();
  if (row + lines > grid.RowCount() - footers && row + lines < std::numeric_limits<int>::max() - 1000)
    grid.SetRowCount(static_cast<int>(row + lines + footers));
  store.ReserveRows(static_cast<int>(std::min<qsizetype>(row + lines, std::numeric_limits<int>::max())));
  const auto makeRoom = [&] {
    if (row >= grid.RowCount() - footers) {
      const int more = std::max(1000, row / 8);
      grid.SetRowCount(row + more);
      store.ReserveRows(row + more);
    }
  };

  TDelimitedLines reader{QStringView()};
  // Whether the text is Latin-1 throughout, checked at once for all its
  // rows: a field is made of its line's characters and line breaks.
  bool textLatin1 = false;
  const auto readDecoded = [&] {
    textLatin1 = QtPrivate::isLatin1(text);
    reader = TDelimitedLines(text);
  };
  // A piece: its plain lines from the bytes up to the first line that is
  // not, and from there the rest decoded.
  const auto readPiece = [&](const QByteArray& piece) {
    qsizetype from = 0;
    while (plainBytes && from < piece.size()) {
      const qsizetype next = plain.Split(piece.constData(), piece.size(), from);
      if (next < 0) break;
      makeRoom();
      PutPlainFields(grid, store, {row, col0, settings.SkipColumn}, plain.Fields(), plain.Separated(), plain.Forms());
      ++row;
      from = next;
    }
    if (from == piece.size()) {
      text.clear();
    } else if (from == 0) {
      text = DecodeText(piece);
    } else {
      // Decoded as it reads within the whole piece: the line break before
      // it goes along, so that the rest does not start the text (a
      // byte-order mark there would be dropped), and is then left off.
      text = DecodeText(QByteArray::fromRawData(piece.constData() + from - 1, piece.size() - from + 1));
      text.remove(0, 1);
    }
    readDecoded();
  };

  if (plainBytes && firstPieceKept) readPiece(firstPiece);
  else readDecoded();
  for (;;) {
    if (reader.AtEnd()) {
      if (bytes.AtEnd()) break;
      readPiece(bytes.Next());
      continue;
    }
    makeRoom();
    std::vector<QStringView>& fields = splitter.Split(reader.Next());
    if (settings.EachLine) settings.EachLine(row, fields);
    PutFields(grid, store, {row, col0, settings.SkipColumn}, fields, splitter.Separated(), textLatin1);
    ++row;
  }

  grid.SetRowCount(row + footers);
  store.FitRows();
}

}  // namespace qbx
