#pragma once
// The cell mini-markup renderer: lays a marked-up text out in lines inside
// a rectangle and draws it through the canvas. Tags switch font style, font,
// colours and background; a few inline objects (rules, bullets, pictures)
// are drawn between the runs of text. Nothing of one call survives into the
// next, so cells never leak formatting into each other.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Canvas.h"

namespace qbx {

struct THtmlStyle {
  QFont Font;  // the cell's font, restored by closing tags
  QColor FontColor = Qt::black;
  QColor LinkColor = Qt::blue;
  QPalette Palette;  // for the desktop colours named in tags and highlighting
  // A picture by the source of an image tag ("IDX:3", "SSYS:name", a name,
  // an address). A null image means it cannot be had (yet): it takes no room.
  std::function<QImage(const QString& source)> Picture;
};

// A link and the area its text and pictures cover, for hit-testing.
struct THtmlAnchor {
  QRect Rect;
  QString Target;
};

struct THtmlLayout {
  int Width = 0;   // of the widest line
  int Height = 0;  // of the lines laid out (those that start inside the rectangle)
  std::vector<THtmlAnchor> Anchors;
};

// Lays the text out from the rectangle's top-left and, unless paint is
// false, draws it clipped to the rectangle. Lines that start below the
// rectangle are dropped.
THtmlLayout DrawHtmlText(TCanvas& canvas, const TRect& rect, const QString& text, const THtmlStyle& style,
                         bool paint = true);

// The target of the link at a point, or an empty text.
QString HtmlAnchorAt(const THtmlLayout& layout, const QPoint& point);

}  // namespace qbx
