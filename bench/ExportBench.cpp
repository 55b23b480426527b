// The 950-species list exported to a workbook through the spreadsheet
// server, as .xls and as .xlsx, against writing the same cells with
// libxlsxwriter alone (texts already in UTF-8, numbers already read): the
// cost the server, the value block and the replace-when-complete step add
// to the library's own. Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "workbook/SpreadsheetServer.h"

namespace {

constexpr int kSpecies = 950;

QString ProgramFolder() {
  static const QString folder = qbx::bench::GeneratedProgramFolder({.Species = kSpecies});
  return folder;
}

// A morning's list: some ticks, some entries with line breaks.
void FillMorning(qbx::TCellGrid& grid) {
  for (int r = 1; r < grid.RowCount(); r += 7) grid.SetCheckState(3 + r % 2, r, true);
  for (int r = 2; r < grid.RowCount(); r += 11) grid.SetCellText(8, r, QStringLiteral("pair\r\nwith young"));
  for (int r = 3; r < grid.RowCount(); r += 13) grid.SetCellText(5, r, QString::number(r % 9 + 1));
}

void BM_ExportList(benchmark::State& state, const char* extension) {
  qbx::TF_Main window(ProgramFolder());
  window.FormShow();
  FillMorning(*window.List);
  QTemporaryDir out;
  const QString path = out.path() + QStringLiteral("/list") + QString::fromLatin1(extension);
  for (auto _ : state) window.List->ExportToWorkbook(path);
  state.counters["cells"] = double(window.List->RowCount()) * window.List->ColCount();
  state.counters["bytes"] = double(QFile(path).size());
}

void BM_PeerXlsxWriterAlone(benchmark::State& state) {
  qbx::TF_Main window(ProgramFolder());
  window.FormShow();
  FillMorning(*window.List);
  struct TCell {
    int row, col;
    bool number;
    double value;
    std::string text;
  };
  std::vector<TCell> cells;
  const qbx::TCellGrid& grid = *window.List;
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) {
      const QString text = grid.CellOutputText(c, r).remove(u'\r');
      if (text.isEmpty()) continue;
      TCell cell{r, c, false, 0, {}};
      cell.number = qbx::ReadCellNumber(text, cell.value);
      if (!cell.number) cell.text = text.toStdString();
      cells.push_back(std::move(cell));
    }
  QTemporaryDir out;
  const std::string path = (out.path() + QStringLiteral("/peer.xlsx")).toStdString();
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (const TCell& cell : cells) {
      if (cell.number) worksheet_write_number(sheet, lxw_row_t(cell.row), lxw_col_t(cell.col), cell.value, nullptr);
      else worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.col), cell.text.c_str(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
  }
  state.counters["cells"] = double(grid.RowCount()) * grid.ColCount();
}

}  // namespace

BENCHMARK_CAPTURE(BM_ExportList, xls, ".xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportList, xlsx, ".xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerXlsxWriterAlone)->Unit(benchmark::kMillisecond);
