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
  const std::vector<TAction> actions = {{A::Tick, "5", 4}, {A::SaveXls, "", 1},      {A::HeaderDouble, "", 3},
                                        {A::Tick, "0", 3}, {A::ZoomWheel, "", -120}, {A::TypeCell, "0", 8, 0, "+310"}};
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
      {"and they survive a crash", {{A::Load, "", 0}, {A::Tick, "38", 3}, {A::Crash}, {A::Save}}},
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
       {{A::Tick, "38", 4},
        {A::Save},
        {A::New},
        {A::Tick, "38", 4},
        {A::Save},
        {A::SaveXls, "", 2},
        {A::Date, "", 1},
        {A::Crash}}},
      {"a list read only in part shows its count, and is saved beside its file, never over it",
       {{A::Load, "", 2}, {A::Save}, {A::Tick, "7", 3}, {A::Save}, {A::New}, {A::Load, "", 3}, {A::Save}}},
      {"Escape in the breeding-code list leaves an empty code empty",
       {{A::Tick, "12", 4}, {A::Save}, {A::PickCode, "12", 2, 1}, {A::New}}},
      {"a fast second click on a box unticks it again", {{A::DoubleTick, "1000", 4}, {A::DoubleTick, "12", 3}}},
      {"Send names an outing without an area, so the list it saves differs from the one saved before",
       {{A::AreaSet, "", 0, 0, ""},
        {A::Time, "", 0, 0, "8"},
        {A::Time, "", 2, 0, "9"},
        {A::Tick, "7", 3},
        {A::Save},
        {A::SendActive}}},
  };
  for (const Case& c : cases) {
    const std::optional<TSoakFailure> f = RunSoak(c.actions);
    EXPECT_FALSE(f) << c.what << ": " << Report(c.actions, *f, false);
  }
}

// What a member wrote survives opening, closing, questions and failed saves.
// The outside lists, by index while the Lists folder is empty: 0 keys the
// catalogue lacks, 1 letter case, 2 stops at a bad code, 3 another
// program's, 4 a NUL, 5 Count too large, 6 over 16 MB.
TEST(Soak, NothingWrittenIsLost) {
  struct Case {
    const char* what;
    std::vector<TAction> actions;
  };
  const Case cases[] = {
      {"another program's list opened and closed is not written", {{A::Load, "", 3}, {A::Close}}},
      {"saved unchanged, it is put in key order, the lines no row can show last",
       {{A::Load, "", 3}, {A::Save, "", 0, 0, "", anReturn}, {A::Save}}},
      {"changed and saved, it keeps the lines no row can show, and its unchanged rows as they were",
       {{A::Load, "", 3}, {A::Tick, "14", 3}, {A::Save}, {A::New}, {A::Load, "", 0}, {A::Save}}},
      {"a list with a NUL in it is read in part and saved beside its file",
       {{A::Load, "", 4}, {A::New}, {A::Load, "", 4}, {A::Tick, "7", 3}, {A::Close}}},
      {"a Count above the lines read marks the list as read in part",
       {{A::Load, "", 5}, {A::Close}, {A::Load, "", 5}, {A::Tick, "9", 3}, {A::Save}}},
      {"a list file over 16 MB is refused, and the list in the window stays",
       {{A::Tick, "7", 3}, {A::Load, "", 6}, {A::Tick, "8", 4}}},
      {"a list of species the catalogue lacks only is saved",
       {{A::Load, "", 0}, {A::Tick, "101", 3}, {A::Tick, "245", 4}, {A::Save, "", 0, 0, "", anNo}}},
      {"entries on an unticked species: Yes ticks them",
       {{A::TypeCell, "7", 8, 0, "two males"}, {A::PickCode, "9", 2}, {A::Save, "", 0, 0, "", anYes}}},
      {"entries on an unticked species: Return goes back, at Save, New and close",
       {{A::TypeCell, "7", 6, 0, "3"},
        {A::Save, "", 0, 0, "", anReturn},
        {A::New, "", 0, 0, "", anReturn},
        {A::Close, "", 0, 0, "", anReturn},
        {A::Close, "", 0, 0, "", anEscape},
        {A::Crash}}},
      {"a save failing at close: Return, Return keeps the window; Yes closes, and the next start offers the list",
       {{A::AreaSet, "", 0, 0, "a/b"},
        {A::Tick, "7", 3},
        {A::Close, "", 0, 0, "", anReturn},
        {A::Close, "", 0, 0, "", anYes}}},
      {"a read-only list file: the list is saved beside it",
       {{A::Tick, "7", 3}, {A::Save}, {A::Fault, "", 0}, {A::Tick, "8", 3}, {A::Save}, {A::Fault, "", 3}, {A::Save}}},
      {"a read-only Lists folder: the save fails, closing anyway keeps the list for the next start",
       {{A::Tick, "7", 3}, {A::Fault, "", 1}, {A::Save}, {A::Tick, "8", 3}, {A::Close, "", 0, 0, "", anYes}}},
      {"a full disk: the save fails and the window stays; mended, the list is saved",
       {{A::Fault, "", 2},
        {A::Tick, "7", 3},
        {A::Save},
        {A::Close, "", 0, 0, "", anReturn},
        {A::Fault, "", 3},
        {A::Save}}},
      {"a start without its catalogue, mended, then File > New: a window as any other",
       {{A::BrokenStart, "", 1}, {A::Tick, "7", 3}, {A::Save}}},
  };
  for (const Case& c : cases) {
    const std::optional<TSoakFailure> f = RunSoak(c.actions);
    EXPECT_FALSE(f) << c.what << ": " << Report(c.actions, *f, false);
  }
}

// Found on a new seed (4200022): a list whose own file was read-only and
// whose save beside it failed (a full disk) stays its file's own; restored
// after a crash and saved once the file can be written, it replaces that
// file. The soak's model had taken the list's file away from it.
TEST(Soak, AFailedSaveBesideAReadOnlyFileKeepsTheListItsOwn) {
  const std::vector<TAction> actions = {{A::Load, "", 7, 0, "", anEscape},
                                        {A::Save, "", 0, 0, "", anYes},
                                        {A::Tick, "231", 3},
                                        {A::Fault, "", 2},
                                        {A::Fault},
                                        {A::New},
                                        {A::Crash},
                                        {A::Load, "", 16, 0, "", anReturn}};
  const std::optional<TSoakFailure> f = RunSoak(actions);
  EXPECT_FALSE(f) << Report(actions, *f, false);
}

// Found on a new seed (8400004): the Lists folder read-only, File > New,
// and a second window: the second window must not offer the first one's
// unsaved list as one left over.
TEST(Soak, ASecondWindowDoesNotOfferTheListOfAFirstWhoseFolderIsReadOnly) {
  const std::vector<TAction> actions = {
      {A::Time, "", 2, 0, "2"}, {A::Fault, "", 1}, {A::New, "", 0, 0, "", anReturn}, {A::SecondWindow, "9", 1}};
  TSoakOptions options;
  options.Trace = std::getenv("QBX_SOAK_TRACE") != nullptr;
  const std::optional<TSoakFailure> f = RunSoak(actions, options);
  EXPECT_FALSE(f) << Report(actions, *f, false);
}

// Found by the widened soak: after a start that failed for a side file, the
// window's grid keeps its designed rows with no species in them, and the
// journal took rows for a catalogue and offered the unsaved list at once,
// into a window that could not show it ("0 species"), instead of waiting
// for File > New.
TEST(Soak, AStartWithoutItsCatalogueOffersNoList) {
  for (const int kind : {0, 1, 2}) {
    const std::vector<TAction> actions = {{A::Tick, "20", 4}, {A::BrokenStart, "", kind}};
    const std::optional<TSoakFailure> f = RunSoak(actions);
    EXPECT_FALSE(f) << "side file " << kind << ": " << Report(actions, *f, false);
  }
}
