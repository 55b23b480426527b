#pragma once
// The breeding codes a list records for a species, and the items the list's
// breeding column offers for them.

#include <QString>

namespace qbx {

// The breeding-code items of column 7; an item's position is the code a list
// file stores. BreedingItemText gives the item of a code from 1 to 5, and the
// empty text for any other.
inline constexpr const char* kBreedingItems[] = {" ", "1 = None", "2 = Possibly", "3 = Probably", "4 = Confirmed",
                                                 "5 = In past"};
QString BreedingItemText(int code);

// Field 5 for a breeding-code cell: its first character when that is a
// digit, nothing for an empty cell, a blank for any other text (the blank
// item among them), so that every code written reads back.
QString BreedingCodeOf(const QString& cellText);

}  // namespace qbx
