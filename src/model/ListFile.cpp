#include "model/ListFile.h"

#include <QCoreApplication>
#include <array>

#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace qbx {
namespace {

bool IsBlank(QChar c) { return c.unicode() <= 32; }

QStringView Trimmed(QStringView s) {
  while (!s.isEmpty() && IsBlank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && IsBlank(s.back())) s.chop(1);
  return s;
}

// A line-based file cannot keep a line break or a NUL (which ends the text
// on reading) inside a value.
QString OneLine(QString value) {
  for (QChar& c : value)
    if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
  return value;
}

bool AllDigits(QStringView s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return !s.isEmpty();
}

}  // namespace

QString ListFileName(const QDate& date, const QString& area) {
  return date.toString(QStringLiteral("ddMMyyyy ")) + area + QStringLiteral(".lst");
}

bool IsValidListFileName(const QString& name) {
  for (QChar c : name) {
    if (c.unicode() < 32) return false;
    switch (c.unicode()) {
      case u'\\': case u'/': case u':': case u'*': case u'?':
      case u'"': case u'<': case u'>': case u'|':
        return false;
      default:
        break;
    }
  }
  return true;
}

QString ListDateText(const QDate& date, QChar separator) {
  return date.toString(QStringLiteral("dd")) + separator + date.toString(QStringLiteral("MM")) + separator +
         date.toString(QStringLiteral("yyyy"));
}

std::optional<QDate> ReadListDate(QStringView text, QChar separator) {
  text = Trimmed(text);
  QChar sep;
  for (QChar c : text) {
    if (c == separator || c == u'/' || c == u'-' || c == u'.' || c == u' ') {
      sep = c;
      break;
    }
  }
  if (sep.isNull()) return std::nullopt;
  const QList<QStringView> parts = text.split(sep);
  if (parts.size() != 3) return std::nullopt;
  const QStringView day = parts[0], month = parts[1], year = parts[2];
  if (!AllDigits(day) || !AllDigits(month) || !AllDigits(year)) return std::nullopt;
  if (day.size() > 2 || month.size() > 2 || year.size() > 4) return std::nullopt;
  int y = year.toInt();
  if (year.size() <= 2) {
    const int thisYear = QDate::currentDate().year();
    y += thisYear / 100 * 100;
    if (y > thisYear + 50) y -= 100;
    else if (y <= thisYear - 50) y += 100;
  }
  const QDate date(y, month.toInt(), day.toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString InvalidDateMessage(const QString& text) {
  return QCoreApplication::translate("model", "'%1' is not a valid date").arg(text);
}

QString ListField(const QString& value) {
  const QString v = OneLine(value);
  const bool plain = !v.contains(u',') && !v.contains(u'"') &&
                     (v.isEmpty() || (!IsBlank(v.front()) && !IsBlank(v.back())));
  if (plain) return v;
  return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString DetailLine(const TListEntry& e) {
  std::array<QString, kDetailFields> fields;
  fields[dfKey] = ListField(e.Key);
  fields[dfSighting] = SightingLetter(e.Sighting).toString();
  fields[dfNo] = ListField(e.No);
  fields[dfCount] = ListField(e.Count);
  // Written as it stands: a blank code is the blank item, and reads back so
  // only unquoted.
  fields[dfBreeding] = e.Breeding;
  fields[dfNotes] = ListField(e.Notes.value_or(QString()));
  QString line;
  for (const QString& field : fields) {
    if (&field != &fields.front()) line += u',';
    line += field;
  }
  return line;
}

QStringList ListFileLines(const TListFile& list) {
  QStringList lines;
  lines.reserve(kListHeaderLines + qsizetype(list.Entries.size()) + list.Carried.size());
  lines << QStringLiteral("Type=") + OneLine(list.Type) << QStringLiteral("Observer=") + OneLine(list.Observer)
        << QStringLiteral("Area=") + OneLine(list.Area) << QStringLiteral("Date=") + OneLine(list.Date)
        << QStringLiteral("Start=") + OneLine(list.Start) << QStringLiteral("Stop=") + OneLine(list.Stop)
        << QStringLiteral("Count=") + OneLine(list.Count);
  for (const TListEntry& e : list.Entries) lines << (e.Source.isEmpty() ? DetailLine(e) : OneLine(e.Source));
  for (const QString& line : list.Carried) lines << OneLine(line);
  return lines;
}

QStringList SplitListFields(QStringView line, QList<bool>* blankOnly) {
  QStringList fields;
  if (blankOnly) blankOnly->clear();
  const qsizetype n = line.size();
  qsizetype i = 0;
  qsizetype fieldStart = 0;  // where the field's text begins, blanks included
  auto skipBlanks = [&] {
    fieldStart = i;
    while (i < n && IsBlank(line[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    QString field;
    bool blanks = false;
    if (line[i] == u'"') {
      ++i;
      while (i < n) {
        if (line[i] == u'"') {
          if (i + 1 < n && line[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // Text between the closing quote and the comma is kept with the
      // field rather than dropped.
      const qsizetype start = i;
      while (i < n && line[i] != u',') ++i;
      field += Trimmed(line.sliced(start, i - start));
    } else {
      const qsizetype start = i;
      while (i < n && line[i] != u',') ++i;
      field = Trimmed(line.sliced(start, i - start)).toString();
      blanks = field.isEmpty() && i > fieldStart;
    }
    fields << field;
    if (blankOnly) *blankOnly << blanks;
    if (i >= n) break;
    ++i;  // the comma
    skipBlanks();
  }
  return fields;
}

int LineOfKey(const QStringList& lines, QStringView key) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(u'=');
    if (eq >= 0 && QStringView(lines[i]).first(eq).compare(key, Qt::CaseInsensitive) == 0) return int(i) + 1;
  }
  return 1;
}

TListFile ReadListHeader(const QStringList& lines) {
  TListFile list;
  list.Type = ValueOfKey(lines, u"Type");
  list.Observer = ValueOfKey(lines, u"Observer");
  list.Area = ValueOfKey(lines, u"Area");
  list.Date = ValueOfKey(lines, u"Date");
  list.Start = ValueOfKey(lines, u"Start");
  list.Stop = ValueOfKey(lines, u"Stop");
  list.Count = ValueOfKey(lines, u"Count");
  return list;
}

TListEntry DecodeDetail(const QStringList& fields, int line) {
  if (fields.size() < kNeededDetailFields)
    throw EListError(QCoreApplication::translate("model", "List index out of bounds (%1)").arg(fields.size()));
  TListEntry e;
  e.Line = line;
  e.Key = fields[dfKey];
  e.Sighting = SightingOf(fields[dfSighting]);
  e.No = fields[dfNo];
  e.Count = fields[dfCount];
  e.Breeding = fields[dfBreeding];
  if (!e.Breeding.isEmpty()) {
    bool ok = false;
    e.BreedingIndex = e.Breeding.toInt(&ok);
    if (!ok) throw EConvertError(QCoreApplication::translate("model", "'%1' is not a valid integer value").arg(e.Breeding));
  }
  if (fields.size() > dfNotes) e.Notes = fields[dfNotes];
  return e;
}

TListReadResult ReadListFile(const QStringList& lines, QChar dateSeparator) {
  TListReadResult result;
  auto fail = [&](int line, const QString& message) {
    result.Error = TListError{line, message};
    return result;
  };

  result.List = ReadListHeader(lines);
  if (result.List.Type != kListType)
    return fail(LineOfKey(lines, u"Type"), QCoreApplication::translate("model", "The list is not of Type \"QBX1\""));
  if (!ReadListDate(result.List.Date, dateSeparator))
    return fail(LineOfKey(lines, u"Date"), InvalidDateMessage(result.List.Date));
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    const int line = int(i) + 1;
    try {
      result.List.Entries.push_back(DecodeDetail(SplitListFields(lines[i]), line));
    } catch (const EQbxError& e) {
      return fail(line, e.Message());
    }
  }
  return result;
}

}  // namespace qbx
