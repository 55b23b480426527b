// Reading a list file: the content digest the store knows a list by, the
// quick reading of a plain list against the full one, and the outing read
// from the header alone.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>

#include "CollectorTestUtil.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "model/ListFile.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

using namespace qbx;
using namespace qbx::collect;

using namespace qbx::collect::test_support;

// A list's content digest is kept in the store and compared with the
// digests of copies read in later runs, so it must stay what it was: the
// SHA-256 of the species lines as a list file holds them. Made field by
// field, each kind of field that the lines quote or change is checked.
TEST(Collector, TheContentDigestIsThatOfTheSpeciesLines) {
  struct TCase {
    const char* Key;
    TSighting Sighting;
    const char* No;
    const char* Count;
    const char* Breeding;
    std::optional<std::string_view> Notes;
  };
  const TCase cases[] = {
      {"101", siSeen, "2", "", "1", "in the reeds"},
      {"245", siHeard, "ca 5", "12", "", std::nullopt},
      {"abc,d", siNone, "\"3\"", " 4", "2 ", "near, the \"dam\""},
      {" 38", siSeen, "7 ", "\t", "\x01", "tab\there"},
      {"K\xC3\xAA", siSeen, "\xC3\xA9\xC3\xA9n", "", "\xC3\xA9", "line\r\nbreak \xF0\x9F\x90\xA6"},
      {"", siNone, "", "", "", ""},
      {"9 9", siHeard, "1,000", "", "5", std::string_view("nul\0in", 6)},
  };
  TListFile list;
  QByteArray lines;
  for (const TCase& c : cases) {
    TListEntry e;
    e.Key = QString::fromUtf8(c.Key);
    e.Sighting = c.Sighting;
    e.No = QString::fromUtf8(c.No);
    e.Count = QString::fromUtf8(c.Count);
    e.Breeding = QString::fromUtf8(c.Breeding);
    if (c.Notes) e.Notes = QString::fromUtf8(c.Notes->data(), qsizetype(c.Notes->size()));
    list.Entries.push_back(e);
    lines += DetailLine(e).toUtf8() + '\n';
    EXPECT_EQ(ContentDigest(list), QCryptographicHash::hash(lines, QCryptographicHash::Sha256))
        << "after the line of key " << c.Key;
  }
}

// A file is collected once however many ways lead to it: a folder named
// twice or inside another named, a file named beside its folder, a link
// to a list among the lists. A link to a folder is not followed. And a
// workbook that is one of those files, by any name, is refused before
// anything is written.
namespace {

// A list file read the full way: decoded, split into lines, read, and
// looked over for the faults of a file cut short.
TListReadResult FullReading(const QByteArray& bytes) {
  const QStringList lines = SplitLines(DecodeText(bytes));
  TListReadResult read = ReadListFile(lines, u'/');
  if (std::optional<TListError> fault = ListFault(bytes, lines, read)) read.Error = std::move(fault);
  return read;
}

// Field by field, a null text told from an empty one.
void ExpectSameText(const QString& a, const QString& b, const char* what, const QByteArray& bytes) {
  EXPECT_EQ(a, b) << what << " of " << bytes.toStdString();
  EXPECT_EQ(a.isNull(), b.isNull()) << what << " null or empty, of " << bytes.toStdString();
}

void ExpectSameList(const TListReadResult& plain, const TListReadResult& full, const QByteArray& bytes) {
  EXPECT_FALSE(full.Error) << bytes.toStdString();
  const TListFile &a = plain.List, &b = full.List;
  for (auto [x, y, what] : {std::tuple{&a.Type, &b.Type, "Type"},
                            {&a.Observer, &b.Observer, "Observer"},
                            {&a.Area, &b.Area, "Area"},
                            {&a.Date, &b.Date, "Date"},
                            {&a.Start, &b.Start, "Start"},
                            {&a.Stop, &b.Stop, "Stop"},
                            {&a.Count, &b.Count, "Count"}})
    ExpectSameText(*x, *y, what, bytes);
  EXPECT_EQ(a.Carried, b.Carried);
  ASSERT_EQ(a.Entries.size(), b.Entries.size()) << bytes.toStdString();
  for (std::size_t i = 0; i < a.Entries.size(); ++i) {
    const TListEntry &x = a.Entries[i], &y = b.Entries[i];
    EXPECT_EQ(x.Line, y.Line);
    ExpectSameText(x.Key, y.Key, "Key", bytes);
    EXPECT_EQ(x.Sighting, y.Sighting) << bytes.toStdString();
    ExpectSameText(x.No, y.No, "No", bytes);
    ExpectSameText(x.Count, y.Count, "Count", bytes);
    ExpectSameText(x.Breeding, y.Breeding, "Breeding", bytes);
    EXPECT_EQ(x.BreedingIndex, y.BreedingIndex) << bytes.toStdString();
    ASSERT_EQ(x.Notes.has_value(), y.Notes.has_value()) << bytes.toStdString();
    if (x.Notes) ExpectSameText(*x.Notes, *y.Notes, "Notes", bytes);
  }
}

}  // namespace

// Nearly every list file is plain ASCII without a fault, and is read in
// one pass over its text; what that gives must be what the full reading
// gives, to the null or empty text of a field. Any other file must be
// left to the full reading.
TEST(Collector, APlainListReadsAsTheFullReadingReadsIt) {
  auto list = [](const QByteArray& details, const QByteArray& end = "\r\n", const QByteArray& count = "2") {
    QByteArray header =
        "Type=QBX1\r\nObserver=Ann\r\nArea=Dam\r\nDate=01/06/2026\r\nStart=06:30\r\nStop=09:15\r\nCount=" + count +
        "\r\n";
    return header.replace("\r\n", end) + details;
  };
  struct TCase {
    const char* What;
    QByteArray Bytes;
    bool Plain;
  };
  const TCase cases[] = {
      {"as the program writes it", list("101,s,2,,1,in the reeds\r\n245,h,ca 5,,,\r\n"), true},
      {"LF line ends", list("101,s,2,,1,\n245,h,,,,\n", "\n"), true},
      {"CR line ends", list("101,s,2,,1,\r245,h,,,,\r", "\r"), true},
      {"a CR before CR LF is a line of its own", list("101,s,,,,\r\r\n245,h,,,,\r\n"), false},
      {"quoted fields", list("\"101\",\"s\",\"a, b\",,\"3\",\"near, the dam\"\r\n38,h,,,,\"\"\r\n"), true},
      {"doubled quotes and text after the closing quote",
       list("101,s,\"say \"\"hi\"\"\" x,,,\"\"\"\"\r\n38,h,\"\" y ,,,\"unended\r\n"), true},
      {"blanks and control characters around fields", list("\t101 , s ,\x01 2 ,  ,3 , note \x02\r\n 38,h,,,\t,\r\n"),
       true},
      {"five, seven fields and a comma at the end",
       list("101,s,,,,\r\n38,h,1,2,3,four,five\r\n245,s,,,,,\r\n", "\r\n", "3"), true},
      {"the header in another order",
       "Count=1\r\nType=QBX1\r\nArea=Dam\r\nObserver=Ann\r\nDate=01/06/2026\r\nStop=09:15\r\nStart=06:30\r\n"
       "101,s,,,,\r\n",
       true},
      {"the header alone", list("", "\r\n", "0"), true},
      {"a breeding code with a sign", list("101,s,,,+3,\r\n38,h,,,,\r\n"), true},
      {"a breeding code that is no number", list("101,s,,,x,\r\n38,h,,,,\r\n"), false},
      {"four fields", list("101,s,,\r\n38,h,,,,\r\n"), false},
      {"an empty line among the species", list("101,s,,,,\r\n\r\n38,h,,,,\r\n"), false},
      {"the last line without its line end", list("101,s,,,,\r\n38,h,,,,"), false},
      {"UTF-8", list("101,s,,,,K\xC3\xAA\r\n38,h,,,,\r\n"), false},
      {"Windows-1252", list("101,s,,,,K\xEA\r\n38,h,,,,\r\n"), false},
      {"a NUL", list("101,s,,,,\r\n", "\r\n", "1") + QByteArray("\0\r\n", 3), false},
      {"an = in a species line", list("101,s,,,,a=b\r\n38,h,,,,\r\n"), false},
      {"an = in a species line, before the Count",
       "Type=QBX1\r\nObserver=Ann\r\nArea=Dam\r\nDate=01/06/2026\r\n"
       "Start=06:30\r\nStop=09:15\r\nX=1\r\nCount=5,s,,,,\r\n",
       false},
      {"fewer lines than Count says", list("101,s,,,,\r\n", "\r\n", "2"), false},
      {"another type", QByteArray(list("101,s,,,,\r\n38,h,,,,\r\n")).replace("QBX1", "QBX2"), false},
      {"a date that cannot be read", QByteArray(list("101,s,,,,\r\n38,h,,,,\r\n")).replace("01/06/2026", "1 June"),
       false},
      {"fewer than seven lines", "Type=QBX1\r\nObserver=Ann\r\n", false},
      {"empty", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::optional<TListReadResult> plain = ReadPlainList(c.Bytes);
    EXPECT_EQ(plain.has_value(), c.Plain);
    if (plain) ExpectSameList(*plain, FullReading(c.Bytes), c.Bytes);
  }

  // Files of random species lines, their fields made of the characters the
  // format treats specially, their line ends of each kind.
  QRandomGenerator random(26);
  const char alphabet[] = "ab1 \t\"\x01,";
  const char* const codes[] = {"", " ", "3", " 2 ", "\"4\"", "x"};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  int plainOnes = 0;
  for (int n = 0; n < 3000; ++n) {
    QByteArray details;
    const int lines = 1 + int(random.bounded(4));
    for (int l = 0; l < lines; ++l) {
      const int fields = 5 + int(random.bounded(3));
      for (int f = 0; f < fields; ++f) {
        if (f > 0) details += ',';
        if (f == 4) {
          details += codes[random.bounded(6)];
          continue;
        }
        const int length = int(random.bounded(6));
        for (int i = 0; i < length; ++i) details += alphabet[random.bounded(int(sizeof alphabet) - 1)];
      }
      details += ends[random.bounded(3)];
    }
    const QByteArray bytes = list(details, "\r\n", "0");
    const std::optional<TListReadResult> plain = ReadPlainList(bytes);
    if (!plain) continue;
    ++plainOnes;
    ExpectSameList(*plain, FullReading(bytes), bytes);
    if (HasFailure()) break;
  }
  EXPECT_GT(plainOnes, 300) << "the random files reach the plain reading";
}

// The check for copies of one outing reads a file's header lines alone;
// they must read as the same lines of the whole file do, however the rest
// of the file is encoded.
TEST(Collector, TheOutingIsReadFromTheHeaderAsFromTheWholeFile) {
  const QByteArray header =
      "Type=QBX1\r\nObserver=Ren\xC3\xA9\r\nArea=Dam\r\nDate=01/06/2026\r\nStart=06:30\r\n"
      "Stop=09:15\r\nCount=1\r\n";
  const struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"UTF-8 throughout", header + "101,s,,,,caf\xC3\xA9\r\n"},
      {"a Windows-1252 line after a UTF-8 header", header + "101,s,,,,caf\xE9\r\n"},
      {"a Windows-1252 header", QByteArray(header).replace("\xC3\xA9", "\xE9") + "101,s,,,,caf\xC3\xA9\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" + header + "101,s,,,,caf\xE9\r\n"},
      {"empty lines after the header", header + "\r\n\n\r101,s,,,,caf\xE9\r\n"},
      {"LF and CR line ends", QByteArray(header).replace("\r\n", "\n").replace("Area=Dam\n", "Area=Dam\r") + "\xE9"},
  };
  test::TScratch dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const QString path = dir.File(QStringLiteral("a.lst"), c.Bytes);
    QStringList lines = SplitLines(DecodeText(c.Bytes));
    ASSERT_GE(lines.size(), kListHeaderLines);
    lines.resize(kListHeaderLines);
    const TListFile list = ReadListHeader(lines);
    EXPECT_EQ(OutingOfFile(QFile::encodeName(path)), OutingDigest(list, *ReadListDate(list.Date, u'/')));
  }
}

// The reader thread hands every file over once and in order, whatever the
// number of files against how far it may read ahead and how many it gathers
// before waking the run: the queue full, draining to half, and the last few
// files short of a wake-up.
TEST(Collector, TheReaderHandsOverEveryFileInOrderWhateverItsDepth) {
  test::TScratch dir;
  std::vector<QByteArray> all;
  for (int i = 0; i < 40; ++i)
    all.push_back(QFile::encodeName(
        dir.File(QStringLiteral("%1.lst").arg(i), "Type=QBX1\r\nObserver=" + QByteArray::number(i) +
                                                      "\r\nArea=Dam\r\nDate=01/06/2026\r\nStart=06:00\r\nStop=07:00\r\n"
                                                      "Count=1\r\n38,s,,,,\r\n")));
  for (const std::size_t depth : {1, 2, 3, 8, 9, 32}) {
    for (const std::size_t count : {1, 7, 8, 9, 17, 40}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", files " << count);
      TReadAhead reader(std::vector<QByteArray>(all.begin(), all.begin() + std::ptrdiff_t(count)), depth);
      for (std::size_t i = 0; i < count; ++i) {
        const TReadFile file = reader.Next();
        ASSERT_TRUE(file.IoError.isEmpty()) << file.IoError.toStdString();
        EXPECT_EQ(file.Read.List.Observer, QString::number(i));
      }
    }
  }
}
