// What a screen reader reads of the real main window, walked through
// QAccessible as a reader's bridge walks it: the species grid as a table
// with headers, boxes that are checkable and toggle through their action as
// a click does, entries, the events as the current cell moves, the open
// editor, and a name for every control. Also the keyboard's way into the
// menus, the visible focus of the grid, readable colours under a dark
// desktop theme, and where the window goes on small and scaled screens.

#include <gtest/gtest.h>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "MainWindowTest.h"
#include "app/Memo.h"
#include "app/UpDown.h"
#include "app/WindowFit.h"
#include "grid/InplaceEdit.h"
#include "model/Journal.h"

using namespace qbx;
using namespace qbx::test;

namespace {

// What a reader was told: the event and the name of what it is about.
struct TTold {
  QAccessible::Event Type;
  QString Name;
  bool Checked = false;
};
std::vector<TTold>* told = nullptr;

void Record(QAccessibleEvent* event) {
  if (!told) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  TTold t{event->type(), iface ? iface->text(QAccessible::Name) : QString()};
  if (iface) t.Checked = iface->state().checked;
  told->push_back(t);
}

class AccessibilityTest : public TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(kFourSpecies);
    // As when a screen reader's bridge is listening.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    previous_ = QAccessible::installUpdateHandler(Record);
    told = &events;
  }
  void TearDown() override {
    told = nullptr;
    QAccessible::installUpdateHandler(previous_);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    window.reset();
  }

  QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(w().List); }
  // The table's cell at a grid place, as a reader gets it by row and column.
  QAccessibleInterface* Cell(int col, int gridRow) {
    return Table()->tableInterface()->cellAt(gridRow - w().List->FixedRows(), col);
  }
  static QString Name(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
  }
  bool ToldFocusOn(const QString& name) const {
    return std::any_of(events.begin(), events.end(),
                       [&](const TTold& t) { return t.Type == QAccessible::Focus && t.Name == name; });
  }

  std::vector<TTold> events;

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(AccessibilityTest, TheGridIsATableWithHeadersAndTheSpeciesRows) {
  Start();
  QAccessibleInterface* table = Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Species list"));
  QAccessibleTableInterface* t = table->tableInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rowCount(), 4);
  EXPECT_EQ(t->columnCount(), 9);

  const int hadeda = RowOf(QStringLiteral("245"));
  QStringList row;
  for (int c = 0; c < t->columnCount(); ++c) row << Name(Cell(c, hadeda));
  EXPECT_EQ(row.mid(0, 5), (QStringList{"Hadeda Ibis", "1", "245", "Hadeda Ibis, seen, not ticked",
                                        "Hadeda Ibis, heard, not ticked"}));

  // The header row: column headers, the boxes' read as words; the fixed
  // columns are the row's headers.
  QAccessibleTableCellInterface* seen = Cell(TListSheet::colSeen, hadeda)->tableCellInterface();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->rowIndex(), hadeda - 1);
  EXPECT_EQ(seen->columnIndex(), TListSheet::colSeen);
  ASSERT_EQ(seen->columnHeaderCells().size(), 1);
  EXPECT_EQ(seen->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(Name(seen->columnHeaderCells().front()), QStringLiteral("seen"));
  QStringList rowHeaders;
  for (QAccessibleInterface* h : seen->rowHeaderCells()) rowHeaders << Name(h);
  EXPECT_EQ(rowHeaders, (QStringList{"Hadeda Ibis", "1", "245"}));
  EXPECT_EQ(t->columnDescription(TListSheet::colNotes), QStringLiteral("Notes"));
  EXPECT_EQ(t->rowDescription(hadeda - 1), QStringLiteral("Hadeda Ibis"));

  // A reader walking the children meets the same cells, each knowing its
  // place, and the cells' parent is the table.
  QAccessibleInterface* viaChild = table->child(hadeda * 9 + TListSheet::colSeen);
  EXPECT_EQ(viaChild, Cell(TListSheet::colSeen, hadeda));
  EXPECT_EQ(table->indexOfChild(viaChild), hadeda * 9 + TListSheet::colSeen);
  EXPECT_EQ(viaChild->parent(), table);
  EXPECT_EQ(Name(table->child(TListSheet::colName)), QStringLiteral("English"));
}

TEST_F(AccessibilityTest, ABoxIsCheckableAndItsActionTicksItAsAClickDoes) {
  Start();
  const int hadeda = RowOf(QStringLiteral("245"));
  QAccessibleInterface* seen = Cell(TListSheet::colSeen, hadeda);
  QAccessibleInterface* heard = Cell(TListSheet::colHeard, hadeda);
  EXPECT_TRUE(seen->state().checkable);
  EXPECT_FALSE(seen->state().checked);
  // A check box to a screen reader, which then reads a change of its tick
  // as it happens.
  EXPECT_EQ(seen->role(), QAccessible::CheckBox);
  QAccessibleActionInterface* action = seen->actionInterface();
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::toggleAction()), QStringList{"Space"});
  EXPECT_TRUE(JournalFilesIn(Lists()).isEmpty());

  action->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Ticked(TListSheet::colSeen, hadeda));
  EXPECT_TRUE(seen->state().checked);
  EXPECT_EQ(Name(seen), QStringLiteral("Hadeda Ibis, seen, ticked"));
  // The window's rules follow: the count, the recovery journal, and seen
  // and heard excluding each other.
  EXPECT_EQ(w().Selected->text(), QStringLiteral("1"));
  EXPECT_EQ(JournalFilesIn(Lists()).size(), 1);
  heard->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(heard->state().checked);
  EXPECT_FALSE(seen->state().checked);
  EXPECT_EQ(Name(heard), QStringLiteral("Hadeda Ibis, heard, ticked"));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("1"));
  // The reader is told of the change.
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const TTold& t) {
    return t.Type == QAccessible::StateChanged && t.Name == QStringLiteral("Hadeda Ibis, heard, ticked") && t.Checked;
  }));

  // A code 2 warns nobody; a name, code or key cell has no toggle and is
  // read-only.
  QAccessibleInterface* name = Cell(TListSheet::colName, hadeda);
  EXPECT_FALSE(name->state().checkable);
  EXPECT_TRUE(name->state().readOnly);
  EXPECT_FALSE(name->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(AccessibilityTest, AnEntryReportsItsTextAndWhatItIsAbout) {
  Start();
  const int ostrich = RowOf(QStringLiteral("101"));
  w().List->SetCellText(TListSheet::colNotes, ostrich, QStringLiteral("pair, nest"));
  QAccessibleInterface* notes = Cell(TListSheet::colNotes, ostrich);
  EXPECT_EQ(notes->role(), QAccessible::Cell);
  EXPECT_EQ(Name(notes), QStringLiteral("pair, nest"));
  EXPECT_EQ(notes->text(QAccessible::Value), QStringLiteral("pair, nest"));
  EXPECT_EQ(notes->text(QAccessible::Description), QStringLiteral("Common Ostrich, Notes"));
  EXPECT_TRUE(notes->state().editable);
  EXPECT_FALSE(notes->state().readOnly);
}

TEST_F(AccessibilityTest, TheCurrentCellIsAnnouncedAsItMoves) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  w().List->setFocus();
  const int first = w().List->Row();
  w().List->MoveCurrentCell(TListSheet::colSeen, first);
  events.clear();
  QTest::keyClick(w().List, Qt::Key_Down);
  const QString below = w().List->GetCellText(TListSheet::colName, first + 1);
  const QString expected = below + QStringLiteral(", seen, not ticked");
  EXPECT_TRUE(ToldFocusOn(expected)) << expected.toStdString();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [&](const TTold& t) { return t.Type == QAccessible::Selection && t.Name == expected; }));
  EXPECT_EQ(Name(Table()->focusChild()), expected);
  EXPECT_TRUE(Table()->focusChild()->state().focused);

  // Space ticks it, and the reader hears the new state on the same cell.
  events.clear();
  QTest::keyClick(w().List, Qt::Key_Space);
  EXPECT_EQ(Name(Table()->focusChild()), below + QStringLiteral(", seen, ticked"));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [](const TTold& t) { return t.Type == QAccessible::StateChanged && t.Checked; }));

  // The finder moves the current cell while the keys stay in the find box:
  // selection, but no focus taken from the box.
  w().FindEdit->setFocus();
  events.clear();
  QTest::keyClicks(w().FindEdit, QStringLiteral("Fish"));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const TTold& t) {
    return t.Type == QAccessible::Selection && t.Name == QStringLiteral("African Fish Eagle, seen, not ticked");
  }));
  EXPECT_FALSE(ToldFocusOn(QStringLiteral("African Fish Eagle, seen, not ticked")));
}

TEST_F(AccessibilityTest, AnOpenEditorIsFoundBelowTheTable) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  w().List->setFocus();
  const int row = w().List->Row();
  for (const auto& [col, role, name] : {std::tuple{int(TListSheet::colNotes), QAccessible::EditableText, "Notes"},
                                        std::tuple{int(TListSheet::colBreeding), QAccessible::ComboBox, "Breeding"}}) {
    w().List->MoveCurrentCell(col, row);
    QTest::keyClick(w().List, Qt::Key_Return);
    ASSERT_TRUE(w().List->EditorOpen()) << name;
    QAccessibleInterface* table = Table();
    QAccessibleInterface* editor = table->focusChild();
    ASSERT_NE(editor, nullptr) << name;
    EXPECT_EQ(editor->role(), role) << name;
    EXPECT_EQ(editor->role() == QAccessible::ComboBox ? QApplication::focusWidget()->accessibleName() : Name(editor),
              QString::fromLatin1(name));
    EXPECT_EQ(editor->text(QAccessible::Description),
              w().List->GetCellText(TListSheet::colName, row) + QStringLiteral(", ") + QString::fromLatin1(name));
    // Up from the editor a reader reaches the table, and down from the
    // table the editor.
    QAccessibleInterface* up = editor->parent();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->parent(), table) << name;
    EXPECT_EQ(table->child(table->indexOfChild(up)), up) << name;
    EXPECT_GE(up->indexOfChild(editor), 0) << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

// Every control a member reaches has a name and a description, and the
// labels are tied to their fields.
TEST_F(AccessibilityTest, EveryControlHasANameAndADescription) {
  Start();
  const auto arrow = [](TUpDown* updown, Qt::ArrowType type) -> QWidget* {
    for (QToolButton* b : updown->findChildren<QToolButton*>())
      if (b->arrowType() == type) return b;
    return nullptr;
  };
  const struct {
    QWidget* Control;
    const char* Name;
  } cases[] = {
      {w().Observer, "Observer name"},
      {w().Area, "Area name"},
      {w().Sight, "Recorded on"},
      {w().StartH, "Start hour"},
      {w().StartM, "Start minutes"},
      {w().StopH, "Stop hour"},
      {w().StopM, "Stop minutes"},
      {arrow(w().UD1, Qt::UpArrow), "Start hour up"},
      {arrow(w().UD1, Qt::DownArrow), "Start hour down"},
      {arrow(w().UD2, Qt::UpArrow), "Start minutes up"},
      {arrow(w().UD3, Qt::DownArrow), "Stop hour down"},
      {arrow(w().UD4, Qt::UpArrow), "Stop minutes up"},
      {w().Selected, "Species count"},
      {w().FindEdit, "Find"},
      {w().List, "Species list"},
      {w().menuBar(), "Menu"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.Control, nullptr) << c.Name;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.Control);
    ASSERT_NE(iface, nullptr) << c.Name;
    // A combo box is read by its text on this desktop, and a reader takes
    // its name from the label tied to it.
    if (qobject_cast<QComboBox*>(c.Control)) {
      EXPECT_EQ(c.Control->accessibleName(), QString::fromLatin1(c.Name));
      EXPECT_FALSE(iface->relations(QAccessible::Label).isEmpty()) << c.Name;
    } else {
      EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(c.Name));
    }
    EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << c.Name;
  }
  for (QLabel* label : w().Panel1->findChildren<QLabel*>())
    if (label->text() != QStringLiteral(":")) EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();

  // The notes window keeps its caption "." and is named for what it shows.
  dir.File(QStringLiteral("info.txt"), "How to keep a list\r\n");
  w().ItemHelp->trigger();
  EXPECT_EQ(w().F_Memo()->windowTitle(), QStringLiteral("."));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(w().F_Memo())->text(QAccessible::Name), QStringLiteral("Help"));
  w().F_Memo()->hide();
  QString settingsName;
  QTimer::singleShot(0, [&] {
    settingsName = QAccessible::queryAccessibleInterface(w().F_Memo())->text(QAccessible::Name);
    w().F_Memo()->reject();
  });
  w().ItemDefault->trigger();
  EXPECT_EQ(settingsName, QStringLiteral("Startup settings"));
  EXPECT_EQ(w().F_Memo()->windowTitle(), QStringLiteral("."));
}

// Each menu and item has an underlined letter, none taken twice in one
// menu, the shortcuts stay, and F10 opens the menu bar.
TEST_F(AccessibilityTest, TheMenusAreReachedFromTheKeyboard) {
  Start();
  const auto letter = [](const QString& text) {
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    return mnemonic.match(text).captured(1).toLower();
  };
  for (const QString& language : {QStringLiteral("English"), QStringLiteral("Afrikaans")}) {
    w().UseLanguage(language);
    QSet<QString> top;
    for (QAction* menu : w().menuBar()->actions()) {
      const QString l = letter(menu->text());
      EXPECT_FALSE(l.isEmpty()) << menu->text().toStdString();
      EXPECT_FALSE(top.contains(l)) << menu->text().toStdString();
      top.insert(l);
      if (!menu->menu()) continue;
      QSet<QString> items;
      for (QAction* item : menu->menu()->actions()) {
        const QString i = letter(item->text());
        EXPECT_FALSE(i.isEmpty()) << item->text().toStdString();
        EXPECT_FALSE(items.contains(i)) << language.toStdString() << ": " << item->text().toStdString();
        items.insert(i);
      }
    }
  }
  w().UseLanguage(QStringLiteral("English"));
  EXPECT_EQ(w().ItemNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(w().ItemLoad->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(w().ItemSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(w().ItemExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(w().ItemHelp->shortcut(), QKeySequence(Qt::Key_F1));

  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  w().List->setFocus();
  QTest::keyClick(w().List, Qt::Key_F10);
  EXPECT_EQ(w().menuBar()->activeAction(), w().ItemFile->menuAction());
  EXPECT_TRUE(QTest::qWaitFor([&] { return w().ItemFile->isVisible(); }));
  w().ItemFile->hide();
}

// The selection frame is the designed black one while the keys go to the
// grid, and a thin grey one while they go to another field of the window.
TEST_F(AccessibilityTest, TheGridShowsWhetherItHoldsTheFocus) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const auto frameColour = [&] {
    QImage image(w().List->viewport()->size(), QImage::Format_RGB32);
    w().List->viewport()->render(&image);
    const QRect r = w().List->CellRect(w().List->Col(), w().List->Row());
    return image.pixelColor(r.center().x(), r.top() + 1);
  };
  w().List->setFocus();
  EXPECT_EQ(frameColour(), QColor(Qt::black));
  w().Observer->setFocus();
  EXPECT_EQ(frameColour(), QColor(128, 128, 128));
}

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The design's light blue rows stay under the normal theme; a dark or
// high-contrast theme, whose light text would not read on them, gets its
// own colours.
TEST_F(AccessibilityTest, TextStaysReadableUnderADarkTheme) {
  const QPalette normal = QApplication::palette();
  Start();
  EXPECT_EQ(w().List->CellBackgroundColor(TListSheet::colNotes, 1), QColor(174, 215, 255));
  EXPECT_EQ(w().List->CellBackgroundColor(TListSheet::colNotes, 2), QColor(204, 230, 255));
  EXPECT_EQ(w().Panel1->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

  QPalette dark(QColor(30, 30, 30));
  dark.setColor(QPalette::Base, Qt::black);
  dark.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::WindowText, Qt::white);
  QApplication::setPalette(dark);
  // The change reaches the window's widgets as events.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w().List->palette().color(QPalette::Text) == QColor(Qt::white); }));
  for (int row : {1, 2}) {
    const QColor text = w().List->palette().color(QPalette::Text);
    EXPECT_GE(Contrast(text, w().List->CellBackgroundColor(TListSheet::colNotes, row)), 4.5) << row;
  }
  EXPECT_GE(Contrast(Qt::white, w().Panel1->palette().color(QPalette::Window)), 4.5);
  QApplication::setPalette(normal);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return w().List->palette().color(QPalette::Text) == normal.color(QPalette::Text); }));
  EXPECT_EQ(w().List->CellBackgroundColor(TListSheet::colNotes, 1), QColor(174, 215, 255));
}

// Where the window goes: the designed size, centred, where it fits with
// its frame; else the screen's room from its top-left corner, so the menu
// bar is never above the screen.
TEST(WindowFit, TheDesignedSizeWhereItFitsElseTheWholeWindowOnTheScreen) {
  const QSize designed(792, 535);
  const QMargins frame(2, 30, 2, 2);
  const struct {
    const char* Screen;
    QRect Room;
    bool Designed;
    QSize Client;
  } cases[] = {
      {"1366x768 at 100 %", {0, 0, 1366, 768}, true, designed},
      {"1366x768 at 125 %", {0, 0, 1093, 614}, true, designed},
      {"1366x768 at 150 %", {0, 0, 910, 512}, false, {792, 480}},
      {"1366x768 at 200 %", {0, 0, 683, 384}, false, {679, 352}},
      {"1024x600 with a panel", {0, 48, 1024, 552}, false, {792, 520}},
      {"just large enough", {0, 0, 796, 567}, true, designed},
  };
  for (const auto& c : cases) {
    const TWindowFit fit = FitWindow(designed, frame, c.Room);
    EXPECT_EQ(fit.Designed, c.Designed) << c.Screen;
    EXPECT_EQ(fit.Client, c.Client) << c.Screen;
    EXPECT_TRUE(c.Room.contains(fit.Outer)) << c.Screen;
    EXPECT_EQ(fit.Outer.size(), fit.Client.grownBy(frame)) << c.Screen;
  }
}

}  // namespace
