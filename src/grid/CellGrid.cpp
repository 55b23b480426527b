#include "grid/CellGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <utility>

#include "grid/ColumnSizing.h"
#include "grid/Editing.h"
#include "grid/GridAccessible.h"
#include "grid/GridPaint.h"
#include "grid/InplaceEdit.h"
#include "grid/Panning.h"
#include "grid/Sorting.h"
#include "markup/PictureContainer.h"
#include "platform/DesignFonts.h"
#include "platform/Errors.h"

namespace qbx {

TCellGrid::TCellGrid(QWidget* parent) : TBaseGrid(parent) {
  InstallGridAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  QFont tahoma(DesignFamily(u"Tahoma"));
  tahoma.setPixelSize(11);
  setFont(tahoma);
  FixedFont = tahoma;
  ActiveCellFont = tahoma;
  ActiveCellFont.setBold(true);
  Bands.Changed = [this] { viewport()->update(); };
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button show the sizing cursor over column borders.
  viewport()->setMouseTracking(true);
  const int wheelLines = QGuiApplication::styleHints()->wheelScrollLines();
  WheelStep = wheelLines > 0 ? wheelLines : 3;
  editing_ = std::make_unique<TGridEditing>(*this);
  panning_ = std::make_unique<TGridPanning>(*this);
  sizing_ = std::make_unique<TColumnSizing>(*this);
  sorting_ = std::make_unique<TGridSorting>(
      *this,
      TGridSorting::TRowAccess{Store(), [this](int row1, int row2) { SwapRowHeights(row1, row2); },
                               [this](int first, const std::vector<int>& order) { PermuteRowHeights(first, order); },
                               [this] { UpdateScrollBars(); }});
  pictures_ = new TPictureContainer(this);
  connect(pictures_, &TPictureContainer::PictureArrived, this, [this] { viewport()->update(); });
}

TCellGrid::~TCellGrid() {
  panning_->End();  // lets go of the mouse and of the program's key and button presses
  // The editors go first, while this is still a whole grid: deleting a
  // focused editor reports a focus change back to it.
  editing_->Release();
}

void TCellGrid::CellsChanged(const QRect& r) {
  if (OnCellsChanged) OnCellsChanged(this, r);
}

void TCellGrid::RunClick() {
  if (OnClick) OnClick(this);
}

bool TCellGrid::EditingAllowedByOptions() const {
  return (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
}

bool TCellGrid::AskCanEdit(int col, int row, bool preset) const {
  bool canEdit = preset;
  if (OnCanEditCell) OnCanEditCell(const_cast<TCellGrid*>(this), row, col, canEdit);
  return canEdit;
}

bool TCellGrid::IsFixedCell(int col, int row) const {
  return col < FixedCols() || row < FixedRows() || row >= RowCount() - FixedFooters() ||
         col >= ColCount() - FixedRightCols();
}

bool TCellGrid::viewportEvent(QEvent* event) {
  // The questions a paint needs answered are asked before it starts, so
  // that no handler runs while the cells are drawn.
  if (event->type() == QEvent::Paint) AskBeforePaint(static_cast<QPaintEvent*>(event)->rect());
  return TBaseGrid::viewportEvent(event);
}

void TCellGrid::AskBeforePaint(const QRect& dirty) {
  paintAnswers_.Clear();
  if (UpdateCount() > 0) return;
  for (const TPaintedCell& cell : CellsToPaint(*this, dirty))
    paintAnswers_.Put(cell.Col, cell.Row, AskCellAnswers(*this, cell.Col, cell.Row));
}

void TCellGrid::paintEvent(QPaintEvent* event) {
  if (UpdateCount() > 0) return;  // a sort is moving rows; it repaints when done
  QPainter painter(viewport());
  TCanvas canvas(painter);
  const QRect dirty = event->rect();
  canvas.BrushColor = ToQColor(Color, palette());
  canvas.FillRect(TRect::FromQRect(dirty));

  int fixedWidth = 0;
  for (int c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
  int fixedHeight = 0;
  for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
  const QSize fixedExtent(fixedWidth, fixedHeight);
  const TCellPaintOptions options = GridPaintOptions(*this);
  const bool focused = HoldsFocus();
  for (const TPaintedCell& cell : CellsToPaint(*this, dirty)) {
    TGridDrawState state;
    state.Selected = options.Shape.Selection.contains(cell.Col, cell.Row);
    state.Focused = focused && cell.Col == Col() && cell.Row == Row();
    const TCellPaintItem item = GridPaintItem(*this, cell.Col, cell.Row, paintAnswers_.Find(cell.Col, cell.Row));
    PaintCell(canvas, options, item, cell.Rect, state, fixedExtent);
  }
  PaintEditorFrame(canvas);
  panning_->PaintMark(canvas);
}

void TCellGrid::PaintEditorFrame(TCanvas& canvas) const {
  // The cell under an open editor keeps its lines around the editor.
  if (!EditorOpen()) return;
  const QRect cell = CellRect(editing_->EditCol(), editing_->EditRow());
  if (cell.isEmpty()) return;
  canvas.PenColor = ToQColor(GridLineWidth < 1 ? Color : GridLineColor, palette());
  canvas.PenWidth = 1;
  const TRect r = TRect::FromQRect(cell);
  canvas.MoveTo(r.Left, r.Top);
  canvas.LineTo(r.Right - 1, r.Top);
  canvas.LineTo(r.Right - 1, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Top);
}

bool TCellGrid::UserToggleCheck(int col, int row) {
  if (!ToggleCheckCell(col, row, true)) return false;
  bool state = false;
  GetCheckState(col, row, state);
  if (OnCheckBoxClick) OnCheckBoxClick(this, col, row, state);
  return true;
}

bool TCellGrid::PressCheckCell(int col, int row) {
  const bool normal = col < ColCount() && row < RowCount() && col >= FixedCols() && row >= FixedRows();
  if (!normal || !IsCheckCell(col, row) || !AskCanEdit(col, row, EditingAllowedByOptions())) return false;
  CloseEditor();
  PressAskedCheckCell(col, row);
  return true;
}

void TCellGrid::PressAskedCheckCell(int col, int row) {
  UserToggleCheck(col, row);
  MoveCurrentCell(col, row);
  if (HideFocusRect) RepaintCell(col, row);
}

void TCellGrid::GetAccessibleText(int col, int row, QString& name, QString& description) const {
  name = GetCellText(col, row);
  description.clear();
  if (name.isEmpty() && IsCheckCell(col, row) && FixedRows() > 0) name = GetCellText(col, 0);
  if (OnGetAccessibleText) OnGetAccessibleText(const_cast<TCellGrid*>(this), col, row, name, description);
}

void TCellGrid::mousePressEvent(QMouseEvent* event) {
  Guard([&] {
    sorting_->RememberPress(event->position().toPoint(), ColWidthsVersion());
    int col = -1;
    int row = -1;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
      panning_->Start(pos);
      return;
    }
    if (event->button() == Qt::LeftButton && sizing_->StartDrag(pos)) return;
    if (!MouseToCell(pos, col, row)) return;
    if (event->button() != Qt::LeftButton) return;

    const bool normal = col < ColCount() && row < RowCount() && col >= FixedCols() && row >= FixedRows();
    const bool canEdit = AskCanEdit(col, row, EditingAllowedByOptions());
    // Check boxes react to a press anywhere in their cell, before any
    // selection or editing starts.
    if (normal && canEdit && IsCheckCell(col, row)) {
      CloseEditor();
      setFocus(Qt::MouseFocusReason);
      PressAskedCheckCell(col, row);
      return;
    }
    if (!normal) return;

    setFocus(Qt::MouseFocusReason);
    CloseEditor();
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (Options & goRangeSelect);
    MoveCurrentCell(col, row, extend);
    selecting_ = (Options & goRangeSelect) != 0;

    // A press near a cell's side edge only selects, so a column border can
    // be aimed at without opening an editor.
    const QRect cell = CellRect(col, row);
    const int fromLeft = pos.x() - cell.left();
    const int fromRight = cell.left() + cell.width() - 1 - pos.x();
    if (MouseActions.DirectEdit && canEdit && !extend && fromLeft >= 4 && fromRight >= 4) {
      ShowEditor();
      if (EditorOpen()) {
        selecting_ = false;
        if (MouseActions.CaretPositioning) editing_->PlaceCaret(pos);
      }
    }
  });
}

void TCellGrid::mouseMoveEvent(QMouseEvent* event) {
  if (Panning()) return;  // the panning timer reads the pointer itself
  const QPoint pos = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && sizing_->Drag(pos)) {
    editing_->PlaceEditor();  // an open editor stays over its cell
    return;
  }
  if (event->buttons() == Qt::NoButton) Guard([&] { sizing_->ShowCursor(pos); });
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
  // A release after a border was dragged or double-clicked never sorts.
  const bool noSort = sizing_->EndDrag();
  if (event->button() != Qt::LeftButton || noSort) return;
  Guard([&] { sorting_->HeaderClickRelease(event->position().toPoint(), ColWidthsVersion()); });
}

void TCellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  bool handled = false;
  if (event->button() == Qt::LeftButton)
    Guard([&] { handled = sizing_->BorderDoubleClick(event->position().toPoint()); });
  // Anywhere else a double-click is only a quick second press: it ticks or
  // unticks a box again and sorts again, as a slow one would.
  if (!handled) mousePressEvent(event);
}

bool TCellGrid::OpensEditor(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Backspace) return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (event.key() == Qt::Key_Delete) return false;
  const QList<uint> codes = event.text().toUcs4();
  return !codes.isEmpty() && QChar::isPrint(static_cast<char32_t>(codes.front()));
}

void TCellGrid::keyPressEvent(QKeyEvent* event) {
  Guard([&] {
    const int key = event->key();
    if (key == Qt::Key_Space) {
      const TCellType type = GetCellType(Col(), Row());
      if (type == ctCheckBox || type == ctDataCheckBox || type == ctRadio) {
        const int col = Col();
        const int row = Row();
        if (AskCanEdit(col, row, EditingAllowedByOptions()) && IsCheckCell(col, row)) UserToggleCheck(col, row);
        RepaintCell(col, row);
        return;
      }
    }
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter toggles the editor: it opens a closed one and commits an open
        // one, then moves on where the navigation settings say so.
        if (EditorOpen()) {
          CloseEditor();
          editing_->AdvanceAfterEnter();
        } else {
          ShowEditor();
        }
        return;
      case Qt::Key_F2: ShowEditor(); return;
      default: break;
    }
    if (const std::optional<TNavInput> move = NavInputFromKey(key, event->modifiers())) {
      Navigate(*move);
      return;
    }
    // A typed character (or Backspace) opens the editor and goes into it.
    // Only a printable one: Delete arrives with the text DEL, and an editor
    // opened by it would wipe the selected text and commit the empty cell.
    if (OpensEditor(*event) && !editing_->IsEditorlessCell(Col(), Row())) {
      ShowEditor(event);
      return;
    }
    event->ignore();
  });
}

// The whole view: the selection frame shows whether the grid holds the
// focus, and it may span many cells.
// Only the selection shows where the focus is (its frame, thin and grey
// while the focus is elsewhere): it alone is repainted. The base class
// would repaint the whole grid, scroll bars too, every time a typed entry
// hands the focus back from its editor.
void TCellGrid::focusInEvent(QFocusEvent* /*event*/) {
  InvalidateSelection();
  // After the focus event Qt itself sends for the grid, so that a reader
  // lands on the current cell rather than on the table as a whole.
  if (QAccessible::isActive())
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (hasFocus()) AnnounceCurrentCell(*this);
        },
        Qt::QueuedConnection);
}

void TCellGrid::focusOutEvent(QFocusEvent* /*event*/) {
  InvalidateSelection();
  // What the base class does besides repainting: a touch screen's keyboard
  // goes away with the focus.
  if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled)) QGuiApplication::inputMethod()->hide();
}

// Editing in place, done by its own part.

void TCellGrid::AddComboItem(const QString& item) { editing_->ComboEditor()->addItem(item); }

void TCellGrid::ClearComboItems() { editing_->ComboEditor()->clear(); }

QStringList TCellGrid::ComboItems() const {
  QStringList items;
  const TGridCombo* combo = editing_->ComboEditor();
  if (!combo) return items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

QColor TCellGrid::CellBackgroundColor(int col, int row) const { return CellBrush(*this, col, row); }

void TCellGrid::CurrentCellMoving() {
  // Leaving a cell commits what was typed into it.
  if (EditorOpen()) CloseEditor();
}

void TCellGrid::CurrentCellChanged() { AnnounceCurrentCell(*this); }

void TCellGrid::CurrentCellMoved() {
  editing_->SelectCellPermission();
  RunClick();
}

void TCellGrid::ViewScrolled() { editing_->PlaceEditor(); }

void TCellGrid::resizeEvent(QResizeEvent* event) {
  TBaseGrid::resizeEvent(event);
  editing_->PlaceEditor();
}

void TCellGrid::ShowEditor(const QKeyEvent* startKey) { editing_->ShowEditor(startKey); }
void TCellGrid::CloseEditor() { editing_->CloseEditor(); }
bool TCellGrid::EditorOpen() const { return editing_->Open(); }
bool TCellGrid::HoldsFocus() const {
  return hasFocus() || (EditorOpen() && QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()));
}
TEditorType TCellGrid::EditorKind() const { return editing_->Kind(); }
TCellInplaceEdit* TCellGrid::InplaceEditor() const { return editing_->InplaceEditor(); }
TGridCombo* TCellGrid::ComboEditor() const { return editing_->ComboEditor(); }

// Sorting, done by its own part.

void TCellGrid::SortRowsByColumn(int ACol) { sorting_->SortRowsByColumn(ACol); }
std::vector<int> TCellGrid::RowsInSortOrder(int ACol, std::vector<int> rows) const {
  return sorting_->RowsInSortOrder(ACol, std::move(rows));
}
std::vector<int> TCellGrid::RowsInKeyOrder(int ACol, std::vector<int> rows) const {
  return sorting_->RowsInKeyOrder(ACol, std::move(rows));
}
void TCellGrid::ExchangeRows(int ARow1, int ARow2) { sorting_->ExchangeRows(ARow1, ARow2); }
int TCellGrid::CompareCells(int ACol, int ARow1, int ARow2) const { return sorting_->CompareCells(ACol, ARow1, ARow2); }

// Middle-button panning, done by its own part.

bool TCellGrid::Panning() const { return panning_->Active(); }
QPoint TCellGrid::PanOrigin() const { return panning_->Origin(); }
void TCellGrid::PanTick() { panning_->Tick(); }

// Column sizing, done by its own part.

void TCellGrid::AutoSizeColumn(int ACol) {
  if (sizing_->AutoSize(ACol)) editing_->PlaceEditor();
}

}  // namespace qbx
