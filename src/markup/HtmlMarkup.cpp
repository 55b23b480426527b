/*
 * Prepares cell markup text for drawing and reads its tags. PrepareHtmlText normalises a whole
 * cell text once: entities, the "<#" escape and line ends. HtmlRunText turns the text between two
 * tags into what is drawn. THtmlTag reads one tag through a copy with ASCII letters upper-cased,
 * whose positions match the original, so a match found in the copy can be cut from the original
 * with its letter case kept. ParseHtmlColor and HtmlNumber turn attribute values into colours and
 * bounded numbers. Nothing here keeps state between calls.
 */
#include "markup/HtmlMarkup.h"

#include <algorithm>

namespace qbx {
namespace {

// One row of the entity table; Name is compared without regard to letter case.
struct TEntity {
  QLatin1String Name;  // between "&" and ";"
  QStringView Replacement;
};

const TEntity kEntities[] = {
    {QLatin1String("amp"), u"&&"},        {QLatin1String("quot"), u"\""},      {QLatin1String("sect"), u"\u00A7"},
    {QLatin1String("permil"), u"\u2030"}, {QLatin1String("reg"), u"\u00AE"},   {QLatin1String("copy"), u"\u00A9"},
    {QLatin1String("para"), u"\u00B6"},   {QLatin1String("trade"), u"\u2122"}, {QLatin1String("euro"), u"\u20AC"},
};

// A name is taken only when the text from its "&" to its ";" is at most this long, so the
// look-back from each ";" does bounded work.
constexpr qsizetype kLongestEntity = 8;  // "&permil;"

// Replacing entity after entity until none is left, one occurrence of each
// per round, ends where a single pass does that looks back from every ";":
// entities cannot overlap (each has one "&", at its start), and a
// replacement can only complete an entity with the text that follows it.
// The single pass takes linear time where the rounds take quadratic time on
// a text such as "&amp;amp;amp;...".
QString ReplaceEntities(const QString& text) {
  // Built one character at a time; replacing right at each ";" lets a replacement join with the
  // text that follows it. For "x&amp;", at the ";" out is "x&amp;" (size 6), amp is 1 and 6 - 1 =
  // 5 fits, so name is mid(2, 3) = "amp"; out is cut back to "x" and the doubled ampersand is
  // appended.
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    out += c;
    if (c != u';') continue;
    const qsizetype amp = out.lastIndexOf(u'&');
    // No "&" before this ";", or one too far back for any entity: the ";" stays as plain text.
    if (amp < 0 || out.size() - amp > kLongestEntity) continue;
    // The name lies between the "&" and the ";" just appended, so both are left out.
    const QStringView name = QStringView(out).mid(amp + 1, out.size() - amp - 2);
    for (const TEntity& e : kEntities) {
      if (name.compare(e.Name, Qt::CaseInsensitive) != 0) continue;
      // Drops the "&name;" that was just copied before its replacement is appended.
      out.truncate(amp);
      out += e.Replacement;
      break;
    }
  }
  return out;
}

// Value is read as an RGB triple when System is false and as a QPalette::ColorRole when it is
// true; ParseHtmlColor makes that choice.
struct TNamedColor {
  const char* Name;
  bool System;
  int Value;  // a palette role, or 0xRRGGBB
};

const TNamedColor kColors[] = {
    {"clred", false, 0xFF0000},
    {"clblack", false, 0x000000},
    {"clblue", false, 0x0000FF},
    {"clgreen", false, 0x008000},
    {"claqua", false, 0x00FFFF},
    {"clyellow", false, 0xFFFF00},
    {"clfuchsia", false, 0xFF00FF},
    {"clwhite", false, 0xFFFFFF},
    {"cllime", false, 0x00FF00},
    {"clsilver", false, 0xC0C0C0},
    {"clgray", false, 0x808080},
    {"clolive", false, 0x808000},
    {"clnavy", false, 0x000080},
    {"clpurple", false, 0x800080},
    {"clteal", false, 0x008080},
    {"clmaroon", false, 0x800000},
    {"clbackground", true, QPalette::Window},
    {"clactivecaption", true, QPalette::Highlight},
    {"clinactivecaption", true, QPalette::Mid},
    {"clmenu", true, QPalette::Window},
    {"clwindow", true, QPalette::Base},
    {"clwindowframe", true, QPalette::Shadow},
    {"clmenutext", true, QPalette::WindowText},
    {"clwindowtext", true, QPalette::Text},
    {"clcaptiontext", true, QPalette::HighlightedText},
    {"clactiveborder", true, QPalette::Button},
    {"clinactiveborder", true, QPalette::Button},
    {"clappworkspace", true, QPalette::Mid},
    {"clhighlight", true, QPalette::Highlight},
    {"clhighlighttext", true, QPalette::HighlightedText},
    {"clbtnface", true, QPalette::Button},
    {"clbtnshadow", true, QPalette::Dark},
    {"clgraytext", true, QPalette::PlaceholderText},
    {"clbtntext", true, QPalette::ButtonText},
    {"clinactivecaptiontext", true, QPalette::WindowText},
    {"clbtnhighlight", true, QPalette::Light},
    {"cl3ddkshadow", true, QPalette::Shadow},
    {"cl3dlight", true, QPalette::Midlight},
    {"clinfotext", true, QPalette::ToolTipText},
    {"clinfobk", true, QPalette::ToolTipBase},
};

// "-" and "_" count as word characters, so a hyphenated or underscored name is one word when
// attribute names are matched.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-'; }

}  // namespace

QString PrepareHtmlText(const QString& text) {
  // Entities are handled first, so an entity whose replacement holds "<" or ">" would already be
  // in place when the escape below is applied.
  QString s = text.contains(u'&') ? ReplaceEntities(text) : text;
  // Only the first "<#" is handled. For "a<#b>c" the "<" goes, then the first ">" after it, which
  // leaves "a#bc".
  const qsizetype esc = s.indexOf(QLatin1String("<#"));
  if (esc >= 0) {
    s.remove(esc, 1);
    const qsizetype close = s.indexOf(u'>', esc);
    if (close >= 0) s.remove(close, 1);
  }
  // Line feeds are dropped before carriage returns are replaced, so a "\r\n" pair gives one
  // "<BR>".
  if (s.contains(u'\n')) s.remove(u'\n');
  if (s.contains(u'\r')) s.replace(u'\r', QLatin1String("<BR>"));
  return s;
}

QString HtmlRunText(QStringView run) {
  // With no "&" the run is returned as it stands, without the character-by-character copy.
  if (!run.contains(u'&')) return run.toString();
  QString out;
  out.reserve(run.size());
  for (qsizetype i = 0; i < run.size(); ++i) {
    if (run[i] == u'&') {
      const QStringView rest = run.mid(i);
      if (rest.startsWith(QLatin1String("&nbsp;"))) {
        out += u' ';
        // Together with the loop's ++i this skips the six characters of "&nbsp;". It gives a plain
        // blank, not a no-break space.
        i += 5;
        continue;
      }
      if (rest.startsWith(QLatin1String("&lt;"))) {
        out += u'<';
        // Skips the four characters of "&lt;" (and of "&gt;" below), as with "&nbsp;".
        i += 3;
        continue;
      }
      if (rest.startsWith(QLatin1String("&gt;"))) {
        out += u'>';
        i += 3;
        continue;
      }
    }
    out += run[i];
  }
  return out;
}

QString UpperAscii(QStringView text) {
  QString out = text.toString();
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return out;
}

THtmlTag::THtmlTag(QStringView tag) : original_(tag.toString()), upper_(UpperAscii(tag)) {}

QStringView THtmlTag::Name() const {
  const qsizetype from = Closing() ? 2 : 1;
  // A bare "<" or "</" has no name and gives an empty view; ApplyTag relies on this to ignore the
  // tag.
  return from < upper_.size() ? QStringView(upper_).mid(from) : QStringView();
}

std::optional<QString> THtmlTag::Attribute(QLatin1String name) const {
  // name is matched against upper_, so callers must pass it in upper case. For <FONT color=red
  // size="3">, FONT is skipped, COLOR is found with a blank before it and "=" after it, and the
  // unquoted value runs to the next blank: "red" is cut from original_.
  const qsizetype n = upper_.size();
  // Skip the tag's own name, then look for the attribute's name outside of
  // quoted values.
  qsizetype i = Closing() ? 2 : 1;
  while (i < n && IsWordChar(upper_[i])) ++i;
  // Flips at each double quote, so a name written inside a quoted value (COLOR in FACE="COLOR") is
  // never taken as an attribute.
  bool quoted = false;
  for (; i < n; ++i) {
    const QChar c = upper_[i];
    if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || !QStringView(upper_).mid(i).startsWith(name)) continue;
    // i is at least one past the tag's "<" here, so i - 1 is always a valid index.
    if (IsWordChar(upper_[i - 1])) continue;
    const qsizetype after = i + name.size();
    if (after < n && IsWordChar(upper_[after])) continue;
    qsizetype j = after;
    while (j < n && upper_[j] == u' ') ++j;
    if (j < n && upper_[j] == u'=') {
      ++j;
      while (j < n && upper_[j] == u' ') ++j;
      // An unquoted value runs to the next blank or the tag's end; reading
      // on to the next quote would take another attribute's value.
      if (j < n && upper_[j] != u'"') {
        qsizetype e = j;
        while (e < n && upper_[e] != u' ' && upper_[e] != u'>') ++e;
        return original_.mid(j, e - j);
      }
    }
    // Reached when there is no "=" or the value starts with a quote; the value is then the next
    // quoted text after the name, read from original_ to keep its case.
    const qsizetype open = original_.indexOf(u'"', after);
    if (open < 0) return QString();
    const qsizetype close = original_.indexOf(u'"', open + 1);
    if (close < 0) return QString();
    return original_.mid(open + 1, close - open - 1);
  }
  return std::nullopt;
}

QString THtmlTag::FirstQuoted() const {
  const qsizetype open = original_.indexOf(u'"');
  if (open < 0) return {};
  const qsizetype close = original_.indexOf(u'"', open + 1);
  return close < 0 ? QString() : original_.mid(open + 1, close - open - 1);
}

std::optional<QColor> ParseHtmlColor(const QString& value, const QPalette& palette) {
  const QString v = value.trimmed();
  if (v.startsWith(u'#')) {
    // Seven characters is "#" and six hex digits; anything after them is ignored.
    if (v.size() < 7) return std::nullopt;
    bool ok = false;
    const uint rgb = v.mid(1, 6).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // For "#00ff80", rgb is 0x00FF80, which splits into red 0, green 255 and blue 128.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
  }
  const QString lower = v.toLower();
  for (const TNamedColor& c : kColors) {
    if (lower != QLatin1String(c.Name)) continue;
    // System names follow the palette passed in, so they follow the current theme.
    if (c.System) return palette.color(QPalette::ColorRole(c.Value));
    return QColor((c.Value >> 16) & 0xFF, (c.Value >> 8) & 0xFF, c.Value & 0xFF);
  }
  return std::nullopt;
}

// Parses a base-10 number after trimming blanks. A value with other characters in it, or one too
// large for a qlonglong, gives fallback. Any other value is clamped, so "-5" with lo 0 gives 0,
// and "500" with hi 100 gives 100.
int HtmlNumber(const QString& value, int lo, int hi, int fallback) {
  bool ok = false;
  const qlonglong n = value.trimmed().toLongLong(&ok);
  if (!ok) return fallback;
  return int(std::clamp<qlonglong>(n, lo, hi));
}

}  // namespace qbx
