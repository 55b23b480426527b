#pragma once
// The streamed workbook as a package: which parts it holds, how they are
// numbered and named, and the parts that list the others (the content
// types and the relationships), with one builder for each of the parts
// themselves (XlsxParts.cpp, XlsxSheetPart.cpp, XlsxCharts.cpp).

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

namespace qbx {

struct TXlsxChart;
struct TXlsxSheet;
class TZipWriter;
using TXlsxSheets = std::vector<std::unique_ptr<TXlsxSheet>>;

// Sheet n (from 1) is xl/worksheets/sheet<n>.xml. Each sheet with charts
// has a drawing of its own, numbered in the order of the sheets, and the
// charts are numbered across the drawings in the same order.
struct TXlsxManifest {
  std::size_t Sheets = 0;
  std::vector<int> DrawingOf;     // per sheet: its drawing's number, 0 for none
  std::vector<int> ChartsBefore;  // per sheet: charts on the sheets before it
  std::vector<int> ChartsOf;      // per sheet: its charts
  int Drawings = 0;
  int Charts = 0;
  bool SharedStrings = false;  // the table of texts holds anything
};

TXlsxManifest MakeManifest(const TXlsxSheets& sheets, bool sharedStrings);
// The parts' names: xl/charts/chart<n>.xml and xl/drawings/drawing<n>.xml.
std::string ChartPart(int number);
std::string DrawingPart(int number);

// A relationships part's start, and one relationship in it (type: the last
// word of the relationship's type, such as "worksheet").
std::string RelationshipsStart();
void AppendRelationship(std::string& out, std::size_t id, const char* type, const std::string& target);

// [Content_Types].xml, _rels/.rels and xl/_rels/workbook.xml.rels.
std::string ContentTypesXml(const TXlsxManifest& manifest);
std::string RootRelsXml();
std::string WorkbookRelsXml(const TXlsxManifest& manifest);

// xl/workbook.xml: the sheets in order, the range each table's filters
// cover and the rows each sheet printed across repeats on every page.
std::string WorkbookXml(const TXlsxSheets& sheets);
// xl/styles.xml: the cell formats TStyle numbers.
std::string StylesXml();
// xl/sharedStrings.xml from the table's entries as the part holds them.
std::string SharedStringsXml(quint64 uses, std::size_t count, const std::string& entries);

// A table's whole range, $A$1:$I$9, as the filters cover it.
void AppendTableRange(std::string& out, const TXlsxSheet& sheet);

// Print settings. A sheet with charts, or a table printed across, prints
// one page wide and landscape, so that its charts are not cut in pieces
// across pages, nor its rows; its part then starts with sheetPr and ends
// with the page setup. A table printed across repeats its title row on
// every page, through a name the workbook defines (index from 0).
bool OnePageWide(const TXlsxSheet& sheet, bool drawn);
inline constexpr char kFitToPageXml[] = "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
inline constexpr char kPageSetupXml[] =
    "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.5\" bottom=\"0.5\" header=\"0.3\" footer=\"0.3\"/>"
    "<pageSetup orientation=\"landscape\" fitToWidth=\"1\" fitToHeight=\"0\"/>";
void AppendPrintTitles(std::string& out, std::size_t index, const TXlsxSheet& sheet);

// Each sheet with charts: its drawing, the drawing's charts, and the
// relations that tie sheet to drawing and drawing to charts.
void AddChartParts(TZipWriter& zip, const TXlsxSheets& sheets, const TXlsxManifest& manifest);

// A sheet's part: what ends its rows is appended and flushed, and the part
// is written as what comes before the rows followed by the rows'
// compressed data, read back from the sheet's temporary file. buffer is
// reused from sheet to sheet. Throws EFCreateError naming path.
void AddSheetPart(TZipWriter& zip, TXlsxSheet& sheet, std::size_t index, bool drawn, std::string& buffer,
                  const QString& path);

}  // namespace qbx
