// The package's manifest: the parts it holds, their numbers, their content
// types and the relationships between them.

#include "workbook/XlsxPackage.h"

#include "workbook/XlsxSheet.h"
#include "workbook/XlsxXml.h"

namespace qbx {
namespace {

// Each override's content type is this prefix followed by the short type that AppendOverride is
// given, so "spreadsheetml.styles+xml" becomes the full styles content type.
constexpr char kTypePrefix[] = "application/vnd.openxmlformats-officedocument.";

// part is passed without a leading slash. The slash is added here because PartName is an absolute
// name from the package root.
void AppendOverride(std::string& out, const std::string& part, const char* type) {
  out += "<Override PartName=\"/" + part + "\" ContentType=\"" + kTypePrefix + type + "\"/>";
}

}  // namespace

std::string RelationshipsStart() { return std::string(kXmlDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">"; }

// The id becomes "rId" plus the number. Within one relationships part, each id must differ from
// the others.
void AppendRelationship(std::string& out, std::size_t id, const char* type, const std::string& target) {
  out += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

std::string ChartPart(int number) { return "xl/charts/chart" + std::to_string(number) + ".xml"; }
std::string DrawingPart(int number) { return "xl/drawings/drawing" + std::to_string(number) + ".xml"; }

TXlsxManifest MakeManifest(const TXlsxSheets& sheets, bool sharedStrings) {
  TXlsxManifest m;
  m.Sheets = sheets.size();
  m.SharedStrings = sharedStrings;
  m.DrawingOf.assign(sheets.size(), 0);
  m.ChartsBefore.assign(sheets.size(), 0);
  m.ChartsOf.assign(sheets.size(), 0);
  // For example, sheets with 2, 0 and 3 charts give ChartsOf 2,0,3, ChartsBefore 0,2,2, DrawingOf
  // 1,0,2, Charts 5 and Drawings 2. The third sheet's charts are then numbered 3, 4 and 5.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    m.ChartsBefore[i] = m.Charts;
    m.ChartsOf[i] = int(sheets[i]->Charts.size());
    m.Charts += m.ChartsOf[i];
    // The pre-increment numbers drawings from 1, which leaves 0 free to mean that a sheet has no
    // drawing.
    if (m.ChartsOf[i] > 0) m.DrawingOf[i] = ++m.Drawings;
  }
  return m;
}

std::string ContentTypesXml(const TXlsxManifest& m) {
  std::string types =
      std::string(kXmlDecl) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  AppendOverride(types, "xl/workbook.xml", "spreadsheetml.sheet.main+xml");
  AppendOverride(types, "xl/styles.xml", "spreadsheetml.styles+xml");
  for (std::size_t i = 0; i < m.Sheets; ++i)
    AppendOverride(types, "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", "spreadsheetml.worksheet+xml");
  for (std::size_t i = 0; i < m.Sheets; ++i) {
    // A sheet without charts gets neither a drawing override nor any chart override.
    if (!m.DrawingOf[i]) continue;
    AppendOverride(types, DrawingPart(m.DrawingOf[i]), "drawing+xml");
    // c counts from 1, so each sheet's charts take the numbers after ChartsBefore, matching how
    // MakeManifest counted them.
    for (int c = 1; c <= m.ChartsOf[i]; ++c)
      AppendOverride(types, ChartPart(m.ChartsBefore[i] + c), "drawingml.chart+xml");
  }
  // The part is listed only when the table of texts holds anything, just as WorkbookRelsXml
  // relates it only then.
  if (m.SharedStrings) AppendOverride(types, "xl/sharedStrings.xml", "spreadsheetml.sharedStrings+xml");
  return types + "</Types>";
}

std::string RootRelsXml() {
  std::string rels = RelationshipsStart();
  AppendRelationship(rels, 1, "officeDocument", "xl/workbook.xml");
  return rels + "</Relationships>";
}

std::string WorkbookRelsXml(const TXlsxManifest& m) {
  std::string rels = RelationshipsStart();
  // Sheet n takes rIdn, which is the r:id that WorkbookXml gives the same sheet.
  for (std::size_t i = 0; i < m.Sheets; ++i)
    AppendRelationship(rels, i + 1, "worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml");
  // Styles and the table of texts take the ids after the last sheet so that none collide. For
  // example, 3 sheets give rId4 for styles and rId5 for shared strings.
  AppendRelationship(rels, m.Sheets + 1, "styles", "styles.xml");
  if (m.SharedStrings) AppendRelationship(rels, m.Sheets + 2, "sharedStrings", "sharedStrings.xml");
  return rels + "</Relationships>";
}

}  // namespace qbx
