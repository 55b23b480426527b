/*
 * Keeps, per observer, counts of lists in all, by year and by area, and per species the lists,
 * years and areas holding it. These counts tell whether a species on a list is a first for life,
 * year or area. Changed returns an updated copy and leaves this object as it was. MarkerFor
 * prepares marks for one list, the own list, and subtracts it where it is already counted, so that
 * its own records do not hide a first.
 */
#include "records/FirstRecords.h"

#include "model/SpeciesKey.h"

namespace qbx::records {

// sign is +1 to add the list and -1 to remove it.
void TFirstRecords::Count(const TListFacts& list, int sign) {
  if (sign > 0) files_.insert(list.File);
  else files_.remove(list.File);
  TListCounts& lists = lists_[list.Observer];
  lists.All += sign;
  lists.Years[list.Year] += sign;
  lists.Areas[list.Area] += sign;
  // A list of year 0 still counts among the observer's lists but adds no species records.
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
  // Removal goes first: when was and now share a File, inserting and then removing would drop that
  // file from files_.
  if (was) changed->Count(*was, -1);
  if (now) changed->Count(*now, +1);
  return changed;
}

bool TFirstRecords::HasOtherLists(const QString& observer, const TOwnList& own) const {
  const QString who = Folded(observer);
  // For example, 3 lists with own counted among them leaves 2 others.
  const int others = lists_.value(who).All - (Counted(own) && Folded(own.Observer) == who ? 1 : 0);
  return others > 0;
}

unsigned TFirstRecords::MarksOf(const QString& key, const QString& observer, int year, const QString& area,
                                const TOwnList& own) const {
  return MarkerFor(observer, year, area, own).MarksOf(key);
}

TFirstRecords::TListMarker TFirstRecords::MarkerFor(const QString& observer, int year, const QString& area,
                                                    const TOwnList& own) const {
  TListMarker m;
  m.others_ = HasOtherLists(observer, own);
  // With no other list, others_ stays false and every species gets no marks.
  if (!m.others_) return m;
  const QString who = Folded(observer);
  // species_ holds pointers into this object's counts, and own_ points to own, so the marker must
  // not outlive either.
  if (const auto of = counts_.constFind(who); of != counts_.cend()) {
    m.species_.reserve(std::size_t(of->size()));
    for (auto it = of->cbegin(); it != of->cend(); ++it)
      m.species_.emplace(
          std::u16string(reinterpret_cast<const char16_t*>(it.key().utf16()), std::size_t(it.key().size())),
          &it.value());
  }
  m.own_ = &own;
  m.year_ = year;
  m.place_ = Folded(area);
  // The observer's other lists of the year and of the area.
  const TListCounts lists = lists_.value(who);
  m.ownIsTheirs_ = Counted(own) && Folded(own.Observer) == who;
  m.ownYear_ = own.Year == year;
  m.ownArea_ = Folded(own.Area) == m.place_;
  // For example, Years[2023] of 1 is the own list alone when it is theirs and of 2023: 1 - 1 = 0,
  // so that year gives no year marks.
  m.yearHasOthers_ = lists.Years.value(year) - (m.ownIsTheirs_ && m.ownYear_ ? 1 : 0) > 0;
  // A list without an area never gets area marks.
  m.areaHasOthers_ = !m.place_.isEmpty() && lists.Areas.value(m.place_) - (m.ownIsTheirs_ && m.ownArea_ ? 1 : 0) > 0;
  return m;
}

unsigned TFirstRecords::TListMarker::MarksOf(const QString& key) const {
  if (!others_) return fmNone;
  const QString species = FoldedKey(key);
  const auto it = species_.find(
      std::u16string_view(reinterpret_cast<const char16_t*>(species.utf16()), std::size_t(species.size())));
  return MarksOf(it == species_.end() ? nullptr : it->second, species);
}

unsigned TFirstRecords::TListMarker::MarksOf(QAnyStringView key) const {
  if (!others_) return fmNone;
  // A key is a few characters, nearly always ASCII: folded here into a
  // buffer on the stack, as FoldedKey folds ASCII. Any other key goes the
  // long way.
  char16_t folded[32];
  const qsizetype n = key.size();
  // A key longer than the 32-character buffer takes the long way.
  bool ascii = n <= qsizetype(std::size(folded));
  if (ascii)
    key.visit([&](auto view) {
      for (qsizetype i = 0; i < n && ascii; ++i) {
        const char16_t c = char16_t(QChar(view[i]).unicode());
        if (c >= 0x80) ascii = false;
        else folded[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
      }
    });
  // A key with a non-ASCII character is handed to the QString overload, which folds it with
  // FoldedKey.
  if (!ascii) return MarksOf(key.toString());
  const std::u16string_view species(folded, std::size_t(n));
  const auto it = species_.find(species);
  if (it == species_.end()) return MarksOf(nullptr, QString());
  // The QString is built only on a hit, where the own list's species must be checked.
  return MarksOf(it->second, QString::fromUtf16(species.data(), n));
}

unsigned TFirstRecords::TListMarker::MarksOf(const TCounts* c, const QString& species) const {
  // The own list's record of the species, where the counts hold it; only a
  // species the counts hold can have one.
  const bool ownHas = c && ownIsTheirs_ && own_->Species.contains(species);
  const auto minusOwn = [&](int n, bool ownCounts) { return n - (ownHas && ownCounts ? 1 : 0); };
  unsigned marks = fmNone;
  // For example, Lists of 1 with ownHas set gives 0, so the species is a lifer.
  if (!c || minusOwn(c->Lists, true) <= 0) marks |= fmLifer;
  if (yearHasOthers_ && (!c || minusOwn(c->Years.value(year_), ownYear_) <= 0)) marks |= fmYear;
  if (areaHasOthers_ && (!c || minusOwn(c->Areas.value(place_), ownArea_) <= 0)) marks |= fmArea;
  return marks;
}

}  // namespace qbx::records
