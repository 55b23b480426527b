#include "collect/prepare/CopyRule.h"

namespace qbx::collect {

std::optional<std::size_t> KeptCopy(const std::vector<TCopyFacts>& copies) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const TCopyFacts& c = copies[i];
    if (!c.Whole) continue;
    const TCopyFacts* b = best ? &copies[*best] : nullptr;
    if (!b || c.Records > b->Records || (c.Records == b->Records && c.Content != b->Content && c.Modified > b->Modified))
      best = i;
  }
  return best;
}

QString PassedOverText(const TCopyFacts& kept, const TCopyFacts& self) {
  const QString& name = kept.Display;
  if (!self.Whole)
    return self.Fault + QStringLiteral(". Not collected: %1, a whole copy of this list, is collected instead.").arg(name);
  if (self.Content == kept.Content) return QStringLiteral("Duplicate of %1; counted once.").arg(name);
  if (kept.Records > self.Records)
    return QStringLiteral("Not collected: %1, a copy of this list with more records (%2, this one %3), is collected "
                          "instead.")
        .arg(name).arg(kept.Records).arg(self.Records);
  if (kept.Modified > self.Modified)
    return QStringLiteral("Not collected: %1, a newer copy of this list, is collected instead.").arg(name);
  return QStringLiteral("Not collected: %1, a copy of this list with the same number of records, is collected "
                        "instead.")
      .arg(name);
}

}  // namespace qbx::collect
