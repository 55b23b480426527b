#include "model/Journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace qbx {
namespace {

const QString kPrefix = QStringLiteral(".unsaved-");
const QString kSuffix = QStringLiteral(".journal");

// CRC-32 as zip files use it (reflected polynomial 0xEDB88320), which is
// zlib's: journals already on disk keep reading.
quint32 Crc32(const char* data, qsizetype size) {
  return quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data), std::size_t(size)));
}

QString Escaped(const QString& field) {
  QString out;
  out.reserve(field.size());
  for (QChar c : field) {
    switch (c.unicode()) {
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

QString Unescaped(QStringView field) {
  QString out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] != u'\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const QChar next = field[++i];
    out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
  }
  return out;
}

[[noreturn]] void Fail(int errnum) { throw InOutError(PlatformErrorFromErrno(errnum)); }

// Makes a new or renamed name in the folder survive a power loss.
void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// Renames without ever replacing a file; false when the name is taken.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  int error = 0;
  if (qbx::RenameNoReplace(from, to, error)) return true;
  if (error != 0) Fail(error);
  return false;
}

}  // namespace

int TJournalState::Ticked() const {
  int n = 0;
  for (const TJournalRow& row : Rows)
    if (row.Sighting != siNone) ++n;
  return n;
}

QByteArray JournalRecord(qint64 msecs, QChar kind, const QStringList& fields) {
  QString payload = QString::number(msecs) + u'\t' + kind;
  for (const QString& f : fields) payload += u'\t' + Escaped(f);
  const QByteArray utf8 = payload.toUtf8();
  return QByteArray::number(Crc32(utf8.constData(), utf8.size()), 16).rightJustified(8, '0') + ' ' + utf8 + '\n';
}

QByteArray JournalBegin(qint64 msecs) { return JournalRecord(msecs, u'J', {QString::number(kJournalVersion)}); }

QByteArray JournalName(qint64 msecs, const QString& name) { return JournalRecord(msecs, u'N', {name}); }

QByteArray JournalPartialRecord(qint64 msecs, const TJournalPartial& p) {
  return JournalRecord(msecs, u'P', {p.Source, p.BuiltName, p.SaveName});
}

QByteArray JournalHeader(qint64 msecs, const QString& field, const QString& value) {
  return JournalRecord(msecs, u'H', {field, value});
}

QByteArray JournalRowRecord(qint64 msecs, const TJournalRow& row) {
  QStringList values;
  const int written = WrittenJournalFields(row);
  values.resize(written);
  for (const TRowField& field : kRowFields)
    if (field.JournalPlace < written) values[field.JournalPlace] = field.JournalText(row);
  return JournalRecord(msecs, u'R', values);
}

QByteArray JournalOwnFileRecord(qint64 msecs, const TJournalOwnFile& own) {
  return JournalRecord(msecs, u'O', {own.Name, own.BuiltName, QString::number(own.Size), QString::number(own.Crc, 16)});
}

QByteArray JournalCarriedRecord(qint64 msecs, const QString& line) { return JournalRecord(msecs, u'C', {line}); }

bool IsUsableJournalName(const QString& name, bool listFile) {
  if (name.isEmpty() || name == u"." || name == u".." || !IsValidListFileName(name)) return false;
  if (listFile && !name.endsWith(QStringLiteral(".lst"), Qt::CaseInsensitive)) return false;
  // What one folder entry can hold, here and on the club's Windows machines.
  return name.size() <= 255 && QFile::encodeName(name).size() <= 255;
}

namespace {

// One record of the journal read into the state; false for a first record
// that does not begin a journal this version reads.
bool TakeRecord(TJournalState& state, QHash<QString, std::size_t>& rowOf, QChar kind, const QStringList& values) {
  if (!state.Begun) {
    // Anything else first, or a version this program does not know, is
    // not read at all: its records might mean something else.
    if (kind != u'J' || values.value(0) != QString::number(kJournalVersion)) return false;
    state.Begun = true;
  } else if (kind == u'N' && values.size() >= 1) {
    // A name the program could not have given is not taken: the list
    // keeps the name a new list has.
    state.ListName = IsUsableJournalName(values[0], false) ? values[0] : QString();
  } else if (kind == u'P' && values.size() >= 3) {
    // The list stays partly read whatever its names hold, so that it is
    // still never saved over a list file; a name that is not one drops
    // out (its first save then picks a free name of its own).
    TJournalPartial partial{values[0], values[1], values[2]};
    if (!IsUsableJournalName(partial.Source, false)) partial.Source.clear();
    const auto saveName = [](const QString& name) { return name.isEmpty() || IsUsableJournalName(name, true); };
    if (!saveName(partial.BuiltName) || !saveName(partial.SaveName)) partial.BuiltName = partial.SaveName = QString();
    state.Partial = partial;
  } else if (kind == u'O' && values.size() >= 4) {
    // The file the list may replace: only a list file's name in the
    // list's own folder, as a save would have given it.
    bool sized = false;
    bool summed = false;
    const TJournalOwnFile own{values[0], values[1], values[2].toLongLong(&sized), values[3].toUInt(&summed, 16)};
    if (sized && summed && IsUsableJournalName(own.Name, true) && IsUsableJournalName(own.BuiltName, true))
      state.Own = own;
  } else if (kind == u'C' && values.size() >= 1) {
    state.Carried << values[0];
  } else if (kind == u'H' && values.size() >= 2) {
    state.Header.insert(values[0], values[1]);
  } else if (kind == u'R' && values.size() >= kAlwaysWrittenFields) {
    TJournalRow row;
    for (const TRowField& field : kRowFields)
      if (field.JournalPlace < values.size()) field.JournalRead(row, values[field.JournalPlace]);
    const auto it = rowOf.constFind(row.Key);
    if (it == rowOf.cend()) {
      rowOf.insert(row.Key, state.Rows.size());
      state.Rows.push_back(row);
    } else {
      state.Rows[*it] = row;
    }
  }
  // A whole record of a kind this version does not know is passed over.
  return true;
}

}  // namespace

TJournalState ReadJournal(const QByteArray& bytes) {
  TJournalState state;
  QHash<QString, std::size_t> rowOf;
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) {
      state.TornTail = true;
      break;
    }
    const QByteArrayView line(bytes.constData() + pos, end - pos);
    if (line.size() < 10 || line[8] != ' ') break;
    bool ok = false;
    const quint32 crc = line.first(8).toByteArray().toUInt(&ok, 16);
    const QByteArrayView payload = line.sliced(9);
    if (!ok || crc != Crc32(payload.data(), payload.size())) break;

    const QStringList fields = QString::fromUtf8(payload).split(u'\t');
    if (fields.size() < 2 || fields[1].size() != 1) break;
    const qint64 msecs = fields[0].toLongLong(&ok);
    if (!ok) break;
    QStringList values;
    for (qsizetype i = 2; i < fields.size(); ++i) values << Unescaped(fields[i]);
    if (!TakeRecord(state, rowOf, fields[1].front(), values)) break;
    ++state.Records;
    state.LastChange = QDateTime::fromMSecsSinceEpoch(msecs);
    pos = end + 1;
    state.WholeBytes = pos;
  }
  return state;
}

// --- The file ---

TJournalFile::~TJournalFile() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

std::unique_ptr<TJournalFile> TJournalFile::Create(const QString& folder, const QByteArray& bytes) {
  // Written under a name no other program looks for, and renamed to its
  // journal name only when locked and holding its snapshot: another program
  // starting meanwhile never meets an empty or unlocked journal.
  const QString stem = folder + u'/' + kPrefix +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-")) +
                       QString::number(QCoreApplication::applicationPid()) + u'-';
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = stem + QString::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16);
    const QByteArray part = QFile::encodeName(name + QStringLiteral(".part"));
    const int fd = ::open(part.constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // "File not found" would name no file the user knows of.
      if (errno == ENOENT || errno == ENOTDIR)
        throw EInOutError(QCoreApplication::translate("model", "there is no folder %1 to keep it in")
                              .arg(QDir::toNativeSeparators(folder)),
                          3);
      Fail(errno);
    }
    std::unique_ptr<TJournalFile> file(new TJournalFile(fd, name + QStringLiteral(".part")));
    try {
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) Fail(errno);
      file->Append(bytes);
      const QString path = name + kSuffix;
      if (!RenameNoReplace(part, QFile::encodeName(path))) Fail(EEXIST);
      file->path_ = path;
    } catch (...) {
      ::unlink(QFile::encodeName(file->path_).constData());
      throw;
    }
    SyncFolder(folder);
    return file;
  }
  Fail(EEXIST);
}

std::unique_ptr<TJournalFile> TJournalFile::Claim(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // Only a journal this program could have written: an ordinary file under
  // its own name. A link planted under a journal's name is never followed,
  // so nothing it points at is opened, locked or read.
  int fd = -1;
  try {
    fd = OpenRegularFile(path, TLinks::Refuse, true);
  } catch (const EQbxError&) {
    return nullptr;
  }
  std::unique_ptr<TJournalFile> file(new TJournalFile(fd, path));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return nullptr;
  // Another program may have set it aside or removed it between our finding
  // it and locking it: then the name no longer leads to what we hold.
  struct stat held {
  }, named{};
  if (::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 || held.st_ino != named.st_ino ||
      held.st_dev != named.st_dev)
    return nullptr;
  return file;
}

void TJournalFile::Append(const QByteArray& bytes) {
  if (!WriteAll(fd_, bytes) || ::fdatasync(fd_) != 0) Fail(errno);
}

QByteArray TJournalFile::Read(qint64 maxBytes) const { return ReadFromStart(fd_, maxBytes, path_); }

qint64 TJournalFile::Size() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
}

void TJournalFile::Remove() {
  if (::unlink(QFile::encodeName(path_).constData()) == 0 || errno == ENOENT) {
    SyncFolder(QFileInfo(path_).absolutePath());
  } else if (::ftruncate(fd_, 0) == 0) {
    // A folder that may not be written in keeps the file. Emptied, it holds
    // no list, so that neither a second window nor the next start offers a
    // list that was saved or dropped as one left unsaved; an empty journal
    // is removed by the first start that can.
    ::fdatasync(fd_);
  }
  ::close(fd_);
  fd_ = -1;
}

QString TJournalFile::SetAside(const QDateTime& when) {
  const QString folder = QFileInfo(path_).absolutePath();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString target = SetAsideName(folder, when);
    if (!RenameNoReplace(QFile::encodeName(path_), QFile::encodeName(target))) continue;
    SyncFolder(folder);
    path_ = target;
    ::close(fd_);
    fd_ = -1;
    return target;
  }
  Fail(EEXIST);
}

QStringList JournalFilesIn(const QString& folder) {
  // Matched by hand rather than by a name filter, which would compile a
  // regular expression (and map its library) at every start for this one
  // look. A name filter ignores case, so this does too.
  QStringList paths;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names)
    if (name.size() >= kPrefix.size() + kSuffix.size() && name.startsWith(kPrefix, Qt::CaseInsensitive) &&
        name.endsWith(kSuffix, Qt::CaseInsensitive))
      paths << folder + u'/' + name;
  return paths;
}

QString SetAsideName(const QString& folder, const QDateTime& when) {
  const QString stem = folder + QStringLiteral("/Unsaved list ") + when.toString(QStringLiteral("yyyyMMdd hhmmss"));
  QString path = stem + kSuffix;
  // A link that leads nowhere takes its name as much as a file does.
  const auto taken = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
  for (int n = 2; taken(path); ++n) path = stem + QStringLiteral(" (%1)").arg(n) + kSuffix;
  return path;
}

}  // namespace qbx
