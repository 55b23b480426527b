// Every user action on the real main window, from the Qt event to the end
// of the repaint it causes (the events are delivered, then every posted
// event, the repaint's included, is handled). Each runs on the shipped
// species list (Arg 0) and on a 100,000-row catalogue (Arg 100000); the goal
// is one 60 Hz frame (16 ms) on the first and 50 ms on the second. Run with
// QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <map>
#include <memory>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "platform/Dialogs.h"

namespace {

// A program folder with a catalogue of `rows` species (0: the shipped one)
// and no recovery journal that an earlier window left.
QString ProgramFolder(int rows) {
  const QString folder =
      qbx::bench::SizedProgramFolder({.Species = rows, .Codes = 3, .Observer = "A. Birder"}) + QLatin1Char('/');
  qbx::bench::RemoveJournals(folder);
  return folder;
}

// The main window, shown and active, its messages answered at once.
struct TWindow {
  explicit TWindow(int rows) : override(dialogs), window(ProgramFolder(rows)) {
    window.resize(1000, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    window.List->setFocus();
    Settle();
  }
  static void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  qbx::TCellGrid& List() { return *window.List; }
  QWidget* Viewport() { return window.List->viewport(); }
  void Click(int col, int row) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, List().CellRect(col, row).center());
  }

  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride override;
  qbx::TF_Main window;
};

// Repeats action, each time from its event to the end of its repaint, and
// reports the slowest time seen besides the mean.
template <class Action>
void Run(benchmark::State& state, TWindow& w, Action action) {
  double worst = 0;
  int i = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    action(i++);
    TWindow::Settle();
    worst = std::max(worst, t.nsecsElapsed() / 1e6);
  }
  state.counters["worst_ms"] = worst;
  state.counters["rows"] = w.List().RowCount() - 1;
  w.dialogs.Clear();
}

void BM_Tick(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  Run(state, w, [&](int) { w.Click(3, 2); });
}

void BM_TypedCharacterCommitted(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  w.List().MoveCurrentCell(5, 2);
  TWindow::Settle();
  Run(state, w, [&](int i) {
    QTest::keyClick(&w.List(), static_cast<char>('a' + i % 26));
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor ? editor : &w.List(), Qt::Key_Return);
  });
  if (w.List().GetCellText(5, 2).isEmpty()) state.SkipWithError("nothing was typed into the cell");
}

void BM_HeaderClickSort(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  Run(state, w, [&](int i) { w.Click(i % 2 ? 0 : 2, 0); });
}

void BM_New(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  Run(state, w, [&](int) { w.window.ItemNew->trigger(); });
}

void BM_WheelNotch(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  Run(state, w, [&](int i) {
    const QPointF at = w.List().CellRect(5, 3).center();
    const QPoint delta(0, i % 8 < 4 ? -120 : 120);  // four down, four up
    QWheelEvent wheel(at, w.Viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Viewport(), &wheel);
  });
}

void BM_PageDown(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  Run(state, w, [&](int i) { QTest::keyClick(&w.List(), i % 8 < 4 ? Qt::Key_PageDown : Qt::Key_PageUp); });
}

// A list with three species ticked and an area, so that Save writes a file.
void TickThree(TWindow& w) {
  for (int r : {2, 5, 8}) w.Click(3, r);
  w.window.Area->setEditText(QStringLiteral("Rietvlei"));
  TWindow::Settle();
}

// The list TickThree's window saved; windows closed with ticks save theirs
// under another area.
QString SavedList(TWindow& w) {
  const QStringList files = QDir(w.window.ListsFolder()).entryList({QStringLiteral("*Rietvlei*.lst")}, QDir::Files);
  return files.isEmpty() ? QString() : QDir(w.window.ListsFolder()).filePath(files.front());
}

void BM_Save(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  TickThree(w);
  Run(state, w, [&](int) { w.window.ItemSave->trigger(); });
  if (SavedList(w).isEmpty()) state.SkipWithError("no list file was written");
}

// Load saves the list on screen first, then reads the chosen one.
void BM_Load(benchmark::State& state) {
  TWindow w(static_cast<int>(state.range(0)));
  TickThree(w);
  w.window.ItemSave->trigger();
  const QString path = SavedList(w);
  if (path.isEmpty()) {
    state.SkipWithError("no list file was written");
    return;
  }
  Run(state, w, [&](int) {
    w.dialogs.FileAnswers.push_back({path});
    w.window.ItemLoad->trigger();
  });
  if (w.window.Selected->text() != QStringLiteral("3")) state.SkipWithError("the list did not load");
}

}  // namespace

#define QBX_ACTION(name) BENCHMARK(name)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)
QBX_ACTION(BM_Tick);
QBX_ACTION(BM_TypedCharacterCommitted);
QBX_ACTION(BM_HeaderClickSort);
QBX_ACTION(BM_New);
QBX_ACTION(BM_Save);
QBX_ACTION(BM_Load);
QBX_ACTION(BM_WheelNotch);
QBX_ACTION(BM_PageDown);
