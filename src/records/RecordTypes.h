#pragma once
// The member's records as the Records window shows them: the filters, and
// the rows of each view. The views are worked out from the records in
// memory (SpeciesTable.h) and, for the tests that hold the two together,
// by queries over the index (RecordViews.h).
//
// A record counts when its line ticks the species seen or heard; a list
// counts once for a species however many lines it gives it. Species are
// told apart by the key a record counts under (its key read through the
// catalogue's changes, store/CountedKeys.h), the letter case aside: a bird
// written under an old key and under its new one counts once. A key the catalogue lacks
// is kept, shown by its key, and sorts after the catalogue's species.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "model/SpeciesNames.h"

namespace qbx::records {

struct TRecordFilter {
  // The observer whose lists count (as the list writes the name, the letter
  // case and blanks around it aside); none: every observer's.
  std::optional<QString> Observer;
  QDate From, To;        // a null date leaves that end open
  QString Area;          // empty: every area; else as the lists write it, blanks around it aside
  bool HeardToo = true;  // false: species seen only
};

// The catalogue's names for the views: the names in the language shown.
struct TCatalogue {
  const TSpeciesNames* Names = nullptr;
  bool Afrikaans = false;
  // The species of the key: its name and catalogue position (from 1); the
  // key itself and no position for a key the catalogue lacks.
  QString NameOf(const QString& key) const;
  int PositionOf(const QString& key) const;
};

// One species of a life, year or area list.
struct TSpeciesRow {
  QString Key;                             // the key the first record counts under
  QString Name;                            // the catalogue's, else the key
  int Position = 0;                        // in the catalogue; 0 when the catalogue lacks the key
  QString FirstDate, FirstArea, LastDate;  // ISO dates
  int Lists = 0;
  bool operator==(const TSpeciesRow&) const = default;
};
enum class TSpeciesOrder { FirstDate, Catalogue };

// Species rows in the order chosen: by first date, then catalogue order;
// or catalogue order alone. Species the catalogue lacks after the others,
// by key.
void SortSpeciesRows(std::vector<TSpeciesRow>& rows, TSpeciesOrder order);
// The filter's dates narrowed to the year.
TRecordFilter WithinYear(const TRecordFilter& filter, int year);

// The number of species of each year, oldest first.
struct TYearTotal {
  int Year = 0;
  int Species = 0;
  int Lists = 0;
  bool operator==(const TYearTotal&) const = default;
};

// Every record of a species, by date.
struct THistoryRow {
  QString File;
  QString Date, Area, Observer;
  QString Sighting;  // "s" or "h"
  QString No, Count, Breeding;
  bool operator==(const THistoryRow&) const = default;
};

// Every list, by date (the filter's species test applied to its count; a
// list that keeps none of its species still shows, with 0).
struct TListRow {
  QString File;
  QString Date, Observer, Area, Start, Stop;
  int Species = 0;
  bool operator==(const TListRow&) const = default;
};

}  // namespace qbx::records
