#pragma once
// The species list as the main window's grid holds it: the one place that
// knows which grid column holds what. It turns the grid into the entries of
// a list file and reads them back, lists the ticked rows, answers the grid
// rules' questions about columns, and keeps what belongs to the list beyond
// its rows (detail lines the grid cannot show, the file the list came from).
// The window talks to the species list through it, and so does the journal.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "grid/CellGrid.h"
#include "model/CatalogueChanges.h"
#include "model/Journal.h"
#include "model/ListFile.h"

namespace qbx {

class TListSheet {
 public:
  // The grid's columns once one name column of the catalogue is left out.
  enum TColumn : int {
    colName = 0,   // species name in the chosen language
    colCode = 1,   // species code; above "3" a tick warns
    colKey = 2,    // species key, the one written to list files
    colSeen = 3,   // check box
    colHeard = 4,  // check box
    colNo = 5,     // the observer's entries from here on
    colCount = 6,
    colBreeding = 7,  // picked from the breeding-code items
    colNotes = 8,
  };
  // The catalogue file's columns, before a name column is left out.
  enum TCatalogueColumn : int { catAfrikaans = 0, catEnglish = 1, catKey = 3, catColumns = 10 };
  // The columns the catalogue fixes and the observer cannot edit.
  static constexpr int kFixedCols = colKey + 1;

  explicit TListSheet(TCellGrid& grid) : grid_(grid) {}
  TListSheet(const TListSheet&) = delete;
  TListSheet& operator=(const TListSheet&) = delete;

  TCellGrid& Grid() const { return grid_; }

  // --- A fresh list ---

  // After the catalogue is read into the grid: the column widths (grown or
  // shrunk by the grid's zoom), the view back at the first column the
  // observer fills, and unticked seen and heard boxes on every species row.
  void LayOutColumns(int nameLeftOut);
  // A new life for the list: no carried lines, no file of its own.
  void Forget();

  // --- Rows ---

  bool IsSpeciesRow(int row) const { return row >= grid_.FixedRows() && row < grid_.RowCount(); }
  QString Key(int row) const { return grid_.GetCellText(colKey, row); }
  QString Code(int row) const { return grid_.GetCellText(colCode, row); }
  QString Name(int row) const { return grid_.GetCellText(colName, row); }
  TSighting Sighting(int row) const;
  // The species rows with a ticked box, top to bottom, or in key order (the
  // order a sort by key gives, independent of the order on screen).
  std::vector<int> TickedRows(bool inKeyOrder = false) const;
  int CountTicked() const;
  // The names shown, by key.
  QHash<QString, QString> NamesByKey() const;
  // Sorts the species rows by key on screen, as a save does.
  void SortByKey();
  // The top of the list in view, the current cell in the key column, where
  // a stray Space cannot tick a species.
  void BackToTop();

  // --- The list file ---

  // The cell's text as a list file stores it: commas become "+", blanks and
  // control characters at either end go.
  QString Value(int col, int row) const;
  static QString Cleaned(QString text);
  // The ticked rows as detail entries, and the carried lines.
  void FillEntries(TListFile& list, bool inKeyOrder) const;
  // Reads the detail lines of a list file (all of its lines) into the grid
  // of a fresh list: lines about species the catalogue lacks are carried,
  // the breeding code of each line becomes its item (an empty code stays
  // empty, a blank one is the blank item). Stops with the exception of the
  // first faulty line, leaving the lines before it in; line is the line
  // being read (from 1). Gives the keys held on more than one line with
  // different entries: the grid can show only one row of each.
  QStringList ReadDetails(const QStringList& lines, int& line);
  // A detail line's entry in its row: blank when its breeding code was
  // written as a blank, items the breeding codes' items.
  void ShowDetail(int r, const TListEntry& e, bool blank, const QStringList& items);
  // A second line whose key the catalogue's changes put on the same row
  // (two species lumped into one): the row keeps both lines' records.
  // Seen wins over heard; numbers are added, other texts joined with "+";
  // the higher breeding code stays; notes are joined with "; ".
  void MergeDetail(int r, const TListEntry& e, const QStringList& items);

  // --- The journal ---

  TJournalRow RowState(int row) const;
  // The row's state with value in col, as an editor is about to write it;
  // nothing for a column that is not an observer's entry.
  std::optional<TJournalRow> RowStateWith(int col, int row, const QString& value) const;
  // The journal's rows that the catalogue has, ticked.
  int RestorableTicks(const std::vector<TJournalRow>& rows) const;
  // Puts the journal's rows into the grid of a fresh list; rows the
  // catalogue no longer has are carried, ticked ones only.
  void RestoreRows(const std::vector<TJournalRow>& rows);

  // --- The grid rules' column facts ---

  // Name, code and key come from the catalogue.
  static bool MayEdit(int col) { return col >= kFixedCols; }
  // The horizontal alignment of a cell; columns the list does not use keep
  // what the grid gives.
  static void Align(int row, int col, TAlignment& align);
  static bool IsBreeding(int col) { return col == colBreeding; }
  static bool IsSighting(int col) { return col == colSeen || col == colHeard; }
  // A species is seen or heard, not both: a tick in one box clears the
  // other quietly. Then both boxes of the row are redrawn, the clicked one
  // staying current.
  void KeepOneSighting(int col, int row, bool state);

  // --- What the list is beyond its rows ---

  // Set by a load that stopped part-way. The window then holds only the
  // lines before the fault, under the date and area of the complete file;
  // such a list is never saved over an existing list file, and the names
  // its saves pick say that it is incomplete.
  struct TPartialList {
    QString Source;  // file name it was read from
  };
  std::optional<TPartialList> Partial;
  // The list file this list was read from or last saved to, in the Lists
  // folder, as the list left it. A save replaces a list file only when it is
  // this one and no one has changed it since; any other save picks a free
  // name, so that two outings of one date and area, or two copies of the
  // program, never write over each other's list.
  struct TOwnFile {
    QString Name;       // file name in the Lists folder
    QString BuiltName;  // the date-and-area name the list had then
    qint64 Size = 0;    // the file's bytes as the list left them
    quint32 Crc = 0;
  };
  std::optional<TOwnFile> Own;
  // The file the list was read from, wherever it is; empty for a list
  // started in the window.
  QString ReadFrom;
  // Detail lines of the file read that the grid cannot show as they stand
  // (species the catalogue does not have, a line with no "s" or "h", a
  // breeding code the list has no item for); they are written back after
  // the shown ones, unchanged.
  QStringList Carried;
  // The rows a file filled, by key: the line read and the row as that line
  // left it. A row still so is written back as the line itself, and an
  // entry still as read keeps the text it was read with (a comma in a
  // quoted note included).
  struct TReadRow {
    QString Line;
    TJournalRow State;
  };
  QHash<QString, TReadRow> ReadRows;

  // --- Catalogue changes ---

  // Set before ReadDetails when the catalogue ships changes: the key a
  // list's key counts under (CatalogueChanges.h), for the list's area and
  // date. Unset, every key is taken as written.
  std::function<TMappedKey(const QString& key)> MapKey;
  // The lines the changes put on another key, in the order of the file.
  struct TMappedLine {
    QString From;  // the key as written
    TMappedKey To;
  };
  std::vector<TMappedLine> Mapped;
  // The rows (by folded key) that a split's default put a line on, until
  // the member confirms them by changing the row.
  QSet<QString> UnconfirmedSplits;
  bool Unconfirmed(int row) const { return UnconfirmedSplits.contains(FoldedKey(Key(row))); }

 private:
  void SetRow(int row, const TJournalRow& state);

  TCellGrid& grid_;
};

}  // namespace qbx
