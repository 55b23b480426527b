#include "app/SpeciesNames.h"

#include <array>
#include <vector>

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

// The fields of one catalogue line, read as the window's catalogue reader
// reads them: a field that begins with a quote runs to its closing quote,
// may hold the separator, and has each doubled quote inside it made single;
// text between a closing quote and the next separator is passed over. A
// field whose quote is never closed is plain text up to the separator,
// without the quote, so that nothing of the line is lost.
std::vector<QString> SplitFields(QStringView line, QChar sep) {
  std::vector<QString> fields;
  qsizetype i = 0;
  const qsizetype n = line.size();
  for (;;) {
    QString field;
    qsizetype next = -1;  // where the separator after the field is
    bool closed = false;
    if (i < n && line[i] == u'"') {
      for (qsizetype j = i + 1; j < n; ++j) {
        if (line[j] != u'"') {
          field += line[j];
        } else if (j + 1 < n && line[j + 1] == u'"') {
          field += u'"';
          ++j;
        } else {
          closed = true;
          next = line.indexOf(sep, j + 1);
          break;
        }
      }
      if (!closed) {
        next = line.indexOf(sep, i + 1);
        field = line.sliced(i + 1, (next < 0 ? n : next) - i - 1).toString();
      }
    } else {
      next = line.indexOf(sep, i);
      field = line.sliced(i, (next < 0 ? n : next) - i).toString();
    }
    fields.push_back(std::move(field));
    if (next < 0) return fields;
    i = next + 1;
  }
}

}  // namespace

TSpeciesNames TSpeciesNames::Read(const QString& path) { return FromLines(ReadTextLines(path)); }

TSpeciesNames TSpeciesNames::FromLines(const QStringList& lines) {
  TSpeciesNames names;
  if (lines.isEmpty()) return names;
  const QChar sep = CatalogueSeparator(lines.front());
  for (qsizetype i = 1; i < lines.size(); ++i) {
    std::vector<QString> fields = SplitFields(lines[i], sep);
    if (fields.size() < 4) continue;
    TSpeciesName s{fields[3].trimmed(), std::move(fields[0]), std::move(fields[1]), int(i)};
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
