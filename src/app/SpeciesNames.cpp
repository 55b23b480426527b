#include "app/SpeciesNames.h"

#include <array>

#include "platform/TextFile.h"

namespace qbx {
namespace {

QChar CatalogueSeparator(QStringView caption) {
  QChar best = u',';
  qsizetype most = 0;
  for (char16_t c : std::array<char16_t, 5>{u',', u';', u'#', u'\t', u'|'}) {
    const qsizetype n = caption.count(QChar(c));
    if (n > most) {
      most = n;
      best = QChar(c);
    }
  }
  return best;
}

// A field without its surrounding quotes, doubled quotes made single.
QString Unquoted(QStringView field) {
  if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"') {
    QString inner = field.sliced(1, field.size() - 2).toString();
    return inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return field.toString();
}

}  // namespace

TSpeciesNames TSpeciesNames::Read(const QString& path) { return FromLines(ReadTextLines(path)); }

TSpeciesNames TSpeciesNames::FromLines(const QStringList& lines) {
  TSpeciesNames names;
  if (lines.isEmpty()) return names;
  const QChar sep = CatalogueSeparator(lines.front());
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QStringView> fields = QStringView(lines[i]).split(sep);
    if (fields.size() < 4) continue;
    TSpeciesName s{Unquoted(fields[3]).trimmed(), Unquoted(fields[0]), Unquoted(fields[1]), int(i)};
    if (s.Key.isEmpty()) continue;
    const QString folded = s.Key.toUpper();
    if (names.byKey_.contains(folded)) continue;
    names.byKey_.insert(folded, int(names.species_.size()));
    names.species_.push_back(std::move(s));
  }
  return names;
}

const TSpeciesName* TSpeciesNames::Find(QStringView key) const {
  const auto it = byKey_.constFind(key.toString().toUpper());
  return it == byKey_.constEnd() ? nullptr : &species_[std::size_t(*it)];
}

}  // namespace qbx
