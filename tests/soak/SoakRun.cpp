// The soak's run: a program folder of its own, the actions one by one with
// their checks, and the shrinker's entry point.

#include "soak/SoakRun.h"

namespace qbx::soak::detail {

// index stays at -1 while the window starts and the first full check runs, so a failure there is
// reported before any action.
std::optional<TSoakFailure> TRun::Run(const std::vector<TAction>& actions) {
  int index = -1;
  // An action that ends in a broken promise ends the watch too.
  struct TUnwatch {
    // The destructor clears watchStarted on every way out of Run, including a return after a
    // caught failure in the middle of an action.
    ~TUnwatch() { watchStarted = 0; }
  } unwatch;
  try {
    StartWindow(false);
    FullCheck();
    for (const TAction& x : actions) {
      ++index;
      if (options_.Trace) std::fprintf(stderr, "%d %s\n", index, Describe(x).c_str());
      QElapsedTimer timer;
      timer.start();
      const qint64 cpuStart = CpuMs();
      // The dialog record is emptied first so that Messages, and the trace, hold only what this
      // action showed.
      dialogs_.Clear();
      // The watch is started just before Apply and cleared just after, so it covers only the
      // action itself and not the checks.
      Watch(index, x);
      Apply(x);
      watchStarted = 0;
      if (options_.Trace)
        for (const QString& m : std::as_const(dialogs_.Messages)) std::fprintf(stderr, "   shown: %s\n", qPrintable(m));
      const qint64 ms = timer.elapsed();
      const qint64 cpuMs = CpuMs() - cpuStart;
      Profile()[int(x.Kind)] += timer.nsecsElapsed();
      ++ProfileCount()[int(x.Kind)];
      // Well under a second of work; a machine busy with other things may
      // stretch the wall-clock time, not the time the program computes.
      if ((ms > 1000 && cpuMs > 500) || ms > 5000)
        Fail("quick", QStringLiteral("the action took %1 ms (%2 ms of processor time)").arg(ms).arg(cpuMs));
      QElapsedTimer checks;
      checks.start();
      Check();
      // Profile keys -1 and -2 hold check and full-check time next to the action kinds;
      // ProfileSoFar prints them as "check" and "full check".
      Profile()[-1] += checks.nsecsElapsed();
      ++ProfileCount()[-1];
      // A full check runs when the counter reaches options_.FullCheckEvery or when full_ is set.
      if (++sinceFull_ >= options_.FullCheckEvery || full_) {
        checks.restart();
        FullCheck();
        Profile()[-2] += checks.nsecsElapsed();
        ++ProfileCount()[-2];
      }
    }
  } catch (const TFail& f) {
    return TSoakFailure{index, f.promise, f.detail};
  } catch (const std::exception& e) {
    // Any other standard exception is reported as a broken "no-exception" promise at the current
    // action.
    return TSoakFailure{index, "no-exception", e.what()};
  }
  return std::nullopt;
}

bool TRun::Tolerates(const char* promise, const QString& detail) {
  // A promise not listed in options_.Tolerate goes straight to Fail. A listed one is counted, with
  // the detail kept only from its first breach.
  if (std::find(options_.Tolerate.begin(), options_.Tolerate.end(), promise) == options_.Tolerate.end())
    Fail(promise, detail);
  TTolerated& t = Tolerated()[promise];
  if (t.Count++ == 0) t.First = detail.toStdString();
  return true;
}

void TRun::Put(const QString& path, const QByteArray& bytes) {
  test::WriteBytes(path, bytes);
  // disk_ keeps the bytes last written to each path.
  disk_[path] = bytes;
}

std::unique_ptr<TF_Main> TRun::NewWindow() {
  auto win = std::make_unique<TF_Main>(prog_);
  // Today is pinned to kToday so date-dependent behaviour is the same for every seed.
  win->Today = [] { return kToday; };
  win->show();
  return win;
}

bool TRun::StartWindow(bool answerNo) {
  dialogs_.RestoreAnswer = answerNo ? mbNo : mbYes;
  const qsizetype before = dialogs_.Restores.size();
  w_ = NewWindow();
  // Returns true only when opening the window added a restore question to dialogs_.Restores;
  // answerNo picks the answer given to it.
  return dialogs_.Restores.size() > before;
}

bool TRun::Ticked(TF_Main& win, int col, int row) {
  bool s = false;
  win.List->GetCheckState(col, row, s);
  return s;
}

int TRun::RowOf(TF_Main& win, const QString& key) {
  // Row 0 is skipped and the key is matched in column 2; -1 means no row holds the key.
  for (int r = 1; r < win.List->RowCount(); ++r)
    if (win.List->GetCellText(2, r) == key) return r;
  return -1;
}

}  // namespace qbx::soak::detail

namespace qbx::soak {
using namespace detail;

void SetSoakLabel(const std::string& label) {
  // The label is replaced under watchMutex, the same lock that guards the watch's other shared
  // state.
  std::lock_guard lock(watchMutex);
  watchLabel = label;
}

std::vector<std::string> TSoakOptions::FromEnvironment() {
  std::vector<std::string> out;
  // For example, "quick, no-exception," gives {"quick", "no-exception"}; empty pieces are dropped
  // and blanks trimmed.
  for (const QString& p : qEnvironmentVariable("QBX_SOAK_TOLERATE").split(u',', Qt::SkipEmptyParts))
    out.push_back(p.trimmed().toStdString());
  return out;
}

std::string ProfileSoFar() {
  std::string out;
  for (const auto& [kind, ns] : Profile()) {
    TAction x;
    // Kinds -1 and -2 are clamped to 0 only to make a valid TAction, and their names are replaced
    // below.
    x.Kind = A(std::max(0, kind));
    const long long n = ProfileCount()[kind];
    out += (kind == -1   ? std::string("check")
            : kind == -2 ? std::string("full check")
                         : Describe(x)) +
           ": " + std::to_string(n) + " actions, " + std::to_string(ns / 1000000) + " ms, " +
           std::to_string(n ? ns / n / 1000 : 0) + " us each\n";
  }
  return out;
}

std::vector<std::pair<std::string, TTolerated>> ToleratedSoFar() { return {Tolerated().begin(), Tolerated().end()}; }

namespace {
// The offscreen platform says on every drop-down and every raise that it
// cannot do it; a soak would print little else.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Only messages with this prefix are dropped; all others reach the handler that was installed
  // before.
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (previousHandler) previousHandler(type, context, text);
}
}  // namespace

std::optional<TSoakFailure> RunSoak(const std::vector<TAction>& actions, const TSoakOptions& options) {
  // The function-local static installs the filter once per process, so previousHandler never ends
  // up pointing at QuietHandler itself.
  static const bool quiet = [] {
    previousHandler = qInstallMessageHandler(QuietHandler);
    return true;
  }();
  (void)quiet;
  StartWatch();
  qputenv("QBX_MAPI_LIBRARY", "/nonexistent/libqbxmapi.so");
  TRun run(options);
  return run.Run(actions);
}

}  // namespace qbx::soak
