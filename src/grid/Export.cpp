#include "grid/CellGrid.h"
#include "grid/GridError.h"

namespace qbx {

// No spreadsheet server is registered yet, so every export fails the way a
// machine without one does.
void TCellGrid::ExportToWorkbook(const QString& fileName) { ExportToWorkbookSheet(fileName, QString()); }

void TCellGrid::ExportToWorkbookSheet(const QString&, const QString&) {
  throw ECellGridError(QStringLiteral("Excel OLE server not found"));
}

}  // namespace qbx
