#include "grid/PanImages.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cmath>

namespace qbx {
namespace {

const QColor kBackground(255, 0, 255);  // never drawn: stands for "no picture here"

// A small solid triangle whose tip lies `reach` pixels from the centre,
// pointing along the angle (0 = right, 90 = down).
void Arrow(QPainter& p, const QPointF& centre, double angleDegrees, double reach, double size) {
  p.save();
  p.translate(centre);
  p.rotate(angleDegrees);
  const QPolygonF tip({QPointF(reach, 0), QPointF(reach - size, -size), QPointF(reach - size, size)});
  p.drawPolygon(tip);
  p.restore();
}

// The badge: a light disc with a dark rim, a dot at the centre and an arrow
// along each axis the mode pans.
void Badge(QPainter& p, int side, TIntelliPan mode) {
  const QPointF centre(side / 2.0, side / 2.0);
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawEllipse(centre, side / 2.0 - 1, side / 2.0 - 1);
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  p.drawEllipse(centre, 2, 2);
  const double reach = side / 2.0 - 3;
  if (mode == ipVertical || mode == ipBoth) {
    Arrow(p, centre, -90, reach, 4);
    Arrow(p, centre, 90, reach, 4);
  }
  if (mode == ipHorizontal || mode == ipBoth) {
    Arrow(p, centre, 0, reach, 4);
    Arrow(p, centre, 180, reach, 4);
  }
}

}  // namespace

QImage PanMark(TIntelliPan mode) {
  QImage image(kPanMarkSize, kPanMarkSize, QImage::Format_RGB32);
  image.fill(kBackground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);  // the background colour must stay exact
  Badge(p, kPanMarkSize, mode);
  return image;
}

QCursor PanCursor(const QPoint& direction, TIntelliPan mode) {
  constexpr int side = 32;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (direction.isNull()) {
    Badge(p, 24 + 1, mode);
    p.end();
    return QCursor(pixmap, 12, 12);
  }
  const QPointF centre(side / 2.0, side / 2.0);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawEllipse(centre, 3, 3);
  const double angle = std::atan2(direction.y(), direction.x()) * 180.0 / M_PI;
  p.save();
  p.translate(centre);
  p.rotate(angle);
  // A shaft and a head, outlined in white so the arrow shows on any colour.
  const QPolygonF arrow(
      {QPointF(5, -2), QPointF(8, -2), QPointF(8, -6), QPointF(15, 0), QPointF(8, 6), QPointF(8, 2), QPointF(5, 2)});
  p.drawPolygon(arrow);
  p.restore();
  p.end();
  return QCursor(pixmap, side / 2, side / 2);
}

}  // namespace qbx
