/*
 * Tallies each species over the collected lists, keyed by the FoldedKey of its counted key so that
 * keys differing only in that folding share one tally. Add and Count update a tally's list count,
 * date range, highest breeding code and sum of whole counts. Ordered lists them by catalogue
 * position, then by key.
 */
#include "collect/prepare/SpeciesSummary.h"

#include <algorithm>

#include "model/SpeciesKey.h"

namespace qbx::collect {

qint64 WholeCount(QStringView text) {
  // Twelve digits are more birds than there are; a longer run is not a count
  // and must not overflow the sum.
  if (text.isEmpty() || text.size() > 12) return -1;
  qint64 n = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

void TSpeciesSummary::Add(int listNo, const QDate& date, const TListEntry& entry, const QString& counted) {
  Count(tallies_[FoldedKey(counted)], listNo, date, entry, counted);
}

void TSpeciesSummary::Count(TSpeciesTally& t, int listNo, const QDate& date, const TListEntry& entry,
                            const QString& counted) {
  if (t.Key.isEmpty()) t.Key = counted;
  // A list bumps Lists once only while its records come one after another, since only the last
  // list number is kept.
  if (t.LastList != listNo) {
    t.LastList = listNo;
    ++t.Lists;
  }
  if (!t.First.isValid() || date < t.First) t.First = date;
  if (!t.Last.isValid() || date > t.Last) t.Last = date;
  // Codes outside 1 to 5 are ignored.
  if (entry.BreedingIndex >= 1 && entry.BreedingIndex <= 5)
    t.HighestBreeding = std::max(t.HighestBreeding, entry.BreedingIndex);
  if (const qint64 n = WholeCount(entry.No); n >= 0) {
    t.Sum += n;
    t.Counted = true;
  }
}

void TSpeciesSummary::Put(const TSpeciesTally& tally) { tallies_.insert(FoldedKey(tally.Key), tally); }

std::vector<const TSpeciesTally*> TSpeciesSummary::Ordered(const TSpeciesNames& names) const {
  std::vector<const TSpeciesTally*> out;
  out.reserve(std::size_t(tallies_.size()));
  for (const TSpeciesTally& t : tallies_) out.push_back(&t);
  auto position = [&](const TSpeciesTally* t) {
    const TSpeciesName* s = names.Find(t->Key);
    return s ? s->Position : std::numeric_limits<int>::max();
  };
  auto byKey = [](const QString& a, const QString& b) {
    const qint64 na = WholeCount(a), nb = WholeCount(b);
    if (na >= 0 && nb >= 0 && na != nb) return na < nb;
    // Keys "12", "9" and "ab" outside the catalogue sort as "9", "12", "ab": numbers by value,
    // then the rest as strings.
    if ((na >= 0) != (nb >= 0)) return na >= 0;  // numbers before other keys
    return a < b;
  };
  std::sort(out.begin(), out.end(), [&](const TSpeciesTally* a, const TSpeciesTally* b) {
    const int pa = position(a), pb = position(b);
    if (pa != pb) return pa < pb;
    return byKey(a->Key, b->Key);
  });
  return out;
}

}  // namespace qbx::collect
