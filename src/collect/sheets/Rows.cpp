/*
 * Builds the cells of the rows of the Lists, Species and Records sheets, and the remark text for a
 * collected list. Every text goes through Fit, which cuts a text too long for a cell and appends "
 * [cut]" so the cut shows. ListRemarks uses the same TooLong test to name what was cut, so the
 * remark and the cells agree. Titles are built once in function-local statics and handed out by
 * reference. The row builders clear and refill the caller's row, so one row's storage can be
 * reused for the next.
 */
#include "collect/sheets/Rows.h"

#include <QSet>
#include <array>

#include "model/BreedingCodes.h"
#include "model/SpeciesKey.h"

namespace qbx::collect {
namespace {

// Its length is taken off the room a cut text keeps, so the cut text with its mark still has the
// length of a full cell.
const QString kCutMark = QStringLiteral(" [cut]");

// "06:30" as minutes after midnight; nothing for other text.
std::optional<int> TimeOfDay(QStringView text) {
  text = text.trimmed();
  const qsizetype colon = text.indexOf(u':');
  // The colon must be at place 1 or 2 with exactly two characters after it: "6:30" and "06:30"
  // pass, while "630", "06:3" and "106:30" do not.
  if (colon < 1 || colon > 2 || text.size() - colon != 3) return std::nullopt;
  int h = 0, m = 0;
  // Every character but the colon must be a digit; digits before the colon build the hour and
  // those after it the minutes, so "06:30" gives h 6 and m 30.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    (i < colon ? h : m) = (i < colon ? h : m) * 10 + (c.unicode() - u'0');
  }
  // Out-of-range values such as "24:00" or "07:60" are refused; "06:30" returns 6*60+30 = 390.
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

}  // namespace

bool TooLong(const QString& text) { return !CellTextFits(text); }

QString Fit(const QString& text) {
  if (!TooLong(text)) return text;
  // Keeps the first kMaxCellText - 6 characters and adds the six of " [cut]", so the result is
  // exactly kMaxCellText characters long.
  return text.left(kMaxCellText - kCutMark.size()) + kCutMark;
}

TWorkbookCell FitText(const QString& text) { return TextCell(Fit(text)); }
// A text that fits is handed to CellOf to take its own cell type; a cut text, with its mark, is
// always stored as text.
TWorkbookCell FitCell(const QString& text) { return TooLong(text) ? FitText(text) : CellOf(text); }

// A start or stop time that reads as hh:mm becomes a time cell; any other text, an empty one
// included, stays text, fitted.
TWorkbookCell TimeOrText(const QString& text) {
  if (const std::optional<int> t = TimeOfDay(text)) return TimeCell(*t);
  return FitText(text);
}

QString BreedingText(const TListEntry& e) {
  // Made once: the same text, shared by every record, is found at once in
  // the workbook's table of texts.
  static const std::array<QString, 6> items{QString(),           BreedingItemText(1), BreedingItemText(2),
                                            BreedingItemText(3), BreedingItemText(4), BreedingItemText(5)};
  // Indexes 1 to 5 take the shared text; 0 gives an empty text, and any other index shows
  // e.Breeding as written.
  if (e.BreedingIndex >= 1 && e.BreedingIndex <= 5) return items[std::size_t(e.BreedingIndex)];
  // A code the program has no item for is shown as written, not dropped.
  return e.BreedingIndex == 0 ? QString() : e.Breeding;
}

// A line of 0 or less stands for a fault of the whole file and gives no prefix.
QString Where(int line) { return line > 0 ? QStringLiteral("Line %1: ").arg(line) : QString(); }

const QStringList& ListsTitles() {
  // Nine titles, matching the nine cells that ListRowCells and FolderRowCells push.
  static const QStringList titles{"List", "File", "Observer", "Area", "Date", "Start", "Stop", "Records", "Problem"};
  return titles;
}
const QStringList& SpeciesTitles() {
  static const QStringList titles{
      "Key",      "English", "Afrikaans", "Lists", "Reporting rate", "First date", "Last date", "Highest breeding code",
      "Sum of No"};
  return titles;
}
const QStringList& RecordsTitles() {
  // The list's number, then the row's fields as declared, the names after
  // the key they are found by; last the key the record counts under
  // (through the catalogue's changes), whose names those are. Last, so
  // that the columns a secretary's sheets refer to keep their letters.
  static const QStringList titles = [] {
    QStringList t{QStringLiteral("List")};
    for (const TRowField& field : kRowFields) {
      t << QString::fromUtf8(field.SheetTitle.data(), qsizetype(field.SheetTitle.size()));
      // The two catalogue names come right after the key field, which is where RecordRowCells puts
      // them.
      if (field.Place == dfKey) t << QStringLiteral("English") << QStringLiteral("Afrikaans");
    }
    t << kCountedAsTitle.toString();
    return t;
  }();
  return titles;
}
// Formats go as far as the Stop column; the Records and Problem columns are given none here.
std::vector<TCellFormat> ListsFormats() { return {cfGeneral, cfGeneral, cfGeneral, cfGeneral, cfDate, cfTime, cfTime}; }
std::vector<TCellFormat> SpeciesFormats() {
  return {cfGeneral, cfGeneral, cfGeneral, cfGeneral, cfPercent, cfDate, cfDate};
}

void ListRowCells(TRow& row, int number, const QString& display, const TListFile& list, std::optional<int> count,
                  const QString& problem) {
  row.clear();
  row.reserve(9);
  // A number of 0 or less leaves the List cell empty.
  row.push_back(number > 0 ? NumberCell(number) : TWorkbookCell{});
  row.push_back(FitText(display));
  row.push_back(FitText(list.Observer));
  row.push_back(FitText(list.Area));
  // A date that reads with "/" as its separator becomes a date cell; otherwise the text is kept as
  // written.
  if (const std::optional<QDate> date = ReadListDate(list.Date, u'/')) row.push_back(DateCell(*date));
  else row.push_back(FitText(list.Date));
  row.push_back(TimeOrText(list.Start));
  row.push_back(TimeOrText(list.Stop));
  // No count means the list was not read whole, so the cell is left empty rather than showing 0.
  row.push_back(count ? NumberCell(*count) : TWorkbookCell{});
  row.push_back(FitText(problem));
}

void FolderRowCells(TRow& row, const QString& display, const QString& problem) {
  row.clear();
  row.push_back(TWorkbookCell{});
  row.push_back(FitText(display));
  // Padding to eight cells leaves Observer through Records empty, so the reason lands in the ninth
  // column, Problem, as in ListRowCells.
  row.resize(8);
  row.push_back(
      FitText(QStringLiteral("The folder cannot be read (%1). The lists in it are not collected.").arg(problem)));
}

void RecordRowCells(TRow& row, int number, const TListEntry& e, const QString& counted, const TSpeciesName* s) {
  row.clear();
  row.reserve(std::size_t(RecordsTitles().size()));
  row.push_back(NumberCell(number));
  for (const TRowField& field : kRowFields) {
    switch (field.SheetForm) {
      case sfTyped: row.push_back(FitCell(field.Text(e))); break;
      case sfText: row.push_back(FitText(field.Text(e))); break;
      case sfBreeding: row.push_back(FitText(BreedingText(e))); break;
    }
    if (field.Place == dfKey) {
      row.push_back(s ? FitText(s->English) : TWorkbookCell{});
      row.push_back(s ? FitText(s->Afrikaans) : TWorkbookCell{});
    }
  }
  // The key the record counts under goes last, as kCountedAsTitle closes RecordsTitles.
  row.push_back(FitCell(counted));
}

void SpeciesRowCells(TRow& row, const TSpeciesTally& t, const TSpeciesNames& names, int collected) {
  const TSpeciesName* s = names.Find(t.Key);
  row.clear();
  row.push_back(FitCell(t.Key));
  row.push_back(s ? FitText(s->English) : TWorkbookCell{});
  row.push_back(s ? FitText(s->Afrikaans) : TWorkbookCell{});
  row.push_back(NumberCell(t.Lists));
  // The share of collected lists that hold the species: 3 of 12 gives 0.25, shown as 25% by the
  // Species sheet's percent format.
  row.push_back(NumberCell(double(t.Lists) / collected));
  row.push_back(DateCell(t.First));
  row.push_back(DateCell(t.Last));
  row.push_back(TextCell(BreedingItemText(t.HighestBreeding)));
  // Empty when no list gave a whole number: nothing was counted, which is
  // not the same as a count of none.
  row.push_back(t.Counted ? NumberCell(double(t.Sum)) : TWorkbookCell{});
}

QString ListRemarks(const TListFile& list, const std::vector<QString>& counted, const TSpeciesNames& names,
                    std::vector<const TSpeciesName*>* found) {
  QStringList unknown;
  QSet<QString> seen;
  QStringList cutLines;
  // Any one cut header value gives a single remark for the whole header.
  const bool cutHeader =
      TooLong(list.Observer) || TooLong(list.Area) || TooLong(list.Date) || TooLong(list.Start) || TooLong(list.Stop);
  if (found) found->assign(list.Entries.size(), nullptr);
  // With an empty catalogue no key is reported as unknown, and found stays all null.
  const bool catalogue = !names.All().empty();
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    const TListEntry& e = list.Entries[i];
    // The counted key is used when counted has an entry for this record; otherwise the key as
    // written.
    const QString& key = i < counted.size() ? counted[i] : e.Key;
    const TSpeciesName* s = !catalogue ? nullptr : names.Find(key);
    if (found) (*found)[i] = s;
    if (catalogue && !s) {
      const QString folded = FoldedKey(key);
      // Keys that fold alike are listed once, in the spelling met first, fitted and then cut to 40
      // characters.
      if (!seen.contains(folded)) {
        seen.insert(folded);
        unknown << Fit(key).left(40);
      }
    }
    if (TooLong(e.Key) || TooLong(e.No) || TooLong(e.Count) || (e.Notes && TooLong(*e.Notes)))
      cutLines << QString::number(e.Line);
  }
  QStringList parts;
  if (!unknown.isEmpty()) {
    constexpr int kShown = 10;
    QString keys = unknown.mid(0, kShown).join(QStringLiteral(", "));
    // With 13 unknown keys, the first 10 are shown, followed by " and 3 more".
    if (unknown.size() > kShown) keys += QStringLiteral(" and %1 more").arg(unknown.size() - kShown);
    parts << QStringLiteral("Species keys not in the catalogue: %1; their records are kept without names.").arg(keys);
  }
  if (cutHeader)
    parts << QStringLiteral(
                 "A header value is longer than a workbook cell holds (%1 characters) and was cut, marked "
                 "[cut].")
                 .arg(kMaxCellText);
  if (!cutLines.isEmpty()) {
    // More than ten cut lines shows the first ten, then "...".
    if (cutLines.size() > 10) cutLines = cutLines.mid(0, 10) << QStringLiteral("...");
    parts << QStringLiteral(
                 "Texts longer than a workbook cell holds (%1 characters) were cut, marked [cut], in "
                 "line %2.")
                 .arg(kMaxCellText)
                 .arg(cutLines.join(QStringLiteral(", ")));
  }
  // Returns an empty text when there is nothing to remark.
  return parts.join(u' ');
}

}  // namespace qbx::collect
