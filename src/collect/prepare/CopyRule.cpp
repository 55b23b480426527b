/*
 * Picks the kept copy of an outing and words the rows of the others. KeptCopy first gives each
 * whole copy the newest time and the lowest index of the whole copies alike it. It then ranks the
 * whole copies by records, that group time, the group's first index and their own index.
 */
#include "collect/prepare/CopyRule.h"

#include <algorithm>

namespace qbx::collect {

std::optional<std::size_t> KeptCopy(const std::vector<TCopyFacts>& copies) {
  // Per whole copy, the group of copies alike it belongs to: its newest
  // time and its first copy (the copies come in the order of their paths).
  struct TGroup {
    qint64 Newest;
    std::size_t First;
  };
  const auto alike = [](const TCopyFacts& a, const TCopyFacts& b) {
    return a.Records == b.Records && a.Content == b.Content;
  };
  // Copies that are not whole keep {0, 0}, which the second loop never reads because it skips them
  // too.
  std::vector<TGroup> group(copies.size(), {0, 0});
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (!copies[i].Whole) continue;
    group[i] = {copies[i].Modified, i};
    for (std::size_t j = 0; j < copies.size(); ++j)
      if (copies[j].Whole && alike(copies[i], copies[j])) {
        group[i].Newest = std::max(group[i].Newest, copies[j].Modified);
        group[i].First = std::min(group[i].First, j);
      }
  }
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (!copies[i].Whole) continue;
    if (!best) {
      best = i;
      continue;
    }
    const TCopyFacts& c = copies[i];
    const TCopyFacts& b = copies[*best];
    const TGroup& cg = group[i];
    const TGroup& bg = group[*best];
    // Ahead: more records; a newer group; an earlier group; earlier in its group.
    if (c.Records != b.Records   ? c.Records > b.Records
        : cg.Newest != bg.Newest ? cg.Newest > bg.Newest
        : cg.First != bg.First   ? cg.First < bg.First
                                 : i < *best)
      best = i;
  }
  return best;
}

QString PassedOverText(const TCopyFacts& kept, const TCopyFacts& self) {
  const QString& name = kept.Display;
  // A copy that is not whole leads with its own fault. A whole copy with the kept one's digest is
  // called a duplicate before any records or times are compared.
  if (!self.Whole)
    return self.Fault +
           QStringLiteral(". Not collected: %1, a whole copy of this list, is collected instead.").arg(name);
  if (self.Content == kept.Content) return QStringLiteral("Duplicate of %1; counted once.").arg(name);
  if (kept.Records > self.Records)
    return QStringLiteral(
               "Not collected: %1, a copy of this list with more records (%2, this one %3), is collected "
               "instead.")
        .arg(name)
        .arg(kept.Records)
        .arg(self.Records);
  if (kept.Modified > self.Modified)
    return QStringLiteral("Not collected: %1, a newer copy of this list, is collected instead.").arg(name);
  return QStringLiteral(
             "Not collected: %1, a copy of this list with the same number of records, is collected "
             "instead.")
      .arg(name);
}

}  // namespace qbx::collect
