// Reading a delimited text file into the grid. The separator is detected from
// the first two lines on every load unless FieldSeparator names one.

#include <QFile>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "grid/DelimitedImport.h"

#include "grid/BaseGrid.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/DelimitedFileReader.h"
#include "grid/GridError.h"
#include "grid/PlainLines.h"
#include "model/DelimitedFields.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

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
    // What is left goes to the front of the buffer, which keeps its room:
    // read() fills the same pages every time, still in the cache, where
    // taking it off the front would have the buffer move on through fresh
    // memory as it grows at the end.
    if (handed_ > 0) {
      const qsizetype left = carry_.size() - handed_;
      char* const buffer = carry_.data();
      std::memmove(buffer, buffer + handed_, std::size_t(left));
      carry_.resize(left);
      handed_ = 0;
    }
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

// The columns a line of these fields needs, the skipped one left out.
int ColumnsNeeded(TLinePlace at, std::size_t fieldCount, int separated) {
  // Every separator opens a column, a last field without one fills it.
  int needed = at.Col0 + separated + (static_cast<int>(fieldCount) > separated ? 1 : 0);
  if (at.SkipColumn >= at.Col0 && needed > at.SkipColumn) --needed;
  return needed;
}

// The skipped column taken out of a line's fields and the grid widened to
// hold the rest.
void PlaceFields(TBaseGrid& grid, TLinePlace at, std::vector<QStringView>& fields, int separated) {
  const int needed = ColumnsNeeded(at, fields.size(), separated);
  if (at.SkipColumn >= at.Col0) {
    if (const std::size_t skip = std::size_t(at.SkipColumn - at.Col0); skip < fields.size())
      fields.erase(fields.begin() + std::ptrdiff_t(skip));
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

// A plain line's fields into its row, as PutFields puts the same line
// decoded.
void PutPlainFields(TBaseGrid& grid, TCellStore& store, TLinePlace at, std::span<TLatin1Bytes> fields, int separated,
                    qsizetype forms) {
  const int needed = ColumnsNeeded(at, fields.size(), separated);
  if (at.SkipColumn >= at.Col0) {
    if (const std::size_t skip = std::size_t(at.SkipColumn - at.Col0); skip < fields.size()) {
      // The skipped field's two-byte forms (one lead byte each) go with it.
      if (forms != 0)
        forms -= std::count_if(fields[skip].Bytes, fields[skip].Bytes + fields[skip].Size,
                               [](char c) { return (static_cast<unsigned char>(c) & 0xE0) == 0xC0; });
      std::move(fields.begin() + std::ptrdiff_t(skip) + 1, fields.end(), fields.begin() + std::ptrdiff_t(skip));
      fields = fields.first(fields.size() - 1);
    }
  }
  if (grid.ColCount() < needed) grid.SetColCount(needed);
  if (store.PackLatin1Row(at.Row, at.Col0, fields, forms)) return;
  // A row that holds cells already, or one too long for a narrow block.
  std::vector<QString> texts;
  texts.reserve(fields.size());
  for (const TLatin1Bytes& f : fields) texts.push_back(QString::fromUtf8(f.Bytes, f.Size));
  const std::vector<QStringView> views(texts.begin(), texts.end());
  StoreFields(store, at, views, true);
}

// One load: the file's pieces into the grid's rows, plain lines from the
// bytes and the others decoded.
class TImport {
 public:
  TImport(TBaseGrid& grid, TCellStore& store, const QString& fileName, const TImportSettings& settings)
      : grid_(grid),
        store_(store),
        settings_(settings),
        bytes_(fileName, settings.PieceBytes > 0 ? settings.PieceBytes : kPiece),
        col0_(settings.FixedCellsInFiles ? 0 : grid.FixedCols()),
        row_(settings.FixedCellsInFiles ? 0 : grid.FixedRows()),
        footers_(grid.FixedFooters()) {}

  void Run() {
    const QByteArray firstPiece = bytes_.Next();
    text_ = DecodeText(firstPiece);
    const qsizetype lines =
        ExpectedLines(text_, bytes_.Handed(), bytes_, settings_.PieceBytes > 0 ? settings_.PieceBytes : kPiece);
    const QChar sep = FindSeparator(settings_.Separator, text_, bytes_);
    // Finding the separator may have taken more than the first piece,
    // whose bytes are then gone: that text is read decoded.
    const bool firstPieceKept = bytes_.Pieces() == 1;
    const bool tilde = settings_.TildeLineBreaks;
    splitter_.emplace(sep, tilde ? TFieldBreaks::fbTilde : TFieldBreaks::fbLineFeed);
    // A line's fields are shown to EachLine decoded.
    if (!settings_.DecodeEveryLine && !settings_.EachLine && TPlainLineSplitter::Usable(sep, tilde))
      plain_.emplace(sep, tilde);

    if (row_ + lines > grid_.RowCount() - footers_ && row_ + lines < std::numeric_limits<int>::max() - 1000)
      grid_.SetRowCount(static_cast<int>(row_ + lines + footers_));
    store_.ReserveRows(static_cast<int>(std::min<qsizetype>(row_ + lines, std::numeric_limits<int>::max())));
    // A Latin-1 row's block takes about a byte for each byte of its line
    // (its positions where the line had separators and a line break), so
    // the file's size in bytes is about what its rows' blocks take.
    store_.ReserveBlocks(qsizetype(std::min<qint64>(bytes_.FileSize(), std::numeric_limits<qsizetype>::max()) / 2));

    if (plain_ && firstPieceKept) ReadPiece(firstPiece);
    else ReadDecoded();
    for (;;) {
      if (reader_.AtEnd()) {
        if (bytes_.AtEnd()) break;
        ReadPiece(bytes_.Next());
        continue;
      }
      MakeRoom();
      std::vector<QStringView>& fields = splitter_->Split(reader_.Next());
      if (settings_.EachLine) settings_.EachLine(row_, fields);
      PutFields(grid_, store_, {row_, col0_, settings_.SkipColumn}, fields, splitter_->Separated(), textLatin1_);
      ++row_;
    }
    grid_.SetRowCount(row_ + footers_);
    store_.FitRows();
  }

 private:
  void MakeRoom() {
    if (row_ >= grid_.RowCount() - footers_) {
      const int more = std::max(1000, row_ / 8);
      grid_.SetRowCount(row_ + more);
      store_.ReserveRows(row_ + more);
    }
  }
  // The text's lines are read next.
  void ReadDecoded() {
    // Whether the text is Latin-1 throughout, checked at once for all its
    // rows: a field is made of its line's characters and line breaks.
    textLatin1_ = QtPrivate::isLatin1(text_);
    reader_ = TDelimitedLines(text_);
  }
  // A piece: its plain lines from the bytes up to the first line that is
  // not, and from there the rest decoded.
  void ReadPiece(const QByteArray& piece) {
    qsizetype from = 0;
    while (plain_ && from < piece.size()) {
      const qsizetype next = plain_->Split(piece.constData(), piece.size(), from);
      if (next < 0) break;
      MakeRoom();
      PutPlainFields(grid_, store_, {row_, col0_, settings_.SkipColumn}, plain_->Fields(), plain_->Separated(),
                     plain_->Forms());
      ++row_;
      from = next;
    }
    if (from == piece.size()) {
      text_.clear();
    } else if (from == 0) {
      text_ = DecodeText(piece);
    } else {
      // Decoded as it reads within the whole piece: the line break before
      // it goes along, so that the rest does not start the text (a
      // byte-order mark there would be dropped), and is then left off.
      text_ = DecodeText(QByteArray::fromRawData(piece.constData() + from - 1, piece.size() - from + 1));
      text_.remove(0, 1);
      // A CR on its own ended the last plain line, and an LF came after it
      // once the mark between them was dropped: the piece decoded whole
      // holds the two together, one line break, and so must this.
      if (piece.at(from - 1) == '\r' && text_.startsWith(u'\n')) text_.remove(0, 1);
    }
    ReadDecoded();
  }

  TBaseGrid& grid_;
  TCellStore& store_;
  const TImportSettings& settings_;
  TPieceReader bytes_;
  const int col0_;
  int row_;
  const int footers_;
  QString text_;
  TDelimitedLines reader_{QStringView()};
  bool textLatin1_ = false;
  std::optional<TDelimitedSplitter> splitter_;
  std::optional<TPlainLineSplitter> plain_;
};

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
  TImport import(grid, store, fileName, settings);
  try {
    import.Run();
  } catch (...) {
    // A read failed on the way: the room reserved for the rest of the file
    // is given back, and the lines read so far stay.
    store.FitRows();
    throw;
  }
}

}  // namespace qbx
