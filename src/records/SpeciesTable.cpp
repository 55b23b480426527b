#include "records/SpeciesTable.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace qbx::records {

std::shared_ptr<const TSpeciesTable> TSpeciesTable::Read(store::TStore& store) {
  auto made = std::make_shared<TSpeciesTable>();
  TSpeciesTable& t = *made;
  // Lists whose date cannot be read have no place in time: the views
  // leave them out, as the queries do.
  QHash<qint64, int> at;
  QSqlQuery& l = store.Run(QStringLiteral("SELECT id, observer_key, date, TRIM(area), file FROM lists WHERE date GLOB "
                                          "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' ORDER BY date, start, file %1")
                               .arg(store.Binary()));
  while (l.next()) {
    at.insert(l.value(0).toLongLong(), int(t.lists_.size()));
    t.byFile_.insert(l.value(4).toString(), int(t.lists_.size()));
    const QString date = l.value(2).toString();
    t.lists_.push_back(
        {l.value(4).toString(), l.value(1).toString(), date, l.value(3).toString(), date.left(4).toInt(), 0, 0});
  }
  l.finish();
  // The records of each list, in the order of its lines, gathered by list.
  std::vector<std::vector<TRecord>> byList(t.lists_.size());
  QHash<QString, int> species;
  const auto take = [&](qint64 id, const QString& folded, const QString& key, QStringView seen) {
    const auto list = at.constFind(id);
    if (list == at.cend()) return;
    auto s = species.constFind(folded);
    if (s == species.cend()) {
      s = species.insert(folded, int(t.species_.size()));
      t.species_.push_back(folded);
    }
    byList[std::size_t(*list)].push_back({*s, seen == u"s", key});
  };
  const char* const sql =
      "SELECT list_id, species, key, seen FROM records WHERE seen IN ('s', 'h') ORDER BY list_id, line";
  if (store.Sqlite()) {
    store::TFastStatement s(store, sql);
    while (s.Step()) take(s.Number(0), s.Text(1), s.Text(2), s.Text(3));
  } else {
    QSqlQuery& q = store.Run(QString::fromLatin1(sql));
    while (q.next()) take(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    q.finish();
  }
  for (std::size_t i = 0; i < byList.size(); ++i) {
    t.lists_[i].First = int(t.records_.size());
    t.records_.insert(t.records_.end(), byList[i].begin(), byList[i].end());
    t.lists_[i].End = int(t.records_.size());
  }
  return made;
}

bool TSpeciesTable::Keeps(const TList& list, const TRecordFilter& f) const {
  if (f.Observer && list.ObserverKey != f.Observer->trimmed().toCaseFolded()) return false;
  if (f.From.isValid() && list.Date < f.From.toString(Qt::ISODate)) return false;
  if (f.To.isValid() && list.Date > f.To.toString(Qt::ISODate)) return false;
  if (!f.Area.trimmed().isEmpty() && list.Area != f.Area.trimmed()) return false;
  return true;
}

std::vector<TSpeciesRow> TSpeciesTable::LifeList(const TRecordFilter& filter, const TCatalogue& catalogue,
                                                 TSpeciesOrder order) const {
  struct TSlot {
    int First = -1, Last = -1, Lists = 0;
    QString Key;
  };
  std::vector<TSlot> bySpecies(species_.size());
  for (int i = 0; i < int(lists_.size()); ++i) {
    const TList& list = lists_[std::size_t(i)];
    if (!Keeps(list, filter)) continue;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (!filter.HeardToo && !record.Seen) continue;
      TSlot& slot = bySpecies[std::size_t(record.Species)];
      if (slot.First < 0) {
        slot.First = i;
        slot.Key = record.Key;
      }
      // A species a list gives twice counts once.
      if (slot.Last != i) ++slot.Lists;
      slot.Last = i;
    }
  }
  std::vector<TSpeciesRow> rows;
  for (const TSlot& slot : bySpecies) {
    if (slot.First < 0) continue;
    const TList& first = lists_[std::size_t(slot.First)];
    rows.push_back({slot.Key, catalogue.NameOf(slot.Key), catalogue.PositionOf(slot.Key), first.Date, first.Area,
                    lists_[std::size_t(slot.Last)].Date, slot.Lists});
  }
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
  within.Area = area;
  return LifeList(within, catalogue, order);
}

std::vector<TListRow> TSpeciesTable::MyLists(store::TStore& store, const TRecordFilter& filter) const {
  std::vector<TListRow> rows = ListsOf(store, filter);
  std::vector<int> counted(species_.size(), -1);
  for (TListRow& row : rows) {
    const auto at = byFile_.constFind(row.File);
    if (at == byFile_.cend()) continue;  // a list without a date holds no species
    const TList& list = lists_[std::size_t(*at)];
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if ((filter.HeardToo || record.Seen) && counted[std::size_t(record.Species)] != *at) {
        counted[std::size_t(record.Species)] = *at;
        ++row.Species;
      }
    }
  }
  return rows;
}

std::vector<TYearTotal> TSpeciesTable::YearTotals(const TRecordFilter& filter) const {
  std::vector<TYearTotal> totals;
  std::vector<int> lastYear(species_.size(), 0);
  for (const TList& list : lists_) {
    if (!Keeps(list, filter)) continue;
    bool counted = false;
    for (int r = list.First; r < list.End; ++r) {
      const TRecord& record = records_[std::size_t(r)];
      if (!filter.HeardToo && !record.Seen) continue;
      if (totals.empty() || totals.back().Year != list.Year) totals.push_back({list.Year, 0, 0});
      if (!counted) {
        ++totals.back().Lists;
        counted = true;
      }
      // Lists come by date: a species' last year counted tells whether it
      // counts in this one yet.
      if (lastYear[std::size_t(record.Species)] != list.Year) {
        lastYear[std::size_t(record.Species)] = list.Year;
        ++totals.back().Species;
      }
    }
  }
  return totals;
}

}  // namespace qbx::records
