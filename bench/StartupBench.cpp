// Start-up as a whole process, from exec to the first painted frame of the
// main window: the program's own start (what main.cpp does) against a plain
// QTableWidget window filled from the same catalogue, and the program on a
// million-row catalogue, where the peak memory of the process counts too.
// Each iteration runs a child process of this program. The wall time runs
// from the fork to the end of the first frame, which the child notes on
// the same clock; the child's CPU time and its peak resident size, to its
// end, come from the kernel as /usr/bin/time -v reports them. Run with
// QT_QPA_PLATFORM=offscreen. With QBX_STARTUP_STEPS set, a child started by
// hand (startup_bench --program DIR, or --peer DIR) writes the CPU time of
// the process at each step of its start to stderr.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "platform/StandardIcons.h"
#include "workbook/SpreadsheetServer.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace {

std::string gSelf;  // this program, for the children

// Where a start spends its time: the process's CPU time so far, at a step.
void Step(const char* step) {
  static const bool wanted = qEnvironmentVariableIsSet("QBX_STARTUP_STEPS");
  if (!wanted) return;
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  std::fprintf(stderr, "step %-6s %.2f ms\n", step, t.tv_sec * 1e3 + t.tv_nsec / 1e6);
}

// A program folder with a catalogue of `rows` species (0: the shipped one).
QString ProgramFolder(int rows) { return qbx::bench::SizedProgramFolder({.Species = rows}); }

// Ends the process as soon as the watched widget has painted once: the
// filter sees the paint event before it is handled, so the end is posted.
class TFirstFrame : public QObject {
 public:
  explicit TFirstFrame(std::function<void()> then) : then_(std::move(then)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // When the frame was done, on the clock the parent started
            // from: what comes after (the usable run's tick, sort and
            // search) is no part of the start.
            Step("frame");
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("frame %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            then_();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool seen_ = false;
};

double MsSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The program's start as main.cpp does it. With `usable`, once the first
// frame is there, a tick, a header-click sort and a search (a name typed
// key by key, each key searching) are timed and written to stdout.
int RunProgram(const QString& folder, bool usable, int argc, char** argv) {
  Step("main");
  QApplication app(argc, argv);
  Step("app");
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
  qbx::RegisterSpreadsheetServer();
  Step("fonts");
  qbx::TGridModule gridModule;
  // A message (a tick of a rare species, a journal found) is answered at
  // once and written to stderr rather than waiting for a user.
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride answered(dialogs);
  qbx::TF_Main* window = new qbx::TF_Main(folder + QLatin1Char('/'));
  Step("window");
  TFirstFrame first([&] {
    if (usable) {
      qbx::TCellGrid* grid = window->List;
      QElapsedTimer t;
      t.start();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(3, 1).center());
      QCoreApplication::processEvents();
      const double tick = MsSince(t);
      t.restart();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(2, 0).center());
      QCoreApplication::processEvents();
      const double sort = MsSince(t);
      // The name typed as a user types it: every key searches again.
      t.restart();
      QTest::keyClicks(window->FindEdit, QStringLiteral("Go-away-bird 99999"));
      QCoreApplication::processEvents();
      const double search = MsSince(t);
      // The name is in species 99999 and 999990 to 999999, whichever way
      // the sort left the rows.
      if (!grid->GetCellText(2, grid->Row()).startsWith(QStringLiteral("99999"))) {
        std::fprintf(stderr, "the search did not find the species: %s\n", qPrintable(grid->GetCellText(2, grid->Row())));
        _exit(1);
      }
      std::printf("%f %f %f\n", tick, sort, search);
      for (const QString& text : dialogs.Texts()) std::fprintf(stderr, "message: %s\n", qPrintable(text));
      std::fflush(stdout);
    }
    _exit(0);  // the start is measured, not the tear-down
  });
  window->List->viewport()->installEventFilter(&first);
  window->show();
  Step("show");
  return app.exec();
}

// A plain Qt window over the same catalogue: every line split at commas into
// the items of a QTableWidget.
int RunPeer(const QString& folder, int argc, char** argv) {
  Step("main");
  QApplication app(argc, argv);
  Step("app");
  QTableWidget table;
  QFile f(folder + QStringLiteral("/devurezi.txt"));
  f.open(QIODevice::ReadOnly);
  QTextStream in(&f);
  table.setHorizontalHeaderLabels(in.readLine().split(u','));
  std::vector<QStringList> lines;
  while (!in.atEnd()) lines.push_back(in.readLine().split(u','));
  table.setColumnCount(10);
  table.setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < static_cast<int>(lines.size()); ++r)
    for (int c = 0; c < lines[r].size() && c < 10; ++c) table.setItem(r, c, new QTableWidgetItem(lines[r][c]));
  table.resize(1000, 700);
  Step("window");
  TFirstFrame first([] { _exit(0); });
  table.viewport()->installEventFilter(&first);
  table.show();
  Step("show");
  return app.exec();
}

struct TChildRun {
  double wallMs = 0;  // to the first frame when the child says when that was
  double exitMs = 0;  // to the child's end
  double cpuMs = 0;
  double peakMB = 0;
  std::string output;
};

TChildRun RunChild(const char* mode, const QString& folder) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    const QByteArray dir = folder.toLocal8Bit();
    execl("/proc/self/exe", gSelf.c_str(), mode, dir.constData(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  TChildRun run;
  char buffer[256];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.wallMs = run.exitMs;
  long long frameNs = 0;
  if (std::sscanf(run.output.c_str(), "frame %lld", &frameNs) == 1) {
    run.wallMs = (frameNs - std::chrono::nanoseconds(start.time_since_epoch()).count()) / 1e6;
    run.output.erase(0, run.output.find('\n') + 1);
  }
  run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.peakMB = usage.ru_maxrss / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.wallMs = -1;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(benchmark::State& state, const char* mode, int rows) {
  const QString folder = ProgramFolder(rows);
  std::vector<double> cpu;
  double peak = 0;
  double tick = 0, sort = 0, search = 0;
  for (auto _ : state) {
    // A start that finds a recovery journal would ask about it first.
    qbx::bench::RemoveJournals(folder);
    const TChildRun run = RunChild(mode, folder);
    if (run.wallMs < 0) {
      state.SkipWithError("the child did not start");
      return;
    }
    state.SetIterationTime(run.wallMs / 1e3);
    cpu.push_back(run.cpuMs);
    peak = std::max(peak, run.peakMB);
    double a = 0, b = 0, c = 0;
    if (std::sscanf(run.output.c_str(), "%lf %lf %lf", &a, &b, &c) == 3) {
      tick = std::max(tick, a);
      sort = std::max(sort, b);
      search = std::max(search, c);
    }
  }
  // The median: now and then a start on this shared machine takes several
  // times as long, and one such run would move a mean of ten by half.
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["peak_MB"] = peak;
  const double fileMB = QFile(folder + QStringLiteral("/devurezi.txt")).size() / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMB;
  state.counters["peak_per_file"] = peak / fileMB;
  if (tick > 0) {
    state.counters["tick_ms"] = tick;
    state.counters["sort_ms"] = sort;
    state.counters["search_ms"] = search;
  }
}

// The program and the peer started turn about, so that the machine's
// drift over the run falls on both alike; medians of each.
void BM_StartToFirstFrameProgramAndPeer(benchmark::State& state) {
  const QString folder = ProgramFolder(0);
  std::vector<double> oursCpu, peerCpu, oursWall, peerWall;
  for (auto _ : state) {
    qbx::bench::RemoveJournals(folder);
    const TChildRun ours = RunChild("--program", folder);
    const TChildRun peer = RunChild("--peer", folder);
    if (ours.wallMs < 0 || peer.wallMs < 0) {
      state.SkipWithError("a child did not start");
      return;
    }
    state.SetIterationTime(ours.wallMs / 1e3);
    oursCpu.push_back(ours.cpuMs);
    peerCpu.push_back(peer.cpuMs);
    oursWall.push_back(ours.wallMs);
    peerWall.push_back(peer.wallMs);
  }
  state.counters["ours_cpu_ms"] = Median(oursCpu);
  state.counters["peer_cpu_ms"] = Median(peerCpu);
  state.counters["ours_wall_ms"] = Median(oursWall);
  state.counters["peer_wall_ms"] = Median(peerWall);
}
void BM_ProgramStartMillionRows(benchmark::State& state) { Measure(state, "--usable", 1'000'000); }

}  // namespace

BENCHMARK(BM_StartToFirstFrameProgramAndPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ProgramStartMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gSelf = QFile::decodeName(argv[0]).toStdString();
  if (argc == 3 && std::string(argv[1]) == "--program") return RunProgram(QString::fromLocal8Bit(argv[2]), false, 1, argv);
  if (argc == 3 && std::string(argv[1]) == "--usable") return RunProgram(QString::fromLocal8Bit(argv[2]), true, 1, argv);
  if (argc == 3 && std::string(argv[1]) == "--peer") return RunPeer(QString::fromLocal8Bit(argv[2]), 1, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
