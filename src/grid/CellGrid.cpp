#include "grid/CellGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "grid/CellPainter.h"
#include "platform/Errors.h"

namespace qbx {

TCellGrid::TCellGrid(QWidget* parent) : TBaseGrid(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
}

TCellGrid::~TCellGrid() = default;

void TCellGrid::CellsChanged(const QRect& r) {
  if (OnCellsChanged) OnCellsChanged(this, r);
}

void TCellGrid::RunClick() {
  if (OnClick) OnClick(this);
}

void TCellGrid::CurrentCellMoved() { RunClick(); }

bool TCellGrid::EditingAllowedByOptions() const {
  return (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
}

bool TCellGrid::AskCanEdit(int col, int row, bool preset) const {
  bool canEdit = preset;
  if (OnCanEditCell) OnCanEditCell(const_cast<TCellGrid*>(this), row, col, canEdit);
  return canEdit;
}

void TCellGrid::paintEvent(QPaintEvent* event) {
  if (UpdateCount() > 0) return;  // a sort is moving rows; it repaints when done
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  const int width = viewport()->width();
  const int height = viewport()->height();
  painter.fillRect(dirty, palette().color(QPalette::Window));
  const QColor lineColor(0xC0, 0xC0, 0xC0);
  const QRect selection = Selection();
  const bool focused = hasFocus();

  auto forEachVisible = [](int fixed, int first, int count, auto size, int limit, auto fn) {
    int pos = 0;
    for (int i = 0; i < count && pos <= limit; ++i) {
      if (i == fixed && first > i) i = first;
      if (i >= count) break;
      fn(i, pos);
      pos += size(i) + 1;
    }
  };

  forEachVisible(FixedRows(), FirstVisibleRow(), RowCount(), [this](int r) { return RowHeights(r); }, height,
                 [&](int row, int y) {
    const int h = RowHeights(row);
    if (y + h < dirty.top() || y > dirty.bottom() + 1) return;
    forEachVisible(FixedCols(), FirstVisibleCol(), ColCount(), [this](int c) { return ColWidths(c); }, width,
                   [&](int col, int x) {
      const int w = ColWidths(col);
      const QRect cell(x, y, w, h);
      if (!cell.adjusted(0, 0, 1, 1).intersects(dirty)) return;
      TGridDrawState state;
      state.Fixed = col < FixedCols() || row < FixedRows();
      state.Selected = selection.contains(col, row);
      state.Focused = focused && col == Col() && row == Row();
      PaintCell(painter, *this, col, row, cell, state);
      painter.setPen(state.Fixed ? QColor(Qt::black) : lineColor);
      painter.drawLine(x + w, y, x + w, y + h);
      painter.drawLine(x, y + h, x + w, y + h);
    });
  });
}

bool TCellGrid::UserToggleCheck(int col, int row) {
  if (!ToggleCheckCell(col, row, true)) return false;
  bool state = false;
  GetCheckState(col, row, state);
  if (OnCheckBoxClick) OnCheckBoxClick(this, col, row, state);
  return true;
}

void TCellGrid::mousePressEvent(QMouseEvent* event) {
  Guard([&] {
    RememberPress(event->position().toPoint());
    int col = -1;
    int row = -1;
    if (!MouseToCell(event->position().toPoint(), col, row)) return;
    if (event->button() != Qt::LeftButton) return;

    // Check boxes react to a press anywhere in their cell, before any
    // selection or editing starts.
    const bool canEdit = AskCanEdit(col, row, EditingAllowedByOptions());
    if (col < ColCount() && row < RowCount() && col >= FixedCols() && row >= FixedRows() && canEdit &&
        IsCheckCell(col, row)) {
      setFocus(Qt::MouseFocusReason);
      UserToggleCheck(col, row);
      MoveCurrentCell(col, row);
      if (HideFocusRect) RepaintCell(col, row);
      return;
    }

    if (col < FixedCols() || row < FixedRows()) return;
    setFocus(Qt::MouseFocusReason);
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (Options & goRangeSelect);
    MoveCurrentCell(col, row, extend);
    selecting_ = (Options & goRangeSelect) != 0;
  });
}

void TCellGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
    selecting_ = false;
    return;
  }
  Guard([&] {
    int col = -1;
    int row = -1;
    if (!MouseToCell(event->position().toPoint(), col, row)) return;
    if (col < FixedCols() || row < FixedRows()) return;
    if (col != Col() || row != Row()) MoveCurrentCell(col, row, true);
  });
}

void TCellGrid::mouseReleaseEvent(QMouseEvent* event) {
  selecting_ = false;
  if (event->button() != Qt::LeftButton) return;
  Guard([&] { HeaderClickRelease(event->position().toPoint()); });
}

void TCellGrid::keyPressEvent(QKeyEvent* event) {
  Guard([&] {
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (Options & goRangeSelect);
    const int page = FullyVisibleRows();
    switch (event->key()) {
      case Qt::Key_Space: {
        const TCellType type = GetCellType(Col(), Row());
        if (type == ctCheckBox || type == ctDataCheckBox || type == ctRadio) {
          const int col = Col();
          const int row = Row();
          if (AskCanEdit(col, row, EditingAllowedByOptions()) && IsCheckCell(col, row)) UserToggleCheck(col, row);
          RepaintCell(col, row);
        }
        return;
      }
      case Qt::Key_Up: MoveCurrentCell(Col(), Row() - 1, extend); return;
      case Qt::Key_Down: MoveCurrentCell(Col(), Row() + 1, extend); return;
      case Qt::Key_Left: MoveCurrentCell(Col() - 1, Row(), extend); return;
      case Qt::Key_Right: MoveCurrentCell(Col() + 1, Row(), extend); return;
      case Qt::Key_PageUp: MoveCurrentCell(Col(), Row() - page, extend); return;
      case Qt::Key_PageDown: MoveCurrentCell(Col(), Row() + page, extend); return;
      case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) MoveCurrentCell(Col(), FixedRows(), extend);
        else MoveCurrentCell(FixedCols(), Row(), extend);
        return;
      case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) MoveCurrentCell(Col(), RowCount() - 1, extend);
        else MoveCurrentCell(ColCount() - 1, Row(), extend);
        return;
      default:
        event->ignore();
    }
  });
}

void TCellGrid::focusInEvent(QFocusEvent* event) {
  TBaseGrid::focusInEvent(event);
  RepaintCell(Col(), Row());
}

void TCellGrid::focusOutEvent(QFocusEvent* event) {
  TBaseGrid::focusOutEvent(event);
  RepaintCell(Col(), Row());
}

}  // namespace qbx
