// One viewport of the species list whose every name cell holds a short
// markup text (a bold word and a coloured word), against the same viewport
// with the same names as plain text. Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ProgramFolder.h"
#include "app/Main.h"

namespace {

constexpr int kSpecies = 300;

QString ProgramFolder() {
  static const QString folder = qbx::bench::GeneratedProgramFolder({.Species = kSpecies, .Accents = false});
  return folder;
}

void PaintNames(benchmark::State& state, bool markup) {
  qbx::TF_Main window(ProgramFolder());
  window.FormShow();
  qbx::TCellGrid* grid = window.List;
  for (int r = 1; r < grid->RowCount(); ++r) {
    const QString n = QString::number(r);
    grid->SetCellText(0, r,
                      markup ? QStringLiteral("<B>Grey</B> <FONT COLOR=\"clRed\">Go-away-bird</FONT> ") + n
                             : QStringLiteral("Grey Go-away-bird ") + n);
  }
  QImage image(grid->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    grid->viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  state.counters["rows"] = grid->FullyVisibleRows() + 1;
}

void BM_NamesAsMarkup(benchmark::State& state) { PaintNames(state, true); }
void BM_NamesAsPlainText(benchmark::State& state) { PaintNames(state, false); }

}  // namespace

BENCHMARK(BM_NamesAsPlainText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesAsMarkup)->Unit(benchmark::kMicrosecond);
