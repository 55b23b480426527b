/*
 * Makes a TCellGrid readable to Qt's accessibility as a table. A factory gives Qt a table
 * interface for each grid and a client interface for its scroll-area viewport. The table makes a
 * cell interface the first time one is asked for, registers it with Qt, and keeps its id under a
 * (row, column) key until the table interface is destroyed. Each cell holds only a guarded grid
 * pointer and its place, and reads the grid again on every query. The table numbers its children
 * row by row, with the viewport last, and the Announce functions raise events against cells
 * fetched through the table.
 */
#include "grid/GridAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>

#include "grid/CellGrid.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

class TGridTableAccessible;

// Bounds over the whole grid, fixed rows and columns included; a negative index is outside.
bool InGrid(const TCellGrid& grid, int col, int row) {
  return col >= 0 && row >= 0 && col < grid.ColCount() && row < grid.RowCount();
}

// The open editor, when the keyboard is in it.
QWidget* FocusedEditor(const TCellGrid& grid) {
  // The focus widget counts only while an editor is open and the focus sits inside the viewport;
  // otherwise nullptr, and the table falls back to the current cell.
  QWidget* focus = QApplication::focusWidget();
  if (!grid.EditorOpen() || !focus || !grid.viewport()->isAncestorOf(focus)) return nullptr;
  return focus;
}

class TGridCellAccessible final : public QAccessibleInterface,
                                  public QAccessibleTableCellInterface,
                                  public QAccessibleActionInterface {
 public:
  TGridCellAccessible(TCellGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

  // grid_ turns null when the grid is destroyed, and a cell left past the edge after the grid
  // shrinks reports itself invalid instead of reading out of range.
  bool isValid() const override { return grid_ && InGrid(*grid_, col_, row_); }
  // A cell is no object of its own: reporting the grid here would make
  // Qt take the cell for the grid's own interface.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // The grid's table interface, so the cell and the table resolve to the same parent.
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  // Name and description are asked of the grid on every call. A box gives no Value, because its
  // state travels in state().checked instead.
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    QString name;
    QString description;
    grid_->GetAccessibleText(col_, row_, name, description);
    if (t == QAccessible::Name) return name;
    if (t == QAccessible::Description) return description;
    if (t == QAccessible::Value && !Box()) return grid_->GetCellText(col_, row_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    // CellRect is in viewport coordinates and is empty for a cell that is not shown; only a shown
    // cell is mapped to screen coordinates.
    const QRect r = grid_->CellRect(col_, row_);
    if (r.isEmpty()) return {};
    return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  // A box is a check box to a screen reader, so that it reads the tick as
  // one ("checked") when Space changes it, not only when the member moves
  // onto the cell.
  QAccessible::Role role() const override {
    if (Header()) return QAccessible::ColumnHeader;
    return Box() ? QAccessible::CheckBox : QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (grid_->CellRect(col_, row_).isEmpty() || !grid_->isVisible()) s.offscreen = true;
    // A header cell reports only whether it is shown; it is never focusable, selectable or
    // checkable.
    if (Header()) return s;
    s.focusable = true;
    s.selectable = true;
    s.selected = grid_->IsSelected(col_, row_);
    // Focused needs the grid to hold the keyboard; active marks the current cell either way.
    s.focused = grid_->hasFocus() && col_ == grid_->Col() && row_ == grid_->Row();
    s.active = col_ == grid_->Col() && row_ == grid_->Row();
    const bool editable = Editable();
    if (Box()) {
      s.checkable = true;
      bool checked = false;
      grid_->GetCheckState(col_, row_, checked);
      s.checked = checked;
    } else {
      s.editable = editable;
    }
    // Non-editable cells, boxes included, are read-only; a box is checkable rather than editable.
    s.readOnly = !editable;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // Header cells expose neither interface, so a reader takes them only as column headers.
    if (t == QAccessible::TableCellInterface && !Header()) return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface && !Header()) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // The table's cells are the rows below the header row; the header row's
  // cells are the column headers, the fixed columns the row's headers.
  bool isSelected() const override { return isValid() && grid_->IsSelected(col_, row_); }
  // One cell per header row in this column; with FixedRows 1 and col_ 3 that is the single cell
  // (3, 0).
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    QList<QAccessibleInterface*> cells;
    if (!isValid()) return cells;
    for (int r = 0; r < grid_->FixedRows(); ++r)
      if (QAccessibleInterface* cell = GridCellAccessible(*grid_, col_, r)) cells << cell;
    return cells;
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    QList<QAccessibleInterface*> cells;
    if (!isValid()) return cells;
    // Every fixed column except the cell's own, so a cell inside a fixed column does not list
    // itself as its own row header.
    for (int c = 0; c < grid_->FixedCols(); ++c)
      if (c != col_)
        if (QAccessibleInterface* cell = GridCellAccessible(*grid_, c, row_)) cells << cell;
    return cells;
  }
  int columnIndex() const override { return col_; }
  // Counted from the first row below the header: with FixedRows 1, grid row 3 is table row 2, and
  // a header cell gets a negative index.
  int rowIndex() const override { return grid_ ? row_ - grid_->FixedRows() : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  QStringList actionNames() const override {
    QStringList names;
    if (!isValid()) return names;
    // Toggle is offered only on a box that can be edited; set-focus is always offered.
    if (Box() && Editable()) names << toggleAction();
    names << setFocusAction();
    return names;
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == toggleAction()) return {QStringLiteral("Space")};
    return {};
  }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    // Grid pointer and place are copied into the lambdas, which then use no member of this
    // interface.
    TCellGrid* grid = grid_;
    const int col = col_;
    const int row = row_;
    // The same path a press on the box takes, so the window's rules follow
    // the tick as they follow a click.
    if (name == toggleAction()) {
      Guard([grid, col, row] { grid->PressCheckCell(col, row); });
    } else if (name == setFocusAction()) {
      Guard([grid, col, row] {
        grid->setFocus(Qt::OtherFocusReason);
        // The focus always goes to the grid, but the current cell moves only onto a non-fixed
        // cell.
        if (col >= grid->FixedCols() && row >= grid->FixedRows()) grid->MoveCurrentCell(col, row);
      });
    }
  }

  int Col() const { return col_; }
  int Row() const { return row_; }
  const TCellGrid* Grid() const { return grid_; }

 private:
  // Only the rows above FixedRows are headers; fixed columns below them stay cells and act as row
  // headers.
  bool Header() const { return grid_ && row_ < grid_->FixedRows(); }
  bool Box() const { return grid_ && grid_->IsCheckCell(col_, row_); }
  bool Editable() const {
    // Fixed cells are never editable; otherwise the grid decides, given the goEditing option as
    // the starting answer.
    return grid_ && !grid_->IsFixedCell(col_, row_) && grid_->AskCanEdit(col_, row_, (grid_->Options & goEditing) != 0);
  }

  QPointer<TCellGrid> grid_;
  int col_;
  int row_;
};

// The grid's viewport holds the editors; it is the table's last child, so
// an open editor is found below the table.
class TGridViewportAccessible final : public QAccessibleWidget {
 public:
  // Parent is the grid's interface, which puts the viewport under the table as its last child.
  explicit TGridViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(widget()->parentWidget());
  }
};

class TGridTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridTableAccessible(TCellGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  // Deletes every cell interface this table registered; cells whose ids Qt still holds are not
  // deleted elsewhere here.
  ~TGridTableAccessible() override {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  }

  TCellGrid* Grid() const { return static_cast<TCellGrid*>(widget()); }

  QAccessibleInterface* Cell(int col, int row) {
    if (!InGrid(*Grid(), col, row)) return nullptr;
    // Row in the high 32 bits, column in the low: column 2, row 5 gives 0x0000000500000002. InGrid
    // has already ruled out negative values.
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(col);
    // A cached cell is returned through Qt by its id, so each place keeps one interface.
    if (const auto it = cells_.constFind(key); it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* cell = new TGridCellAccessible(Grid(), col, row);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // Counts every cell, fixed ones included.
  int CellCount() const { return Grid()->RowCount() * Grid()->ColCount(); }
  // The extra child is the viewport.
  int childCount() const override { return CellCount() + 1; }
  QAccessibleInterface* child(int index) const override {
    auto* self = const_cast<TGridTableAccessible*>(this);
    const int cols = Grid()->ColCount();
    // Row-major: with 4 columns, index 9 is column 1, row 2. With no columns CellCount is 0, so
    // the division is never reached.
    if (index >= 0 && index < CellCount()) return self->Cell(index % cols, index / cols);
    if (index == CellCount()) return QAccessible::queryAccessibleInterface(Grid()->viewport());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (const auto* cell = dynamic_cast<const TGridCellAccessible*>(child))
      return cell->Grid() == Grid() && cell->isValid() ? cell->Row() * Grid()->ColCount() + cell->Col() : -1;
    // The only other child is the viewport.
    return child->object() == Grid()->viewport() ? CellCount() : -1;
  }
  QAccessibleInterface* focusChild() const override {
    // An editor with the focus wins; otherwise the current cell, and only while the grid holds the
    // focus.
    if (QWidget* editor = FocusedEditor(*Grid())) return QAccessible::queryAccessibleInterface(editor);
    if (!Grid()->hasFocus()) return nullptr;
    return const_cast<TGridTableAccessible*>(this)->Cell(Grid()->Col(), Grid()->Row());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    int col = -1;
    int row = -1;
    const QPoint at = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    // A point outside the viewport, or one on no cell, hits nothing.
    if (!Grid()->viewport()->rect().contains(at) || !Grid()->MouseToCell(at, col, row)) return nullptr;
    return const_cast<TGridTableAccessible*>(this)->Cell(col, row);
  }

  // The table's rows are the grid's rows below the header.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Table row 0 is the first grid row below the header.
    return const_cast<TGridTableAccessible*>(this)->Cell(column, row + Grid()->FixedRows());
  }
  // Never negative when every row is fixed.
  int rowCount() const override { return std::max(0, Grid()->RowCount() - Grid()->FixedRows()); }
  int columnCount() const override { return Grid()->ColCount(); }
  QString columnDescription(int column) const override {
    QString name;
    QString description;
    // A column is described by the name of its header-row cell; empty with no header row.
    if (Grid()->FixedRows() > 0) Grid()->GetAccessibleText(column, 0, name, description);
    return name;
  }
  QString rowDescription(int row) const override {
    // A row is described by the text of its first column when there is a fixed column.
    return Grid()->FixedCols() > 0 ? Grid()->GetCellText(0, row + Grid()->FixedRows()) : QString();
  }
  // The selection is one range of cells; a reader is told of the current
  // cell, and a range of thousands is not listed cell by cell.
  int selectedCellCount() const override { return SelectedNormalCells().width() * SelectedNormalCells().height(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    const QRect sel = SelectedNormalCells();
    // Caps the list so a large selection is not turned into one interface per cell.
    constexpr int kMostListed = 1000;
    for (int r = sel.top(); r <= sel.bottom() && cells.size() < kMostListed; ++r)
      for (int c = sel.left(); c <= sel.right() && cells.size() < kMostListed; ++c)
        if (QAccessibleInterface* cell = const_cast<TGridTableAccessible*>(this)->Cell(c, r)) cells << cell;
    return cells;
  }
  // No whole row or column is ever reported as selected, and selection requests from a reader are
  // refused.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Cells stand for places and read the grid as they are asked: nothing to
  // renew when rows come and go.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  QRect SelectedNormalCells() const {
    // The non-fixed area: with 5 columns, 10 rows, one fixed column and one fixed row that is
    // QRect(1, 1, 4, 9), so fixed cells are never reported as selected.
    const QRect all(Grid()->FixedCols(), Grid()->FixedRows(), Grid()->ColCount() - Grid()->FixedCols(),
                    Grid()->RowCount() - Grid()->FixedRows());
    return Grid()->Selection().intersected(all);
  }

  // Key from Cell to Qt's id; the interface itself is looked up through Qt.
  QHash<quint64, QAccessible::Id> cells_;
};

QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
  // The grid is matched by its exact class name; anything else goes on to Qt's other factories.
  if (className == QLatin1String(TCellGrid::staticMetaObject.className()))
    if (auto* grid = qobject_cast<TCellGrid*>(object)) return new TGridTableAccessible(grid);
  // The viewport is known by the object name Qt's scroll area gives it, and only under a
  // TCellGrid.
  if (className == QLatin1String("QWidget") && object &&
      object->objectName() == QLatin1String("qt_scrollarea_viewport"))
    if (qobject_cast<TCellGrid*>(object->parent())) return new TGridViewportAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void InstallGridAccessibility() {
  // A function-local static is initialised once, so the factory is installed once per process.
  static const bool installed = [] {
    QAccessible::installFactory(GridFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

QAccessibleInterface* GridCellAccessible(const TCellGrid& grid, int col, int row) {
  // nullptr when the grid's interface is not this table, for example before the factory is
  // installed.
  auto* table =
      dynamic_cast<TGridTableAccessible*>(QAccessible::queryAccessibleInterface(const_cast<TCellGrid*>(&grid)));
  return table ? table->Cell(col, row) : nullptr;
}

void AnnounceCurrentCell(const TCellGrid& grid) {
  // Nothing is built while no assistive technology is listening.
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* cell = GridCellAccessible(grid, grid.Col(), grid.Row());
  if (!cell) return;
  QAccessibleEvent selection(cell, QAccessible::Selection);
  QAccessible::updateAccessibility(&selection);
  if (!grid.hasFocus()) return;
  QAccessibleEvent focus(cell, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void AnnounceCellState(const TCellGrid& grid, int col, int row) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* cell = GridCellAccessible(grid, col, row);
  if (!cell) return;
  // Only the checked flag is marked as changed; the reader takes the new value from the cell's
  // state().
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent state(cell, changed);
  QAccessible::updateAccessibility(&state);
  // The name is sent again as well, since the application's text for a box may depend on its
  // state.
  QAccessibleEvent name(cell, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&name);
  // Screen readers speak a change of the object they are on, and some take
  // a ticked cell of a table for no such object: the current cell is given
  // the focus again, so that its new state is read out as the member
  // pressed Space on it.
  if (grid.hasFocus() && col == grid.Col() && row == grid.Row()) {
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

}  // namespace qbx
