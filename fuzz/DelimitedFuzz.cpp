// Feeds arbitrary bytes to the catalogue reader, the grid's delimited-file
// reader, and then does to the grid what a new list does with a catalogue:
// widths for ten columns, one name column removed, two check boxes a row.
// Nothing may crash, hang or read out of bounds, whatever the file holds.
// One grid serves every input, as the program's one grid serves every File
// > New: what a catalogue leaves behind must not trip the next one.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzApplication.h"
#include "grid/CellGrid.h"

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
