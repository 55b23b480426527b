#pragma once
// TCellGrid: the string grid control. It adds to the cell store of TBaseGrid
// the events the application answers, check-box cells, the delimited-text
// reader, the user's mouse and keyboard, and the drawing of cells. It is a
// front over its parts: editing in place, sorting, column sizing and
// panning are classes of their own that work the grid through its public
// operations, and the cell painter draws from paint options it fills.

#include <QChar>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "grid/BaseGrid.h"
#include "grid/FindOptions.h"
#include "grid/GridLook.h"
#include "grid/GridOptions.h"
#include "grid/GridPaint.h"

#include "grid/CellCompare.h"
#include "grid/DelimitedImport.h"
#include "grid/Navigation.h"
#include "grid/SortSettings.h"

namespace qbx {

class TCellGrid;

struct TMouseActions {
  bool RangeSelectAndEdit = false;
  bool DirectEdit = false;       // a press in an editable cell opens its editor at once
  bool DirectComboDrop = false;  // the list editor opens dropped down
  // A press that opens the text editor puts its caret where the press fell;
  // off, the editor opens with its whole text selected, so typing replaces
  // it. Typing, Enter and F2 always open it with the text selected.
  bool CaretPositioning = false;
};

enum TAdvanceDirection : std::uint8_t { adLeftRight = 0, adTopBottom };

struct TNavigation {
  bool AutoComboDropSize = false;                    // widen the list editor's drop-down to its widest item
  bool CursorWalkEditor = false;                     // Left/Right at the ends of the text walk to the next cell
  TAdvanceDirection AdvanceDirection = adLeftRight;  // the order Enter advances in
  // Enter that commits an edit then moves to the next normal cell in
  // AdvanceDirection's order (AdvanceStep in Navigation.h), where the editor
  // opens again on typing, Enter or F2; off, the current cell stays.
  bool AdvanceOnEnter = false;
  // With AdvanceOnEnter, Enter past the last normal row adds an empty row
  // under it and goes there; off, it goes back to the first normal row.
  bool AdvanceInsert = false;
  // Only false is honoured: Enter always ends the edit, whatever this says.
  // The text editor holds one line, so a line break typed into it could not
  // be seen or edited there, and the painter draws single-line cells. True
  // is kept as a window stores it.
  bool LineFeedOnEnter = false;
  THomeEndAction HomeEndKey = heFirstLastColumn;  // Home and End move along the row
};

class TCanvas;
class TCellInplaceEdit;
class TGridCombo;
class TGridEditing;
class TGridSorting;
class TGridPanning;
class TColumnSizing;
class TPictureContainer;

// The first cell from the search's start whose text matches, as
// FindCellFirst finds it, without moving the current cell; current is the
// (column, row) the options CurrentRowOnly and CurrentColumnOnly refer to.
// (-1, -1) when there is none.
QPoint FindCell(const TBaseGrid& grid, const QString& text, TFindOptions options, QPoint current);

class TCellGrid : public TBaseGrid, public TCellLookSettings {
  Q_OBJECT

 public:
  explicit TCellGrid(QWidget* parent = nullptr);
  ~TCellGrid() override;

  // Events. An unassigned handler does nothing; by-reference answers arrive
  // preset with the default and the grid honours what the handler leaves.
  std::function<void(TCellGrid* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)> OnGetAlignment;
  std::function<void(TCellGrid* Sender, int ACol)> OnClickSort;
  std::function<void(TCellGrid* Sender, int ARow, int ACol, bool& CanEdit)> OnCanEditCell;
  std::function<void(TCellGrid* Sender, int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
  std::function<void(TCellGrid* Sender, int ACol, int ARow, bool State)> OnCheckBoxClick;
  std::function<void(TCellGrid* Sender, const QRect& R)> OnCellsChanged;
  std::function<void(TCellGrid* Sender, int ACol, int ARow, QString& Value)> OnGetCheckTrue;
  std::function<void(TCellGrid* Sender, int ACol, int ARow, QString& Value)> OnGetCheckFalse;
  std::function<void(TCellGrid* Sender)> OnClick;
  std::function<void(TCellGrid* Sender, int Col, int Row, QString& Value, bool& Valid)> OnCellValidate;
  std::function<void(TCellGrid* Sender)> OnEditingDone;
  // What a screen reader is told of a cell: Name arrives preset with the
  // cell's text (a box without text: its column's header text) and
  // Description empty; the application may word them as it knows the cell.
  std::function<void(TCellGrid* Sender, int ACol, int ARow, QString& Name, QString& Description)> OnGetAccessibleText;
  // May change the brush and font of a cell after the grid's own choice
  // (its settings, the cell's own, the bands, the fixed colours), before
  // the selection's colours: a look worked out as the cell is drawn, for
  // the few cells on screen, rather than kept in every cell.
  std::function<void(TCellGrid* Sender, int ARow, int ACol, TGridDrawState AState, TColor& ABrush, QFont& AFont)>
      OnGetCellColor;

  // Settings.
  unsigned Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TMouseActions MouseActions;
  TNavigation Navigation;
  int MaxEditLength = 0;  // 0: no limit
  TVAlignment VAlignment = vtaTop;
  // Kept as windows store and read back it; no value changes anything. The
  // grid makes no numbers into text itself: a cell holds the text it was
  // given, and sorting and export read numbers from that text.
  QString FloatFormat = QStringLiteral("%.2f");

  // Drawing: the settings of TCellLookSettings (GridLook.h), which this
  // grid derives from, so that they are its own settings under their own
  // names and the cell painter reads them as one value. A change takes
  // effect at the next repaint (viewport()->update()); the bands repaint by
  // themselves.
  const TCellLookSettings& LookSettings() const { return *this; }

  // The container of named pictures (and of pictures fetched by address:
  // the grid repaints when one arrives) that cell markup draws from.
  TPictureContainer* PictureContainer() const { return pictures_; }

  // Fixed by its place: a header row or column, or a footer.
  bool IsFixedCell(int col, int row) const;

  // Delimited import settings.
  QChar FieldSeparator = QChar(u'\0');  // NUL: detect on every load
  bool FixedCellsInFiles = true;
  bool TildeLineBreaks = false;

  // Check-box cells.
  const QString& CheckedText() const { return checkedText_; }
  void SetCheckedText(const QString& text);
  const QString& UncheckedText() const { return uncheckedText_; }
  void SetUncheckedText(const QString& text);
  TCellGraphic* AddCheckCell(int col, int row, bool state, bool data);
  // Plain boxes for rows firstRow to lastRow of one column, the same as
  // AddCheckCell(col, r, state, false) for each but kept without records
  // where the cell allows it (a catalogue's rows by the hundred thousand),
  // with one repaint for all.
  void AddCheckCells(int col, int firstRow, int lastRow, bool state);
  bool GetCheckState(int col, int row, bool& state) const;
  bool SetCheckState(int col, int row, bool state);
  bool ToggleCheckCell(int col, int row, bool ask);
  // A box toggled as a press on it toggles it: the editor closes, the box
  // toggles when the cell may be edited, OnCheckBoxClick follows and the
  // current cell moves to it. False when the cell is no box a user may
  // toggle. Screen readers toggle boxes through it.
  bool PressCheckCell(int col, int row);
  bool IsCheckCell(int col, int row) const;
  // The cell's text, or for an empty plain check-box cell the check text of
  // its state.
  QString CellOutputText(int col, int row) const;
  QString CheckTrueText(int col, int row) const;
  QString CheckFalseText(int col, int row) const;

  // In-place editing. One text editor and one list editor serve every cell.
  void AddComboItem(const QString& item);
  void ClearComboItems();
  QStringList ComboItems() const;
  // Opens the editor of the current cell when it may be edited; a start key
  // is then delivered to it.
  void ShowEditor(const QKeyEvent* startKey = nullptr);
  // Writes an open editor's value into its cell and closes it.
  void CloseEditor();
  bool EditorOpen() const;
  // The keys go to the grid or to an editor open in it.
  bool HoldsFocus() const;
  TEditorType EditorKind() const;
  TCellInplaceEdit* InplaceEditor() const;
  TGridCombo* ComboEditor() const;
  // The colour a cell is drawn on, which an editor over it takes too.
  QColor CellBackgroundColor(int col, int row) const;

  // Reads a delimited text file into the grid from its top-left cell.
  // Throws ECellGridError "Cannot open file <name>"; the grid is then unchanged.
  void LoadDelimitedFile(const QString& fileName);
  // The same, leaving one column of the file out of the grid (-1: none):
  // the columns after it come one to the left, as RemoveColumns would move
  // them. Each line's fields, that column's included, are shown to
  // eachLine (when set) before they go in; row is the line's grid row.
  // (ImportDelimitedFile in DelimitedImport.h, with the grid's settings.)
  using TImportLine = qbx::TImportLine;
  void LoadDelimitedFile(const QString& fileName, int skipColumn, const TImportLine& eachLine);

  // Workbook export: every cell's output text, header row and fixed columns
  // included, into a new workbook saved under fileName, or into the named
  // sheet of an existing one, as ExportTableToWorkbook (Export.h) writes a
  // table and with its errors.
  void ExportToWorkbook(const QString& fileName);
  void ExportToWorkbookSheet(const QString& fileName, const QString& sheetName);

  // The cell's name and description for a screen reader (GridAccessible.h),
  // as OnGetAccessibleText leaves them.
  void GetAccessibleText(int col, int row, QString& name, QString& description) const;

  // Asks OnCanEditCell about a cell, starting from the given answer.
  bool AskCanEdit(int col, int row, bool preset) const;

  // Cell search. Returns the first matching cell as (column, row) in scan
  // order, or (-1, -1). It never fails and leaves every cell as it was.
  QPoint FindCellFirst(const QString& text, TFindOptions options);

  // Sorting (TGridSorting). A click on a header cell of SortSettings.Row()
  // sorts the normal rows by that column, flipping the direction on repeated
  // clicks; OnCanSort may refuse it, OnClickSort follows it.
  TSortSettings SortSettings{this};
  std::function<void(TCellGrid* Sender, int ACol, bool& DoSort)> OnCanSort;
  // Sorts the normal rows by one column in SortSettings.Direction, keeping
  // rows that compare equal in their order. Column and Direction stay as
  // they are; no event is raised.
  void SortRowsByColumn(int ACol);
  // The rows given, in the order SortRowsByColumn would leave them among
  // themselves, without moving any: for writing some rows in sort order
  // when the grid's own order does not matter. Fixed rows and footers given
  // come before and after, as the sort leaves them where they are.
  std::vector<int> RowsInSortOrder(int ACol, std::vector<int> rows) const;
  // The rows given in an order that depends on their texts in the column
  // alone, never on where the rows stand or on earlier sorts: for writing
  // rows to a file that must come out the same each time. Where the column
  // holds one kind of value this is the order SortRowsByColumn gives, with
  // rows that compare equal in the order of their exact texts; values of
  // mixed kinds, which no sort can put in one consistent order, go numbers
  // first, then dates, then check boxes, then text.
  std::vector<int> RowsInKeyOrder(int ACol, std::vector<int> rows) const;
  // Exchanges two whole rows (texts, cell records, heights), or only their
  // cells in the sort column when SortSettings.SingleColumn is on.
  void ExchangeRows(int ARow1, int ARow2);
  // -1, 0 or 1 as cell (ACol, ARow1) belongs before, with or after cell
  // (ACol, ARow2) in ascending order; the kind of comparison follows the
  // first cell. Never throws on a text that does not read.
  int CompareCells(int ACol, int ARow1, int ARow2) const;

  // The wheel and zoom (UserNavigation.cpp), and middle-button panning
  // (TGridPanning).
  bool EnableWheel = true;  // the wheel moves the current row
  bool IntelliZoom = true;  // Ctrl with the wheel zooms
  TIntelliPan IntelliPan = ipVertical;
  // Rows one wheel notch moves by itself; read once from the desktop.
  int WheelStep = 3;
  bool Panning() const;
  QPoint PanOrigin() const;
  // One tick of the panning timer: the current cell moves one cell towards
  // the pointer.
  void PanTick();

  // Column sizing (TColumnSizing).
  std::function<void(TCellGrid* Sender, int ACol, bool& Allow)> OnColumnSize;
  std::function<void(TCellGrid* Sender, int ACol, int& AWidth)> OnUpdateColumnSize;
  int AutoSizeMinWidth = 0;  // 0: no lower limit for auto-sized widths
  int AutoSizeMaxWidth = 0;  // 0: no upper limit
  bool AutoSizeOnlyGrow = false;
  // A dragged border stops here, so a column never vanishes under the mouse.
  static constexpr int kMinDragWidth = 8;
  // Sizes the column to the widest of its cells, header included.
  void AutoSizeColumn(int ACol);

 protected:
  void CellsChanged(const QRect& r) override;
  void CurrentCellMoving() override;
  void CurrentCellMoved() override;
  void CurrentCellChanged() override;
  void ViewScrolled() override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The one place a user's toggle happens, for the mouse and the space key:
  // toggles (asking OnCanEditCell), then raises OnCheckBoxClick.
  bool UserToggleCheck(int col, int row);
  // The rest of a press on a box, once the grid has asked whether the cell
  // may be edited: the toggle, then the current cell moves to it.
  void PressAskedCheckCell(int col, int row);
  bool EditingAllowedByOptions() const;
  // Backspace or a printable character typed without Ctrl, Alt or Meta.
  static bool OpensEditor(const QKeyEvent& event);
  void RunClick();

  // Painting: the events a paint needs answered for the cells in the dirty
  // rectangle are asked first, and the paint reads the answers.
  void AskBeforePaint(const QRect& dirty);
  void PaintEditorFrame(TCanvas& canvas) const;
  TPaintAnswers paintAnswers_;

  // Keys, wheel and zoom.
  void Navigate(TNavInput input);
  void WheelNotch(bool towardsUser, bool ctrl);
  void ZoomNotch(bool towardsUser);
  int wheelTotal_ = 0;  // wheel distance not yet making a whole notch

  // The parts behind the front. They go in the reverse order: sorting,
  // column sizing and panning first, editing last.
  std::unique_ptr<TGridEditing> editing_;
  std::unique_ptr<TGridPanning> panning_;
  std::unique_ptr<TColumnSizing> sizing_;
  std::unique_ptr<TGridSorting> sorting_;
  TPictureContainer* pictures_ = nullptr;

  QString checkedText_ = QStringLiteral("Y");
  QString uncheckedText_ = QStringLiteral("N");
  bool selecting_ = false;
};

}  // namespace qbx
