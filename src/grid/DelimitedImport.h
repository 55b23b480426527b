#pragma once
// Reading a delimited text file into a grid's cells, which the grid's
// LoadDelimitedFile does with its own settings.

#include <QChar>
#include <QString>
#include <QStringView>
#include <functional>
#include <span>

namespace qbx {

class TBaseGrid;
class TCellStore;

// Shown each line's fields before they go in; row is the line's grid row.
using TImportLine = std::function<void(int row, std::span<const QStringView> fields)>;

struct TImportSettings {
  QChar Separator;                // NUL: found from the first two lines
  bool FixedCellsInFiles = true;  // the file's first line and column fill the fixed cells
  bool TildeLineBreaks = false;   // "~" in a field is a line break, else an LF
  int SkipColumn = -1;            // a column of the file left out of the grid (-1: none)
  TImportLine EachLine;           // when set, sees every line's fields, the skipped column's included
  // Plain lines are read straight from the file's bytes, anything else is
  // decoded first; these two let a test hold the first way against the
  // second: every line decoded, and pieces of this many bytes (0: the
  // usual size) so that small files cross pieces.
  bool DecodeEveryLine = false;
  qsizetype PieceBytes = 0;
};

// Reads the file into the grid's cells (store being the grid's store), one
// line a row from the top-left cell (or the first cell that is not fixed),
// the rows and columns grown to what the file holds and the rows cut to its
// last line. Every separator opens a column, a last field without one fills
// it; the columns after a skipped one come one to the left. Throws
// ECellGridError "Cannot open file <name>" before anything changes, and
// EInOutError when a read fails on the way. The caller repaints and says
// which cells changed.
void ImportDelimitedFile(TBaseGrid& grid, TCellStore& store, const QString& fileName, const TImportSettings& settings);

}  // namespace qbx
