// Reading a delimited text file into the grid. The separator is detected from
// the first two lines on every load unless FieldSeparator names one.

#include <QFile>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <limits>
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
qsizetype ExpectedLines(const QString& firstPiece, qsizetype firstBytes, const TPieceReader& bytes) {
  const qsizetype firstLines = firstPiece.count(u'\r') + 1;
  // A first piece cut short by a long line after it tells nothing.
  if (bytes.AtEnd() || firstBytes < kPiece / 2) return firstLines;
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

// One line's fields into its row, the grid widened to hold them.
void PutFields(TBaseGrid& grid, TCellStore& store, TLinePlace at, std::vector<QStringView>& fields, int separated,
               bool latin1) {
  // Every separator opens a column, a last field without one fills it.
  int needed = at.Col0 + separated + (static_cast<int>(fields.size()) > separated ? 1 : 0);
  if (at.SkipColumn >= at.Col0) {
    if (const std::size_t skip = std::size_t(at.SkipColumn - at.Col0); skip < fields.size())
      fields.erase(fields.begin() + skip);
    if (needed > at.SkipColumn) --needed;
  }
  if (grid.ColCount() < needed) grid.SetColCount(needed);
  if (!store.PackRow(at.Row, at.Col0, fields, latin1))
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) store.SetText(at.Col0 + i, at.Row, fields[i].toString());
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
  TPieceReader bytes(fileName, kPiece);
  const auto nextPiece = [&bytes] { return DecodeText(bytes.Next()); };
  QString text = DecodeText(bytes.Next());
  const qsizetype firstBytes = bytes.Handed();
  const qsizetype lines = ExpectedLines(text, firstBytes, bytes);

  const int col0 = settings.FixedCellsInFiles ? 0 : grid.FixedCols();
  int row = settings.FixedCellsInFiles ? 0 : grid.FixedRows();
  const QChar sep = FindSeparator(settings.Separator, text, bytes);

  TDelimitedSplitter splitter(sep, settings.TildeLineBreaks ? TFieldBreaks::fbTilde : TFieldBreaks::fbLineFeed);

  const int footers = grid.FixedFooters();
  if (row + lines > grid.RowCount() - footers && row + lines < std::numeric_limits<int>::max() - 1000)
    grid.SetRowCount(static_cast<int>(row + lines + footers));
  store.ReserveRows(static_cast<int>(std::min<qsizetype>(row + lines, std::numeric_limits<int>::max())));

  // Whether the piece is Latin-1 throughout, checked at once for all its
  // rows: a field is made of its line's characters and line breaks.
  bool pieceLatin1 = QtPrivate::isLatin1(text);
  TDelimitedLines reader(text);
  for (;;) {
    if (reader.AtEnd()) {
      if (bytes.AtEnd()) break;
      text = nextPiece();
      pieceLatin1 = QtPrivate::isLatin1(text);
      reader = TDelimitedLines(text);
      if (reader.AtEnd()) continue;
    }
    if (row >= grid.RowCount() - footers) {
      const int more = std::max(1000, row / 8);
      grid.SetRowCount(row + more);
      store.ReserveRows(row + more);
    }
    std::vector<QStringView>& fields = splitter.Split(reader.Next());
    if (settings.EachLine) settings.EachLine(row, fields);
    PutFields(grid, store, {row, col0, settings.SkipColumn}, fields, splitter.Separated(), pieceLatin1);
    ++row;
  }

  grid.SetRowCount(row + footers);
  store.FitRows();
}

}  // namespace qbx
