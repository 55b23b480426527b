#pragma once
// The recovery journal: every change made to the open list, appended to a
// small hidden file in the Lists folder and forced to the disk at once, so
// that a crash or a flat battery costs nothing that was ticked or typed.
//
// The file is a series of lines, one record each:
//
//   <crc32 of the payload, 8 hex digits> <payload>\n
//
// The payload is tab-separated UTF-8 fields, the first two being the time of
// the change (milliseconds since 1970, UTC) and the kind of record; a tab,
// line break or backslash inside a field is written as \t, \n, \r or \\.
// A record counts only when its line is complete and its checksum matches,
// so a write cut off by a power loss, or any later damage, ends the journal
// at the last whole record before it.
//
// Records hold values, never differences: the last record about a header
// field or a species row gives its state. A journal begins with a snapshot of
// the whole list (the J record, then N, P, O, C, H and R records) and continues with
// the changes.
//
// This file knows the format and the file only; the window side is in
// ListJournal.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "model/ListFile.h"

namespace qbx {

inline constexpr int kJournalVersion = 1;

// The state of one species row (TJournalRow) is declared with the list
// file's row in SpeciesRow.h: an R record holds its fields in the places
// declared there.

// A list that was only partly read from a file, and the names its saves use.
struct TJournalPartial {
  QString Source, BuiltName, SaveName;
  bool operator==(const TJournalPartial&) const = default;
};

// The list file the list was read from or last saved to, as the list left it.
struct TJournalOwnFile {
  QString Name, BuiltName;
  qint64 Size = 0;
  quint32 Crc = 0;
  bool operator==(const TJournalOwnFile&) const = default;
};

// The header fields a journal records, by these names.
inline const QStringList kJournalHeaderFields = {
    QStringLiteral("Observer"), QStringLiteral("Area"),  QStringLiteral("Date"), QStringLiteral("StartH"),
    QStringLiteral("StartM"),   QStringLiteral("StopH"), QStringLiteral("StopM")};

// --- Records ---

// One record, with its line end. fields are the payload after time and kind.
QByteArray JournalRecord(qint64 msecs, QChar kind, const QStringList& fields);
QByteArray JournalBegin(qint64 msecs);                                               // J: version
QByteArray JournalName(qint64 msecs, const QString& name);                           // N: the list's name
QByteArray JournalPartialRecord(qint64 msecs, const TJournalPartial& partial);       // P
QByteArray JournalHeader(qint64 msecs, const QString& field, const QString& value);  // H
QByteArray JournalRowRecord(qint64 msecs, const TJournalRow& row);                   // R
QByteArray JournalOwnFileRecord(qint64 msecs, const TJournalOwnFile& own);           // O
// A detail line the list carries without showing it (a species the
// catalogue does not have), as it was read.
QByteArray JournalCarriedRecord(qint64 msecs, const QString& line);  // C

// --- Reading ---

// The list a journal rebuilds.
struct TJournalState {
  bool Begun = false;     // the first record was a J record of a known version
  int Records = 0;        // whole records read, the J record included
  qint64 WholeBytes = 0;  // bytes up to the end of the last whole record
  bool TornTail = false;  // the bytes after them hold no line end: a write cut short
  QDateTime LastChange;   // time of the last whole record
  QString ListName;
  std::optional<TJournalPartial> Partial;
  std::optional<TJournalOwnFile> Own;
  QStringList Carried;
  QHash<QString, QString> Header;  // field name -> value, for the fields recorded
  std::vector<TJournalRow> Rows;   // in order of first mention; the last record of a key wins
  // Species the rebuilt list has ticked as seen or heard.
  int Ticked() const;
};

// Reads records from the start up to the first one that is cut off or
// damaged. Bytes that do not begin with a J record give a state with Begun
// false and nothing in it. A journal is a file anyone could have put in the
// Lists folder, so the names it gives are checked as a name built from an
// area is (IsUsableJournalName), and one that fails is left empty.
TJournalState ReadJournal(const QByteArray& bytes);

// True for a name a journal may give a list: one name in the Lists folder
// that IsValidListFileName accepts, not "." or "..", that fits in a folder
// entry, and, for listFile, ending in ".lst".
bool IsUsableJournalName(const QString& name, bool listFile);

// A journal larger than this holds more than a list's changes ever make; only
// this much of it is read, and the rest is kept as damage.
inline constexpr qint64 kMaxJournalBytes = 32 * 1024 * 1024;

// --- The file ---

// A journal file held by this program. While it is open the file is locked
// (flock, exclusive), so a second program working in the same Lists folder
// never takes it for one left behind by a crash.
class TJournalFile {
 public:
  ~TJournalFile();  // closes and unlocks; the file stays
  TJournalFile(const TJournalFile&) = delete;
  TJournalFile& operator=(const TJournalFile&) = delete;

  // A new journal in the folder, holding bytes (its snapshot) when it first
  // appears under its name. Throws EInOutError on failure; nothing is left.
  static std::unique_ptr<TJournalFile> Create(const QString& folder, const QByteArray& bytes);
  // A journal left in the folder, locked for this program; nullptr when
  // another program holds it, it cannot be opened, or it is not an ordinary
  // file (a symbolic link is never followed).
  static std::unique_ptr<TJournalFile> Claim(const QString& path);

  const QString& Path() const { return path_; }
  // Appends the bytes in one write and forces them to the disk before
  // returning. Throws EInOutError.
  void Append(const QByteArray& bytes);
  // The file as it is now, from the start, at most maxBytes of it (< 0: all).
  // Throws EInOutError.
  QByteArray Read(qint64 maxBytes = -1) const;
  // Its size in bytes now.
  qint64 Size() const;
  // Removes the file; the lock is held until it is gone.
  void Remove();
  // Renames the file to a free SetAsideName in its folder (never over
  // another file) and lets it go. Returns the new path. Throws EInOutError.
  QString SetAside(const QDateTime& when);

 private:
  TJournalFile(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  QString path_;
};

// The journals in the folder by their names, whoever holds them.
QStringList JournalFilesIn(const QString& folder);
// A free visible name for a journal set aside: "Unsaved list <yyyyMMdd
// hhmmss>.journal", with " (2)" and so on when taken.
QString SetAsideName(const QString& folder, const QDateTime& when);

}  // namespace qbx
