/*
 * Applies markup tags to the renderer's state. ApplyTag sends a tag to CloseTag or OpenTag, and
 * both switch on the first one or two letters of its name rather than on the whole name. Most tags
 * only change the TMarkupState they are given. The measuring pass passes a copy of it, and the
 * drawing pass the real one. The painting here (body, paragraph background, horizontal rule)
 * happens only in the drawing pass, and only when painting. A true result tells WalkLine that the
 * line ends after this tag.
 */
#include <algorithm>

#include "markup/HtmlRenderer.h"

namespace qbx::html {

// Returns the cell font with only the tag-switchable styles of styled, so </FONT> drops face and
// size but keeps an open <B>, <I>, <U> or <S>.
QFont THtmlRenderer::CellFontWithStyle(const QFont& styled) const {
  QFont f = style_.Font;
  f.setBold(styled.bold());
  f.setItalic(styled.italic());
  f.setUnderline(styled.underline());
  f.setStrikeOut(styled.strikeOut());
  return f;
}

bool THtmlRenderer::ApplyTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box) {
  const QStringView name = tag.Name();
  if (name.isEmpty()) return false;
  // second is a null QChar for a one-letter name, which matches none of the cases that test it.
  if (tag.Closing()) return CloseTag(s, name[0], name.size() > 1 ? name[1] : QChar());
  return OpenTag(s, tag, x, m, box);
}

bool THtmlRenderer::CloseTag(TMarkupState& s, QChar first, QChar second) const {
  switch (first.unicode()) {
    case u'B':
      // "</B>" ends bold; any other closing tag starting with B puts back the cell's font colour.
      if (second == u'>') s.Font.setBold(false);
      else s.Color = style_.FontColor;
      break;
    case u'I': s.Font.setItalic(false); break;
    case u'U':
      // "</U>" ends underline; any other closing U tag leaves a list level, and at level 0 it ends
      // underline instead.
      if (second == u'>' || s.ListLevel == 0) s.Font.setUnderline(false);
      else --s.ListLevel;
      break;
    case u'S':
      // "</SUB>" and "</SUP>" both clear Sub and Sup; "</SH..." ends the shadow; anything else,
      // including "</S>", ends strike-out.
      if (second == u'U') s.Sub = s.Sup = false;
      else if (second == u'H') s.Shadow = false;
      else s.Font.setStrikeOut(false);
      break;
    case u'A':
      s.Font.setUnderline(false);
      s.Color = style_.FontColor;
      s.Anchor = false;
      break;
    case u'F':
      s.Font = CellFontWithStyle(s.Font);
      s.Color = style_.FontColor;
      s.Background.reset();
      break;
    case u'H':
      // The saved colours are put back only when a highlight is open, so a stray </HI> leaves the
      // current colours as they are.
      if (s.Highlight) {
        s.Color = s.ColorBeforeHighlight;
        s.Background = s.BackgroundBeforeHighlight;
        s.Highlight = false;
      }
      break;
    case u'E': s.Error = false; break;
    case u'P':
      s.Background.reset();
      s.ParaBackground.reset();
      // Ends the line, and drops the paragraph's background so Run does not fill the following
      // lines with it.
      return true;
    case u'Z': s.Hidden = false; break;
    default: break;
  }
  return false;
}

bool THtmlRenderer::OpenTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box) {
  const QStringView name = tag.Name();
  const QChar second = name.size() > 1 ? name[1] : QChar();
  // Painting tags draw only in the drawing pass and only when the renderer paints; measuring with
  // box null never draws.
  const bool paint = paint_ && box;
  // name is never empty here because ApplyTag returns before calling this.
  switch (name[0].unicode()) {
    case u'B':
      if (second == u'>') s.Font.setBold(true);
      else if (second == u'R') return true;
      else if (second == u'O' && paint) PaintBody(tag);
      break;
    case u'I':
      if (second == u'>') {
        s.Font.setItalic(true);
      } else if (second == u'N') {
        // Moves x right to at least the cell's left plus X, and never moves it left. X is clamped
        // to [0, kMaxDistance] and is 0 when not a number.
        if (const auto value = tag.Attribute(QLatin1String("X")))
          x = std::max(x, r_.Left + HtmlNumber(*value, 0, kMaxDistance, 0));
      } else if (second == u'M') {
        DrawPicture(s, tag, x, m, box);
      }
      break;
    case u'U':
      if (second == u'>') s.Font.setUnderline(true);
      else s.ListLevel = std::min(s.ListLevel + 1, kMaxListLevel);
      break;
    case u'S':
      if (second == u'>') s.Font.setStrikeOut(true);
      else if (second == u'H') s.Shadow = true;
      else if (tag.Upper() == QLatin1String("<SUB>")) s.Sub = true;
      else if (tag.Upper() == QLatin1String("<SUP>")) s.Sup = true;
      break;
    case u'A':
      s.Font.setUnderline(true);
      s.Color = style_.LinkColor;
      s.Anchor = true;
      s.Target = tag.FirstQuoted();
      // A new link starts a new area in layout_.Anchors and does not join the previous link's
      // area.
      anchorIndex_ = -1;
      break;
    case u'F': ApplyFont(s, tag); break;
    case u'H':
      if (second == u'I') {
        StartHighlight(s);
      } else if (second == u'R') {
        if (paint) {
          c_.PenColor = Qt::black;
          c_.PenWidth = 1;
          // The rule goes one pixel below the line's box, across the whole cell, and ends the line
          // in both passes.
          c_.MoveTo(r_.Left, box->Bottom() + 1);
          c_.LineTo(r_.Right, box->Bottom() + 1);
        }
        return true;
      }
      break;
    case u'E': s.Error = true; break;
    case u'L': DrawBullet(s, x, m, box); break;
    case u'P': ApplyParagraph(s, tag, paint ? box : nullptr); break;
    case u'Z': s.Hidden = true; break;
    default: break;  // unknown tags, and the inline controls cells never hold
  }
  return false;
}

void THtmlRenderer::PaintBody(const THtmlTag& tag) {
  // The colour fills and the picture tiles the whole cell rectangle, not just the current line.
  if (const auto color = tag.Attribute(QLatin1String("BGCOLOR"))) {
    if (const auto q = ParseHtmlColor(*color, style_.Palette)) {
      c_.BrushColor = *q;
      c_.FillRect(r_);
    }
  }
  if (const auto source = tag.Attribute(QLatin1String("BACKGROUND"))) {
    const QImage picture = PictureOf(*source);
    if (!picture.isNull()) c_.TileDraw(r_, picture);
  }
}

void THtmlRenderer::ApplyFont(TMarkupState& s, const THtmlTag& tag) const {
  if (const auto face = tag.Attribute(QLatin1String("FACE")); face && !face->isEmpty()) s.Font.setFamily(*face);
  if (const auto color = tag.Attribute(QLatin1String("COLOR")))
    if (const auto q = ParseHtmlColor(*color, style_.Palette)) s.Color = *q;
  if (const auto color = tag.Attribute(QLatin1String("BGCOLOR")))
    if (const auto q = ParseHtmlColor(*color, style_.Palette)) s.Background = *q;
  if (const auto size = tag.Attribute(QLatin1String("SIZE"))) {
    // SIZE 1 to 5 is looked up here, so SIZE="3" gives 12 points. A larger number is taken as
    // points, capped at kMaxPoints: "36" gives 36 and "500" gives 200.
    static const int kSizes[] = {8, 10, 12, 14, 16};
    // The fallback -1 and the floor of -1 make a value that is not a number, or one that is 0 or
    // less, change nothing.
    const int n = HtmlNumber(*size, -1, 1000000, -1);
    if (n >= 1 && n <= 5) s.Font.setPointSize(kSizes[n - 1]);
    else if (n > 0) s.Font.setPointSize(std::min(n, kMaxPoints));
  }
}

void THtmlRenderer::StartHighlight(TMarkupState& s) const {
  // Colours are saved only by the first <HI>; a second one would otherwise save the highlight
  // colours and </HI> could not restore the originals.
  if (!s.Highlight) {
    s.ColorBeforeHighlight = s.Color;
    s.BackgroundBeforeHighlight = s.Background;
  }
  s.Highlight = true;
  s.Color = style_.Palette.color(QPalette::HighlightedText);
  s.Background = style_.Palette.color(QPalette::Highlight);
}

// box is set only when the paragraph's background is to be painted.
void THtmlRenderer::ApplyParagraph(TMarkupState& s, const THtmlTag& tag, const TLineBox* box) {
  if (const auto align = tag.Attribute(QLatin1String("ALIGN"))) {
    const QString a = UpperAscii(*align);
    // Tested in this order, so a value holding both LEFT and RIGHT aligns left.
    if (a.contains(QLatin1String("LEFT"))) s.Align = TParaAlign::Left;
    else if (a.contains(QLatin1String("RIGHT"))) s.Align = TParaAlign::Right;
    else if (a.contains(QLatin1String("CENTER"))) s.Align = TParaAlign::Center;
  }
  if (const auto indent = tag.Attribute(QLatin1String("INDENT")))
    s.Indent = HtmlNumber(*indent, 0, kMaxDistance, s.Indent);
  if (const auto color = tag.Attribute(QLatin1String("BGCOLOR"))) {
    if (const auto q = ParseHtmlColor(*color, style_.Palette)) {
      // ParaBackground lets Run fill the paragraph's following lines before they are drawn;
      // Background colours this line's runs.
      s.ParaBackground = *q;
      s.Background = *q;
      if (box) {
        c_.BrushColor = *q;
        // Fills the current line's box across the full cell width.
        c_.FillRect({r_.Left, box->Top, r_.Right, box->Bottom()});
      }
    }
  }
}

}  // namespace qbx::html
