#include "collect/read/ReadAhead.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "collect/prepare/Prepare.h"
#include "collect/read/FileRead.h"
#include "collect/sheets/Rows.h"
#include "platform/Sha256.h"
#include "platform/TextFile.h"

namespace qbx::collect {
namespace {

const QString kDateForm = QStringLiteral("a list's date is day/month/year, such as 07/12/2026");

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

// A reader's fault about the date or a species line, told in the words
// of the collector's report; any other as the reader told it.
TListError InPlainWords(TListError fault, const TListFile& list) {
  switch (fault.Kind) {
    case TListFaultKind::BadDate:
      fault.Message = list.Date.trimmed().isEmpty()
                          ? QStringLiteral("The date is missing; ") + kDateForm
                          : QStringLiteral("The date '%1' cannot be read; ").arg(list.Date.left(40)) + kDateForm;
      break;
    case TListFaultKind::EmptyLine:
      fault.Message = QStringLiteral("The line is empty where a species line should be");
      break;
    case TListFaultKind::MissingField:
      fault.Message = QStringLiteral(
                          "The species line has %1 of the five fields it needs (key, s or h, No, Count, "
                          "breeding code)")
                          .arg(fault.Field);
      break;
    case TListFaultKind::BadField:
      fault.Message = QStringLiteral("The breeding code '%1' is not a number; a breeding code is 1 to 5 or nothing")
                          .arg(fault.Text.left(40));
      break;
    default: break;
  }
  return fault;
}

}  // namespace

namespace {
TListError Fault(int line, const QString& message, TListFaultKind kind) {
  TListError fault;
  fault.Line = line;
  fault.Message = message;
  fault.Kind = kind;
  return fault;
}
}  // namespace

std::optional<TListError> ListFault(const QByteArray& bytes, const QStringList& lines, const TListReadResult& read) {
  // A NUL ends the text, as when a machine stopped while writing the file
  // and left the rest of its last block empty.
  const qsizetype nul = bytes.indexOf('\0');
  const QByteArrayView body = nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul);
  if (body.trimmed().isEmpty())
    return Fault(0, QStringLiteral("The file is empty: there is no list in it"), TListFaultKind::EmptyFile);
  const bool ended = body.endsWith('\n') || body.endsWith('\r');
  const int last = int(lines.size());

  if (read.List.Type != kListType) {
    if (!ended && last == 1 && (QStringLiteral("Type=") + kListType).startsWith(lines[0]))
      return Fault(1, QStringLiteral("Cut short: the file stops in its first line"), TListFaultKind::CutShort);
    const int line = LineOfKey(lines, u"Type");
    if (read.List.Type.isEmpty())
      return Fault(line, QStringLiteral("This is not a list file: a list starts with the line Type=QBX1"),
                   TListFaultKind::NotAList);
    return Fault(line,
                 QStringLiteral("This is not a list file of this program: it says Type=%1 where a list "
                                "says Type=QBX1")
                     .arg(read.List.Type.left(40)),
                 TListFaultKind::NotAList);
  }
  if (last < kListHeaderLines || (last == kListHeaderLines && !ended))
    return Fault(last,
                 QStringLiteral("Cut short: the file stops at line %1, within the seven header lines a "
                                "list starts with")
                     .arg(last),
                 TListFaultKind::CutShort);
  if (!ended)
    return Fault(last,
                 QStringLiteral("Cut short: the line stops part-way, without the line end every line of "
                                "a list has"),
                 TListFaultKind::CutShort);
  const int holds = last - kListHeaderLines;
  if (const std::optional<int> count = ListCountValue(read.List.Count); count && *count > holds)
    return Fault(0, QStringLiteral("Cut short: Count says %1 species, the file holds %2").arg(*count).arg(holds),
                 TListFaultKind::CutShort);

  if (!read.Error) return std::nullopt;
  return InPlainWords(*read.Error, read.List);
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
    if (hash) out.Hash = Sha256(file.Bytes);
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
  const QString key = list.Observer.trimmed().toCaseFolded() + u'\x1f' + list.Area.trimmed().toCaseFolded() + u'\x1f' +
                      date.toString(Qt::ISODate) + u'\x1f' + list.Start.trimmed() + u'\x1f' + list.Stop.trimmed();
  return Sha256(key.toUtf8()).first(16);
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

void PrepareList(TReadFile& file, const TSpeciesNames& names, const TCatalogueChanges& changes, bool digest) {
  if (!file.IoError.isEmpty() || file.Read.Error) return;
  if (digest) file.Content = ContentDigest(file.Read.List);
  file.Counted = CountedKeys(file.Read.List, changes);
  file.Remark = ListRemarks(file.Read.List, file.Counted, names, &file.Found);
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
