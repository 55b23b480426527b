#include "platform/TextFile.h"

#include <QCoreApplication>

#include <QStringDecoder>

#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace qbx {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned
// bytes keep their Latin-1 control code.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    *dst++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

}  // namespace

QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;

  // Decided line by line, so that one stray byte (a name typed on an older
  // machine into a file saved in UTF-8) spoils only its own line. CR and LF
  // bytes never occur inside a character of either encoding, so cutting at
  // them never splits one. The line breaks themselves are kept.
  QByteArrayView rest(bytes);
  if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
  text.clear();
  text.reserve(rest.size());
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n') ++end;
    while (end < rest.size() && (rest[end] == '\r' || rest[end] == '\n')) ++end;
    const QByteArrayView line = rest.first(end);
    QStringDecoder lineUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = lineUtf8.decode(line);
    text += lineUtf8.hasError() ? DecodeCp1252(line.toByteArray()) : decoded;
    rest = rest.sliced(end);
  }
  return text;
}

QStringList SplitLines(QStringView text) {
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  if (nul >= 0) text = text.first(nul);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.sliced(start, i - start).toString();
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << text.sliced(start).toString();
  return lines;
}

QStringList ReadTextLines(const QString& path) { return SplitLines(DecodeText(ReadRegularFile(path))); }

QByteArray EncodeLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

void WriteTextLines(const QString& path, const QStringList& lines) {
  try {
    WriteFileAtomically(path, EncodeLines(lines));
  } catch (const EInOutError&) {
    throw EFCreateError(QCoreApplication::translate("platform", "Cannot create file %1").arg(path));
  }
}

QString ValueOfKey(const QStringList& lines, QStringView key) {
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (QStringView(line).first(eq).compare(key, Qt::CaseInsensitive) == 0) return line.sliced(eq + 1);
  }
  return {};
}

}  // namespace qbx
