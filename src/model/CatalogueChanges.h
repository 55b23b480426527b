#pragma once
// Catalogue changes: how the species keys of older catalogues read in the
// catalogue in use. A club's catalogue changes over the years (keys are
// renumbered, species renamed, split and lumped), while the members' lists
// keep the keys they were written with. The changes file that ships beside
// the catalogue (changes.txt) says, step by step, what an old key became;
// every reader of lists maps a list's keys through it, so that the same
// bird counts under one key wherever it is counted.
//
// The file is delimited text, read by the one delimited reader with a
// comma between fields (a field in double quotes may hold commas). Lines
// end at CR, LF or CR LF; an empty line and a line that begins with "#" are
// passed over. The first field of a line says what it is, in any letter
// case:
//
//   version,<name>[,<yyyy-mm-dd>]
//       Starts a step: the changes from the catalogue before to the one
//       named. With a date (the day the new catalogue came into use) the
//       step applies only to lists dated before that day; without one, to
//       every list. Lines before the first version line form a step of
//       their own, without a name or a date.
//   renamed,<old key>,<new key>
//       The species keeps its meaning under another key (renumbered, or
//       renamed).
//   lumped,<new key>,<old key>,<old key>[,<old key>...]
//       Several species are one now.
//   split,<old key>,<default key>,<other key>[,<other key>...]
//       One species is several now; the default is taken when nothing else
//       decides.
//   area,<old key>,<new key>,<area>[,<area>...]
//       Of a split in the same step: a list of one of these areas (named as
//       in areas.txt, letter case aside) takes this new key.
//
// Keys are found as lists' keys are (SpeciesKey.h). The steps apply one
// after another, each once, in the order of the file; within a step every
// change applies at once, so two keys may swap. A key therefore never
// loops, also when a later step gives it back an earlier meaning.
//
// A line at fault is passed over and reported with its line and field; the
// rest of the file still counts.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

#include "model/SpeciesKey.h"

namespace qbx {

// The changes file, beside the catalogue (devurezi.txt) wherever that is.
inline constexpr QStringView kChangesFileName = u"changes.txt";
// No club's changes come near this; a larger file is a wrong file in its
// place, and is read no further than this.
inline constexpr qint64 kMaxChangesFileBytes = qint64(4) << 20;

// How a list's key came to count under the key it does. In a chain, the
// most telling step's way: a split decided by the default (which the member
// should confirm) before a split decided by the area, before a lump, before
// a renaming.
enum class TKeyChange {
  kcUnchanged,       // no step changes it (or the steps bring it back to itself)
  kcRenamed,         // renumbered or renamed
  kcLumped,          // one of several species that are one now
  kcSplitByArea,     // split, and the list's area decided
  kcSplitByDefault,  // split, and nothing but the default decided
  kcUnknown,         // the catalogue in use has no species of the key it ends at
};

struct TMappedKey {
  QString Key;  // the key the list's key counts under
  TKeyChange How = TKeyChange::kcUnchanged;
  bool operator==(const TMappedKey&) const = default;
};

// A line of the changes file at fault.
struct TChangesFault {
  int Line = 0;   // from 1
  int Field = 0;  // from 1; 0 for the line as a whole
  QString Message;
};

class TCatalogueChanges {
 public:
  // One old key's fate in a step.
  struct TRule {
    TKeyChange Kind = TKeyChange::kcRenamed;  // kcRenamed, kcLumped or the split's kcSplitByDefault
    QString Target;                           // the new key; a split's default
    // A split's keys by area (areas folded as keys are).
    std::vector<std::pair<QString, QString>> ByArea;  // area -> new key
    QStringList SplitKeys;                            // a split's new keys, the default first
  };
  struct TStep {
    QString Name;
    QDate From;  // invalid: every list
    std::vector<QString> OldKeys;
    std::vector<TRule> Rules;  // by the position of its old key
    TKeyLookup<int> ByOldKey;
  };

  // The file's bytes, decoded as side files are (DecodeText). Faults go to
  // faults when given.
  static TCatalogueChanges FromBytes(const QByteArray& bytes, std::vector<TChangesFault>* faults = nullptr);
  static TCatalogueChanges FromText(QStringView text, std::vector<TChangesFault>* faults = nullptr);
  // The file at path; no file there is no change (a catalogue that ships
  // without one), nor is a file far larger than any changes (a fault of
  // line 0). Throws what ReadRegularFile throws for a file that is there
  // and cannot be read.
  static TCatalogueChanges Read(const QString& path, std::vector<TChangesFault>* faults = nullptr);

  bool Empty() const { return steps_.empty(); }
  const std::vector<TStep>& Steps() const { return steps_; }

  // The key a list's key counts under. area: the list's area; listDate:
  // the list's date (an invalid date: every step applies). known, when
  // given, says whether the catalogue in use has a key; a key it lacks at
  // the end is kcUnknown.
  TMappedKey Map(QStringView key, QStringView area, const QDate& listDate,
                 const std::function<bool(QStringView)>& known = {}) const;

  // The key a list of that area and date writes for a species it counts
  // under key: key itself when reading it back gives key again, which is
  // nearly always so; else an older key that reads back as key (a step of
  // the list's time gives key a new meaning, so written as it is it would
  // count as another species). key when no key reads back as it.
  QString KeyToWrite(const QString& key, QStringView area, const QDate& listDate) const;

 private:
  bool Applies(const TStep& step, const QDate& listDate) const {
    return !step.From.isValid() || !listDate.isValid() || listDate < step.From;
  }
  std::vector<TStep> steps_;
};

// The message text for a fault: "changes.txt, line 3, field 2: ...".
QString ChangesFaultText(const QString& fileName, const TChangesFault& fault);

}  // namespace qbx
