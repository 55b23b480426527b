#pragma once
// The sheets of the collector's workbook, each declared once: its name,
// titles, number formats, the columns whose texts repeat (held once in the
// workbook's table of texts), how it goes on when a sheet is full, and the
// chart beside it. The two workbooks (from the files alone, and from a
// store) are made from these; the rows themselves are in Rows.h.
//
// A new sheet: a declaration here, its place in a book below, and the
// code that fills it in the sink that has the figures.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

#include "workbook/XlsxStream.h"

namespace qbx::collect {

// What a sheet does once it holds as many rows as a sheet can.
enum class TOverflow {
  None,           // it never gets so many
  FurtherSheets,  // it goes on in "Name (2)", "Name (3)", ...
  ClosingLine,    // it stops a row short, for a line saying where the rest are
};

// Where a chart stands, in cells, and how it grows with what it draws.
struct TChartPlace {
  TXlsxChart::TCorner From;  // its top left cell
  int Columns = 0;           // wide, at least
  int Rows = 0;              // tall, at least
  // A bar chart grows down, a row for each bar and Margin more; a column
  // chart grows across, a column for each column.
  bool GrowsDown = false;
  int Margin = 0;
  TXlsxChart::TCorner To(int categories) const;
};

struct TSheetSpec {
  QString Name;
  QStringList Titles;
  std::vector<TCellFormat> Formats;
  QStringList Asides;  // titles of the chart's figures beside the table
  // Columns by their place from 0, each list an array that lives as long
  // as the program (an initializer_list does not own what it refers to).
  std::initializer_list<int> SharedTexts;
  bool Printed = false;  // printed across one page, PrintWholeColumns as wide as their texts
  std::initializer_list<int> PrintWholeColumns;
  TOverflow Overflow = TOverflow::None;
  std::optional<TChartPlace> Chart;
};

// The two workbooks' sheets.
enum class TBookKind { Files, Store };
const TSheetSpec& ListsSheet();
const TSheetSpec& SpeciesSheet(TBookKind book);
const TSheetSpec& MonthsSheet();  // a store's workbook alone
const TSheetSpec& RecordsSheet(TBookKind book);

// The species the Species sheet's chart draws, at most.
inline constexpr int kChartedSpecies = 20;

// Adds the sheet to the workbook as a table, as its declaration says; the
// name given for a further sheet of one that overflows. Returns its index.
int AddSheet(TXlsxStream& book, const TSheetSpec& sheet, const QString& name = {});

}  // namespace qbx::collect
