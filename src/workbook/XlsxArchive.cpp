// The streamed workbook's last step: the zip archive put together from the
// sheets' compressed data, the small parts (content types, workbook, styles,
// relationships, the table of texts, charts) and the central directory,
// written in place of the target in one replacement.

#include <QDateTime>
#include <algorithm>
#include <string>

#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxStream.h"
#include "workbook/XlsxXml.h"
#include "workbook/ZipParts.h"

namespace qbx {
namespace {

constexpr quint64 kZipLimit = 0xFFFFFFFFu;  // sizes and offsets without zip64

}  // namespace

void TXlsxStream::Commit() {
  if (committed_) return;
  compressor_->Finish();
  struct TPart {
    std::string Name;
    quint32 Crc = 0;
    quint64 Size = 0;
    quint64 Compressed = 0;
    quint64 Offset = 0;
  };
  std::vector<TPart> parts;
  TFileReplacement file(path_, TReplaceOptions::Copy());
  quint64 offset = 0;

  const QDateTime now = QDateTime::currentDateTime();
  const unsigned dosTime = unsigned(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
  const unsigned dosDate =
      unsigned(std::max(0, now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());

  auto write = [&](const char* bytes, std::size_t n) {
    file.Write(QByteArray::fromRawData(bytes, qsizetype(n)));
    offset += n;
    if (offset > kZipLimit) throw EQbxError(QStringLiteral("The workbook %1 would exceed 4 GB").arg(path_));
  };
  // What a part's local header and its directory entry both say, from the
  // compression method to the length of the extra field (none).
  auto putEntry = [&](std::string& out, const TPart& part) {
    Put16(out, 8);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, part.Crc);
    Put32(out, quint32(part.Compressed));
    Put32(out, quint32(part.Size));
    Put16(out, unsigned(part.Name.size()));
    Put16(out, 0);
  };
  auto localHeader = [&](TPart& part) {
    part.Offset = offset;
    if (part.Size > kZipLimit || part.Compressed > kZipLimit)
      throw EQbxError(QStringLiteral("The workbook %1 would exceed 4 GB").arg(path_));
    std::string h;
    Put32(h, 0x04034b50);
    Put16(h, 20);
    Put16(h, 0);
    putEntry(h, part);
    h += part.Name;
    write(h.data(), h.size());
  };
  auto smallPart = [&](std::string name, const std::string& content) {
    TDeflater deflate(6, content.size());
    std::string compressed;
    deflate.Feed(content, Z_FINISH, [&](const char* b, std::size_t n) { compressed.append(b, n); });
    TPart part{std::move(name), deflate.Crc(), deflate.Size(), deflate.CompressedSize(), 0};
    localHeader(part);
    write(compressed.data(), compressed.size());
    parts.push_back(std::move(part));
  };

  std::string types = std::string(kXmlDecl) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string workbook = std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                         "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  // The range each table's filters cover, under the name spreadsheet
  // programs give it.
  std::string filters;
  auto tableRange = [&](std::string& out, const TSheet& sheet) {
    out += "$A$1:$";
    AppendColumn(out, std::max(sheet.Columns, 1) - 1);
    out += '$' + std::to_string(std::max(sheet.Rows, 1));
  };
  std::string workbookRels = std::string(kXmlDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">";
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    workbook += "<sheet name=\"";
    AppendXmlText(workbook, sheets_[i]->Name);
    workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    workbookRels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet" + n +
                    ".xml\"/>";
    if (sheets_[i]->Table) {
      filters += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) + "\" hidden=\"1\">";
      AppendSheetRef(filters, sheets_[i]->Name);
      tableRange(filters, *sheets_[i]);
      filters += "</definedName>";
    }
    if (sheets_[i]->PrintAcross) {
      filters += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">";
      AppendSheetRef(filters, sheets_[i]->Name);
      filters += "$1:$1</definedName>";
    }
  }
  int chartCount = 0, drawingCount = 0;
  for (const auto& sheet : sheets_) {
    if (sheet->Charts.empty()) continue;
    types += "<Override PartName=\"/xl/drawings/drawing" + std::to_string(++drawingCount) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
    for (std::size_t c = 0; c < sheet->Charts.size(); ++c)
      types += "<Override PartName=\"/xl/charts/chart" + std::to_string(++chartCount) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>";
  }
  if (!sharedTexts_.empty())
    types += "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  types += "</Types>";
  workbook += "</sheets>";
  if (!filters.empty()) workbook += "<definedNames>" + filters + "</definedNames>";
  workbook += "</workbook>";
  workbookRels += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 1) + "\" Type=\"" + kRelNs +
                  "/styles\" Target=\"styles.xml\"/>";
  if (!sharedTexts_.empty())
    workbookRels += "<Relationship Id=\"rId" + std::to_string(sheets_.size() + 2) + "\" Type=\"" + kRelNs +
                    "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  workbookRels += "</Relationships>";
  const std::string rootRels = std::string(kXmlDecl) + "<Relationships xmlns=\"" + kPkgRelNs +
                               "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs +
                               "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::string styles = std::string(kXmlDecl) + "<styleSheet xmlns=\"" + kMainNs + "\">" +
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

  smallPart("[Content_Types].xml", types);
  smallPart("_rels/.rels", rootRels);
  smallPart("xl/workbook.xml", workbook);
  smallPart("xl/_rels/workbook.xml.rels", workbookRels);
  smallPart("xl/styles.xml", styles);
  if (!sharedTexts_.empty()) {
    smallPart("xl/sharedStrings.xml", std::string(kXmlDecl) + "<sst xmlns=\"" + kMainNs + "\" count=\"" +
                                          std::to_string(sharedUses_) + "\" uniqueCount=\"" +
                                          std::to_string(sharedTexts_.size()) + "\">" + sharedXml_ + "</sst>");
  }

  // Each sheet with charts: its drawing, the drawing's charts, and the
  // relations that tie sheet to drawing and drawing to charts.
  std::vector<int> drawingOf(sheets_.size(), 0);
  {
    int drawing = 0, chart = 0;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
      const TSheet& sheet = *sheets_[i];
      if (sheet.Charts.empty()) continue;
      drawingOf[i] = ++drawing;
      const std::string d = std::to_string(drawing);
      smallPart("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels",
                std::string(kXmlDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\"><Relationship Id=\"rId1\" Type=\"" +
                    kRelNs + "/drawing\" Target=\"../drawings/drawing" + d + ".xml\"/></Relationships>");
      std::string rels = std::string(kXmlDecl) + "<Relationships xmlns=\"" + kPkgRelNs + "\">";
      for (std::size_t c = 0; c < sheet.Charts.size(); ++c) {
        const std::string n = std::to_string(++chart);
        rels += "<Relationship Id=\"rId" + std::to_string(c + 1) + "\" Type=\"" + kRelNs +
                "/chart\" Target=\"../charts/chart" + n + ".xml\"/>";
        smallPart("xl/charts/chart" + n + ".xml", ChartXml(sheet.Name, sheet.Charts[c]));
      }
      smallPart("xl/drawings/_rels/drawing" + d + ".xml.rels", rels + "</Relationships>");
      smallPart("xl/drawings/drawing" + d + ".xml", DrawingXml(sheet.Charts));
    }
  }

  std::string buffer;
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    TSheet& sheet = *sheets_[i];
    sheet.Xml += "</sheetData>";
    if (sheet.Table) {
      sheet.Xml += "<autoFilter ref=\"";
      std::string range;
      tableRange(range, sheet);
      range.erase(std::remove(range.begin(), range.end(), '$'), range.end());
      sheet.Xml += range + "\"/>";
    }
    if (drawingOf[i] || sheet.PrintAcross) {
      // Printed, the sheet is one page wide, so its charts are not cut in
      // pieces across pages, nor its rows.
      sheet.Xml += "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.5\" bottom=\"0.5\" header=\"0.3\" footer=\"0.3\"/>"
                   "<pageSetup orientation=\"landscape\" fitToWidth=\"1\" fitToHeight=\"0\"/>";
    }
    if (drawingOf[i]) sheet.Xml += "<drawing r:id=\"rId1\"/>";
    sheet.Xml += "</worksheet>";
    sheet.Flush(Z_FINISH);

    // What comes before the rows, as a deflate stream of its own ended on a
    // byte boundary without a last block: the rows' stream follows it in
    // the same entry, and the two read as one.
    std::string prolog = std::string(kXmlDecl) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    if (drawingOf[i] || sheet.PrintAcross) prolog += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
    prolog += i == 0 ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                     : "<sheetViews><sheetView workbookViewId=\"0\">";
    if (sheet.Table)
      prolog += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
    prolog += "</sheetView></sheetViews>";
    if (sheet.Table && !sheet.Widths.empty()) {
      prolog += "<cols>";
      for (std::size_t c = 0; c < sheet.Widths.size(); ++c) {
        // A little over the widest content; a long note is left to wrap
        // off the edge rather than push every other column out of sight.
        // A column shown whole (a file's path) is as wide as it needs, up
        // to the widest a column can be.
        const bool whole = c < sheet.Whole.size() && sheet.Whole[c];
        const int width = std::clamp(sheet.Widths[c] + 2, 6, whole ? 255 : 60);
        prolog += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
                  std::to_string(width) + "\" customWidth=\"1\"/>";
      }
      prolog += "</cols>";
    }
    prolog += "<sheetData>";
    TDeflater head(6, prolog.size());
    std::string headBytes;
    head.Feed(prolog, Z_SYNC_FLUSH, [&](const char* b, std::size_t n) { headBytes.append(b, n); });

    TPart part{"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
               quint32(crc32_combine(head.Crc(), sheet.Deflate.Crc(), z_off_t(sheet.Deflate.Size()))),
               head.Size() + sheet.Deflate.Size(), head.CompressedSize() + sheet.Deflate.CompressedSize(), 0};
    localHeader(part);
    write(headBytes.data(), headBytes.size());
    if (!sheet.Data.flush() || !sheet.Data.seek(0)) throw CannotCreate(path_);
    quint64 left = sheet.Deflate.CompressedSize();
    buffer.resize(std::max(buffer.size(), std::size_t(std::min<quint64>(left, kXlsxChunk))));
    while (left > 0) {
      const qint64 got = sheet.Data.read(buffer.data(), qint64(std::min<quint64>(left, buffer.size())));
      if (got <= 0) throw CannotCreate(path_);
      write(buffer.data(), std::size_t(got));
      left -= quint64(got);
    }
    parts.push_back(std::move(part));
  }

  const quint64 directoryStart = offset;
  std::string directory;
  for (const TPart& part : parts) {
    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, 0);
    putEntry(directory, part);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, quint32(part.Offset));
    directory += part.Name;
  }
  const quint64 directorySize = directory.size();
  Put32(directory, 0x06054b50);
  Put16(directory, 0);
  Put16(directory, 0);
  Put16(directory, unsigned(parts.size()));
  Put16(directory, unsigned(parts.size()));
  Put32(directory, quint32(directorySize));
  Put32(directory, quint32(directoryStart));
  Put16(directory, 0);
  write(directory.data(), directory.size());

  file.Commit();
  committed_ = true;
}

}  // namespace qbx
