// A short soak of the main window in the test suite: a few fixed seeds, a
// few thousand random user actions, the program's promises checked after
// each; and the shortest sequences the soak has found faults with, kept as
// regression cases.

#include <gtest/gtest.h>

#include "soak/Soak.h"

using namespace qbx::soak;

namespace {

std::string Report(const std::vector<TAction>& actions, const TSoakFailure& f, bool shrink) {
  std::string s = "promise \"" + f.Promise + "\" broken after action " + std::to_string(f.Index) + ": " + f.Detail;
  if (shrink) {
    const std::vector<TAction> shortest = Shrink(actions, f, {}, 150);
    s += "\nshortest sequence (" + std::to_string(shortest.size()) + " actions):\n" + DescribeAll(shortest);
  }
  return s;
}

}  // namespace

TEST(Soak, FixedSeedsKeepEveryPromise) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<TAction> actions = Generate(seed, 1000);
    const std::optional<TSoakFailure> f = RunSoak(actions);
    EXPECT_FALSE(f) << "seed " << seed << ": " << Report(actions, *f, true);
  }
}

// The shortest sequences that once broke a promise.
TEST(Soak, SequencesThatOnceFailed) {
  struct Case {
    const char* what;
    std::vector<TAction> actions;
  };
  const Case cases[] = {
      {"a list read back ticks the species of the key written, not one whose key differs in letter case",
       {{A::Tick, "10A", 3}, {A::Save}, {A::New}, {A::Load, "", 0}}},
  };
  for (const Case& c : cases) {
    const std::optional<TSoakFailure> f = RunSoak(c.actions);
    EXPECT_FALSE(f) << c.what << ": " << Report(c.actions, *f, false);
  }
}
