#pragma once
// What the main window needs to mark first records while the member ticks:
// for each observer and species, how many lists record it, in which years
// and in which areas. Read from the index in one query, then asked from
// memory, so that the marks follow a change of date, area or observer
// within a frame.
//
// The list in the window is measured against the member's other lists:
// when its own file is in the index, its records are taken out of the
// counts (Own), or every species ticked and saved would stop being new.

#include <QAnyStringView>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qbx::store {
class TStore;
}  // namespace qbx::store

namespace qbx::records {

enum TFirstMark : unsigned { fmNone = 0, fmLifer = 1, fmYear = 2, fmArea = 4 };

// The list in the window as its file was last read or written.
struct TOwnList {
  QString File;  // as the index names it; empty for a list not in a file
  QString Observer, Area;
  int Year = 0;
  QSet<QString> Species;  // folded keys of the ticked species
};

// One list as the counts take it in.
struct TListFacts {
  QString File;
  QString Observer;       // folded
  int Year = 0;           // 0 for a date that cannot be read
  QString Area;           // folded
  QSet<QString> Species;  // folded keys, seen or heard
};

class TFirstRecords {
  // An observer's records of a species.
  struct TCounts {
    int Lists = 0;
    QHash<int, int> Years;
    QHash<QString, int> Areas;
  };

 public:
  // The counts of every observer in the index.
  static std::shared_ptr<const TFirstRecords> Read(store::TStore& store);
  // A list's facts as the index holds them; none when it holds no list of
  // the file.
  static std::optional<TListFacts> FactsOf(store::TStore& store, const QString& file);
  // These counts with one list changed: was taken out, now put in. Far
  // quicker than reading them all again after a Save.
  std::shared_ptr<const TFirstRecords> Changed(const std::optional<TListFacts>& was,
                                               const std::optional<TListFacts>& now) const;

  // The marks of a species (its key) on a list of this observer, year and
  // area. A kind of mark shows only where the observer has another list to
  // measure by: none at all for an observer with no other list, no year
  // ticks on the year's first list, no area ticks on the area's first list
  // (nor for a list without an area), since every species would be new.
  unsigned MarksOf(const QString& key, const QString& observer, int year, const QString& area,
                   const TOwnList& own) const;

  // The marks of one list's species, each asked in turn: what concerns the
  // list as a whole (its observer's counts, the own list's share) is found
  // once, so that marking a catalogue of many species costs one look-up a
  // species. Good while the counts it was made from live.
  class TListMarker {
   public:
    unsigned MarksOf(const QString& key) const;
    // The same for a key read in place (a grid cell's text): no copy of it
    // is made.
    unsigned MarksOf(QAnyStringView key) const;

   private:
    friend class TFirstRecords;
    unsigned MarksOf(const TCounts* c, const QString& species) const;
    struct THash {
      using is_transparent = void;
      std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    // The observer's species by folded key, looked up without a QString.
    std::unordered_map<std::u16string, const TCounts*, THash, std::equal_to<>> species_;
    const TOwnList* own_ = nullptr;
    bool others_ = false;         // the observer has a list other than own
    bool ownIsTheirs_ = false;    // own's records are in the observer's counts
    bool yearHasOthers_ = false;  // the observer has another list of the year
    bool areaHasOthers_ = false;  // and of the area
    bool ownYear_ = false;        // own is of this year
    bool ownArea_ = false;        // and of this area
    int year_ = 0;
    QString place_;  // folded
  };
  TListMarker MarkerFor(const QString& observer, int year, const QString& area, const TOwnList& own) const;
  // Whether the observer has a list other than own, so that marks mean
  // something.
  bool HasOtherLists(const QString& observer, const TOwnList& own) const;

  // Observer and area names as the counts compare them.
  static QString Folded(const QString& name) { return name.trimmed().toCaseFolded(); }

 private:
  void Count(const TListFacts& list, int sign);
  // Whether own's records are in these counts.
  bool Counted(const TOwnList& own) const { return !own.File.isEmpty() && files_.contains(own.File); }

  QHash<QString, QHash<QString, TCounts>> counts_;  // observer, folded key
  struct TListCounts {
    int All = 0;
    QHash<int, int> Years;
    QHash<QString, int> Areas;
  };
  QHash<QString, TListCounts> lists_;  // observer
  QSet<QString> files_;
};

}  // namespace qbx::records
