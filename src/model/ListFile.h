#pragma once
// The list file: one Bird list as a small text file. Seven header lines
// (Type, Observer, Area, Date, Start, Stop, Count as key=value), then one
// detail line per ticked species:
//
//   key,s|h,No,Count,breeding code,Notes
//
// No, Count and Notes are the observer's entry columns, named as the
// catalogue's captions name them; the program keeps them as free text.
// The fields of a detail line, and how each is written and read, are
// declared once in SpeciesRow.h.
//
// This file knows the format only; it reads and writes text and never
// touches a window, so the collector and the fuzz target use it as it is.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

#include "model/BreedingCodes.h"
#include "model/SpeciesRow.h"

namespace qbx {

inline constexpr int kListHeaderLines = 7;
// No real list comes near this (a list of every species of the world is
// under a megabyte); a larger file is refused before it is read, so that a
// stray file cannot freeze the window or fill the memory.
inline constexpr qint64 kMaxListFileBytes = qint64(16) << 20;
inline const QString kListType = QStringLiteral("QBX1");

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

// What is wrong with a list, told so that a caller can word it its own way
// without reading the line again.
enum class TListFaultKind {
  Other,         // told by Message alone
  NotAList,      // the Type line is not that of a list
  BadDate,       // the Date cannot be read
  EmptyLine,     // a detail line with nothing on it
  MissingField,  // a detail line ends before a field it needs; Field is the first missing one
  BadField,      // a field holds what it cannot (a breeding code that is no number); Text is it
  CutShort,      // the file stops part-way
  EmptyFile,     // there is nothing in the file
};

struct TListError {
  int Line = 0;  // from 1; 0 for the file as a whole
  QString Message;
  TListFaultKind Kind = TListFaultKind::Other;
  int Field = -1;  // the detail field at fault (TDetailField), or -1
  QString Text;    // the field's text, for BadField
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
// The detail line of fields already split, into entry. Needs at least
// five fields: the fault MissingField "List index out of bounds (<n>)" with
// the index of the first missing one, and BadField "'<text>' is not a valid
// integer value" for a breeding code that is not a whole number.
std::optional<TListError> ReadDetail(const QStringList& fields, int line, TListEntry& entry);
// What a line says that ReadDetail may refuse, for showing it: each field
// the line holds read as far as it can be, one that cannot be (a breeding
// code that is no number) read as empty.
TListEntry ReadDetailLeniently(const QStringList& fields, int line);
// The same as ReadDetail, throwing EListError for the first fault and EConvertError for
// the second, as the window reports them.
TListEntry DecodeDetail(const QStringList& fields, int line);
// Reads a whole list file without a catalogue: the type marker, the date and
// every detail line must be sound. Stops at the first fault and reports its
// line with the message the program shows for it.
TListReadResult ReadListFile(const QStringList& lines, QChar dateSeparator);

// The list in a file's bytes, read as the full reading (DecodeText,
// SplitLines, ReadListFile with "/") reads it, for the plain list nearly
// every file is: ASCII, no fault, its last line ended, no fewer species
// lines than its Count says. Nothing for any other file, which is left to
// the full reading. In one pass over the text, for the collector, which
// reads thousands of lists.
std::optional<TListReadResult> ReadPlainList(const QByteArray& bytes);
// The digits of a Count value, as a number; nothing for other text.
std::optional<int> ListCountValue(const QString& text);

// A digest of the species lines as DetailLine writes them (SHA-256 of the
// lines in UTF-8, each ended by a line feed), to tell copies of one outing
// that are alike from copies that differ. The collector's store keeps it,
// so it must not change for a list that does not.
QByteArray ContentDigest(const TListFile& list);

}  // namespace qbx
