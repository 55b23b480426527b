// The long soak: devurezi-soak [ACTIONS] [SEED]. Runs ACTIONS random user
// actions (default 100000) in episodes of a fresh program folder each, seeds
// counting up from SEED; prints the figures, and for every failure the seed
// and the shortest action sequence that still fails.

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "platform/Dialogs.h"
#include "platform/StandardIcons.h"
#include "soak/Soak.h"
#include "workbook/SpreadsheetServer.h"

using namespace qbx::soak;

// Arguments are read with atoll and strtoull, so text that is not a number gives 0. An ACTIONS of
// 0 runs no episode, and the summary then reports seeds SEED to SEED-1.
int main(int argc, char** argv) {
  const long long total = argc > 1 ? std::atoll(argv[1]) : 100000;
  const unsigned long long firstSeed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  // Episode length comes from QBX_SOAK_EPISODE, defaulting to 2000, and each seed gets a fresh
  // episode of at most that many actions.
  const int episode = std::getenv("QBX_SOAK_EPISODE") ? std::atoi(std::getenv("QBX_SOAK_EPISODE")) : 2000;
  // A platform the caller already chose is kept; otherwise offscreen is used. This must be set
  // before QApplication is constructed, because the platform is picked then.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
  qbx::RegisterSpreadsheetServer();
  qbx::TGridModule gridModule;

  QElapsedTimer timer;
  timer.start();
  long long done = 0;
  int failures = 0;
  unsigned long long seed = firstSeed;
  for (; done < total; ++seed) {
    // The last episode is trimmed to the actions left. For example, 5000 actions with episodes of
    // 2000 gives 2000, 2000 and 1000.
    const int n = int(std::min<long long>(episode, total - done));
    const std::vector<TAction> actions = Generate(seed, n);
    SetSoakLabel("seed " + std::to_string(seed));
    const std::optional<TSoakFailure> f = RunSoak(actions);
    // A failing episode counts only the actions up to and including the one that failed, so the
    // rest of the budget goes to later seeds. A failure before the first action has Index -1 and
    // counts nothing.
    done += f ? f->Index + 1 : n;
    if (f) {
      ++failures;
      std::printf("FAIL seed %llu (%d actions): promise \"%s\" broken after action %d: %s\n", seed, n,
                  f->Promise.c_str(), f->Index, f->Detail.c_str());
      std::fflush(stdout);
      const std::vector<TAction> shortest = Shrink(actions, *f);
      // The shortened sequence is run again to report what it breaks now. It may break another
      // promise, and if it breaks none, "-" is printed.
      const std::optional<TSoakFailure> again = RunSoak(shortest);
      std::printf("shortest sequence (%zu actions), which breaks \"%s\": %s\n%s\n", shortest.size(),
                  again ? again->Promise.c_str() : "-", again ? again->Detail.c_str() : "-",
                  DescribeAll(shortest).c_str());
    }
    std::printf("seed %llu done: %lld actions in %.1f s (%.0f a second), %d failure(s), %lld top-level widgets\n", seed,
                done, timer.elapsed() / 1000.0, done * 1000.0 / std::max<qint64>(1, timer.elapsed()), failures,
                (long long)QApplication::topLevelWidgets().size());
    std::fflush(stdout);
  }
  // seed has already been incremented past the last episode, so seed - 1 is the last seed run.
  std::printf("soak: %lld actions, seeds %llu to %llu, %.1f s, %d failure(s)\n", done, firstSeed, seed - 1,
              timer.elapsed() / 1000.0, failures);
  for (const auto& [promise, t] : ToleratedSoFar())
    std::printf("tolerated: \"%s\" broken %lld time(s); first: %s\n", promise.c_str(), t.Count, t.First.c_str());
  if (std::getenv("QBX_SOAK_PROFILE")) std::printf("%s", ProfileSoFar().c_str());
  return failures ? 1 : 0;
}
