// What the recovery journal costs a user: one tick in the club's 580-species
// catalogue with the journal recording it (the tick's own work included), the
// journal's part of it alone (one record written and forced to the disk), and
// the snapshot that the first change after a save writes for a full list.
// The journal lies in a folder under the system's temporary folder; run it on
// the kind of disk the program will use. QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "model/Journal.h"
#include "platform/Dialogs.h"

namespace {

QString ProgramFolder() {
  static const QString folder = qbx::bench::ShippedProgramFolder();
  return folder;
}

struct TWindow {
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride use{dialogs};
  qbx::TF_Main window{ProgramFolder()};
  TWindow() {
    window.show();  // start-up arms the journal
    window.Area->setEditText(QStringLiteral("Rietvlei"));
  }
  // The first species row whose code raises no warning.
  int QuietRow() const {
    for (int r = 1; r < window.List->RowCount(); ++r)
      if (window.List->GetCellText(1, r) <= QStringLiteral("3")) return r;
    return 1;
  }
  int Journals() const { return int(qbx::JournalFilesIn(window.ListsFolder()).size()); }
};

// A tick as the grid delivers it: the box toggles, then the window's rule
// runs (the other box, the current cell, the count, the journal).
void BM_TickJournaled(benchmark::State& state) {
  TWindow w;
  const int row = w.QuietRow();
  bool ticked = false;
  for (auto _ : state) {
    ticked = !ticked;
    w.window.List->SetCheckState(3, row, ticked);
    w.window.ListCheckBoxClick(w.window.List, 3, row, ticked);
  }
  if (w.Journals() != 1) state.SkipWithError("the ticks were not journaled");
  if (!w.dialogs.Messages.empty())
    state.SkipWithError(("a message was shown: " + w.dialogs.Messages[0].Text).toStdString().c_str());
  w.window.close();  // saves or drops the list, and its journal with it
}

void BM_JournalRecordAppended(benchmark::State& state) {
  QTemporaryDir dir;
  auto file = qbx::TJournalFile::Create(dir.path(), qbx::JournalBegin(0));
  const QByteArray record = qbx::JournalRowRecord(
      1796451600000, {QStringLiteral("245"), qbx::siSeen, QStringLiteral("2"), {}, QStringLiteral("1 = None"), {}});
  for (auto _ : state) file->Append(record);
  state.counters["bytes"] = double(record.size());
  file->Remove();
}

// The first change after a save starts a journal with the whole list: 580
// species ticked, every fifth with entries.
void BM_SnapshotOfAFullList(benchmark::State& state) {
  TWindow w;
  w.window.Sight->setDate(QDate(2026, 12, 7));
  qbx::TCellGrid* grid = w.window.List;
  for (int r = 1; r < grid->RowCount(); ++r) {
    grid->SetCheckState(3, r, true);
    if (r % 5 == 0) {
      grid->SetCellText(5, r, QStringLiteral("2, pair"));
      grid->SetCellText(7, r, QStringLiteral("3 = Probably"));
      grid->SetCellText(8, r, QStringLiteral("nest in the reeds"));
    }
  }
  w.window.CountSights();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.window.Save();  // removes the journal
    w.dialogs.Clear();
    state.ResumeTiming();
    w.window.Observer->setText(QStringLiteral("Observer %1").arg(++n));
  }
  if (w.Journals() != 1) state.SkipWithError("no journal was started");
  w.window.close();
}

}  // namespace

BENCHMARK(BM_TickJournaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JournalRecordAppended)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotOfAFullList)->Unit(benchmark::kMillisecond);
