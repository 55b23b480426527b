#include "collect/sheets/Sheets.h"

#include <algorithm>

#include "collect/sheets/Rows.h"

namespace qbx::collect {
namespace {

// Columns by their place from 0. An initializer_list refers to an array it
// does not own: these arrays live as long as the program.
const std::initializer_list<int> kRecordsSharedTexts{1, 2, 3, 4, 7, 9};
const std::initializer_list<int> kListsWholeColumns{1};

// Records: the keys, the names, seen or heard and the breeding code repeat
// from the catalogue's few hundred species on every row: held once each,
// they shrink the sheet and what there is to compress.
TSheetSpec Records(TOverflow overflow) {
  return {QStringLiteral("Records"), RecordsTitles(), {}, {}, kRecordsSharedTexts, false, {}, overflow, {}};
}

TSheetSpec Species(bool charted) {
  TSheetSpec s{QStringLiteral("Species"), SpeciesTitles(), SpeciesFormats(), {}, {}, false, {}, TOverflow::None, {}};
  if (!charted) return s;
  // The chart's names and figures stand beside the table, after an empty
  // column: K and L.
  s.Formats.resize(12, cfGeneral);
  s.Formats[11] = cfPercent;
  s.Asides = {QStringLiteral("Highest reporting rates"), QStringLiteral("Reporting rate")};
  // Right of those figures, tall enough that every one of twenty names
  // shows beside its bar.
  s.Chart = TChartPlace{{13, 1}, 10, 34, true, 2};
  return s;
}

}  // namespace

TXlsxChart::TCorner TChartPlace::To(int categories) const {
  if (GrowsDown) return {From.Column + Columns, From.Row + std::max(Rows, categories + Margin)};
  return {From.Column + std::max(Columns, categories + Margin), From.Row + Rows};
}

const TSheetSpec& ListsSheet() {
  // Printed by the secretary: one page wide, the files' names whole.
  static const TSheetSpec s{
      QStringLiteral("Lists"), ListsTitles(), ListsFormats(), {}, {}, true, kListsWholeColumns, TOverflow::None, {}};
  return s;
}

const TSheetSpec& SpeciesSheet(TBookKind book) {
  static const TSheetSpec files = Species(false), store = Species(true);
  return book == TBookKind::Store ? store : files;
}

const TSheetSpec& MonthsSheet() {
  // The chart right of the four columns, a column per month.
  static const TSheetSpec s{
      QStringLiteral("Months"),
      {QStringLiteral("Month"), QStringLiteral("Lists"), QStringLiteral("Observers"), QStringLiteral("Species")},
      {},
      {},
      {},
      false,
      {},
      TOverflow::None,
      TChartPlace{{5, 1}, 9, 21, false, 0}};
  return s;
}

// Without a store every record goes into the workbook, over as many sheets
// as it takes; a store's workbook holds one sheet of them, and the store
// the rest.
const TSheetSpec& RecordsSheet(TBookKind book) {
  static const TSheetSpec files = Records(TOverflow::FurtherSheets), store = Records(TOverflow::ClosingLine);
  return book == TBookKind::Store ? store : files;
}

int AddSheet(TXlsxStream& book, const TSheetSpec& sheet, const QString& name) {
  const int index = book.AddTable(name.isEmpty() ? sheet.Name : name, sheet.Titles, sheet.Formats, sheet.Asides);
  if (sheet.SharedTexts.size() > 0) book.ShareTexts(index, sheet.SharedTexts);
  if (sheet.Printed) book.PrintAcross(index, sheet.PrintWholeColumns);
  return index;
}

}  // namespace qbx::collect
