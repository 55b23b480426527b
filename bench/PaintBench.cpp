// One full viewport of the species list painted into an image: the grid's
// own cell painting against a QTableView over a QStandardItemModel holding
// the same cells at the same size. Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include "ProgramFolder.h"
#include "app/Main.h"

namespace {

// Each benchmark builds the main window over a generated 950-species folder and renders a viewport
// into an RGB32 image of that viewport's size on each iteration. The peer copies the grid's header
// texts and cells into a model, then matches the grid's column widths and widget size so that both
// paint comparable areas.
constexpr int kSpecies = 950;

QString ProgramFolder() {
  static const QString folder = qbx::bench::GeneratedProgramFolder({.Species = kSpecies});
  return folder;
}

void BM_GridPaintViewport(benchmark::State& state) {
  qbx::TF_Main window(ProgramFolder());
  window.FormShow();
  qbx::TCellGrid* grid = window.List;
  // A few ticks and entries, as on a morning's list.
  for (int r = 1; r < 40; r += 3) grid->SetCheckState(3 + r % 2, r, true);
  for (int r = 2; r < 40; r += 5) grid->SetCellText(8, r, QStringLiteral("pair with young"));
  QImage image(grid->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    grid->viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  // Counts one row beyond the fully visible ones, multiplied by the column count.
  state.counters["cells"] = double(grid->FullyVisibleRows() + 1) * grid->ColCount();
}

void BM_PeerTableViewPaintViewport(benchmark::State& state) {
  qbx::TF_Main window(ProgramFolder());
  window.FormShow();
  qbx::TCellGrid* grid = window.List;
  // Grid row 0 holds the headers, so the model has one row fewer and grid row r goes to model row
  // r - 1.
  QStandardItemModel model(grid->RowCount() - 1, grid->ColCount());
  for (int c = 0; c < grid->ColCount(); ++c)
    model.setHorizontalHeaderItem(c, new QStandardItem(grid->GetCellText(c, 0)));
  for (int r = 1; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) {
      auto* item = new QStandardItem(grid->GetCellText(c, r));
      if (c == 3 || c == 4) {
        item->setCheckable(true);
        // This gives the same tick pattern as the grid benchmark, but over every row. For example,
        // r = 4 checks column 3 and r = 7 checks column 4.
        item->setCheckState(r % 3 == 1 && c == 3 + r % 2 ? Qt::Checked : Qt::Unchecked);
      }
      model.setItem(r - 1, c, item);
    }
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(18);
  view.setAlternatingRowColors(true);
  for (int c = 0; c < grid->ColCount(); ++c) view.setColumnWidth(c, grid->ColWidths(c));
  view.resize(grid->size());
  // The view is shown before the image is made, so the image takes the viewport's laid-out size.
  view.show();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}

}  // namespace

BENCHMARK(BM_GridPaintViewport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerTableViewPaintViewport)->Unit(benchmark::kMicrosecond);
