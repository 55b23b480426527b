// The eBird record file: rows made from a table of lists, parsed back with
// Python's csv module into exactly 19 fields each, and File > Save for eBird
// driven through the menu with the save dialog answered from a script.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "model/EbirdRecord.h"
#include "platform/FormatSettings.h"

using namespace qbx;

namespace {

// Rows of the file as Python's csv module reads them.
std::vector<QStringList> ParseCsv(const QString& path) {
  // Runs the interpreter named by QBX_PYTHON3 on a short script; with strict=True a malformed
  // quote makes csv raise an error and exit non-zero, so a bad escape from the writer fails here
  // rather than being read as mangled fields.
  QProcess p;
  p.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral("-c"),
                                        QStringLiteral("import csv, json, sys\n"
                                                       "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                       "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                                        path});
  // A run longer than 60 s, a crash or a csv error each record a test failure and give no rows, so
  // the caller's row-count assertion fails too instead of indexing an empty result.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "csv: " << p.readAllStandardError().toStdString();
    return {};
  }
  std::vector<QStringList> rows;
  // The script prints all rows as one JSON array of string arrays; each inner array becomes one
  // QStringList, kept in file order.
  for (const QJsonValue row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList fields;
    for (const QJsonValue f : row.toArray()) fields << f.toString();
    rows.push_back(fields);
  }
  return rows;
}

// A breeding index of 0 leaves Breeding empty; any other index is also written as its number, e.g.
// 4 gives "4", so the index and the text always agree.
TListEntry Entry(const QString& key, TSighting sighting, const QString& col5, int breeding, const QString& notes) {
  TListEntry e;
  e.Key = key;
  e.Sighting = sighting;
  e.No = col5;
  e.BreedingIndex = breeding;
  e.Breeding = breeding ? QString::number(breeding) : QString();
  e.Notes = notes;
  return e;
}

// Zero-based positions in a row of kEbirdColumns fields; positions not named here are counted by
// the size check but never compared.
enum Col {
  cName = 0,
  cNumber = 3,
  cComments = 4,
  cLocation = 5,
  cDate = 8,
  cStart = 9,
  cState = 10,
  cCountry = 11,
  cProtocol = 12,
  cObservers = 13,
  cDuration = 14,
  cAll = 15,
  cDistance = 16,
  cAcres = 17,
  cSubmission = 18
};

// What eBird's record format demands of a row for its protocol, written out
// from the published rules rather than from the writer: the faults of the
// row, none when eBird would take it.
QStringList ProtocolFaults(const QStringList& row) {
  // Collects every rule a row breaks rather than stopping at the first, so one failing case
  // reports all its faults together.
  QStringList faults;
  const QString& protocol = row[cProtocol];
  const bool timed = !row[cStart].isEmpty();
  bool okDuration = false;
  const int duration = row[cDuration].toInt(&okDuration);
  const bool hasDuration = !row[cDuration].isEmpty();
  const bool hasDistance = !row[cDistance].isEmpty();
  const bool hasAcres = !row[cAcres].isEmpty();
  // A duration that is given must read as a whole number from 1 to 1440: "165" passes, while "0",
  // "1441" or "2h" each add a fault. An empty duration adds none here and is left to the protocol
  // checks.
  if (hasDuration && (!okDuration || duration <= 0 || duration > 24 * 60))
    faults << QStringLiteral("a duration must be 1 to 1440 minutes");
  if (row[cAll] != u"Y" && row[cAll] != u"N") faults << QStringLiteral("all observations reported is Y or N");
  // Timed means the start-time column is non-empty; each protocol below then requires or forbids
  // start, duration, distance and acres on its own terms.
  if (protocol == u"Traveling") {
    if (!timed || !hasDuration) faults << QStringLiteral("Traveling needs a start time and a duration");
    if (!hasDistance) faults << QStringLiteral("Traveling needs a distance");
  } else if (protocol == u"Stationary") {
    if (!timed || !hasDuration) faults << QStringLiteral("Stationary needs a start time and a duration");
    if (hasDistance || hasAcres) faults << QStringLiteral("Stationary has no distance or area");
  } else if (protocol == u"Area") {
    if (!timed || !hasDuration || !hasAcres) faults << QStringLiteral("Area needs a start time, a duration and acres");
  } else if (protocol == u"Incidental") {
    if (row[cAll] != u"N") faults << QStringLiteral("an Incidental list is never complete");
    if (hasDuration || hasDistance || hasAcres) faults << QStringLiteral("Incidental carries no effort");
  } else if (protocol == u"Historical") {
    // Effort is optional; what is given must be sound (checked above).
  } else {
    faults << QStringLiteral("unknown protocol '%1'").arg(protocol);
  }
  return faults;
}

}  // namespace

// Each case goes through EbirdRecordRows and EbirdRecordBytes, is read back by Python, and must
// give one row of exactly kEbirdColumns fields, match the fields it names, and break no protocol
// rule. Durations are derived from start and stop: 06:30 to 09:15 is 2 h 45 min, so 165, and 22:30
// to 01:15 across midnight is also 165. The date 7 December 2026 is written month first, as
// 12/07/2026.
TEST(EbirdExport, RowsFromATableOfListsParseBackWhole) {
  // Accented letters given as UTF-8 bytes, so the round trip through the file and Python checks
  // the encoding as well as the quoting.
  const QString kwevoel = QString::fromUtf8("Gr\xC3\xAAy Go-\xC3\xA1way-b\xC3\xAFrd");
  // Keys 38 and 101 have names; any other key gives an empty name.
  auto name = [&](const QString& key) {
    return key == u"38" ? kwevoel : key == u"101" ? QStringLiteral("Common Ostrich") : QString();
  };
  struct Case {
    const char* name;
    QString start, stop, area;
    TListEntry entry;
    // Expected fields by column.
    std::map<int, QString> fields;
  } cases[] = {
      {"a count, timed outing",
       "06:30",
       "09:15",
       "Dam walk",
       Entry("101", siSeen, "12", 0, ""),
       {{cName, "Common Ostrich"},
        {cNumber, "12"},
        {cComments, ""},
        {cLocation, "Dam walk"},
        {cDate, "12/07/2026"},
        {cStart, "06:30"},
        {cProtocol, "Historical"},
        {cObservers, "1"},
        {cDuration, "165"},
        {cAll, "Y"},
        {cDistance, ""},
        {cAcres, ""},
        {cCountry, "ZA"},
        {cState, "GP"},
        {cSubmission, "Observer: Ann Smith"}}},
      {"no count is X", "06:30", "09:15", "Dam walk", Entry("101", siSeen, "", 0, ""), {{cNumber, "X"}}},
      {"a count that is no whole number is X and kept in the comments",
       "06:30",
       "09:15",
       "Dam walk",
       Entry("101", siSeen, "ca 20", 0, ""),
       {{cNumber, "X"}, {cComments, "No: ca 20"}}},
      {"zero is no count", "06:30", "09:15", "Dam walk", Entry("101", siSeen, "0", 0, ""), {{cNumber, "X"}}},
      {"over midnight",
       "22:30",
       "01:15",
       "Dam walk",
       Entry("101", siSeen, "1", 0, ""),
       {{cStart, "22:30"}, {cDuration, "165"}, {cProtocol, "Historical"}}},
      {"no times: still a deliberate, complete list, with no effort",
       "00:00",
       "00:00",
       "Dam walk",
       Entry("101", siSeen, "1", 0, ""),
       {{cStart, ""}, {cDuration, ""}, {cProtocol, "Historical"}, {cAll, "Y"}}},
      {"a start time only: the start kept, no duration",
       "07:05",
       "00:00",
       "Dam walk",
       Entry("101", siSeen, "1", 0, ""),
       {{cStart, "07:05"}, {cDuration, ""}, {cProtocol, "Historical"}}},
      {"start equal to stop: no duration rather than zero minutes",
       "07:05",
       "07:05",
       "Dam walk",
       Entry("101", siSeen, "1", 0, ""),
       {{cStart, "07:05"}, {cDuration, ""}, {cProtocol, "Historical"}}},
      {"a time that is none",
       "7h30",
       "09:15",
       "Dam walk",
       Entry("101", siSeen, "1", 0, ""),
       {{cStart, ""}, {cDuration, ""}, {cProtocol, "Historical"}}},
      {"breeding code, heard, notes with commas and quotes",
       "06:30",
       "09:15",
       "Dam walk",
       Entry("38", siHeard, "2", 4, "nest, \"two\" chicks"),
       {{cName, kwevoel}, {cNumber, "2"}, {cComments, "Heard; Breeding: 4 = Confirmed; nest, \"two\" chicks"}}},
      {"accents and a comma in the area",
       "06:30",
       "09:15",
       QString::fromUtf8("Kr\xC3\xBCger, S\xC3\xA1"
                         "bie \"camp\""),
       Entry("38", siSeen, "3", 0, " leading blank"),
       {{cLocation, QString::fromUtf8("Kr\xC3\xBCger, S\xC3\xA1"
                                      "bie \"camp\"")},
        {cComments, " leading blank"}}},
  };

  // Only the province is set, so the country column must fall back to ZA, as the first case
  // expects.
  TEbirdSettings settings = TEbirdSettings::FromLines({QStringLiteral("Province=GP")});
  test::TScratch dir;
  for (const Case& c : cases) {
    TListFile list;
    list.Observer = QStringLiteral("Ann Smith");
    list.Area = c.area;
    list.Start = c.start;
    list.Stop = c.stop;
    list.Entries = {c.entry};
    const QString path = dir.File(QStringLiteral("out.csv"),
                                  EbirdRecordBytes(EbirdRecordRows(list, QDate(2026, 12, 7), name, settings)));
    const auto rows = ParseCsv(path);
    // ASSERT ends the test at the first wrong shape, because the per-column checks below would
    // otherwise index past the end of the row.
    ASSERT_EQ(rows.size(), 1u) << c.name;
    ASSERT_EQ(rows[0].size(), kEbirdColumns) << c.name;
    for (const auto& [col, value] : c.fields) EXPECT_EQ(rows[0][col], value) << c.name << ", column " << col;
    EXPECT_EQ(ProtocolFaults(rows[0]), QStringList()) << c.name;
  }
}

// Keys match regardless of case and values are trimmed, e.g. "PROVINCE= WC " gives WC. A missing
// or empty Country gives ZA, a missing Province gives empty, and unrelated keys such as Observer
// are ignored.
TEST(EbirdExport, CountryAndProvinceComeFromTheStartupSettings) {
  struct Case {
    QStringList lines;
    QString country, province;
  } cases[] = {
      {{}, "ZA", ""},
      {{"Observer=Ann", "country=NA", "PROVINCE= WC "}, "NA", "WC"},
      {{"Country="}, "ZA", ""},
  };
  for (const Case& c : cases) {
    const TEbirdSettings s = TEbirdSettings::FromLines(c.lines);
    EXPECT_EQ(s.Country, c.country) << c.lines.join(u'|').toStdString();
    EXPECT_EQ(s.Province, c.province) << c.lines.join(u'|').toStdString();
  }
}

namespace {

class SaveForEbirdTest : public test::TMainWindowTest {
 protected:
  void SetUp() override {
    // A two-species catalogue whose first grid name is the Afrikaans one, so the export test can
    // tell which name reaches the file.
    LayOut(
        "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
        "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
        "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,38,,,,,,\r\n");
  }
  // defaults.txt must be written before the window starts, because it is read at start-up.
  TF_Main& Start(const QByteArray& defaults) {
    dir.File(QStringLiteral("defaults.txt"), defaults);
    return TMainWindowTest::Start();
  }
  // Row 0 is skipped; each later row whose column-2 cell equals the key gets one click in column
  // 3.
  void Tick(const QString& key) {
    for (int r = 1; r < window->List->RowCount(); ++r)
      if (window->List->GetCellText(2, r) == key) {
        const QRect rect = window->List->CellRect(3, r);
        QTest::mouseClick(window->List->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
      }
  }
};

}  // namespace

TEST_F(SaveForEbirdTest, TheItemFollowsSaveAsXls) {
  TF_Main& w = Start("Observer=Ann\r\n");
  QStringList captions;
  // As shown: the underlined letter's mark is no part of the caption.
  for (QAction* a : w.ItemFile->actions()) captions << QString(a->text()).remove(u'&');
  EXPECT_EQ(captions, (QStringList{"New", "Load", "Save", "Save as XLS", "Save for eBird", "Print field card...",
                                   "Print list...", "Startup settings ", "Exit"}));
}

TEST_F(SaveForEbirdTest, WritesTheChosenFileWithEnglishNamesInAnyLanguage) {
  // The hours 06 and 08 give a duration of 120 minutes. The suggested file name is the date as
  // ddmmyyyy followed by the area, so 7 December 2026 at Dam walk becomes "07122026 Dam walk.csv".
  TF_Main& w = Start("Observer=Ann\r\nLanguage=Afrikaans\r\nCountry=ZA\r\nProvince=GP\r\n");
  w.Area->setEditText(QStringLiteral("Dam walk"));
  w.Sight->setDate(QDate(2026, 12, 7));
  w.StartH->setText(QStringLiteral("06"));
  w.StopH->setText(QStringLiteral("08"));
  Tick(QStringLiteral("38"));
  ASSERT_EQ(w.Selected->text(), QStringLiteral("1"));

  const QString target = dir.Path() + QStringLiteral("outing.csv");
  // Queues the path the scripted dialog returns to the next file request, so triggering the item
  // completes without a real dialog.
  dialogs.FileAnswers.push_back({target});
  w.ItemEbird->trigger();
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  const TFileDialogRequest& req = dialogs.FileRequests.front();
  EXPECT_TRUE(req.Save);
  EXPECT_EQ(req.FileName, QStringLiteral("07122026 Dam walk.csv"));
  // The window speaks Afrikaans; the file keeps the English names.
  EXPECT_EQ(req.Filter, QStringLiteral("eBird-rekordl\u00EAer|*.csv"));
  // The confirmation shows the file name without its folder, in the window's language.
  EXPECT_EQ(dialogs.Texts(), QStringList{"Lys vir eBird gestoor as [outing.csv]"});

  const auto rows = ParseCsv(target);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), kEbirdColumns);
  EXPECT_EQ(rows[0][cName], QStringLiteral("Grey Go-away-bird")) << "the grid shows the Afrikaans name";
  EXPECT_EQ(rows[0][cDate], QStringLiteral("12/07/2026"));
  EXPECT_EQ(rows[0][cDuration], QStringLiteral("120"));
  EXPECT_EQ(rows[0][cProtocol], QStringLiteral("Historical"));
  EXPECT_EQ(ProtocolFaults(rows[0]), QStringList());
  EXPECT_EQ(rows[0][cState], QStringLiteral("GP"));
  // A .lst file for this list in Lists would mean the export had also saved the list.
  EXPECT_FALSE(QDir(dir.Path() + QStringLiteral("Lists"))
                   .entryList(QDir::Files)
                   .contains(QStringLiteral("07122026 Dam walk.lst")))
      << "the export is not a save of the list";
}

TEST_F(SaveForEbirdTest, NothingIsWrittenForAnEmptyListOrACancelledDialog) {
  TF_Main& w = Start("Observer=Ann\r\n");
  // With nothing ticked, the command shows a message and never asks for a file.
  w.ItemEbird->trigger();
  EXPECT_EQ(dialogs.Texts(), QStringList{"No records in active file"});
  EXPECT_TRUE(dialogs.FileRequests.empty());

  dialogs.Clear();
  Tick(QStringLiteral("101"));
  // An empty answer queue counts as a cancelled dialog: exactly one request, no message, and no
  // .csv left at the top of the program folder.
  w.ItemEbird->trigger();  // no answer queued: cancelled
  EXPECT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.Texts().isEmpty());
  EXPECT_TRUE(QDir(dir.Path()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::NoSort).isEmpty());
}
