#pragma once
// Drawing with the semantics the grid's cell drawing is written in:
// rectangles are Left/Top/Right/Bottom with the right and bottom edges
// outside, a line never sets its end point, and text is drawn into a
// rectangle with format flags. Painting code draws only through this, so a
// cell drawn into a QImage can be checked pixel by pixel.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace qbx {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
  bool operator==(const TRect&) const = default;
};

// Text format flags.
enum TTextFormat : unsigned {
  dtLeft = 0,
  dtCenter = 1u << 0,
  dtRight = 1u << 1,
  dtTop = 0,
  dtVCenter = 1u << 2,
  dtBottom = 1u << 3,
  dtSingleLine = 1u << 4,
  dtExpandTabs = 1u << 5,
  dtNoPrefix = 1u << 6,
  dtNoClip = 1u << 7,
};

class TCanvas {
 public:
  explicit TCanvas(QPainter& painter);

  QPainter& Painter() { return painter_; }

  QColor PenColor;
  int PenWidth = 1;
  QColor BrushColor = Qt::white;
  QFont Font;
  QColor FontColor = Qt::black;

  void MoveTo(int x, int y);
  // A line from the pen position to (x, y); (x, y) itself is not set.
  void LineTo(int x, int y);
  // Fills with the brush colour, no outline.
  void FillRect(const TRect& r);
  // Outline in the pen colour, inside filled with the brush.
  void Rectangle(const TRect& r);
  void TextRect(const TRect& r, const QString& text, unsigned format);
  int TextWidth(const QString& text);
  // One line of text as it is, its top-left corner at (x, y): no prefix
  // processing, tabs or clipping, and none of the layout work TextRect does.
  void TextOut(int x, int y, const QString& text);
  // Draws the image with every pixel of the transparent colour left out.
  void DrawTransparent(int x, int y, const QImage& image, const QColor& transparent);
  // The same, stretched to the rectangle. The transparent colour is left out
  // before the picture is stretched, so its smoothed edges blend with what
  // lies beneath, never with that colour.
  void DrawTransparent(const TRect& r, const QImage& image, const QColor& transparent);
  // Draws the image stretched to the rectangle.
  void StretchDraw(const TRect& r, const QImage& image);
  // Repeats the image over the rectangle, from its top-left corner.
  void TileDraw(const TRect& r, const QImage& image);
  void SetClipRect(const TRect& r);
  // Narrows the current clip (if any) to the rectangle.
  void IntersectClipRect(const TRect& r);
  void ClearClip();
  void DrawFocusRect(const TRect& r);

 private:
  void SetPixelRun(int x, int y, int w, int h, const QColor& color);
  QPainter& painter_;
  int penX_ = 0;
  int penY_ = 0;
};

}  // namespace qbx
