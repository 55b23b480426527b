#pragma once
// The species row: what a list records about one species, and the one
// declaration of its fields. Each field says here where it stands in a list
// file's detail line, where in the journal's row record, its title on the
// collector's Records sheet and its column in the collector's store; the
// writer and the readers of the line (DetailLine, DecodeDetail,
// ReadPlainList, ContentDigest) and of the journal's row go through this
// table rather than naming the fields themselves.
//
// A new field is added here: a member in TListEntry (as the file holds it)
// and in TJournalRow (as the window's grid shows it), and a line in
// kRowFields after the last one. A field added after Notes is left off a
// line, and off a journal record, while it and every field after it are
// empty, so that a list or journal that does not use it keeps its bytes and
// the versions before it still read what the newer one writes. Outside
// this file a field needs its column in the window's grid (app/ListSheet)
// and its column in the store, made by a migration; the collector's
// Records sheet shows it as declared here.

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace qbx {

enum TSighting { siNone, siSeen, siHeard };

// The letter that stands for a sighting wherever one is written (the list
// file, the journal, the collector's store): "s" or "h", in lower case only;
// siNone has no letter. Any other text, "S" and "H" included, ticks nothing:
// the window then keeps such a line as it was read, and every reader must
// agree with it on what the line says.
inline const QString& SightingText(TSighting s) {
  // Made once, so that every row shares them.
  static const QString seen = QStringLiteral("s"), heard = QStringLiteral("h"), none;
  return s == siSeen ? seen : s == siHeard ? heard : none;
}
inline QStringView SightingLetter(TSighting s) { return SightingText(s); }
inline TSighting SightingOf(QStringView letter) { return letter == u"s" ? siSeen : letter == u"h" ? siHeard : siNone; }

// The fields of a detail line, in the order the line holds them:
//
//   key,s|h,No,Count,breeding code,Notes
//
// A line needs the fields up to the breeding code; Notes may be left off.
enum TDetailField { dfKey, dfSighting, dfNo, dfCount, dfBreeding, dfNotes, kDetailFields };
inline constexpr int kNeededDetailFields = dfNotes;
// The fields every line and every journal row record writes, empty or not;
// those after them are written only when they hold something.
inline constexpr int kAlwaysWrittenFields = dfNotes + 1;

// One detail line of a list file.
struct TListEntry {
  int Line = 0;                  // line number in the file, from 1; 0 when not read from one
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

// The state of one species row in the window, as the journal records it
// and finds it again by its key.
struct TJournalRow {
  QString Key;
  TSighting Sighting = siNone;
  // The entry cells' texts as they stand in the grid; Breeding is the item
  // shown ("3 = Probably"), not the code a list file stores.
  QString No, Count, Breeding, Notes;
  bool Empty() const;
  bool operator==(const TJournalRow&) const = default;
};

// A field's text as a reader has it: a piece of the line, or a string of
// its own the field may take over (the same text).
struct TFieldText {
  QStringView View;
  QString* Own = nullptr;
  QString Take() const { return Own ? std::move(*Own) : View.toString(); }
};

// How the collector's Records sheet shows a field.
enum TSheetForm {
  sfTyped,     // a number when the text reads as one, else the text
  sfText,      // always text
  sfBreeding,  // the breeding item of the code, in English
};

struct TRowField {
  TDetailField Place;            // position in a detail line (and the line's field number less one)
  int JournalPlace;              // position among a journal row record's values
  std::string_view SheetTitle;   // title of its column on the collector's Records sheet
  std::string_view StoreColumn;  // column of the store's records table
  bool Quoted;                   // written through ListField: free text that may need quotes
  TSheetForm SheetForm;
  // The field's text as the line holds it, before quoting: the empty text
  // for a field the entry does not hold.
  QString (*Text)(const TListEntry&);
  // Takes the field's text into the entry; false for a text the field
  // cannot hold (a breeding code that is not a whole number).
  bool (*Read)(TListEntry&, const TFieldText&);
  // The field as the journal writes it, and read back from it.
  QString (*JournalText)(const TJournalRow&);
  void (*JournalRead)(TJournalRow&, const QString&);
};

// The fields, in the order of the line. Every reader and writer goes
// through this table. Laid out by hand, a field a block.
// clang-format off
inline constexpr std::array<TRowField, kDetailFields> kRowFields{{
    {dfKey, 0, "Key", "key", true, sfTyped,
     [](const TListEntry& e) { return e.Key; },
     [](TListEntry& e, const TFieldText& t) { return e.Key = t.Take(), true; },
     [](const TJournalRow& r) { return r.Key; },
     [](TJournalRow& r, const QString& v) { r.Key = v; }},
    {dfSighting, 1, "Seen or heard", "seen", false, sfText,
     [](const TListEntry& e) { return SightingText(e.Sighting); },
     [](TListEntry& e, const TFieldText& t) { return e.Sighting = SightingOf(t.View), true; },
     // A row without a sighting is written "-" rather than an empty field.
     [](const TJournalRow& r) { return r.Sighting == siNone ? QStringLiteral("-") : SightingText(r.Sighting); },
     [](TJournalRow& r, const QString& v) { r.Sighting = SightingOf(v); }},
    {dfNo, 2, "No", "no", true, sfTyped,
     [](const TListEntry& e) { return e.No; },
     [](TListEntry& e, const TFieldText& t) { return e.No = t.Take(), true; },
     [](const TJournalRow& r) { return r.No; },
     [](TJournalRow& r, const QString& v) { r.No = v; }},
    {dfCount, 3, "Count", "count", true, sfTyped,
     [](const TListEntry& e) { return e.Count; },
     [](TListEntry& e, const TFieldText& t) { return e.Count = t.Take(), true; },
     [](const TJournalRow& r) { return r.Count; },
     [](TJournalRow& r, const QString& v) { r.Count = v; }},
    // Written as it stands: a blank code is the blank item, and reads back
    // so only unquoted.
    {dfBreeding, 4, "Breeding", "breeding", false, sfBreeding,
     [](const TListEntry& e) { return e.Breeding; },
     [](TListEntry& e, const TFieldText& t) {
       e.Breeding = t.Take();
       bool ok = true;
       if (!e.Breeding.isEmpty()) e.BreedingIndex = e.Breeding.toInt(&ok);
       return ok;
     },
     [](const TJournalRow& r) { return r.Breeding; },
     [](TJournalRow& r, const QString& v) { r.Breeding = v; }},
    {dfNotes, 5, "Notes", "notes", true, sfText,
     [](const TListEntry& e) { return e.Notes.value_or(QString()); },
     [](TListEntry& e, const TFieldText& t) { return e.Notes = t.Take(), true; },
     [](const TJournalRow& r) { return r.Notes; },
     [](TJournalRow& r, const QString& v) { r.Notes = v; }},
}};
// clang-format on

// The fields a line or a journal record writes for the entry: every one
// always written, and those after them up to the last that holds something.
int WrittenFields(const TListEntry& entry);
int WrittenJournalFields(const TJournalRow& row);

}  // namespace qbx
