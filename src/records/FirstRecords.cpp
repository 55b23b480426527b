#include "records/FirstRecords.h"

#include "model/SpeciesKey.h"

namespace qbx::records {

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
