#pragma once
// The species views (life, year and area lists, each year's totals) from
// the index's records held in memory: the same rows as the queries of
// RecordViews.h give, in a few milliseconds instead of the fraction of a
// second those take over ten years of lists. Read whole from the index
// after each change of it, on the keeper's thread; the Records window asks
// it on its own. The queries stay the reference: the tests compare the two
// over every filter.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "records/RecordViews.h"
#include "store/Store.h"

namespace qbx::records {

class TSpeciesTable {
 public:
  static std::shared_ptr<const TSpeciesTable> Read(store::TStore& store);

  std::vector<TSpeciesRow> LifeList(const TRecordFilter& filter, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TSpeciesRow> YearList(const TRecordFilter& filter, int year, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TSpeciesRow> AreaList(const TRecordFilter& filter, const QString& area, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TYearTotal> YearTotals(const TRecordFilter& filter) const;
  // The lists as MyLists (RecordViews.h) gives them: the lists from the
  // index, their species counted here, where counting them in a query
  // takes a tenth of a second.
  std::vector<TListRow> MyLists(store::TStore& store, const TRecordFilter& filter) const;

 private:
  struct TList {
    QString File;
    QString ObserverKey, Date, Area;  // the area trimmed
    int Year = 0;
    int First = 0, End = 0;  // its records in records_
  };
  struct TRecord {
    int Species = 0;  // in species_
    bool Seen = false;
    QString Key;
  };
  bool Keeps(const TList& list, const TRecordFilter& filter) const;

  std::vector<TList> lists_;  // by date, start, file: the order of first records
  std::vector<TRecord> records_;
  std::vector<QString> species_;  // folded keys
  QHash<QString, int> byFile_;    // lists_ by file
};

}  // namespace qbx::records
