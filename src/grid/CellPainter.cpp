#include "grid/CellPainter.h"

#include <QPalette>

#include "grid/CellGrid.h"

namespace qbx {
namespace {

constexpr int kBoxSize = 13;
constexpr int kTextMargin = 2;

Qt::Alignment QtAlignment(TAlignment h, TVAlignment v) {
  Qt::Alignment a;
  switch (h) {
    case taLeftJustify: a |= Qt::AlignLeft; break;
    case taRightJustify: a |= Qt::AlignRight; break;
    case taCenter: a |= Qt::AlignHCenter; break;
  }
  switch (v) {
    case vtaTop: a |= Qt::AlignTop; break;
    case vtaCenter: a |= Qt::AlignVCenter; break;
    case vtaBottom: a |= Qt::AlignBottom; break;
  }
  return a;
}

void PaintCheckBox(QPainter& painter, const QRect& box, bool checked, bool enabled) {
  painter.setPen(enabled ? QColor(Qt::black) : QColor(Qt::gray));
  painter.setBrush(Qt::white);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (!checked) return;
  QPen pen(QColor(Qt::red), 2);
  painter.setPen(pen);
  const QRect in = box.adjusted(3, 3, -3, -3);
  painter.drawLine(in.left(), in.center().y(), in.center().x() - 1, in.bottom());
  painter.drawLine(in.center().x() - 1, in.bottom(), in.right(), in.top());
}

}  // namespace

QRect CheckBoxRect(const QRect& cellRect) {
  return QRect(cellRect.left() + kTextMargin, cellRect.top() + 2, kBoxSize, kBoxSize);
}

void PaintCell(QPainter& painter, const TCellGrid& grid, int col, int row, const QRect& rect,
               const TGridDrawState& state) {
  const QPalette& pal = grid.palette();
  QColor background = state.Fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
  QColor textColor = state.Fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
  if (state.Selected && !state.Fixed && !state.Focused) {
    background = pal.color(QPalette::Highlight);
    textColor = pal.color(QPalette::HighlightedText);
  }
  painter.fillRect(rect, background);

  QRect textRect = rect.adjusted(kTextMargin, 1, -kTextMargin, 0);
  const TCellGraphic* graphic = grid.GetCellGraphic(col, row);
  if (graphic && (graphic->CellType == ctCheckBox || graphic->CellType == ctDataCheckBox)) {
    bool checked = false;
    grid.GetCheckState(col, row, checked);
    const bool enabled = grid.AskCanEdit(col, row, true);
    const QRect box = CheckBoxRect(rect);
    PaintCheckBox(painter, box, checked, enabled);
    textRect.setLeft(box.right() + 1 + kTextMargin);
  }

  const QString text = grid.GetCellText(col, row);
  if (!text.isEmpty()) {
    TAlignment h = taLeftJustify;
    TVAlignment v = grid.VAlignment;
    if (grid.OnGetAlignment) grid.OnGetAlignment(const_cast<TCellGrid*>(&grid), row, col, h, v);
    painter.setPen(textColor);
    painter.drawText(textRect, int(QtAlignment(h, v)) | Qt::TextSingleLine, text);
  }

  if (state.Focused && !state.Fixed && !grid.HideFocusRect) {
    QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

}  // namespace qbx
