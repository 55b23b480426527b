#include "model/SpeciesRow.h"

namespace qbx {

// The table is read by position: a field's place is its index.
static_assert([] {
  for (std::size_t k = 0; k < kRowFields.size(); ++k)
    if (kRowFields[k].Place != int(k) || kRowFields[k].JournalPlace != int(k)) return false;
  return true;
}());

int WrittenFields(const TListEntry& entry) {
  int n = kDetailFields;
  while (n > kAlwaysWrittenFields && kRowFields[std::size_t(n - 1)].Text(entry).isEmpty()) --n;
  return n;
}

int WrittenJournalFields(const TJournalRow& row) {
  static const TJournalRow fresh;
  int n = kDetailFields;
  while (n > kAlwaysWrittenFields &&
         kRowFields[std::size_t(n - 1)].JournalText(row) == kRowFields[std::size_t(n - 1)].JournalText(fresh))
    --n;
  return n;
}

bool TJournalRow::Empty() const {
  // As a row of a fresh list is, whatever its key.
  static const TJournalRow fresh;
  for (const TRowField& field : kRowFields)
    if (field.Place != dfKey && field.JournalText(*this) != field.JournalText(fresh)) return false;
  return true;
}

}  // namespace qbx
