// The fixture of the in-place editing tests: a grid set up as the species
// list is, shown, with presses and keys delivered as a user's would be.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "grid/CellGrid.h"
#include "grid/InplaceEdit.h"

// A grid set up as the species list is: fixed columns 0-2, boxes in 3 and 4,
// text entry in 5, 6 and 8, the breeding-code list in 7.
class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(760, 200);
    grid.SetColCount(9);
    grid.SetRowCount(4);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(18);
    const int widths[] = {100, 40, 40, 40, 40, 40, 70, 90, 150};
    for (int c = 0; c < 9; ++c) grid.SetColWidths(c, widths[c]);
    grid.Options |= qbx::goEditing;
    grid.MouseActions.DirectEdit = true;
    grid.Navigation.AutoComboDropSize = true;
    grid.Navigation.CursorWalkEditor = true;
    for (const char* item : {" ", "1 = None", "2 = Possibly", "3 = Probably", "4 = Confirmed", "5 = In past"})
      grid.AddComboItem(QString::fromLatin1(item));
    for (int r = 1; r < 4; ++r) {
      grid.SetCellText(0, r, QStringLiteral("Species %1").arg(r));
      grid.AddCheckCell(3, r, false, false);
      grid.AddCheckCell(4, r, false, false);
    }
    grid.OnCanEditCell = [](qbx::TCellGrid*, int, int col, bool& canEdit) { canEdit = col > 2; };
    grid.OnGetEditorType = [](qbx::TCellGrid*, int col, int, qbx::TEditorType& editor) {
      if (col == 7) editor = qbx::edComboList;
    };
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  void Press(int col, int row, int offsetX = -1) {
    const QRect r = grid.CellRect(col, row);
    ASSERT_FALSE(r.isEmpty());
    const QPoint at = offsetX < 0 ? r.center() : QPoint(r.left() + offsetX, r.center().y());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Keys go where the keyboard focus is, as a user's would.
  void Keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  QLineEdit* Edit() { return grid.InplaceEditor(); }
  bool TextEditorShown() { return grid.EditorOpen() && Edit() && Edit()->isVisible(); }
  bool ComboShown() { return grid.EditorOpen() && grid.ComboEditor()->isVisible(); }

  qbx::TCellGrid grid;
};
