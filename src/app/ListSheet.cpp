#include "app/ListSheet.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

#include "app/KeyIndex.h"
#include "platform/Errors.h"

namespace qbx {

// --- A fresh list ---

void TListSheet::LayOutColumns(int nameLeftOut) {
  // Widths of the catalogue's columns, but for the name left out, grown or
  // shrunk by the zoom the user chose, which stays from list to list as the
  // row heights and fonts do.
  const int widths[catColumns] = {180, 180, 40, 40, 40, 40, 40, 70, 70, 250};
  for (int c = 0, to = 0; c < catColumns; ++c)
    if (c != nameLeftOut)
      grid_.SetRealColumnWidth(to++, widths[c] + grid_.Zoom > 0 ? widths[c] + grid_.Zoom : widths[c]);
  // The grid has no horizontal scroll bar: a list left scrolled sideways
  // would hide the s and h columns of this one until Home is pressed.
  grid_.SetFirstVisibleCol(grid_.FixedCols());

  grid_.AddCheckCells(colSeen, 1, grid_.RowCount() - 1, false);
  grid_.AddCheckCells(colHeard, 1, grid_.RowCount() - 1, false);
}

void TListSheet::Forget() {
  Partial.reset();
  Own.reset();
  ReadFrom.clear();
  Carried.clear();
  ReadRows.clear();
  MapKey = nullptr;
  Mapped.clear();
  UnconfirmedSplits.clear();
}

// --- Rows ---

TSighting TListSheet::Sighting(int row) const {
  bool seen = false;
  bool heard = false;
  grid_.GetCheckState(colSeen, row, seen);
  grid_.GetCheckState(colHeard, row, heard);
  // Both ticked (a file can say so) is written as heard.
  return heard ? siHeard : seen ? siSeen : siNone;
}

std::vector<int> TListSheet::TickedRows(bool inKeyOrder) const {
  std::vector<int> rows;
  for (int r = 1; r < grid_.RowCount(); ++r)
    if (Sighting(r) != siNone) rows.push_back(r);
  if (inKeyOrder) rows = grid_.RowsInKeyOrder(colKey, std::move(rows));
  return rows;
}

int TListSheet::CountTicked() const {
  int n = 0;
  for (int r = 1; r < grid_.RowCount(); ++r)
    if (Sighting(r) != siNone) ++n;
  return n;
}

QHash<QString, QString> TListSheet::NamesByKey() const {
  QHash<QString, QString> names;
  for (int r = 1; r < grid_.RowCount(); ++r) names.insert(Key(r), Name(r));
  return names;
}

void TListSheet::SortByKey() { grid_.SortRowsByColumn(colKey); }

void TListSheet::BackToTop() {
  grid_.ScrollCellIntoView(colSeen, 1);
  grid_.SelectCellRange(colKey, colKey, 1, 1);
}

// --- The list file ---

QString TListSheet::Cleaned(QString t) {
  // A list file separates its fields with commas, so none may stay in a
  // value; line breaks and blanks at either end would break its lines.
  t.replace(u',', u'+');
  qsizetype first = 0;
  qsizetype last = t.size();
  while (first < last && t[first].unicode() <= 32) ++first;
  while (last > first && t[last - 1].unicode() <= 32) --last;
  return t.mid(first, last - first);
}

QString TListSheet::Value(int col, int row) const { return Cleaned(grid_.GetCellText(col, row)); }

void TListSheet::FillEntries(TListFile& list, bool inKeyOrder) const {
  list.Carried = Carried;
  for (const int r : TickedRows(inKeyOrder)) {
    TListEntry e;
    e.Key = Key(r);
    e.Sighting = Sighting(r);
    e.No = grid_.GetCellText(colNo, r);
    e.Count = Value(colCount, r);
    e.Breeding = BreedingCodeOf(grid_.GetCellText(colBreeding, r));
    e.BreedingIndex = e.Breeding.toInt();
    e.Notes = Value(colNotes, r);
    if (const auto read = ReadRows.constFind(e.Key); read != ReadRows.cend()) {
      const TJournalRow now = RowState(r);
      if (now == read->State) {
        e.Source = read->Line;
      } else {
        // What the member typed is cleaned as typing is; what the file
        // held and is still there is kept as the file had it.
        if (now.Count == read->State.Count) e.Count = now.Count;
        if (now.Notes == read->State.Notes) e.Notes = now.Notes;
      }
    }
    list.Entries.push_back(std::move(e));
  }
}

QStringList TListSheet::ReadDetails(const QStringList& lines, int& line) {
  QStringList clashes;
  const QStringList items = grid_.ComboItems();
  std::vector<QStringList> details;
  details.reserve(std::size_t(std::max<qsizetype>(0, lines.size() - kListHeaderLines)));
  // Whether each line's breeding code was written as a blank: the blank
  // item, where an empty field is no code at all.
  std::vector<bool> blankCode;
  blankCode.reserve(details.capacity());
  QList<bool> blankOnly;
  QStringList wanted;
  // Each line's key as the catalogue in use has it.
  std::vector<TMappedKey> mapped;
  mapped.reserve(details.capacity());
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    details.push_back(SplitListFields(lines[i], &blankOnly));
    blankCode.push_back(blankOnly.value(dfBreeding));
    const QString key = details.back().value(0);
    mapped.push_back(MapKey && !key.isEmpty() ? MapKey(key) : TMappedKey{key, TKeyChange::kcUnchanged});
    if (!key.isEmpty()) wanted << mapped.back().Key;
  }
  const TKeyIndex keys(grid_, wanted);
  QHash<int, qsizetype> lineOfRow;  // the first detail line that filled a row
  QSet<int> clashed;                // rows filled by lines that differ
  QSet<int> mappedRows;             // rows filled by a line the changes moved
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    line = int(i) + 1;
    const QStringList& fields = details[std::size_t(i - kListHeaderLines)];
    if (fields.isEmpty())
      throw EListError(QCoreApplication::translate("model", "List index out of bounds (%1)").arg(0));
    const TMappedKey& to = mapped[std::size_t(i - kListHeaderLines)];
    const int r = keys.RowOf(to.Key);
    if (r < 1) {
      // Not in this catalogue: kept as it is and written back.
      Carried << lines[i];
      continue;
    }
    // The line is checked whole before any of it goes in, so a faulty line
    // leaves its row untouched.
    const TListEntry e = DecodeDetail(fields, line);
    // A line the row cannot show as it stands (no sighting letter, or one
    // other than "s" and "h"; a breeding code the list has no item for) is
    // kept as it is and written back, as a species the catalogue lacks is:
    // another program or an older version wrote it, and an open and a
    // close must not lose it.
    const bool blank = blankCode[std::size_t(i - kListHeaderLines)];
    if (e.Sighting == siNone || (!e.Breeding.isEmpty() && (e.BreedingIndex < 0 || e.BreedingIndex >= items.size()))) {
      Carried << lines[i];
      continue;
    }
    const bool moved = to.How != TKeyChange::kcUnchanged;
    if (moved) {
      Mapped.push_back({fields.front(), to});
      if (to.How == TKeyChange::kcSplitByDefault) UnconfirmedSplits.insert(FoldedKey(Key(r)));
    }
    if (const auto first = lineOfRow.constFind(r); first != lineOfRow.cend() && (moved || mappedRows.contains(r))) {
      // The same line again adds nothing; two species that are one now
      // leave the row holding what both lines say.
      if (details[std::size_t(*first - kListHeaderLines)] == fields) continue;
      MergeDetail(r, e, items);
      ReadRows.remove(Key(r));
      continue;
    } else if (first != lineOfRow.cend()) {
      // The same line again adds nothing; a different one cannot be shown
      // beside the first, and saving the row would lose one of them.
      if (details[std::size_t(*first - kListHeaderLines)] == fields) continue;
      if (!clashes.contains(fields.front(), Qt::CaseInsensitive)) clashes << fields.front();
      ReadRows.remove(Key(r));
      clashed.insert(r);
    } else {
      lineOfRow.insert(r, i);
    }
    ShowDetail(r, e, blank, items);
    // A line moved to another key is written afresh under its new key.
    if (moved) mappedRows.insert(r);
    else if (!clashed.contains(r)) ReadRows.insert(Key(r), TReadRow{lines[i], RowState(r)});
  }
  return clashes;
}

void TListSheet::ShowDetail(int r, const TListEntry& e, bool blank, const QStringList& items) {
  if (e.Sighting == siSeen) grid_.SetCheckState(colSeen, r, true);
  if (e.Sighting == siHeard) grid_.SetCheckState(colHeard, r, true);
  grid_.SetCellText(colNo, r, e.No);
  grid_.SetCellText(colCount, r, e.Count);
  // No code stays no code; the blank item was written as a blank.
  const bool noCode = e.Breeding.isEmpty() && !blank;
  grid_.SetCellText(colBreeding, r, noCode ? QString() : items.value(e.BreedingIndex));
  if (e.Notes) grid_.SetCellText(colNotes, r, *e.Notes);
}

namespace {

// Two records of one entry as one: whole numbers added, other texts joined.
QString Joined(const QString& a, const QString& b, QStringView glue) {
  if (a.trimmed().isEmpty()) return b;
  if (b.trimmed().isEmpty()) return a;
  bool okA = false, okB = false;
  const qlonglong x = a.trimmed().toLongLong(&okA), y = b.trimmed().toLongLong(&okB);
  if (okA && okB && glue == u"+" && x >= 0 && y >= 0) return QString::number(x + y);
  return a == b ? a : a + glue.toString() + b;
}

}  // namespace

void TListSheet::MergeDetail(int r, const TListEntry& e, const QStringList& items) {
  if (e.Sighting == siSeen) {
    grid_.SetCheckState(colSeen, r, true);
    grid_.SetCheckState(colHeard, r, false);
  } else if (e.Sighting == siHeard && Sighting(r) == siNone) {
    grid_.SetCheckState(colHeard, r, true);
  }
  grid_.SetCellText(colNo, r, Joined(grid_.GetCellText(colNo, r), e.No, u"+"));
  grid_.SetCellText(colCount, r, Joined(grid_.GetCellText(colCount, r), e.Count, u"+"));
  const qsizetype had = items.indexOf(grid_.GetCellText(colBreeding, r));
  if (!e.Breeding.isEmpty() && e.BreedingIndex > had) grid_.SetCellText(colBreeding, r, items.value(e.BreedingIndex));
  if (e.Notes) grid_.SetCellText(colNotes, r, Joined(grid_.GetCellText(colNotes, r), *e.Notes, u"; "));
}

// --- The journal ---

TJournalRow TListSheet::RowState(int row) const {
  TJournalRow state;
  state.Key = Key(row);
  state.Sighting = Sighting(row);
  state.No = grid_.GetCellText(colNo, row);
  state.Count = grid_.GetCellText(colCount, row);
  state.Breeding = grid_.GetCellText(colBreeding, row);
  state.Notes = grid_.GetCellText(colNotes, row);
  return state;
}

std::optional<TJournalRow> TListSheet::RowStateWith(int col, int row, const QString& value) const {
  TJournalRow state = RowState(row);
  switch (col) {
    case colNo: state.No = value; break;
    case colCount: state.Count = value; break;
    case colBreeding: state.Breeding = value; break;
    case colNotes: state.Notes = value; break;
    default: return std::nullopt;
  }
  return state;
}

namespace {

QStringList KeysOf(const std::vector<TJournalRow>& rows) {
  QStringList keys;
  keys.reserve(qsizetype(rows.size()));
  for (const TJournalRow& row : rows) keys << row.Key;
  return keys;
}

// A journal row as the detail line a list file would hold for it.
TListEntry CarriedEntry(const TJournalRow& row) {
  TListEntry e;
  e.Key = row.Key;
  e.Sighting = row.Sighting;
  e.No = row.No;
  e.Count = TListSheet::Cleaned(row.Count);
  e.Breeding = BreedingCodeOf(row.Breeding);
  e.Notes = TListSheet::Cleaned(row.Notes);
  return e;
}

}  // namespace

int TListSheet::RestorableTicks(const std::vector<TJournalRow>& rows) const {
  const TKeyIndex keys(grid_, KeysOf(rows));
  int n = 0;
  for (const TJournalRow& row : rows)
    if (row.Sighting != siNone && keys.RowOf(row.Key) >= grid_.FixedRows()) ++n;
  return n;
}

void TListSheet::RestoreRows(const std::vector<TJournalRow>& rows) {
  // Species the catalogue no longer has are carried along unseen, as when a
  // list file is read, so that the saved list still holds them.
  const TKeyIndex keys(grid_, KeysOf(rows));
  for (const TJournalRow& row : rows) {
    const int r = keys.RowOf(row.Key);
    if (r < grid_.FixedRows()) {
      if (row.Sighting != siNone) Carried << DetailLine(CarriedEntry(row));
      continue;
    }
    SetRow(r, row);
  }
}

void TListSheet::SetRow(int row, const TJournalRow& state) {
  grid_.SetCheckState(colSeen, row, state.Sighting == siSeen);
  grid_.SetCheckState(colHeard, row, state.Sighting == siHeard);
  grid_.SetCellText(colNo, row, state.No);
  grid_.SetCellText(colCount, row, state.Count);
  grid_.SetCellText(colBreeding, row, state.Breeding);
  grid_.SetCellText(colNotes, row, state.Notes);
}

// --- The grid rules ---

void TListSheet::Align(int row, int col, TAlignment& align) {
  if (row == 0) align = taLeftJustify;
  else if (col == colName) align = taRightJustify;
  else if (col >= colCode && col <= colNo) align = taCenter;
  else if (col >= colCount && col <= colNotes) align = taLeftJustify;
}

void TListSheet::KeepOneSighting(int col, int row, bool state) {
  // SetCheckState raises no event, so the other box changes quietly.
  if (state && IsSighting(col)) {
    const int other = col == colSeen ? colHeard : colSeen;
    bool otherTicked = false;
    if (grid_.GetCheckState(other, row, otherTicked) && otherTicked) grid_.SetCheckState(other, row, false);
  }
  grid_.SelectCellRange(colSeen, colHeard, row, row);
  grid_.SelectCellRange(col, col, row, row);
}

}  // namespace qbx
