/*
 * Lays out and draws cell markup one line at a time. DrawHtmlText runs a THtmlRenderer once. For
 * each line, Run first walks a copy of the markup state with no box to find where the line ends
 * and how tall and wide it is, recording each run's width. It then places a TLineBox from those
 * metrics and walks the same span again with the real state to draw it. Link areas collect in
 * layout_.Anchors during the drawing walk, even when nothing is painted. HtmlAnchorAt hit-tests
 * them afterwards.
 */
#include "markup/HtmlText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>

#include "markup/HtmlRenderer.h"

namespace qbx {
namespace html {
namespace {

const QColor kShadowColor(128, 128, 128);
const QColor kErrorColor(255, 0, 0);

// The formatted measure shows mnemonics, so the doubled ampersand left by "&amp;" counts as one
// character, as it is drawn.
int TextWidth(const QFontMetrics& fm, const QString& text) {
  // Tabs and ampersands change what is drawn; only then is the slower
  // formatted measure needed.
  if (text.contains(u'&') || text.contains(u'\t'))
    return fm.size(Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic, text).width();
  return fm.horizontalAdvance(text);
}

}  // namespace

THtmlLayout THtmlRenderer::Run(const QString& text) {
  text_ = PrepareHtmlText(text);
  TMarkupState s;
  s.Font = style_.Font;
  s.Color = style_.FontColor;
  if (paint_) {
    // The clip to the cell is undone by restore() at the end of Run, so it does not reach later
    // drawing on the canvas.
    c_.Painter().save();
    c_.IntersectClipRect(r_);
  }
  const qsizetype n = text_.size();
  qsizetype pos = 0;
  int y = r_.Top;
  // Lines start only above the cell's bottom; the text past that point is neither laid out nor
  // counted in the height.
  while (pos < n && y < r_.Bottom) {
    // Measuring works on probe so that its tag changes are thrown away; the drawing pass then
    // repeats them on s from the same starting state.
    TMarkupState probe = s;
    TLineMetrics m;
    runWidths_.clear();
    // A one-pixel margin plus the paragraph indent; width below is measured from here.
    const int measureStart = r_.Left + 1 + s.Indent;
    m.Right = measureStart;
    const qsizetype end = WalkLine(probe, pos, -1, m, nullptr);
    if (end <= pos) break;  // cannot happen: every line takes a run or a tag

    // A line with no visible runs or bullets (for instance only tags) still takes the height of
    // its font.
    const int textHeight = m.TextHeight > 0 ? m.TextHeight : QFontMetrics(probe.Font).height();
    const int quarter = textHeight / 4;
    // Super- and subscript each add a quarter of the text height. For text 16 high with both, the
    // box is 24 high, unless a picture is taller, and runs sit on Top + 20.
    const int above = m.Sup ? quarter : 0;
    const int below = m.Sub ? quarter : 0;
    TLineBox box;
    box.Top = y;
    box.Height = std::max(textHeight + above + below, m.PictureHeight);
    box.TextBottom = box.Bottom() - below;
    // With a 40-pixel picture and 16-pixel text and no scripts, Top puts the text's bottom at y +
    // 16 and Middle puts it at y + 28; Bottom leaves it at y + 40.
    if (m.PictureHeight > 0 && m.PictureAlign == TPictureAlign::Top)
      box.TextBottom = std::min(box.TextBottom, y + above + textHeight);
    else if (m.PictureHeight > 0 && m.PictureAlign == TPictureAlign::Middle)
      box.TextBottom = std::min(box.TextBottom, y + above + (m.PictureHeight + textHeight) / 2);

    const int width = m.Right - measureStart;
    box.Left = r_.Left + 1;
    // Right and Center alignment use the content width; a line as wide as the cell or wider stays
    // at the left. The indent is added after either choice.
    if (probe.Align == TParaAlign::Right) box.Left = r_.Right - width;
    else if (probe.Align == TParaAlign::Center && width < r_.Width()) box.Left = r_.Left + (r_.Width() - width) / 2;
    box.Left += probe.Indent;

    // Uses the state before the line, so a paragraph background set on an earlier line fills this
    // line's whole width before its runs are drawn.
    if (paint_ && s.ParaBackground) {
      c_.BrushColor = *s.ParaBackground;
      c_.FillRect({r_.Left, box.Top, r_.Right, box.Bottom()});
    }
    TLineMetrics drawn;
    // The drawing pass takes run widths from runWidths_ in the order the measuring pass stored
    // them.
    nextRun_ = 0;
    WalkLine(s, pos, end, drawn, &box);
    layout_.Width = std::max(layout_.Width, width);
    y += box.Height;
    pos = end;
  }
  layout_.Height = y - r_.Top;
  if (paint_) c_.Painter().restore();
  // Moves the layout out, so a renderer gives a useful result from one Run only.
  return std::move(layout_);
}

qsizetype THtmlRenderer::WalkLine(TMarkupState& s, qsizetype pos, qsizetype end, TLineMetrics& m, const TLineBox* box) {
  // A negative end means measuring: the walk may go to the end of the text and decides for itself
  // where the line stops.
  const qsizetype n = end < 0 ? text_.size() : end;
  // Measuring starts from m.Right, which Run set to the indented left, and drawing starts from the
  // placed box.
  const int lineStart = box ? box->Left : m.Right;
  int x = lineStart;
  anchorIndex_ = -1;  // a link that goes on to the next line gets an area there of its own
  while (pos < n) {
    const qsizetype lt = text_.indexOf(u'<', pos);
    // A "<" past the end of the line counts as absent, so the drawing pass stops where measuring
    // did.
    const qsizetype runEnd = lt < 0 || lt > n ? n : lt;
    if (runEnd > pos) {
      DoRun(s, QStringView(text_).mid(pos, runEnd - pos), x, m, box);
      pos = runEnd;
      continue;
    }
    const qsizetype gt = text_.indexOf(u'>', pos);
    // A "<" with no ">" and at most two characters left is dropped. A longer unclosed tag runs to
    // the end of the text.
    if (gt < 0 && text_.size() - pos <= 2) {  // a stray "<" at the very end
      pos = text_.size();
      break;
    }
    const qsizetype tagEnd = gt < 0 ? text_.size() : gt + 1;
    const THtmlTag tag(QStringView(text_).mid(pos, tagEnd - pos));
    if (!box && x > lineStart) {
      // A second list item, or a picture that does not fit, starts a new
      // line; at the start of a line they stay, or the text would never end.
      const QStringView name = tag.Name();
      // ListItem is set by the first bullet while measuring, so a second <LI> on the line starts
      // the next line.
      if (!tag.Closing() && name.startsWith(u'L') && m.ListItem) break;
      if (!tag.Closing() && name.startsWith(QLatin1String("IM"))) {
        const auto source = tag.Attribute(QLatin1String("SRC"));
        const QImage picture = source ? PictureOf(*source) : QImage();
        // The check uses the picture's final scaled size, as PictureSize computes it for drawing.
        if (!picture.isNull() && x + PictureSize(tag, picture).width() > r_.Right) break;
      }
    }
    // Advanced before ApplyTag, so a tag that ends the line is consumed by that line; a tag that
    // caused the break above is not, and opens the next line.
    pos = tagEnd;
    if (ApplyTag(s, tag, x, m, box)) break;
  }
  if (!box) m.Right = x;
  return pos;
}

void THtmlRenderer::DoRun(TMarkupState& s, QStringView raw, int& x, TLineMetrics& m, const TLineBox* box) {
  // Hidden runs take no width and record none, in both passes, so run widths stay paired up.
  if (s.Hidden) return;
  const QString text = HtmlRunText(raw);
  const QFontMetrics fm(s.Font);
  const int h = fm.height();
  int w = 0;
  if (!box) {
    w = TextWidth(fm, text);
    runWidths_.push_back(w);
  } else {
    // Falls back to measuring when the drawing pass meets more runs than were recorded.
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
  // Subscript moves the run down by a quarter of its font height and superscript moves it up, from
  // the line's text bottom.
  if (s.Sub) bottom += h / 4;
  if (s.Sup) bottom -= h / 4;
  if (paint_ && w > 0) {
    if (s.Background) {
      c_.BrushColor = *s.Background;
      c_.FillRect({x, box->Top, x + w, box->Bottom()});
    }
    // Ampersands and tabs need the formatted drawing; most runs do not.
    const bool plain = !text.contains(u'&') && !text.contains(u'\t');
    auto draw = [&](int left, int top) {
      if (plain) c_.TextOut(left, top, text);
      else
        c_.TextRect({left, top, left + w, top + h}, text, dtLeft | dtBottom | dtSingleLine | dtExpandTabs | dtNoClip);
    };
    c_.Font = s.Font;
    // The shadow is drawn first and offset by kShadowOffset, so the run itself is drawn over it.
    if (s.Shadow) {
      c_.FontColor = kShadowColor;
      draw(x + kShadowOffset, bottom - h + kShadowOffset);
    }
    c_.FontColor = s.Color;
    draw(x, bottom - h);
    if (s.Error) {
      // A zigzag under the run: down and up every 2 pixels.
      c_.PenColor = kErrorColor;
      c_.PenWidth = 1;
      const int base = box->Bottom();
      // Starts on an even x so that zigzags of runs side by side join up. For x 5 and width 6 the
      // line goes from (4, base-1) through base+1, base-1 and base+1 at 6, 8 and 10, ending at
      // (12, base-1).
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
  // Runs in the drawing pass even when nothing is painted, so a layout-only call still gets link
  // areas, each as tall as the line.
  NoteAnchor(s, QRect(x, box->Top, w, box->Height));
  x += w;
}

QImage THtmlRenderer::PictureOf(const QString& source) const {
  // A null picture when there is no picture callback or the source is empty.
  return style_.Picture && !source.isEmpty() ? style_.Picture(source) : QImage();
}

QSize THtmlRenderer::PictureSize(const THtmlTag& tag, const QImage& picture) const {
  int w = picture.width();
  int h = picture.height();
  // Each value is clamped to [0, kMaxPictureSide] and is 0 when absent or not a number.
  const int tw = HtmlNumber(tag.Attribute(QLatin1String("WIDTH")).value_or(QString()), 0, kMaxPictureSide, 0);
  const int th = HtmlNumber(tag.Attribute(QLatin1String("HEIGHT")).value_or(QString()), 0, kMaxPictureSide, 0);
  // The picture's own size is replaced only when both WIDTH and HEIGHT are positive; one of them
  // alone is ignored.
  if (tw > 0 && th > 0) {
    w = tw;
    h = th;
  }
  // Scaled from 96 DPI to the device's DPI and capped again: 100 x 50 at 144 DPI gives 150 x 75.
  // The qint64 keeps the product from overflowing.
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
    // Only the tallest picture on the line sets PictureHeight, and its ALIGN decides where the
    // line's text sits.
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
  // Bottom-aligned on the box and never above its top; the box is at least as tall as the line's
  // tallest picture.
  const int top = std::max(box->Top, box->Bottom() - size.height());
  if (paint_) c_.StretchDraw({x, top, x + size.width(), top + size.height()}, picture);
  NoteAnchor(s, QRect(x, top, size.width(), size.height()));
  x += size.width();
}

void THtmlRenderer::DrawBullet(const TMarkupState& s, int& x, TLineMetrics& m, const TLineBox* box) {
  const int level = std::max(1, s.ListLevel);
  // Level n first moves x right by (n - 1) * kListStep, then the bullet takes one more kListStep:
  // level 3 adds 24 and then 12.
  x += level * kListStep - kListStep;
  QFont symbol = s.Font;
  symbol.setFamily(QStringLiteral("Symbol"));
  symbol.setUnderline(false);
  symbol.setStrikeOut(false);
  // Odd and even list levels draw different marks.
  const QString bullet = level % 2 ? QString(QChar(183)) : QStringLiteral("o");
  const QFontMetrics fm(symbol);
  if (!box) {
    // Lets WalkLine end the line at the next list item; the bullet's height counts toward the
    // line's text height.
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
  // Empty areas, such as a zero-width run, add nothing.
  if (!s.Anchor || area.isEmpty()) return;
  // The first area after a reset starts a new anchor; later areas widen it to their union. The
  // reset comes from <A> and from the start of each WalkLine.
  if (anchorIndex_ < 0) {
    layout_.Anchors.push_back({area, s.Target});
    anchorIndex_ = int(layout_.Anchors.size()) - 1;
    return;
  }
  layout_.Anchors[std::size_t(anchorIndex_)].Rect |= area;
}

}  // namespace html

THtmlLayout DrawHtmlText(TCanvas& canvas, const TRect& rect, const QString& text, const THtmlStyle& style, bool paint) {
  html::THtmlRenderer renderer(canvas, rect, style, paint);
  return renderer.Run(text);
}

QString HtmlAnchorAt(const THtmlLayout& layout, const QPoint& point) {
  // The first anchor that contains the point wins; an empty string means no link is there.
  for (const THtmlAnchor& a : layout.Anchors)
    if (a.Rect.contains(point)) return a.Target;
  return {};
}

}  // namespace qbx
