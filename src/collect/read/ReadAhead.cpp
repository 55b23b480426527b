#include "collect/read/ReadAhead.h"

#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "collect/read/FileRead.h"
#include "collect/sheets/Rows.h"
#include "platform/TextFile.h"

namespace qbx::collect {
namespace {

const QString kDateForm = QStringLiteral("a list's date is day/month/year, such as 07/12/2026");

// The digits of a Count value, as a number; nothing for other text.
std::optional<int> CountValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 7) return std::nullopt;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  return t.toInt();
}

// The bytes of the header's lines and the line ends after them: decoded and
// split, they give the same first lines as the whole file does, since the
// text is decoded a line at a time where it is not UTF-8 throughout, and
// lines are split at CR, LF or CR LF. The whole, when it holds fewer line
// ends than the header has lines.
QByteArray HeaderBytes(const QByteArray& bytes) {
  const qsizetype n = bytes.size();
  int breaks = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
    if (++breaks == kListHeaderLines) {
      qsizetype end = i + 1;
      while (end < n && (bytes[end] == '\r' || bytes[end] == '\n')) ++end;
      return bytes.first(end);
    }
  }
  return bytes;
}

bool IsBlank(char16_t c) { return c <= 32; }

QStringView Trimmed(QStringView s) {
  while (!s.isEmpty() && IsBlank(s.front().unicode())) s = s.sliced(1);
  while (!s.isEmpty() && IsBlank(s.back().unicode())) s.chop(1);
  return s;
}

}  // namespace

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

  // The species lines, split as SplitListFields splits them, and read as
  // DecodeDetail reads the fields. A field without quotes is a piece of the
  // line; a quoted one is made afresh, as SplitListFields makes it (an
  // empty one stays a null string, as there).
  int lineNo = kListHeaderLines;
  std::array<QStringView, kDetailFields> fields;
  std::array<QString, kDetailFields> quoted;
  std::array<bool, kDetailFields> isQuoted{};
  auto take = [&](std::size_t k) { return isQuoted[k] ? quoted[k] : fields[k].toString(); };
  while (at < n) {
    const QStringView line = nextLine(at);
    ++lineNo;
    std::size_t count = 0;
    qsizetype i = 0;
    const qsizetype len = line.size();
    while (i < len && IsBlank(line[i].unicode())) ++i;
    while (i < len) {
      const bool keep = count < fields.size();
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
          quoted[count] = std::move(field);
          fields[count] = quoted[count];
          isQuoted[count] = true;
        }
      } else {
        const qsizetype start = i;
        while (i < len && line[i] != u',') ++i;
        if (keep) {
          fields[count] = Trimmed(line.sliced(start, i - start));
          isQuoted[count] = false;
        }
      }
      ++count;
      if (i >= len) break;
      ++i;  // the comma
      while (i < len && IsBlank(line[i].unicode())) ++i;
    }
    if (count < kNeededDetailFields) return std::nullopt;
    TListEntry e;
    e.Line = lineNo;
    e.Key = take(dfKey);
    e.Sighting = SightingOf(fields[dfSighting]);
    e.No = take(dfNo);
    e.Count = take(dfCount);
    e.Breeding = take(dfBreeding);
    if (!e.Breeding.isEmpty()) {
      bool ok = false;
      e.BreedingIndex = e.Breeding.toInt(&ok);
      if (!ok) return std::nullopt;
    }
    if (count > dfNotes) e.Notes = take(dfNotes);
    read.List.Entries.push_back(std::move(e));
  }
  // What ListFault finds wrong with a list read whole: nothing here but
  // a list shorter than its Count says, which is left to the full reading.
  const int holds = lineNo - kListHeaderLines;
  if (const std::optional<int> count = CountValue(read.List.Count); count && *count > holds) return std::nullopt;
  if (QByteArrayView(bytes).trimmed().isEmpty()) return std::nullopt;
  return read;
}

std::optional<TListError> ListFault(const QByteArray& bytes, const QStringList& lines, const TListReadResult& read) {
  // A NUL ends the text, as when a machine stopped while writing the file
  // and left the rest of its last block empty.
  const qsizetype nul = bytes.indexOf('\0');
  const QByteArrayView body = nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul);
  if (body.trimmed().isEmpty()) return TListError{0, QStringLiteral("The file is empty: there is no list in it")};
  const bool ended = body.endsWith('\n') || body.endsWith('\r');
  const int last = int(lines.size());

  if (read.List.Type != kListType) {
    if (!ended && last == 1 && (QStringLiteral("Type=") + kListType).startsWith(lines[0]))
      return TListError{1, QStringLiteral("Cut short: the file stops in its first line")};
    const int line = LineOfKey(lines, u"Type");
    if (read.List.Type.isEmpty())
      return TListError{line, QStringLiteral("This is not a list file: a list starts with the line Type=QBX1")};
    return TListError{line, QStringLiteral("This is not a list file of this program: it says Type=%1 where a list "
                                           "says Type=QBX1")
                                .arg(read.List.Type.left(40))};
  }
  if (last < kListHeaderLines || (last == kListHeaderLines && !ended))
    return TListError{last, QStringLiteral("Cut short: the file stops at line %1, within the seven header lines a "
                                           "list starts with")
                                .arg(last)};
  if (!ended)
    return TListError{last, QStringLiteral("Cut short: the line stops part-way, without the line end every line of "
                                           "a list has")};
  const int holds = last - kListHeaderLines;
  if (const std::optional<int> count = CountValue(read.List.Count); count && *count > holds)
    return TListError{0, QStringLiteral("Cut short: Count says %1 species, the file holds %2").arg(*count).arg(holds)};

  if (!read.Error) return std::nullopt;
  const int line = read.Error->Line;
  if (line == LineOfKey(lines, u"Date") && !ReadListDate(read.List.Date, u'/')) {
    if (read.List.Date.trimmed().isEmpty()) return TListError{line, QStringLiteral("The date is missing; ") + kDateForm};
    return TListError{line, QStringLiteral("The date '%1' cannot be read; ").arg(read.List.Date.left(40)) + kDateForm};
  }
  if (line > kListHeaderLines && line <= last) {
    const QString& text = lines[line - 1];
    if (text.trimmed().isEmpty())
      return TListError{line, QStringLiteral("The line is empty where a species line should be")};
    const QStringList fields = SplitListFields(text);
    if (fields.size() < kNeededDetailFields)
      return TListError{line, QStringLiteral("The species line has %1 of the five fields it needs (key, s or h, No, "
                                             "Count, breeding code)")
                                  .arg(fields.size())};
    return TListError{line, QStringLiteral("The breeding code '%1' is not a number; a breeding code is 1 to 5 or "
                                           "nothing")
                                .arg(fields[dfBreeding].left(40))};
  }
  return read.Error;
}

TReadFile ReadOneListFile(const QByteArray& nativePath, bool hash) {
  TReadFile out;
  // This runs on the reader thread, where an exception would end the whole
  // program: whatever goes wrong is told for this file instead.
  try {
    TFileBytes file = ReadOrdinaryFile(nativePath, kMaxListFileBytes);
    out.Modified = file.Modified;
    if (!file.Error.isEmpty()) {
      out.IoError = file.Error;
      return out;
    }
    out.Size = file.Bytes.size();
    if (hash) out.Hash = QCryptographicHash::hash(file.Bytes, QCryptographicHash::Sha256);
    if (std::optional<TListReadResult> plain = ReadPlainList(file.Bytes)) {
      out.Read = std::move(*plain);
      return out;
    }
    const QStringList lines = SplitLines(DecodeText(file.Bytes));
    // Lists come from members' machines with any date separator; the
    // reader takes "/", "-", "." and a blank alike.
    out.Read = ReadListFile(lines, u'/');
    if (std::optional<TListError> fault = ListFault(file.Bytes, lines, out.Read)) out.Read.Error = std::move(fault);
  } catch (const std::bad_alloc&) {
    out = {};
    out.IoError = QStringLiteral("there was not enough memory to read it");
  } catch (const std::exception& e) {
    out = {};
    out.IoError = QString::fromLocal8Bit(e.what());
  } catch (...) {
    out = {};
    out.IoError = QStringLiteral("it could not be read");
  }
  return out;
}

QByteArray OutingDigest(const TListFile& list, const QDate& date) {
  const QString key = list.Observer.trimmed().toCaseFolded() + u'\x1f' + list.Area.trimmed().toCaseFolded() +
                      u'\x1f' + date.toString(Qt::ISODate) + u'\x1f' + list.Start.trimmed() + u'\x1f' +
                      list.Stop.trimmed();
  return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).first(16);
}

std::optional<QByteArray> OutingOfFile(const QByteArray& nativePath) {
  try {
    // The header is a few short lines; a header longer than this is not
    // compared with others.
    const TFileBytes file = ReadOrdinaryFile(nativePath, 16384, true);
    if (!file.Error.isEmpty()) return std::nullopt;
    QStringList lines = SplitLines(DecodeText(HeaderBytes(file.Bytes)));
    // A list cut short after its header is still a copy of its outing.
    if (lines.size() < kListHeaderLines) return std::nullopt;
    lines.resize(kListHeaderLines);
    const TListFile header = ReadListHeader(lines);
    const std::optional<QDate> date = ReadListDate(header.Date, u'/');
    if (header.Type != kListType || !date) return std::nullopt;
    return OutingDigest(header, *date);
  } catch (...) {
    return std::nullopt;
  }
}

void PrepareList(TReadFile& file, const TSpeciesNames& names, bool digest) {
  if (!file.IoError.isEmpty() || file.Read.Error) return;
  if (digest) file.Content = ContentDigest(file.Read.List);
  file.Remark = ListRemarks(file.Read.List, names, &file.Found);
  file.Prepared = true;
}

TReadAhead::TReadAhead(std::vector<QByteArray> paths, std::size_t depth, std::function<void(TReadFile&)> prepare,
                       bool hash)
    : paths_(std::move(paths)),
      count_(paths_.size()),
      pathOf_([this](std::size_t i) { return paths_[i]; }),
      depth_(depth),
      prepare_(std::move(prepare)),
      hash_(hash),
      reader_([this] { Run(); }) {}

TReadAhead::TReadAhead(std::size_t count, std::function<QByteArray(std::size_t)> pathOf, std::size_t depth,
                       std::function<void(TReadFile&)> prepare, bool hash)
    : count_(count),
      pathOf_(std::move(pathOf)),
      depth_(depth),
      prepare_(std::move(prepare)),
      hash_(hash),
      reader_([this] { Run(); }) {}

TReadAhead::~TReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void TReadAhead::Run() {
  for (std::size_t i = 0; i < count_; ++i) {
    TReadFile file;
    try {
      file = ReadOneListFile(pathOf_(i), hash_);
    } catch (...) {  // no memory for the name: told for this file
      file.IoError = QStringLiteral("there was not enough memory to read it");
    }
    if (prepare_) {
      try {
        prepare_(file);
      } catch (...) {  // what the thread could not work out, the run does
        file.Prepared = false;
      }
    }
    std::unique_lock lock(mutex_);
    // A full queue is left to drain to half before reading on, and the
    // run is woken for a few files at a time rather than for each: a
    // thread put to sleep and woken for every one of ten thousand small
    // files cost more than reading them.
    if (ready_.size() >= depth_) changed_.wait(lock, [this] { return stop_ || ready_.size() <= depth_ / 2; });
    if (stop_) return;
    ready_.push_back(std::move(file));
    const bool wake = ready_.size() >= std::min(depth_, kWakeEvery) || i + 1 == count_;
    lock.unlock();
    if (wake) changed_.notify_all();
  }
}

TReadFile TReadAhead::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty(); });
  TReadFile file = std::move(ready_.front());
  ready_.pop_front();
  const bool wake = ready_.size() == depth_ / 2;
  lock.unlock();
  if (wake) changed_.notify_all();
  return file;
}

}  // namespace qbx::collect
