/*
 * Converts rich text to plain text in one pass, keeping a stack with one hidden flag per open
 * group: an opening brace copies the enclosing flag and a closing one drops it. The flag is set
 * for the current group by \* or by a destination word from the hidden list. Text, escaped braces
 * and backslashes, hex bytes, \par, \line and \tab reach the output only while the current group
 * is not hidden.
 */
#include "markup/RichText.h"

#include <QByteArray>
#include <vector>

#include "platform/TextFile.h"

namespace qbx {
namespace {

bool IsHiddenDestination(const QString& word) {
  static const char* const kHidden[] = {"fonttbl",  "colortbl", "stylesheet", "info",      "pict",
                                        "object",   "header",   "footer",     "listtable", "listoverridetable",
                                        "generator"};
  for (const char* h : kHidden)
    if (word == QLatin1String(h)) return true;
  return false;
}

}  // namespace

QString RtfToPlainText(const QString& rtf) {
  QString out;
  std::vector<bool> hidden{false};  // per group: is its text hidden
  const qsizetype n = rtf.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = rtf[i];
    if (c == u'{') {
      hidden.push_back(hidden.back());
      continue;
    }
    if (c == u'}') {
      // The outermost entry is never popped, so an unmatched closing brace cannot empty the stack.
      if (hidden.size() > 1) hidden.pop_back();
      continue;
    }
    if (c == u'\r' || c == u'\n') continue;
    if (c != u'\\') {
      if (!hidden.back()) out += c;
      continue;
    }
    if (++i >= n) break;
    const QChar d = rtf[i];
    if (d == u'\\' || d == u'{' || d == u'}') {
      if (!hidden.back()) out += d;
      continue;
    }
    if (d == u'*') {  // an optional destination nobody is asked to show
      hidden.back() = true;
      continue;
    }
    if (d == u'\'') {
      const QString hex = rtf.mid(i + 1, 2);
      bool ok = false;
      const int byte = hex.toInt(&ok, 16);
      i += 2;
      if (ok && !hidden.back()) out += DecodeText(QByteArray(1, char(byte)));
      continue;
    }
    if (!d.isLetter()) continue;  // other control symbols
    QString word;
    while (i < n && rtf[i].isLetter()) word += rtf[i++];
    while (i < n && (rtf[i].isDigit() || rtf[i] == u'-')) ++i;
    // A space ending a control word is eaten by the loop's increment; any other delimiter is
    // stepped back onto, so "\par\tab" reads both words.
    if (i < n && rtf[i] != u' ') --i;  // the delimiter belongs to the text
    if (IsHiddenDestination(word)) hidden.back() = true;
    if (hidden.back()) continue;
    if (word == QLatin1String("par") || word == QLatin1String("line")) out += u'\r';
    else if (word == QLatin1String("tab")) out += u'\t';
  }
  return out;
}

}  // namespace qbx
