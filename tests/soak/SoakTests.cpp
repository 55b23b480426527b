// A short soak of the main window in the test suite: a few fixed seeds, a
// few thousand random user actions, the program's promises checked after
// each; and the shortest sequences the soak has found faults with, kept as
// regression cases.

#include <gtest/gtest.h>

#include "soak/Soak.h"

using namespace qbx::soak;

namespace {

std::string Report(const std::vector<TAction>& actions, const TSoakFailure& f, bool shrink,
                   const TSoakOptions& options = {}) {
  std::string s = "promise \"" + f.Promise + "\" broken after action " + std::to_string(f.Index) + ": " + f.Detail;
  if (shrink) {
    const std::vector<TAction> shortest = Shrink(actions, f, options, 150);
    s += "\nshortest sequence (" + std::to_string(shortest.size()) + " actions):\n" + DescribeAll(shortest);
  }
  return s;
}

}  // namespace

TEST(Soak, FixedSeedsKeepEveryPromise) {
  TSoakOptions options;
  options.Tolerate.clear();
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    const std::vector<TAction> actions = Generate(seed, 1000);
    const std::optional<TSoakFailure> f = RunSoak(actions, options);
    EXPECT_FALSE(f) << "seed " << seed << ": " << Report(actions, *f, true, options);
  }
}

// Keys of numbers and text mixed: the file's lines come in an order of the
// keys alone, so a list saved twice without a change is the same bytes.
TEST(Soak, TwoSavesOfAnUnchangedListWriteTheSameBytes) {
  const std::vector<TAction> actions = {{A::Tick, "18", 3}, {A::Tick, "Zz", 3}, {A::Save}, {A::Save}};
  TSoakOptions options;
  options.Tolerate.clear();
  const std::optional<TSoakFailure> f = RunSoak(actions, options);
  EXPECT_FALSE(f) << Report(actions, *f, false);
}

// Found by the long soak: after a zoom that left the current row (the last
// species) below the view, bringing its notes cell into view scrolled to
// the row while moving to the column, then back to the top row from before.
TEST(Soak, EveryCellCanBeBroughtIntoViewAfterAZoom) {
  const std::vector<TAction> actions = {{A::Tick, "5", 4},        {A::SaveXls, "", 1}, {A::HeaderDouble, "", 3},
                                        {A::Tick, "0", 3},        {A::ZoomWheel, "", -120},
                                        {A::TypeCell, "0", 8, 0, "+310"}};
  const std::optional<TSoakFailure> f = RunSoak(actions, TSoakOptions());
  EXPECT_FALSE(f) << Report(actions, *f, false);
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
      {"a second outing of the same date and area gets a name of its own",
       {{A::Tick, "0", 3}, {A::New}, {A::Tick, "99", 3}, {A::Save}}},
      {"a list saved beside one of the same date and area keeps its name when saved again",
       {{A::Tick, "0", 3}, {A::New}, {A::Tick, "99", 3}, {A::Save}, {A::Tick, "7", 4}, {A::Save}}},
      {"a second window on the same folder never replaces the first one's list",
       {{A::AreaPick, "", 1}, {A::Tick, "5", 3}, {A::Save}, {A::SecondWindow, "14", 0}, {A::Tick, "8", 4}, {A::Save}}},
      {"a list opened from another folder is saved beside the list of its date and area",
       {{A::Load, "", 0}, {A::Save}, {A::Load, "", 1}, {A::Tick, "38", 3}, {A::Save}}},
      {"lines of species the catalogue lacks are written back after the shown ones",
       {{A::Load, "", 0}, {A::Tick, "38", 3}, {A::Save}}},
      {"and they survive a crash",
       {{A::Load, "", 0}, {A::Tick, "38", 3}, {A::Crash}, {A::Save}}},
      {"a list read and saved unchanged is the same bytes, an empty breeding code included",
       {{A::Load, "", 1}, {A::Save}, {A::Load, "", 1}, {A::Save}}},
      {"Save for eBird asks before replacing a list file", {{A::Tick, "b7", 4}, {A::Save}, {A::SaveEbird, "", 1}}},
      {"Save as XLS asks before replacing a list file", {{A::Tick, "b7", 4}, {A::Save}, {A::SaveXls, "", 1}}},
      {"an area name a file name cannot hold does not stop Save as XLS",
       {{A::AreaSet, "", 0, 0, "a/b"}, {A::Tick, "2", 4}, {A::SaveXls}}},
      {"Startup settings with Help open never writes the help text over the settings",
       {{A::Help}, {A::Settings, "", 0, 1}}},
      {"a time of three digits reads back as written",
       {{A::Time, "", 2, 0, "850"}, {A::Tick, "7", 3}, {A::Save}, {A::New}, {A::Load, "", 0}}},
      {"Save as XLS names the list after its own file, not after another list of its date and area",
       {{A::Tick, "38", 4}, {A::Save}, {A::New}, {A::Tick, "38", 4}, {A::Save}, {A::SaveXls, "", 2}, {A::Date, "", 1},
        {A::Crash}}},
      {"a list read only in part shows its count, and is saved beside its file, never over it",
       {{A::Load, "", 2}, {A::Save}, {A::Tick, "7", 3}, {A::Save}, {A::New}, {A::Load, "", 3}, {A::Save}}},
      {"Escape in the breeding-code list leaves an empty code empty",
       {{A::Tick, "12", 4}, {A::Save}, {A::PickCode, "12", 2, 1}, {A::New}}},
      {"a fast second click on a box unticks it again", {{A::DoubleTick, "1000", 4}, {A::DoubleTick, "12", 3}}},
      {"Send names an outing without an area, so the list it saves differs from the one saved before",
       {{A::AreaSet, "", 0, 0, ""}, {A::Time, "", 0, 0, "8"}, {A::Time, "", 2, 0, "9"}, {A::Tick, "7", 3}, {A::Save},
        {A::SendActive}}},
  };
  for (const Case& c : cases) {
    const std::optional<TSoakFailure> f = RunSoak(c.actions);
    EXPECT_FALSE(f) << c.what << ": " << Report(c.actions, *f, false);
  }
}
