// Catalogue changes: old keys mapped onto the catalogue in use over a
// catalogue in three versions, the faults the reader reports, and the key a
// save writes so that the list reads back as it was.

#include <gtest/gtest.h>

#include <QSet>

#include "TestUtil.h"
#include "model/CatalogueChanges.h"

using namespace qbx;

namespace {

// Version A (until 2020): 10 Ibis, 20 and 21 two sparrows, 30 a warbler,
// 40 a dove, 12 a kite. Version B (from 2020): the ibis renumbered 11, the
// sparrows lumped as 25, the warbler split into 31 (the default) and 32
// (in the Vlei and at Dam walk), the dove renumbered 45. Version C (from
// 2024): the ibis 12 and the kite 13 (a shift: 12 means the kite before
// 2024 and the ibis after), the dove back to 40.
const char* const kChanges =
    "# QBX catalogue changes\r\n"
    "version,B,2020-01-01\r\n"
    "renamed,10,11\r\n"
    "lumped,25,20,21\r\n"
    "split,30,31,32\r\n"
    "area,30,32,Vlei,\"Dam walk\"\r\n"
    "renamed,40,45\r\n"
    "\r\n"
    "Version,C,2024-01-01\n"
    "renamed,11,12\n"
    "renamed,12,13\n"
    "renamed,45,40\n";

const QSet<QString> kCatalogueC = {"12", "13", "25", "31", "32", "40"};

bool InC(QStringView key) { return kCatalogueC.contains(key.toString().toUpper()); }

}  // namespace

TEST(CatalogueChanges, AnOldKeyCountsUnderTheKeyOfTheCatalogueInUse) {
  std::vector<TChangesFault> faults;
  const TCatalogueChanges changes = TCatalogueChanges::FromBytes(kChanges, &faults);
  EXPECT_TRUE(faults.empty());
  ASSERT_EQ(changes.Steps().size(), 2u);
  EXPECT_EQ(changes.Steps()[0].Name, u"B");

  using enum TKeyChange;
  const QDate old(2019, 5, 1), middle(2021, 5, 1), now(2025, 5, 1), undated;
  struct TCase {
    const char* What;
    const char* Key;
    const char* Area;
    QDate Date;
    TMappedKey Want;
  };
  const TCase cases[] = {
      {"a renumbering", "12", "Dam", middle, {"13", kcRenamed}},
      {"a lump of two species, the one", "20", "Dam", old, {"25", kcLumped}},
      {"a lump of two species, the other", "21", "Dam", old, {"25", kcLumped}},
      {"a split decided by the area", "30", "Vlei", old, {"32", kcSplitByArea}},
      {"a split decided by the area, its letter case and blanks aside", "30", " dam WALK", old, {"32", kcSplitByArea}},
      {"a split decided by the default", "30", "Koppie", old, {"31", kcSplitByDefault}},
      {"a chain of two changes", "10", "Dam", old, {"12", kcRenamed}},
      {"a key given back its earlier meaning", "40", "Dam", old, {"40", kcUnchanged}},
      {"a key in no version", "99", "Dam", old, {"99", kcUnknown}},
      {"a list of the middle version goes through the last step only", "11", "Dam", middle, {"12", kcRenamed}},
      {"a list of the version in use keeps its keys", "12", "Dam", now, {"12", kcUnchanged}},
      {"a list of the version in use keeps a key that was changed once", "30", "Vlei", now, {"30", kcUnknown}},
      {"an undated list goes through every step", "12", "Dam", undated, {"13", kcRenamed}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(changes.Map(QString::fromLatin1(c.Key), QString::fromLatin1(c.Area), c.Date, InC), c.Want) << c.What;
  // Without the catalogue in use to ask, a key no step knows is unchanged.
  EXPECT_EQ(changes.Map(u"99", u"Dam", old), (TMappedKey{"99", kcUnchanged}));
}

// Steps apply once each, in order: a swap within one step, and a key
// that goes and comes back over many steps, end where they should.
TEST(CatalogueChanges, KeysThatComeBackDoNotLoop) {
  QString text = "renamed,1,2\nrenamed,2,1\n";
  for (int i = 0; i < 200; ++i) text += "version,v\nrenamed,7,8\nversion,w\nrenamed,8,7\n";
  const TCatalogueChanges changes = TCatalogueChanges::FromText(text);
  EXPECT_EQ(changes.Map(u"1", u"", {}).Key, u"2");
  EXPECT_EQ(changes.Map(u"2", u"", {}).Key, u"1");
  EXPECT_EQ(changes.Map(u"7", u"", {}), (TMappedKey{"7", TKeyChange::kcUnchanged}));
  EXPECT_EQ(changes.Map(u"8", u"", {}), (TMappedKey{"7", TKeyChange::kcRenamed}));
}

// What a save writes must read back as the same species: a key that a
// step of the list's time gives another meaning is written as the older
// key that reads back as it.
TEST(CatalogueChanges, TheKeyASaveWritesReadsBackAsTheSameSpecies) {
  const TCatalogueChanges changes = TCatalogueChanges::FromBytes(kChanges);
  struct TCase {
    const char* What;
    const char* Key;
    const char* Area;
    QDate Date;
    const char* Want;
  };
  const TCase cases[] = {
      {"a key no step changes", "25", "Dam", QDate(2019, 1, 1), "25"},
      {"a key of the version in use in a list of its time", "12", "Dam", QDate(2025, 1, 1), "12"},
      {"the ibis in a list of version A", "12", "Dam", QDate(2019, 1, 1), "10"},
      {"the ibis in a list of version B", "12", "Dam", QDate(2021, 1, 1), "11"},
      {"the kite in a list of version A", "13", "Dam", QDate(2019, 1, 1), "13"},
      {"the split's default needs no older key", "31", "Dam", QDate(2019, 1, 1), "31"},
  };
  for (const TCase& c : cases) {
    const QString written = changes.KeyToWrite(c.Key, QString::fromLatin1(c.Area), c.Date);
    EXPECT_EQ(written, QString::fromLatin1(c.Want)) << c.What;
    EXPECT_EQ(changes.Map(written, QString::fromLatin1(c.Area), c.Date).Key, QString::fromLatin1(c.Key)) << c.What;
  }
}

TEST(CatalogueChanges, ALineAtFaultIsPassedOverAndToldByLineAndField) {
  struct TCase {
    const char* What;
    const char* Line;
    int Field;
  };
  const TCase cases[] = {
      {"no such kind", "moved,1,2", 1},
      {"a renaming without its new key", "renamed,1", 3},
      {"a renaming with an empty old key", "renamed,,2", 2},
      {"a lump of one", "lumped,5,1", 4},
      {"a lump naming a key twice", "lumped,5,1,1", 4},
      {"a split into one", "split,1,2", 4},
      {"a version without a name", "version", 2},
      {"a date that is no date", "version,B,31/12/2020", 3},
      {"an area of no split", "area,1,2,Vlei", 2},
      {"an area for a key the split does not give", "split,1,2,3\narea,1,4,Vlei", 3},
      {"an area without an area", "split,1,2,3\narea,1,3", 4},
      {"an old key changed twice", "renamed,1,2\nsplit,1,3,4", 2},
  };
  for (const TCase& c : cases) {
    std::vector<TChangesFault> faults;
    const TCatalogueChanges changes = TCatalogueChanges::FromText(QString::fromLatin1(c.Line), &faults);
    ASSERT_EQ(faults.size(), 1u) << c.What;
    EXPECT_EQ(faults[0].Line, QString::fromLatin1(c.Line).count(u'\n') + 1) << c.What;
    EXPECT_EQ(faults[0].Field, c.Field) << c.What << ": " << faults[0].Message.toStdString();
    // The line at fault changes nothing; the lines before it still count.
    EXPECT_NE(changes.Map(u"1", u"Vlei", {}).Key, u"4") << c.What;
  }
  EXPECT_EQ(ChangesFaultText("changes.txt", {3, 2, "the field is empty"}),
            u"changes.txt, line 3, field 2: the field is empty");
}

TEST(CatalogueChanges, NoFileIsNoChangeNorIsAFileFarTooLarge) {
  EXPECT_TRUE(TCatalogueChanges::Read(QStringLiteral("/nonexistent/changes.txt")).Empty());
  EXPECT_TRUE(TCatalogueChanges::FromText(u"# nothing yet\nversion,B\n").Empty());
  // Cut at any length, its last line would name a key it does not.
  const test::TScratch dir;
  QByteArray big = "renamed,10,11\n" + QByteArray(4 << 20, '#') + "\nrenamed,20,2100\n";
  std::vector<TChangesFault> faults;
  EXPECT_TRUE(TCatalogueChanges::Read(dir.File(QStringLiteral("changes.txt"), big), &faults).Empty());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].Line, 0);
}
