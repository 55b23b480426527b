#pragma once
// What each species came to over the collected lists: in how many lists it
// was recorded, first and last date, the highest breeding code and the sum
// of its column-5 entries that are whole numbers.

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

#include "model/ListFile.h"
#include "model/SpeciesNames.h"

namespace qbx::collect {

struct TSpeciesTally {
  QString Key;    // the key its records count under, as first met
  int Lists = 0;  // lists that recorded it
  QDate First, Last;
  int HighestBreeding = 0;  // 1 to 5, 0 when no list gave a code
  qint64 Sum = 0;           // column-5 entries that are whole numbers
  bool Counted = false;     // some list gave a whole number, so Sum means something
  int LastList = -1;        // the list that counted it last, so a list counts once
};

class TSpeciesSummary {
 public:
  // One detail line of the list numbered listNo (each list its own number),
  // counted under counted: its key through the catalogue's changes, so
  // that a list counts once for a species however many old keys it wrote.
  void Add(int listNo, const QDate& date, const TListEntry& entry, const QString& counted);
  // The same into a tally kept elsewhere (one per catalogue species, say),
  // to be Put here when done.
  static void Count(TSpeciesTally& tally, int listNo, const QDate& date, const TListEntry& entry,
                    const QString& counted);
  // A tally made elsewhere (the store's), kept as it is.
  void Put(const TSpeciesTally& tally);
  // The tallies in catalogue order, species the catalogue lacks after them
  // by key (numbers by value).
  std::vector<const TSpeciesTally*> Ordered(const TSpeciesNames& names) const;

 private:
  QHash<QString, TSpeciesTally> tallies_;  // by upper-cased key
};

// A column-5 entry as a count: digits only, as a whole number; -1 for any
// other text (a blank, "ca 20", "3+4", "-2") or a number too big to add up.
qint64 WholeCount(QStringView text);

}  // namespace qbx::collect
