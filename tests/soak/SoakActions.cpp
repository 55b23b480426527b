// The actions: drawn from a seed, printed as source, and shrunk.

#include <algorithm>
#include <cstdio>
#include <random>

#include "soak/Soak.h"
#include "soak/SoakFixture.h"

namespace qbx::soak {
namespace {

// The text must be the enumerator's own name. Describe prints it after "A::" to make pasteable
// source, and QBX_SOAK_WITHOUT is matched against it. "?" is only reached for a value outside the
// enum.
const char* KindName(A kind) {
  switch (kind) {
    case A::Tick: return "Tick";
    case A::DoubleTick: return "DoubleTick";
    case A::HeaderClick: return "HeaderClick";
    case A::HeaderDouble: return "HeaderDouble";
    case A::TypeCell: return "TypeCell";
    case A::PickCode: return "PickCode";
    case A::Key: return "Key";
    case A::Space: return "Space";
    case A::F2Type: return "F2Type";
    case A::TypeChars: return "TypeChars";
    case A::Wheel: return "Wheel";
    case A::ZoomWheel: return "ZoomWheel";
    case A::Observer: return "Observer";
    case A::AreaPick: return "AreaPick";
    case A::AreaType: return "AreaType";
    case A::AreaSet: return "AreaSet";
    case A::Date: return "Date";
    case A::Time: return "Time";
    case A::Save: return "Save";
    case A::SaveXls: return "SaveXls";
    case A::SaveEbird: return "SaveEbird";
    case A::New: return "New";
    case A::Load: return "Load";
    case A::SendActive: return "SendActive";
    case A::SendFiles: return "SendFiles";
    case A::Find: return "Find";
    case A::Help: return "Help";
    case A::Settings: return "Settings";
    case A::Crash: return "Crash";
    case A::Close: return "Close";
    case A::SecondWindow: return "SecondWindow";
    case A::Fault: return "Fault";
    case A::BrokenStart: return "BrokenStart";
  }
  return "?";
}

// A C++ string literal of the text, in UTF-8 with escapes that cannot run
// into the characters after them.
std::string Literal(const QString& text) {
  std::string out = "\"";
  for (const char32_t c : text.toUcs4()) {
    char buf[16];
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\%03o", unsigned(c));
      out += buf;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(c));
      out += buf;
    }
  }
  return out + "\"";
}

// The texts typed into cells, the finder and the header: commas, quotes,
// blanks at the ends, backslashes and letters beyond ASCII.
QString RandomText(std::mt19937_64& rng, int maxLen) {
  // Length is drawn from 0 to maxLen inclusive, so an empty text can occur. Each character is
  // drawn uniformly from the alphabet.
  static const QString alphabet = QStringLiteral("abcXYZ 0123,\"'\\;+=-.\u00EB\u00EA\u03A9");
  const int len = int(rng() % unsigned(maxLen + 1));
  QString t;
  for (int i = 0; i < len; ++i) t += alphabet[int(rng() % unsigned(alphabet.size()))];
  return t;
}

}  // namespace

// The constructor's arguments are positional, so a field must be printed if it or any later field
// differs from its default. The flags chain backwards to do this. For example, Save with answer
// anYes prints as {A::Save, "", 0, 0, "", anYes}, and Tick "30" a=3 as {A::Tick, "30", 3}.
std::string Describe(const TAction& x) {
  std::string s = std::string("{A::") + KindName(x.Kind);
  const bool answer = x.Answer != anNo;
  const bool text = !x.Text.isEmpty() || answer;
  const bool b = x.b != 0 || text;
  const bool a = x.a != 0 || b;
  const bool key = !x.Key.isEmpty() || a;
  if (key) s += ", " + Literal(x.Key);
  if (a) s += ", " + std::to_string(x.a);
  if (b) s += ", " + std::to_string(x.b);
  if (text) s += ", " + Literal(x.Text);
  // anNo is the default and never printed, because answer is false then.
  if (answer) s += std::string(", ") + (x.Answer == anYes ? "anYes" : x.Answer == anReturn ? "anReturn" : "anEscape");
  return s + "}";
}

std::string DescribeAll(const std::vector<TAction>& actions) {
  std::string s;
  // Indented and ending in a comma, ready to paste into a braced table.
  for (const TAction& x : actions) s += "    " + Describe(x) + ",\n";
  return s;
}

std::vector<TAction> Generate(std::uint64_t seed, int n) {
  // The seed is mixed before seeding. mt19937_64 is fully defined by the standard, so one seed
  // gives the same actions on every platform and run.
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
  const QStringList keys = CatalogueKeys();
  const QStringList hostile = HostileAreas();
  // Returns 0 to n − 1. n must be positive.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto key = [&] { return keys[pick(int(keys.size()))]; };
  // Weights per kind, in the order of the enum.
  struct W {
    A kind;
    int weight;
  };
  static const W weights[] = {
      {A::Tick, 260},       {A::DoubleTick, 40}, {A::HeaderClick, 25}, {A::HeaderDouble, 10}, {A::TypeCell, 120},
      {A::PickCode, 70},    {A::Key, 90},        {A::Space, 40},       {A::F2Type, 30},       {A::TypeChars, 30},
      {A::Wheel, 25},       {A::ZoomWheel, 15},  {A::Observer, 15},    {A::AreaPick, 12},     {A::AreaType, 8},
      {A::AreaSet, 10},     {A::Date, 15},       {A::Time, 35},        {A::Save, 30},         {A::SaveXls, 6},
      {A::SaveEbird, 6},    {A::New, 14},        {A::Load, 20},        {A::SendActive, 6},    {A::SendFiles, 4},
      {A::Find, 15},        {A::Help, 4},        {A::Settings, 4},     {A::Crash, 6},         {A::Close, 3},
      {A::SecondWindow, 3}, {A::Fault, 6},       {A::BrokenStart, 2},
  };
  // QBX_SOAK_WITHOUT=DoubleTick,Crash leaves those kinds out, to look past
  // a fault already known.
  const QStringList without = qEnvironmentVariable("QBX_SOAK_WITHOUT").split(u',', Qt::SkipEmptyParts);
  // An excluded kind weighs 0, so it is never drawn and adds nothing to the total.
  auto weightOf = [&](const W& w) { return without.contains(QString::fromLatin1(KindName(w.kind))) ? 0 : w.weight; };
  int total = 0;
  for (const W& w : weights) total += weightOf(w);

  std::vector<TAction> out;
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    // r runs over [0, total) and walks the weights until it falls inside one. With nothing
    // excluded, total is 979. For r = 300: Tick takes 260, leaving 40; DoubleTick's 40 does not
    // exceed 40, leaving 0; HeaderClick is chosen.
    int r = pick(total);
    A kind = A::Tick;
    for (const W& w : weights) {
      if (r < weightOf(w)) {
        kind = w.kind;
        break;
      }
      r -= weightOf(w);
    }
    TAction x;
    x.Kind = kind;
    switch (kind) {
      case A::Tick:
      case A::DoubleTick:
        x.Key = key();
        // 3 is the seen box and 4 the heard box.
        x.a = 3 + pick(2);
        break;
      case A::HeaderClick:
      case A::HeaderDouble: x.a = pick(9); break;
      case A::TypeCell: {
        static const int cols[] = {5, 6, 8};
        x.Key = key();
        x.a = cols[pick(3)];
        // Escape one time in five, Enter otherwise.
        x.b = pick(5) == 0 ? 1 : 0;
        x.Text = RandomText(rng, 10);
        break;
      }
      case A::PickCode:
        x.Key = key();
        // 0 to 6 presses of Down. Escape one time in six.
        x.a = pick(7);
        x.b = pick(6) == 0 ? 1 : 0;
        break;
      case A::Key:
        x.a = pick(KeyTableSize());
        // Modifiers 0 to 3.
        x.b = pick(4);
        break;
      case A::F2Type:
      case A::TypeChars:
        x.b = pick(5) == 0 ? 1 : 0;
        x.Text = RandomText(rng, 6);
        // TypeChars always carries at least one character. An empty draw becomes "x".
        if (kind == A::TypeChars && x.Text.isEmpty()) x.Text = QStringLiteral("x");
        break;
      case A::Wheel:
      // One notch of 120, up or down.
      case A::ZoomWheel: x.a = pick(2) ? 120 : -120; break;
      case A::Observer: x.Text = RandomText(rng, 8); break;
      case A::AreaPick: x.a = pick(3); break;
      case A::AreaType: {
        static const char* typed[] = {"Vlei", "vlei", "Ridge top", "Ystervark", "Weir", "Quarry"};
        x.Text = QString::fromUtf8(typed[pick(6)]);
        break;
      }
      case A::AreaSet: x.Text = hostile[pick(int(hostile.size()))]; break;
      case A::Date: x.a = pick(8); break;
      case A::Time: {
        x.a = pick(4);
        static const char* digits = "0123456789";
        // 0 to 3 digits, so the edit may be left empty.
        const int len = pick(4);
        for (int k = 0; k < len; ++k) x.Text += QChar::fromLatin1(digits[pick(10)]);
        break;
      }
      case A::SaveXls:
      case A::SaveEbird: x.a = pick(3); break;
      case A::Load:
      case A::SendFiles:
        x.a = pick(50);
        // a runs 0 to 49, and the header says how it picks a file. Cancel one time in eight.
        x.b = pick(8) == 0 ? 1 : 0;
        break;
      case A::Find:
        x.Text = RandomText(rng, 3);
        x.a = pick(3);
        break;
      case A::Settings:
        x.a = pick(2);
        x.b = pick(3) == 0 ? 1 : 0;
        break;
      case A::Crash: x.a = pick(8) == 0 ? 1 : 0; break;
      case A::SecondWindow:
        x.Key = key();
        x.a = pick(2);  // 0: the same area as the first window, 1: another
        break;
      case A::Fault:
        // Mending comes as often as all the faults together, so that most
        // of a run is spent on a folder that works.
        x.a = pick(2) ? 3 : pick(3);
        break;
      case A::BrokenStart: x.a = pick(3); break;
      default: break;
    }
    switch (kind) {
      case A::Save:
      case A::New:
      case A::Load:
      case A::Close:
      case A::SendActive:
      case A::SaveXls:
      // Only kinds that may ask a question draw an answer, one of the four TAnswer values. Other
      // kinds keep anNo.
      case A::SaveEbird: x.Answer = pick(4); break;
      default: break;
    }
    out.push_back(std::move(x));
  }
  return out;
}

std::vector<TAction> Shrink(const std::vector<TAction>& start, const TSoakFailure& failure, const TSoakOptions& options,
                            int maxTries) {
  // Everything after the failing action played no part.
  std::vector<TAction> best(start.begin(),
                            start.begin() + std::min<std::size_t>(start.size(), std::size_t(failure.Index + 1)));
  int tries = 0;
  // A candidate only counts if it breaks the same promise. A sequence that fails some other way is
  // not kept.
  auto stillFails = [&](const std::vector<TAction>& candidate) {
    ++tries;
    const std::optional<TSoakFailure> f = RunSoak(candidate, options);
    return f && f->Promise == failure.Promise;
  };
  // Delta debugging: remove chunks of halving size while the failure stays.
  std::size_t chunk = std::max<std::size_t>(1, best.size() / 2);
  while (tries < maxTries && !best.empty()) {
    bool removed = false;
    // at only advances when a removal is rejected. After a removal, the actions that slid into
    // place at the same position are tried next.
    for (std::size_t at = 0; at < best.size() && tries < maxTries;) {
      std::vector<TAction> candidate;
      candidate.reserve(best.size());
      candidate.insert(candidate.end(), best.begin(), best.begin() + at);
      candidate.insert(candidate.end(), best.begin() + std::min(best.size(), at + chunk), best.end());
      if (candidate.size() < best.size() && stillFails(candidate)) {
        best = std::move(candidate);
        removed = true;
      } else {
        at += chunk;
      }
    }
    // Ends once no single action can be removed, or when maxTries replays are spent. For 40
    // actions the chunk sizes go 20, 10, 5, 2, 1.
    if (chunk == 1 && !removed) break;
    // After a pass that removed something, the same chunk size is tried again on the shorter list.
    if (!removed) chunk = std::max<std::size_t>(1, chunk / 2);
  }
  return best;
}

}  // namespace qbx::soak
