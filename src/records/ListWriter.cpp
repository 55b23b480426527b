/*
 * Writes list files into the index through prepared statements made once per writer, so a run of
 * many files reuses them. Put removes every list the index holds for the file, records before
 * their list row, then inserts the list row and one record row per entry. Note inserts or
 * overwrites the file's row in record_files by path. The writer keeps a reference to the catalogue
 * changes, so they must outlive it.
 */
#include "records/ListWriter.h"

#include "model/SpeciesKey.h"
#include "store/CountedKeys.h"

namespace qbx::records {

// In putList_ both outing and file take ?1, the file's path; content is written empty.
TListWriter::TListWriter(store::TStore& store, const TCatalogueChanges& changes)
    : changes_(changes),
      find_(std::make_unique<store::TFastStatement>(store, "SELECT id FROM lists WHERE file = ?1")),
      dropRecords_(std::make_unique<store::TFastStatement>(store, "DELETE FROM records WHERE list_id = ?1")),
      dropList_(std::make_unique<store::TFastStatement>(store, "DELETE FROM lists WHERE id = ?1")),
      putList_(std::make_unique<store::TFastStatement>(
          store,
          "INSERT INTO lists (outing, file, observer, observer_key, area, date, start, stop, records, content, "
          "modified) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '', ?9) RETURNING id")),
      putRecord_(std::make_unique<store::TFastStatement>(
          store,
          "INSERT INTO records (list_id, line, species, key, seen, no, count, breeding, breeding_index, notes, "
          "counted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")),
      note_(std::make_unique<store::TFastStatement>(
          store,
          "INSERT INTO record_files (path, size, modified, fault) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (path) "
          "DO UPDATE SET size = excluded.size, modified = excluded.modified, fault = excluded.fault")) {}

TListWriter::~TListWriter() = default;

void TListWriter::Put(const QString& file, const TListFile* list, qint64 modified) {
  // The lists the index held for the file go first, as TListIndex::Put
  // takes them out.
  std::vector<qint64> old;
  // Every id the index holds for the file is gathered first, then each is dropped in the loop
  // below.
  find_->Bind(1, file);
  while (find_->Step()) old.push_back(find_->Number(0));
  for (const qint64 id : old) {
    dropRecords_->Bind(1, id);
    // Stepping to the end runs the statement; it returns no rows.
    while (dropRecords_->Step()) {
    }
    dropList_->Bind(1, id);
    while (dropList_->Step()) {
    }
  }
  // With no list only the old rows go, so a file that no longer holds a list leaves nothing in
  // lists or records.
  if (!list) return;
  // A readable date is stored as an ISO date; any other is stored as written, and the views' ISO
  // test then keeps such a list out of the species views.
  const std::optional<QDate> date = ReadListDate(list->Date, u'/');
  putList_->Bind(1, file);
  putList_->Bind(2, list->Observer);
  // The same folding as TFirstRecords::Folded, so " A " and "a" share an observer_key.
  putList_->Bind(3, list->Observer.trimmed().toCaseFolded());
  putList_->Bind(4, list->Area);
  putList_->Bind(5, date ? date->toString(Qt::ISODate) : list->Date);
  putList_->Bind(6, list->Start);
  putList_->Bind(7, list->Stop);
  // The entry count, whatever each entry's sighting.
  putList_->Bind(8, qint64(list->Entries.size()));
  putList_->Bind(9, modified);
  qint64 id = 0;
  while (putList_->Step()) id = putList_->Number(0);
  for (const TListEntry& e : list->Entries) {
    // The key the entry counts under, read through the catalogue changes for this area and date;
    // an unreadable date passes a null QDate.
    const QString counted = store::CountedKey(changes_, e.Key, list->Area, date.value_or(QDate()));
    putRecord_->Bind(1, id);
    putRecord_->Bind(2, qint64(e.Line));
    // species holds the folded counted key the views and first-record counts compare by; key keeps
    // the entry's key as written.
    putRecord_->Bind(3, FoldedKey(counted));
    putRecord_->Bind(4, e.Key);
    putRecord_->Bind(5, SightingLetter(e.Sighting));
    putRecord_->Bind(6, e.No);
    putRecord_->Bind(7, e.Count);
    putRecord_->Bind(8, e.Breeding);
    putRecord_->Bind(9, qint64(e.BreedingIndex));
    // An absent note is stored as NULL, not as an empty string.
    if (e.Notes) putRecord_->Bind(10, *e.Notes);
    else putRecord_->BindNull(10);
    putRecord_->Bind(11, counted);
    while (putRecord_->Step()) {
    }
  }
}

void TListWriter::Note(const QString& file, qint64 size, qint64 modified, const QString& fault) {
  note_->Bind(1, file);
  note_->Bind(2, size);
  note_->Bind(3, modified);
  note_->Bind(4, fault);
  while (note_->Step()) {
  }
}

}  // namespace qbx::records
