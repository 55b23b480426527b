#include "model/BreedingCodes.h"

namespace qbx {

QString BreedingItemText(int code) {
  return code >= 1 && code <= 5 ? QString::fromLatin1(kBreedingItems[code]) : QString();
}

QString BreedingCodeOf(const QString& cellText) {
  if (cellText.isEmpty()) return {};
  const QChar first = cellText.front();
  return first >= u'0' && first <= u'9' ? QString(first) : QStringLiteral(" ");
}

}  // namespace qbx
