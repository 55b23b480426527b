#pragma once
// TCellGrid: the string grid control. It adds to the cell store of TBaseGrid
// the events the application answers, check-box cells, the delimited-text
// reader, the user's mouse and keyboard, and the drawing of cells.

#include <QChar>
#include <QStringList>
#include <functional>

#include "grid/BaseGrid.h"
#include "grid/FindOptions.h"

namespace qbx {

class TCellGrid;

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goEditing = 1u << 8,
  goTabs = 1u << 9,
  goRowSelect = 1u << 10,
  goAlwaysShowEditor = 1u << 11,
  goThumbTracking = 1u << 12,
};

struct TMouseActions {
  bool RangeSelectAndEdit = false;
};

class TCellGrid : public TBaseGrid {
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

  // Settings.
  unsigned Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TMouseActions MouseActions;
  bool HideFocusRect = false;
  TVAlignment VAlignment = vtaTop;
  QString FloatFormat = QStringLiteral("%.2f");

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
  bool GetCheckState(int col, int row, bool& state) const;
  bool SetCheckState(int col, int row, bool state);
  bool ToggleCheckCell(int col, int row, bool ask);
  bool IsCheckCell(int col, int row) const;
  // The cell's text, or for an empty plain check-box cell the check text of
  // its state.
  QString CellOutputText(int col, int row) const;
  QString CheckTrueText(int col, int row) const;
  QString CheckFalseText(int col, int row) const;

  // Items of the drop-down list editor.
  void AddComboItem(const QString& item) { comboItems_ << item; }
  void ClearComboItems() { comboItems_.clear(); }
  const QStringList& ComboItems() const { return comboItems_; }

  // Reads a delimited text file into the grid from its top-left cell.
  // Throws ECellGridError "Cannot open file <name>"; the grid is then unchanged.
  void LoadDelimitedFile(const QString& fileName);

  // Asks OnCanEditCell about a cell, starting from the given answer.
  bool AskCanEdit(int col, int row, bool preset) const;

  // Cell search. Returns the first matching cell as (column, row) in scan
  // order, or (-1, -1). It never fails and leaves every cell as it was.
  QPoint FindCellFirst(const QString& text, TFindOptions options);

 protected:
  void CellsChanged(const QRect& r) override;
  void CurrentCellMoved() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The one place a user's toggle happens, for the mouse and the space key:
  // toggles (asking OnCanEditCell), then raises OnCheckBoxClick.
  bool UserToggleCheck(int col, int row);
  bool EditingAllowedByOptions() const;
  void RunClick();

  QString checkedText_ = QStringLiteral("Y");
  QString uncheckedText_ = QStringLiteral("N");
  QStringList comboItems_;
  bool selecting_ = false;
};

}  // namespace qbx
