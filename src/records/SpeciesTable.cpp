/*
 * Answers each Records view by walking lists_ in their date, start and file order and each list's
 * records from First to End. Keeps filters a list by observer, date range and area; Counts further
 * needs a dated list and, unless the filter takes heard records too, a seen record. Vectors
 * indexed by record.Species carry state from list to list, so first and last records, list counts
 * and year totals come out of one pass each. Year and area lists are the life list over a narrowed
 * filter.
 */
#include "records/SpeciesTable.h"

#include <QSet>
#include <algorithm>
#include <map>

#include "model/SpeciesKey.h"

namespace qbx::records {

bool TSpeciesTable::Keeps(const TList& list, const TRecordFilter& f) const {
  // The filter's observer is trimmed and case folded, since ObserverKey holds the folded name.
  if (f.Observer && list.ObserverKey != f.Observer->trimmed().toCaseFolded()) return false;
  // A date range keeps only lists with a date within it.
  if ((f.From.isValid() || f.To.isValid()) && !list.Dated) return false;
  // ISO dates compare as strings in date order ("2019-03-05" < "2019-11-01"), and a list dated on
  // From or To is kept.
  if (f.From.isValid() && list.Date < f.From.toString(Qt::ISODate)) return false;
  if (f.To.isValid() && list.Date > f.To.toString(Qt::ISODate)) return false;
  // A blank area keeps every area; otherwise the trimmed area must equal the list's trimmed one.
  if (!f.Area.trimmed().isEmpty() && list.AreaKey != f.Area.trimmed()) return false;
  return true;
}

std::vector<TSpeciesRow> TSpeciesTable::LifeList(const TRecordFilter& filter, const TCatalogue& catalogue,
                                                 TSpeciesOrder order) const {
  // One slot per species: the indexes in lists_ of its first and last counted lists, the number of
  // lists giving it, and the text index of the key its first record counts under.
  struct TSlot {
    int First = -1, Last = -1, Lists = 0;
    int Key = 0;
  };
  std::vector<TSlot> bySpecies(species_.size());
  for (int i = 0; i < int(lists_.size()); ++i) {
    const TList& list = lists_[std::size_t(i)];
    if (!Counts(list, filter)) continue;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (!Counts(record, filter)) continue;
      TSlot& slot = bySpecies[std::size_t(record.Species)];
      // Lists run by date, so the first record met is the earliest, and its list and key stay.
      if (slot.First < 0) {
        slot.First = i;
        slot.Key = record.Key;
      }
      // A species a list gives twice counts once.
      if (slot.Last != i) ++slot.Lists;
      // Records in lists 2, 2 and 5 end with First 2, Last 5 and Lists 2.
      slot.Last = i;
    }
  }
  std::vector<TSpeciesRow> rows;
  for (const TSlot& slot : bySpecies) {
    if (slot.First < 0) continue;
    const TList& first = lists_[std::size_t(slot.First)];
    const QString& key = Text(slot.Key);
    rows.push_back({key, catalogue.NameOf(key), catalogue.PositionOf(key), first.Date, first.AreaKey,
                    lists_[std::size_t(slot.Last)].Date, slot.Lists});
  }
  // Rows come in species_ order until sorted here.
  SortSpeciesRows(rows, order);
  return rows;
}

std::vector<TSpeciesRow> TSpeciesTable::YearList(const TRecordFilter& filter, int year, const TCatalogue& catalogue,
                                                 TSpeciesOrder order) const {
  return LifeList(WithinYear(filter, year), catalogue, order);
}

std::vector<TSpeciesRow> TSpeciesTable::AreaList(const TRecordFilter& filter, const QString& area,
                                                 const TCatalogue& catalogue, TSpeciesOrder order) const {
  TRecordFilter within = filter;
  // The given area replaces any area the filter had.
  within.Area = area;
  return LifeList(within, catalogue, order);
}

std::vector<TYearTotal> TSpeciesTable::YearTotals(const TRecordFilter& filter) const {
  std::vector<TYearTotal> totals;
  std::vector<int> lastYear(species_.size(), -1);
  for (const TList& list : lists_) {
    if (!Counts(list, filter)) continue;
    bool counted = false;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (!Counts(record, filter)) continue;
      // A year's total starts with its first counted record, so a year whose lists count none has
      // no total; undated lists never count, so no year 0 shows.
      if (totals.empty() || totals.back().Year != list.Year) totals.push_back({list.Year, 0, 0});
      if (!counted) {
        ++totals.back().Lists;
        counted = true;
      }
      // Lists come by date: a species' last year counted tells whether it
      // counts in this one yet.
      if (lastYear[std::size_t(record.Species)] != list.Year) {
        // Seen twice in 2019 and once in 2020, a species counts once in each year.
        lastYear[std::size_t(record.Species)] = list.Year;
        ++totals.back().Species;
      }
    }
  }
  return totals;
}

std::vector<THistoryRow> TSpeciesTable::SpeciesHistory(const TRecordFilter& filter, const QString& key) const {
  std::vector<THistoryRow> rows;
  // The key is folded as species_ holds it; an unknown species has no history.
  const auto species = speciesAt_.constFind(FoldedKey(key));
  if (species == speciesAt_.cend()) return rows;
  for (const TList& list : lists_) {
    if (!Counts(list, filter)) continue;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (record.Species != *species || !Counts(record, filter)) continue;
      rows.push_back({list.File, list.Date, list.Area, list.Observer,
                      record.Seen ? QStringLiteral("s") : QStringLiteral("h"), Text(record.No), Text(record.Count),
                      Text(record.Breeding)});
    }
  }
  return rows;
}

std::vector<TListRow> TSpeciesTable::ListsOf(const TRecordFilter& filter) const {
  std::vector<TListRow> rows;
  for (const TList& list : lists_)
    if (Keeps(list, filter)) rows.push_back({list.File, list.Date, list.Observer, list.Area, list.Start, list.Stop, 0});
  return rows;
}

std::vector<TListRow> TSpeciesTable::MyLists(const TRecordFilter& filter) const {
  std::vector<TListRow> rows;
  // counted holds the last list index that counted each species, so nothing is cleared between
  // lists.
  std::vector<int> counted(species_.size(), -1);
  for (int i = 0; i < int(lists_.size()); ++i) {
    const TList& list = lists_[std::size_t(i)];
    if (!Keeps(list, filter)) continue;
    int species = 0;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (Counts(record, filter) && counted[std::size_t(record.Species)] != i) {
        counted[std::size_t(record.Species)] = i;
        ++species;
      }
    }
    rows.push_back({list.File, list.Date, list.Observer, list.Area, list.Start, list.Stop, species});
  }
  return rows;
}

QStringList TSpeciesTable::Observers() const {
  // Each observer once, by their folded name, as the first of the ways
  // their lists write it (the blanks around it aside).
  std::map<QString, QString> byKey;
  for (const TList& list : lists_) {
    if (list.ObserverKey.isEmpty()) continue;
    const QString name = list.Observer.trimmed();
    auto [at, made] = byKey.try_emplace(list.ObserverKey, name);
    // Of the spellings of one folded name, the one that sorts lowest stays; names come out in
    // folded-key order.
    if (!made && name < at->second) at->second = name;
  }
  QStringList names;
  for (const auto& [key, name] : byKey) names << name;
  return names;
}

QStringList TSpeciesTable::Areas() const {
  QSet<QString> seen;
  QStringList areas;
  for (const TList& list : lists_)
    if (!list.AreaKey.isEmpty() && !seen.contains(list.AreaKey)) {
      seen.insert(list.AreaKey);
      areas << list.AreaKey;
    }
  // Each trimmed area once, in string order.
  std::sort(areas.begin(), areas.end());
  return areas;
}

std::vector<int> TSpeciesTable::Years() const {
  std::vector<int> years;
  for (const TList& list : lists_)
    if (list.Dated && (years.empty() || years.back() != list.Year)) years.push_back(list.Year);
  std::sort(years.begin(), years.end(), std::greater<>());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

}  // namespace qbx::records
