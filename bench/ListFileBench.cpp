// Saving and loading a full morning: a 950-species catalogue with every
// species ticked and entries in some rows. Save sorts the grid, writes the
// file beside the old one, syncs it to the disk and renames it; LoadFile
// starts a new list from the catalogue and reads every line back. Run with
// QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kSpecies = 950;

// The catalogue lists the species out of key order, as the club's does, so
// the save-time sort has work to do.
QString ProgramFolder() {
  static const QString folder =
      qbx::bench::GeneratedProgramFolder({.Species = kSpecies, .Shuffled = true, .Codes = 0, .Observer = "Ann Smith"});
  return folder;
}

struct TWindow {
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride use{dialogs};
  qbx::TF_Main window{ProgramFolder()};

  TWindow() {
    window.show();
    window.Area->setEditText(QStringLiteral("Rietvlei Nature Reserve"));
    qbx::TCellGrid* grid = window.List;
    for (int r = 1; r < grid->RowCount(); ++r) {
      grid->SetCheckState(r % 7 == 0 ? 4 : 3, r, true);
      if (r % 5 == 0) {
        grid->SetCellText(5, r, QStringLiteral("2, pair"));
        grid->SetCellText(7, r, QStringLiteral("3 = Probably"));
        grid->SetCellText(8, r, QStringLiteral("nest in the reeds"));
      }
    }
    window.CountSights();
  }
};

void BM_SaveFullList(benchmark::State& state) {
  TWindow w;
  for (auto _ : state) {
    w.window.Save();
    w.dialogs.Clear();
  }
  state.counters["bytes"] = double(QFile(w.window.ListsFolder() + u'/' + w.window.CurrentListName).size());
}

void BM_LoadFileFullList(benchmark::State& state) {
  TWindow w;
  w.window.Save();
  const QString path = w.window.ListsFolder() + u'/' + w.window.CurrentListName;
  for (auto _ : state) {
    w.window.LoadFile(path);
    benchmark::DoNotOptimize(w.window.Selected->text());
  }
  if (w.window.Selected->text() != QString::number(kSpecies)) state.SkipWithError("not every species was read back");
}

}  // namespace

BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFileFullList)->Unit(benchmark::kMillisecond);
