/*
 * Maps breeding codes to their drop-down items, and cell texts back to the one-character code a
 * list file stores.
 */
#include "model/BreedingCodes.h"

#include <QCoreApplication>

namespace qbx {

QString BreedingItemText(int code) {
  return code >= 1 && code <= 5 ? QString::fromLatin1(kBreedingItems[code]) : QString();
}

QString ShownBreedingItem(int position) {
  if (position < 0 || position >= kBreedingItemCount) return {};
  return position == 0 ? QString::fromLatin1(kBreedingItems[0])
                       : QCoreApplication::translate(kBreedingContext, kBreedingItems[position]);
}

QString BreedingCodeOf(const QString& cellText) {
  if (cellText.isEmpty()) return {};
  const QChar first = cellText.front();
  // For example, "3 = Probably" gives "3" and the blank item gives a blank.
  return first >= u'0' && first <= u'9' ? QString(first) : QStringLiteral(" ");
}

}  // namespace qbx
