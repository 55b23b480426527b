/*
 * Orders species rows for the views, narrows a filter to one year, and looks names and positions
 * up in the catalogue, falling back to the key itself.
 */
#include "records/RecordTypes.h"

#include <algorithm>

namespace qbx::records {

void SortSpeciesRows(std::vector<TSpeciesRow>& rows, TSpeciesOrder order) {
  // Species the catalogue lacks after those it has, by key.
  const auto catalogueLess = [](const TSpeciesRow& a, const TSpeciesRow& b) {
    // Position 0 marks a key the catalogue lacks; such rows follow the known ones, then sort by
    // key with letter case ignored.
    const bool aKnown = a.Position > 0, bKnown = b.Position > 0;
    if (aKnown != bKnown) return aKnown;
    if (a.Position != b.Position) return a.Position < b.Position;
    return a.Key.toUpper() < b.Key.toUpper();
  };
  if (order == TSpeciesOrder::Catalogue) std::sort(rows.begin(), rows.end(), catalogueLess);
  else
    std::sort(rows.begin(), rows.end(), [&](const TSpeciesRow& a, const TSpeciesRow& b) {
      // ISO date strings compare as text in date order; rows of the same first date fall back to
      // catalogue order.
      if (a.FirstDate != b.FirstDate) return a.FirstDate < b.FirstDate;
      return catalogueLess(a, b);
    });
}

TRecordFilter WithinYear(const TRecordFilter& filter, int year) {
  TRecordFilter within = filter;
  const QDate first(year, 1, 1), last(year, 12, 31);
  // From 2019-06-01 with To open and year 2020 gives 2020-01-01 to 2020-12-31; a From after the
  // year is kept, leaving From after To, so nothing matches.
  if (!within.From.isValid() || within.From < first) within.From = first;
  if (!within.To.isValid() || within.To > last) within.To = last;
  return within;
}

QString TCatalogue::NameOf(const QString& key) const {
  const TSpeciesName* s = Names ? Names->Find(key) : nullptr;
  if (!s) return key;
  const QString& name = Afrikaans ? s->Afrikaans : s->English;
  // An empty name in the language shown falls back to the key.
  return name.isEmpty() ? key : name;
}

int TCatalogue::PositionOf(const QString& key) const {
  const TSpeciesName* s = Names ? Names->Find(key) : nullptr;
  return s ? s->Position : 0;
}

}  // namespace qbx::records
