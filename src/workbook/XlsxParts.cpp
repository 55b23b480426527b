// The workbook's own small parts: the workbook with its sheets and names,
// the styles and the table of texts.

#include <algorithm>

#include "workbook/XlsxPackage.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxXml.h"

namespace qbx {
namespace {

// The range each table's filters cover, under the name spreadsheet
// programs give it.
void AppendFilterName(std::string& out, std::size_t index, const TXlsxSheet& sheet) {
  // localSheetId is the sheet's index from 0 in the sheets list, whereas its sheetId counts from
  // 1.
  out += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(index) + "\" hidden=\"1\">";
  AppendSheetRef(out, sheet.Name);
  AppendTableRange(out, sheet);
  out += "</definedName>";
}

}  // namespace

// Columns counts the titles only, so asides after the table stay outside the range. A sheet with 0
// columns or 0 rows is treated as having 1, so the range always ends at or after A1.
void AppendTableRange(std::string& out, const TXlsxSheet& sheet) {
  out += "$A$1:$";
  AppendColumn(out, std::max(sheet.Columns, 1) - 1);
  // Rows includes the title row, because AddTable writes it through AppendRow. A title row plus 8
  // data rows therefore ends the range at row 9.
  out += '$' + std::to_string(std::max(sheet.Rows, 1));
}

std::string WorkbookXml(const TXlsxSheets& sheets) {
  std::string workbook = std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                         "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  // The names are gathered apart from the sheets because definedNames has to follow the whole
  // sheets element in the workbook part.
  std::string names;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const TXlsxSheet& sheet = *sheets[i];
    const std::string n = std::to_string(i + 1);
    workbook += "<sheet name=\"";
    AppendXmlText(workbook, sheet.Name);
    // sheetId and r:id both use i + 1, and WorkbookRelsXml gives worksheet i that same rId.
    workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    if (sheet.Table) AppendFilterName(names, i, sheet);
    if (sheet.PrintAcross) AppendPrintTitles(names, i, sheet);
  }
  workbook += "</sheets>";
  // When no sheet has filters or print titles, the definedNames element is left out rather than
  // written empty.
  if (!names.empty()) workbook += "<definedNames>" + names + "</definedNames>";
  return workbook + "</workbook>";
}

std::string StylesXml() {
  // Custom number formats are numbered from 164, above the built-in ones. The percentage style
  // uses built-in format 10. The hyphens in the date format are escaped with backslashes so that
  // they print as literal characters.
  return std::string(kXmlDecl) + "<styleSheet xmlns=\"" + kMainNs + "\">" +
         "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
         "<numFmt numFmtId=\"165\" formatCode=\"hh:mm\"/></numFmts>"
         "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
         "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         // In the order of TStyle: general, header, date, time, percentage.
         "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
         "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"10\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

// uses is how many cells refer to the table, while count is how many distinct entries it holds.
// The entries arrive already escaped as si elements and are inserted as they are.
std::string SharedStringsXml(quint64 uses, std::size_t count, const std::string& entries) {
  return std::string(kXmlDecl) + "<sst xmlns=\"" + kMainNs + "\" count=\"" + std::to_string(uses) +
         "\" uniqueCount=\"" + std::to_string(count) + "\">" + entries + "</sst>";
}

}  // namespace qbx
