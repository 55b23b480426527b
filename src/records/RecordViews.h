#pragma once
// The views of the member's records as queries over the index
// (RecordsIndex.h), each with the member's filters. The window works them
// out from the records in memory (SpeciesTable.h), which the tests hold to
// these.

#include <QString>
#include <QStringList>
#include <vector>

#include "records/RecordTypes.h"
#include "store/Store.h"

namespace qbx::records {

// The life list: each species with its first and last record.
std::vector<TSpeciesRow> LifeList(store::TStore& store, const TRecordFilter& filter, const TCatalogue& catalogue,
                                  TSpeciesOrder order = TSpeciesOrder::FirstDate);
// The life list of one year (the filter's dates narrowed to it).
std::vector<TSpeciesRow> YearList(store::TStore& store, const TRecordFilter& filter, int year,
                                  const TCatalogue& catalogue, TSpeciesOrder order = TSpeciesOrder::FirstDate);
// The life list of one area: the member's patch list.
std::vector<TSpeciesRow> AreaList(store::TStore& store, const TRecordFilter& filter, const QString& area,
                                  const TCatalogue& catalogue, TSpeciesOrder order = TSpeciesOrder::FirstDate);

// The number of species and lists of each year, oldest first.
std::vector<TYearTotal> YearTotals(store::TStore& store, const TRecordFilter& filter);

// Every record of the species of key, by date.
std::vector<THistoryRow> SpeciesHistory(store::TStore& store, const TRecordFilter& filter, const QString& key);

// Every list, by date, with its species counted.
std::vector<TListRow> MyLists(store::TStore& store, const TRecordFilter& filter);
// The same lists with no species counted (0 each).
std::vector<TListRow> ListsOf(store::TStore& store, const TRecordFilter& filter);

// The observers and areas the index holds, for the window's choosers.
QStringList Observers(store::TStore& store);
QStringList Areas(store::TStore& store);
// The years with lists, newest first.
std::vector<int> Years(store::TStore& store);

}  // namespace qbx::records
