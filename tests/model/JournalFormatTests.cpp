// The recovery journal's file: its records read back whole, byte for byte
// those of earlier versions, and up to the first one that is cut off or
// damaged; names that are no list file's are dropped.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "model/Journal.h"

using namespace qbx;

namespace {

constexpr qint64 kMorning = 1796451600000;  // 2026-12-07 06:20 UTC

TJournalRow Row(const QString& key, TSighting s, const QString& c5 = {}, const QString& c8 = {}) {
  return TJournalRow{key, s, c5, {}, {}, c8};
}

TEST(JournalFormat, ValuesComeBackWholeAndTheLastRecordOfAKeyWins) {
  const QString awkward = QStringLiteral("tab\there, line\nbreak\r, back\\slash \\t, Kw\u00EAvo\u00EBl");
  const QByteArray bytes = JournalBegin(kMorning) + JournalName(kMorning, QStringLiteral("07122026 Dam walk.lst")) +
                           JournalPartialRecord(kMorning, {"a.lst", "b.lst", "b (incomplete).lst"}) +
                           JournalHeader(kMorning, "Observer", awkward) +
                           JournalRowRecord(kMorning, Row("101", siSeen, "2")) +
                           JournalRowRecord(kMorning, Row("245", siHeard, {}, awkward)) +
                           JournalRowRecord(kMorning + 1000, Row("101", siNone, "3"));
  EXPECT_EQ(bytes.count('\n'), 7) << "one line a record, whatever the values hold";

  const TJournalState s = ReadJournal(bytes);
  EXPECT_TRUE(s.Begun);
  EXPECT_EQ(s.Records, 7);
  EXPECT_EQ(s.WholeBytes, bytes.size());
  EXPECT_FALSE(s.TornTail);
  EXPECT_EQ(s.LastChange.toMSecsSinceEpoch(), kMorning + 1000);
  EXPECT_EQ(s.ListName, QStringLiteral("07122026 Dam walk.lst"));
  EXPECT_EQ(s.Partial, (TJournalPartial{"a.lst", "b.lst", "b (incomplete).lst"}));
  EXPECT_EQ(s.Header.value("Observer"), awkward);
  ASSERT_EQ(s.Rows.size(), 2u);
  EXPECT_EQ(s.Rows[0], Row("101", siNone, "3")) << "unticked later, its entry kept";
  EXPECT_EQ(s.Rows[1], Row("245", siHeard, {}, awkward));
  EXPECT_EQ(s.Ticked(), 1);
}

// Journals left on disk by an earlier version must still read, and this
// version must write the same bytes: the checksums here come from Python's
// zlib.crc32, not from the program.
TEST(JournalFormat, RecordsAreByteForByteThoseOfEarlierVersions) {
  const QByteArray older =
      "73054064 1796451600000\tJ\t1\n"
      "3c1882e5 1796451600000\tR\t101\ts\t2\t3+4\t3 = Probably\tat the dam \xC3\xA9\n";
  const TJournalRow row{"101", siSeen, "2", "3+4", "3 = Probably", QStringLiteral("at the dam \u00E9")};
  EXPECT_EQ(JournalBegin(kMorning) + JournalRowRecord(kMorning, row), older);
  const TJournalState s = ReadJournal(older);
  EXPECT_EQ(s.Records, 2);
  ASSERT_EQ(s.Rows.size(), 1u);
  EXPECT_EQ(s.Rows[0], row);
}

TEST(JournalFormat, ACutAtAnyByteOfTheLastRecordKeepsTheRecordsBeforeIt) {
  const QByteArray before = JournalBegin(kMorning) + JournalHeader(kMorning, "Area", "Dam walk") +
                            JournalRowRecord(kMorning, Row("101", siSeen));
  const QByteArray last = JournalRowRecord(kMorning + 60000, Row("245", siHeard, "7", "pair"));
  for (qsizetype cut = 0; cut < last.size(); ++cut) {
    const TJournalState s = ReadJournal(before + last.left(cut));
    EXPECT_EQ(s.Records, 3) << cut;
    EXPECT_EQ(s.WholeBytes, before.size()) << cut;
    EXPECT_EQ(s.TornTail, cut > 0) << cut;
    ASSERT_EQ(s.Rows.size(), 1u) << cut;
    EXPECT_EQ(s.Rows[0], Row("101", siSeen)) << cut;
    EXPECT_EQ(s.LastChange.toMSecsSinceEpoch(), kMorning) << cut;
  }
  EXPECT_EQ(ReadJournal(before + last).Rows.size(), 2u);
}

TEST(JournalFormat, ReadingStopsAtTheFirstDamagedRecord) {
  const QByteArray a = JournalBegin(kMorning);
  const QByteArray b = JournalRowRecord(kMorning, Row("101", siSeen));
  const QByteArray c = JournalRowRecord(kMorning, Row("245", siSeen));
  struct Case {
    const char* name;
    QByteArray bytes;
    int records;
    bool begun;
  } cases[] = {
      {"a changed byte", a + QByteArray(b).replace("101", "102") + c, 1, true},
      {"a lost byte", a + b.left(12) + b.mid(13) + c, 1, true},
      {"a line without its checksum", a + b.mid(9) + c, 1, true},
      {"nothing but a line end", a + "\n" + c, 1, true},
      {"not a journal", b + c, 0, false},
      {"a later version", JournalRecord(kMorning, u'J', {"2"}) + b, 0, false},
      {"empty", {}, 0, false},
  };
  for (const Case& k : cases) {
    const TJournalState s = ReadJournal(k.bytes);
    EXPECT_EQ(s.Records, k.records) << k.name;
    EXPECT_EQ(s.Begun, k.begun) << k.name;
    EXPECT_FALSE(s.TornTail) << k.name;
    EXPECT_EQ(s.Ticked(), 0) << k.name;
  }
  EXPECT_EQ(ReadJournal(a + JournalRecord(kMorning, u'X', {"later kind"}) + b).Ticked(), 1)
      << "a whole record of an unknown kind is passed over";
}

// Anyone can put a journal in the Lists folder, and its names become the
// names Save writes under: one that is not a list file name an area could
// give drops out, as an area holding such characters is refused. A partly
// read list stays partly read (never saved over a list file) whatever its
// names hold; its two save names go together.
TEST(JournalFormat, NamesThatAreNotListFileNamesAreDropped) {
  const QString fine = QStringLiteral("07122026 Dam walk.lst");
  const QString incomplete = QStringLiteral("07122026 Dam walk (incomplete).lst");
  struct Case {
    const char* name;
    QString bad;
  } cases[] = {
      {"out of the folder", "../../../outside/evil.lst"},
      {"a path from the root", "/etc/cron.d/evil.lst"},
      {"a Windows path", "..\\evil.lst"},
      {"the folder above", ".."},
      {"the folder itself", "."},
      {"a control character", "07122026 Dam\x01walk.lst"},
      {"a character Windows refuses", "07122026 Dam:walk.lst"},
      {"too long for a folder entry", QString(252, u'a') + ".lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = [](const QString& listName, const TJournalPartial& partial) {
      return ReadJournal(JournalBegin(kMorning) + JournalName(kMorning, listName) +
                         JournalPartialRecord(kMorning, partial));
    };
    TJournalState s = read(c.bad, {c.bad, fine, incomplete});
    EXPECT_EQ(s.ListName, QString()) << "the list keeps the name of a new list";
    EXPECT_EQ(s.Partial, (TJournalPartial{{}, fine, incomplete}));
    s = read(fine, {"a.lst", fine, c.bad});
    EXPECT_EQ(s.ListName, fine);
    EXPECT_EQ(s.Partial, (TJournalPartial{"a.lst", {}, {}})) << "a save name";
    s = read(fine, {"a.lst", c.bad, incomplete});
    EXPECT_EQ(s.Partial, (TJournalPartial{"a.lst", {}, {}})) << "a built name";
  }
  EXPECT_EQ(ReadJournal(JournalBegin(kMorning) + JournalPartialRecord(kMorning, {"a.lst", fine, "evil"})).Partial,
            (TJournalPartial{"a.lst", {}, {}}))
      << "a save name is a list file";
  EXPECT_EQ(ReadJournal(JournalBegin(kMorning) + JournalName(kMorning, "New list")).ListName, "New list");
}

// The journals a start offers are found by their names alone, in any case,
// as a name filter finds them, and nothing else in the folder is taken.
TEST(JournalFormat, JournalsAreFoundByTheirNamesInAnyCase) {
  QTemporaryDir dir;
  const QStringList journals{".unsaved-a.journal", ".UNSAVED-b.Journal", ".unsaved-.journal"};
  const QStringList others{"unsaved-c.journal", ".unsaved-d.journal~", "e.journal", ".unsaved-f", "a.lst"};
  for (const QString& name : journals + others) {
    QFile f(dir.path() + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
  }
  QStringList found;
  for (const QString& path : JournalFilesIn(dir.path())) found << path.mid(dir.path().size() + 1);
  found.sort();
  QStringList expected = journals;
  expected.sort();
  EXPECT_EQ(found, expected);
}

}  // namespace
