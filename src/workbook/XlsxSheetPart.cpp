// A sheet's part and its print settings. The rows were compressed as they
// came; what comes before them is compressed here as a deflate stream of
// its own, ended on a byte boundary without a last block, so that the rows'
// stream follows it in the same entry and the two read as one.

#include <algorithm>

#include "workbook/XlsxPackage.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxXml.h"
#include "workbook/ZipWriter.h"

namespace qbx {
namespace {

std::string SheetViews(const TXlsxSheet& sheet, std::size_t index) {
  std::string views = index == 0 ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                                 : "<sheetViews><sheetView workbookViewId=\"0\">";
  // A table's title row stays in place while the rest scrolls.
  if (sheet.Table)
    views +=
        "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
        "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
  return views + "</sheetView></sheetViews>";
}

std::string ColumnWidths(const TXlsxSheet& sheet) {
  if (!sheet.Table || sheet.Widths.empty()) return {};
  std::string cols = "<cols>";
  for (std::size_t c = 0; c < sheet.Widths.size(); ++c) {
    // A little over the widest content; a long note is left to wrap off the
    // edge rather than push every other column out of sight. A column shown
    // whole (a file's path) is as wide as it needs, up to the widest a
    // column can be.
    const bool whole = c < sheet.Whole.size() && sheet.Whole[c];
    const int width = std::clamp(sheet.Widths[c] + 2, 6, whole ? 255 : 60);
    cols += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
            std::to_string(width) + "\" customWidth=\"1\"/>";
  }
  return cols + "</cols>";
}

std::string SheetStart(const TXlsxSheet& sheet, std::size_t index, bool drawn) {
  std::string start = std::string(kXmlDecl) + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
  if (OnePageWide(sheet, drawn)) start += kFitToPageXml;
  return start + SheetViews(sheet, index) + ColumnWidths(sheet) + "<sheetData>";
}

std::string SheetEnd(const TXlsxSheet& sheet, bool drawn) {
  std::string end = "</sheetData>";
  if (sheet.Table) {
    std::string range;
    AppendTableRange(range, sheet);
    range.erase(std::remove(range.begin(), range.end(), '$'), range.end());
    end += "<autoFilter ref=\"" + range + "\"/>";
  }
  if (OnePageWide(sheet, drawn)) end += kPageSetupXml;
  // The sheet's one relationship is to its drawing (AddChartParts).
  if (drawn) end += "<drawing r:id=\"rId1\"/>";
  return end + "</worksheet>";
}

// The rows' compressed data, from the sheet's temporary file into the archive.
void CopyRows(TZipWriter& zip, TXlsxSheet& sheet, std::string& buffer, const QString& path) {
  if (!sheet.Data.flush() || !sheet.Data.seek(0)) throw CannotCreate(path);
  quint64 left = sheet.Deflate.CompressedSize();
  buffer.resize(std::max(buffer.size(), std::size_t(std::min<quint64>(left, kXlsxChunk))));
  while (left > 0) {
    const qint64 got = sheet.Data.read(buffer.data(), qint64(std::min<quint64>(left, buffer.size())));
    if (got <= 0) throw CannotCreate(path);
    zip.Write(buffer.data(), std::size_t(got));
    left -= quint64(got);
  }
}

}  // namespace

bool OnePageWide(const TXlsxSheet& sheet, bool drawn) { return drawn || sheet.PrintAcross; }

void AppendPrintTitles(std::string& out, std::size_t index, const TXlsxSheet& sheet) {
  out += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(index) + "\">";
  AppendSheetRef(out, sheet.Name);
  out += "$1:$1</definedName>";
}

void AddSheetPart(TZipWriter& zip, TXlsxSheet& sheet, std::size_t index, bool drawn, std::string& buffer,
                  const QString& path) {
  sheet.Xml += SheetEnd(sheet, drawn);
  sheet.Flush(Z_FINISH);

  const std::string start = SheetStart(sheet, index, drawn);
  TDeflater head(6, start.size());
  std::string headBytes;
  head.Feed(start, Z_SYNC_FLUSH, [&](const char* b, std::size_t n) { headBytes.append(b, n); });

  const TDeflater& rows = sheet.Deflate;
  zip.Begin(TZipEntry{"xl/worksheets/sheet" + std::to_string(index + 1) + ".xml",
                      quint32(crc32_combine(head.Crc(), rows.Crc(), z_off_t(rows.Size()))), head.Size() + rows.Size(),
                      head.CompressedSize() + rows.CompressedSize(), 0});
  zip.Write(headBytes.data(), headBytes.size());
  CopyRows(zip, sheet, buffer, path);
}

}  // namespace qbx
