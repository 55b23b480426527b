#pragma once
// The list file: one Bird list as a small text file. Seven header lines
// (Type, Observer, Area, Date, Start, Stop, Count as key=value), then one
// detail line per ticked species:
//
//   key,s|h,No,Count,breeding code,Notes
//
// No, Count and Notes are the observer's entry columns, named as the
// catalogue's captions name them; the program keeps them as free text.
//
// This file knows the format only; it reads and writes text and never
// touches a window, so the collector and the fuzz target use it as it is.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

#include "model/BreedingCodes.h"

namespace qbx {

inline constexpr int kListHeaderLines = 7;
// No real list comes near this (a list of every species of the world is
// under a megabyte); a larger file is refused before it is read, so that a
// stray file cannot freeze the window or fill the memory.
inline constexpr qint64 kMaxListFileBytes = qint64(16) << 20;
inline const QString kListType = QStringLiteral("QBX1");

enum TSighting { siNone, siSeen, siHeard };

// The letter that stands for a sighting wherever one is written (the list
// file, the journal, the collector's store): "s" or "h", in lower case only;
// siNone has no letter. Any other text, "S" and "H" included, ticks nothing:
// the window then keeps such a line as it was read, and every reader must
// agree with it on what the line says.
inline QStringView SightingLetter(TSighting s) {
  return s == siSeen ? QStringView(u"s") : s == siHeard ? QStringView(u"h") : QStringView();
}
inline TSighting SightingOf(QStringView letter) {
  return letter == u"s" ? siSeen : letter == u"h" ? siHeard : siNone;
}

// The fields of a detail line, in the order the line holds them: every
// reader and writer of the line takes a field's place from here. A line
// needs the fields up to the breeding code; Notes may be left off.
enum TDetailField { dfKey, dfSighting, dfNo, dfCount, dfBreeding, dfNotes, kDetailFields };
inline constexpr int kNeededDetailFields = dfNotes;

// One detail line.
struct TListEntry {
  int Line = 0;                 // line number in the file, from 1; 0 when not read from one
  QString Key;                   // species key
  TSighting Sighting = siNone;   // field 2 "s" or "h"; any other text ticks nothing
  QString No;                    // field 3, as typed
  QString Count;                 // field 4
  QString Breeding;              // field 5 as written: a digit, a blank, or nothing
  int BreedingIndex = 0;         // position of the breeding item; read from Breeding
  std::optional<QString> Notes;  // field 6; absent on a line of five fields
  // The line as it was read, when the list still holds it unchanged: it is
  // written back as it stands, so that a file written by another program or
  // an older version keeps its bytes through an open and a close.
  QString Source;
};

// The header values and the detail lines.
struct TListFile {
  QString Type = kListType;
  QString Observer;
  QString Area;
  QString Date;   // "dd/mm/yyyy" with the date separator of the machine that wrote it
  QString Start;  // "hh:mm"
  QString Stop;
  QString Count;
  std::vector<TListEntry> Entries;
  // Detail lines kept as they were read, written after the entries: lines
  // about species the catalogue in use does not have. A list read with one
  // catalogue and saved with another must not lose them.
  QStringList Carried;
};

struct TListError {
  int Line = 0;  // from 1
  QString Message;
};

struct TListReadResult {
  TListFile List;  // as far as it was read
  std::optional<TListError> Error;
};

// --- Names and dates ---

// "ddmmyyyy " + area + ".lst".
QString ListFileName(const QDate& date, const QString& area);
// False for a name that could leave the Lists folder or that the club's
// Windows machines cannot store: one holding \ / : * ? " < > | or a control
// character. Such a name is refused with "I/O error 123", as there.
bool IsValidListFileName(const QString& name);
// Day, month and four-digit year with the separator between them.
QString ListDateText(const QDate& date, QChar separator);
// Reads day, month, year in that order. The separator may be the one given
// (the machine's own), or "/", "-", "." or a blank, since lists come from
// machines set up differently; a two-digit year is taken as 19xx or 20xx, whichever
// lies within fifty years of today.
std::optional<QDate> ReadListDate(QStringView text, QChar separator);
// "'<text>' is not a valid date".
QString InvalidDateMessage(const QString& text);

// --- Writing ---

// A value as a field: written as it is, unless it holds a comma or a double
// quote or starts or ends with a blank or control character; then it is put
// in double quotes with inner quotes doubled, which the reader undoes. Line
// breaks cannot be kept in a line-based file and become blanks.
QString ListField(const QString& value);
QString DetailLine(const TListEntry& entry);
// All lines of the file, without line ends.
QStringList ListFileLines(const TListFile& list);

// --- Reading ---

// Splits a detail line: fields are separated by commas; blanks and control
// characters around a field are skipped; a field that starts with a double
// quote runs to the closing quote (a doubled quote stands for one) and may
// hold commas and blanks; a comma at the very end adds no empty last field.
// blankOnly, when given, learns for each field whether it was written as
// blanks alone without quotes: a blank breeding code is written so, and it
// must read back as the blank item, not as no code.
QStringList SplitListFields(QStringView line, QList<bool>* blankOnly = nullptr);
// The line (from 1) of the first key=value line with the key, or 1.
int LineOfKey(const QStringList& lines, QStringView key);
// The header values by key=value lookup over the lines; Entries stays empty.
TListFile ReadListHeader(const QStringList& lines);
// The detail line of fields already split. Needs at least five fields:
// throws EListError "List index out of bounds (<n>)" with the index of the
// first missing one, and EConvertError "'<text>' is not a valid integer
// value" for a breeding code that is not a whole number.
TListEntry DecodeDetail(const QStringList& fields, int line);
// Reads a whole list file without a catalogue: the type marker, the date and
// every detail line must be sound. Stops at the first fault and reports its
// line with the message the program shows for it.
TListReadResult ReadListFile(const QStringList& lines, QChar dateSeparator);

}  // namespace qbx
