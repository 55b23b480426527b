#pragma once
// What the streamed workbook's parts share: XML text as the parts write it,
// the namespaces they name, and the chart and drawing parts
// (XlsxCharts.cpp).

#include <QString>
#include <QStringView>
#include <string>
#include <vector>

#include "workbook/SheetLimits.h"
#include "workbook/XlsxStream.h"

namespace qbx {

// Text as XML character data: markup characters escaped, and the characters
// XML 1.0 cannot hold at all (most control characters) left out, since a
// workbook holding one does not open.
inline void AppendXmlText(std::string& out, QStringView text) {
  // Most texts are plain ASCII with nothing to escape: they go in as they
  // are, without a UTF-8 copy made first.
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  qsizetype plain = 0;
  while (plain < n) {
    const char16_t c = p[plain];
    if (c >= 0x80 || c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"') break;
    ++plain;
  }
  if (plain > 0) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(plain));
    for (qsizetype i = 0; i < plain; ++i) out[at + std::size_t(i)] = char(p[i]);
  }
  if (plain == n) return;
  const QByteArray utf8 = text.mid(plain).toUtf8();
  for (char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (b >= 0x20 || ch == '\t' || ch == '\n' || ch == '\r') out += ch;
    }
  }
}

inline constexpr char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char kPkgRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";

inline void AppendSheetRef(std::string& out, const QString& name) {
  // 'Records (2)'!$A$1:$I$9 - the name in quotes, its own quotes doubled.
  out += '\'';
  std::string escaped;
  AppendXmlText(escaped, name);
  for (char c : escaped) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += "'!";
}

inline void AppendColumn(std::string& out, int col) { AppendColumnLetters(out, col + 1); }

std::string ChartXml(const QString& sheet, const TXlsxChart& chart);
std::string DrawingXml(const std::vector<TXlsxChart>& charts);

}  // namespace qbx
