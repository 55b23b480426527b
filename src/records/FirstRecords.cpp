#include "records/FirstRecords.h"

#include <QSqlQuery>

#include "model/SpeciesKey.h"

namespace qbx::records {

std::shared_ptr<const TFirstRecords> TFirstRecords::Read(store::TStore& store) {
  auto made = std::make_shared<TFirstRecords>();
  TFirstRecords& f = *made;
  // One row per observer, species, year and area, with its lists.
  QSqlQuery& q = store.Run(QStringLiteral(
      "SELECT l.observer_key, r.species, CAST(substr(l.date, 1, 4) AS INTEGER), l.area, COUNT(DISTINCT l.id) FROM "
      "records r JOIN lists l ON l.id = r.list_id WHERE r.seen IN ('s', 'h') AND l.date GLOB "
      "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' GROUP BY 1, 2, 3, 4"));
  while (q.next()) {
    TCounts& c = f.counts_[q.value(0).toString()][q.value(1).toString()];
    const int lists = q.value(4).toInt();
    c.Lists += lists;
    c.Years[q.value(2).toInt()] += lists;
    c.Areas[Folded(q.value(3).toString())] += lists;
  }
  q.finish();
  QSqlQuery& l = store.Run(QStringLiteral("SELECT file, observer_key, CAST(substr(date, 1, 4) AS INTEGER), area FROM lists"));
  while (l.next()) {
    f.files_.insert(l.value(0).toString());
    TListCounts& c = f.lists_[l.value(1).toString()];
    ++c.All;
    ++c.Years[l.value(2).toInt()];
    ++c.Areas[Folded(l.value(3).toString())];
  }
  l.finish();
  return made;
}

bool TFirstRecords::HasOtherLists(const QString& observer, const TOwnList& own) const {
  const QString who = Folded(observer);
  const int others = lists_.value(who).All - (Counted(own) && Folded(own.Observer) == who ? 1 : 0);
  return others > 0;
}

unsigned TFirstRecords::MarksOf(const QString& key, const QString& observer, int year, const QString& area,
                                const TOwnList& own) const {
  if (!HasOtherLists(observer, own)) return fmNone;
  const QString who = Folded(observer);
  const QString species = FoldedKey(key);
  const auto of = counts_.constFind(who);
  const TCounts* c = nullptr;
  if (of != counts_.cend())
    if (const auto it = of->constFind(species); it != of->cend()) c = &*it;
  // The own list's record of the species, where the counts hold it.
  const bool ownHas = Counted(own) && Folded(own.Observer) == who && own.Species.contains(species);
  const auto minusOwn = [&](int n, bool ownCounts) { return n - (ownHas && ownCounts ? 1 : 0); };
  // The observer's other lists of the year and of the area.
  const TListCounts lists = lists_.value(who);
  const bool ownIsTheirs = Counted(own) && Folded(own.Observer) == who;
  const QString place = Folded(area);
  const bool yearHasOthers = lists.Years.value(year) - (ownIsTheirs && own.Year == year ? 1 : 0) > 0;
  const bool areaHasOthers = !place.isEmpty() && lists.Areas.value(place) - (ownIsTheirs && Folded(own.Area) == place ? 1 : 0) > 0;
  unsigned marks = fmNone;
  if (!c || minusOwn(c->Lists, true) <= 0) marks |= fmLifer;
  if (yearHasOthers && (!c || minusOwn(c->Years.value(year), own.Year == year) <= 0)) marks |= fmYear;
  if (areaHasOthers && (!c || minusOwn(c->Areas.value(place), Folded(own.Area) == place) <= 0)) marks |= fmArea;
  return marks;
}

}  // namespace qbx::records
