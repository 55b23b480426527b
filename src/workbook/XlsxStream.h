#pragma once
// An .xlsx workbook written row by row as it is produced, for workbooks too
// big to hold in memory first (the club's collection of every member's
// lists). Each sheet's rows are compressed into a temporary file of their
// own as they arrive, so rows of several sheets may be appended in any
// interleaving; Commit puts the parts together into the workbook.
//
// Memory stays the same however many rows are written. Texts are stored in
// the cells themselves rather than in a shared table, since a shared table
// grows with every distinct text; only the columns a caller marks, whose
// texts repeat from a small set, go through a table, and that is bounded.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "workbook/SheetLimits.h"
#include "workbook/WorkbookContent.h"

namespace qbx {

// How a column of a table sheet shows its numbers: a date (a day number),
// a time of day (a fraction of a day) or a share as a percentage.
enum TCellFormat : std::uint8_t { cfGeneral, cfDate, cfTime, cfPercent };

// A block of cells a chart draws from: zero-based column, first row and
// the number of rows.
struct TXlsxRange {
  int Column = 0;
  int FirstRow = 0;
  int Rows = 0;
};

// A chart over cells of its sheet. The values are given as well as the
// cells they stand in, since a workbook carries both and a reader may show
// either.
struct TXlsxChart {
  enum TKind : std::uint8_t { ckBar, ckColumn };  // bars across, or columns up
  TKind Kind = ckColumn;
  QString Title;
  TXlsxRange Categories;
  QStringList CategoryTexts;
  struct TSeries {
    QString Name;
    TXlsxRange Range;
    std::vector<double> Values;
  };
  std::vector<TSeries> Series;
  bool Percent = false;  // the values are shares, shown as percentages
  // Where it stands: the cells of its top left and bottom right corners.
  struct TCorner {
    int Column = 0;
    int Row = 0;
  };
  TCorner From, To;
};

// A sheet as it is written (XlsxSheet.h).
struct TXlsxSheet;

class TXlsxStream {
 public:
  // Nothing is created at path before Commit. Throws EFCreateError "Cannot
  // create file <path>" when no temporary file can be made beside it.
  explicit TXlsxStream(const QString& path);
  // Removes the temporary files unless committed.
  ~TXlsxStream();
  TXlsxStream(const TXlsxStream&) = delete;
  TXlsxStream& operator=(const TXlsxStream&) = delete;

  // Adds a sheet after the others and returns its index. Names must be
  // unique and valid (ValidSheetName; EQbxError otherwise).
  int AddSheet(const QString& name);
  // Adds a sheet laid out as a table for reading at a glance: the titles as
  // a bold first row that stays in place while the rest scrolls, filters on
  // every column, column widths set to what the columns hold, and the
  // numbers of each column in its format (formats may be shorter than the
  // titles; the rest are general).
  // Asides are titles of columns beside the table, after an empty column,
  // bold as the others but outside the filter.
  int AddTable(const QString& name, const QStringList& titles, std::vector<TCellFormat> formats = {},
               const QStringList& asides = {});
  // Marks columns whose texts come from a small set over and over (names
  // from the catalogue): the workbook holds each such text once, in its
  // table of texts, and the cells its number there. The table is bounded;
  // once full, further texts go in the cells themselves as the others do.
  void ShareTexts(int sheet, std::initializer_list<int> columns);
  // A table printed as a list is read on paper: one page wide, landscape,
  // its title row on every page. The columns given are as wide as their
  // longest text (a table's columns are otherwise kept to 60 characters).
  void PrintAcross(int sheet, std::initializer_list<int> wholeColumns = {});
  // Puts a chart on the sheet.
  void AddChart(int sheet, TXlsxChart chart);
  // Appends one row to the sheet. Throws EQbxError past the format's
  // kXlsxMaxRows rows or kXlsxMaxCols columns, or for a text longer than
  // kMaxCellText.
  void AppendRow(int sheet, std::span<const TWorkbookCell> cells);
  int RowCount(int sheet) const;
  // Writes the workbook and puts it in place of path. Throws EFCreateError.
  void Commit();

 private:
  using TSheet = TXlsxSheet;
  class TCompressor;
  // The number of text in the table of texts, adding it while there is
  // room; -1 when there is none.
  int SharedText(const QString& text);
  // A row as AppendRow writes it: its number (from 0) and the column after
  // the last cell written.
  struct TRowWriter {
    TSheet& Sheet;
    int Row;
    std::size_t Next;
    void Open(std::size_t c);
  };
  void AppendNumberCell(TRowWriter& w, std::size_t c, double number);
  void AppendTextCell(TRowWriter& w, std::size_t c, const QString& text);

  QString path_;
  std::vector<std::unique_ptr<TSheet>> sheets_;
  // The table's texts, and their numbers by text.
  std::vector<QString> sharedTexts_;
  std::unordered_map<std::u16string_view, int> shared_;
  struct TSharedSlot {
    QString Text;
    int Number = 0;
  };
  // By where a text's characters are; made with the first column marked.
  std::vector<TSharedSlot> sharedSlots_;
  std::string sharedXml_;  // the table's entries as the part holds them
  quint64 sharedUses_ = 0;
  std::unique_ptr<TCompressor> compressor_;
  bool committed_ = false;
};

// A workbook cell from a text: a number where the text reads as one
// (ReadCellNumber), else the text.
TWorkbookCell CellOf(QStringView text);
TWorkbookCell TextCell(const QString& text);
TWorkbookCell NumberCell(double number);
// A date as the day number a date cell holds, and a time of day, in minutes
// after midnight, as the fraction of a day a time cell holds.
TWorkbookCell DateCell(const QDate& date);
TWorkbookCell TimeCell(int minutes);

}  // namespace qbx
