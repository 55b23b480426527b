/*
 * Checks the main window's grid rules through a fixture that lays out a three-species catalogue
 * and a site, starts the window and requires that starting raised no message. Tests click cells or
 * press keys, then read back ticks, the count in Selected, the messages gathered in dialogs, the
 * alignment and editor-type callbacks, the four time edits and the values GetValue prepares for
 * the list file. dialogs.Clear() empties the gathered messages between steps, so each check sees
 * only what one click raised.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <optional>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/UpDown.h"
#include "grid/InplaceEdit.h"

using namespace qbx;

namespace {

// After the English names are kept: 0 name, 1 code, 2 key, 3 seen, 4 heard,
// 5 and 6 entries, 7 breeding code, 8 notes.
const QByteArray kRulesCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
    "Visarend,African Fish Eagle,5,2,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,38,,,,,,\r\n";

// Each test gets a fresh window in which row 1 is the ostrich (code 3), row 2 the fish eagle (code
// 5) and row 3 the hadeda (code 1). Row 0 is the header row.
class GridRulesTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(kRulesCatalogue, "Rietvlei\r\n");
    Start();
    // A message raised while starting would be counted by the message checks of every test, so the
    // fixture fails at once and shows the texts joined by '|'.
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(u'|').toStdString();
  }

  // Count reads the Selected label, which these tests expect to hold the number of species ticked
  // seen or heard.
  QString Count() { return w().Selected->text(); }
};

}  // namespace

TEST_F(GridRulesTest, SeenAndHeardExcludeEachOther) {
  ASSERT_EQ(w().List->GetCellText(0, 1), QStringLiteral("Common Ostrich"));
  Click(4, 1);
  EXPECT_TRUE(Ticked(4, 1));
  EXPECT_EQ(Count(), QStringLiteral("1"));

  Click(3, 1);
  EXPECT_TRUE(Ticked(3, 1));
  EXPECT_FALSE(Ticked(4, 1)) << "ticking seen unticks heard";
  EXPECT_EQ(Count(), QStringLiteral("1")) << "still one species";
  // The selection is a QRect of (col, row, width, height), so QRect(3, 1, 1, 1) is the single cell
  // at column 3, row 1.
  EXPECT_EQ(w().List->Selection(), QRect(3, 1, 1, 1)) << "the clicked box is the current cell";

  Click(4, 1);
  EXPECT_TRUE(Ticked(4, 1));
  EXPECT_FALSE(Ticked(3, 1)) << "ticking heard unticks seen";
  EXPECT_EQ(Count(), QStringLiteral("1"));
  EXPECT_TRUE(dialogs.Messages.empty()) << "code 3 does not warn";
}

// Trace: seen on row 1 and heard on row 3 give 2. Space then unticks (4, 3), giving 1. Clicking
// (3, 1) again gives 0.
TEST_F(GridRulesTest, TheCountFollowsEveryTickAndUntick) {
  Click(3, 1);
  Click(4, 3);
  EXPECT_EQ(Count(), QStringLiteral("2"));

  // The space key toggles the current box, (4, 3), the same way.
  QTest::keyClick(w().List, Qt::Key_Space);
  EXPECT_FALSE(Ticked(4, 3));
  EXPECT_EQ(Count(), QStringLiteral("1"));

  Click(3, 1);
  EXPECT_FALSE(Ticked(3, 1));
  EXPECT_EQ(Count(), QStringLiteral("0"));
}

// A warning comes for 5, 4, 30 and A, but not for 3, 10 or an empty code. The cases fix that exact
// set.
TEST_F(GridRulesTest, AHigherCodeWarnsWhenTickedOnly) {
  // Row 2 is the code-5 species of the catalogue; the other codes are put in
  // its place.
  struct Case {
    const char* code;
    bool warns;
  } cases[] = {{"5", true}, {"4", true}, {"30", true}, {"A", true}, {"3", false}, {"10", false}, {"", false}};
  // Each case ticks and then unticks heard on row 2, so the row is clear again before the next
  // code is written into column 1.
  for (const Case& c : cases) {
    dialogs.Clear();
    w().List->SetCellText(1, 2, QString::fromLatin1(c.code));
    Click(4, 2);
    ASSERT_TRUE(Ticked(4, 2)) << c.code << ": the tick stays";
    if (c.warns) {
      // Exactly one message is expected: a second one would mean the tick warned twice.
      ASSERT_EQ(dialogs.Messages.size(), 1u) << c.code;
      const TMessage& m = dialogs.Messages[0];
      EXPECT_EQ(m.Text, QStringLiteral("The species you recorded is a code ") + c.code +
                            QStringLiteral(" species. Please confirm your selection"));
      EXPECT_EQ(m.Kind, TMsgKind::mkPlain);
      EXPECT_EQ(m.Caption, ApplicationTitle());
      EXPECT_EQ(m.Buttons, unsigned(mbOK));
    } else {
      EXPECT_TRUE(dialogs.Messages.empty()) << c.code << ": " << dialogs.Texts().join(u'|').toStdString();
    }
    dialogs.Clear();
    Click(4, 2);
    EXPECT_FALSE(Ticked(4, 2));
    EXPECT_TRUE(dialogs.Messages.empty()) << c.code << ": unticking never warns";
  }
}

// Editing is allowed only when col > 2, on the header row as well as on data rows. The click on
// column 0 must change nothing, while a click on column 3 still toggles.
TEST_F(GridRulesTest, OnlyTheCheckAndEntryColumnsCanBeEdited) {
  for (int row : {0, 1, 3})
    for (int col = 0; col <= 8; ++col) EXPECT_EQ(w().List->AskCanEdit(col, row, true), col > 2) << col << "," << row;
  Click(0, 1);
  Click(3, 2);
  EXPECT_TRUE(Ticked(3, 2)) << "a click toggles column 3";
}

TEST_F(GridRulesTest, ColumnsAreAlignedAsDesigned) {
  struct Case {
    int row;
    int col;
    std::optional<TAlignment> expected;  // none: the grid's own choice stays
  } cases[] = {
      {0, 0, taLeftJustify},  {0, 3, taLeftJustify}, {0, 9, taLeftJustify}, {1, 0, taRightJustify},
      {3, 0, taRightJustify}, {1, 1, taCenter},      {1, 2, taCenter},      {2, 3, taCenter},
      {2, 4, taCenter},       {3, 5, taCenter},      {1, 6, taLeftJustify}, {1, 7, taLeftJustify},
      {1, 8, taLeftJustify},  {1, 9, std::nullopt},  {2, 12, std::nullopt},
  };
  // Each case is run with three preset alignments. A nullopt case therefore proves that the
  // handler leaves h as it found it; for example, (1, 9) keeps taCenter when taCenter was preset.
  for (const Case& c : cases) {
    for (TAlignment preset : {taLeftJustify, taRightJustify, taCenter}) {
      TAlignment h = preset;
      TVAlignment v = vtaBottom;
      w().List->OnGetAlignment(w().List, c.row, c.col, h, v);
      EXPECT_EQ(h, c.expected.value_or(preset)) << c.row << "," << c.col << " from " << int(preset);
      EXPECT_EQ(v, vtaBottom) << "vertical alignment is left alone";
    }
  }
}

TEST_F(GridRulesTest, TheBreedingCodeColumnHasTheDropDownList) {
  for (int col = 0; col <= 8; ++col) {
    TEditorType editor = edNormal;
    w().List->OnGetEditorType(w().List, col, 1, editor);
    EXPECT_EQ(editor, col == 7 ? edComboList : edNormal) << col;
  }
  // And in the window: a press on column 7 opens the six breeding codes.
  Click(7, 2);
  ASSERT_TRUE(w().List->EditorOpen());
  EXPECT_EQ(w().List->EditorKind(), edComboList);
  EXPECT_TRUE(w().List->ComboEditor()->isVisible());
  EXPECT_EQ(w().List->ComboEditor()->count(), 6);
  // A species with no breeding code yet shows the list's single-blank entry.
  EXPECT_EQ(w().List->ComboEditor()->currentText(), QStringLiteral(" "));
}

// Clicking the Observer field while the notes editor is open must close the editor, store the
// typed text in the cell and fire OnEditingDone exactly once.
TEST_F(GridRulesTest, LeavingTheGridForTheHeaderCommitsTheEntry) {
  int editingDone = 0;
  w().List->OnEditingDone = [&](TCellGrid*) { ++editingDone; };
  w().activateWindow();
  Click(8, 1);
  ASSERT_TRUE(w().List->EditorOpen());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pair with young"));
  QTest::mouseClick(w().Observer, Qt::LeftButton);
  w().Observer->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(w().List->EditorOpen());
  EXPECT_EQ(w().List->GetCellText(8, 1), QStringLiteral("pair with young"));
  EXPECT_EQ(editingDone, 1);
}

// All four edits keep at least two digits. "7" becomes "07", Backspace alone gives "00", and "123"
// is never cut.
TEST_F(GridRulesTest, TimeEditsKeepTwoDigits) {
  // What the user types after selecting the whole text; "\b" is Backspace.
  struct Typed {
    const char* name;
    const char* keys;
    const char* expected;
  } typed[] = {
      {"cleared", "\b", "00"},      {"one digit", "7", "07"},
      {"two digits", "12", "12"},   {"cleared, then two digits", "\b45", "45"},
      {"a zero first", "05", "05"}, {"three digits stay", "123", "123"},
  };
  for (QLineEdit* edit : {w().StartH, w().StartM, w().StopH, w().StopM}) {
    const std::string name = edit->objectName().toStdString();
    edit->setFocus();
    for (const Typed& t : typed) {
      // Selecting all first makes the typed keys replace the whole text, as the table assumes.
      edit->selectAll();
      for (const char* k = t.keys; *k; ++k) {
        if (*k == '\b') QTest::keyClick(edit, Qt::Key_Backspace);
        else QTest::keyClicks(edit, QString(QChar::fromLatin1(*k)));
      }
      EXPECT_EQ(edit->text(), QString::fromLatin1(t.expected)) << name << ": " << t.name;
    }
    // The program's changes follow the same rule.
    edit->setText(QString());
    EXPECT_EQ(edit->text(), QStringLiteral("00")) << name;
    edit->setText(QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("05")) << name;
    edit->setText(QStringLiteral("123"));
    EXPECT_EQ(edit->text(), QStringLiteral("123")) << name << ": never shortened";
  }
  // A spin writes a plain number, which the rule pads.
  w().StartM->setText(QStringLiteral("06"));
  // The spin turns StartM from 06 into a plain 7, which the rule pads to 07. StopH at 23 steps
  // round to 0, which shows as 00.
  w().UD2->Step(+1);
  EXPECT_EQ(w().StartM->text(), QStringLiteral("07"));
  w().StopH->setText(QStringLiteral("23"));
  w().UD3->Step(+1);
  EXPECT_EQ(w().StopH->text(), QStringLiteral("00"));
}

// GetValue turns every comma into '+' and trims blanks and control characters from both ends.
// Inner blanks stay, and a non-breaking space is not trimmed.
TEST_F(GridRulesTest, ValuesAreCleanedForTheListFile) {
  struct Case {
    const char* name;
    QString cell;
    QString value;
  } cases[] = {
      {"comma", QStringLiteral("2 adults, 1 chick"), QStringLiteral("2 adults+ 1 chick")},
      {"every comma", QStringLiteral(",,x,"), QStringLiteral("++x+")},
      {"blanks only", QStringLiteral("   "), QString()},
      {"control characters at the ends", QStringLiteral("\t 12 \r\n"), QStringLiteral("12")},
      {"inner blanks stay", QStringLiteral(" a  b "), QStringLiteral("a  b")},
      {"a non-breaking space is not a blank", QStringLiteral("\u00A0x"), QStringLiteral("\u00A0x")},
  };
  for (const Case& c : cases) {
    w().List->SetCellText(8, 1, c.cell);
    EXPECT_EQ(w().GetValue(8, 1), c.value) << c.name;
  }
}
