#include "model/EbirdRecord.h"

#include "platform/TextFile.h"

namespace qbx {
namespace {

bool IsCount(QStringView text) {
  if (text.isEmpty() || text.size() > 9) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return text.toInt() > 0;
}

// What the observer wrote beside the tick that eBird has no column for.
QString SpeciesComments(const TListEntry& e) {
  QStringList parts;
  if (e.Sighting == siHeard) parts << QStringLiteral("Heard");
  // A number that is not a plain count ("ca 20", "3+4") is sent as "X";
  // it is kept here rather than lost.
  if (!e.No.isEmpty() && !IsCount(e.No)) parts << QStringLiteral("No: ") + e.No;
  if (const QString item = BreedingItemText(e.BreedingIndex); !item.isEmpty())
    parts << QStringLiteral("Breeding: ") + item;
  if (e.Notes && !e.Notes->isEmpty()) parts << *e.Notes;
  return parts.join(QStringLiteral("; "));
}

}  // namespace

TEbirdSettings TEbirdSettings::FromLines(const QStringList& lines) {
  TEbirdSettings s;
  const QString country = ValueOfKey(lines, u"Country").trimmed();
  if (!country.isEmpty()) s.Country = country;
  s.Province = ValueOfKey(lines, u"Province").trimmed();
  return s;
}

std::optional<int> EbirdTime(QStringView text) {
  text = text.trimmed();
  const qsizetype colon = text.indexOf(u':');
  if (colon < 1 || colon > 2 || text.size() - colon - 1 < 1 || text.size() - colon - 1 > 2) return std::nullopt;
  bool okH = false, okM = false;
  const int h = text.first(colon).toInt(&okH);
  const int m = text.sliced(colon + 1).toInt(&okM);
  if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
  for (QChar c : text)
    if (c != u':' && (c < u'0' || c > u'9')) return std::nullopt;
  if (h == 0 && m == 0) return std::nullopt;
  return h * 60 + m;
}

std::optional<int> DurationMinutes(QStringView start, QStringView stop) {
  const std::optional<int> a = EbirdTime(start), b = EbirdTime(stop);
  if (!a || !b) return std::nullopt;
  return *b >= *a ? *b - *a : *b + 24 * 60 - *a;
}

QString CsvField(const QString& value) {
  QString v = value;
  for (QChar& c : v)
    if (c == u'\r' || c == u'\n') c = u' ';
  const bool quote =
      v.contains(u',') || v.contains(u'"') || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
  if (!quote) return v;
  return u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QStringList EbirdRecordRows(const TListFile& list, const QDate& date,
                            const std::function<QString(const QString& key)>& englishName,
                            const TEbirdSettings& settings) {
  const std::optional<int> start = EbirdTime(list.Start);
  // A list knows where and when, and from its times how long, but never how
  // far the observer went or whether they stood still. eBird's record format
  // takes such a list only as "Historical": "Traveling" must carry a
  // distance, "Stationary" claims one spot, and "Incidental" says birding
  // was not the purpose, whereas a list is a deliberate outing on which the
  // member ticked every species recorded. A start equal to the stop gives no
  // length, and eBird wants none rather than zero minutes.
  std::optional<int> duration = DurationMinutes(list.Start, list.Stop);
  if (duration == 0) duration.reset();
  const QString startText =
      start ? QStringLiteral("%1:%2").arg(*start / 60, 2, 10, QChar(u'0')).arg(*start % 60, 2, 10, QChar(u'0'))
            : QString();
  const QString observer = list.Observer.trimmed();

  QStringList rows;
  rows.reserve(qsizetype(list.Entries.size()));
  for (const TListEntry& e : list.Entries) {
    const QStringList fields{
        englishName(e.Key),
        QString(),  // genus and species: the English name is enough
        QString(),           IsCount(e.No) ? QString::number(e.No.toInt()) : QStringLiteral("X"),
        SpeciesComments(e),  list.Area,
        QString(),  // latitude and longitude: a named location instead
        QString(),           date.toString(QStringLiteral("MM/dd/yyyy")),
        startText,           settings.Province,
        settings.Country,    QStringLiteral("Historical"),
        QStringLiteral("1"), duration ? QString::number(*duration) : QString(),
        QStringLiteral("Y"), QString(),
        QString(),           observer.isEmpty() ? QString() : QStringLiteral("Observer: ") + observer,
    };
    QStringList quoted;
    for (const QString& f : fields) quoted << CsvField(f);
    rows << quoted.join(u',');
  }
  return rows;
}

QByteArray EbirdRecordBytes(const QStringList& rows) { return EncodeLines(rows); }

}  // namespace qbx
