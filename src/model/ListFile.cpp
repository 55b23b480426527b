#include "model/ListFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "platform/Errors.h"
#include "platform/Sha256.h"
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
  const auto breaks = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; };
  // Most values hold none: those are not copied.
  if (std::none_of(value.cbegin(), value.cend(), breaks)) return value;
  for (QChar& c : value)
    if (breaks(c)) c = u' ';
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
      case u'\\':
      case u'/':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|': return false;
      default: break;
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
  const bool plain =
      !v.contains(u',') && !v.contains(u'"') && (v.isEmpty() || (!IsBlank(v.front()) && !IsBlank(v.back())));
  if (plain) return v;
  return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString DetailLine(const TListEntry& e) {
  QString line;
  const int written = WrittenFields(e);
  for (int k = 0; k < written; ++k) {
    const TRowField& field = kRowFields[std::size_t(k)];
    if (k > 0) line += u',';
    line += field.Quoted ? ListField(field.Text(e)) : field.Text(e);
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

namespace {

TListError MissingFieldFault(int line, qsizetype fields) {
  return {line,
          QCoreApplication::translate("model", "List index out of bounds (%1)").arg(fields),
          TListFaultKind::MissingField,
          int(fields),
          {}};
}

}  // namespace

std::optional<TListError> ReadDetail(const QStringList& fields, int line, TListEntry& e) {
  if (fields.size() < kNeededDetailFields) return MissingFieldFault(line, fields.size());
  e.Line = line;
  const qsizetype n = std::min<qsizetype>(fields.size(), kDetailFields);
  for (qsizetype k = 0; k < n; ++k) {
    QString text = fields[k];  // shared, not copied
    if (!kRowFields[std::size_t(k)].Read(e, {text, &text}))
      return TListError{line, QCoreApplication::translate("model", "'%1' is not a valid integer value").arg(fields[k]),
                        TListFaultKind::BadField, int(k), fields[k]};
  }
  return std::nullopt;
}

TListEntry ReadDetailLeniently(const QStringList& fields, int line) {
  TListEntry e;
  e.Line = line;
  const qsizetype n = std::min<qsizetype>(fields.size(), kDetailFields);
  for (qsizetype k = 0; k < n; ++k) {
    const TRowField& field = kRowFields[std::size_t(k)];
    QString text = fields[k];
    if (!field.Read(e, {text, &text})) field.Read(e, {});
  }
  return e;
}

TListEntry DecodeDetail(const QStringList& fields, int line) {
  TListEntry e;
  if (const std::optional<TListError> fault = ReadDetail(fields, line, e)) {
    if (fault->Kind == TListFaultKind::MissingField) throw EListError(fault->Message);
    throw EConvertError(fault->Message);
  }
  return e;
}

TListReadResult ReadListFile(const QStringList& lines, QChar dateSeparator) {
  TListReadResult result;
  auto fail = [&](TListError fault) {
    result.Error = std::move(fault);
    return result;
  };

  result.List = ReadListHeader(lines);
  if (result.List.Type != kListType)
    return fail({LineOfKey(lines, u"Type"),
                 QCoreApplication::translate("model", "The list is not of Type \"QBX1\""),
                 TListFaultKind::NotAList,
                 -1,
                 {}});
  if (!ReadListDate(result.List.Date, dateSeparator))
    return fail({LineOfKey(lines, u"Date"), InvalidDateMessage(result.List.Date), TListFaultKind::BadDate, -1, {}});
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    const int line = int(i) + 1;
    TListEntry e;
    if (std::optional<TListError> fault = ReadDetail(SplitListFields(lines[i]), line, e)) {
      if (fault->Kind == TListFaultKind::MissingField && lines[i].trimmed().isEmpty())
        fault->Kind = TListFaultKind::EmptyLine;
      return fail(std::move(*fault));
    }
    result.List.Entries.push_back(std::move(e));
  }
  return result;
}

// --- The collector's quick ways through a list file: the plain list read in
// one pass, and the digest of its species lines made without writing them
// out as strings first. Both must give what the full ways give. ---

namespace {

// The fields of a species line, split as SplitListFields splits them. A
// field without quotes is a piece of the line; a quoted one is made afresh,
// as SplitListFields makes it (an empty one stays a null string, as there).
// Fields past the last declared one are counted, not kept.
class TLineFields {
 public:
  // The number of fields on the line.
  std::size_t Split(QStringView line);
  TFieldText operator[](std::size_t k) { return {fields_[k], isQuoted_[k] ? &quoted_[k] : nullptr}; }

 private:
  std::array<QStringView, kDetailFields> fields_;
  std::array<QString, kDetailFields> quoted_;
  std::array<bool, kDetailFields> isQuoted_{};
};

std::size_t TLineFields::Split(QStringView line) {
  std::size_t count = 0;
  qsizetype i = 0;
  const qsizetype len = line.size();
  while (i < len && IsBlank(line[i])) ++i;
  while (i < len) {
    const bool keep = count < fields_.size();
    if (line[i] == u'"') {
      ++i;
      QString field;
      qsizetype from = i;
      while (i < len) {
        if (line[i] == u'"') {
          if (i + 1 < len && line[i + 1] == u'"') {  // a doubled quote stands for one
            field += line.sliced(from, i + 1 - from);
            i += 2;
            from = i;
            continue;
          }
          break;
        }
        ++i;
      }
      field += line.sliced(from, i - from);
      if (i < len) ++i;  // the closing quote
      const qsizetype start = i;
      while (i < len && line[i] != u',') ++i;
      field += Trimmed(line.sliced(start, i - start));
      if (keep) {
        quoted_[count] = std::move(field);
        fields_[count] = quoted_[count];
        isQuoted_[count] = true;
      }
    } else {
      const qsizetype start = i;
      while (i < len && line[i] != u',') ++i;
      if (keep) {
        fields_[count] = Trimmed(line.sliced(start, i - start));
        isQuoted_[count] = false;
      }
    }
    ++count;
    if (i >= len) break;
    ++i;  // the comma
    while (i < len && IsBlank(line[i])) ++i;
  }
  return count;
}

// A field of a species line in UTF-8, as ListField (quoted) or as it is
// written: most fields are short ASCII that needs nothing done to it, and
// go in as they are; the rest go the long way.
void AppendLineField(QByteArray& out, const QString& value, bool quoted) {
  const char16_t* p = QStringView(value).utf16();
  const qsizetype n = value.size();
  // Printable ASCII is written here, quoted as ListField quotes it (it
  // has no line break for OneLine to take out); the rest through ListField.
  bool printable = true, plain = true;
  for (qsizetype i = 0; i < n && printable; ++i) {
    const char16_t c = p[i];
    printable = c >= 0x20 && c < 0x80;
    if (c == u',' || c == u'"') plain = false;
  }
  if (!printable) {
    out += (quoted ? ListField(value) : value).toUtf8();
    return;
  }
  // A blank at either end is quoted.
  if (!quoted || (plain && (n == 0 || (p[0] != u' ' && p[n - 1] != u' ')))) {
    const qsizetype at = out.size();
    out.resize(at + n);
    for (qsizetype i = 0; i < n; ++i) out[at + i] = char(p[i]);
    return;
  }
  out += '"';
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] == u'"') out += '"';
    out += char(p[i]);
  }
  out += '"';
}

}  // namespace

std::optional<int> ListCountValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 7) return std::nullopt;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  return t.toInt();
}

std::optional<TListReadResult> ReadPlainList(const QByteArray& bytes) {
  // What sets a list apart from the plain one read here: a character
  // outside ASCII (decoded as UTF-8 or Windows-1252), a NUL (which ends the
  // text), the last line without its line end.
  const qsizetype n = bytes.size();
  if (n == 0 || (bytes.back() != '\n' && bytes.back() != '\r')) return std::nullopt;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return std::nullopt;
  // ASCII reads the same in either encoding.
  const QString text = QString::fromLatin1(bytes);
  const QStringView all(text);

  // The lines, as SplitLines cuts them: at CR, LF or CR LF.
  auto nextLine = [&](qsizetype& at) {
    const qsizetype start = at;
    while (at < n && all[at] != u'\r' && all[at] != u'\n') ++at;
    const QStringView line = all.sliced(start, at - start);
    if (at < n && all[at] == u'\r' && at + 1 < n && all[at + 1] == u'\n') ++at;
    ++at;
    return line;
  };
  qsizetype at = 0;
  QStringList header;
  header.reserve(kListHeaderLines);
  while (header.size() < kListHeaderLines && at < n) header << nextLine(at).toString();
  if (header.size() < kListHeaderLines) return std::nullopt;

  TListReadResult read;
  // A header value is the first line of the file with its key: with no
  // '=' after the header, that is one of the header's lines.
  if (all.sliced(at).contains(u'=')) return std::nullopt;
  read.List = ReadListHeader(header);
  if (read.List.Type != kListType || !ReadListDate(read.List.Date, u'/')) return std::nullopt;
  read.List.Entries.reserve(std::size_t(std::count(bytes.cbegin() + at, bytes.cend(), '\n')));

  // The species lines, read field by field as ReadDetail reads them.
  int lineNo = kListHeaderLines;
  TLineFields fields;
  while (at < n) {
    const std::size_t count = fields.Split(nextLine(at));
    ++lineNo;
    if (count < std::size_t(kNeededDetailFields)) return std::nullopt;
    TListEntry e;
    e.Line = lineNo;
    for (std::size_t k = 0; k < std::min<std::size_t>(count, kDetailFields); ++k)
      if (!kRowFields[k].Read(e, fields[k])) return std::nullopt;
    read.List.Entries.push_back(std::move(e));
  }
  // What the collector finds wrong with a list read whole: nothing here
  // but a list shorter than its Count says, which is left to the full
  // reading.
  const int holds = lineNo - kListHeaderLines;
  if (const std::optional<int> count = ListCountValue(read.List.Count); count && *count > holds) return std::nullopt;
  if (QByteArrayView(bytes).trimmed().isEmpty()) return std::nullopt;
  return read;
}

QByteArray ContentDigest(const TListFile& list) {
  // The species lines as a list file holds them (DetailLine), one after
  // another in UTF-8, digested at once: the same digest as line by line,
  // for a fraction of the work.
  QByteArray lines;
  lines.reserve(qsizetype(list.Entries.size()) * 32);
  for (const TListEntry& e : list.Entries) {
    const int written = WrittenFields(e);
    for (int k = 0; k < written; ++k) {
      const TRowField& field = kRowFields[std::size_t(k)];
      if (k > 0) lines += ',';
      AppendLineField(lines, field.Text(e), field.Quoted);
    }
    lines += '\n';
  }
  return Sha256(lines);
}

}  // namespace qbx
