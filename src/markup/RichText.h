#pragma once

#include <QString>

namespace qbx {

// The readable text of a rich-text document: control words, groups that
// are not shown (font and colour tables, pictures) and braces are dropped;
// \par and \line become line breaks, \tab a tab, \'hh a Windows-1252 byte.
QString RtfToPlainText(const QString& rtf);

}  // namespace qbx
