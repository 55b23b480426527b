#pragma once
// The text side of cell markup: turning a cell's text into the form the
// renderer walks (entities, line breaks), and reading tags and their
// attributes. Nothing here draws.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringView>
#include <optional>

namespace qbx {

// Replaces the named entities (any letter case) until none is left; "&amp;"
// becomes a doubled ampersand, which the text drawing shows as one. Then the
// "<#" escape loses its "<" and the first ">" after it, line feeds are
// dropped and carriage returns become line-break tags.
QString PrepareHtmlText(const QString& text);

// A run of text as it is drawn: "&nbsp;", "&lt;" and "&gt;" become a blank,
// "<" and ">", so they never open a tag.
QString HtmlRunText(QStringView run);

// Upper-cases ASCII letters only, so that positions in the result are those
// of the original (full upper-casing can change a text's length).
QString UpperAscii(QStringView text);

// One tag, from its "<" to its ">" (or the end of the text).
class THtmlTag {
 public:
  explicit THtmlTag(QStringView tag);
  // The tag in upper case (ASCII letters), positions as in the original.
  const QString& Upper() const { return upper_; }
  bool Closing() const { return upper_.size() > 1 && upper_[1] == u'/'; }
  // The tag's text from its first letter on ("B>", "FONT COLOR=..."),
  // upper-cased, after "<" or "</".
  QStringView Name() const;
  // The value of an attribute: the text between the first pair of double
  // quotes after the attribute's name. The name must stand as a word of its
  // own, so COLOR is not found inside BGCOLOR. Values keep the letter case
  // they were written in (file names and addresses depend on it).
  // std::nullopt when the attribute is absent; an empty text when its
  // quotes are missing.
  std::optional<QString> Attribute(QLatin1String name) const;
  // The first double-quoted value anywhere in the tag.
  QString FirstQuoted() const;

 private:
  QString original_;
  QString upper_;
};

// "#RRGGBB" (either letter case) or one of the colour names ("clred",
// "clwindow", ...). Anything else gives no colour.
std::optional<QColor> ParseHtmlColor(const QString& value, const QPalette& palette);

// A whole number from an attribute, limited to [lo, hi]; fallback when the
// value is not a number.
int HtmlNumber(const QString& value, int lo, int hi, int fallback);

}  // namespace qbx
