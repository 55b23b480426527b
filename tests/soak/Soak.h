#pragma once
// A random-action soak of the real main window. Actions come from a seed; a
// model kept by the test says what the list, the header and the files on
// disk should hold after each one, and the program's promises are checked
// after every action. A failing sequence is shrunk to the shortest one that
// still fails the same promise, and printed so that it can be pasted into a
// regression case.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qbx::soak {

enum class A {
  Tick,          // click the seen (a = 3) or heard (a = 4) box of a species
  DoubleTick,    // a fast double-click on such a box
  HeaderClick,   // click the column title a (sorts)
  HeaderDouble,  // a fast double-click on it
  TypeCell,      // click cell (a, species), type text, Enter (b = 0) or Escape (b = 1)
  PickCode,      // click the breeding code of a species, a times Down, Enter (b = 0) or Escape
  Key,           // a navigation key: a = index into the key table, b = modifiers
  Space,         // Space on the current cell
  F2Type,        // F2 on the current cell, type text, Enter (b = 0) or Escape
  TypeChars,     // type text on the current cell without opening an editor first, then Enter/Escape
  Wheel,         // a wheel notch, a = delta
  ZoomWheel,     // Ctrl + wheel notch, a = delta
  Observer,      // retype the observer name
  AreaPick,      // choose area item a from the drop-down
  AreaType,      // type the area name (text)
  AreaSet,       // put a hostile area name in (text)
  Date,          // the date a days before today
  Time,          // retype time edit a (0 StartH, 1 StartM, 2 StopH, 3 StopM) with text
  Save,
  SaveXls,    // a: 0 a new name in Lists, 1 an existing list file's name, 2 cancel
  SaveEbird,  // the same choices
  New,
  Load,  // a: which file (index among the lists, or outside fixtures), b = 1: cancel
  SendActive,
  SendFiles,  // a: which file, b = 1: cancel
  Find,       // type text into the finder, a times Enter, then Escape
  Help,
  Settings,      // startup settings: a = 0 append a line, 1 change the observer, b = 1 press Help meanwhile
  Crash,         // the window destroyed without closing, started again; a = 1: answer No
  Close,         // the window closed, started again
  SecondWindow,  // a second window on the same folder ticks species key, saves with area text, closes
  Fault,         // a: 0 the list's own file made read-only, 1 the Lists folder made read-only, 2 the disk
                 // full, 3 every fault mended
  BrokenStart,   // the window destroyed, started with a side file broken (a: 0 areas.txt missing, 1 the
                 // catalogue missing, 2 a folder in place of areas.txt), mended, File > New, started again
};

// How a question is answered, for the actions that may ask one.
enum TAnswer { anNo = 0, anYes = 1, anReturn = 2, anEscape = 3 };

struct TAction {
  A Kind = A::Tick;
  QString Key;  // species key, where the action names one
  int a = 0;
  int b = 0;
  QString Text;
  // The answer to every question the action meets (TAnswer); the
  // question whether to restore a list is answered by Crash's a.
  int Answer = anNo;
  TAction() = default;
  TAction(A kind, const char* key = "", int a_ = 0, int b_ = 0, const char* text = "", int answer = anNo)
      : Kind(kind), Key(QString::fromUtf8(key)), a(a_), b(b_), Text(QString::fromUtf8(text)), Answer(answer) {}
};

// The action as C++ source, to paste into a regression table.
std::string Describe(const TAction& action);
std::string DescribeAll(const std::vector<TAction>& actions);

// n actions from the seed.
std::vector<TAction> Generate(std::uint64_t seed, int n);

struct TSoakFailure {
  int Index = -1;       // the action after which the promise broke; -1 at start-up
  std::string Promise;  // short name of the promise
  std::string Detail;
};

struct TSoakOptions {
  // A full check of the files on disk after every so many actions (always
  // after file commands, crashes and restarts).
  int FullCheckEvery = 40;
  // Print each action as it runs (for debugging a sequence).
  bool Trace = false;
  // Promises whose breaking is counted but does not stop the run, so that a
  // long soak can look past a fault already known and reported: the model
  // then follows what the program did. From QBX_SOAK_TOLERATE=save-name,...
  std::vector<std::string> Tolerate = FromEnvironment();
  static std::vector<std::string> FromEnvironment();
};

// The tolerated breaks seen so far in this process, by promise, with the
// first detail of each.
struct TTolerated {
  long long Count = 0;
  std::string First;
};
std::vector<std::pair<std::string, TTolerated>> ToleratedSoFar();
// Time spent per kind of action so far in this process.
std::string ProfileSoFar();

// A label (the seed) that a hang report names. An action that has not ended
// after a minute ends the process with a report of the label and the action.
void SetSoakLabel(const std::string& label);

// Runs the actions from a fresh program folder; the first broken promise, if any.
std::optional<TSoakFailure> RunSoak(const std::vector<TAction>& actions, const TSoakOptions& options = {});

// The shortest sequence found (delta debugging over the list) that still
// breaks the same promise; each try replays from a fresh program folder.
std::vector<TAction> Shrink(const std::vector<TAction>& actions, const TSoakFailure& failure,
                            const TSoakOptions& options = {}, int maxTries = 400);

}  // namespace qbx::soak
