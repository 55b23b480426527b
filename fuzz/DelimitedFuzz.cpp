// Feeds arbitrary bytes to the catalogue reader and the key=value reader:
// neither may crash, hang or read out of bounds, whatever the file holds.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "grid/CellGrid.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  static QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/input.txt");
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(bytes);
  }
  qbx::TCellGrid grid;
  grid.SetColCount(10);
  grid.SetFixedCols(3);
  grid.LoadDelimitedFile(path);
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) (void)grid.GetCellText(c, r).size();
  grid.RemoveColumns(0, 1);
  (void)qbx::ValueOfKey(qbx::SplitLines(qbx::DecodeText(bytes)), u"Observer");
  return 0;
}
