/*
 * Lays out and draws a small tag markup inside a rectangle, one line at a time. For each line,
 * THtmlRenderer walks the text twice. A measuring pass on a copy of the markup state finds where
 * the line ends, its width, its text height, any sub- or superscript and its tallest picture. Run
 * then builds the line box from that, and a drawing pass from the real state places runs, pictures
 * and bullets, leaving the state ready for the next line. Link areas are gathered only in the
 * drawing pass, whether or not paint is set, so a measure-only call still returns anchors, width
 * and height.
 */
#include "grid/HtmlText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <optional>

#include "grid/HtmlMarkup.h"

namespace qbx {
namespace {

// kListStep is both the indent added per list level beyond the first and the room a bullet takes.
constexpr int kListStep = 12;
constexpr int kShadowOffset = 1;
constexpr int kMaxPoints = 200;       // a font tag's size beyond this is taken as this
constexpr int kMaxPictureSide = 4096;  // pixels, after scaling
constexpr int kMaxDistance = 100000;   // for indents and positions
constexpr int kMaxListLevel = 100;
const QColor kShadowColor(128, 128, 128);
const QColor kErrorColor(255, 0, 0);

enum class TParaAlign { Left, Right, Center };
enum class TPictureAlign { Bottom, Top, Middle };

// Everything a tag can switch; copied for the measuring pass so that the
// drawing pass starts the line from the same state.
struct TMarkupState {
  QFont Font;
  QColor Color;
  std::optional<QColor> Background;
  TParaAlign Align = TParaAlign::Left;
  int Indent = 0;
  int ListLevel = 0;
  bool Anchor = false;
  bool Highlight = false;
  bool Error = false;
  bool Shadow = false;
  bool Sub = false;
  bool Sup = false;
  bool Hidden = false;
  // Saved only when a highlight starts from outside one, so nested HI tags still restore the
  // colours from before the first.
  QColor ColorBeforeHighlight;
  std::optional<QColor> BackgroundBeforeHighlight;
  // ParaBackground fills whole lines from Run; Background fills behind single runs.
  std::optional<QColor> ParaBackground;
  QString Target;
};

// What the measuring pass learns about a line.
struct TLineMetrics {
  int Right = 0;  // x after the last run or picture
  int TextHeight = 0;
  bool Sub = false;
  bool Sup = false;
  // Height of the tallest picture on the line; PictureAlign is that picture's ALIGN.
  int PictureHeight = 0;
  TPictureAlign PictureAlign = TPictureAlign::Bottom;
  // Set by a bullet; a later list tag on the same line then starts a new line.
  bool ListItem = false;
};

// Where the drawing pass puts a line.
struct TLineBox {
  int Left = 0;
  int Top = 0;
  int Height = 0;
  int TextBottom = 0;  // runs are bottom-aligned on this
  int Bottom() const { return Top + Height; }
};

class THtmlRenderer {
 public:
  THtmlRenderer(TCanvas& canvas, const TRect& rect, const THtmlStyle& style, bool paint)
      : c_(canvas), r_(rect), style_(style), paint_(paint) {
    const QPaintDevice* device = canvas.Painter().device();
    // Picture sizes are scaled by this dpi over 96; without a device, or with a non-positive
    // value, 96 is used, which leaves sizes unscaled.
    dpi_ = device ? device->logicalDpiX() : 96;
    if (dpi_ <= 0) dpi_ = 96;
  }

  THtmlLayout Run(const QString& text);

 private:
  // Walks one line from pos. Measuring (box null) decides where the line
  // ends and returns that position; drawing (box set) stops at end.
  qsizetype WalkLine(TMarkupState& s, qsizetype pos, qsizetype end, TLineMetrics& m, const TLineBox* box);
  void DoRun(TMarkupState& s, QStringView raw, int& x, TLineMetrics& m, const TLineBox* box);
  // Applies an opening or closing tag; true when it ends the line.
  bool ApplyTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box);
  void DrawPicture(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box);
  void DrawBullet(const TMarkupState& s, int& x, TLineMetrics& m, const TLineBox* box);
  void NoteAnchor(const TMarkupState& s, const QRect& area);
  QImage PictureOf(const QString& source) const;
  QSize PictureSize(const THtmlTag& tag, const QImage& picture) const;
  QFont CellFontWithStyle(const QFont& styled) const;

  TCanvas& c_;
  const TRect r_;
  const THtmlStyle& style_;
  const bool paint_;
  int dpi_ = 96;
  QString text_;
  THtmlLayout layout_;
  // The widths of the current line's runs, from the measuring pass, so that
  // the drawing pass does not shape them again.
  std::vector<int> runWidths_;
  // Index of the next run width the drawing pass takes; Run resets it before each drawing pass.
  std::size_t nextRun_ = 0;
  // Index in layout_.Anchors of the link area being grown on the current line, or -1 when the next
  // linked run starts a new one.
  int anchorIndex_ = -1;
};

int TextWidth(const QFontMetrics& fm, const QString& text) {
  // Tabs and ampersands change what is drawn; only then is the slower
  // formatted measure needed.
  if (text.contains(u'&') || text.contains(u'\t'))
    return fm.size(Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic, text).width();
  return fm.horizontalAdvance(text);
}

THtmlLayout THtmlRenderer::Run(const QString& text) {
  text_ = PrepareHtmlText(text);
  TMarkupState s;
  s.Font = style_.Font;
  s.Color = style_.FontColor;
  if (paint_) {
    // The painter state is saved and the clip narrowed to the rect; the restore at the end undoes
    // both.
    c_.Painter().save();
    c_.IntersectClipRect(r_);
  }
  const qsizetype n = text_.size();
  qsizetype pos = 0;
  int y = r_.Top;
  // Lines are laid out only while they start inside the rect; text below the bottom is neither
  // drawn nor counted in the height.
  while (pos < n && y < r_.Bottom) {
    TMarkupState probe = s;
    TLineMetrics m;
    runWidths_.clear();
    // The measuring pass starts at the indent in force at the start of the line.
    const int measureStart = r_.Left + 1 + s.Indent;
    m.Right = measureStart;
    const qsizetype end = WalkLine(probe, pos, -1, m, nullptr);
    if (end <= pos) break;  // cannot happen: every line takes a run or a tag

    // A line with no run still takes the current font's height.
    const int textHeight = m.TextHeight > 0 ? m.TextHeight : QFontMetrics(probe.Font).height();
    const int quarter = textHeight / 4;
    const int above = m.Sup ? quarter : 0;
    const int below = m.Sub ? quarter : 0;
    TLineBox box;
    box.Top = y;
    // Example: text 16 high with a superscript gives quarter 4 and height 20, with TextBottom at
    // top + 20. A 40-pixel picture aligned MIDDLE makes the height 40 and TextBottom min(top + 40,
    // top + 4 + 28) = top + 32.
    box.Height = std::max(textHeight + above + below, m.PictureHeight);
    box.TextBottom = box.Bottom() - below;
    if (m.PictureHeight > 0 && m.PictureAlign == TPictureAlign::Top)
      box.TextBottom = std::min(box.TextBottom, y + above + textHeight);
    else if (m.PictureHeight > 0 && m.PictureAlign == TPictureAlign::Middle)
      box.TextBottom = std::min(box.TextBottom, y + above + (m.PictureHeight + textHeight) / 2);

    const int width = m.Right - measureStart;
    box.Left = r_.Left + 1;
    // Alignment and indent come from the measured state at the line's end, so a P tag anywhere in
    // the line sets them for the whole line. A centred line at least as wide as the rect stays at
    // the left.
    if (probe.Align == TParaAlign::Right) box.Left = r_.Right - width;
    else if (probe.Align == TParaAlign::Center && width < r_.Width()) box.Left = r_.Left + (r_.Width() - width) / 2;
    box.Left += probe.Indent;

    // The paragraph background in force at the line's start fills the full width before any run is
    // drawn over it.
    if (paint_ && s.ParaBackground) {
      c_.BrushColor = *s.ParaBackground;
      c_.FillRect({r_.Left, box.Top, r_.Right, box.Bottom()});
    }
    TLineMetrics drawn;
    nextRun_ = 0;
    // The drawing pass uses the real state and stops at the measured end, so it makes the same
    // breaks and leaves s where the next line begins.
    WalkLine(s, pos, end, drawn, &box);
    layout_.Width = std::max(layout_.Width, width);
    y += box.Height;
    pos = end;
  }
  layout_.Height = y - r_.Top;
  if (paint_) c_.Painter().restore();
  // layout_ is moved out, so a renderer serves one Run.
  return std::move(layout_);
}

qsizetype THtmlRenderer::WalkLine(TMarkupState& s, qsizetype pos, qsizetype end, TLineMetrics& m,
                                  const TLineBox* box) {
  // A negative end means measuring: walk until a break or the end of the text.
  const qsizetype n = end < 0 ? text_.size() : end;
  // The measuring pass starts from m.Right, which Run set to the indented start; the drawing pass
  // starts at the box's aligned left.
  const int lineStart = box ? box->Left : m.Right;
  int x = lineStart;
  anchorIndex_ = -1;  // a link that goes on to the next line gets an area there of its own
  while (pos < n) {
    const qsizetype lt = text_.indexOf(u'<', pos);
    // A '<' past end is treated as text up to end, so a drawing pass never starts a tag that the
    // measuring pass left for the next line.
    const qsizetype runEnd = lt < 0 || lt > n ? n : lt;
    if (runEnd > pos) {
      DoRun(s, QStringView(text_).mid(pos, runEnd - pos), x, m, box);
      pos = runEnd;
      continue;
    }
    const qsizetype gt = text_.indexOf(u'>', pos);
    if (gt < 0 && text_.size() - pos <= 2) {  // a stray "<" at the very end
      pos = text_.size();
      break;
    }
    // A tag with no '>' runs to the end of the text and is applied as one tag.
    const qsizetype tagEnd = gt < 0 ? text_.size() : gt + 1;
    const THtmlTag tag(QStringView(text_).mid(pos, tagEnd - pos));
    if (!box && x > lineStart) {
      // A second list item, or a picture that does not fit, starts a new
      // line; at the start of a line they stay, or the text would never end.
      const QStringView name = tag.Name();
      if (!tag.Closing() && name.startsWith(u'L') && m.ListItem) break;
      if (!tag.Closing() && name.startsWith(QLatin1String("IM"))) {
        const auto source = tag.Attribute(QLatin1String("SRC"));
        const QImage picture = source ? PictureOf(*source) : QImage();
        // A missing picture takes no room and never forces a break.
        if (!picture.isNull() && x + PictureSize(tag, picture).width() > r_.Right) break;
      }
    }
    // The tag is consumed before it is applied, so a tag that ends the line is not read again on
    // the next one.
    pos = tagEnd;
    if (ApplyTag(s, tag, x, m, box)) break;
  }
  // Only the measuring pass records in m.Right where the line ends.
  if (!box) m.Right = x;
  return pos;
}

void THtmlRenderer::DoRun(TMarkupState& s, QStringView raw, int& x, TLineMetrics& m, const TLineBox* box) {
  // Hidden text takes no width in either pass, which keeps the run width indexes of both passes in
  // step.
  if (s.Hidden) return;
  const QString text = HtmlRunText(raw);
  const QFontMetrics fm(s.Font);
  const int h = fm.height();
  int w = 0;
  if (!box) {
    w = TextWidth(fm, text);
    runWidths_.push_back(w);
  } else {
    // Falls back to measuring when the drawing pass meets more runs than were measured.
    w = nextRun_ < runWidths_.size() ? runWidths_[nextRun_] : TextWidth(fm, text);
    ++nextRun_;
  }
  if (!box) {
    m.TextHeight = std::max(m.TextHeight, h);
    m.Sub = m.Sub || s.Sub;
    m.Sup = m.Sup || s.Sup;
    x += w;
    return;
  }
  int bottom = box->TextBottom;
  // Subscripts sit a quarter of the font height below the line's text bottom, and superscripts the
  // same amount above it, matching the room Run added.
  if (s.Sub) bottom += h / 4;
  if (s.Sup) bottom -= h / 4;
  if (paint_ && w > 0) {
    if (s.Background) {
      c_.BrushColor = *s.Background;
      // A run's background spans the whole line box height, not just the font's.
      c_.FillRect({x, box->Top, x + w, box->Bottom()});
    }
    // Ampersands and tabs need the formatted drawing; most runs do not.
    const bool plain = !text.contains(u'&') && !text.contains(u'\t');
    auto draw = [&](int left, int top) {
      if (plain) c_.TextOut(left, top, text);
      else c_.TextRect({left, top, left + w, top + h}, text, dtLeft | dtBottom | dtSingleLine | dtExpandTabs | dtNoClip);
    };
    c_.Font = s.Font;
    if (s.Shadow) {
      c_.FontColor = kShadowColor;
      // The grey shadow goes one pixel right and down, and is drawn first so the text covers it.
      draw(x + kShadowOffset, bottom - h + kShadowOffset);
    }
    c_.FontColor = s.Color;
    draw(x, bottom - h);
    if (s.Error) {
      // A zigzag under the run: down and up every 2 pixels.
      c_.PenColor = kErrorColor;
      c_.PenWidth = 1;
      // The zigzag sits on the line box bottom, not the text bottom.
      const int base = box->Bottom();
      // Starting on an even x keeps the zigzags of adjacent runs in phase; e.g. x 7 and w 5 go
      // from 6 through 8 and 10 to 12.
      int zx = x & ~1;
      bool low = false;
      c_.MoveTo(zx, base - 1);
      while (zx < x + w) {
        zx += 2;
        low = !low;
        c_.LineTo(zx, low ? base + 1 : base - 1);
      }
    }
  }
  // Link areas are noted whenever the box is set, painting or not; a zero-width run adds none.
  NoteAnchor(s, QRect(x, box->Top, w, box->Height));
  x += w;
}

QFont THtmlRenderer::CellFontWithStyle(const QFont& styled) const {
  // A closing FONT returns to the cell's font face and size, but keeps the bold, italic, underline
  // and strikeout that other tags switched.
  QFont f = style_.Font;
  f.setBold(styled.bold());
  f.setItalic(styled.italic());
  f.setUnderline(styled.underline());
  f.setStrikeOut(styled.strikeOut());
  return f;
}

bool THtmlRenderer::ApplyTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box) {
  const QStringView name = tag.Name();
  // Names are told apart by their first two characters; a second character of '>' marks a
  // one-letter tag.
  if (name.isEmpty()) return false;
  const QChar first = name[0];
  const QChar second = name.size() > 1 ? name[1] : QChar();
  // Rect fills, rules and paragraph fills drawn straight from a tag happen only while painting, in
  // the drawing pass.
  const bool paint = paint_ && box;

  if (tag.Closing()) {
    switch (first.unicode()) {
      case u'B':
        // Any other closing tag starting with B restores the cell's font colour.
        if (second == u'>') s.Font.setBold(false);
        else s.Color = style_.FontColor;
        break;
      case u'I': s.Font.setItalic(false); break;
      case u'U':
        // A closing U tag with more letters clears underline at list level 0; otherwise it steps
        // one list level down.
        if (second == u'>' || s.ListLevel == 0) s.Font.setUnderline(false);
        else --s.ListLevel;
        break;
      case u'S':
        // SU closes both sub- and superscript, SH ends the shadow, and anything else clears
        // strikeout.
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
        if (s.Highlight) {
          // Restores what was saved when the highlight began; a close with no highlight open does
          // nothing.
          s.Color = s.ColorBeforeHighlight;
          s.Background = s.BackgroundBeforeHighlight;
          s.Highlight = false;
        }
        break;
      case u'E': s.Error = false; break;
      case u'P':
        s.Background.reset();
        s.ParaBackground.reset();
        // Closing a paragraph clears both backgrounds and ends the line.
        return true;
      case u'Z': s.Hidden = false; break;
      default: break;
    }
    return false;
  }

  switch (first.unicode()) {
    case u'B':
      if (second == u'>') {
        s.Font.setBold(true);
      } else if (second == u'R') {
        // Ends the line after this tag.
        return true;
      } else if (second == u'O' && paint) {
        // Fills the whole rect with the colour and then tiles the picture over it; since this runs
        // while a line is drawn, it covers what earlier lines drew.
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
      break;
    case u'I':
      if (second == u'>') {
        s.Font.setItalic(true);
      } else if (second == u'N') {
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
      // Each opening link starts a fresh area, even within the same line.
      s.Target = tag.FirstQuoted();
      anchorIndex_ = -1;
      break;
    case u'F': {
      if (const auto face = tag.Attribute(QLatin1String("FACE")); face && !face->isEmpty()) s.Font.setFamily(*face);
      if (const auto color = tag.Attribute(QLatin1String("COLOR")))
        if (const auto q = ParseHtmlColor(*color, style_.Palette)) s.Color = *q;
      if (const auto color = tag.Attribute(QLatin1String("BGCOLOR")))
        if (const auto q = ParseHtmlColor(*color, style_.Palette)) s.Background = *q;
      if (const auto size = tag.Attribute(QLatin1String("SIZE"))) {
        static const int kSizes[] = {8, 10, 12, 14, 16};
        // SIZE 1 to 5 picks from the table, e.g. 3 gives 12 points. Larger values are points
        // capped at kMaxPoints, and zero or unreadable values change nothing.
        const int n = HtmlNumber(*size, -1, 1000000, -1);
        if (n >= 1 && n <= 5) s.Font.setPointSize(kSizes[n - 1]);
        else if (n > 0) s.Font.setPointSize(std::min(n, kMaxPoints));
      }
      break;
    }
    case u'H':
      if (second == u'I') {
        if (!s.Highlight) {
          s.ColorBeforeHighlight = s.Color;
          s.BackgroundBeforeHighlight = s.Background;
        }
        s.Highlight = true;
        // A highlight takes the palette's highlighted-text and highlight colours.
        s.Color = style_.Palette.color(QPalette::HighlightedText);
        s.Background = style_.Palette.color(QPalette::Highlight);
      } else if (second == u'R') {
        if (paint) {
          c_.PenColor = Qt::black;
          c_.PenWidth = 1;
          // A black rule one pixel below the line box, across the full rect; the tag also ends the
          // line.
          c_.MoveTo(r_.Left, box->Bottom() + 1);
          c_.LineTo(r_.Right, box->Bottom() + 1);
        }
        return true;
      }
      break;
    case u'E': s.Error = true; break;
    case u'L': DrawBullet(s, x, m, box); break;
    case u'P':
      if (const auto align = tag.Attribute(QLatin1String("ALIGN"))) {
        const QString a = UpperAscii(*align);
        // Checked as substrings in the order LEFT, RIGHT, CENTER, so the first of these found
        // wins.
        if (a.contains(QLatin1String("LEFT"))) s.Align = TParaAlign::Left;
        else if (a.contains(QLatin1String("RIGHT"))) s.Align = TParaAlign::Right;
        else if (a.contains(QLatin1String("CENTER"))) s.Align = TParaAlign::Center;
      }
      if (const auto indent = tag.Attribute(QLatin1String("INDENT")))
        s.Indent = HtmlNumber(*indent, 0, kMaxDistance, s.Indent);
      if (const auto color = tag.Attribute(QLatin1String("BGCOLOR"))) {
        if (const auto q = ParseHtmlColor(*color, style_.Palette)) {
          s.ParaBackground = *q;
          // The colour also becomes the run background, and the current line is filled now,
          // because Run filled lines before this tag was seen.
          s.Background = *q;
          if (paint) {
            c_.BrushColor = *q;
            c_.FillRect({r_.Left, box->Top, r_.Right, box->Bottom()});
          }
        }
      }
      break;
    case u'Z': s.Hidden = true; break;
    default: break;  // unknown tags, and the inline controls cells never hold
  }
  return false;
}

QImage THtmlRenderer::PictureOf(const QString& source) const {
  // No lookup is made without a picture callback or for an empty source.
  return style_.Picture && !source.isEmpty() ? style_.Picture(source) : QImage();
}

QSize THtmlRenderer::PictureSize(const THtmlTag& tag, const QImage& picture) const {
  int w = picture.width();
  int h = picture.height();
  const int tw = HtmlNumber(tag.Attribute(QLatin1String("WIDTH")).value_or(QString()), 0, kMaxPictureSide, 0);
  const int th = HtmlNumber(tag.Attribute(QLatin1String("HEIGHT")).value_or(QString()), 0, kMaxPictureSide, 0);
  // WIDTH and HEIGHT replace the picture's own size only when both are positive.
  if (tw > 0 && th > 0) {
    w = tw;
    h = th;
  }
  // Scaled by dpi over 96 in 64 bits, then capped; e.g. 100 by 50 at 144 dpi gives 150 by 75.
  w = std::min(kMaxPictureSide, int(qint64(w) * dpi_ / 96));
  h = std::min(kMaxPictureSide, int(qint64(h) * dpi_ / 96));
  return {w, h};
}

void THtmlRenderer::DrawPicture(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box) {
  const auto source = tag.Attribute(QLatin1String("SRC"));
  if (!source) return;
  const QImage picture = PictureOf(*source);
  if (picture.isNull()) return;  // not there (or not yet): no room
  const QSize size = PictureSize(tag, picture);
  if (!box) {
    // Only the tallest picture sets the line's picture height and alignment; a shorter picture's
    // ALIGN is ignored.
    if (size.height() > m.PictureHeight) {
      m.PictureHeight = size.height();
      const QString align = UpperAscii(tag.Attribute(QLatin1String("ALIGN")).value_or(QString()));
      m.PictureAlign = align.startsWith(QLatin1String("TOP"))      ? TPictureAlign::Top
                       : align.startsWith(QLatin1String("MIDDLE")) ? TPictureAlign::Middle
                                                                   : TPictureAlign::Bottom;
    }
    x += size.width();
    return;
  }
  // Pictures sit on the line box bottom, but never above its top.
  const int top = std::max(box->Top, box->Bottom() - size.height());
  if (paint_) c_.StretchDraw({x, top, x + size.width(), top + size.height()}, picture);
  NoteAnchor(s, QRect(x, top, size.width(), size.height()));
  x += size.width();
}

void THtmlRenderer::DrawBullet(const TMarkupState& s, int& x, TLineMetrics& m, const TLineBox* box) {
  const int level = std::max(1, s.ListLevel);
  // Level n shifts the bullet (n - 1) steps right, then the bullet itself takes one step; e.g.
  // level 3 moves 24 and then 12 pixels.
  x += level * kListStep - kListStep;
  QFont symbol = s.Font;
  symbol.setFamily(QStringLiteral("Symbol"));
  symbol.setUnderline(false);
  symbol.setStrikeOut(false);
  // Odd and even levels use different glyphs.
  const QString bullet = level % 2 ? QString(QChar(183)) : QStringLiteral("o");
  const QFontMetrics fm(symbol);
  if (!box) {
    // Marks the line as holding an item, so the next list tag on it breaks the line.
    m.ListItem = true;
    m.TextHeight = std::max(m.TextHeight, fm.height());
  } else if (paint_) {
    c_.Font = symbol;
    c_.FontColor = s.Color;
    c_.TextRect({x, box->TextBottom - fm.height(), x + kListStep, box->TextBottom}, bullet,
                dtLeft | dtBottom | dtSingleLine | dtNoPrefix | dtNoClip);
  }
  x += kListStep;
}

void THtmlRenderer::NoteAnchor(const TMarkupState& s, const QRect& area) {
  if (!s.Anchor || area.isEmpty()) return;
  if (anchorIndex_ < 0) {
    layout_.Anchors.push_back({area, s.Target});
    anchorIndex_ = int(layout_.Anchors.size()) - 1;
    return;
  }
  // Later areas of the same link on this line are merged into one rectangle by union.
  layout_.Anchors[std::size_t(anchorIndex_)].Rect |= area;
}

}  // namespace

THtmlLayout DrawHtmlText(TCanvas& canvas, const TRect& rect, const QString& text, const THtmlStyle& style,
                         bool paint) {
  THtmlRenderer renderer(canvas, rect, style, paint);
  // Each call builds a fresh renderer.
  return renderer.Run(text);
}

QString HtmlAnchorAt(const THtmlLayout& layout, const QPoint& point) {
  // The first anchor in layout order that holds the point wins; an empty string means there is
  // none.
  for (const THtmlAnchor& a : layout.Anchors)
    if (a.Rect.contains(point)) return a.Target;
  return {};
}

}  // namespace qbx
