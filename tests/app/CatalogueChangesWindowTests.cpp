// Old lists in the window when the catalogue ships its changes: every tick
// on the row of the species it now is, one message saying what was mapped
// and how, a split the default decided marked until the member changes the
// row, the file unchanged until the member saves, and the eBird export
// counting each bird once under its new species.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "grid/CellTypes.h"

using namespace qbx;

namespace {

// The catalogue's third version. The first had 10 (the ibis), 20 and 21
// (two sparrows), 30 (a warbler), 40 (a dove) and 12 (the kite).
const QByteArray kThirdCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,12,,,,,,\r\n"
    "Wou,Black Kite,2,13,,,,,,\r\n"
    "Mossie,Sparrow,1,25,,,,,,\r\n"
    "Sanger,Warbler,1,31,,,,,,\r\n"
    "Vleisanger,Marsh Warbler,1,32,,,,,,\r\n"
    "Duif,Dove,1,40,,,,,,\r\n";

// Two steps: the second renumbers the ibis again, and 12 then means the
// ibis where it meant the kite, and gives the dove its key back.
const QByteArray kTwoSteps =
    "version,B\r\n"
    "renamed,10,11\r\n"
    "lumped,25,20,21\r\n"
    "split,30,31,32\r\n"
    "area,30,32,Vlei\r\n"
    "renamed,40,45\r\n"
    "version,C\r\n"
    "renamed,11,12\r\n"
    "renamed,12,13\r\n"
    "renamed,45,40\r\n";

QByteArray ListOf2019(const QByteArray& area, const QByteArray& details) {
  return "Type=QBX1\r\nObserver=Ann Smith\r\nArea=" + area +
         "\r\nDate=07/12/2019\r\nStart=06:30\r\nStop=09:15\r\nCount=0\r\n" + details;
}

class CatalogueChangesWindowTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    LayOut(kThirdCatalogue, "Koppie\r\nVlei\r\n");
    dir.File(QStringLiteral("changes.txt"), kTwoSteps);
  }
  // Reads the list into a started window; the messages before it are
  // forgotten.
  QString Open(const QByteArray& bytes) {
    const QString path = dir.File(QStringLiteral("Lists/07122019 Koppie.lst"), bytes);
    if (!window) Start();
    dialogs.Clear();
    w().LoadFile(path);
    return path;
  }
  TSighting SightingOf(const QString& key) const { return window->Sheet().Sighting(RowOf(key)); }
};

}  // namespace

TEST_F(CatalogueChangesWindowTest, AnOldListShowsItsTicksOnTheRowsOfTheCatalogueInUse) {
  struct TCase {
    const char* What;
    QByteArray Area;
    QByteArray Lines;
    const char* Row;  // the key of the row that must be ticked
    TSighting Sighting;
    const char* Told;  // what the message says of it; none: no message
    bool Marked = false;
  };
  const TCase cases[] = {
      {"a renumbering", "Koppie", "12,s,,,,\r\n", "13", siSeen, "12 \u2192 13: renumbered or renamed"},
      {"a lump of two species", "Koppie", "20,s,3,,1,north\r\n21,h,4,,3,south\r\n", "25", siSeen,
       "20, 21 \u2192 25: lumped into one species"},
      {"a split decided by area", "Vlei", "30,h,,,,\r\n", "32", siHeard,
       "30 \u2192 32: split; the list's area decided"},
      {"a split decided by the default", "Koppie", "30,s,,,,\r\n", "31", siSeen,
       "30 \u2192 31: split; only the default decided", true},
      {"a chain of two changes", "Koppie", "10,s,,,,\r\n", "12", siSeen, "10 \u2192 12: renumbered or renamed"},
      {"a key given back its earlier meaning", "Koppie", "40,h,,,,\r\n", "40", siHeard, nullptr},
      {"a key in no version", "Koppie", "99,s,,,,\r\n", nullptr, siNone, nullptr},
  };
  for (const TCase& c : cases) {
    const QByteArray bytes = ListOf2019(c.Area, c.Lines);
    const QString path = Open(bytes);
    QStringList ticked;
    for (int r = 1; r < w().List->RowCount(); ++r)
      if (w().Sheet().Sighting(r) != siNone) ticked << w().Sheet().Key(r);
    EXPECT_EQ(ticked, c.Row ? QStringList{c.Row} : QStringList()) << c.What;
    if (c.Row) EXPECT_EQ(SightingOf(c.Row), c.Sighting) << c.What;
    if (c.Told) {
      ASSERT_EQ(dialogs.Texts().size(), 1) << c.What;
      EXPECT_TRUE(dialogs.Texts()[0].contains(QString::fromUtf8(c.Told))) << c.What << dialogs.Texts()[0].toStdString();
    } else {
      EXPECT_EQ(dialogs.Texts(), QStringList()) << c.What;
    }
    if (c.Row) EXPECT_EQ(w().Sheet().Unconfirmed(RowOf(c.Row)), c.Marked) << c.What;
    // Nothing is written, also when the list leaves the window unchanged.
    w().New();
    EXPECT_EQ(test::ReadBytes(path), bytes) << c.What;
  }
  // Nor when the window closes on such a list.
  const QByteArray bytes = ListOf2019("Koppie", "10,s,,,,\r\n30,s,,,,\r\n");
  const QString path = Open(bytes);
  w().close();
  EXPECT_EQ(test::ReadBytes(path), bytes);
  EXPECT_EQ(dialogs.Texts().size(), 1) << "closing asks nothing";
}

TEST_F(CatalogueChangesWindowTest, TwoLumpedLinesKeepWhatBothSay) {
  Open(ListOf2019("Koppie", "20,h,3,,1,north\r\n21,s,4,,3,south\r\n"));
  const int r = RowOf(QStringLiteral("25"));
  EXPECT_EQ(w().Sheet().Sighting(r), siSeen) << "seen wins over heard";
  EXPECT_EQ(w().List->GetCellText(TListSheet::colNo, r), u"7");
  EXPECT_EQ(w().List->GetCellText(TListSheet::colBreeding, r), u"3 = Probably");
  EXPECT_EQ(w().List->GetCellText(TListSheet::colNotes, r), u"north; south");
  EXPECT_EQ(w().Selected->text(), u"1");
  // The very same line twice is one record, not two.
  Open(ListOf2019("Koppie", "10,s,2,,,\r\n10,s,2,,,\r\n"));
  EXPECT_EQ(w().List->GetCellText(TListSheet::colNo, RowOf(QStringLiteral("12"))), u"2");
}

TEST_F(CatalogueChangesWindowTest, SavingWritesTheNewKeysAndTheListReadsBackTheSame) {
  const QByteArray bytes = ListOf2019("Koppie", "10,s,,,,\r\n12,s,2,,,\r\n20,s,,,,\r\n21,s,,,,\r\n99,h,,,,\r\n");
  const QString path = Open(bytes);
  EXPECT_EQ(test::ReadBytes(path), bytes) << "the file is the old one until the member saves";
  const QStringList before = Column(TListSheet::colSeen);
  QStringList keysBefore;
  for (const int r : w().Sheet().TickedRows(true)) keysBefore << w().Sheet().Key(r);
  EXPECT_EQ(keysBefore, (QStringList{"12", "13", "25"}));

  w().ItemSave->trigger();
  const QString saved = QString::fromUtf8(test::ReadBytes(path));
  // The kite and the sparrows under their new keys; the key in no version
  // kept as it was. The ibis's new key, 12, would read in a list of this
  // date as the kite's old key: it is written as the ibis's own older key,
  // which reads back as the ibis.
  EXPECT_TRUE(saved.contains(u"\r\n13,s,2,,,\r\n")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(u"\r\n25,s,,,,\r\n")) << saved.toStdString();
  EXPECT_FALSE(saved.contains(u"\r\n20,")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(u"\r\n99,h,,,,\r\n")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(u"\r\n10,s,,,,\r\n")) << saved.toStdString();

  w().New();
  w().LoadFile(path);
  QStringList keysAfter;
  for (const int r : w().Sheet().TickedRows(true)) keysAfter << w().Sheet().Key(r);
  EXPECT_EQ(keysAfter, keysBefore);
}

TEST_F(CatalogueChangesWindowTest, ASplitTheDefaultDecidedIsMarkedUntilTheMemberChangesTheRow) {
  Open(ListOf2019("Koppie", "30,s,,,,\r\n"));
  const int r = RowOf(QStringLiteral("31"));
  ASSERT_TRUE(w().Sheet().Unconfirmed(r));
  const TCellProperties* key = w().List->GetCellProperties(TListSheet::colKey, r);
  ASSERT_TRUE(key);
  EXPECT_NE(key->FontStyle & 4, 0) << "the key underlined";
  QString name, description;
  w().ListGetAccessibleText(w().List, TListSheet::colSeen, r, name, description);
  EXPECT_TRUE(description.startsWith(u"Split species")) << description.toStdString();
  EXPECT_FALSE(w().Sheet().Unconfirmed(RowOf(QStringLiteral("32"))));

  // Ticking the other species and unticking this one: the member chose.
  Click(TListSheet::colSeen, RowOf(QStringLiteral("32")));
  EXPECT_TRUE(w().Sheet().Unconfirmed(r));
  Click(TListSheet::colSeen, r);
  EXPECT_FALSE(w().Sheet().Unconfirmed(r));
  EXPECT_EQ(w().List->GetCellProperties(TListSheet::colKey, r)->FontStyle, 0);
  description.clear();
  w().ListGetAccessibleText(w().List, TListSheet::colSeen, r, name, description);
  EXPECT_FALSE(description.startsWith(u"Split species"));
}

TEST_F(CatalogueChangesWindowTest, TheEbirdExportCountsEachBirdOnceUnderItsNewSpecies) {
  Open(ListOf2019("Koppie", "20,s,3,,,\r\n21,s,2,,,\r\n12,h,,,,\r\n"));
  const QString target = dir.Path() + QStringLiteral("outing.csv");
  dialogs.FileAnswers.push_back({target});
  w().ItemEbird->trigger();
  const QStringList rows = QString::fromUtf8(test::ReadBytes(target)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QStringList names;
  for (const QString& row : rows) names << row.section(u',', 0, 0) + u'/' + row.section(u',', 3, 3);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Black Kite/X", "Sparrow/5"}));
}

TEST_F(CatalogueChangesWindowTest, WithoutAChangesFileAnOldKeyIsKeptAsToday) {
  QFile::remove(dir.Path() + QStringLiteral("changes.txt"));
  const QByteArray bytes = ListOf2019("Koppie", "12,s,,,,\r\n20,s,,,,\r\n");
  const QString path = Open(bytes);
  EXPECT_EQ(SightingOf(QStringLiteral("12")), siSeen);
  EXPECT_EQ(w().Sheet().Carried, QStringList{"20,s,,,,"});
  EXPECT_EQ(dialogs.Texts(), QStringList());
  w().ItemSave->trigger();
  EXPECT_EQ(test::ReadBytes(path), ListOf2019("Koppie", "12,s,,,,\r\n20,s,,,,\r\n").replace("Count=0", "Count=2"));
}

TEST_F(CatalogueChangesWindowTest, AFaultyChangesFileIsToldOnceAndTheRestStillCounts) {
  dir.File(QStringLiteral("changes.txt"), "renamed,12,13\r\nmoved,20,25\r\n");
  Open(ListOf2019("Koppie", "12,s,,,,\r\n"));
  ASSERT_EQ(dialogs.Texts().size(), 2);
  EXPECT_TRUE(dialogs.Texts()[0].contains(u"changes.txt, line 2, field 1")) << dialogs.Texts()[0].toStdString();
  EXPECT_EQ(SightingOf(QStringLiteral("13")), siSeen);
  w().New();
  dialogs.Clear();
  w().LoadFile(dir.Path() + QStringLiteral("Lists/07122019 Koppie.lst"));
  EXPECT_EQ(dialogs.Texts().size(), 1) << "the fault is told once";
}
