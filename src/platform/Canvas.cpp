/*
 * Carries the grid's drawing calls out on a QPainter held by reference, so the painter must
 * outlive the canvas. The public colour, width and font fields are read at each call rather than
 * pushed into the painter beforehand, so a change shows on the next call. LineTo keeps the pen
 * position between calls, set by MoveTo or the previous LineTo. Masked images are cached across
 * all canvases.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPair>
#include <cstdlib>

namespace qbx {

TCanvas::TCanvas(QPainter& painter) : painter_(painter) {
  // Antialiasing is turned off so that fills and lines land on whole pixels.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // Text drawn before Font is assigned uses the painter's font.
  Font = painter.font();
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::SetPixelRun(int x, int y, int w, int h, const QColor& color) {
  painter_.fillRect(QRect(x, y, w, h), color);
}

void TCanvas::LineTo(int x, int y) {
  const int x0 = penX_;
  const int y0 = penY_;
  // The pen moves even when nothing is drawn, so the next LineTo starts from here.
  penX_ = x;
  penY_ = y;
  if (x0 == x && y0 == y) return;
  const int w = std::max(1, PenWidth);
  // A wider pen is centred on the line, the extra pixel going up and left,
  // and its ends reach half the width past the end points so that the
  // corners of a frame close.
  const int before = w / 2;
  // For PenWidth 3 from (2, 5) to (6, 5), before is 1 and caps is 2: the run starts at x 1 and is
  // 4 + 2 = 6 pixels long and 3 high from y 4, covering x 1 to 6 where a one-pixel pen covers x 2
  // to 5.
  const int caps = w > 1 ? 2 * before : 0;
  if (y0 == y) {
    // A leftward line shifts by one so that the start is still set and the end left out: from (6,
    // 5) to (2, 5) sets x 3 to 6.
    const int from = x0 < x ? x0 : x + 1;
    const int to = x0 < x ? x - 1 : x0;
    SetPixelRun(from - (w > 1 ? before : 0), y - before, to - from + 1 + caps, w, PenColor);
    return;
  }
  if (x0 == x) {
    const int from = y0 < y ? y0 : y + 1;
    const int to = y0 < y ? y - 1 : y0;
    SetPixelRun(x - before, from - (w > 1 ? before : 0), w, to - from + 1 + caps, PenColor);
    return;
  }
  // Bresenham, stopping one step short of the end point.
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int cx = x0;
  int cy = y0;
  while (cx != x || cy != y) {
    // Each step stamps a w by w square centred on the point; the loop tests before stamping, so
    // the end point is never set.
    SetPixelRun(cx - before, cy - before, w, w, PenColor);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
}

void TCanvas::FillRect(const TRect& r) {
  if (r.Right > r.Left && r.Bottom > r.Top) painter_.fillRect(r.ToQRect(), BrushColor);
}

void TCanvas::Rectangle(const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  painter_.fillRect(r.ToQRect(), BrushColor);
  const int w = std::max(1, PenWidth);
  // Edges are drawn inside the rectangle and clamped to its size: a rectangle 2 pixels high with
  // PenWidth 3 gets edges 2 high, so the outline fills it rather than spilling past it.
  SetPixelRun(r.Left, r.Top, r.Width(), std::min(w, r.Height()), PenColor);
  SetPixelRun(r.Left, r.Bottom - w, r.Width(), std::min(w, r.Height()), PenColor);
  SetPixelRun(r.Left, r.Top, std::min(w, r.Width()), r.Height(), PenColor);
  SetPixelRun(r.Right - w, r.Top, std::min(w, r.Width()), r.Height(), PenColor);
}

void TCanvas::TextRect(const TRect& r, const QString& text, unsigned format) {
  if (text.isEmpty() || r.Right <= r.Left || r.Bottom <= r.Top) return;
  int flags = 0;
  // Centre beats right and vertical centre beats bottom when both bits are given; with no bits,
  // text is placed left and top.
  flags |= (format & dtCenter) ? Qt::AlignHCenter : (format & dtRight) ? Qt::AlignRight : Qt::AlignLeft;
  flags |= (format & dtVCenter) ? Qt::AlignVCenter : (format & dtBottom) ? Qt::AlignBottom : Qt::AlignTop;
  if (format & dtSingleLine) flags |= Qt::TextSingleLine;
  if (format & dtExpandTabs) flags |= Qt::TextExpandTabs;
  if (!(format & dtNoPrefix)) flags |= Qt::TextShowMnemonic;
  if (format & dtNoClip) flags |= Qt::TextDontClip;
  painter_.setFont(Font);
  painter_.setPen(FontColor);
  const QRect rect = r.ToQRect();
  const QFontMetrics fm(Font);
  // Measured only when it matters: shaping the text again is not free.
  if ((format & dtNoClip) || (fm.horizontalAdvance(text) <= rect.width() && fm.height() <= rect.height())) {
    painter_.drawText(rect, flags, text);
    return;
  }
  // Clipped, never shortened with an ellipsis.
  painter_.save();
  painter_.setClipRect(rect, Qt::IntersectClip);
  painter_.drawText(rect, flags, text);
  painter_.restore();
}

int TCanvas::TextWidth(const QString& text) { return QFontMetrics(Font).horizontalAdvance(text); }

void TCanvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  painter_.setFont(Font);
  painter_.setPen(FontColor);
  // drawText takes the baseline, so the ascent is added to put the top of the text at y.
  painter_.drawText(QPoint(x, y + QFontMetrics(Font).ascent()), text);
}

namespace {

// Glyphs are drawn for many cells per frame: each picture is masked once.
const QImage& Masked(const QImage& image, const QColor& transparent) {
  // The cache is keyed by the image's cache key and the transparent colour; a QImage's cache key
  // changes when its pixels are altered, so an edited picture is masked again.
  static QHash<QPair<qint64, QRgb>, QImage> cache;
  // Alpha is left out of the key and of the comparison, so a pixel matches on red, green and blue
  // alone.
  const QRgb key = transparent.rgb() & 0xFFFFFF;
  const auto cacheKey = qMakePair(image.cacheKey(), key);
  auto it = cache.constFind(cacheKey);
  if (it == cache.constEnd()) {
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int py = 0; py < masked.height(); ++py) {
      auto* line = reinterpret_cast<QRgb*>(masked.scanLine(py));
      for (int px = 0; px < masked.width(); ++px)
        if ((line[px] & 0xFFFFFF) == key) line[px] = 0;
    }
    // Past 16 entries the cache is emptied whole. The returned reference is used by drawImage at
    // once, before another call can change the cache.
    if (cache.size() > 16) cache.clear();
    it = cache.insert(cacheKey, masked);
  }
  return *it;
}

}  // namespace

void TCanvas::DrawTransparent(int x, int y, const QImage& image, const QColor& transparent) {
  painter_.drawImage(QPoint(x, y), Masked(image, transparent));
}

void TCanvas::DrawTransparent(const TRect& r, const QImage& image, const QColor& transparent) {
  if (r.Right <= r.Left || r.Bottom <= r.Top || image.isNull()) return;
  const bool smooth = painter_.testRenderHint(QPainter::SmoothPixmapTransform);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.drawImage(r.ToQRect(), Masked(image, transparent));
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void TCanvas::StretchDraw(const TRect& r, const QImage& image) {
  if (r.Right > r.Left && r.Bottom > r.Top && !image.isNull()) painter_.drawImage(r.ToQRect(), image);
}

void TCanvas::TileDraw(const TRect& r, const QImage& image) {
  if (r.Right <= r.Left || r.Bottom <= r.Top || image.isNull()) return;
  painter_.save();
  // Putting the brush origin at the rectangle's corner starts the tiling there rather than at the
  // painter's origin.
  painter_.setBrushOrigin(r.Left, r.Top);
  painter_.fillRect(r.ToQRect(), QBrush(image));
  painter_.restore();
}

void TCanvas::SetClipRect(const TRect& r) { painter_.setClipRect(r.ToQRect()); }

void TCanvas::IntersectClipRect(const TRect& r) { painter_.setClipRect(r.ToQRect(), Qt::IntersectClip); }

void TCanvas::ClearClip() { painter_.setClipping(false); }

void TCanvas::DrawFocusRect(const TRect& r) {
  // A dotted frame: every other pixel along the edges.
  for (int x = r.Left; x < r.Right; x += 2) {
    painter_.fillRect(x, r.Top, 1, 1, Qt::black);
    painter_.fillRect(x, r.Bottom - 1, 1, 1, Qt::black);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    painter_.fillRect(r.Left, y, 1, 1, Qt::black);
    painter_.fillRect(r.Right - 1, y, 1, 1, Qt::black);
  }
}

}  // namespace qbx
