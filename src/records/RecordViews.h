#pragma once
// The member's records as the Records window shows them, each view one
// query over the index (RecordsIndex.h) with the member's filters.
//
// A record counts when its line ticks the species seen or heard; a list
// counts once for a species however many lines it gives it. Species are
// told apart by their key, the letter case aside. A key the catalogue lacks
// is kept, shown by its key, and sorts after the catalogue's species.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "model/SpeciesNames.h"
#include "store/Store.h"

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
  QString Key;                             // as the first record wrote it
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

std::vector<TSpeciesRow> LifeList(store::TStore& store, const TRecordFilter& filter, const TCatalogue& catalogue,
                                  TSpeciesOrder order = TSpeciesOrder::FirstDate);
// The life list of one year (the filter's dates narrowed to it).
std::vector<TSpeciesRow> YearList(store::TStore& store, const TRecordFilter& filter, int year,
                                  const TCatalogue& catalogue, TSpeciesOrder order = TSpeciesOrder::FirstDate);
// The life list of one area: the member's patch list.
std::vector<TSpeciesRow> AreaList(store::TStore& store, const TRecordFilter& filter, const QString& area,
                                  const TCatalogue& catalogue, TSpeciesOrder order = TSpeciesOrder::FirstDate);

// The number of species of each year, oldest first.
struct TYearTotal {
  int Year = 0;
  int Species = 0;
  int Lists = 0;
  bool operator==(const TYearTotal&) const = default;
};
std::vector<TYearTotal> YearTotals(store::TStore& store, const TRecordFilter& filter);

// Every record of a species, by date.
struct THistoryRow {
  QString File;
  QString Date, Area, Observer;
  QString Sighting;  // "s" or "h"
  QString No, Count, Breeding;
  bool operator==(const THistoryRow&) const = default;
};
std::vector<THistoryRow> SpeciesHistory(store::TStore& store, const TRecordFilter& filter, const QString& key);

// Every list, by date (the filter's species test applied to its count; a
// list that keeps none of its species still shows, with 0).
struct TListRow {
  QString File;
  QString Date, Observer, Area, Start, Stop;
  int Species = 0;
  bool operator==(const TListRow&) const = default;
};
std::vector<TListRow> MyLists(store::TStore& store, const TRecordFilter& filter);
// The same lists with no species counted (0 each).
std::vector<TListRow> ListsOf(store::TStore& store, const TRecordFilter& filter);

// The observers and areas the index holds, for the window's choosers.
QStringList Observers(store::TStore& store);
QStringList Areas(store::TStore& store);
// The years with lists, newest first.
std::vector<int> Years(store::TStore& store);

}  // namespace qbx::records
