#include "records/FirstRecords.h"

#include <QSqlQuery>

#include "model/SpeciesKey.h"

namespace qbx::records {

std::shared_ptr<const TFirstRecords> TFirstRecords::Read(store::TStore& store) {
  auto made = std::make_shared<TFirstRecords>();
  TFirstRecords& f = *made;
  // The lists first, each with its observer, year and area; then every
  // species of each list once. Counting here takes a tenth of the time a
  // GROUP BY over four text columns takes SQLite, and the counts are read
  // again after every change of the index.
  struct TList {
    QString Observer;
    int Year = 0;
    QString Area;
  };
  QHash<qint64, TList> lists;
  QSqlQuery& l = store.Run(QStringLiteral(
      "SELECT id, file, observer_key, CASE WHEN date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' THEN "
      "CAST(substr(date, 1, 4) AS INTEGER) ELSE 0 END, area FROM lists"));
  while (l.next()) {
    const TList list{l.value(2).toString(), l.value(3).toInt(), Folded(l.value(4).toString())};
    f.files_.insert(l.value(1).toString());
    TListCounts& c = f.lists_[list.Observer];
    ++c.All;
    ++c.Years[list.Year];
    ++c.Areas[list.Area];
    lists.insert(l.value(0).toLongLong(), list);
  }
  l.finish();
  // The records come list by list (their key's order); a species a list
  // gives twice counts once.
  qint64 current = -1;
  const TList* list = nullptr;
  QHash<QString, TCounts>* observer = nullptr;
  QSet<QString> listed;
  const auto add = [&](qint64 id, const QString& species) {
    if (id != current) {
      current = id;
      listed.clear();
      const auto it = lists.constFind(id);
      list = it == lists.cend() || it->Year == 0 ? nullptr : &*it;
      observer = list ? &f.counts_[list->Observer] : nullptr;
    }
    if (!observer || listed.contains(species)) return;
    listed.insert(species);
    TCounts& c = (*observer)[species];
    ++c.Lists;
    ++c.Years[list->Year];
    ++c.Areas[list->Area];
  };
  const char* const sql = "SELECT list_id, species FROM records WHERE seen IN ('s', 'h') ORDER BY list_id";
  if (store.Sqlite()) {
    store::TFastStatement s(store, sql);
    while (s.Step()) add(s.Number(0), s.Text(1));
  } else {
    QSqlQuery& q = store.Run(QString::fromLatin1(sql));
    while (q.next()) add(q.value(0).toLongLong(), q.value(1).toString());
    q.finish();
  }
  return made;
}

std::optional<TListFacts> TFirstRecords::FactsOf(store::TStore& store, const QString& file) {
  QSqlQuery& l = store.Run(
      QStringLiteral("SELECT id, observer_key, CASE WHEN date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' THEN "
                     "CAST(substr(date, 1, 4) AS INTEGER) ELSE 0 END, area FROM lists WHERE file = ?"),
      {file});
  if (!l.next()) {
    l.finish();
    return std::nullopt;
  }
  TListFacts facts{file, l.value(1).toString(), l.value(2).toInt(), Folded(l.value(3).toString()), {}};
  const qint64 id = l.value(0).toLongLong();
  l.finish();
  QSqlQuery& r =
      store.Run(QStringLiteral("SELECT species FROM records WHERE list_id = ? AND seen IN ('s', 'h')"), {id});
  while (r.next()) facts.Species.insert(r.value(0).toString());
  r.finish();
  return facts;
}

void TFirstRecords::Count(const TListFacts& list, int sign) {
  if (sign > 0) files_.insert(list.File);
  else files_.remove(list.File);
  TListCounts& lists = lists_[list.Observer];
  lists.All += sign;
  lists.Years[list.Year] += sign;
  lists.Areas[list.Area] += sign;
  if (list.Year == 0) return;
  QHash<QString, TCounts>& observer = counts_[list.Observer];
  for (const QString& species : list.Species) {
    TCounts& c = observer[species];
    c.Lists += sign;
    c.Years[list.Year] += sign;
    c.Areas[list.Area] += sign;
  }
}

std::shared_ptr<const TFirstRecords> TFirstRecords::Changed(const std::optional<TListFacts>& was,
                                                            const std::optional<TListFacts>& now) const {
  // A copy shares the counts it does not change.
  auto changed = std::make_shared<TFirstRecords>(*this);
  if (was) changed->Count(*was, -1);
  if (now) changed->Count(*now, +1);
  return changed;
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
  const bool areaHasOthers =
      !place.isEmpty() && lists.Areas.value(place) - (ownIsTheirs && Folded(own.Area) == place ? 1 : 0) > 0;
  unsigned marks = fmNone;
  if (!c || minusOwn(c->Lists, true) <= 0) marks |= fmLifer;
  if (yearHasOthers && (!c || minusOwn(c->Years.value(year), own.Year == year) <= 0)) marks |= fmYear;
  if (areaHasOthers && (!c || minusOwn(c->Areas.value(place), Folded(own.Area) == place) <= 0)) marks |= fmArea;
  return marks;
}

}  // namespace qbx::records
