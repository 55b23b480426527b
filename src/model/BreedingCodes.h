#pragma once
// The breeding codes a list records for a species, and the items the list's
// breeding column offers for them.

#include <QString>
#include <QtGlobal>
#include <iterator>

namespace qbx {

// The breeding-code items of column 7; an item's position is the code a list
// file stores. Files, the eBird record and the collector's workbook hold the
// items in English; the window's drop-down shows them in the member's
// language, translated in the context kBreedingContext. The blank item is
// not translated.
inline constexpr char kBreedingContext[] = "model";
inline constexpr const char* kBreedingItems[] = {
    " ",
    QT_TRANSLATE_NOOP("model", "1 = None"),
    QT_TRANSLATE_NOOP("model", "2 = Possibly"),
    QT_TRANSLATE_NOOP("model", "3 = Probably"),
    QT_TRANSLATE_NOOP("model", "4 = Confirmed"),
    QT_TRANSLATE_NOOP("model", "5 = In past"),
};
inline constexpr int kBreedingItemCount = int(std::size(kBreedingItems));
// The item of a code from 1 to 5 in English, and the empty text for any other.
QString BreedingItemText(int code);
// The item at a position of the drop-down (0 to 5), in the language the
// program shows.
QString ShownBreedingItem(int position);

// Field 5 for a breeding-code cell: its first character when that is a
// digit, nothing for an empty cell, a blank for any other text (the blank
// item among them), so that every code written reads back.
QString BreedingCodeOf(const QString& cellText);

}  // namespace qbx
