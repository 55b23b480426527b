// Feeds arbitrary bytes to the catalogue reader, the grid's delimited-file
// reader, and then does to the grid what a new list does with a catalogue:
// widths for ten columns, one name column removed, two check boxes a row.
// Nothing may crash, hang or read out of bounds, whatever the file holds.
// One grid serves every input, as the program's one grid serves every File
// > New: what a catalogue leaves behind must not trip the next one.
// The same bytes are also read with every line decoded, the way plain lines
// read straight from the bytes must match cell for cell.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "FuzzApplication.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/DelimitedImport.h"

namespace {

class TFuzzGrid : public qbx::TCellGrid {
 public:
  using qbx::TCellGrid::Store;
};

bool Narrow(QAnyStringView text) {
  return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
}

// Loads the file with plain lines read from the bytes and with every line
// decoded, with settings the input's first byte picks, and stops the run
// at the first cell that differs.
void CompareTheTwoWays(const QString& path, std::uint8_t pick) {
  const qbx::TImportSettings settings{.Separator = (pick & 1) ? QChar(u',') : QChar(),
                                      .FixedCellsInFiles = (pick & 2) == 0,
                                      .TildeLineBreaks = (pick & 4) != 0,
                                      .SkipColumn = (pick & 8) ? 1 : -1,
                                      .PieceBytes = (pick >> 4) * 3};
  TFuzzGrid bytes;
  TFuzzGrid decoded;
  for (TFuzzGrid* grid : {&bytes, &decoded}) {
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    qbx::TImportSettings way = settings;
    way.DecodeEveryLine = grid == &decoded;
    qbx::ImportDelimitedFile(*grid, grid->Store(), path, way);
  }
  if (bytes.RowCount() != decoded.RowCount() || bytes.ColCount() != decoded.ColCount()) std::abort();
  for (int r = 0; r < decoded.RowCount(); ++r)
    for (int c = 0; c <= decoded.ColCount(); ++c)
      if (bytes.GetCellText(c, r) != decoded.GetCellText(c, r) ||
          Narrow(bytes.Store().TextView(c, r)) != Narrow(decoded.Store().TextView(c, r)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureFuzzApplication();
  // In memory where the machine has it: the reader opens a real file.
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qbx-fuzz-XXXXXX") : QString());
  static const QString path = dir.path() + QStringLiteral("/devurezi.txt");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  static qbx::TCellGrid& grid = []() -> qbx::TCellGrid& {
    auto* g = new qbx::TCellGrid;
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetFixedRows(1);
    g->SetFixedCols(3);
    return *g;
  }();
  CompareTheTwoWays(path, data != nullptr && size > 0 ? data[0] : 0);
  grid.ClearAllCells();
  grid.LoadDelimitedFile(path);
  if (grid.FixedRows() < 1) grid.SetFixedRows(1);
  for (int c = 0; c < 10; ++c) grid.SetRealColumnWidth(c, 40);
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) (void)grid.GetCellText(c, r).size();
  grid.RemoveColumns(data != nullptr && size > 0 && (data[0] & 1) ? 1 : 0, 1);
  grid.AddCheckCells(3, 1, grid.RowCount() - 1, false);
  grid.AddCheckCells(4, 1, grid.RowCount() - 1, false);
  // A tick and a look at it, as the user's first click does.
  if (grid.RowCount() > 1) {
    grid.ToggleCheckCell(3, 1, false);
    bool ticked = false;
    if (!grid.GetCheckState(3, 1, ticked) || !ticked) std::abort();
  }
  return 0;
}
