#pragma once
// A main window on a program folder of the test's own: the catalogue and
// side files it is given, a Lists folder, today 12 December 2026 unless the
// test moves it, dates written with '/', and every message answered by a
// script and kept.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "TestUtil.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"

namespace qbx::test {

// Four species. After the English names are kept: 0 name, 1 code, 2 key,
// 3 seen, 4 heard, 5 and 6 entries, 7 breeding code, 8 notes. Out of key
// order on purpose.
inline const QByteArray kFourSpecies =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
    "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,38,,,,,,\r\n"
    "Visarend,African Fish Eagle,2,231,,,,,,\r\n";

// A list of two of them, as the program writes it.
inline const QByteArray kDamWalkList =
    "Type=QBX1\r\nObserver=Observer One\r\nArea=Dam walk\r\nDate=07/12/2026\r\nStart=06:30\r\n"
    "Stop=09:15\r\nCount=2\r\n101,s,2,3+4,1,\r\n245,h,,,,\r\n";

class TMainWindowTest : public ::testing::Test {
 protected:
  // Writes the program folder; the derived fixture's SetUp calls it.
  void LayOut(const QByteArray& catalogue, const QByteArray& areas = "Dam walk\r\n",
              const QByteArray& defaults = "Observer=Ann Smith\r\nLanguage=English\r\n") {
    FormatSettings().DateSeparator = u'/';
    QDir(dir.Path()).mkpath(QStringLiteral("Lists"));
    dir.File(QStringLiteral("devurezi.txt"), catalogue);
    dir.File(QStringLiteral("areas.txt"), areas);
    dir.File(QStringLiteral("defaults.txt"), defaults);
  }

  TF_Main& Start(const QStringList& args = {}) {
    window = std::make_unique<TF_Main>(dir.Path());
    window->Today = [this] { return today; };
    window->Arguments = args;
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }
  TF_Main& w() { return *window; }

  void Click(int col, int row) {
    const QRect r = w().List->CellRect(col, row);
    ASSERT_FALSE(r.isEmpty()) << col << "," << row;
    QTest::mouseClick(w().List->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  bool Ticked(int col, int row) const {
    bool state = false;
    window->List->GetCheckState(col, row, state);
    return state;
  }
  // The species row with this key, wherever a sort has put it.
  int RowOf(const QString& key) const {
    for (int r = 1; r < window->List->RowCount(); ++r)
      if (window->List->GetCellText(2, r) == key) return r;
    return -1;
  }
  // The texts of one column of the species rows, top to bottom.
  QStringList Column(int col) const {
    QStringList texts;
    for (int r = 1; r < window->List->RowCount(); ++r) texts << window->List->GetCellText(col, r);
    return texts;
  }
  // The outing's area and its times, 06:30 to 09:15: what Save and Send ask
  // for besides the observer and the date.
  void SetAreaAndTimes(const QString& area) {
    w().Area->setEditText(area);
    w().StartH->setText(QStringLiteral("06"));
    w().StartM->setText(QStringLiteral("30"));
    w().StopH->setText(QStringLiteral("09"));
    w().StopM->setText(QStringLiteral("15"));
  }
  QString Lists() const { return dir.Path() + QStringLiteral("Lists/"); }
  QStringList Shown() const { return dialogs.Texts(); }

  QDate today{2026, 12, 12};
  TScratch dir;
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs{dialogs};
  std::unique_ptr<TF_Main> window;
};

}  // namespace qbx::test
