// The list-file format on its own: writer, field splitting, the detail-line
// decoder and the reader the collector uses.

#include <gtest/gtest.h>

#include "model/ListFile.h"
#include "platform/Errors.h"

using namespace qbx;

namespace {

// ExampleList and kExampleLines describe the same list, one as data and one as written lines, so a
// change to a field here needs the matching change in kExampleLines. Entry b sets only its key and
// mark, so its four detail fields are written empty.
TListFile ExampleList() {
  TListFile list;
  list.Observer = QStringLiteral("Observer One");
  list.Area = QStringLiteral("Dam walk");
  list.Date = QStringLiteral("07/12/2026");
  list.Start = QStringLiteral("06:30");
  list.Stop = QStringLiteral("09:15");
  list.Count = QStringLiteral("2");
  TListEntry a;
  a.Key = QStringLiteral("101");
  a.Sighting = siSeen;
  a.No = QStringLiteral("2");
  a.Count = QStringLiteral("3+4");
  a.Breeding = QStringLiteral("1");
  // A null Notes is written as an empty last field, which is why the line "101,s,2,3+4,1," ends in
  // a comma.
  a.Notes = QString();
  TListEntry b;
  b.Key = QStringLiteral("245");
  b.Sighting = siHeard;
  list.Entries = {a, b};
  return list;
}

const QStringList kExampleLines = {"Type=QBX1",       "Observer=Observer One", "Area=Dam walk",
                                   "Date=07/12/2026", "Start=06:30",           "Stop=09:15",
                                   "Count=2",         "101,s,2,3+4,1,",        "245,h,,,,"};

}  // namespace

TEST(ListFileWriter, WritesTheSevenHeaderLinesAndOneLinePerSpecies) {
  EXPECT_EQ(ListFileLines(ExampleList()), kExampleLines);
}

// A value is quoted only if reading it back unquoted would change it: a comma, a quote, or a
// leading or trailing blank or tab. An inner quote is doubled. A line break is never quoted; each
// of CR and LF becomes one blank, so "a\r\nb" gives "a  b".
TEST(ListFileWriter, QuotesOnlyValuesThatWouldNotReadBackWhole) {
  struct Case {
    const char* name;
    QString value;
    QString field;
  } cases[] = {
      {"comma", "Dam wall, east", "\"Dam wall, east\""},
      {"no comma", "two birds", "two birds"},
      {"empty", "", ""},
      {"inner quote", "the \"big\" one", "\"the \"\"big\"\" one\""},
      {"leading quote", "\"x", "\"\"\"x\""},
      {"leading blank", " 2", "\" 2\""},
      {"trailing tab", "2\t", "\"2\t\""},
      {"blanks only", "   ", "\"   \""},
      {"line break", "a\r\nb", "a  b"},
      {"plus stays", "3+4", "3+4"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListField(c.value), c.field) << c.name;
}

// The code is the leading digit of a cell such as "3 = Probably". A blank or empty cell is kept as
// it is. Any other cell becomes one blank, so a written line always decodes.
TEST(ListFileWriter, BreedingCodeIsTheDigitABlankOrNothing) {
  struct Case {
    QString cell;
    QString code;
  } cases[] = {{"3 = Probably", "3"},
               {"5 = In past", "5"},
               {" ", " "},
               {"", ""},
               {"x", " "},  // never written as something that stops the load
               {",", " "}};
  for (const Case& c : cases) EXPECT_EQ(BreedingCodeOf(c.cell), c.code) << c.cell.toStdString();
}

// Blanks and tabs around an unquoted field are trimmed, and one trailing empty field is dropped:
// "245,h,,,," has six pieces but gives five fields. Text after a closing quote is joined on, an
// unclosed quote runs to the end of the line, and an empty or blank line gives no fields.
TEST(ListFileReader, SplitsFields) {
  struct Case {
    const char* name;
    QString line;
    QStringList fields;
  } cases[] = {
      {"example", "101,s,2,3+4,1,", {"101", "s", "2", "3+4", "1"}},
      {"trailing commas", "245,h,,,,", {"245", "h", "", "", ""}},
      {"six fields", "38,s,,,,Nest", {"38", "s", "", "", "", "Nest"}},
      {"blanks around", "  38 , s ,\t2 ,", {"38", "s", "2"}},
      {"blank inside", "38,s,two birds,,,", {"38", "s", "two birds", "", ""}},
      {"quoted comma", "38,s,\"a, b\",,,", {"38", "s", "a, b", "", ""}},
      {"doubled quote", "38,s,\"say \"\"hi\"\"\",,,", {"38", "s", "say \"hi\"", "", ""}},
      {"quoted blanks", "38,s,\"  \",,,", {"38", "s", "  ", "", ""}},
      {"text after quote", "38,s,\"ab\"cd,,,", {"38", "s", "abcd", "", ""}},
      {"open quote", "38,s,\"ab,c", {"38", "s", "ab,c"}},
      {"empty line", "", {}},
      {"blank line", "  \t ", {}},
      {"lone comma", ",", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitListFields(c.line), c.fields) << c.name;
}

// Each value goes through DetailLine, SplitListFields and DecodeDetail in turn. BreedingIndex
// staying 2 shows that commas or quotes in No or Count moved no field along.
TEST(ListFileReader, EveryWrittenValueReadsBackWhole) {
  const QString values[] = {"",        "two birds", "a, b", "\"quoted\"", "say \"hi\"", " lead",
                            "trail\t", "   ",       ",",    "\"",         "x,\"y\",z",  "é, ü"};
  for (const QString& v : values) {
    TListEntry e;
    e.Key = QStringLiteral("38");
    e.Sighting = siSeen;
    e.No = v;
    e.Count = v;
    e.Breeding = QStringLiteral("2");
    e.Notes = v;
    const TListEntry back = DecodeDetail(SplitListFields(DetailLine(e)), 8);
    EXPECT_EQ(back.No, v) << DetailLine(e).toStdString();
    EXPECT_EQ(back.Count, v) << DetailLine(e).toStdString();
    EXPECT_EQ(back.BreedingIndex, 2) << DetailLine(e).toStdString() << ": no field shifted";
    EXPECT_EQ(back.Notes.value_or(QString()), v) << DetailLine(e).toStdString();
  }
}

// Fields are read in this order: key, mark, No, Count, breeding code, notes. The second argument
// is only stored as the entry's line. Notes is set only when a sixth field exists, and a mark
// other than "s" or "h" gives siNone rather than a fault.
TEST(ListFileReader, DecodesADetailLine) {
  const TListEntry e = DecodeDetail({"101", "s", "2", "3+4", "3", "Nest"}, 8);
  EXPECT_EQ(e.Line, 8);
  EXPECT_EQ(e.Key, QStringLiteral("101"));
  EXPECT_EQ(e.Sighting, siSeen);
  EXPECT_EQ(e.No, QStringLiteral("2"));
  EXPECT_EQ(e.Count, QStringLiteral("3+4"));
  EXPECT_EQ(e.BreedingIndex, 3);
  EXPECT_EQ(e.Notes, QStringLiteral("Nest"));

  const TListEntry five = DecodeDetail({"245", "h", "", "", ""}, 9);
  EXPECT_EQ(five.Sighting, siHeard);
  EXPECT_EQ(five.BreedingIndex, 0) << "an empty code is the blank item";
  EXPECT_FALSE(five.Notes.has_value()) << "five fields leave column 8 alone";
  EXPECT_EQ(DecodeDetail({"245", "S", "", "", ""}, 9).Sighting, siNone) << "the marks are case-sensitive";
}

// The faults are thrown as EQbxError. With fewer than five fields the message gives the field
// count, as "(1)" or "(4)"; a breeding code that is not a whole number is quoted in the message.
TEST(ListFileReader, DetailLineFaultsCarryTheirMessages) {
  struct Case {
    QStringList fields;
    const char* message;
  } cases[] = {
      {{"38"}, "List index out of bounds (1)"},
      {{"38", "s", "", ""}, "List index out of bounds (4)"},
      {{"38", "s", "", "", "x"}, "'x' is not a valid integer value"},
      {{"38", "s", "", "", "1.5"}, "'1.5' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    try {
      DecodeDetail(c.fields, 8);
      ADD_FAILURE() << c.message << ": no exception";
    } catch (const EQbxError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
  }
}

// Reading stops at the first fault and reports its 1-based line, which is each case's index plus
// one. The Type check is case-sensitive, so "Type=qbx1" is refused like "Type=QBX2".
TEST(ListFileReader, ReadsAWholeListOrReportsTheLineOfItsFirstFault) {
  const TListReadResult ok = ReadListFile(kExampleLines, u'/');
  ASSERT_FALSE(ok.Error.has_value()) << ok.Error->Message.toStdString();
  EXPECT_EQ(ok.List.Area, QStringLiteral("Dam walk"));
  ASSERT_EQ(ok.List.Entries.size(), 2u);
  EXPECT_EQ(ok.List.Entries[1].Key, QStringLiteral("245"));
  EXPECT_EQ(ok.List.Entries[1].Line, 9);
  EXPECT_EQ(ListFileLines(ok.List), kExampleLines) << "what is read writes back the same";

  struct Case {
    const char* name;
    int line;
    QString replacement;
    int errorLine;
    const char* message;
  } cases[] = {
      {"type", 0, "Type=QBX2", 1, "The list is not of Type \"QBX1\""},
      {"type case", 0, "Type=qbx1", 1, "The list is not of Type \"QBX1\""},
      {"date", 3, "Date=31/02/2026", 4, "'31/02/2026' is not a valid date"},
      {"integer", 8, "245,h,,,x,", 9, "'x' is not a valid integer value"},
      {"short", 7, "101,s", 8, "List index out of bounds (2)"},
      {"empty", 7, "", 8, "List index out of bounds (0)"},
  };
  for (const Case& c : cases) {
    QStringList lines = kExampleLines;
    lines[c.line] = c.replacement;
    const TListReadResult r = ReadListFile(lines, u'/');
    ASSERT_TRUE(r.Error.has_value()) << c.name;
    EXPECT_EQ(r.Error->Line, c.errorLine) << c.name;
    EXPECT_EQ(r.Error->Message, QString::fromLatin1(c.message)) << c.name;
  }
}

// A name is the date as ddMMyyyy, a blank, the area, then ".lst". The blank stays even when the
// area is empty, giving "02012026 .lst". Path separators, a colon, wildcards, quotes, angle
// brackets, a pipe, a tab and NUL each make a name invalid.
TEST(ListFileNames, DateFirstNameAndTheCharactersWindowsRefuses) {
  EXPECT_EQ(ListFileName(QDate(2026, 12, 7), QStringLiteral("Dam walk")), QStringLiteral("07122026 Dam walk.lst"));
  EXPECT_EQ(ListFileName(QDate(2026, 1, 2), QString()), QStringLiteral("02012026 .lst"));
  for (const char* ok : {"07122026 Dam walk.lst", "07122026 St. Lucia (north).lst", "07122026 Kwêvoël.lst"})
    EXPECT_TRUE(IsValidListFileName(QString::fromUtf8(ok))) << ok;
  for (const QString& bad :
       QStringList{"07122026 ../../x.lst", "07122026 a/b.lst", "07122026 a\\b.lst", "07122026 C:x.lst",
                   "07122026 a*.lst", "07122026 a?.lst", "07122026 \"a\".lst", "07122026 <a>.lst", "07122026 a|b.lst",
                   "07122026 a\tb.lst", QStringLiteral("07122026 a") + QChar(0) + "b.lst"})
    EXPECT_FALSE(IsValidListFileName(bad)) << bad.toStdString();
}

// The date is written day first, using the separator passed in. When reading, '/', '.', '-' or a
// blank are all accepted as separators whatever separator is passed, and surrounding blanks are
// trimmed. An impossible day, year-first order, two parts or four parts all give no date.
TEST(ListFileDates, DayMonthYearWithTheMachinesOrACommonSeparator) {
  EXPECT_EQ(ListDateText(QDate(2026, 12, 7), u'/'), QStringLiteral("07/12/2026"));
  EXPECT_EQ(ListDateText(QDate(2026, 1, 2), u'-'), QStringLiteral("02-01-2026"));
  struct Case {
    const char* text;
    QChar separator;
    QDate date;
  } cases[] = {
      {"07/12/2026", u'/', QDate(2026, 12, 7)},
      {"7/2/2026", u'/', QDate(2026, 2, 7)},
      {"07.12.2026", u'/', QDate(2026, 12, 7)},
      {"07-12-2026", u'/', QDate(2026, 12, 7)},
      {" 07/12/2026 ", u'/', QDate(2026, 12, 7)},
      {"07 12 2026", u'/', QDate(2026, 12, 7)},
      {"31/02/2026", u'/', QDate()},
      {"07/12", u'/', QDate()},
      {"2026/12/07", u'/', QDate()},
      {"a/b/c", u'/', QDate()},
      {"", u'/', QDate()},
      {"07/12/2026/1", u'/', QDate()},
  };
  for (const Case& c : cases) {
    const std::optional<QDate> d = ReadListDate(QString::fromLatin1(c.text), c.separator);
    EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
  }
  // For a two-digit year, the current year's last two digits must read back as the current year:
  // in 2026, "01/01/26" reads as 2026.
  const int thisYear = QDate::currentDate().year();
  EXPECT_EQ(
      ReadListDate(QStringLiteral("01/01/") + QString::number(thisYear % 100).rightJustified(2, u'0'), u'/')->year(),
      thisYear)
      << "a two-digit year lies near today";
}
