// The streamed workbook's charts: a bar or column chart part for each chart
// of a sheet, the drawing part that places them on it, and the relations
// that tie sheet to drawing and drawing to charts.

#include <algorithm>
#include <charconv>
#include <string>

#include "workbook/XlsxPackage.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxXml.h"
#include "workbook/ZipWriter.h"

namespace qbx {
namespace {

// std::to_chars with no format writes the shortest text that reads back as the same double, with
// no locale, so 0.07 stays "0.07"; 32 characters hold any such text.
std::string NumberText(double v) {
  char number[32];
  return std::string(number, std::to_chars(number, number + sizeof number, v).ptr);
}

// 'Sheet'!$B$2:$B$13
std::string RangeRef(const QString& sheet, const TXlsxRange& range) {
  // FirstRow is zero-based and the reference one-based. With FirstRow 1 and Rows 12 the rows run
  // from 2 to 13, and with Rows 0 the range still covers one cell.
  std::string out;
  AppendSheetRef(out, sheet);
  out += '$';
  AppendColumn(out, range.Column);
  out += '$' + std::to_string(range.FirstRow + 1) + ":$";
  AppendColumn(out, range.Column);
  out += '$' + std::to_string(range.FirstRow + std::max(range.Rows, 1));
  return out;
}

std::string RichText(const QString& text) {
  // The title is bold at 12 points; DrawingML gives sz in hundredths of a point.
  std::string out = "<c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr b=\"1\" sz=\"1200\"/></a:pPr><a:r><a:t>";
  AppendXmlText(out, text);
  return out + "</a:t></a:r></a:p></c:rich>";
}

}  // namespace

// The chart part: a bar or column chart of one or more series over one
// block of categories, its values cached beside the cell references.
std::string ChartXml(const QString& sheet, const TXlsxChart& chart) {
  // Series take these fills by position modulo four, so a fifth series repeats the first colour.
  const char* colours[] = {"4472C4", "ED7D31", "A5A5A5", "70AD47"};
  std::string x = std::string(kXmlDecl) +
                  "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                  "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
                  kRelNs + "\"><c:roundedCorners val=\"0\"/><c:chart><c:title><c:tx>" + RichText(chart.Title) +
                  "</c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/>"
                  "<c:barChart><c:barDir val=\"" +
                  (chart.Kind == TXlsxChart::ckBar ? "bar" : "col") +
                  "\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>";
  // Each series repeats the same category reference and cached category texts, so a reader can
  // draw the chart from the part alone.
  for (std::size_t i = 0; i < chart.Series.size(); ++i) {
    const TXlsxChart::TSeries& series = chart.Series[i];
    // The series index and plotting order are both the series' position in chart.Series.
    const std::string n = std::to_string(i);
    x += "<c:ser><c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/><c:tx><c:v>";
    AppendXmlText(x, series.Name);
    x += "</c:v></c:tx><c:spPr><a:solidFill><a:srgbClr val=\"" + std::string(colours[i % 4]) +
         "\"/></a:solidFill></c:spPr><c:invertIfNegative val=\"0\"/><c:cat><c:strRef><c:f>";
    // The reference goes through AppendXmlText because the sheet name is used as it stands and may
    // hold characters XML must escape.
    AppendXmlText(x, QString::fromStdString(RangeRef(sheet, chart.Categories)));
    x += "</c:f><c:strCache><c:ptCount val=\"" + std::to_string(chart.CategoryTexts.size()) + "\"/>";
    for (qsizetype k = 0; k < chart.CategoryTexts.size(); ++k) {
      x += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>";
      AppendXmlText(x, chart.CategoryTexts[k]);
      x += "</c:v></c:pt>";
    }
    x += "</c:strCache></c:strRef></c:cat><c:val><c:numRef><c:f>";
    AppendXmlText(x, QString::fromStdString(RangeRef(sheet, series.Range)));
    // With Percent the values are fractions shown as percentages: 0.07 is drawn and labelled as
    // 7%.
    x += std::string("</c:f><c:numCache><c:formatCode>") + (chart.Percent ? "0%" : "General") +
         "</c:formatCode><c:ptCount val=\"" + std::to_string(series.Values.size()) + "\"/>";
    for (std::size_t k = 0; k < series.Values.size(); ++k)
      x += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + NumberText(series.Values[k]) + "</c:v></c:pt>";
    x += "</c:numCache></c:numRef></c:val></c:ser>";
  }
  // The ids 50010 and 50020 only have to agree between the barChart's axId entries and each axis's
  // axId and crossAx; each axis crosses the other.
  const bool across = chart.Kind == TXlsxChart::ckBar;
  // Bars across read from the top: the first category at the top, and the
  // value axis kept below them.
  x += "<c:gapWidth val=\"60\"/><c:axId val=\"50010\"/><c:axId val=\"50020\"/></c:barChart>"
       "<c:catAx><c:axId val=\"50010\"/><c:scaling><c:orientation val=\"" +
       std::string(across ? "maxMin" : "minMax") + "\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"" +
       (across ? "l" : "b") +
       "\"/><c:numFmt formatCode=\"General\" sourceLinked=\"0\"/><c:majorTickMark val=\"out\"/>"
       "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"50020\"/>"
       "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/>"
       "<c:noMultiLvlLbl val=\"0\"/></c:catAx>"
       "<c:valAx><c:axId val=\"50020\"/><c:scaling><c:orientation val=\"minMax\"/>" +
       // The bars start at nothing; the axis ends where the data does, so
       // that rates near 7 % do not all look alike.
       (chart.Percent ? "<c:min val=\"0\"/>" : "") +
       "</c:scaling><c:delete val=\"0\"/>"
       "<c:axPos val=\"" +
       (across ? "b" : "l") + "\"/><c:majorGridlines/><c:numFmt formatCode=\"" + (chart.Percent ? "0%" : "General") +
       "\" sourceLinked=\"0\"/><c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/>"
       "<c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"50010\"/><c:crosses val=\"" +
       (across ? "max" : "autoZero") + "\"/><c:crossBetween val=\"between\"/></c:valAx></c:plotArea>";
  // A legend is written only for two or more series; one series goes without.
  if (chart.Series.size() > 1) x += "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>";
  // Rows a filter hides stay in the chart.
  x += "<c:plotVisOnly val=\"0\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return x;
}

// The drawing part that places a sheet's charts, chart rIdN for the N-th.
std::string DrawingXml(const std::vector<TXlsxChart>& charts) {
  std::string x = std::string(kXmlDecl) +
                  "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                  "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const TXlsxChart& c = charts[i];
    // Both corners sit exactly on cell boundaries with zero offsets; From and To are passed to the
    // drawing as they stand.
    auto corner = [&](const char* tag, const TXlsxChart::TCorner& at) {
      x += std::string("<xdr:") + tag + "><xdr:col>" + std::to_string(at.Column) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(at.Row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + tag + ">";
    };
    // oneCell anchoring keeps the chart with its top-left cell when rows or columns move, without
    // resizing it.
    x += "<xdr:twoCellAnchor editAs=\"oneCell\">";
    corner("from", c.From);
    corner("to", c.To);
    // Shape ids start at 2 and names at "Chart 1". rId i+1 must match relationship c+1 that
    // AddChartParts writes for the same chart.
    x +=
        "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(i + 2) +
        "\" name=\"Chart " + std::to_string(i + 1) +
        "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" "
        "cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
        "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" +
        std::string(kRelNs) + "\" r:id=\"rId" + std::to_string(i + 1) +
        "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
  }
  return x + "</xdr:wsDr>";
}

// Sheets whose DrawingOf is 0 get no parts. Chart numbers run on across the workbook: a sheet with
// ChartsBefore 2 and three charts writes chart3 to chart5.
void AddChartParts(TZipWriter& zip, const TXlsxSheets& sheets, const TXlsxManifest& manifest) {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const int drawing = manifest.DrawingOf[i];
    if (!drawing) continue;
    const TXlsxSheet& sheet = *sheets[i];
    const std::string d = std::to_string(drawing);
    std::string sheetRels = RelationshipsStart();
    AppendRelationship(sheetRels, 1, "drawing", "../drawings/drawing" + d + ".xml");
    // The sheet's relationships part is named after its position (sheet1 for the first) and holds
    // the drawing as its only relationship, rId1.
    zip.AddSmall("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels", sheetRels + "</Relationships>");
    // The drawing's chart N is its relationship rIdN (DrawingXml).
    std::string drawingRels = RelationshipsStart();
    for (std::size_t c = 0; c < sheet.Charts.size(); ++c) {
      const int chart = manifest.ChartsBefore[i] + int(c) + 1;
      AppendRelationship(drawingRels, c + 1, "chart", "../charts/chart" + std::to_string(chart) + ".xml");
      zip.AddSmall(ChartPart(chart), ChartXml(sheet.Name, sheet.Charts[c]));
    }
    zip.AddSmall("xl/drawings/_rels/drawing" + d + ".xml.rels", drawingRels + "</Relationships>");
    // The drawing part comes after its relationships and charts and lists the charts in the same
    // order as they are numbered.
    zip.AddSmall(DrawingPart(drawing), DrawingXml(sheet.Charts));
  }
}

}  // namespace qbx
