// The Office Open XML workbook, written by libxlsxwriter. The library takes
// a file name, so it writes the temporary file beside the target, which is
// replaced only once the workbook is complete.

#include <xlsxwriter.h>

#include <QFile>
#include <memory>

#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "workbook/SheetLimits.h"
#include "workbook/WorkbookContent.h"
#include "workbook/WorkbookFilesModule.h"

namespace qbx {

namespace {

EQbxError Failed(const QString& path, lxw_error error) {
  return EQbxError(QStringLiteral("Cannot create file %1 (%2)").arg(path, QString::fromUtf8(lxw_strerror(error))));
}

void WriteSheet(lxw_worksheet* sheet, const TWorksheet& content, const QString& path) {
  std::string utf8;
  for (int r = 0; r < content.RowCount(); ++r) {
    const auto& cells = content.Rows[std::size_t(r)];
    for (int c = 0; c < int(cells.size()); ++c) {
      const TWorkbookCell& cell = cells[std::size_t(c)];
      lxw_error error = LXW_NO_ERROR;
      if (cell.Kind == TWorkbookCell::wcNumber) {
        error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.Number, nullptr);
      } else if (cell.Kind == TWorkbookCell::wcText && !cell.Text.isEmpty()) {
        utf8 = cell.Text.toStdString();
        error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.c_str(), nullptr);
      }
      if (error != LXW_NO_ERROR) throw Failed(path, error);
    }
  }
}

}  // namespace

void WriteXlsxWorkbook(const QString& path, const TWorkbookContent& book) {
  for (const TWorksheet& sheet : book.Sheets) CheckSheetFits(sheet, TWorkbookFormat::wfXlsx);

  TFileReplacement file(path, TReplaceOptions::Copy());
  const std::string tempName = QFile::encodeName(file.TempPath()).toStdString();
  lxw_workbook* workbook = workbook_new(tempName.c_str());
  if (!workbook) throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
  try {
    for (const TWorksheet& content : book.Sheets) {
      const std::string name = content.Name.toStdString();
      lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
      if (!sheet) throw EQbxError(QStringLiteral("Invalid sheet name %1").arg(content.Name));
      WriteSheet(sheet, content, path);
    }
  } catch (...) {
    // Closing is the only way to release the library's workbook; what it
    // writes goes to the temporary file, which is then removed.
    workbook_close(workbook);
    throw;
  }
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR) throw Failed(path, error);
  file.Commit();
}

}  // namespace qbx
