#pragma once
// Every view of the Records window (life, year and area lists, each year's
// totals, a species' history, the lists themselves, and the observers,
// areas and years to choose from) from the index's lists and records held
// in memory: the same rows as the queries of RecordViews.h give, in a few
// milliseconds instead of the fraction of a second those take over ten
// years of lists, and with no database on the window's side. Read whole
// from the index after each change of it, on the keeper's thread; the
// Records window asks it on its own. The queries stay the reference: the
// tests compare the two over every filter.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "records/RecordTypes.h"

namespace qbx::store {
class TStore;
}  // namespace qbx::store

namespace qbx::records {

class TSpeciesTable {
 public:
  // Reads the index's lists and their records seen or heard (the records
  // library, which holds the database's side).
  static std::shared_ptr<const TSpeciesTable> Read(store::TStore& store);

  std::vector<TSpeciesRow> LifeList(const TRecordFilter& filter, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TSpeciesRow> YearList(const TRecordFilter& filter, int year, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TSpeciesRow> AreaList(const TRecordFilter& filter, const QString& area, const TCatalogue& catalogue,
                                    TSpeciesOrder order = TSpeciesOrder::FirstDate) const;
  std::vector<TYearTotal> YearTotals(const TRecordFilter& filter) const;
  std::vector<THistoryRow> SpeciesHistory(const TRecordFilter& filter, const QString& key) const;
  std::vector<TListRow> MyLists(const TRecordFilter& filter) const;
  // The same lists with no species counted (0 each).
  std::vector<TListRow> ListsOf(const TRecordFilter& filter) const;
  // The observers (each as its lists first write it) and areas, for the
  // window's choosers, and the years with lists, newest first.
  QStringList Observers() const;
  QStringList Areas() const;
  std::vector<int> Years() const;

 private:
  struct TList {
    QString File;
    QString Observer, ObserverKey;  // as written; folded
    QString Date, Start, Stop;
    QString Area, AreaKey;  // as written; its blanks around it taken off
    int Year = 0;
    // Whether the date reads as a date: a list whose date does not has no
    // place in time, and shows among the lists alone.
    bool Dated = false;
    int First = 0, End = 0;  // its records in records_
  };
  struct TRecord {
    int Species = 0;  // in species_
    bool Seen = false;
    int Key = 0, No = 0, Count = 0, Breeding = 0;  // in texts_; Key: the key it counts under
  };
  bool Keeps(const TList& list, const TRecordFilter& filter) const;
  QHash<qint64, int> ReadLists(store::TStore& store);
  // Whether the species views count the list: kept, with a date.
  bool Counts(const TList& list, const TRecordFilter& filter) const { return list.Dated && Keeps(list, filter); }
  bool Counts(const TRecord& record, const TRecordFilter& filter) const { return filter.HeardToo || record.Seen; }
  const QString& Text(int at) const { return texts_[std::size_t(at)]; }

  std::vector<TList> lists_;  // by date, start, file: the order of first records
  std::vector<TRecord> records_;
  std::vector<QString> species_;   // folded keys
  QHash<QString, int> speciesAt_;  // species_ by folded key
  // The records' texts once each: keys, numbers and codes repeat
  // throughout ten years of lists.
  std::vector<QString> texts_;
};

}  // namespace qbx::records
